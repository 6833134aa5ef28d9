// Journey: consigned goods come back from a customer, by keys alone, in a shop whose rules keep the
// return waiting for the sale. The header's nature "Entrada Devolução de Clientes" enables
// "Referenciar"; the reference window ticks "Retorno Consignado" and "Aguardando autorização p venda"
// and leaves the referencing to the consignment window, which the item with CFOP 1918 opens; there the
// consignment note's line takes the returned quantity. The note goes out referencing the consignment
// note's key, and the save opens the customer's consigned pre-sale with the returned item.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

const QString kReferencias = QStringLiteral("Referenciamento de notas para devolução ou complemento");
const QString kConsignadas = QStringLiteral("Referenciamento notas consignadas");
// The quantity cell of the consignment note's line.
const QString kQuantidade = QStringLiteral("sgDados:0:9");

// Whether the typed quantity reached its cell (as typed, or formatted once the grid was left).
bool quantidadeNaGrade(Programa &p) {
  const QDeadlineTimer prazo(kLimiteMs);
  QString visto;
  while (!prazo.hasExpired() && !p.terminou()) {
    visto = p.texto(kConsignadas, kQuantidade);
    if (QString(visto).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() > 0) return true;
    QThread::msleep(50);
  }
  ADD_FAILURE() << "the quantity never reached the grid; its cell shows \"" << visto.toStdString() << "\"";
  return false;
}
// A key with its check digit: the authority refuses a reference to one without (547).
const QString kChaveConsignacao = QStringLiteral("13261211222333000181550010000000501000000503");

class DevolucaoConsignadaJornada : public LojaJornada {
public:
  void prepararPasta() override {
    ArquivoIni ini(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono);
    for (const char *regra : {"notasConsignadas", "regraConsignacao"})
      ini.gravarTexto(QStringLiteral("CNPJs"), QLatin1String(regra), QStringLiteral("11222333000181"));
  }
  // The consignment note the shop issued to the sample customer: two rice bags still out.
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    m_cliente = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa LIKE 'MARIA%'")).scalar().toInt();
    db::Query l(c, QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, dsModelo, "
                                  "dsSerie, nrChvAcesso, dsEmitente, dsCFOP) VALUES ('0000050', :cliente, 'E', :data, "
                                  "55.80, '55', '1', :chave, 'P', '5917')"));
    l.bind(QStringLiteral("cliente"), m_cliente)
        .bind(QStringLiteral("data"), QDateTime(QDate::currentDate().addDays(-10), QTime(10, 0)))
        .bind(QStringLiteral("chave"), kChaveConsignacao)
        .exec();
    db::Query i(c, QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, "
                                  "dsCfop, nrSaldoConsignado) VALUES ('0000050', :cliente, 'E', 1, 2, 27.90, '5917', 2)"));
    i.bind(QStringLiteral("cliente"), m_cliente).exec();
    c.exec(QStringLiteral("INSERT INTO CFOP (cdCFOP, dsCFOP) SELECT '1918', 'DEVOLUCAO DE MERCADORIA REMETIDA EM "
                          "CONSIGNACAO' WHERE NOT EXISTS (SELECT 1 FROM CFOP WHERE cdCFOP = '1918')"));
  }
  int m_cliente = 0;
};

TEST_P(DevolucaoConsignadaJornada, ConsignedReturnOpensTheCustomersPreSale) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));

  // The header: the customer, then the return nature (which clears the customer, typed again).
  p.tecla(janela, QStringLiteral("F5"));
  ASSERT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  auto cliente = [&] {
    p.teclas(kCabecalho, QString::number(m_cliente));
    p.tecla(kCabecalho, QStringLiteral("Tab"));
    return p.esperarTexto(kCabecalho, QStringLiteral("EdtCadastradoComo"), QStringLiteral("CLIENTE"));
  };
  ASSERT_TRUE(cliente());
  tabularAte(p, kCabecalho, QStringLiteral("CbxNatureza"));
  p.tecla(kCabecalho, QStringLiteral("Down"));  // "Entrada Devolução de Clientes"
  p.tecla(kCabecalho, QStringLiteral("Tab"));
  if (!p.texto(kCabecalho, QStringLiteral("EdtCadastradoComo")).startsWith(QStringLiteral("CLIENTE"))) {
    tabularAte(p, kCabecalho, QStringLiteral("EdtCdDestinatario"));
    p.tecla(kCabecalho, QStringLiteral("Ctrl+A"));
    ASSERT_TRUE(cliente());
  }

  // "Referenciar" (Ctrl+F6): the consigned return, waiting for the sale.
  p.tecla(kCabecalho, QStringLiteral("Ctrl+F6"));
  p.esperarJanela(kReferencias);
  EXPECT_EQ(p.texto(kReferencias, QStringLiteral("EdtCodigo")), QString::number(m_cliente));
  tabularAte(p, kReferencias, QStringLiteral("chkConsignado"));
  p.tecla(kReferencias, QStringLiteral("Space"));
  tabularAte(p, kReferencias, QStringLiteral("chkAguardandoVenda"));
  p.tecla(kReferencias, QStringLiteral("Space"));
  p.tecla(kReferencias, QStringLiteral("F2"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, vendaPronta, true).isEmpty());
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("O referenciamento será feito na tela de referenciamento de consignados.")))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();

  // The rice with the return CFOP: the consignment window, its note's line, one bag back.
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  tabularAte(p, janela, QStringLiteral("EdtCFOP"));
  p.tecla(janela, QStringLiteral("Ctrl+A"));
  p.teclas(janela, QStringLiteral("1918"));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));
  p.esperarJanela(kConsignadas);
  tabularAte(p, kConsignadas, QStringLiteral("BtnDestinatario"));
  p.tecla(kConsignadas, QStringLiteral("Space"));
  // Each step waits for what the window shows: the note's line, then the quantity in its cell, then the
  // window in front again (a box its checks raised answered), so F2 never reaches a window that cannot
  // take it and leaves it open over the main window.
  ASSERT_TRUE(p.esperarTexto(kConsignadas, kQuantidade, QStringLiteral("0,00")));
  tabularAte(p, kConsignadas, QStringLiteral("sgDados"));
  p.tecla(kConsignadas, QStringLiteral("End"));  // the quantity, the last column
  p.teclas(kConsignadas, QStringLiteral("1"));
  p.tecla(kConsignadas, QStringLiteral("Return"));
  ASSERT_TRUE(quantidadeNaGrade(p));
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kConsignadas; }).isEmpty());
  p.tecla(kConsignadas, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, vendaPronta, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  // F2: the additional data, the note.
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QList<SefazSimulada::Nota> notas = m_sefaz->notas();
  ASSERT_EQ(notas.size(), 1);
  const SefazSimulada::Nota &nota = notas.first();
  EXPECT_EQ(nota.cStat, 100);
  const QString xml = QString::fromUtf8(nota.xml);
  for (const QString &esperado : {QStringLiteral("<refNFe>") + kChaveConsignacao + QStringLiteral("</refNFe>"),
                                  QStringLiteral("<CFOP>1918</CFOP>"), QStringLiteral("<finNFe>4</finNFe>")})
    EXPECT_TRUE(xml.contains(esperado)) << esperado.toStdString() << "\n" << xml.toStdString();

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  db::Query prevenda(c, QStringLiteral("SELECT O.nrOrcamento, O.vlValor, I.cdProduto, I.NrQtd FROM Orcamento O "
                                       "INNER JOIN IteOrcamento I ON I.nrOrcamento = O.nrOrcamento "
                                       "WHERE O.dsFlag = 'C' AND O.cdCliente = :cliente"));
  prevenda.bind(QStringLiteral("cliente"), m_cliente).exec();
  ASSERT_TRUE(prevenda.next()) << "no consigned pre-sale";
  EXPECT_EQ(prevenda.integer(QStringLiteral("cdProduto")), 1);
  EXPECT_DOUBLE_EQ(prevenda.real(QStringLiteral("NrQtd")), 1);
  EXPECT_EQ(prevenda.currency(QStringLiteral("vlValor")), Currency::fromDouble(27.90));
  EXPECT_FALSE(prevenda.next());
  db::Query saldo(c, QStringLiteral("SELECT nrSaldoConsignado FROM IteLcto WHERE dsLancamento = '0000050' AND dsCfop = '5917'"));
  EXPECT_DOUBLE_EQ(saldo.scalar().toDouble(), 1) << "one bag still out";
}

} // namespace

QUELVAR_BOTH_DATABASES(DevolucaoConsignadaJornada);
