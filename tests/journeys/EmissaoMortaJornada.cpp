// Journey: a counter sale by keys, the program killed the moment the authority double authorised its
// NFC-e (the answer never reaches it), started again and logged in. The login settles the note from the
// emission journal: it is on the issued rows with the double's protocol, its stock moved and its cash
// receivables written once, the sale is not offered again, the counter moved once, and the next sale takes
// the next number. A sale of a pre-sale has the pre-sale closed, one of an order has the order and its
// instalments pointed at the note, once, as a sale saved normally has them. Paid with
// the customer's credit in a shop that writes it off automatically, the login writes the credit off and the
// sale's audit row once, as the next sale saved normally does.
#include "journeys/LojaJornada.h"

#include <QFileInfo>
#include <QSemaphore>

#include <atomic>
#include <optional>

namespace {

using namespace jornada;

class EmissaoMortaJornada : public LojaJornada {
public:
  void morrerEVoltar(int integrador);
  void prevendaMortaEVolta(int integrador);
  void pedidoMortoEVolta(int integrador);
  void inutilizarNoLogin(int integrador);
  // The sale `vender` confirms, its first authorisation held at the double until the program is killed as in
  // a power cut: the note the double holds.
  std::optional<SefazSimulada::Nota> morrerNaAutorizacao(const std::function<void()> &vender);
  // A pre-sale of one rice (27,90) for the sample consumer, as the ERP writes it.
  void gravarPrevenda(const QString &numero);
  // Its state, closed and pointed at the note or not: printed flag, delivery date set, the note.
  QString prevenda(const QString &numero);
  // An order of one rice (27,90) for the sample consumer in two instalments, as the ERP writes it.
  void gravarPedido(const QString &numero);
  // Its launch's link and its instalments' documents.
  QStringList pedido(const QString &numero);
  // The same for a counter sale paid by `pagamento` and confirmed.
  std::optional<SefazSimulada::Nota> mortoNaAutorizacao(const QString &janela, const std::function<void(Programa &)> &pagamento) {
    return morrerNaAutorizacao([&] { venderNoBalcao(janela, pagamento); });
  }
  // The program started again on the same folder and logged in.
  void voltar() {
    m_programa = std::make_unique<Programa>(m_dados);
    m_respondidas.clear();  // the new program numbers its windows from 1 again
    m_programa->esperarJanela(kLogin);
    ASSERT_FALSE(entrar(*m_programa).isEmpty());
  }
};

std::optional<SefazSimulada::Nota> EmissaoMortaJornada::morrerNaAutorizacao(const std::function<void()> &vender) {
  if (!morrerQuando([this] { return !m_sefaz->notas().isEmpty(); }, vender)) return std::nullopt;
  EXPECT_EQ(m_sefaz->notas().size(), 1);
  if (m_sefaz->notas().size() != 1) return std::nullopt;
  return m_sefaz->notas().first();
}

void EmissaoMortaJornada::gravarPrevenda(const QString &numero) {
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const auto pessoa = [&c](const char *nome) {
    return c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = :n")).bind(QStringLiteral("n"), QString::fromLatin1(nome)).scalar().toInt();
  };
  c.query(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, dsImpresso, nrObjeto, "
                         "dsEmUso, Conferido, dtEmissao) VALUES (:nr, :v, :c, 27.9, 1, 'N', 0, 'N', 1, :d)"))
      .bind(QStringLiteral("nr"), numero)
      .bind(QStringLiteral("v"), pessoa("VENDEDOR (EXEMPLO)"))
      .bind(QStringLiteral("c"), pessoa("CONSUMIDOR FINAL (EXEMPLO)"))
      .bind(QStringLiteral("d"), QDateTime::currentDateTime())
      .exec();
  c.query(QStringLiteral("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto) "
                         "VALUES (:nr, 1, 1, 1, 27.9, 27.9)"))
      .bind(QStringLiteral("nr"), numero)
      .exec();
}

QString EmissaoMortaJornada::prevenda(const QString &numero) {
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query q(c, QStringLiteral("SELECT dsImpresso, dtEntrega, dsLancamento_1 FROM Orcamento WHERE nrOrcamento = :nr"));
  q.bind(QStringLiteral("nr"), numero).exec();
  if (!q.next()) return QStringLiteral("(sem pré-venda)");
  return QStringLiteral("%1 %2 %3").arg(q.text(QStringLiteral("dsImpresso")),
                                        q.isNull(QStringLiteral("dtEntrega")) ? QStringLiteral("sem entrega") : QStringLiteral("entregue"),
                                        q.text(QStringLiteral("dsLancamento_1")));
}

void EmissaoMortaJornada::gravarPedido(const QString &numero) {
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const int cliente = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'CONSUMIDOR FINAL (EXEMPLO)'")).scalar().toInt();
  const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
  c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, vlAcrescimo, "
                         "cdComissao) VALUES (:n, :c, 'F', :dt, 27.9, 0, 0, :v)"))
      .bind(QStringLiteral("n"), numero).bind(QStringLiteral("c"), cliente).bind(QStringLiteral("dt"), QDateTime::currentDateTime())
      .bind(QStringLiteral("v"), QString::number(vendedor)).exec();
  c.query(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, vlUnitario_Bruto, "
                         "vlUnitario_Desc) VALUES (:n, :c, 'F', 1, 1, 27.9, 27.9, 27.9)"))
      .bind(QStringLiteral("n"), numero).bind(QStringLiteral("c"), cliente).exec();
  for (int k = 1; k <= 2; ++k)
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, dtVencimento) "
                           "VALUES (:n, :c, 'F', :k, :d, 13.95, :vence)"))
        .bind(QStringLiteral("n"), numero).bind(QStringLiteral("c"), cliente).bind(QStringLiteral("k"), k)
        .bind(QStringLiteral("d"), QStringLiteral("%1-%2/2").arg(numero).arg(k))
        .bind(QStringLiteral("vence"), QDateTime(QDate::currentDate().addMonths(k), QTime(0, 0))).exec();
}

QStringList EmissaoMortaJornada::pedido(const QString &numero) {
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  QStringList r{c.query(QStringLiteral("SELECT COALESCE(dsLancamento_1, '-') FROM Lancto WHERE dsLancamento = :n AND dsStatus = 'F'"))
                    .bind(QStringLiteral("n"), numero).scalar().toString()};
  db::Query q(c, QStringLiteral("SELECT dsDocumento FROM Parcela WHERE dsLancamento = :n AND dsStatus = 'F' ORDER BY nrParcelas"));
  q.bind(QStringLiteral("n"), numero).exec();
  while (q.next()) r << q.text(QStringLiteral("dsDocumento"));
  return r;
}

// An order brought into the counter sale by F8 and confirmed: its instalments are the sale's, no payment is asked.
void EmissaoMortaJornada::pedidoMortoEVolta(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  const auto trazerEConfirmar = [&](const QString &numero) {
    gravarPedido(numero);
    Programa &p = *m_programa;
    if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("edtCodigoC")) p.tecla(janela, QStringLiteral("F10"));
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    p.tecla(janela, QStringLiteral("F8"));
    p.esperarJanela(QStringLiteral("Consultar Pedidos"));
    p.tecla(QStringLiteral("Consultar Pedidos"), QStringLiteral("F2"));
    p.esperarJanela(QStringLiteral("Identificação do destinatário"));
    p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    p.tecla(janela, QStringLiteral("F2"));
  };
  const std::optional<SefazSimulada::Nota> nota = morrerNaAutorizacao([&] { trazerEConfirmar(QStringLiteral("9401")); });
  ASSERT_TRUE(nota);
  // The authority took it paid by the order's two instalments.
  EXPECT_TRUE(nota->xml.contains("<detPag><indPag>1</indPag><tPag>15</tPag><vPag>27.90</vPag></detPag>")) << nota->xml.toStdString();
  EXPECT_EQ(pedido(QStringLiteral("9401")), (QStringList{QStringLiteral("-"), QStringLiteral("9401-1/2"), QStringLiteral("9401-2/2")}));

  // Started again: the login points the order at the note and its instalments to the note's number.
  voltar();
  if (HasFatalFailure()) return;
  const QString numero = QStringLiteral("%1").arg(nota->numero, 3, 10, QLatin1Char('0'));
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || (a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação.").arg(numero)) &&
                        a.contains(QStringLiteral("o financeiro (parcelas, recibo, caixa, contas, cheques e cartões) desta venda")) &&
                        !a.contains(QStringLiteral("confira")));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QStringList ligado = pedido(QStringLiteral("9401"));
  EXPECT_EQ(ligado, (QStringList{numero, numero + QStringLiteral("-1/2"), numero + QStringLiteral("-2/2")}));
  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(pedido(QStringLiteral("9401")), ligado);

  // The next order, saved normally, is linked the same way.
  trazerEConfirmar(QStringLiteral("9402"));
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(*m_programa, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QDeadlineTimer prazo(kLimiteMs);
  while (m_sefaz->notas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  ASSERT_EQ(m_sefaz->notas().size(), 2);
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty());
  const QString seguinte = QStringLiteral("%1").arg(nota->numero + 1, 3, 10, QLatin1Char('0'));
  EXPECT_EQ(pedido(QStringLiteral("9402")), (QStringList{seguinte, seguinte + QStringLiteral("-1/2"), seguinte + QStringLiteral("-2/2")}));
}

// A pre-sale brought into the counter sale by F5 and its number, then paid in cash and confirmed.
void EmissaoMortaJornada::prevendaMortaEVolta(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  const auto trazerEVender = [&](const QString &numero) {
    gravarPrevenda(numero);
    Programa &p = *m_programa;
    if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("edtCodigoC")) p.tecla(janela, QStringLiteral("F10"));
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    p.tecla(janela, QStringLiteral("F5"));
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtPrevendaC")));
    p.teclas(janela, numero);
    p.tecla(janela, QStringLiteral("Return"));
    // Its customer shown for confirmation.
    p.esperarJanela(QStringLiteral("Identificação do destinatário"));
    p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
    ASSERT_TRUE(esperarFoco(p, janela, QStringLiteral("edtPrevendaC")));
    p.tecla(janela, QStringLiteral("F2"));
  };
  const std::optional<SefazSimulada::Nota> nota = morrerNaAutorizacao([&] {
    trazerEVender(QStringLiteral("700"));
    if (HasFatalFailure()) return;
    informarDinheiro(*m_programa);
    if (!HasFatalFailure()) m_programa->tecla(kPagamento, QStringLiteral("F2"));
  });
  ASSERT_TRUE(nota);
  EXPECT_EQ(prevenda(QStringLiteral("700")), QStringLiteral("N sem entrega ")) << "closed before the note was saved";

  // Started again: the login closes the pre-sale and points it at the note, and no longer asks to check it.
  voltar();
  if (HasFatalFailure()) return;
  const QString numero = QStringLiteral("%1").arg(nota->numero, 3, 10, QLatin1Char('0'));
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || (a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação.").arg(numero)) &&
                        !a.contains(QStringLiteral("confira")));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QString fechada = prevenda(QStringLiteral("700"));
  EXPECT_EQ(fechada, QStringLiteral("S entregue %1").arg(numero));
  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(prevenda(QStringLiteral("700")), fechada);

  // The next sale of a pre-sale, saved normally, closes it the same way.
  trazerEVender(QStringLiteral("701"));
  if (HasFatalFailure()) return;
  pagar(*m_programa);
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().size(), 2);
  EXPECT_EQ(prevenda(QStringLiteral("701")), QStringLiteral("S entregue %1").arg(nota->numero + 1, 3, 10, QLatin1Char('0')));
}

void EmissaoMortaJornada::morrerEVoltar(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  // Both quantities of the item sold, read on a connection of its own.
  const auto estoque = [this] {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    return e.query(QStringLiteral("SELECT nrQtdReal + nrQtdContab * 1000 FROM Produto WHERE cdProduto = 1")).scalar().toDouble();
  };
  const double antes = estoque();
  // The receivables of a sale: its instalments, receipt and cash rows, the number itself left out.
  const auto financeiro = [this](const QString &numero) {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    QStringList r;
    db::Query p(e, QStringLiteral("SELECT nrParcelas, dsDocumento, vlValor, vlAmortizado, dtPagamento FROM Parcela "
                                  "WHERE dsLancamento = :n ORDER BY nrParcelas"));
    p.bind(QStringLiteral("n"), numero).exec();
    while (p.next())
      r << QStringLiteral("Parcela %1 %2 %3 %4 %5").arg(p.text(QStringLiteral("nrParcelas")), p.text(QStringLiteral("dsDocumento")).remove(numero),
                                                        p.currency(QStringLiteral("vlValor")).toString(2),
                                                        p.currency(QStringLiteral("vlAmortizado")).toString(2),
                                                        p.isNull(QStringLiteral("dtPagamento")) ? QStringLiteral("aberta") : QStringLiteral("paga"));
    p.finish();
    db::Query c(e, QStringLiteral("SELECT C.dsExtenso, C.dsDeb_Cred, C.vlValor, R.vlValor AS recibo FROM Caixa C LEFT JOIN Recibo R "
                                  "ON R.nrRecibo = C.nrRecibo WHERE C.dsLancamento = :n ORDER BY C.cdCaixa"));
    c.bind(QStringLiteral("n"), numero).exec();
    while (c.next())
      r << QStringLiteral("Caixa %1 %2 %3 recibo %4").arg(c.text(QStringLiteral("dsExtenso")), c.text(QStringLiteral("dsDeb_Cred")),
                                                          c.currency(QStringLiteral("vlValor")).toString(2),
                                                          c.isNull(QStringLiteral("recibo")) ? QStringLiteral("-") : c.currency(QStringLiteral("recibo")).toString(2));
    c.finish();
    db::Query i(e, QStringLiteral("SELECT COUNT(*) FROM IteRecibo WHERE dsLancamento = :n"));
    r << QStringLiteral("IteRecibo %1").arg(i.bind(QStringLiteral("n"), numero).scalar().toInt());
    return r;
  };
  // Paid in cash and confirmed: the note goes to the double, held there until the program is dead.
  const std::optional<SefazSimulada::Nota> autorizada = morrerNaAutorizacao([&] {
    venderNoBalcao(janela, [this](Programa &p) {
      informarDinheiro(p);
      if (!HasFatalFailure()) p.tecla(kPagamento, QStringLiteral("F2"));
    });
  });
  ASSERT_TRUE(autorizada);
  const SefazSimulada::Nota nota = *autorizada;

  // Started again: the login settles the note and tells so.
  voltar();
  if (HasFatalFailure()) return;
  const QString numero = QStringLiteral("%1").arg(nota.numero, 3, 10, QLatin1Char('0'));
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação. O estoque e o financeiro (parcelas, "
                                                 "recibo, caixa, contas, cheques e cartões) desta venda foram gravados na "
                                                 "recuperação.").arg(numero));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(m_dados).filePath(QStringLiteral("EspelhoNF.txt")))) << "the sale is offered again";
  const double recuperado = estoque();
  EXPECT_NE(recuperado, antes) << "the stock did not move";
  const QStringList recebido = financeiro(numero);
  EXPECT_EQ(recebido, (QStringList{QStringLiteral("Parcela 1 -1/1 27,90 27,90 paga"), QStringLiteral("Caixa Dinheiro C 27,90 recibo 27,90"),
                                   QStringLiteral("IteRecibo 1")}));
  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(estoque(), recuperado);
  EXPECT_EQ(financeiro(numero), recebido);

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, NRPROTOCOLO FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("dsLancamento")), numero);
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  lancto.finish();
  // The note's item on the sale's rows, from the authorised note.
  db::Query itens(c, QStringLiteral("SELECT cdProduto, nrQtd FROM IteLcto WHERE dsLancamento = :numero"));
  itens.bind(QStringLiteral("numero"), numero).exec();
  ASSERT_TRUE(itens.next());
  EXPECT_EQ(itens.integer(QStringLiteral("cdProduto")), 1);
  EXPECT_DOUBLE_EQ(itens.real(QStringLiteral("nrQtd")), 1);
  EXPECT_FALSE(itens.next());
  itens.finish();
  db::Query xml(c, QStringLiteral("SELECT nrProtocolo, arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(xml.next());
  EXPECT_EQ(xml.text(QStringLiteral("nrProtocolo")), nota.nProt);
  conferirDocumentoAutorizado(xml.text(QStringLiteral("arquivo")).toUtf8());
  EXPECT_FALSE(xml.next()) << "issued twice";
  xml.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'")).scalar().toInt(), nota.numero);

  // The next sale takes the next number.
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  const QDeadlineTimer prazo(kLimiteMs);
  while (m_sefaz->notas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  ASSERT_EQ(m_sefaz->notas().size(), 2) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty());
  EXPECT_EQ(m_sefaz->notas().last().numero, nota.numero + 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'")).scalar().toInt(), nota.numero + 1);
  // The recovery moved the stock as the saved sale of the same item does, and flagged its row alike.
  EXPECT_DOUBLE_EQ(antes - recuperado, recuperado - estoque());
  // And wrote the receivables the saved sale writes.
  EXPECT_EQ(financeiro(QStringLiteral("%1").arg(nota.numero + 1, 3, 10, QLatin1Char('0'))), recebido);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(DISTINCT fl_Estoque) FROM IteLcto WHERE dsLancamento IN (:a, :b)"))
                .bind(QStringLiteral("a"), numero)
                .bind(QStringLiteral("b"), QStringLiteral("%1").arg(nota.numero + 1, 3, 10, QLatin1Char('0')))
                .scalar()
                .toInt(),
            1);
}

// A number refused after another station had drawn the next one cannot be given back: this station's journal
// left it to be voided. The next login voids it at the authority and records it.
void EmissaoMortaJornada::inutilizarNoLogin(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  m_programa.reset();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  c.query(QStringLiteral("INSERT INTO DiarioEmissao (dsEstacao, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, dsEstado, "
                         "dsMotivo) SELECT dsEstacao, dsModelo, dsSerie, '002', tpAmb, nrModoEmissao, 'inutilizar', "
                         "'recusada: 778' FROM DiarioEmissao WHERE nrNota = '001'"))
      .exec();
  c.query(QStringLiteral("UPDATE SequencialNFC SET nrNFC = 3 WHERE nrSerie = '1'")).exec();

  voltar();
  if (HasFatalFailure()) return;
  bool contou = false;
  for (const QString &a : m_avisos) contou = contou || a.contains(QStringLiteral("NFC-e 002 da série 1 inutilizada na SEFAZ na recuperação"));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 1) << m_sefaz->servicosChamados().join(' ').toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT NRCOD_SIT FROM Lancto WHERE dsLancamento = '002' AND dsModelo = '65'")).scalar().toInt(), 5);
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsEstado FROM DiarioEmissao WHERE nrNota = '002'")).scalar().toString(),
            QStringLiteral("inutilizado"));

  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '002' AND dsModelo = '65'")).scalar().toInt(), 1);
}

// The shop writes the customer's credit off automatically, and the counter consumer has 100,00 of credit.
class EmissaoMortaCreditoJornada : public EmissaoMortaJornada {
protected:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_27 = 'S'"));
    c.exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('7001', 4, 'Y')"));
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                           "dtVencimento) VALUES ('7001', 4, 'Y', 1, '7001/1', 100, :d)"))
        .bind(QStringLiteral("d"), QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)))
        .exec();
  }
  // F9, the credit window's own value (the sale's 27,90), F2 and the sale confirmed.
  static void pagarComCredito(Programa &p) {
    const QString credito = QStringLiteral("Pagamento com Crédito");
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F9"));
    p.esperarJanela(credito);
    p.tecla(credito, QStringLiteral("F2"));
    p.esperarJanela(kPagamento);
    ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblRecebido"), QStringLiteral("27,90")));
    p.tecla(kPagamento, QStringLiteral("F2"));
  }
  // The credit written off (amortised, and each receipt line with its receipt's value) and a note's audit rows.
  QStringList baixas(const QString &numero) {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    db::Query a(e, QStringLiteral("SELECT vlAmortizado FROM Parcela WHERE dsLancamento = '7001'"));
    a.exec();
    QStringList r{QStringLiteral("amortizado %1").arg(a.next() ? a.currency(QStringLiteral("vlAmortizado")).toString(2) : QString())};
    a.finish();
    db::Query i(e, QStringLiteral("SELECT I.vlpagamento, R.vlValor FROM IteRecibo I INNER JOIN Recibo R ON R.nrRecibo = I.nrRecibo "
                                  "WHERE I.dsLancamento = '7001' ORDER BY I.nrRecibo"));
    i.exec();
    while (i.next()) r << QStringLiteral("recibo %1 de %2").arg(i.currency(QStringLiteral("vlpagamento")).toString(2),
                                                              i.currency(QStringLiteral("vlValor")).toString(2));
    i.finish();
    db::Query l(e, QStringLiteral("SELECT dsEvento, dsDocumento, vlValor, cdUsuario, cdOpcao FROM LogEventos WHERE dsLancamento = :n"));
    l.bind(QStringLiteral("n"), numero).exec();
    while (l.next())
      r << QStringLiteral("log %1|%2|%3|%4|%5").arg(l.text(QStringLiteral("dsEvento")), l.text(QStringLiteral("dsDocumento")),
                                                     l.currency(QStringLiteral("vlValor")).toString(2), l.text(QStringLiteral("cdUsuario")),
                                                     l.text(QStringLiteral("cdOpcao")));
    return r;
  }
};

TEST_P(EmissaoMortaCreditoJornada, MortoDepoisDaAutorizacaoBaixaOCreditoNaVolta) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  const std::optional<SefazSimulada::Nota> morta = mortoNaAutorizacao(janela, [](Programa &p) { pagarComCredito(p); });
  ASSERT_TRUE(morta.has_value());
  const QString numero = QStringLiteral("%1").arg(morta->numero, 3, 10, QLatin1Char('0'));
  const QString proxima = QStringLiteral("%1").arg(morta->numero + 1, 3, 10, QLatin1Char('0'));
  EXPECT_EQ(baixas(numero), QStringList{QStringLiteral("amortizado 0,00")}) << "written off before the note was saved";

  voltar();
  if (HasFatalFailure()) return;
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || (a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação.").arg(numero)) &&
                        !a.contains(QStringLiteral("confira")));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QStringList recuperada = baixas(numero);
  ASSERT_EQ(recuperada.size(), 3) << recuperada.join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(recuperada[0], QStringLiteral("amortizado 27,90"));
  EXPECT_EQ(recuperada[1], QStringLiteral("recibo 27,90 de 27,90"));
  EXPECT_TRUE(recuperada[2].startsWith(QStringLiteral("log NFC-e ("))) << recuperada[2].toStdString();
  // Another start writes nothing more.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(baixas(numero), recuperada);

  // The next sale, saved as usual, writes off its own 27,90 and an audit row like the recovered one.
  venderNoBalcao(janela, [](Programa &p) { pagarComCredito(p); });
  if (HasFatalFailure()) return;
  const QDeadlineTimer prazo(kLimiteMs);
  while (m_sefaz->notas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  ASSERT_EQ(m_sefaz->notas().size(), 2) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(principalPronta(*m_programa, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_sefaz->notas().last().numero, morta->numero + 1);
  const QStringList salva = baixas(proxima);
  ASSERT_EQ(salva.size(), 4) << salva.join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(salva[0], QStringLiteral("amortizado 55,80"));
  EXPECT_EQ(salva[1], recuperada[1]);
  EXPECT_EQ(salva[2], recuperada[1]);
  EXPECT_EQ(salva[3], recuperada[2]);
}

QUELVAR_BOTH_DATABASES(EmissaoMortaCreditoJornada);

TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteNFe) { inutilizarNoLogin(2); }
TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteFechado) { inutilizarNoLogin(1); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteNFe) { morrerEVoltar(2); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteFechado) { morrerEVoltar(1); }
TEST_P(EmissaoMortaJornada, PrevendaDaVendaMortaFechadaNaVoltaPeloComponenteNFe) { prevendaMortaEVolta(2); }
TEST_P(EmissaoMortaJornada, PrevendaDaVendaMortaFechadaNaVoltaPeloComponenteFechado) { prevendaMortaEVolta(1); }
TEST_P(EmissaoMortaJornada, PedidoDaVendaMortaLigadoNaVoltaPeloComponenteNFe) { pedidoMortoEVolta(2); }
TEST_P(EmissaoMortaJornada, PedidoDaVendaMortaLigadoNaVoltaPeloComponenteFechado) { pedidoMortoEVolta(1); }

QUELVAR_BOTH_DATABASES(EmissaoMortaJornada);

}  // namespace
