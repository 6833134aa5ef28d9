#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/EnterToTab.h"
#include "CabecalhoTestSupport.h"
#include "domain/model/DocumentosVenda.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/ItemNF.h"
#include "sale/header/EscolhaCnaeNFSe.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DOMPremio.h"
#include "sale/header/EscolhaEnderecoEntrega.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale/header/TFormExportacao.h"
#include "sale/header/TFormReferenciamento.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"

namespace {

using ui::Button;
using Caixa = ServicosTelaVenda::Caixa;

class TFrmDestinatarioTest : public testcabecalho::JanelaCabecalho {
 protected:
  void SetUp() override {
    testcabecalho::JanelaCabecalho::SetUp();
  }
  std::unique_ptr<TFrmDestinatario> abrir() {
    auto f = std::make_unique<TFrmDestinatario>(conn(), tela, busca);
    f->configurarTela();
    ativar(*f);
    return f;
  }
  // Types the code and leaves the field as the operator does, by Tab.
  static void digitarCodigo(TFrmDestinatario& f, const char* codigo) {
    f.EdtCdDestinatario->setFocus();
    QTest::keyClicks(f.EdtCdDestinatario, QString::fromLatin1(codigo));
    QTest::keyClick(f.EdtCdDestinatario, Qt::Key_Tab);
  }
  // The nature list by keys, as the operator moves through it.
  static void escolherNatureza(TFrmDestinatario& f, int item) {
    ASSERT_TRUE(f.CbxNatureza->isEnabled());
    f.CbxNatureza->setFocus();
    while (f.CbxNatureza->currentIndex() < item) QTest::keyClick(f.CbxNatureza, Qt::Key_Down);
    while (f.CbxNatureza->currentIndex() > item) QTest::keyClick(f.CbxNatureza, Qt::Key_Up);
    ASSERT_EQ(f.CbxNatureza->currentIndex(), item);
  }
  // A radio item chosen from the keyboard, as the operator tabs to it.
  static void escolher(GrupoOpcoes* g, int item) {
    QRadioButton* b = g->item(item);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
  }
};

TEST_P(TFrmDestinatarioTest, KindF7RecipientByCodeFreightAndConfirmationHandOver) {
  exec("UPDATE Cliente SET nrDiaVenc = 15, nrDiaVenc2 = 0, dsPublicoPrivado = '2' WHERE cdPessoa = 2");
  auto f = abrir();
  EXPECT_EQ(f->windowTitle(), "Seleção de Destinatário e transportador NF-e");
  EXPECT_EQ(f->RgTipo->itemIndex(), 2);  // F7 when shown without a kind
  EXPECT_EQ(f->btnSairC->text(), "[F4] Sair");
  EXPECT_EQ(QApplication::focusWidget(), f->EdtCdDestinatario);
  QTest::keyClicks(f->EdtCdDestinatario, "2x");  // letters are dropped
  EXPECT_EQ(f->EdtCdDestinatario->text(), "2");
  QTest::keyClick(f->EdtCdDestinatario, Qt::Key_Tab);
  EXPECT_EQ(f->EdtFantasia->text(), "MARIA SOUZA");
  EXPECT_EQ(f->edtRazaoSocial->text(), "MARIA SOUZA");
  EXPECT_EQ(f->EdtNumero->text(), "S/N");
  EXPECT_EQ(f->EdtCnpjCpf->text(), "529.982.247-25");
  EXPECT_EQ(f->CbxEstado->text(), "AM");
  EXPECT_EQ(f->EdtCadastradoComo->text(), "CLIENTE");
  EXPECT_EQ(f->CbxVendedor->currentText(), "JOAO VENDEDOR | 4");
  ASSERT_TRUE(tela.e.dest);
  escolher(f->RGFrete, 1);  // "Destinatário (FOB)"
  EXPECT_FALSE(f->EdtVlFrete->isReadOnly());
  EXPECT_EQ(QApplication::focusWidget(), f->EdtVlFrete);
  f->EdtVlFrete->clear();
  QTest::keyClicks(f->EdtVlFrete, "12.5");
  QTest::keyClick(f->EdtVlFrete, Qt::Key_Tab);
  EXPECT_EQ(f->EdtVlFrete->text(), "12,50");
  f->cbxIndPresenca->setFocus();
  QTest::keyClick(f->cbxIndPresenca, Qt::Key_End);  // "9 - Operação não presencial, outros"
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(tela.e.dest->_CODIGO, "2");
  EXPECT_EQ(tela.e.cabecalho.indPres, 9);
  EXPECT_EQ(tela.e.cabecalho.modFrete, 1);
  EXPECT_EQ(tela.e.cabecalho.valorFrete, *Currency::fromString("12,50"));
  EXPECT_EQ(tela.e.cabecalho.codigoVendedor, 4);
  EXPECT_EQ(tela.e.cabecalho.destinatario.cpfCnpj, "52998224725");
  EXPECT_EQ(tela.e.cabecalho.destinatario.idDest, 1);
  EXPECT_EQ(tela.frete, "12,50");
  EXPECT_EQ(tela.rotuloFrete, "Frete Destinat");
  EXPECT_EQ(tela.totais, 0);  // no items yet: the value is only copied
  EXPECT_EQ(tela.rotuloIniciar, "[F5] Destinatário");
  EXPECT_TRUE(tela.painel);
  EXPECT_EQ(std::tuple(tela.e.vNrDias, tela.e.vnrdias2, tela.e.vTpVencimento), std::tuple(15, 0, QString("2")))
      << "the recipient's due days, for the instalments";
}

// The note-discount edit as the form leaves it on the NF-e tab: by activity, kind and nature, the
// pre-sale stores' list, and a loyalty prize that is a discount.
TEST_P(TFrmDestinatarioTest, ClosingSetsTheNoteDiscountEdit) {
  struct {
    const char* atividade;
    int tipo;
    bool lojaNaLista, premioSemProduto;
    std::pair<bool, bool> esperado;
  } casos[] = {
      {"", 2, false, false, {true, false}},  {"", 1, false, false, {false, false}},
      {"A", 1, false, false, {true, false}}, {"A", 4, false, false, {false, false}},
      {"", 4, true, false, {true, false}},   {"", 2, false, true, {false, true}},
  };
  tela.e.cnpjEmitente = "11444777000161";
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.atividade) + " " + std::to_string(c.tipo));
    tela.e.tipoAtividade = QString::fromLatin1(c.atividade);
    TChavesInstalacao::instancia().definirCnpjs(
        QStringLiteral("descontoNotaPrevenda"), c.lojaNaLista ? QStringList{tela.e.cnpjEmitente} : QStringList{});
    tela.e.premioFidelidade.reset();
    if (c.premioSemProduto) tela.e.premioFidelidade = std::make_unique<TPremio>();
    tela.descontoNota.reset();
    auto f = abrir();
    if (c.tipo != 2) escolher(f->RgTipo, c.tipo);
    clicar(f->btnSairC);
    ASSERT_FALSE(f->isVisible());
    EXPECT_EQ(tela.descontoNota, c.esperado);
  }
  TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("descontoNotaPrevenda"), {});
}

// The service kind asks for the CNAE and the ISS exigibility, answered by keys in the choice window;
// the service kind again forgets them, the next one asks again; a product kind forgets them.
TEST_P(TFrmDestinatarioTest, ServiceKindAsksForTheCnaeAndExigibilityOnce) {
  exec("INSERT INTO CNAE (cdCnae, dsCnae, dsFlag) VALUES ('6209-1/00', 'SUPORTE TECNICO', 1), "
       "('9511-8/00', 'REPARACAO DE COMPUTADORES', 1), ('0111-3/01', 'CULTIVO DE ARROZ', 0)");
  auto f = abrir();
  QStringList vistas;
  QStringList linhas;
  const auto responder = [&](int descer, int exigibilidade, bool confirmar) {
    QTimer::singleShot(0, [&, descer, exigibilidade, confirmar] {
      auto* d = qobject_cast<EscolhaCnaeNFSe*>(QApplication::activeModalWidget());
      if (!d) return;
      // The choice itself active, not only its parent form: the keys go where the operator types.
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 60000));
      vistas << d->windowTitle();
      linhas.clear();
      for (int i = 0; i < d->cbxCnae->count(); ++i) linhas << d->cbxCnae->itemText(i);
      EXPECT_EQ(QApplication::focusWidget(), d->cbxCnae);
      for (int i = 0; i < descer; ++i) QTest::keyClick(d->cbxCnae, Qt::Key_Down);
      QTest::keyClick(d->cbxCnae, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), d->cbxExigibilidade);
      for (int i = 0; i < exigibilidade; ++i) QTest::keyClick(d->cbxExigibilidade, Qt::Key_Down);
      QTest::keyClick(d->cbxExigibilidade, confirmar ? Qt::Key_Return : Qt::Key_Escape);
    });
  };
  responder(1, 1, true);
  escolher(f->RgTipo, TipoF11);
  EXPECT_EQ(vistas, QStringList{"Escolha o CNAE que deseja utilizar para emitir esta NFS-e."});
  EXPECT_EQ(linhas, (QStringList{"REPARACAO DE COMPUTADORES | 9511-8/00", "SUPORTE TECNICO | 6209-1/00"}));
  EXPECT_EQ(tela.e.cnaeNFSe, "6209-1/00");
  EXPECT_EQ(tela.e.exigibilidadeISSNFSe, "1");
  EXPECT_EQ(f->CbxNatureza->currentIndex(), 10);
  escolher(f->RgTipo, TipoF11);  // chosen again: forgotten, without asking
  EXPECT_EQ(vistas.size(), 1);
  EXPECT_TRUE(tela.e.cnaeNFSe.isEmpty());
  EXPECT_TRUE(tela.e.exigibilidadeISSNFSe.isEmpty());
  responder(0, 0, false);  // cancelled: nothing chosen
  escolher(f->RgTipo, TipoF11);
  EXPECT_EQ(vistas.size(), 2);
  EXPECT_TRUE(tela.e.cnaeNFSe.isEmpty());
  responder(0, 6, true);
  escolher(f->RgTipo, TipoF11);
  EXPECT_EQ(tela.e.cnaeNFSe, "9511-8/00");
  EXPECT_EQ(tela.e.exigibilidadeISSNFSe, "6");
  escolher(f->RgTipo, TipoF7);
  EXPECT_EQ(vistas.size(), 3);
  EXPECT_TRUE(tela.e.cnaeNFSe.isEmpty());
  // Without a flagged row nothing is asked.
  exec("UPDATE CNAE SET dsFlag = 0");
  escolher(f->RgTipo, TipoF11);
  EXPECT_EQ(vistas.size(), 3);
  EXPECT_TRUE(tela.e.exigibilidadeISSNFSe.isEmpty());
}

TEST_P(TFrmDestinatarioTest, PersonKindRefusedByTheNatureAndAcceptedByAnother) {
  auto f = abrir();
  mensagens.expectMessage(Button::Ok)
      .text("Esta nota fiscal não poderá ser emitida para este tipo destinatário")
      .caption("Atenção");
  digitarCodigo(*f, "3");  // a supplier on a sale note
  EXPECT_EQ(f->EdtCdDestinatario->text(), "");
  EXPECT_FALSE(tela.e.dest);
  f->CbxNatureza->setFocus();
  QTest::keyClick(f->CbxNatureza, Qt::Key_Down);
  QTest::keyClick(f->CbxNatureza, Qt::Key_Down);  // "Saída Devolução p/ Fornecedores"
  ASSERT_EQ(f->CbxNatureza->currentIndex(), 2);
  EXPECT_FALSE(tela.caixas.value(int(Caixa::GerarFinanceiro)).first);
  digitarCodigo(*f, "3");
  EXPECT_EQ(f->EdtFantasia->text(), "DISTRIBUIDORA X");
  EXPECT_EQ(f->EdtCnpjCpf->text(), "11.444.777/0001-61");  // stored with blanks
  EXPECT_EQ(f->EdtCadastradoComo->text(), "FORNECEDOR e ou FABRICANTE");
  // The search offers the nature's kinds.
  f->EdtCdDestinatario->setFocus();
  QTest::keyClick(f->EdtCdDestinatario, '*');
  ASSERT_EQ(busca.tipos.size(), 1);
  EXPECT_EQ(busca.tipos[0], (QStringList{"D", "F"}));
  EXPECT_FALSE(busca.cadastro[0]);
  mensagens.verify();
}

TEST_P(TFrmDestinatarioTest, ConfirmationChecksStopInOrderLeavingTheSale) {
  tela.servidor = QDate::currentDate().addDays(31);
  auto f = abrir();
  digitarCodigo(*f, "7");
  f->CbxVendedor->setCurrentIndex(-1);
  mensagens.expectMessage(Button::Ok).text("A data de emissão não poderá ser inferior a 30 dias.");
  clicar(f->btnConfirmarC);
  tela.servidor = QDate::currentDate();
  mensagens.expectMessage(Button::Ok).text(
      "Você não preencheu os campos obrigatórios!\nRegularize as informações no cadastro antes de emitir a nota.");  // the seller is required
  clicar(f->btnConfirmarC);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->CbxVendedor->palette().color(QPalette::Base), corCampoObrigatorioVazio());
  f->CbxVendedor->setCurrentIndex(0);
  escolher(f->RGFrete, 0);
  ASSERT_EQ(f->RGFrete->itemIndex(), 0);
  ASSERT_EQ(f->EdtVlFrete->text(), "0,00");
  mensagens.expectMessage(Button::No).text("Tem certeza que o valor do frete é 0,00 (zero)?");
  clicar(f->btnConfirmarC);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(tela.rotuloFrete, "");  // nothing handed over yet
  // Kind F5 without any NFC-e in the sale.
  QTest::keyClick(f.get(), Qt::Key_F5);
  EXPECT_EQ(f->RgTipo->itemIndex(), 0);
  EXPECT_EQ(f->btnSairC->text(), "[F4] Cancelar");
  EXPECT_FALSE(f->EdtCdDestinatario->isEnabled());
  EXPECT_TRUE(f->EdtLancto->isEnabled());
  EXPECT_EQ(f->CbxNatureza->currentIndex(), 0);
  mensagens.verify();
}

TEST_P(TFrmDestinatarioTest, ComplementNatureGoesWithoutFreightAndEscapeDoesNotClose) {
  auto f = abrir();
  QTest::keyClick(f.get(), Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  f->CbxNatureza->setFocus();
  for (int i = 0; i < 8; ++i) QTest::keyClick(f->CbxNatureza, Qt::Key_Down);
  ASSERT_EQ(f->CbxNatureza->currentText(), "Complementar / Ressarcimento ST");
  EXPECT_TRUE(f->BtnReferenciamento->isEnabled());
  EXPECT_TRUE(tela.caixas.value(int(Caixa::Editar)).second);
  digitarCodigo(*f, "2");
  tela.e.listas.listaDeReferenciamento = std::make_unique<Lista<TNotaReferenciada>>();
  tela.e.listas.listaDeReferenciamento->push_back(std::make_unique<TNotaReferenciada>());
  escolher(f->RGFrete, 0);
  f->EdtVlFrete->setText("5,00");
  EXPECT_EQ(tela.avisosInscricao, 0);
  clicar(f->btnConfirmarC);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(tela.avisosInscricao, 1);  // the registration warning, then the form closes all the same
  EXPECT_EQ(tela.rotuloFrete, "(Sem Frete)");
  EXPECT_EQ(tela.e.cabecalho.modFrete, 9);
  EXPECT_EQ(tela.frete, "0,00");
}

TEST_P(TFrmDestinatarioTest, CarrierByNameAndPlateOfAnotherState) {
  auto f = abrir();
  digitarCodigo(*f, "2");
  escolher(f->RGFrete, 2);
  f->CbxTransp->setFocus();
  QTest::keyClicks(f->CbxTransp, "JOSE FRETES | 6");
  QTest::keyClick(f->CbxTransp, Qt::Key_Tab);
  EXPECT_EQ(f->EdtCpf->text(), "11144477735");
  EXPECT_EQ(f->EdtRg->text(), "RG123");
  EXPECT_EQ(f->CbxUFTransp->text(), "AM");
  f->CbxTransp->setFocus();
  f->CbxTransp->lineEdit()->selectAll();
  QTest::keyClicks(f->CbxTransp, "NINGUEM");
  QTest::keyClick(f->CbxTransp, Qt::Key_Tab);
  EXPECT_EQ(f->EdtCpf->text(), "");  // no line: the carrier fields emptied
  tela.e.vEstado = "SP";
  f->MskPlaca->setFocus();  // passing through with no plate typed warns of nothing
  QTest::keyClick(f->MskPlaca, Qt::Key_Tab);
  EXPECT_EQ(f->cabecalho().placa, "");
  mensagens.verify();
  mensagens.expectMessage(Button::Ok).textContains("Essa placa não será adicionada ao XML").caption("Aviso");
  f->MskPlaca->setFocus();
  QTest::keyClicks(f->MskPlaca, "abc1d23");
  QTest::keyClick(f->MskPlaca, Qt::Key_Tab);
  EXPECT_EQ(f->MskPlaca->text(), "ABC-1D23");
  EXPECT_EQ(f->cabecalho().placa, "ABC1D23");
  mensagens.verify();
  tela.e.vEstado = "AM";  // the recipient's own state: the plate goes to the note, no warning
  f->MskPlaca->setFocus();
  QTest::keyClick(f->MskPlaca, Qt::Key_Tab);
  mensagens.verify();
}

TEST_P(TFrmDestinatarioTest, HomeDeliveryWithoutDocumentByFreight) {
  tela.nfc = true;
  tela.e.isNFC = true;
  struct {
    const char* frete;
    bool fecha;
  } casos[] = {{"0,40", false}, {"0,60", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.frete);
    tela.e.dest.reset();
    tela.e.isNFC = true;
    TFrmDestinatario f(conn(), tela, busca);
    f.EdtCdDestinatario->setText("1");
    f.configurarTela();
    f.show();
    EXPECT_EQ(f.windowTitle(), "Seleção de Destinatário e transportador NFC-e");
    EXPECT_FALSE(f.pnlOpcoesNFe->isVisible());
    EXPECT_EQ(f.EdtFantasia->text(), "CONSUMIDOR FINAL");
    f.RGFrete->setItemIndex(1);
    f.EdtVlFrete->setText(QString::fromLatin1(c.frete));
    f.EdtEndereco->setText("RUA X");
    f.MskCep->setText("69005000");
    f.EdtBairro->setText("CENTRO");
    f.Edtcidade->setText("MANAUS");
    f.edtCdMunicipio->setText("1302603");
    f.CbxTransp->setCurrentIndex(f.CbxTransp->findText("JOSE FRETES | 6"));
    f.preencheDadosTransportadora();
    mensagens.expectMessage(Button::No).textContains("NFC-e com entrega em domicílio é obrigatorio o CPF ou CNPJ");
    if (!c.fecha) mensagens.expectMessage(Button::Ok).textContains("Selecione a opção [F4] Sair");
    clicar(f.btnConfirmarC);
    EXPECT_EQ(f.isVisible(), !c.fecha);
    if (c.fecha) {
      EXPECT_EQ(tela.e.cabecalho.indPres, 1);
      EXPECT_TRUE(tela.e.isNFC);
      EXPECT_EQ(f.EdtVlFrete->text(), "0,00");
      EXPECT_EQ(tela.e.cabecalho.modFrete, 9);
    }
    mensagens.verify();
  }
}

TEST_P(TFrmDestinatarioTest, ForeignRecipientExportGivesIdEstrangeiroAndIdDest3) {
  auto f = abrir();
  digitarCodigo(*f, "10");
  EXPECT_TRUE(f->chkEstrangeiro->isEnabled());
  EXPECT_TRUE(f->chkEstrangeiro->isChecked());
  EXPECT_EQ(f->Edtcidade->text(), "EX");
  EXPECT_FALSE(f->EdtCnpjCpf->isReadOnly());
  clicar(f->chkEstrangeiro);  // off and on again: the export question
  EXPECT_EQ(f->lbl24->text(), "CNPJ / CPF");
  mensagens.expectMessage(Button::Yes).textContains("Selecione SIM para exportação").defaultButton(Button::No);
  mensagens.expectModal([](QDialog& d) {
    auto& e = static_cast<TFormExportacao&>(d);
    e.show();
    e.cbbUF->setFocus();
    QTest::keyClicks(e.cbbUF, "SP");
    e.EdtLocalEmbarque->setFocus();
    QTest::keyClicks(e.EdtLocalEmbarque, "PORTO DE SANTOS");
    QTest::mouseClick(e.btnConfirmar, Qt::LeftButton);
    return e.result();
  });
  clicar(f->chkEstrangeiro);
  EXPECT_EQ(f->lbl24->text(), "Doc do estrangeiro");
  EXPECT_EQ(f->EdtBairro->text(), "EX");
  ASSERT_TRUE(tela.e.cabecalho.vendaExportacao);
  EXPECT_EQ(tela.e.cabecalho.vendaExportacao->UFSaidaPais, "SP");
  EXPECT_EQ(tela.e.cabecalho.vendaExportacao->xLocEmbarq, "PORTO DE SANTOS");
  for (auto [campo, texto] : {std::pair{f->EdtCnpjCpf, "P12345"}, std::pair{f->EdtCdPais, "2496"},
                              std::pair{f->EdtPais, "ESTADOS UNIDOS"}}) {
    campo->setFocus();
    QTest::keyClicks(campo, QString::fromLatin1(texto));
  }
  clicar(f->btnConfirmarC);
  EXPECT_FALSE(f->isVisible());
  const DestinatarioNFe& d = tela.e.cabecalho.destinatario;
  EXPECT_EQ(d.idEstrangeiro, "P12345");
  EXPECT_EQ(d.cpfCnpj, "");
  EXPECT_EQ(d.idDest, 3);
  EXPECT_EQ(d.cPais, "2496");
  EXPECT_EQ(d.xPais, "ESTADOS UNIDOS");
  EXPECT_EQ(d.bairro, "EX");
  EXPECT_EQ(d.cidade, "EX");
  mensagens.verify();
}

TEST_P(TFrmDestinatarioTest, ReturnIsConfirmedOnceTheReferenceWindowReferencedASale) {
  exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, dsModelo, "
                      "nrChvAcesso, dsCFOP, cdComissao) VALUES ('123', 2, 'S', '2026-11-05 10:00:00', 80, '55', "
                      "'13261211222333000181550010000001231000001234', '5102', '4')"));
  exec(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto) VALUES ('123', 2, 'S', 1)"));
  auto f = abrir();
  mensagens.expectMessage(Button::Ok).text("Primeiro você deverá selecionar o destinatário!");
  f->CbxNatureza->setFocus();
  QTest::keyClick(f->CbxNatureza, Qt::Key_Down);
  ASSERT_EQ(f->CbxNatureza->currentText(), "Entrada Devolução de Clientes");
  clicar(f->BtnReferenciamento);
  mensagens.verify();
  digitarCodigo(*f, "2");
  escolher(f->RGFrete, 5);
  mensagens.expectMessage(Button::Ok).textContains("O referenciamento é obrigatório para as notas de Devolução");
  mensagens.expectModal([](QDialog& d) {
    auto& r = static_cast<TFormReferenciamento&>(d);
    r.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&r));
    EXPECT_EQ(r.EdtCodigo->text(), "2");
    EXPECT_EQ(r.EdtRazao->text(), "MARIA SOUZA");
    EXPECT_EQ(r.pgcReferenciamento->currentWidget(), r.tsBuscar);  // nothing referenced yet
    EXPECT_TRUE(r.chkCredito->isVisible());
    EXPECT_TRUE(r.chkConsignado->isEnabled());
    QTest::mouseClick(r.btnConfirmarC, Qt::LeftButton);  // an empty list: asked, and left open
    EXPECT_TRUE(r.isVisible());
    r.EdtLancto->setFocus();
    QTest::keyClicks(r.EdtLancto, "123");
    QTest::mouseClick(r.BtnAdicionar, Qt::LeftButton);
    QTest::mouseClick(r.btnConfirmarC, Qt::LeftButton);
    EXPECT_FALSE(r.isVisible());
    return r.result();
  });
  mensagens.expectMessage(Button::No).textContains("A lista de referenciamento está vazia.");
  mensagens.expectMessage(Button::Ok).textContains("Para adicionar um referenciamento");
  mensagens.expectMessage(Button::Ok).text("Lançamento adicionado para referenciamento com sucesso!");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_TRUE(f->isVisible());  // the confirmation ended at the window
  mensagens.verify();
  ASSERT_TRUE(tela.e.listas.listaDeReferenciamento);
  ASSERT_EQ(tela.e.listas.listaDeReferenciamento->size(), 1u);
  EXPECT_EQ(tela.e.listas.listaDeReferenciamento->front()->_numero, "123");
  EXPECT_EQ(f->CbxVendedor->currentText(), "JOAO VENDEDOR | 4");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  mensagens.verify();
}

QUELVAR_BOTH_DATABASES(TFrmDestinatarioTest);

}  // namespace

namespace {

// The delivery address button asks for a recipient first; with one it opens the window for its code
// and shown name.
TEST_P(TFrmDestinatarioTest, DeliveryAddressButtonNeedsARecipient) {
  auto f = abrir();
  mensagens.expectMessage(Button::Ok).caption("Atenção").text(
      "Para selecionar um endereço de entrega, primeiro será necessário selecionar um destinatário.");
  clicar(f->btnEndEntrega);
  mensagens.verify();
  EXPECT_TRUE(busca.enderecos.isEmpty());
  digitarCodigo(*f, "2");
  clicar(f->btnEndEntrega);
  ASSERT_EQ(busca.enderecos.size(), 1);
  EXPECT_EQ(busca.enderecos[0].first, 2);
  EXPECT_EQ(busca.enderecos[0].second, "MARIA SOUZA");
}

// Enter in the code field moves on with the program's Enter-to-Tab: the recipient is looked up and no
// button of the form (the delivery address one was the dialog's default) is pressed.
TEST_P(TFrmDestinatarioTest, EnterOnTheRecipientCodeLooksItUpAndPressesNoButton) {
  ui::installEnterToTab(*QCoreApplication::instance());
  auto f = abrir();
  QTest::keyClicks(f->EdtCdDestinatario, "2");
  QTest::keyClick(f->EdtCdDestinatario, Qt::Key_Return);
  QCoreApplication::processEvents();  // the Tab follows the Enter
  ui::removeEnterToTab();
  EXPECT_EQ(f->EdtFantasia->text(), "MARIA SOUZA");
  EXPECT_TRUE(busca.enderecos.isEmpty());
  EXPECT_TRUE(f->isVisible());
}

// The launch number typed and left by Tab brings its document in by the kind of entry; success locks
// the recipient code. A used NFC-e is asked about, and two coupons of one number ask for the date.
TEST_P(TFrmDestinatarioTest, LaunchNumberLeftByTabBringsTheDocumentInByKind) {
  exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo, dsLancamento_1, dtEmissao) VALUES "
       "('77', 2, 'E', '65', '123', '2026-12-01 10:00:00'), ('77', 7, 'E', '65', NULL, '2026-12-02 10:00:00')"));
  auto f = abrir();
  auto digitar = [&](const char* numero) {
    f->EdtLancto->setFocus();
    f->EdtLancto->selectAll();
    QTest::keyClicks(f->EdtLancto, QString::fromLatin1(numero));
    QTest::keyClick(f->EdtLancto, Qt::Key_Tab);
  };
  struct Caso {
    int tipo, natureza;
    const char* numero;
    bool importa;
    const char* pedido;  // what reached the sale screen
  };
  const Caso casos[] = {
      {TipoF6, 0, "9001", true, "9001|1||"},
      {TipoF8, 0, "9002", false, "9002|3||"},
      {TipoF9, 0, "700", true, "prevenda 700"},
      {TipoF12, 0, "701", true, "prevenda 701"},
      {TipoF7, 1, "9003", true, "9003|2||"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido);
    f->limparTelaDestinatario(true);
    escolher(f->RgTipo, c.tipo);
    if (c.natureza) {
      f->CbxNatureza->setCurrentIndex(c.natureza);
      f->CbxNaturezaChange();
    }
    tela.importacoes.clear();
    tela.importar = c.importa;
    ASSERT_TRUE(f->EdtLancto->isEnabled());
    digitar(c.numero);
    EXPECT_EQ(tela.importacoes.join(';'), QString::fromLatin1(c.pedido).replace("||", "|0|"));
    EXPECT_EQ(f->EdtCdDestinatario->isReadOnly(), c.importa);
  }
  // F5: the used NFC-e refused, then taken with its issue date.
  f->limparTelaDestinatario(true);
  escolher(f->RgTipo, TipoF5);
  tela.importacoes.clear();
  const char* usada = "Essa NFC-e, já foi utilizado anteriormente para emissão de uma outra nota fiscal. Deseja usa-lo novamente?";
  mensagens.expectMessage(Button::No).text(usada).caption("Aviso");
  digitar("77");
  EXPECT_TRUE(tela.importacoes.isEmpty());
  mensagens.expectMessage(Button::Yes).text(usada);
  mensagens.expectInput("02122026").caption("Foi encontrado mais de um cupon fiscal ou NFC-e com este número.");
  digitar("77");
  EXPECT_EQ(tela.importacoes.join(';'), "77|0|0|02/12/2026");
  mensagens.verify();
}

// The nature chosen in its list locks or unlocks the sale screen's tax edits and price: a return opens
// them, the sale nature locks them (the reduction and MVA only on an import note), a complement ticks
// "Editar"; and a recipient whose FCP rate the engine opens has them open again on confirmation.
TEST_P(TFrmDestinatarioTest, NatureLocksOrUnlocksTheItemTaxEditsAndPrice) {
  auto f = abrir();
  const QStringList todos{"cbxCST", "EdtIcmsDevolucao", "edtReducaoICMS", "EdtMVA", "EdtIcmsST",
                          "EdtAliqFCP", "edtImpostoImp", "EdtIpi", "EdtPreco"};
  const auto abertos = [&] {
    QStringList l;
    for (const QString& c : todos)
      if (tela.camposItem.value(c)) l << c;
    return l;
  };
  const auto natureza = [&](int item) { escolherNatureza(*f, item); };
  natureza(1);
  EXPECT_EQ(abertos(), todos);
  EXPECT_TRUE(tela.camposItem.value("pnlCamposImposto"));
  EXPECT_FALSE(tela.caixas.value(int(Caixa::Editar)).second);
  natureza(0);
  EXPECT_EQ(abertos(), (QStringList{"edtReducaoICMS", "EdtMVA"})) << "outside an import note these stay as they were";
  EXPECT_TRUE(tela.camposItem.value("pnlCamposImposto")) << "the panel itself stays enabled";
  natureza(8);
  EXPECT_EQ(abertos(), todos);
  EXPECT_TRUE(tela.caixas.value(int(Caixa::Editar)).second);
  tela.caixas[int(Caixa::Importacao)] = {true, true};
  natureza(0);
  EXPECT_TRUE(abertos().isEmpty());
  natureza(1);
  EXPECT_EQ(abertos(), (QStringList{"cbxCST", "EdtIcmsDevolucao", "EdtIcmsST", "EdtAliqFCP", "edtImpostoImp", "EdtIpi",
                                    "EdtPreco"}))
      << "an import note keeps the reduction and MVA locked";
  tela.caixas[int(Caixa::Importacao)] = {true, false};
  natureza(0);
  // The confirmation: the engine opens the FCP rate for this recipient.
  tela.fcpAberto = true;
  digitarCodigo(*f, "2");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(abertos(), todos);
}

// The finance boxes by kind and nature, for a store on none of the rule's lists and for stores on
// list A (order and coupon kinds), list B (sale kinds) and the third list (nothing ticked).
TEST_P(TFrmDestinatarioTest, FinanceBoxesByKindNatureAndTheRuleLists) {
  tela.e.cnpjEmitente = QStringLiteral("11444777000161");
  auto f = abrir();
  struct Caso {
    int tipo, natureza;
    const char* lista;
    bool faturaAntes;
    std::tuple<bool, bool, bool, bool> caixas;  // Gerar Financeiro enabled, ticked; Imprimir Fatura enabled, ticked
  };
  const Caso casos[] = {
      {TipoF6, -1, nullptr, false, {false, false, true, false}},
      {TipoF6, -1, nullptr, true, {false, false, true, true}},
      {TipoF8, -1, nullptr, true, {false, false, true, false}},
      {TipoF6, -1, "financeiroListaA", true, {true, false, true, false}},
      {TipoF9, -1, nullptr, false, {true, true, true, true}},
      {TipoF9, -1, "financeiroListaB", false, {true, false, true, false}},
      {TipoF9, -1, "financeiroDesmarcado", false, {true, false, true, false}},
      {TipoF7, 1, nullptr, false, {false, false, false, false}},
      {TipoF7, 3, nullptr, false, {true, false, false, false}},
      {TipoF7, 9, nullptr, false, {true, true, true, true}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.tipo << " " << c.natureza << " " << (c.lista ? c.lista : ""));
    if (c.lista) TChavesInstalacao::instancia().definirCnpjs(QLatin1String(c.lista), {tela.e.cnpjEmitente});
    tela.caixas[int(Caixa::ImprimirFatura)] = {true, c.faturaAntes};
    escolher(f->RgTipo, c.tipo);
    if (c.natureza >= 0) escolherNatureza(*f, c.natureza);
    const auto gerar = tela.caixas.value(int(Caixa::GerarFinanceiro));
    const auto fatura = tela.caixas.value(int(Caixa::ImprimirFatura));
    EXPECT_EQ(std::tuple(gerar.first, gerar.second, fatura.first, fatura.second), c.caixas);
    if (c.lista) TChavesInstalacao::instancia().definirCnpjs(QLatin1String(c.lista), {});
    escolher(f->RgTipo, TipoF7);  // back to a kind that asks nothing
  }
}

// For the stores of the rules: on confirmation the tax panel's first edits open, and a first note of
// goods asks whether its CST 00 items take CFOP 5106 (recipient of the store's state) or 6106.
TEST_P(TFrmDestinatarioTest, StoresOnTheRulesOpenTheTaxEditsAndAreAskedForCfop5106Or6106) {
  tela.e.cnpjEmitente = QStringLiteral("11444777000161");
  TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("cfop5106"), {tela.e.cnpjEmitente});
  TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("impostosAbertos"), {tela.e.cnpjEmitente});
  struct {
    const char* loja;  // the store's state; the recipient is of "AM"
    const char* pergunta;
    Button resposta;
  } casos[] = {{"AM", "Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 5106?", Button::Yes},
               {"PA", "Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 6106?", Button::No}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.loja);
    tela.e.vEstado = QLatin1String(c.loja);
    tela.camposItem.clear();
    auto f = abrir();
    digitarCodigo(*f, "2");
    escolher(f->RGFrete, 5);
    mensagens.expectMessage(c.resposta).text(c.pergunta);
    QTest::keyClick(f.get(), Qt::Key_F2);
    mensagens.verify();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(tela.e.alterarCfopCst00, c.resposta == Button::Yes);
    EXPECT_TRUE(tela.camposItem.value("cbxCST") && tela.camposItem.value("edtReducaoICMS"));
    tela.e.dest.reset();
  }
  // Off the rule's list nothing is asked.
  tela.e.vEstado = QStringLiteral("AM");
  TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("cfop5106"), {});
  TChavesInstalacao::instancia().definirCnpjs(QStringLiteral("impostosAbertos"), {});
  tela.e.alterarCfopCst00 = true;
  auto f = abrir();
  digitarCodigo(*f, "2");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(tela.e.alterarCfopCst00);
  mensagens.verify();
}

// "*" in the launch field opens the kind's look-up; the chosen document lands in the field, selected,
// and is brought in only when the operator leaves it. Esc keeps the field as it was.
TEST_P(TFrmDestinatarioTest, StarInTheLaunchFieldHandsTheLookUpsChoiceToTheField) {
  db::Query q(conn(), QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, "
                                     "vlAcrescimo, dsModelo) VALUES (:nr, :c, :s, :d, 10, 0, 0, :m)"));
  const auto lancto = [&](const char* nr, int c, const char* status, int hora, const char* modelo) {
    q.bind("nr", QString::fromLatin1(nr)).bind("c", c).bind("s", QString::fromLatin1(status)).bind("d", QDateTime(tela.servidor, QTime(hora, 0)));
    if (modelo) q.bind("m", modelo);
    else q.bind("m", db::NullOf::Text);
    q.exec();
  };
  lancto("9001", 2, "F", 9, nullptr);
  lancto("9002", 7, "F", 11, nullptr);
  lancto("8001", 2, "E", 10, "65");
  tela.e.vDataBanco = tela.servidor.toString(QStringLiteral("dd/MM/yyyy"));
  auto f = abrir();
  struct Vista {
    QString titulo, primeiraData;
    QStringList linhas;
  } vista;
  // The look-up as the operator meets it: rows walked by arrow, Enter or Esc in the search text.
  const auto responder = [&](int descer, Qt::Key tecla) {
    mensagens.expectModal([&, descer, tecla](QDialog& d) {
      auto* c = qobject_cast<TConsulta_prevenca*>(&d);
      EXPECT_NE(c, nullptr);
      if (!c) return int(QDialog::Rejected);
      ativar(*c);
      vista = {c->windowTitle(), c->rgData->item(0)->text(), {}};
      for (int r = 0; r < c->DBGrid1->rowCount(); ++r) vista.linhas << c->DBGrid1->item(r, 0)->text();
      EXPECT_TRUE(QTest::qWaitFor([c] { return c->EdtConsulta->hasFocus(); }, 60000));
      for (int i = 0; i < descer; ++i) QTest::keyClick(c->EdtConsulta, Qt::Key_Down);
      QTest::keyClick(c->EdtConsulta, tecla);
      EXPECT_FALSE(c->isVisible());
      return c->result();
    });
  };
  const auto estrela = [&] {
    f->EdtLancto->setFocus();
    QTest::keyClick(f->EdtLancto, '*');
  };
  escolher(f->RgTipo, TipoF6);
  responder(1, Qt::Key_Return);
  estrela();
  EXPECT_EQ(vista.titulo, "Consultar Pedidos");
  EXPECT_EQ(vista.primeiraData, "Pedidos do dia");
  EXPECT_EQ(vista.linhas, (QStringList{"9002", "9001"}));
  EXPECT_EQ(f->EdtLancto->text(), "9001");
  EXPECT_EQ(f->EdtLancto->selectedText(), "9001");
  EXPECT_TRUE(QTest::qWaitFor([&] { return f->EdtLancto->hasFocus(); }, 60000));
  EXPECT_TRUE(tela.importacoes.isEmpty()) << "nothing comes in before the field is left";
  QTest::keyClick(f->EdtLancto, Qt::Key_Tab);
  EXPECT_EQ(tela.importacoes, QStringList{"9001|1|0|"});
  // Esc: the field keeps what it had.
  f->limparTelaDestinatario(true);
  escolher(f->RgTipo, TipoF5);
  QTest::keyClicks(f->EdtLancto, "12");
  responder(0, Qt::Key_Escape);
  estrela();
  EXPECT_EQ(vista.titulo, "Consultar NFCe");
  EXPECT_EQ(vista.primeiraData, "NFC-e do dia");
  EXPECT_EQ(vista.linhas, QStringList{"8001"});
  EXPECT_EQ(f->EdtLancto->text(), "12");
  EXPECT_TRUE(QTest::qWaitFor([&] { return f->EdtLancto->hasFocus(); }, 60000));
  // The "..." button: for F9 it focuses the field and opens the pre-sale look-up with its own dates;
  // for F7 with a sale nature the field is locked and no look-up exists.
  f->limparTelaDestinatario(true);
  escolher(f->RgTipo, TipoF9);
  responder(0, Qt::Key_Escape);
  clicar(f->SpBPrevendaPedido);
  EXPECT_EQ(vista.titulo, "Consulta Pré-Vendas");
  EXPECT_EQ(vista.primeiraData, "Pré-vendas do &dia");
  escolher(f->RgTipo, TipoF7);
  vista = {};
  mensagens.expectMessage(Button::Ok).text("Não disponível para esse tipo de lançamento selecionado").caption("Atenção");
  clicar(f->SpBPrevendaPedido);
  EXPECT_TRUE(vista.titulo.isEmpty());
  mensagens.verify();
}

// The delivery place chosen in another state still taxes the note there once the header is confirmed:
// the form's recipient is rebuilt, its own state kept aside again.
TEST_P(TFrmDestinatarioTest, DeliveryStateOutlivesTheConfirmation) {
  auto f = abrir();
  digitarCodigo(*f, "2");
  clicar(f->btnEndEntrega);
  ASSERT_EQ(busca.enderecos.size(), 1);
  TEnderecoEntrega pa;  // what the address window hands back
  pa._uf = QStringLiteral("PA");
  pa._logradouro = QStringLiteral("RUA DAS FLORES");
  ASSERT_TRUE(selecionarEnderecoEntrega(tela, pa));
  escolher(f->RGFrete, 1);
  f->EdtVlFrete->clear();
  QTest::keyClicks(f->EdtVlFrete, "5");
  QTest::keyClick(f->EdtVlFrete, Qt::Key_Tab);
  QTest::keyClick(f.get(), Qt::Key_F2);
  ASSERT_FALSE(f->isVisible());
  ASSERT_TRUE(tela.e.dest);
  EXPECT_EQ(tela.e.dest->_UF, "PA");
  EXPECT_EQ(tela.e.dest->_UFDestinatario, "AM");
  EXPECT_EQ(tela.e.dest->_idDest, 2);
  EXPECT_EQ(tela.e.cabecalho.destinatario.idDest, 2);
  EXPECT_EQ(tela.e.cabecalho.destinatario.uf, "AM");  // the recipient's own address is unchanged
}

// Another state before items moves the taxation state and idDest; after items it is refused; the
// same state after items zeroes the DIFAL and recomputes once.
TEST(EscolhaEnderecoEntrega, StateOfTheDeliveryPlaceAgainstTheItems) {
  testsupport::testApp();
  ui::testing::ScriptedMessageService msgs;
  testcabecalho::TelaGravada tela;
  tela.e.dest = std::make_unique<TDestinatario2G>();
  tela.e.dest->_UF = QStringLiteral("AM");
  TEnderecoEntrega pa;
  pa._uf = QStringLiteral("PA");
  ASSERT_TRUE(selecionarEnderecoEntrega(tela, pa));
  ASSERT_TRUE(tela.e.enderecoEntrega);
  EXPECT_EQ(tela.e.dest->_UF, "PA");
  EXPECT_EQ(tela.e.dest->_UFDestinatario, "AM");
  EXPECT_EQ(tela.e.dest->_idDest, 2);
  EXPECT_EQ(tela.totais, 0);

  tela.e.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  auto item = std::make_unique<TItemNF>();
  item->_vICMSUFDest = item->_vICMSUFRemet = item->_vFCPUFDest = 3;
  TItemNF* i = item.get();
  tela.e.listas.listaDeItensNF->push_back(std::move(item));
  TEnderecoEntrega am;
  am._uf = QStringLiteral("AM");
  msgs.expectMessage(Button::Ok).caption("Aviso").text(
      "Somente poderemos selecionar um endereço cuja UF seja diferente da UF do destinatário, antes de selecionar os "
      "produtos. A tributação é totalmente diferente para UFs diferentes.");
  EXPECT_FALSE(selecionarEnderecoEntrega(tela, am));
  msgs.verify();
  EXPECT_EQ(tela.e.enderecoEntrega->_uf, "PA");
  EXPECT_EQ(i->_vICMSUFDest, 3);

  pa._numero = QStringLiteral("20");
  ASSERT_TRUE(selecionarEnderecoEntrega(tela, pa));
  EXPECT_EQ(tela.e.enderecoEntrega->_numero, "20");
  EXPECT_EQ(i->_vICMSUFDest + i->_vICMSUFRemet + i->_vFCPUFDest, 0);
  EXPECT_EQ(tela.totais, 1);
  EXPECT_EQ(tela.e.dest->_UFDestinatario, "AM");
}

}  // namespace
