#include "documents/events/InutilizacaoNF.h"

#include "platform/helpers/RotinasTexto.h"
#include "documents/events/DesfazerCancelamento.h"
#include "domain/neg/Auditoria.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

using Q = QString;

// The codes that void the range: 102 voided; 256 and 563 already voided, recorded all the same.
bool inutilizada(int cStat) { return cStat == 102 || cStat == 256 || cStat == 563; }

void gravarNumero(db::Connection& c, const PedidoInutilizacao& p, const QString& numero, const QDate& dia, const QString& uf) {
  db::Query achados(c, Q("SELECT cdPessoa, dsStatus FROM Lancto WHERE dsLancamento = :n AND dsSerie = :serie AND "
                         "dsModelo = :modelo AND dsEmitente = 'P'"));
  achados.bind(Q("n"), numero).bind(Q("serie"), p.serie.trimmed()).bind(Q("modelo"), p.modelo).exec();
  std::vector<std::pair<int, QString>> lancamentos;
  while (achados.next()) lancamentos.emplace_back(achados.integer(Q("cdPessoa")), achados.text(Q("dsStatus")));
  achados.finish();
  const QDateTime data(dia, QTime(0, 0));
  if (lancamentos.empty()) {
    c.query(Q("INSERT INTO Lancto (dsLancamento, dsStatus, cdPessoa, dsCancelado, dsModelo, dsSerie, cdTipo, vlValor, nrParcelas, "
              "dtEmissao, Dt_Efefiva_E_S, dsUf, NRCOD_SIT, dsCFOP, dsEmitente) VALUES (:n, 'E', 1, 'S', :modelo, :serie, 3, 0, 1, "
              ":d, :d, :uf, 5, '5102', 'P')"))
        .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).bind(Q("serie"), p.serie.trimmed()).bind(Q("d"), data)
        .bind(Q("uf"), uf).exec();
    c.query(Q("INSERT INTO xml_emitidos (dsLancamento, dsStatus, cdPessoa, dsCancelado, dsModelo, dtemissao, nrCod_Sit, tpEmissao) "
              "VALUES (:n, 'E', 1, 'S', :modelo, :d, 5, 1)"))
        .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).bind(Q("d"), data).exec();
    return;
  }
  for (const auto& l : lancamentos) {
    const int pessoa = l.first;
    const QString status = l.second;
    const auto doLancamento = [&](const QString& sql) {
      db::Query q(c, sql);
      q.bind(Q("n"), numero).bind(Q("p"), pessoa).bind(Q("s"), status);
      return q;
    };
    // The items leave with their stock movement reversed.
    db::Query itens = doLancamento(Q("SELECT cdProduto, nrQtd, conv_qtd, dsCfop, fl_Estoque, nrLote FROM IteLcto WHERE "
                                     "dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s"));
    itens.exec();
    std::vector<ItemCancelavel> lidos;
    while (itens.next()) {
      ItemCancelavel i;
      i.cdProduto = itens.integer(Q("cdProduto"));
      i.nrQtd = itens.real(Q("nrQtd"));
      i.cfop = itens.text(Q("dsCfop"));
      i.flEstoque = itens.integer(Q("fl_Estoque"));
      i.nrLote = itens.text(Q("nrLote"));
      lidos.push_back(i);
    }
    itens.finish();
    estornarItens(c, lidos, status, false);
    for (const char* tabela : {"Caixa", "IteLcto", "Parcela"})
      doLancamento(Q("DELETE FROM %1 WHERE dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s").arg(QLatin1String(tabela))).exec();
    doLancamento(Q("UPDATE Lancto SET NRCOD_SIT = 5, NRCHVACESSO = NULL WHERE dsLancamento = :n AND cdPessoa = :p AND dsStatus = :s"))
        .exec();
  }
  c.query(Q("UPDATE xml_emitidos SET nrCod_Sit = 5, chaveacesso = NULL WHERE dsLancamento = :n AND dsModelo = :modelo"))
      .bind(Q("n"), numero).bind(Q("modelo"), p.modelo).exec();
}

}  // namespace

QString numeroInutilizado(const QString& modelo, int numero) {
  return QString::number(numero).rightJustified(modelo.trimmed() == QLatin1String("65") ? 3 : 7, QLatin1Char('0'));
}

void gravarInutilizacao(db::Connection& c, const PedidoInutilizacao& p, const QDate& dia, const QString& uf) {
  const int inicial = p.inicial.trimmed().toInt(), final = p.final.trimmed().toInt();
  db::Transaction tx(c, db::Lock::Write);
  for (int n = inicial; n <= final; ++n) gravarNumero(c, p, numeroInutilizado(p.modelo, n), dia, uf);
  tx.commit();
}

ResultadoInutilizacao inutilizarSemJanela(BackendEventos& b, db::Connection& c, const PedidoInutilizacao& pedido,
                                          const QDate& dia, const QString& uf) {
  PedidoInutilizacao p = pedido;
  p.justificativa = RetiraAcento(pedido.justificativa);
  ResultadoInutilizacao r;
  try {
    const RespostaEvento e = b.inutilizar(p.ano, p.modelo, p.serie, p.inicial, p.final, p.justificativa);
    if (!inutilizada(e.cStat)) {
      r.motivo = Q("%1 - %2").arg(e.cStat).arg(e.mensagem);
      return r;
    }
    gravarInutilizacao(c, p, dia, uf);
    // Already voided (256, 563) comes back without a protocol of its own.
    r.protocolo = e.protocolo.isEmpty() ? QString::number(e.cStat) : e.protocolo;
  } catch (const std::exception& e) {
    r.motivo = QString::fromUtf8(e.what());
  }
  return r;
}

bool InutilizarNF(const AmbienteInutilizacao& a, const PedidoInutilizacao& pedido) {
  BackendEventos* b = a.backend ? a.backend() : nullptr;
  if (!b) {
    ui::warning(Q("O envio à SEFAZ não está configurado nesta estação. Nada foi inutilizado."), ui::captions::atencao());
    return false;
  }
  PedidoInutilizacao p = pedido;
  p.justificativa = RetiraAcento(pedido.justificativa);
  RespostaEvento r;
  try {
    r = b->inutilizar(p.ano, p.modelo, p.serie, p.inicial, p.final, p.justificativa);
  } catch (const std::exception&) {
    if (b->componenteFechado()) return false;
    ui::showMessage(Q("Erro ao inutilizar a nota"), ui::captions::erro(), ui::Icon::Error);
    return false;
  }
  if (!inutilizada(r.cStat)) {
    ui::showMessage(b->componenteFechado() ? r.mensagem : Q("Erro ao inutilizar a nota"), ui::captions::erro(), ui::Icon::Error);
    return false;
  }
  try {
    gravarInutilizacao(*a.conexao, p, a.dataServidor ? a.dataServidor() : QDate::currentDate(), a.vEstado);
  } catch (const std::exception& e) {
    ui::showMessage(Q("A SEFAZ inutilizou os números %1 a %2, mas não foi possível gravá-los no banco de dados: %3\n\nTente "
                      "inutilizar a mesma faixa outra vez para gravá-los.")
                        .arg(p.inicial, p.final, QString::fromUtf8(e.what())),
                    ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  TAuditoria(*a.conexao).registrar(p.modelo.trimmed() == QLatin1String("55") ? Q("Inutilização de NF-e") : Q("Inutilização de NFC-e"),
                                   p.inicial, p.final, 0, a.cdUsuario, opcaoLog::cancelamento);
  ui::information(Q("Inutilização de número: ") + p.inicial + Q(" a ") + p.final + Q(" homologado com sucesso."),
                  ui::captions::informacao());
  return true;
}
