/*
 * Stores a finished sale straight through SQL, so that cancellation tests have something to look
 * up and undo. A test calls produto() first, because venda() names product 900 without creating
 * it. venda() then has lancto() store the person and the launch, and adds the remaining rows,
 * which repeat the sale's number, person and status. estoque() reads the stock back once the code
 * under test has run.
 */
#pragma once
// Issued sales as the emission leaves them, small: the launch, its issued XML, items, cash,
// instalments and the product's stock.
#include "domain_schema/EsquemaTestSupport.h"
#include "platform/db/Query.h"

namespace vendas {

// One fixed moment for the launch, the XML row and the instalment's due date; the window test
// reads it back as 18/12/2026.
inline const QDateTime kEmissao(QDate(2026, 12, 18), QTime(10, 30));

// The defaults describe an NF-e that already has its protocol, so a test sets only the fields it
// is about. Two sales in one test need different numbers.
struct Venda {
  QString numero = QStringLiteral("0000123");
  int pessoa = 501;
  QString status = QStringLiteral("E");
  QString modelo = QStringLiteral("55");
  int convenio = 0;
  // Storing the sale does not lower the stock: with 10 in stock, a cancellation that gives these 2
  // back leaves 12.
  double quantidade = 2;
  QString cfop = QStringLiteral("5102");
  QString lote;
  QString protocolo = QStringLiteral("135260000000001");
  // The back-end double records only the last four digits, here 1234.
  QString chave = QStringLiteral("35261211222333000181550010000001231000001234");
  Currency valor = *Currency::fromString(QStringLiteral("55,80"));
};

// Inserts only when the code is absent, so several sales can share person 501; a later call does
// not change the e-mail.
inline void pessoa(db::Connection& c, int codigo, const QString& email = {}) {
  c.query(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsEmailNfe) SELECT :c, :n, :e WHERE NOT EXISTS "
                         "(SELECT 1 FROM Pessoa WHERE cdPessoa = :c)"))
      .bind(QStringLiteral("c"), codigo).bind(QStringLiteral("n"), QStringLiteral("CLIENTE %1").arg(codigo))
      .bind(QStringLiteral("e"), email).exec();
}

inline void produto(db::Connection& c, int codigo = 900, double estoque = 10) {
  c.query(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab) VALUES (:c, 'ARROZ', :q, :q)"))
      .bind(QStringLiteral("c"), codigo).bind(QStringLiteral("q"), estoque).exec();
}

inline double estoque(db::Connection& c, int codigo = 900) {
  return c.query(QStringLiteral("SELECT nrQtdReal FROM Produto WHERE cdProduto = %1").arg(codigo)).scalar().toDouble();
}

// dsCancelado is not filled, which is why tests read it through COALESCE.
inline void lancto(db::Connection& c, const Venda& v) {
  pessoa(c, v.pessoa);
  c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dsModelo, cdConvenio, NRCHVACESSO, "
                         "NRPROTOCOLO, NRCOD_SIT, vlValor, vlDesconto, vlAcrescimo, AIDF) VALUES (:n, :p, :s, :d, :m, :conv, "
                         ":k, :prot, 0, :v, 0, 0, '0.00')"))
      .bind(QStringLiteral("n"), v.numero).bind(QStringLiteral("p"), v.pessoa).bind(QStringLiteral("s"), v.status)
      .bind(QStringLiteral("d"), kEmissao).bind(QStringLiteral("m"), v.modelo)
      .bind(QStringLiteral("conv"), v.convenio).bind(QStringLiteral("k"), v.chave).bind(QStringLiteral("prot"), v.protocolo)
      .bind(QStringLiteral("v"), v.valor).exec();
}

// The sale with its XML row, one item of product 900, a cash row and one paid instalment.
inline void venda(db::Connection& c, const Venda& v) {
  lancto(c, v);
  // A coupon, model 2D, gets no XML row.
  if (v.modelo == QLatin1String("55") || v.modelo == QLatin1String("65") || v.modelo == QLatin1String("S"))
    c.query(QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, valor, chaveacesso, "
                           "nrProtocolo, tpEmissao, nrCod_Sit, dsCancelado, arquivo) VALUES (:n, :p, :s, :m, :d, :v, :k, :prot, 1, "
                           "0, 'N', '<nfeProc/>')"))
        .bind(QStringLiteral("n"), v.numero).bind(QStringLiteral("p"), v.pessoa).bind(QStringLiteral("s"), v.status)
        .bind(QStringLiteral("m"), v.modelo).bind(QStringLiteral("d"), kEmissao).bind(QStringLiteral("v"), v.valor)
        .bind(QStringLiteral("k"), v.chave).bind(QStringLiteral("prot"), v.protocolo).exec();
  // 2 units at 27.9 make the default value of 55.80.
  c.query(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, dsCfop, "
                         "fl_Estoque, nrLote) VALUES (:n, :p, :s, 900, :q, 27.9, :cfop, 2, :lote)"))
      .bind(QStringLiteral("n"), v.numero).bind(QStringLiteral("p"), v.pessoa).bind(QStringLiteral("s"), v.status)
      .bind(QStringLiteral("q"), v.quantidade).bind(QStringLiteral("cfop"), v.cfop).bind(QStringLiteral("lote"), v.lote).exec();
  c.query(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso) VALUES (:n, :p, :s, :v, "
                         "'Dinheiro')"))
      .bind(QStringLiteral("n"), v.numero).bind(QStringLiteral("p"), v.pessoa).bind(QStringLiteral("s"), v.status)
      .bind(QStringLiteral("v"), v.valor).exec();
  // dtPagamento is left out; a test that needs a settled instalment sets it with an UPDATE.
  c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) VALUES "
                         "(:n, :p, :s, :doc, :v, :d)"))
      .bind(QStringLiteral("n"), v.numero).bind(QStringLiteral("p"), v.pessoa).bind(QStringLiteral("s"), v.status)
      .bind(QStringLiteral("doc"), v.numero + QStringLiteral("-1/1")).bind(QStringLiteral("v"), v.valor)
      .bind(QStringLiteral("d"), kEmissao).exec();
}

}  // namespace vendas
