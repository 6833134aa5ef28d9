// Sales of every kind become notes valid against the official layout on both back-ends, signed as each
// sender signs them and verified by xmlsec1, and the two read back alike: the closed component's groups
// and the NF-e component's mapping of the same model.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include "DeclaracaoExemplo.h"
#include "PagamentoFixo.h"
#include "emission/assembly/MontagemNota.h"
#include "emission/classification/ClassificacaoVenda.h"
#include "emission/sending/TransmissorFlexDocs.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/state/EstadoEmissao.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/FxNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "testsupport/https/TestPki.h"
#include "testsupport/https/XmlSecCli.h"
#include "testsupport/sefaz/SefazRegras.h"

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

// One value serves three places: both senders sign the QR code with it and the rule check
// recomputes with it. They must stay the same.
const QString kCsc = QStringLiteral("CSCDETESTE0123456789");
// The name the sending step gives a named recipient in homologation.
const QString kNomeEmHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

// A sale on the NF-e tab of a regime-normal issuer in Amazonas to a company in the same state.
struct VendaNFe {
  // tela holds the addresses of the list, the totals, the payment and the customer declared here.
  // Keep the sale in place while an assembly uses it, and change these members rather than tela to
  // alter the items, payment or customer.
  Lista<TItemNF> itens;
  TImpostosNF totais;
  PagamentoFixo pagamento;
  TDestinatario2G cliente;
  TEnderecoEntrega entrega;
  NotaDaTela tela;
  // Leaves a complete one-line sale that a case then alters. The closing totals and the payment's
  // note total are not set here, because a case may still change the totals; montadaEAssinada
  // fills them in last.
  VendaNFe() {
    TelaDaNota& t = tela.cabecalho;
    t.identificacao.cnpjEmitente = QStringLiteral("11222333000181");
    t.identificacao.vTipoNF = QStringLiteral("1");
    t.identificacao.modoEmissao = 2;
    t.numeroDaNota = QStringLiteral("777");
    t.cUF = QStringLiteral("13");
    t.vEstado = QStringLiteral("AM");
    t.cdMunicipioDoEmitente = QStringLiteral("1302603");
    t.vTipoEmpresa = QStringLiteral("N");
    t.verProc = QStringLiteral("Quelvar 1.0");
    t.empresa = {QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("LOJA"), QStringLiteral("RUA A"),
                 QStringLiteral("10"), {}, QStringLiteral("CENTRO"), QStringLiteral("MANAUS"),
                 QStringLiteral("69000000"), QStringLiteral("9233334444"), QStringLiteral("041234567")};
    t.tipo = tipo_nota::Natureza;
    t.natureza = natureza_nota::Venda;
    t.indPres = 1;
    t.tpImp = 1;
    t.dataLancamento = QDate(2021, 6, 15);
    t.dataServidorTexto = QStringLiteral("15/06/2021");
    t.itens = {{QStringLiteral("5102"), true}};
    t.instante = QDateTime(QDate(2021, 6, 15), QTime(14, 5, 9), Qt::UTC);
    // The arguments go by position: CNPJ, CPF and foreign identity come first and exactly one is
    // given here. The name and the address follow, with an empty value where there is nothing to
    // say.
    cliente = *TDestinatario2G::Novo(QStringLiteral("11444777000161"), {}, {}, QStringLiteral("CLIENTE LTDA"),
                                     QStringLiteral("RUA B"), QStringLiteral("1"), {}, QStringLiteral("CENTRO"),
                                     QStringLiteral("1302603"), QStringLiteral("MANAUS"), QStringLiteral("AM"),
                                     QStringLiteral("69000001"), QStringLiteral("1058"), QStringLiteral("BRASIL"), {},
                                     QStringLiteral("9"), {}, {}, {}, {});
    cliente._idDest = 1;
    cliente._indFinal = 1;
    t.dest = &cliente;
    linha("1", "5102");
    tela.itens.itens = &itens;
    tela.itens.totais = &totais;
    tela.itens.pagina = 1;
    tela.itens.natureza = natureza_nota::Venda;
    tela.itens.ufDestinatario = tela.itens.ufEmpresa = QStringLiteral("AM");
    tela.fechamento.vEstado = QStringLiteral("AM");
    tela.fechamento.cUFEmitente = 13;
    tela.fechamento.ufDestinatario = QStringLiteral("AM");
    tela.pagamento.pagamento = &pagamento;
    // Matches the single line of 20 added above. A case that changes the payment has to bring its
    // parts to the note's total itself.
    pagamento.dinheiro = c(20);
    tela.codigoSeguranca = QStringLiteral("x").repeated(72);
    tela.cnpjEmitente = QStringLiteral("11222333000181");
  }
  // Adds an item and its amounts to the totals in one step, which keeps the two in agreement. Each
  // line is 2 x 10 = 20, with ICMS of 18% (3.60), PIS of 1.65% (0.33) and COFINS of 7.6% (1.52). A
  // case that later edits the item must adjust the totals by hand.
  TItemNF& linha(const char* codigo, const char* cfop) {
    auto i = std::make_unique<TItemNF>();
    i->_codigo = QString::fromLatin1(codigo);
    i->_descricao = QStringLiteral("PRODUTO ") + i->_codigo;
    i->_unidade = QStringLiteral("UN");
    i->_NCM = QStringLiteral("22021000");
    i->_CFOP = QString::fromLatin1(cfop);
    i->_isProduto = true;
    i->_quantidade = 2;
    i->_precoReal = 10;
    i->_PrecoRealTotal = c(20);
    i->_CST_ICMS = QStringLiteral("000");
    i->_Orig_ICMS = QStringLiteral("0");
    i->_modBC_ICMS = 3;
    i->_vBC_ICMS = 20;
    i->_pAliquota_ICMS = 18;
    i->_vICMS = 3.6;
    i->_CST_PIS = i->_CST_COFINS = QStringLiteral("01");
    i->_vBC_PIS = i->_vBC_COFINS = 20;
    i->_pPIS = 1.65;
    i->_vPIS = 0.33;
    i->_pCOFINS = 7.6;
    i->_vCOFINS = 1.52;
    i->_CST_IPI = QStringLiteral("99");
    // The list owns the item from here on and i is empty, which is why the return goes through the
    // list.
    itens.push_back(std::move(i));
    totais._vTotalProdutos += c(20);
    totais._vTotalNF += c(20);
    totais._vBcIcmsProdutos += c(20);
    totais._vIcmsProdutos += c(3.6);
    totais._vPisProdutos += c(0.33);
    totais._vCofinsProdutos += c(1.52);
    return *itens.back();
  }
};

// An earlier NF-e of the issuer, referenced by its key.
TNotaReferenciada nfeReferenciada() {
  TNotaReferenciada r;
  // The 44 digits read as state 13, month 2105, the issuer's CNPJ, model 55, series 001, number
  // 123, then the emission type, the numeric code and the check digit.
  r._chaveAcesso = QStringLiteral("13210511222333000181550010000001231000001234");
  return r;
}

using quelvar::testsupport::TestPki;

// The issuer's A1 certificate from the test authority, where each sender looks for it.
struct Certificado {
  // The order of the members matters: a1 is issued from pki and pedido, so both have to be
  // declared, and therefore built, before it. The folder is deleted with the object, so the object
  // must outlive the signing.
  QTemporaryDir pasta;
  TestPki pki;
  TestPki::ClientRequest pedido;
  TestPki::Issued a1 = pki.issueClient(pedido);
  // Sets just the folder and the password in the shared configuration, so a schema path chosen
  // beforehand stays as it was.
  Certificado() {
    TestPki::write(pasta.filePath(QStringLiteral("a1.pfx")), a1.pfx);
    auto& u = ConfiguracaoNFeUtil::instancia();
    u.pastaCertificados = pasta.path();
    u.senhaCertificados = pedido.password;
  }
  // The component gets the certificate's bytes directly instead of a folder to search. The schema
  // path is read from the shared configuration at this moment, so it has to be set before this
  // call.
  void configurar(TFxNFe& nfe) const {
    TConfiguracoesNFe& c = *nfe.Configuracoes();
    c.Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    c.Certificados()->SetDadosPFX(a1.pfx);
    c.Certificados()->SetSenha(pedido.password);
    c.Arquivos()->SetPathSalvar(pasta.path());
    c.Arquivos()->SetPathSchemas(ConfiguracaoNFeUtil::instancia().pastaSchemas);
    // The same identifier as idTokenCSC on the other back-end, since both QR codes have to name
    // the same CSC.
    c.Geral()->SetIdCSC(QStringLiteral("000001"));
    c.Geral()->SetCSC(kCsc);
  }
};

// The note signed and validated by the sender the sale goes through; empty when it refused.
QString assinadaPeloEnvio(int dll, bool nfce, EstadoEmissao& estado, TFxNFe& componente, const QString& pasta,
                          const QString& serial) {
  // The back-ends leave the signed text in different fields: this one puts it in xmlNotaGerada,
  // the component's sender in xmlEnviado. A refusal becomes an empty string on either path.
  if (dll == 1) {
    ConfiguracaoEmissao cfg;
    cfg.dllEnvio = 1;
    cfg.modoEmissao = 2;  // homologation, as the notes say
    cfg.certificadoDigital = serial;
    cfg.idTokenCSC = QStringLiteral("000001");
    cfg.tokenCSC = kCsc;
    TransmissorFlexDocs envio(cfg, pasta, QStringLiteral("AM"), nfce);
    return envio.ValidarXML(estado, nullptr) ? estado.xmlNotaGerada : QString();
  }
  // No configuration is built here, because configurar has already given the component its
  // certificate, paths and CSC.
  TransmissorFxNFe envio(componente, pasta);
  return envio.ValidarXML(estado, nullptr) ? estado.xmlEnviado : QString();
}

// The sale's note built on that back-end, valid against the layout, then signed by its sender (empty when
// either refused it).
QString montadaEAssinada(VendaNFe& v, int dll, bool nfce, const Certificado& certificado, TFxNFe& componente,
                         EstadoEmissao& estado) {
  // Done after the case has altered the sale, so the closing group and the payment see the final
  // totals.
  v.tela.fechamento.totais = v.totais;
  v.tela.pagamento.totalNota = v.totais._vTotalNF;
  v.tela.dllEnvio = dll;
  // Runs for both back-ends. The first one simply has a configured component at hand.
  certificado.configurar(componente);
  v.tela.componenteNFe = &componente;
  MontagemNota m(estado, v.tela);
  ui::testing::ScriptedMessageService falas;
  if (!m.notaEletronicaFlexDocs()) {
    // Records the failure without ending the test, since this function returns a value. The empty
    // string then makes the caller's ASSERT stop the case.
    ADD_FAILURE() << m.erro().toStdString();
    return QString();
  }
  QString msg, erros;
  int qtd = 0;
  // The unsigned note is checked first, so a layout error shows up here with its XML and is not
  // taken for a signing problem. The check is not fatal and signing is still tried.
  EXPECT_EQ(CoUtil::Create()->ValidaXML(estado.xmlNotaGerada, 68, msg, qtd, erros), 5506)
      << erros.toStdString() << "\n" << estado.xmlNotaGerada.toStdString();
  return assinadaPeloEnvio(dll, nfce, estado, componente, certificado.pasta.path(), certificado.a1.serial);
}

// The authority's published rules let the consumer's note through.
void passaPelasRegras(const QString& assinada) {
  quelvar::testsupport::ContextoRegras regras;
  regras.cUF = 13;
  regras.csc = kCsc;
  // The note is issued at 14:05:09 and received at 14:06:00, 51 seconds later on the same UTC
  // clock. Moving the sale's instant means moving this one too.
  regras.recebimento = QDateTime(QDate(2021, 6, 15), QTime(14, 6, 0), Qt::UTC);
  const auto recusa = quelvar::testsupport::regraQuebrada(assinada, regras);
  // regraQuebrada returns the first refusal it has to report, and a cStat of 0 stands for none.
  EXPECT_EQ(recusa.cStat, 0) << recusa.xMotivo.toStdString() << "\n" << assinada.toStdString();
}

// One row of the table: preparar alters a fresh default sale, and the other fields say what the
// test should find in the result. The rows fill them by position, so a new field belongs at the
// end.
struct Caso {
  const char* nome;
  std::function<void(VendaNFe&)> preparar;
  int referencias = 0;  // documents the note references
  int declaracoes = 0;  // import declarations of the first item
  bool exportacao = false;  // a foreign buyer and the place of shipment
  bool entregaEContatos = false;  // a delivery place, the accountant's download and the technical contact
  bool nfce = false;              // a consumer's NFC-e, signed with its QR code
};

// A consumer's NFC-e paid with 20,00 of 50,00 in cash.
void nfceEmDinheiroComTroco(VendaNFe& v) {
  // The header, items, closing and payment snapshots each carry their own flag, and all four have
  // to say the same.
  v.tela.cabecalho.identificacao.isNFC = v.tela.itens.isNFC = v.tela.fechamento.isNFC = v.tela.pagamento.isNFC = true;
  v.tela.cabecalho.tpImp = 4;
  v.pagamento.dinheiro = c(20);
  // 50 received for a cash part of 20 leaves change of 30, the figure the main test expects from
  // the consumer cases.
  v.pagamento.recebido = c(50);
  // As the counter leaves them in homologation: the item rung up under the environment's text, and the
  // totals' approximate taxes summed as the sale sums them (the item's ICMS, PIS and COFINS).
  v.itens.front()->_descricao = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  // 3.60 + 0.33 + 1.52 = 5.45, the taxes of the single line that linha added. It has to be redone
  // if those amounts change.
  v.totais._vTotalTributos = c(3.60 + 0.33 + 1.52);
}

}  // namespace

// Each case is built, signed and verified on both back-ends, then the two signed notes are read
// back and compared field by field. Where a group must really be present, the case's flags and
// counts bring in checks against literal values, as two notes lacking it would also compare equal.
TEST(NotaDaVendaEsquema, VendasDeTodoTipoNosDoisCaminhos) {
  // Set before any note is built, because configurar copies this path into the component.
  ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  // One certificate serves the whole table, and its folder has to last until the final signature.
  const Certificado certificado;
  const Caso casos[] = {
      {"venda simples", [](VendaNFe&) {}},
      {"NFC-e em dinheiro com troco",
       [](VendaNFe& v) {
         nfceEmDinheiroComTroco(v);
         // An empty consumer replaces the company from the default sale, so the note has nobody to
         // name.
         v.cliente = TDestinatario2G();
         v.cliente._idDest = 1;
         v.cliente._indFinal = 1;
       },
       0, 0, false, false, true},
      // The counter's consumer chosen without a document keeps the registry's street: no dest on either back-end.
      {"NFC-e com troco ao consumidor sem documento com endereço",
       [](VendaNFe& v) {
         nfceEmDinheiroComTroco(v);
         v.cliente._CNPJ.clear();
         v.cliente._CPF.clear();
         v.cliente._idDest = 1;
         v.cliente._indFinal = 1;
       },
       0, 0, false, false, true},
      // The counter's consumer named by the CPF with the registry's address, whose state the counter's note leaves
      // empty: the address group goes whole or not at all, so it stays out.
      {"NFC-e ao consumidor com CPF e o endereço do cadastro",
       [](VendaNFe& v) {
         nfceEmDinheiroComTroco(v);
         v.cliente._CNPJ.clear();
         v.cliente._CPF = QStringLiteral("52998224725");
         v.cliente._xNome = kNomeEmHomologacao;
       },
       0, 0, false, false, true},
      {"NFC-e ao consumidor com CPF e sem endereço",
       [](VendaNFe& v) {
         nfceEmDinheiroComTroco(v);
         // The CPF goes in the second position and, of the address, just the state is filled in.
         v.cliente = *TDestinatario2G::Novo({}, QStringLiteral("52998224725"), {}, kNomeEmHomologacao, {}, {},
                                            {}, {}, {}, {}, QStringLiteral("AM"), {}, {}, {}, {}, QStringLiteral("9"), {},
                                            {}, {}, {});
         v.cliente._idDest = 1;
         v.cliente._indFinal = 1;
       },
       0, 0, false, false, true},
      // The counter's consumer as the registry left it, not marked final consumer: an NFC-e is always to one.
      {"NFC-e ao consumidor do balcão sem indicação de consumidor final",
       [](VendaNFe& v) {
         nfceEmDinheiroComTroco(v);
         v.cliente = TDestinatario2G();
         v.cliente._idDest = 1;
         v.cliente._indFinal = 0;
       },
       0, 0, false, false, true},
      // A product registered without the contributions' CSTs: the note carries neither group, on both back-ends.
      {"produto sem CST de PIS e COFINS",
       [](VendaNFe& v) {
         TItemNF& i = *v.itens.front();
         i._CST_PIS.clear();
         i._CST_COFINS.clear();
         // The amounts go to zero along with the codes, and the totals below follow. Otherwise the
         // note would total contributions that no item shows.
         i._vBC_PIS = i._vBC_COFINS = i._pPIS = i._vPIS = i._pCOFINS = i._vCOFINS = 0;
         v.totais._vPisProdutos = v.totais._vCofinsProdutos = c(0);
       }},
      {"interestadual com ST, FCP e DIFAL",
       [](VendaNFe& v) {
         v.cliente._UF = QStringLiteral("SP");
         v.cliente._cMun = QStringLiteral("3550308");
         v.cliente._xMun = QStringLiteral("SAO PAULO");
         v.cliente._idDest = 2;
         // The buyer's state is held in the customer and in two snapshots, and idDest 2 marks the
         // sale as interstate. All of them have to move together.
         v.tela.itens.ufDestinatario = v.tela.fechamento.ufDestinatario = QStringLiteral("SP");
         TItemNF& i = *v.itens.front();
         i._CFOP = QStringLiteral("6102");
         i._CST_ICMS = QStringLiteral("010");
         i._modBC_ST = 4;
         i._pMVAST = 40;
         // The base is 20 plus the 40% margin, 28. 18% of 28 is 5.04, and less the item's own ICMS
         // of 3.60 that leaves 1.44.
         i._vBC_ST = 28;
         i._pICMS_ST = 18;
         i._vICMS_ST = 1.44;
         i._vBCFCP = c(20);
         i._pFCP = c(2);
         // 2% of the base of 20.
         i._vFCP = c(0.4);
         i._vBCUFDest = i._vBCFCPUFDest = 20;
         i._pICMSUFDest = 18;
         i._pICMSInter = 12;
         i._pICMSInterPart = 100;
         // The difference between the two rates, 18 - 12 = 6%, on a base of 20 gives 1.20, all of
         // it for the destination state.
         i._vICMSUFDest = 1.2;
         v.totais._vBcIcmsSTProdutos = c(28);
         v.totais._vIcmsSTProdutos = c(1.44);
         v.totais._vICMSUFDest_Opc = c(1.2);
         // The products' 20 plus the ST of 1.44. The amount due to the destination state is not
         // added to the note's total.
         v.totais._vTotalNF = c(21.44);
         // The header keeps its own list of the items' CFOPs, so a case that changes the item's
         // code repeats it here.
         v.tela.cabecalho.itens = {{QStringLiteral("6102"), true}};
       }},
      {"medicamento com dois lotes",
       [](VendaNFe& v) {
         TItemNF& i = *v.itens.front();
         i._codigoANVISA = QStringLiteral("1234567890123");
         // Two lots of one unit each cover the item's quantity of 2. The month follows k, so their
         // dates differ: January and February.
         for (int k = 1; k <= 2; ++k) {
           auto lote = std::make_unique<TLoteValidade>();
           lote->_nLote = QStringLiteral("L%1").arg(k);
           lote->_qLote = 1;
           lote->_dFab = QDateTime(QDate(2021, k, 1), QTime(0, 0));
           lote->_dVal = QDateTime(QDate(2023, k, 1), QTime(0, 0));
           i.Add(std::move(lote));
         }
         // The maximum price is asked for through a callback and not read from the item, so the
         // case has to supply one.
         v.tela.itens.precoMaximo = [](int) { return 45.9; };
       }},
      {"combustível",
       [](VendaNFe& v) {
         v.itens.front()->_CFOP = QStringLiteral("5656");
         v.itens.front()->_codigoANP = QStringLiteral("320102001");
         // The item holds just the ANP code; its description comes from this lookup.
         v.tela.itens.descricaoANP = [](const QString&) { return QStringLiteral("GASOLINA C COMUM"); };
       }},
      {"veículo novo",
       [](VendaNFe& v) {
         VeiculoDaTela carro;
         carro.tpOp = 1;
         carro.chassi = QStringLiteral("9BWZZZ377VT004251");
         carro.cCor = QStringLiteral("1");
         carro.xCor = QStringLiteral("PRATA");
         carro.pot = QStringLiteral("110");
         carro.cilin = QStringLiteral("1598");
         carro.pesoL = QStringLiteral("1100");
         carro.pesoB = QStringLiteral("1150");
         carro.nSerie = QStringLiteral("1");
         carro.tpComb = QStringLiteral("16");
         carro.nMotor = QStringLiteral("MOT123");
         carro.CMT = QStringLiteral("1600");
         carro.dist = QStringLiteral("2600");
         carro.anoMod = QStringLiteral("2022");
         carro.anoFab = QStringLiteral("2021");
         carro.tpPint = QStringLiteral("M");
         // Some fields arrive as the screen's choices, a code followed by its description. The
         // layout accepts the code alone, so 06 - AUTOMOVEL has to lose its text on the way to the
         // XML.
         carro.tpVeic = QStringLiteral("06 - AUTOMOVEL");
         carro.espVeic = QStringLiteral("1 - PASSAGEIRO");
         carro.VIN = QStringLiteral("N");
         carro.cMod = QStringLiteral("123456");
         carro.cCorDENATRAN = QStringLiteral("10 - PRATA");
         carro.lota = QStringLiteral("5");
         carro.tpRest = QStringLiteral("0 - NAO HA");
         v.tela.itens.veiculo = carro;
       }},
      {"três parcelas com fatura, transportadora e volumes",
       [](VendaNFe& v) {
         v.pagamento.dinheiro = Currency();
         // 6 + 7 + 7 = 20 takes the place of the cash cleared above, so the instalments alone pay
         // the note.
         v.pagamento.crediario = {c(6), c(7), c(7)};
         v.tela.pagamento.imprimirFatura = true;
         // The carrier's CNPJ is given with punctuation, while the layout takes digits. Both
         // back-ends have to drop the mask to pass.
         v.tela.fechamento.transporte = {true, 0, QStringLiteral("TRANSPORTES RIO"), QStringLiteral("11.222.333/0001-81"),
                                         {}, QStringLiteral("RUA D, 1"), QStringLiteral("MANAUS"), QStringLiteral("AM"),
                                         QStringLiteral("ABC1D23"), QStringLiteral("AM"), {}};
         v.tela.fechamento.qtdVolumes = QStringLiteral("2");
         v.tela.fechamento.especie = QStringLiteral("CAIXA");
       }},
      {"devolução com NF-e e nota modelo 1 referenciadas",
       [](VendaNFe& v) {
         // The nature of the operation is kept by the header and by the items, and both have to
         // change.
         v.tela.cabecalho.natureza = v.tela.itens.natureza = natureza_nota::DevolucaoCliente;
         v.itens.front()->_CFOP = QStringLiteral("1202");
         v.tela.cabecalho.itens = {{QStringLiteral("1202"), true}};
         // A paper note has no access key, so it is identified by state, month, CNPJ, model,
         // series and number. The NF-e beside it is referenced by key alone, so the two forms are
         // tested together.
         TNotaReferenciada papel;
         papel._cUF = 13;
         papel._emissao = QStringLiteral("2105");
         papel._CNPJ = QStringLiteral("11444777000161");
         papel._modelo = QStringLiteral("1");
         papel._serie = QStringLiteral("1");
         papel._numero = QStringLiteral("123");
         v.tela.cabecalho.referenciadas = {nfeReferenciada(), papel};
         // The list is accompanied by this flag, which is set whenever a case fills it.
         v.tela.cabecalho.comReferenciadas = true;
       },
       2},
      {"entrega em outro endereço, download do contador e responsável técnico",
       [](VendaNFe& v) {
         v.entrega._Cpf = QStringLiteral("52998224725");
         v.entrega._nome = QStringLiteral("JOSE DA SILVA");
         v.entrega._logradouro = QStringLiteral("RUA DA ENTREGA");
         v.entrega._numero = QStringLiteral("99");
         v.entrega._bairro = QStringLiteral("ADRIANOPOLIS");
         v.entrega._cMunicipio = QStringLiteral("1302603");
         v.entrega._cidade = QStringLiteral("MANAUS");
         v.entrega._uf = QStringLiteral("AM");
         v.entrega._CEP = QStringLiteral("69057000");
         // Given by address to the entrega inside the sale, so the fields may be filled before or
         // after this line as long as the sale lives.
         v.tela.cabecalho.entrega = &v.entrega;
         // This CNPJ comes out as the note's single autXML entry, which the test checks further
         // down.
         v.tela.cabecalho.contabilista = QStringLiteral("11444777000161");
         v.tela.fechamento.respTecCNPJ = QStringLiteral("11222333000181");
         v.tela.fechamento.respTecContato = QStringLiteral("SUPORTE");
         v.tela.fechamento.respTecEmail = QStringLiteral("suporte@empresa.com.br");
         v.tela.fechamento.respTecFone = QStringLiteral("9233334444");
       },
       0, 0, false, true},
      {"complemento de ICMS ST sobre uma NF-e",
       [](VendaNFe& v) {
         v.tela.cabecalho.natureza = v.tela.itens.natureza = natureza_nota::Complementar;
         TItemNF& i = *v.itens.front();
         i._CFOP = QStringLiteral("5603");
         // The complement carries no goods, so quantity, price and product total go to zero. The
         // item's ICMS of 3.60 is what remains, and the note total and the cash both take that
         // value.
         i._quantidade = i._precoReal = 0;
         i._PrecoRealTotal = Currency();
         v.totais._vTotalProdutos = Currency();
         v.totais._vTotalNF = c(3.6);
         v.pagamento.dinheiro = c(3.6);
         v.tela.cabecalho.itens = {{QStringLiteral("5603"), true}};
         v.tela.cabecalho.referenciadas = {nfeReferenciada()};
         v.tela.cabecalho.comReferenciadas = true;
       },
       1},
      {"importação com declaração e imposto de importação",
       [](VendaNFe& v) {
         TItemNF& i = *v.itens.front();
         i._CFOP = QStringLiteral("3102");
         // An import tax of 2 on a base of 20, a rate of 10%, repeated in the totals.
         i._vBC_II = 20;
         i._vII = 2;
         i._vAduaneiro = 0;
         v.totais._vIIProdutos = c(2);
         v.tela.itens.importacao = true;
         // The flag and the declaration go together. The case expects one declaration on the first
         // item of both notes.
         v.tela.itens.declaracao = declaracaoDeExemplo();
       },
       0, 1},
      {"cupom fiscal e NFC-e referenciados",
       [](VendaNFe& v) {
         // The same list takes two kinds of document: a coupon known by its number and an NFC-e
         // known by its 44-digit key. They count as two references.
         TCupomFiscal cupom;
         cupom._numero = QStringLiteral("00012301");
         TCupomFiscal nfce;
         nfce._chaveAcessoNFCe = QStringLiteral("13210511222333000181650010000004561000004560");
         v.tela.cabecalho.cupons = {cupom, nfce};
       },
       2},
      {"exportação para um destinatário estrangeiro",
       [](VendaNFe& v) {
         // CNPJ and CPF stay empty and the third position carries the foreign identity. A foreign
         // address uses the layout's fixed values, EX for the state and 9999999 for the
         // municipality.
         v.cliente = *TDestinatario2G::Novo({}, {}, QStringLiteral("P12345"), QStringLiteral("ACME INC"),
                                            QStringLiteral("MAIN STREET"), QStringLiteral("1"), {}, QStringLiteral("EX"),
                                            QStringLiteral("9999999"), QStringLiteral("EXTERIOR"), QStringLiteral("EX"),
                                            {}, QStringLiteral("2496"), QStringLiteral("ESTADOS UNIDOS"), {},
                                            QStringLiteral("9"), {}, {}, {}, {});
         v.cliente._idDest = 3;
         v.cliente._indFinal = 1;
         v.tela.itens.ufDestinatario = v.tela.fechamento.ufDestinatario = QStringLiteral("EX");
         TItemNF& i = *v.itens.front();
         i._CFOP = QStringLiteral("7101");
         // Origin 0 followed by situation 41, not taxed. The ICMS base, rate and value therefore
         // go to zero, in the item and in the totals.
         i._CST_ICMS = QStringLiteral("041");
         i._vBC_ICMS = i._pAliquota_ICMS = i._vICMS = 0;
         v.totais._vBcIcmsProdutos = v.totais._vIcmsProdutos = Currency();
         v.tela.cabecalho.itens = {{QStringLiteral("7101"), true}};
         // The state and place of shipment have a group of their own, and the test checks all
         // three values against literals.
         v.tela.cabecalho.vendaExportacao =
             nota::TExporta::Novo({QStringLiteral("AM"), QStringLiteral("PORTO DE MANAUS"), QStringLiteral("RECINTO 1")});
       },
       0, 0, true},
      {"cartão e transferência com troco",
       [](VendaNFe& v) {
         // 5 in cash, 10 by card and 5 by transfer make up the 20 of the note. 10 is handed over
         // for the cash part of 5.
         v.pagamento.dinheiro = c(5);
         v.pagamento.recebido = c(10);
         CartaoEmissao cartao;
         cartao.valor = c(10);
         cartao.tipoTransacao = QStringLiteral("10");
         cartao.tpIntegra = QStringLiteral("2");
         cartao.tBand = QStringLiteral("01");
         v.pagamento.listaCartoes = {cartao};
         v.pagamento.transferencia = c(5);
         v.pagamento.listaTransferencias = {{c(5), {}, {}, {}}};
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<TNFe> lidas;
    for (const int dll : {1, 2}) {
      SCOPED_TRACE(dll);
      // The sale is rebuilt for each back-end because an assembly can write into the payment it is
      // given. Reusing it would let the first path shape the second.
      VendaNFe v;
      caso.preparar(v);
      TFxNFe componente;
      EstadoEmissao estado;
      const QString assinada = montadaEAssinada(v, dll, caso.nfce, certificado, componente, estado);
      // Fatal, because there would be nothing to read or compare. The traces above name the case
      // and the back-end.
      ASSERT_FALSE(assinada.isEmpty()) << "the sender refused the note";
      ASSERT_TRUE(assinada.contains(QLatin1String("<Signature")));
      if (caso.nfce) passaPelasRegras(assinada);
      const auto verificada = quelvar::testsupport::xmlsecVerify(assinada.toUtf8(), certificado.pki.caPem());
      EXPECT_TRUE(verificada.ok) << verificada.output.toStdString();
      TNFe n;
      TNFeR leitor(n);
      leitor.Arquivo = assinada;
      ASSERT_TRUE(leitor.LerXml());
      lidas.push_back(std::move(n));
    }
    // a comes from back-end 1 and b from back-end 2, in the order of the loop.
    const TNFe& a = lidas[0];
    const TNFe& b = lidas[1];
    EXPECT_EQ(a.Ide.idDest, b.Ide.idDest);
    EXPECT_EQ(a.Dest.CNPJCPF, b.Dest.CNPJCPF);
    // The comparisons below index the first item, so a difference in count has to stop the test
    // here. For a group the case doesn't use they compare two defaults.
    ASSERT_EQ(a.Det.Count(), b.Det.Count());
    EXPECT_EQ(a.Det[0]->Prod.vProd, b.Det[0]->Prod.vProd);
    EXPECT_EQ(a.Det[0]->Prod.rastro.Count(), b.Det[0]->Prod.rastro.Count());
    EXPECT_EQ(a.Det[0]->Prod.med.Count(), b.Det[0]->Prod.med.Count());
    EXPECT_EQ(a.Det[0]->Prod.comb.cProdANP, b.Det[0]->Prod.comb.cProdANP);
    EXPECT_EQ(a.Det[0]->Prod.veicProd.chassi, b.Det[0]->Prod.veicProd.chassi);
    EXPECT_EQ(a.Det[0]->Imposto.ICMS.vICMSST, b.Det[0]->Imposto.ICMS.vICMSST);
    EXPECT_EQ(a.Det[0]->Imposto.PIS.CST, b.Det[0]->Imposto.PIS.CST);
    EXPECT_EQ(a.Det[0]->Imposto.COFINS.CST, b.Det[0]->Imposto.COFINS.CST);
    EXPECT_EQ(a.Det[0]->Imposto.COFINS.vCOFINS, b.Det[0]->Imposto.COFINS.vCOFINS);
    EXPECT_EQ(a.Det[0]->Imposto.ICMS.vFCP, b.Det[0]->Imposto.ICMS.vFCP);
    EXPECT_EQ(a.Det[0]->Imposto.ICMSUFDest.vICMSUFDest, b.Det[0]->Imposto.ICMSUFDest.vICMSUFDest);
    EXPECT_EQ(a.Total.ICMSTot.vNF, b.Total.ICMSTot.vNF);
    // Compared with the case's own number and not just with each other, so a declaration lost on
    // both sides would be noticed.
    EXPECT_EQ(a.Det[0]->Prod.DI.Count(), caso.declaracoes);
    EXPECT_EQ(b.Det[0]->Prod.DI.Count(), caso.declaracoes);
    EXPECT_EQ(a.Det[0]->Imposto.II.vII, b.Det[0]->Imposto.II.vII);
    EXPECT_EQ(a.Cobr.Dup.Count(), b.Cobr.Dup.Count());
    EXPECT_EQ(a.pag.Count(), b.pag.Count());
    EXPECT_EQ(a.Transp.Transporta.CNPJCPF, b.Transp.Transporta.CNPJCPF);
    EXPECT_EQ(a.Ide.finNFe, b.Ide.finNFe);
    EXPECT_EQ(a.Dest.idEstrangeiro, b.Dest.idEstrangeiro);
    EXPECT_EQ(a.Dest.EnderDest.cPais, b.Dest.EnderDest.cPais);
    EXPECT_EQ(a.exporta.UFSaidaPais, b.exporta.UFSaidaPais);
    EXPECT_EQ(a.exporta.xLocExporta, b.exporta.xLocExporta);
    EXPECT_EQ(a.exporta.xLocDespacho, b.exporta.xLocDespacho);
    // Works in both directions: an export has to be marked as foreign, and any other case must not
    // be.
    EXPECT_EQ(a.Ide.idDest == TpcnDestinoOperacao::doExterior, caso.exportacao);
    if (caso.exportacao) {
      EXPECT_EQ(a.Dest.idEstrangeiro, "P12345");
      EXPECT_EQ(a.Dest.EnderDest.cPais, 2496);
      EXPECT_EQ(a.exporta.UFSaidaPais, "AM");
      EXPECT_EQ(a.exporta.xLocExporta, "PORTO DE MANAUS");
      EXPECT_EQ(a.exporta.xLocDespacho, "RECINTO 1");
    }
    EXPECT_EQ(a.Ide.modelo, caso.nfce ? 65 : 55);
    EXPECT_EQ(b.Ide.modelo, a.Ide.modelo);
    // The QR code has to be there for an NFC-e and absent for an NF-e.
    EXPECT_EQ(a.infNFeSupl.qrCode.isEmpty(), !caso.nfce);
    EXPECT_EQ(b.infNFeSupl.qrCode.isEmpty(), !caso.nfce);
    EXPECT_EQ(a.pag.vTroco, b.pag.vTroco);
    if (caso.nfce) {
      EXPECT_EQ(a.pag.vTroco, c(30));
    }
    EXPECT_EQ(a.Entrega.xLgr, b.Entrega.xLgr);
    EXPECT_EQ(a.Entrega.CNPJCPF, b.Entrega.CNPJCPF);
    // Equal counts are required first, since the loop uses one index for both lists.
    ASSERT_EQ(a.autXML.Count(), b.autXML.Count());
    for (qsizetype k = 0; k < a.autXML.Count(); ++k) EXPECT_EQ(a.autXML[k]->CNPJCPF, b.autXML[k]->CNPJCPF);
    EXPECT_EQ(a.infRespTec.CNPJ, b.infRespTec.CNPJ);
    EXPECT_EQ(a.infRespTec.xContato, b.infRespTec.xContato);
    if (caso.entregaEContatos) {
      EXPECT_EQ(a.Entrega.xLgr, "RUA DA ENTREGA");
      EXPECT_EQ(a.Entrega.CNPJCPF, "52998224725");
      ASSERT_EQ(a.autXML.Count(), 1);
      EXPECT_EQ(a.autXML[0]->CNPJCPF, "11444777000161");
      EXPECT_EQ(a.infRespTec.CNPJ, "11222333000181");
      EXPECT_EQ(a.infRespTec.email, "suporte@empresa.com.br");
    }
    // Each side is held to the number the case announces, which also keeps the index below within
    // both lists.
    ASSERT_EQ(a.Ide.NFref.Count(), caso.referencias);
    ASSERT_EQ(b.Ide.NFref.Count(), caso.referencias);
    for (qsizetype r = 0; r < a.Ide.NFref.Count(); ++r) {
      // A reference uses one of these forms, by key, by paper note or by coupon. The unused ones
      // are defaults on both sides, so all three can be compared without asking which it is.
      EXPECT_EQ(a.Ide.NFref[r]->refNFe, b.Ide.NFref[r]->refNFe);
      EXPECT_EQ(a.Ide.NFref[r]->RefNF.nNF, b.Ide.NFref[r]->RefNF.nNF);
      EXPECT_EQ(a.Ide.NFref[r]->RefECF.nCOO, b.Ide.NFref[r]->RefECF.nCOO);
    }
  }
  // Clears the certificate folder from the shared configuration before the folder itself is
  // deleted at the end of the test.
  ConfiguracaoNFeUtil::instancia() = {};
}

// The consumer's note paid by PIX, 20,00 handed over without cash: on either back-end the PIX line carries the
// card group with its kind of integration (else 391), and no change goes without a cash line (else 869).
TEST(NotaDaVendaEsquema, PixLevaOGrupoDoCartaoESemDinheiroNaoHaTroco) {
  ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  const Certificado certificado;
  for (const int dll : {1, 2}) {
    SCOPED_TRACE(dll);
    VendaNFe v;
    // Starts from the cash consumer note for its model and texts; the lines below replace the cash
    // with PIX.
    nfceEmDinheiroComTroco(v);
    v.cliente = TDestinatario2G();
    v.cliente._idDest = 1;
    v.cliente._indFinal = 1;
    v.pagamento.dinheiro = Currency();
    // Money counted as received although no cash part exists. It equals the note's total and must
    // not produce a change element.
    v.pagamento.recebido = c(20);
    v.pagamento.transferencia = v.totais._vTotalNF;
    v.pagamento.listaTransferencias = {{v.totais._vTotalNF, QStringLiteral("17"), {}, {}}};
    TFxNFe componente;
    EstadoEmissao estado;
    const QString assinada = montadaEAssinada(v, dll, true, certificado, componente, estado);
    ASSERT_FALSE(assinada.isEmpty()) << "the sender refused the note";
    passaPelasRegras(assinada);
    // The literal runs from the type to the end of the card group, so it also fixes the order of
    // the elements and shows that tpIntegra stands alone in the group.
    EXPECT_TRUE(assinada.contains(QStringLiteral("<tPag>17</tPag><vPag>%1</vPag><card><tpIntegra>2</tpIntegra></card>")
                                      .arg(v.totais._vTotalNF.toXml())))
        << assinada.toStdString();
    EXPECT_FALSE(assinada.contains(QStringLiteral("<vTroco>"))) << assinada.toStdString();
  }
  ConfiguracaoNFeUtil::instancia() = {};
}

// A counter sale of one order brought in with its instalments and no cash of its own: the instalments pay
// the note (scaled down to it, or topped up to it), on either model and back-end, and the authority takes the
// consumer's note.
TEST(NotaDaVendaEsquema, PedidoImportadoPagoPelasParcelas) {
  ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  const Certificado certificado;
  struct Parcelas {
    double soma;
    const char* pagamentos;  // indPag/tPag/vPag of each detPag, then the change
  };
  // Against a note of 20: instalments of 20 fit as they are, 27.90 is brought down to 20.00, and
  // 15 leaves 20 - 15 = 5, which goes out as a second row of type 99.
  const Parcelas casos[] = {{20, "1/15/20.00 troco 0.00"},
                            {27.9, "1/15/20.00 troco 0.00"},
                            {15, "1/15/15.00 0/99/5.00 troco 0.00"}};
  // indPag and xPag are optional in the pattern. A row without indPag is still captured, with an
  // empty first part, and so shows up as a difference instead of vanishing from the list.
  const QRegularExpression detPag(QStringLiteral("<detPag>(?:<indPag>(\\d)</indPag>)?<tPag>(\\d+)</tPag>(?:<xPag>[^<]*</xPag>)?"
                                                 "<vPag>([\\d.]+)</vPag>"));
  const QRegularExpression troco(QStringLiteral("<vTroco>([\\d.]+)</vTroco>"));
  // Two models, three sums and two back-ends give twelve notes, and the trace names the one that
  // failed.
  for (const bool nfce : {true, false})
    for (const Parcelas& caso : casos)
      for (const int dll : {1, 2}) {
        SCOPED_TRACE(QStringLiteral("%1 parcelas %2 caminho %3").arg(nfce ? "NFC-e" : "NF-e").arg(caso.soma).arg(dll).toStdString());
        VendaNFe v;
        if (nfce) {
          nfceEmDinheiroComTroco(v);
          v.cliente = TDestinatario2G();
          v.cliente._idDest = 1;
          v.cliente._indFinal = 1;
        }
        // Tells the assembly that the sale has no payment of its own. The cash of 20 and the 50
        // received left by the setup must then have no effect, which is why the expected change is
        // zero.
        v.pagamento.existente = false;
        v.tela.pagamento.pedidosImportados = 1;
        v.tela.pagamento.pedido = QStringLiteral("9401");
        // The order brings no cash rows, which leaves its instalments as the source of payment.
        v.tela.pagamento.caixaDoPedido = [] { return QList<LinhaCaixaPedido>{}; };
        // Holds a reference to the row of the table, which outlives the assembly that calls it.
        v.tela.pagamento.parcelasDoPedido = [&caso] { return c(caso.soma); };
        TFxNFe componente;
        EstadoEmissao estado;
        const QString assinada = montadaEAssinada(v, dll, nfce, certificado, componente, estado);
        ASSERT_FALSE(assinada.isEmpty()) << "the sender refused the note";
        QStringList pagamentos;
        // Matches come in document order, so the comparison also fixes the order of the payment
        // rows.
        for (auto it = detPag.globalMatch(assinada); it.hasNext();) {
          const auto d = it.next();
          pagamentos << d.captured(1) + QLatin1Char('/') + d.captured(2) + QLatin1Char('/') + d.captured(3);
        }
        const auto t = troco.match(assinada);
        // A missing change element is read as 0.00, so leaving it out and writing a zero are both
        // accepted.
        pagamentos << QStringLiteral("troco ") + (t.hasMatch() ? t.captured(1) : QStringLiteral("0.00"));
        EXPECT_EQ(pagamentos.join(QLatin1Char(' ')), QString::fromLatin1(caso.pagamentos)) << assinada.toStdString();
        EXPECT_FALSE(v.pagamento.existente) << "the order's instalments stay its own";
        if (nfce) passaPelasRegras(assinada);  // the NF-e here is checked against the layout by its sender
      }
  ConfiguracaoNFeUtil::instancia() = {};
}

// An NF-e's recipient must have an address: neither back-end sends one without, and the message names what is
// missing in the customer's registry.
TEST(NotaDaVendaEsquema, NFeSemEnderecoDoDestinatarioNaoSai) {
  ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  // Each row removes part of the address and gives the words the message must use. With the whole
  // address gone a single item is named, the street.
  const struct {
    const char* nome;
    std::function<void(TDestinatario2G&)> tirar;
    const char* falta;
  } casos[] = {
      {"sem endereço", [](TDestinatario2G& d) { d._xLgr = d._nro = d._xBairro = d._cMun = d._xMun = d._UF = QString(); }, "o logradouro"},
      {"sem UF", [](TDestinatario2G& d) { d._UF.clear(); }, "a UF"},
      {"sem bairro", [](TDestinatario2G& d) { d._xBairro.clear(); }, "o bairro"},
  };
  for (const auto& caso : casos) {
    for (const int dll : {1, 2}) {
      SCOPED_TRACE(std::string(caso.nome) + " " + std::to_string(dll));
      VendaNFe v;
      caso.tirar(v.cliente);
      // The same preparation as montadaEAssinada, repeated here without certificate or sender
      // because the note has to fail during assembly.
      v.tela.fechamento.totais = v.totais;
      v.tela.pagamento.totalNota = v.totais._vTotalNF;
      v.tela.dllEnvio = dll;
      TFxNFe componente;
      v.tela.componenteNFe = &componente;
      EstadoEmissao estado;
      // The boxes are scripted before the assembly runs and in the order they appear: for the
      // component its own box first, then the assembly's.
      ui::testing::ScriptedMessageService falas;
      const QString motivo =
          QStringLiteral("NF-e exige o endereço do destinatário; falta %1 no cadastro do cliente.").arg(QString::fromUtf8(caso.falta));
      // The NF-e component names it in its own box before the assembly's message.
      if (dll == 2) falas.expectMessage(ui::Button::Ok).textContains(motivo);
      auto& erro = falas.expectMessage(ui::Button::Ok).caption(QStringLiteral("Erro")).icon(ui::Icon::Error);
      // On back-end 1 there is a single box, so the reason has to be inside the assembly's
      // message.
      if (dll == 1) erro.textContains(motivo);
      EXPECT_FALSE(MontagemNota(estado, v.tela).notaEletronicaFlexDocs());
      // A refused note leaves no XML in estado that a later step could send.
      EXPECT_TRUE(estado.xmlNotaGerada.isEmpty());
    }
  }
}
