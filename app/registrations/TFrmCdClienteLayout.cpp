// The widgets of the customer registry, with the names and captions the rest of the window uses.
#include "app/registrations/TFrmCdCliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/ui/EnterToTab.h"

namespace {

// Creates the widgets of the search page, the data page and the due-date tab, and stores them in
// the members through which the other methods reach them. Grade lays out the data page as label
// and widget pairs, three to a row, so the order of the calls decides where a field appears. The
// base form's layouts and pages must exist before these methods run, and the rules are connected
// only afterwards, in ligarRegras. The starting states set here have to agree with those rules,
// because no handler has run yet.
template <typename W>
W* nomeado(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// A labelled box in the next cell pair of the grid.
struct Grade {
  // Borrowed from the caller: the page it was created on owns the layout, so a Grade can live on
  // the stack.
  QGridLayout* l;
  // The cell pair the next add will use. Between calls the column is 0, 2 or 4.
  int linha = 0, coluna = 0;
  // The label of the latest add, so a caller can still reach it, as montarDados does to hide one.
  QLabel* rotulo = nullptr;
  // A limit of 0 leaves the length alone, which suits masked boxes because the mask fixes their
  // length. The member has to be assigned from the return value.
  QLineEdit* campo(const char* nome, const QString& texto, int limite, const QString& mascara = QString()) {
    auto* e = nomeado(new QLineEdit, nome);
    if (limite > 0) e->setMaxLength(limite);
    // In these masks 9 takes a digit and the part after the semicolon is the blank character. An
    // empty box still returns the separators from text(), for example ".-" for the postal code, so
    // isEmpty() does not tell whether it was filled in.
    if (!mascara.isEmpty()) e->setInputMask(mascara);
    add(texto, e);
    return e;
  }
  void add(const QString& texto, QWidget* w) {
    rotulo = new QLabel(texto);
    // The buddy link is how mostrar finds the label that has to be hidden with its box.
    rotulo->setBuddy(w);
    l->addWidget(rotulo, linha, coluna);
    l->addWidget(w, linha, coluna + 1);
    // Each pair takes two columns, so pairs start at 0, 2 and 4; the next step gives 6 and wraps.
    // The fourth pair therefore opens row 1 at column 0. Widgets with an empty caption use a full
    // pair too, which keeps the columns aligned.
    coluna += 2;
    if (coluna >= 6) {
      coluna = 0;
      ++linha;
    }
  }
};

// Adding the button to the group's layout makes the group box its parent, and buttons with the
// same parent exclude each other.
QRadioButton* radio(QHBoxLayout* l, const QString& texto, const char* nome, bool marcado = false) {
  auto* r = nomeado(new QRadioButton(texto), nome);
  r->setChecked(marcado);
  l->addWidget(r);
  return r;
}

// Hands back two things: the box to be placed on the form and, through l, the layout that receives
// the buttons. Each call points l to a new group, so a group's buttons must be created before the
// next call.
QGroupBox* grupo(const QString& titulo, QHBoxLayout*& l) {
  auto* g = new QGroupBox(titulo);
  l = new QHBoxLayout(g);
  return g;
}

}  // namespace

void TFrmCdCliente::montarListagem() {
  auto* linha = new QHBoxLayout;
  // Index 1 places the filters directly below the first row of the base form and leaves that row
  // at index 0, where it is fetched further down.
  layoutConsulta->insertLayout(1, linha);
  QHBoxLayout* l = nullptr;
  linha->addWidget(grupo(QStringLiteral("Pessoa"), l));
  RgPessoaTodas = radio(l, QStringLiteral("Todas"), "RgPessoaTodas", true);
  RgPessoaFisicas = radio(l, QStringLiteral("Físicas"), "RgPessoaFisicas");
  RgPessoaJuridicas = radio(l, QStringLiteral("Jurídicas"), "RgPessoaJuridicas");
  // From here on l refers to the new group, so the following buttons no longer exclude those of
  // the group before.
  linha->addWidget(grupo(QStringLiteral("Situação"), l));
  RGAtvInatvTodos = radio(l, QStringLiteral("Todos"), "RGAtvInatvTodos", true);
  RGAtvInatvAtivos = radio(l, QStringLiteral("Ativos"), "RGAtvInatvAtivos");
  RGAtvInatvInativos = radio(l, QStringLiteral("Inativos"), "RGAtvInatvInativos");
  linha->addWidget(grupo(QStringLiteral("Situação"), l));
  RGTipoClienteTodos = radio(l, QStringLiteral("Todos"), "RGTipoClienteTodos", true);
  RGTipoClienteAtacado = radio(l, QStringLiteral("Atacado"), "RGTipoClienteAtacado");
  RGTipoClienteVarejo = radio(l, QStringLiteral("Varejo"), "RGTipoClienteVarejo");
  ChkBTpcliente = nomeado(new QCheckBox(QStringLiteral("Por Tipo")), "ChkBTpcliente");
  CBTpCliente = nomeado(new QComboBox, "CBTpCliente");
  // Starts disabled to match ChkBTpcliente, which starts unchecked.
  CBTpCliente->setEnabled(false);
  linha->addWidget(ChkBTpcliente);
  linha->addWidget(CBTpCliente);
  // The cast is not checked at run time: the first item of layoutConsulta has to remain a
  // horizontal row, so a change to the base form's layout must be followed here.
  auto* datas = static_cast<QHBoxLayout*>(layoutConsulta->itemAt(0)->layout());
  dtData1 = nomeado(new QDateEdit(QDate::currentDate()), "dtData1");
  LblA = new QLabel(QStringLiteral("à"));
  dtData2 = nomeado(new QDateEdit(QDate::currentDate()), "dtData2");
  for (QWidget* w : {static_cast<QWidget*>(dtData1), static_cast<QWidget*>(LblA), static_cast<QWidget*>(dtData2)}) {
    // A widget hidden explicitly stays hidden when its window is shown, so the date range appears
    // only after code shows it.
    w->hide();
    datas->addWidget(w);
  }
  LblListados = nomeado(new QLabel, "LblListados");
  layoutConsulta->addWidget(LblListados);
}

// The order below is the reading order on screen, three fields to a row. Inserting one moves all
// the later ones, and hidden fields keep their cells.
void TFrmCdCliente::montarDados() {
  auto* g = new QGridLayout(TBSheetMdCadastroDados);
  Grade c{g};
  EdtCodigo = c.campo("EdtCodigo", QStringLiteral("Código"), 10);
  EdtNome = c.campo("EdtNome", QStringLiteral("Nome / Fantasia"), 40);
  QHBoxLayout* l = nullptr;
  // The call to grupo sets l before the buttons below are added to it, so this line has to stay
  // above them.
  c.add(QString(), grupo(QStringLiteral("Pessoa"), l));
  // "Física" is selected before ligarRegras connects the signal, so RgPessoaDClick does not run
  // here and the fields of both person kinds are still visible at this point.
  RgPessoaDFisica = radio(l, QStringLiteral("Física"), "RgPessoaDFisica", true);
  RgPessoaDJuridica = radio(l, QStringLiteral("Jurídica"), "RgPessoaDJuridica");
  CkbAtivosD = nomeado(new QCheckBox(QStringLiteral("Ativo")), "CkbAtivosD");
  c.add(QString(), CkbAtivosD);
  MskCpf = c.campo("MskCpf", QStringLiteral("CPF"), 0, QStringLiteral("999.999.999-99;_"));
  MskCgc = c.campo("MskCgc", QStringLiteral("CNPJ"), 0, QStringLiteral("99.999.999/9999-99;_"));
  EdtIdentidade = c.campo("EdtIdentidade", QStringLiteral("C. de Identidade"), 20);
  // The date is kept as masked text, so an empty field reads "//" and not an empty string.
  MskNascimento = c.campo("MskNascimento", QStringLiteral("Data de Nasc."), 0, QStringLiteral("99/99/9999;_"));
  EdtNaturalidade = c.campo("EdtNaturalidade", QStringLiteral("Apelido"), 35);
  MskInscricao2 = c.campo("MskInscricao2", QStringLiteral("Inscr. Produtor"), 20);
  MskInscricao = c.campo("MskInscricao", QStringLiteral("I. E."), 20);
  EdtRazao = c.campo("EdtRazao", QStringLiteral("Razão Social"), 60);
  EdtContato = c.campo("EdtContato", QStringLiteral("Apelido \\ Contato"), 35);
  EdtTelContato = c.campo("EdtTelContato", QStringLiteral("Telefone do Contato"), 15);
  EdtRamalContato = c.campo("EdtRamalContato", QStringLiteral("Ramal"), 4);
  MskInscricaoMunic = c.campo("MskInscricaoMunic", QStringLiteral("Inscrição Municipal"), 16);
  EdtEndereco = c.campo("EdtEndereco", QStringLiteral("Endereço"), 40);
  EdtNumero = c.campo("EdtNumero", QStringLiteral("Nº"), 10);
  EdtComplemento = c.campo("EdtComplemento", QStringLiteral("Complemento do Endereço"), 20);
  EdtBairro = c.campo("EdtBairro", QStringLiteral("Bairro"), 20);
  CbxEstado = nomeado(new QComboBox, "CbxEstado");
  c.add(QStringLiteral("Estado"), CbxEstado);
  CbxCidade = nomeado(new QComboBox, "CbxCidade");
  c.add(QStringLiteral("Cidade"), CbxCidade);
  EdtCep = c.campo("EdtCep", QStringLiteral("Cep"), 0, QStringLiteral("99.999-999;_"));
  SpdBtnCEP = nomeado(new QPushButton(QStringLiteral("CEP...")), "SpdBtnCEP");
  SpdBtnCEP->setToolTip(QStringLiteral("Retorna o endereço referente ao CEP informado. É necessário conexão com a internet."));
  c.add(QString(), SpdBtnCEP);
  CbxTelefone = nomeado(new QComboBox, "CbxTelefone");
  // Makes it possible to type a number as well as pick one; typed text carries no extension or
  // type of its own.
  CbxTelefone->setEditable(true);
  c.add(QStringLiteral("Telefones"), CbxTelefone);
  EdtRamal = c.campo("EdtRamal", QStringLiteral("Ramal"), 4);
  EdtTipoTel = c.campo("EdtTipoTel", QStringLiteral("Tipo"), 20);
  SBtnTelefone = nomeado(new QPushButton(QStringLiteral("Telefones...")), "SBtnTelefone");
  SBtnTelefone->setToolTip(QStringLiteral("Click aqui para cadastrar os telefones deste cliente"));
  c.add(QString(), SBtnTelefone);
  DtCadastro = nomeado(new QDateEdit(QDate::currentDate()), "DtCadastro");
  c.add(QStringLiteral("Cliente Desde"), DtCadastro);
  EdtHomePage = c.campo("EdtHomePage", QStringLiteral("Home Page"), 60);
  EdtEmail = c.campo("EdtEmail", QStringLiteral("Email de contato do cliente"), 60);
  EdtEmail_Danfe = c.campo("EdtEmail_Danfe", QStringLiteral("Email para envio do XML da NF-e, NFS-e e NFC-e"), 60);
  // Ten characters include the comma and the two decimals that saidaDoValor writes, so the largest
  // amount that fits is "9999999,99".
  EdtLimite = c.campo("EdtLimite", QStringLiteral("Limite de Crédito"), 10);
  CbBtpCli = nomeado(new QComboBox, "CbBtpCli");
  c.add(QStringLiteral("Tipo de Cliente"), CbBtpCli);
  CbxRegiao = nomeado(new QComboBox, "CbxRegiao");
  c.add(QStringLiteral("Região / Rota"), CbxRegiao);
  CbxVendedor = nomeado(new QComboBox, "CbxVendedor");
  c.add(QStringLiteral("Vendedor"), CbxVendedor);
  ckRestricao = nomeado(new QCheckBox(QStringLiteral("Restrigir pré-venda (abaixo o motivo )")), "ckRestricao");
  c.add(QString(), ckRestricao);
  EdtMotivo = c.campo("EdtMotivo", QStringLiteral("Motivo"), 40);
  CkAtacado = nomeado(new QCheckBox(QStringLiteral("Atacado")), "CkAtacado");
  c.add(QString(), CkAtacado);
  CkVista = nomeado(new QCheckBox(QStringLiteral("Somente a Vista")), "CkVista");
  c.add(QString(), CkVista);
  EdtLocalizacao = c.campo("EdtLocalizacao", QStringLiteral("Localização"), 40);
  EdtPrevenda = c.campo("EdtPrevenda", QStringLiteral("Observação - pré-venda"), 40);
  EdtDescVista = c.campo("EdtDescVista", QStringLiteral("Desconto (%)"), 15);
  EdtDescPrazo = c.campo("EdtDescPrazo", QStringLiteral("Desc A Prazo (%)"), 15);
  // Hidden but still created, because ligarRegras and eventFilter use the pointer.
  EdtDescPrazo->hide();
  // Refers to the label of the latest field, so this must stay directly after EdtDescPrazo and
  // before the next add.
  c.rotulo->hide();
  edtComissao = c.campo("edtComissao", QStringLiteral("Comissão (%)"), 15);
  EdtFormaReceb = c.campo("EdtFormaReceb", QStringLiteral("Forma de Recebimento"), 20);
  ckbIsento = nomeado(new QCheckBox(QStringLiteral("Isento de ICMS")), "ckbIsento");
  c.add(QString(), ckbIsento);
  ckbIndIEDest = nomeado(new QCheckBox(QStringLiteral("Não contribuinte")), "ckbIndIEDest");
  c.add(QString(), ckbIndIEDest);
  EdtCdMatriz = c.campo("EdtCdMatriz", QStringLiteral("Código da Matriz"), 5);
  CbxFaturaUnica = nomeado(new QCheckBox(QStringLiteral("Fatura Única")), "CbxFaturaUnica");
  c.add(QString(), CbxFaturaUnica);
  CbxNaoEmiteBoleto = nomeado(new QCheckBox(QStringLiteral("Sem Boleto")), "CbxNaoEmiteBoleto");
  c.add(QString(), CbxNaoEmiteBoleto);
  BtBtnMapa = nomeado(new QPushButton(QStringLiteral("Mapa...")), "BtBtnMapa");
  BtBtnMapa->setToolTip(QStringLiteral("Exibe a localização do endereço através de um mapa. Disponível somente para "
                                       "quem tem acesso a internet"));
  c.add(QString(), BtBtnMapa);
  MmCliente = nomeado(new QPlainTextEdit, "MmCliente");
  MmCliente->setTabChangesFocus(true);  // Enter makes the new line; Tab goes on to the next field
  ui::mantemEnter(*MmCliente);
  // The 52 pairs above fill rows 0 to 16 and leave one pair in row 17, so c.linha is 17 and the
  // notes go to row 18. Without the + 1 they would overlap that last pair.
  g->addWidget(new QLabel(QStringLiteral("Observações")), c.linha + 1, 0);
  // Spans columns 1 to 5, the full width beside its caption.
  g->addWidget(MmCliente, c.linha + 1, 1, 1, 5);
  LblCadastro = nomeado(new QLabel, "LblCadastro");
  g->addWidget(LblCadastro, c.linha + 2, 0, 1, 6);
  // Other methods take the customer's number from this box, among them carregarTelefones and
  // BtnChamadosClick, so the user must not be able to change it.
  EdtCodigo->setReadOnly(true);
}

// Builds the tab in the state that belongs to option 0, so that it is consistent before
// RgTpVencimentoClick first runs.
void TFrmCdCliente::montarVencimentos() {
  TBSheetVencimentos = nomeado(new QWidget, "TBSheetVencimentos");
  // The index is fixed, so the tab comes third when two pages exist already; with fewer, it is
  // added at the end.
  PgCtrolMdCadastro->insertTab(2, TBSheetVencimentos, QStringLiteral("&Vencimentos"));
  auto* l = new QVBoxLayout(TBSheetVencimentos);
  Label10 = nomeado(new QLabel(QStringLiteral("Cliente -> ")), "Label10");
  l->addWidget(Label10);
  auto* g = new QGroupBox(QStringLiteral("Tipo de vencimento do cliente"));
  auto* gl = new QVBoxLayout(g);
  // The order is fixed by other code: RgTpVencimentoClick takes its captions by the same index,
  // and saidaDoDia tests 1 for the base date and 3 for two due dates.
  const QStringList tipos = {QStringLiteral("Normal (30 dias após a venda)"), QStringLiteral("Data base"),
                             QStringLiteral("Quantidade de dias após a venda"), QStringLiteral("Dois vencimentos")};
  for (int i = 0; i < 4; ++i) {
    RgTpVencimento[i] = new QRadioButton(tipos[i]);
    // The index becomes part of the name, giving RgTpVencimento0 to RgTpVencimento3.
    RgTpVencimento[i]->setObjectName(QStringLiteral("RgTpVencimento%1").arg(i));
    gl->addWidget(RgTpVencimento[i]);
  }
  // No click handler runs for this, so the caption and the "0" created below repeat by hand what
  // RgTpVencimentoClick sets for option 0.
  RgTpVencimento[0]->setChecked(true);
  l->addWidget(g);
  auto* dias = new QHBoxLayout;
  LblDias = new QLabel(QStringLiteral("Sem vencimento"));
  EdtDias = nomeado(new QLineEdit(QStringLiteral("0")), "EdtDias");
  LblDia2 = new QLabel(QStringLiteral("2º Venc"));
  EdtDia2 = nomeado(new QLineEdit(QStringLiteral("0")), "EdtDia2");
  for (QWidget* w : {static_cast<QWidget*>(LblDias), static_cast<QWidget*>(EdtDias), static_cast<QWidget*>(LblDia2),
                     static_cast<QWidget*>(EdtDia2)})
    dias->addWidget(w);
  l->addLayout(dias);
  l->addWidget(new QLabel(QStringLiteral("Para a opção \"DATA BASE\"será assumido um período de carência de 5 dias.")));
  l->addWidget(new QLabel(QStringLiteral("Para a opção \"DOIS VENCIMENTOS\" todas as compras realizadas entre os "
                                         "períodos, o vencimento sempre será no mês subsequente.")));
  // Takes up the spare height, so the controls stay together at the top of the tab.
  l->addStretch();
  // The second due date belongs to option 3 only; RgTpVencimentoClick shows the label and its box
  // when that option is chosen.
  LblDia2->hide();
  EdtDia2->hide();
}
