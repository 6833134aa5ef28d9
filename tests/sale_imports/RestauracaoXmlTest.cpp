// A note's distribution XML brought back on the real main form: the NF-e with its header, items and
// the file's taxes, the NFC-e for the customer its name carries, an unknown product registered, an
// off-line NFC-e's stored XML replaced, and the files refused without a change on screen.
#include "sale_imports/RestauracaoFixture.h"

#include <QDialog>
#include <QLineEdit>

#include "documents/restore/LeituraXmlNota.h"
#include "documents/restore/ProdutoDoXml.h"
#include "documents/restore/RestauracaoXml.h"
#include "documents_restore/NotasRestauracao.h"

namespace saleimportstest {
namespace {

using namespace notasrestauracao;
using ui::testing::ScriptedMessageService;

const char kProdutoNaoEncontrado[] = "O produto 999 não foi encontrado ou está inativo.";

class RestauracaoXmlTest : public RestauracaoBase {};

TEST_P(RestauracaoXmlTest, NFeVoltaComCabecalhoItensImpostosDoArquivoEChave) {
  ASSERT_EQ(valor("SELECT COUNT(*) FROM Unidade WHERE dsUnidade = 'KG'").toInt(), 1) << "the sample units";
  // The ERP's classes the registration writes are in the reference data, so the screen finds the product.
  ASSERT_EQ(valor("SELECT COUNT(*) FROM Aliquotas WHERE dsCodTributacao IN ('01', 'II', 'FF')").toInt(), 3);
  Nota n;
  n.cStat = "302";
  Item cafe;
  cafe.icms = "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC><vBC>9.00</vBC>"
              "<pICMS>18.00</pICMS><vICMS>1.62</vICMS></ICMS20>";
  Item novo;
  novo.cProd = "999", novo.xProd = "PRODUTO DO XML", novo.uCom = "kg", novo.qCom = "2.5000", novo.vUnCom = "4.00";
  novo.icms = "<ICMS40><orig>0</orig><CST>41</CST></ICMS40>";
  novo.rastro = "<rastro><nLote>L1</nLote><qLote>2.500</qLote><dFab>2026-01-02</dFab><dVal>2027-01-02</dVal></rastro>";
  n.itens = {cafe, novo};
  const QByteArray arquivo = n.arquivo();
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text(kProdutoNaoEncontrado);
  m.expectMessage(ui::Button::Ok).text("Sucesso na importação do XML.").caption("Informação");
  principal->estado.vCodigoOperador = 7;
  principal->estado.vDataBanco = "27/12/2026";  // the server's day read at the login
  ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(arquivo), true));
  EXPECT_EQ(m.pending(), 0);
  EstadoPrincipal& e = principal->estado;
  EXPECT_EQ(principal->abaAtiva(), EstadoPrincipal::AbaNFE);
  EXPECT_FALSE(e.isNFC);
  EXPECT_EQ(e.numeroDaNota, "0000045");
  EXPECT_EQ(e.emissao.chaveAcessoNF.toLatin1(), n.chave());
  EXPECT_EQ(e.emissao.protocoloNF, "135260000000045");
  EXPECT_EQ(e.emissao.xmlAutorizadoNF.toUtf8(), arquivo);
  EXPECT_TRUE(e.notaCarregadaDoXML);
  EXPECT_TRUE(e.emissao.notaDenegada);
  EXPECT_EQ(bloqueios, 1);
  ASSERT_TRUE(janelasImportacao->cabecalhoRestaurado);
  const CabecalhoDaJanela& c = *janelasImportacao->cabecalhoRestaurado;
  EXPECT_EQ(std::tuple(c.tipo, c.natureza, c.presenca, c.frete), std::tuple(2, 0, 1, 5));
  // The file's dates reach the window and the note, kept whether the header is confirmed or left.
  EXPECT_EQ(std::tuple(c.emissao, c.saida, c.doArquivo), std::tuple(QDate(2026, 12, 5), QDate(2026, 12, 6), true));
  EXPECT_EQ(std::tuple(e.cabecalho.emissao, e.cabecalho.saida, e.cabecalho.indPres), std::tuple(QDate(2026, 12, 5), QDate(2026, 12, 6), 1));
  ASSERT_TRUE(e.dest);
  EXPECT_EQ(e.dest->_CODIGO, QString::number(maria)) << "the person of the file's CPF";
  EXPECT_EQ(janelasImportacao->destinatariosMostrados, 1);
  EXPECT_EQ(fechadas, 1);
  ASSERT_EQ(itens(), 2);
  const TItemNF& i1 = *e.listas.listaDeItensNF->at(0);
  EXPECT_EQ(i1._CST_ICMS, "020");
  EXPECT_EQ(std::tuple(i1._vBC_ICMS, i1._pAliquota_ICMS, i1._vICMS), std::tuple(0.0, 0.0, 0.0)) << "CST 20 reads no ICMS values";
  EXPECT_EQ(std::tuple(i1._CST_PIS, i1._vPIS, i1._vCOFINS), std::tuple(QString("01"), 0.17, 0.76));
  const TItemNF& i2 = *e.listas.listaDeItensNF->at(1);
  EXPECT_EQ(i2._codigo, "999");
  EXPECT_DOUBLE_EQ(i2._quantidade, 2.5);
  ASSERT_EQ(i2._listaDeLoteValidade.size(), 1u);
  EXPECT_EQ(i2._listaDeLoteValidade[0]->_nLote, "L1");
  EXPECT_EQ(celula(2, 2, EstadoPrincipal::AbaNFE), "PRODUTO DO XML");
  EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), "10,00");
  // The unknown product is registered with the fixed defaults, its unit matched whatever its case.
  EXPECT_EQ(valor("SELECT COUNT(*) FROM Unidade WHERE upper(dsUnidade) = 'KG'").toInt(), 1);
  db::Query p(conexao, QStringLiteral("SELECT dsUnidade, cdGrupo, cdSubGrupo, cdPessoa, cdPessoa_1, vlCompra, vlPreco, "
                                      "dsEspecificacao, dsCodTributacao, dsSituacaoTributaria FROM Produto WHERE cdProduto = 999"));
  ASSERT_TRUE(p.exec().next());
  EXPECT_EQ(std::tuple(p.text("dsUnidade"), p.integer("cdGrupo"), p.integer("cdSubGrupo"), p.integer("cdPessoa"),
                       p.integer("cdPessoa_1"), p.real("vlCompra"), p.real("vlPreco")),
            std::tuple(QString("UN"), 1, 1, 2, 2, 1000.0, 4.0));
  EXPECT_EQ(p.text("dsEspecificacao"), QStringLiteral("Incluido na restauração do XML"));
  EXPECT_EQ(std::tuple(p.text("dsCodTributacao"), p.text("dsSituacaoTributaria")), std::tuple(QString("II"), QString("041")))
      << "inserted \"01\", ends \"II\"";
  p.finish();
  // The NCM kept on the product itself (it has no classification row), the operator, the fixed flags.
  db::Query r(conexao, QStringLiteral("SELECT dsMercosul, cdClassificacaoFiscal, cdOperador, cdSus, TP_PROD, dsIPPT, ind_med, "
                                      "dsICMSCombatePobreza, dsPromocao, dsPromocaoVarejo, PrecoMaxConsumidor, cEAN, cdGEAP, "
                                      "nrReducao, dtAlteracao, dtCadastro, dsCFOPD, nrQtdMaxima, vlCustoMedio FROM Produto "
                                      "WHERE cdProduto = 999"));
  ASSERT_TRUE(r.exec().next());
  EXPECT_EQ(std::tuple(r.text("dsMercosul"), r.isNull("cdClassificacaoFiscal"), r.text("cdOperador"), r.text("cdSus")),
            std::tuple(QString("09012100"), true, QString("7"), QString("7")));
  EXPECT_EQ(std::tuple(r.text("TP_PROD"), r.text("dsIPPT"), r.text("ind_med"), r.text("dsPromocao"), r.text("dsPromocaoVarejo")),
            std::tuple(QString("S"), QString("T"), QString("T"), QString("N"), QString("N")));
  EXPECT_EQ(std::tuple(r.real("dsICMSCombatePobreza"), r.real("PrecoMaxConsumidor"), r.real("nrReducao"), r.isNull("cEAN"),
                       r.isNull("cdGEAP")),
            std::tuple(0.0, 0.0, 0.0, true, true));
  for (const char* data : {"dtAlteracao", "dtCadastro"}) EXPECT_EQ(r.value(data).toDate(), QDate(2026, 12, 27)) << data;
  EXPECT_EQ(std::tuple(r.text("dsCFOPD"), r.real("nrQtdMaxima"), r.real("vlCustoMedio")), std::tuple(QString("5102"), 2.5, 4.0));
  r.finish();
  EXPECT_EQ(valor("SELECT COUNT(*) FROM ItePromocao WHERE cdProduto = 999").toInt(), 1);
}

TEST_P(RestauracaoXmlTest, NFCeParaOClienteDoNomeOuConsumidorFinal) {
  Nota n;
  n.modelo = "65";
  n.dest = "<dest><xNome>" + QByteArray::number(maria) + "-MARIA</xNome></dest>";
  ScriptedMessageService m;
  ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), false));
  EstadoPrincipal& e = principal->estado;
  EXPECT_TRUE(e.isNFC);
  EXPECT_EQ(e.numeroDaNota, "045");
  EXPECT_EQ(e.dataXmlRestaruado, "05/12/2026");
  EXPECT_EQ(e.cabecalho.indPres, 1);
  ASSERT_TRUE(e.dest);
  EXPECT_EQ(std::tuple(e.dest->_CODIGO, e.dest->_xNome), std::tuple(QString::number(maria), QString("MARIA")))
      << "the name as the file has it";
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 10,00");
  EXPECT_EQ(fechadas, 1);

  principal->cancelarTela(3, false, false);
  n.dest.clear();
  ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), false));
  ASSERT_TRUE(e.dest);
  EXPECT_EQ(std::tuple(e.dest->_CODIGO, e.dest->_xNome), std::tuple(QString("1"), QString("VENDA A CONSUMIDOR FINAL")));
  EXPECT_EQ(e.dest->_codigoVendedor, "1") << "the logged operator";
  EXPECT_EQ(m.pending(), 0);
}

// With messages the counter's seller is asked until an employee's code is typed.
TEST_P(RestauracaoXmlTest, NFCeComMensagensPedeOVendedorAteUmValido) {
  Nota n;
  n.modelo = "65";
  n.dest = "<dest><xNome>" + QByteArray::number(maria) + "-MARIA</xNome></dest>";
  ScriptedMessageService m;
  const QString proposto = QString::number(vendedor);
  m.expectInput(QStringLiteral("77"))
      .caption(QStringLiteral("Código do vendedor: %1 - VENDEDOR (EXEMPLO)").arg(proposto))
      .text("Digite o código do vendedor:");
  m.expectInput(proposto).caption(QStringLiteral("Código do vendedor: 77 - "));
  m.expectMessage(ui::Button::Ok).text("Sucesso na importação do XML.");
  ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), true));
  EXPECT_EQ(m.pending(), 0);
  ASSERT_TRUE(principal->estado.dest);
  EXPECT_EQ(principal->estado.dest->_codigoVendedor, proposto);
  EXPECT_EQ(janelasImportacao->destinatariosMostrados, 0) << "the counter has no header window";
  // A cancelled question gives the restore up.
  principal->cancelarTela(3, false, false);
  m.expectInput(std::nullopt);
  m.expectMessage(ui::Button::Ok).text(restauracao::mensagemErroImportacao());
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), true));
  EXPECT_EQ(m.pending(), 0);
  EXPECT_FALSE(principal->estado.notaCarregadaDoXML);
}

// A return always carries one reference: filled from the sale of the referenced key, or only the key.
TEST_P(RestauracaoXmlTest, DevolucaoReferenciaAVendaDaChave) {
  const QByteArray chave = chaveDe("55", "7");
  conexao.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, "
                               "vlAcrescimo, dsModelo, dsSerie, nrChvAcesso) VALUES ('0000007', :p, 'F', :dt, 10, 0, 0, "
                               "'55', '1', :chave)"))
      .bind("p", maria)
      .bind("dt", QDateTime::currentDateTime())
      .bind("chave", QString::fromLatin1(chave))
      .exec();
  for (const QByteArray& ref : {chave, chaveDe("55", "8")}) {
    Nota n;
    n.natOp = "DEVOLUCAO", n.finNFe = "4", n.tpNF = "0";
    n.nfref = "<NFref><refNFe>" + ref + "</refNFe></NFref>";
    ScriptedMessageService m;
    ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), false));
    EXPECT_EQ(janelasImportacao->cabecalhoRestaurado->natureza, 1) << "Entrada Devolução de Clientes";
    const auto& refs = principal->estado.listas.listaDeReferenciamento;
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->size(), 1u);
    const TNotaReferenciada& r = *refs->front();
    EXPECT_EQ(r._chaveAcesso.toLatin1(), ref);
    if (ref == chave) {
      EXPECT_EQ(std::tuple(r._numero, r._modelo, r._serie, r._codigoPessoa, r._tipoOperacao),
                std::tuple(QString("0000007"), QString("55"), QString("1"), maria, 0));
    } else {
      EXPECT_TRUE(r._numero.isEmpty()) << "an unknown key leaves the reference empty";
    }
    principal->cancelarTela(2, false, false);
    principal->estado.listas.listaDeReferenciamento.reset();
  }
}

// A pharmacy's NF-e names a product by its ANVISA code, else by the code its customer gives it: found
// through it, the code left in its box. A code with letters is never taken for product 0 (which exists here).
TEST_P(RestauracaoXmlTest, FarmaciaAchaOProdutoPeloCodigoAnvisaOuDoDestinatario) {
  conexao.exec(QStringLiteral("UPDATE Produto SET cdAnvisa = '1234567890123', cdKembari = 'KB-77' WHERE cdProduto = 101"));
  conexao.exec(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, dsUnidade, dsAtivo) VALUES (0, 'PRODUTO ZERO', 'UN', 'S')"));
  principal->estado.tipoAtividade = QStringLiteral("H");
  struct Caso {
    const char* cProd;
    QLineEdit* caixa;
  };
  for (const Caso& c : {Caso{"1234567890123", principal->EdtANVISA}, Caso{"KB-77", principal->EdtCodigoNoDestinatario}}) {
    SCOPED_TRACE(c.cProd);
    Nota n;
    Item i;
    i.cProd = c.cProd;
    n.itens = {i};
    ScriptedMessageService m;
    ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(n.arquivo()), false));
    ASSERT_EQ(itens(), 1);
    EXPECT_EQ(principal->estado.listas.listaDeItensNF->at(0)->_codigo, "101");
    EXPECT_EQ(c.caixa->text(), QString::fromLatin1(c.cProd));
    principal->cancelarTela(2, false, false);
  }
}

// Another issuer, a broken signature, a homologation NF-e on a production installation, a person
// not registered: the message, and nothing on screen.
TEST_P(RestauracaoXmlTest, ArquivosRecusadosNaoMudamATela) {
  ScriptedMessageService m;
  Nota outra;
  outra.emitente = "11444777000161";
  m.expectMessage(ui::Button::Ok).text("O emitente do XML (11444777000161) não é esta empresa (11222333000181).").caption("Atenção");
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(outra.arquivo()), true));
  QByteArray quebrada = Nota{}.arquivo();
  quebrada.replace("<xProd>CAFE 500G</xProd>", "<xProd>CAFE 900G</xProd>");
  m.expectMessage(ui::Button::Ok).textContains("A assinatura digital do XML não confere");
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(quebrada), true));
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(quebrada), false)) << "no message without messages";
  principal->estado.vAmbienteEmissao = 1;
  m.expectMessage(ui::Button::Ok).text("Não é possivel restaurar uma nota fiscal eimitida em homologação.").caption("Aviso");
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(Nota{}.arquivo()), true));
  principal->estado.vAmbienteEmissao = 2;
  Nota semPessoa;
  semPessoa.dest = "<dest><CNPJ>99888777000166</CNPJ><xNome>OUTRA</xNome></dest>";
  m.expectMessage(ui::Button::Ok).text("Destinatário não encontrado.").caption("Aviso");
  EXPECT_FALSE(RestauracaoXml(tela()).LerXML(gravar(semPessoa.arquivo()), false));
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 0);
  EXPECT_FALSE(principal->estado.dest);
  EXPECT_FALSE(principal->estado.notaCarregadaDoXML);
  EXPECT_TRUE(principal->estado.numeroDaNota.isEmpty());
  EXPECT_TRUE(principal->estado.emissao.chaveAcessoNF.isEmpty());
  EXPECT_EQ(fechadas, 0);
}

TEST_P(RestauracaoXmlTest, NFCeOffLineGuardadaSoTemOXmlTrocado) {
  conexao.exec(QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, tpEmissao, arquivo) "
                              "VALUES ('045', 1, 'F', '65', '9', 'antigo')"));
  Nota n;
  n.modelo = "65", n.tpEmis = "9", n.cStat.clear();
  const QByteArray arquivo = n.arquivo();
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text("NFCe offLine atualizada na base de dados, lembre de reenviar para a SEFAZ");
  ASSERT_TRUE(RestauracaoXml(tela()).LerXML(gravar(arquivo), true));
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(valor("SELECT arquivo FROM xml_emitidos WHERE dsLancamento = '045'").toString().toUtf8(), arquivo);
  EXPECT_EQ(itens(), 0) << "nothing rebuilt on screen";
  EXPECT_FALSE(principal->estado.emissao.nfceOffline);
  EXPECT_EQ(fechadas, 1);
}

// The "XML" method by keys: the path typed in the file dialog and Return; Escape restores nothing; a
// file that is no distribution XML gets the general message.
TEST_P(RestauracaoXmlTest, MetodoXmlPeloDialogoDeArquivo) {
  ScriptedMessageService m;
  const auto digitar = [&](const QString& caminho, Qt::Key tecla) { digitarNoDialogo(m, caminho, tecla); };
  Nota n;
  const QString nota = gravar(n.arquivo());
  digitar(nota, Qt::Key_Escape);
  restauracao::restaurarPeloXml(tela(), principal.get());
  EXPECT_EQ(itens(), 0);
  const QString outro = pasta.filePath(QStringLiteral("outro.xml"));
  {
    QFile f(outro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>nota</body></html>");
  }
  digitar(outro, Qt::Key_Return);
  m.expectMessage(ui::Button::Ok)
      .text(restauracao::mensagemErroImportacao() + "\r\nMotivo: o arquivo não tem o grupo infNFe")
      .caption("Atenção");
  restauracao::restaurarPeloXml(tela(), principal.get());
  EXPECT_EQ(itens(), 0);
  digitar(nota, Qt::Key_Return);
  m.expectMessage(ui::Button::Ok).text("Sucesso na importação do XML.");
  restauracao::restaurarPeloXml(tela(), principal.get());
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(fechadas, 1);
}

// A code the product key takes nothing from: no unit, product or promotion row is left.
TEST_P(RestauracaoXmlTest, CadastroRecusadoNaoDeixaLinhas) {
  const auto linhas = [this] {
    return valor("SELECT COUNT(*) FROM Unidade WHERE dsUnidade = 'CX'").toInt() + valor("SELECT COUNT(*) FROM Produto").toInt() +
           valor("SELECT COUNT(*) FROM ItePromocao").toInt();
  };
  const int antes = linhas();
  EXPECT_FALSE(restauracao::cadastrarProdutoDoXML(conexao, {"ABC", "X", "000", "5102", "09012100", "1.00", "1", "cx"},
                                                  "05/12/2026", "7"));
  EXPECT_FALSE(restauracao::cadastrarProdutoDoXML(conexao, {"101", "X", "000", "5102", "09012100", "1.00", "1", "cx"},
                                                  "05/12/2026", "7"))
      << "a code already taken";
  EXPECT_EQ(linhas(), antes);
  for (const auto& [codigo, inclusao, atualizacao] :
       {std::tuple("0102", "01", "01"), std::tuple("0500", "FF", "FF"), std::tuple("041", "01", "II"),
        std::tuple("060", "FF", "FF"), std::tuple("070", "01", "FF"), std::tuple("040", "II", "II"),
        std::tuple("0900", "01", "01")})
    EXPECT_EQ(std::tuple(restauracao::classeDeInclusao(codigo), restauracao::classeDeAtualizacao(codigo)),
              std::tuple(QString(inclusao), QString(atualizacao)))
        << codigo;
}

INSTANTIATE_TEST_SUITE_P(Bancos, RestauracaoXmlTest, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
