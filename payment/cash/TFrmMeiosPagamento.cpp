/*
 * Shows the filter window for the totals by means of payment and produces the report on paper or
 * as a text file. Both buttons lead to the same routine, which takes a printer model, with "TXT"
 * standing for the file. That routine reads the filter from the widgets, loads the totals,
 * composes the headings and then either writes the file or runs the model's printer calls. The
 * printer port is open during the output in both cases.
 */
#include "payment/cash/TFrmMeiosPagamento.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

#include "platform/core/DataBr.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/ui/MessageService.h"

namespace {

// Button ids equal positions in the list, which the filter depends on, so reordering the items
// changes the query. The first item starts checked, so the list must not be empty. Object names
// add the position, as in rgCaixa1.
QButtonGroup* grupo(QDialog* d, QGridLayout* g, const char* nome, const QString& titulo, const QStringList& itens) {
  auto* caixa = new QGroupBox(titulo, d);
  caixa->setObjectName(QString::fromLatin1(nome));
  auto* v = new QVBoxLayout(caixa);
  auto* b = new QButtonGroup(d);
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], caixa);
    r->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(nome)).arg(i));
    b->addButton(r, i);
    v->addWidget(r);
  }
  b->button(0)->setChecked(true);
  // rowCount gives the next free row: with the dates on row 0, the three groups take rows 1, 2 and
  // 3, across all four columns.
  g->addWidget(caixa, g->rowCount(), 0, 1, 4);
  return b;
}

// The shortcut clicks the button instead of calling the handler, so key, menu and mouse share one
// path and a disabled button ignores its key. Turning autoDefault off keeps Enter from pressing
// it.
QPushButton* botao(QDialog* d, const char* nome, const QString& texto, Qt::Key tecla, const QString& acao) {
  auto* b = new QPushButton(texto, d);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  auto* a = new QAction(acao, d);
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(a, &QAction::triggered, b, &QPushButton::click);
  d->addAction(a);
  return b;
}

// An empty result means the user cancelled, and the caller then writes no file.
QString salvarArquivoTexto() {
  QFileDialog dlg(nullptr, QStringLiteral("Salvar Arquivo Texto"), QString(), QStringLiteral("Arquivo Texto (*.txt)"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix(QStringLiteral("txt"));
  return ui::runModal(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
}

}  // namespace

TFrmMeiosPagamento::TFrmMeiosPagamento(QWidget* owner, db::Connection& conexao, ImpressoraMeios& impressora,
                                       ContextoMeios ctx)
    : QDialog(owner), pedirArquivo(salvarArquivoTexto), m_conexao(conexao), m_impressora(impressora), m_ctx(std::move(ctx)) {
  setObjectName(QStringLiteral("FrmMeiosPagamento"));
  setWindowTitle(QStringLiteral("Meios de Pagamento"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* g = new QGridLayout(this);
  dtpInicial = new QDateEdit(m_ctx.dataServidor, this);
  dtpInicial->setObjectName(QStringLiteral("dtpInicial"));
  dtpFinal = new QDateEdit(m_ctx.dataServidor, this);
  dtpFinal->setObjectName(QStringLiteral("dtpFinal"));
  for (QDateEdit* d : {dtpInicial, dtpFinal}) d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  g->addWidget(new QLabel(QStringLiteral("Emitidos entre"), this), 0, 0);
  g->addWidget(dtpInicial, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("e"), this), 0, 2);
  g->addWidget(dtpFinal, 0, 3);
  rgModelo = grupo(this, g, "rgModelo", QStringLiteral("Tipo documento"),
                   {QStringLiteral("NFC-e, NF-e e NFS-e"), QStringLiteral("NFC-e"), QStringLiteral("NF-e"), QStringLiteral("NFS-e")});
  rgCaixa = grupo(this, g, "rgCaixa", QStringLiteral("Por número do caixa"),
                  {QStringLiteral("Todos os Caixas"), QStringLiteral("Somente esse Caixa")});
  // The label is cut to 18 characters; the filter uses the full operator code from the context.
  rgOperador = grupo(this, g, "rgOperador", QStringLiteral("Opções"),
                     {(m_ctx.operador + QLatin1Char('-') + m_ctx.nomeUsuario).left(18), QStringLiteral("Todos operadores")});
  const QString dica = QStringLiteral("Imprime os meios de pagamentos as notas emitidas.");
  btnImprimir = botao(this, "btnImprimir", QStringLiteral("[F2] Imprimir"), Qt::Key_F2, QStringLiteral("Imprimir"));
  btnSalvar = botao(this, "btnSalvar", QStringLiteral("[F3] Salvar"), Qt::Key_F3, QStringLiteral("Salvar"));
  btnSair = botao(this, "btnSair", QStringLiteral("[F12] Sair"), Qt::Key_F12, QStringLiteral("Sair"));
  btnImprimir->setToolTip(dica);
  btnSalvar->setToolTip(dica);
  const int l = g->rowCount();
  g->addWidget(btnImprimir, l, 0);
  g->addWidget(btnSalvar, l, 1);
  g->addWidget(btnSair, l, 3);
  // The actions added with each button become the window's right-click menu.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(btnImprimir, &QPushButton::clicked, this, [this] { gerar(m_ctx.modeloImpressora); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { gerar(QStringLiteral("TXT")); });
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

FiltroMeios TFrmMeiosPagamento::filtro() const {
  FiltroMeios f;
  f.inicial = dtpInicial->date();
  f.final = dtpFinal->date();
  f.modelo = rgModelo->checkedId();
  f.somenteEsteCaixa = rgCaixa->checkedId() == 1;
  // The narrowing choice is the first button here but the second for the till, so a new window
  // starts with all tills and only the logged-in operator.
  f.somenteOperador = rgOperador->checkedId() == 0;
  f.caixa = m_ctx.caixa;
  f.operador = m_ctx.operador;
  return f;
}

// The argument is a printer model or "TXT". Everything the report needs is gathered before the
// port is opened, except the header, the formats and the issuer, which come from the printer
// object afterwards.
void TFrmMeiosPagamento::gerar(const QString& pedido) {
  const QString atencao = ui::captions::atencao();
  QString modelo = pedido;
  // A station without a printer model gets the warning and then the file route, so the report can
  // still be saved.
  if (modelo.trimmed().isEmpty()) {
    ui::warning(QStringLiteral("Nenhuma impressora encontrada."), atencao);
    modelo = QStringLiteral("TXT");
  }
  const FiltroMeios f = filtro();
  ConteudoMeios c;
  c.totais = lerTotaisMeios(m_conexao, f);
  // Leaves before the port is opened, so there is nothing to close.
  if (c.totais.vazio) return ui::warning(QStringLiteral("Não existem dados para este período!"), atencao);
  c.titulo = tituloMeios(f.modelo);
  c.datas = QStringLiteral("Emitidos entre ") + formatarData(f.inicial) + QStringLiteral(" e ") + formatarData(f.final);
  // The date is the server's, as given to the window, while the time is the station's clock at
  // this moment.
  c.dataHora = QStringLiteral("Data: ") + formatarData(m_ctx.dataServidor) + QStringLiteral(" Hora: ") +
               QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  c.filtro = linhaFiltro(f);
  c.credito = m_ctx.linhaContato + QLatin1Char(' ') + m_ctx.telefoneSuporte;
  // Opened for the text file too. There is no early return from here on, so each branch reaches
  // the closing call at the end.
  m_impressora.abrirPorta(modelo);
  const FormatosMeios formatos = m_impressora.formatos();
  if (modelo == QLatin1String("TXT")) {
    const QString nome = pedirArquivo();
    if (!nome.trimmed().isEmpty())
      if (const QString erro = gravarArquivoInteiro(nome, arquivoMeios(c, m_impressora.emitente(), formatos)); !erro.isEmpty())
        ui::error(erro, ui::captions::erro());
  } else {
    c.cabecalho = m_impressora.cabecalhoEmpresa(modelo);
    int codigo = 1;
    for (const ChamadaMeios& ch : chamadasMeios(modelo, c, formatos)) {
      codigo = m_impressora.executar(ch, modelo);
      // A failed check does not stop the remaining calls, and codigo ends up with the last call's
      // result.
      if (!ch.verificar.isEmpty()) m_impressora.verificarRetorno(codigo, modelo, ch.verificar);
    }
    // Only Daruma has its last code turned into a message; an empty message shows nothing.
    const QString retorno = modelo == QLatin1String("DARUMA") ? mensagemRetornoDaruma(codigo) : QString();
    if (!retorno.isEmpty())
      ui::showMessage(retorno, QStringLiteral("Daruma DLL Framework"),
                      retorno == QLatin1String("Retorno não esperado") ? ui::Icon::Error : ui::Icon::Information);
  }
  m_impressora.fecharPorta(modelo);
}
