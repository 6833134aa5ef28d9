/*
 * Builds the menu of other options and ties its buttons to the window's private methods. A click
 * goes through `executar`, which runs the chosen method and shows a failure without closing the
 * window; the exit button is the exception and rejects the dialog directly. The order of
 * construction matters: the F4 action must exist before the first button, and the grid takes the
 * buttons in the order they were created. After that the login's values from `m_d.contexto`
 * disable or rename some of them.
 */
#include "documents/options/TFrmOutrasOpcoes.h"

#include <QAction>
#include <QGridLayout>
#include <QPushButton>

// `m_d` is a reference, so the caller's dependencies must outlive the window.
TFrmOutrasOpcoes::TFrmOutrasOpcoes(QWidget* owner, DependenciasOutrasOpcoes& d) : QDialog(owner), m_d(d) {
  setObjectName(QStringLiteral("FrmOutrasOpcoes"));
  setWindowTitle(QStringLiteral("Outras opções"));
  setModal(true);
  auto* sair = new QAction(QStringLiteral("Sair"), this);
  sair->setShortcut(Qt::Key_F4);
  sair->setShortcutContext(Qt::WindowShortcut);
  connect(sair, &QAction::triggered, this, &QDialog::reject);
  // Must come before the first `botao` call, which copies the dialog's actions to the new button.
  addAction(sair);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // Caixa
  btnSuprimento = botao("btnSuprimento", QStringLiteral("Suprimento..."),
                        QStringLiteral("Adiciona valor em dinheiro, ao caixa para troco ou pagamento de duplicatas"),
                        &TFrmOutrasOpcoes::suprimento);
  btnSangria = botao("btnSangria", QStringLiteral("Sangria..."), QStringLiteral("Retira um valor do caixa."),
                     &TFrmOutrasOpcoes::sangria);
  BitBtn2 = botao("BitBtn2", QStringLiteral("Baixar Crediário..."), QStringLiteral("Possibilita a baixa em contas a receber"),
                  &TFrmOutrasOpcoes::baixarCrediario);
  btnImpressoraNFC = botao("btnImpressoraNFC", QStringLiteral("Resumo do Cx. NF, NFC..."),
                           QStringLiteral("Imprime um resumo dos totais deste caixa"), &TFrmOutrasOpcoes::resumoCaixa);
  BitBtn1 = botao("BitBtn1", QStringLiteral("Fechamento Parcial Caixa"),
                  QStringLiteral("Fecha o caixa momentaneamente.  O mesmo poderá ser aberto novamente."),
                  &TFrmOutrasOpcoes::fechamentoParcial);
  // The click runs `cadastroClientes`; the object name does not tell what the button does.
  btnNotadaGente = botao("btnNotadaGente", QStringLiteral("Cadastro de Clientes..."), QStringLiteral("Cadastro de clientes"),
                         &TFrmOutrasOpcoes::cadastroClientes);
  // Documentos
  btnConsultarNF = botao("btnConsultarNF", QStringLiteral("Consultar NF-e NFC-e..."), QStringLiteral("Consultar NF-e e NFC-e"),
                         &TFrmOutrasOpcoes::consultarNF);
  BitBtn4 = botao("BitBtn4", QStringLiteral("Cancelar NF, NFC, NFS..."),
                  QStringLiteral("Cancelar NF-e, NFC-e ou NFS-e emitidas pelo sistema."), &TFrmOutrasOpcoes::cancelarNota);
  btnInulizar = botao("btnInulizar", QStringLiteral("Inutilizar NF e NFC..."),
                      QStringLiteral("Inutilização da numeração de NF-e e NFC-e"), &TFrmOutrasOpcoes::inutilizar);
  btnCartaCorrecao = botao("btnCartaCorrecao", QStringLiteral("Carta de Correção..."),
                           QStringLiteral("Emissão de carta de correção."), &TFrmOutrasOpcoes::cartaCorrecao);
  btnConsultarNFS = botao("btnConsultarNFS", QStringLiteral("Consultar NFS-e..."), QStringLiteral("Consultar NF-s"),
                          &TFrmOutrasOpcoes::consultarNFS);
  btnManifesto = botao("btnManifesto", QStringLiteral("Manifesto e Download..."),
                       QStringLiteral("Manifestação do destinatário e download do xml."), &TFrmOutrasOpcoes::manifesto);
  btnRestaurarNota = botao("btnRestaurarNota", QStringLiteral("Restaurar NF-e NFC-e"),
                           QStringLiteral("Salvar os dados de uma nota fiscal a partir do seu XML"),
                           &TFrmOutrasOpcoes::restaurarNota);
  // Runs `restaurarLote` and has nothing to do with the fiscal-printer buttons further down,
  // whatever its name suggests.
  btnArquivoMFD = botao("btnArquivoMFD", QStringLiteral("Restaurar lote de XML"),
                        QStringLiteral("Salvar os dados de uma ou mais notas fiscais de uma pasta a partir do seu XML."),
                        &TFrmOutrasOpcoes::restaurarLote);
  // NFC-e
  btnTipoNfc = botao("btnTipoNfc", QStringLiteral("Definir NFC-e off-line"),
                     QStringLiteral("Define o modo da NFC-e, para esta máquina."), &TFrmOutrasOpcoes::alternarOffLine);
  btnEnviarNFCOffLine = botao("btnEnviarNFCOffLine", QStringLiteral("Reenviar NFC-e off-line..."),
                              QStringLiteral("Envia as NFC-e emitidas em off line, para o servidor da Sefaz."),
                              &TFrmOutrasOpcoes::reenviarOffLine);
  btn1 = botao("btn1", QStringLiteral("Pular numeração NFC-e"),
               QStringLiteral("Selecionar esta opção SOMENTE quando o Web Service da Sefaz informar que a nota está em "
                              "duplicidade."),
               &TFrmOutrasOpcoes::pularNumeracao);
  // TEF
  BitBtn5 = botao("BitBtn5", QStringLiteral("Adm TEF..."), QStringLiteral("Executar funções administrativas do TEF."),
                  &TFrmOutrasOpcoes::admTef);
  btnTef = botao("btnTef", QStringLiteral("Executar Módulo TEF..."),
                 QStringLiteral("Abre o módulo TEF para passar um valor no cartão"), &TFrmOutrasOpcoes::cartaoForaDaVenda);
  BitBtn6 = botao("BitBtn6", QStringLiteral("Recarga CEL"), QStringLiteral("Executa TEF para recarga de CELULAR."),
                  &TFrmOutrasOpcoes::recarga);
  // Given no method because closing needs no `executar`; the next line connects it to `reject`.
  // The ampersand also gives it Alt+R.
  BitBtn3 = botao("BitBtn3", QStringLiteral("[F4] Sai&r"), QStringLiteral("Fecha este formulário"), nullptr);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  // ECF
  const struct {
    // The address of the member pointer, so that the loop can store each new button in its own
    // field.
    QPushButton** b;
    const char* nome;
    QString texto, dica;
    EntradaOpcoes entrada;
  } fiscais[] = {
      {&btnReducaoZ, "btnReducaoZ", QStringLiteral("Redução Z (fechar caixa)"),
       QStringLiteral("Fechamento do caixa e emissão da Redução Z (disponível somente para ECF)"), EntradaOpcoes::ReducaoZ},
      {&btnMemoriaFSimples, "btnMemoriaFSimples", QStringLiteral("LMF Simplificada"),
       QStringLiteral("Emissão de memória fiscal Simplificada (disponível somente para ECF)"), EntradaOpcoes::LMFSimplificada},
      {&btnMemoriaFC, "btnMemoriaFC", QStringLiteral("LMF Completa"),
       QStringLiteral("Emissão de memória fiscal Completa (disponível somente para ECF)"), EntradaOpcoes::LMFCompleta},
      {&btnEspelhoMFD, "btnEspelhoMFD", QStringLiteral("Espelho MFD"),
       QStringLiteral("Gera arquivo eletrônico da Memória de Fita Detalhe (disponível somente para ECF)"),
       EntradaOpcoes::EspelhoMFD}};
  // These four share `fiscal`, which takes the entry as an argument. `botao` accepts only methods
  // without arguments, so it gets nullptr and the click is connected here.
  for (const auto& f : fiscais) {
    *f.b = botao(f.nome, f.texto, f.dica, nullptr);
    // `e` is a copy because `fiscais` ends with the constructor, while the click comes later.
    connect(*f.b, &QPushButton::clicked, this, [this, e = f.entrada] { executar([this, e] { fiscal(e); }); });
  }

  auto* grade = new QGridLayout(this);
  // Children come back in creation order, so moving a `botao` call above moves the button on
  // screen. Only direct children are taken.
  const QList<QPushButton*> botoes = findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
  // Seven rows to a column, filled downwards: index 6 (`btnConsultarNF`) goes to row 6 of column 0
  // and index 7 (`BitBtn4`) to row 0 of column 1. The exit button, index 20, closes column 2, so
  // the four fiscal buttons have column 3 to themselves.
  for (int i = 0; i < botoes.size(); ++i) grade->addWidget(botoes[i], i % 7, i / 7);
  // A hidden widget takes no room in the layout, so column 3 does not show. A new button created
  // before these would shift them and break that split.
  for (QPushButton* b : {btnReducaoZ, btnMemoriaFSimples, btnMemoriaFC, btnEspelhoMFD}) b->hide();

  // Without a `contexto` callback the struct's defaults apply: `temTokenCSC` is false and the
  // three buttons below are disabled.
  const ContextoOpcoes c = m_d.contexto ? m_d.contexto() : ContextoOpcoes{};
  if (!c.temTokenCSC)
    for (QPushButton* b : {btnImpressoraNFC, btnTipoNfc, btnEnviarNFCOffLine}) b->setEnabled(false);
  // Only the caption and the tooltip change; the click still runs `consultarNF`.
  if (c.vTipoNF == QLatin1String("0")) {
    btnConsultarNF->setText(QStringLiteral("Reimpressão NF"));
    btnConsultarNF->setToolTip(QStringLiteral("Reimpressão de Nota Fiscal em formulário contínuo"));
  }
  btnSuprimento->setFocus();
}

// Makes a button as a direct child of the dialog, which is how the grid finds it later. With a
// null `acao` the caller must connect the click itself.
QPushButton* TFrmOutrasOpcoes::botao(const char* nome, const QString& texto, const QString& dica,
                                     void (TFrmOutrasOpcoes::*acao)()) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(QLatin1String(nome));
  b->setToolTip(dica);
  b->setAutoDefault(false);
  b->setMinimumWidth(210);
  // A right click on a button opens the button's own menu, so it needs the dialog's F4 item as
  // well.
  b->addActions(actions());
  b->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The method pointer is wrapped in a lambda because `executar` takes a plain function without
  // arguments.
  if (acao) connect(b, &QPushButton::clicked, this, [this, acao] { executar([this, acao] { (this->*acao)(); }); });
  return b;
}

// The caption names the mode a click would switch to, not the present one, so it has to be set
// again whenever the flag changes.
void TFrmOutrasOpcoes::captionOffLine(bool ligado) {
  btnTipoNfc->setText(ligado ? QStringLiteral("Definir NFC-e On-line") : QStringLiteral("Definir NFC-e Off-line"));
}
