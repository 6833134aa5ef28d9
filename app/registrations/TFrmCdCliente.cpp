// The customer registry window: creation, the list page and its filters.
#include "app/registrations/TFrmCdCliente.h"

#include "domain/registrations/ListasCadastro.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Pairs a field name of the query result with the heading shown for it; they differ only for
// nrNumero, shown as Número.
struct ColunaGrade {
  const char* campo;
  const char* titulo;
};
const ColunaGrade kGrade[] = {{"Código", "Código"}, {"Cliente", "Cliente"}, {"Limite_Crédito", "Limite_Crédito"},
                              {"Endereço", "Endereço"}, {"Bairro", "Bairro"}, {"Cidade", "Cidade"},
                              {"Complemento", "Complemento"}, {"CEP", "CEP"}, {"Estado", "Estado"},
                              {"nrNumero", "Número"}};

// Gives the position of the first checked button in the order passed, or 0 when none is. The
// callers list the "all" button first, so 0 means no restriction; with RgPessoaJuridicas checked
// the person group gives 2.
int marcado(std::initializer_list<QRadioButton*> botoes) {
  int i = 0;
  for (QRadioButton* b : botoes) {
    if (b->isChecked()) return i;
    ++i;
  }
  return 0;
}

}  // namespace

// The pages are built first because everything after them uses their widgets. The filter signals
// are connected last, after the lists and the initial filter are set, so that filling them does
// not start searches. Database errors from the lists leave the constructor.
TFrmCdCliente::TFrmCdCliente(AmbienteCadastro& ambiente, QWidget* parent) : TFrmMdCadastro(parent), m_amb(ambiente) {
  setObjectName(QStringLiteral("TFrmCdCliente"));
  setWindowTitle(QStringLiteral("Cadastro de Clientes"));
  montarListagem();
  montarDados();
  montarVencimentos();
  montarContratos();
  const ConfiguracaoCadastro& cfg = m_amb.configuracao();
  if (cfg.localizacaoReceber)
    for (QLabel* r : TBSheetMdCadastroDados->findChildren<QLabel*>())
      if (r->buddy() == EdtLocalizacao) r->setText(QStringLiteral("Desc C Receber"));
  EdtDescVista->setVisible(cfg.descontoCliente);
  ckbIsento->setVisible(!cfg.empresaSimples);
  for (QWidget* w : {static_cast<QWidget*>(EdtCdMatriz), static_cast<QWidget*>(CbxFaturaUnica),
                     static_cast<QWidget*>(CbxNaoEmiteBoleto)})
    w->setVisible(cfg.matrizEFatura);
  CmbConsulta->addItems(nomesFiltrosCliente());
  CmbConsulta->setCurrentIndex(static_cast<int>(TipoFiltroCliente::Nome));
  // This list turns a grid column into its field name, for filling cells and for ordering by a
  // clicked heading, so it must keep the same order as the headings.
  m_colunasGrade.clear();
  DBGrid1->setColumnCount(int(std::size(kGrade)));
  QStringList titulos;
  for (const auto& c : kGrade) {
    m_colunasGrade << QString::fromUtf8(c.campo);
    titulos << QString::fromUtf8(c.titulo);
  }
  DBGrid1->setHorizontalHeaderLabels(titulos);
  DBGrid1->setColumnWidth(1, 255);
  carregarListas();
  ligarRegras();
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroConsulta);
  bloquearCampos();
  connect(EdtConsulta, &QLineEdit::textChanged, this, [this] { pesquisarClientes(); });
  for (QRadioButton* r : {RgPessoaTodas, RgPessoaFisicas, RgPessoaJuridicas, RGAtvInatvTodos, RGAtvInatvAtivos,
                          RGAtvInatvInativos, RGTipoClienteTodos, RGTipoClienteAtacado, RGTipoClienteVarejo})
    connect(r, &QRadioButton::clicked, this, [this] { pesquisarClientes(); });
  connect(dtData1, &QDateEdit::dateChanged, this, [this] { pesquisarClientes(); });
  connect(dtData2, &QDateEdit::dateChanged, this, [this] { pesquisarClientes(); });
  connect(ChkBTpcliente, &QCheckBox::toggled, this, [this](bool ligado) {
    CBTpCliente->setEnabled(ligado);
    if (ligado) {
      // Changing the index from code does not emit activated, so the search at the end of this
      // handler is the only one.
      CBTpCliente->setCurrentIndex(0);
      CBTpCliente->setFocus();
    } else {
      CBTpCliente->setCurrentIndex(-1);
    }
    pesquisarClientes();
  });
  connect(CBTpCliente, QOverload<int>::of(&QComboBox::activated), this, [this] { pesquisarClientes(); });
  connect(BtnMdImprimir, &QPushButton::clicked, this, [this] { BtnMdImprimirClick(); });
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
  // Moving between cells of one row is ignored; only a new row on the list page loads a record.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    if (linha != anterior && naListagem()) carregarCliente();
  });
  // The window still opens after this message.
  if (CBTpCliente->count() == 0)
    ui::showMessage(QStringLiteral("Para cadastrar os clients você deverá cadastrar primeiro pelo menos um Tipo "
                                           "para este cliente!\r \rAcesse o menu de cadastro, selecione Parametros e em "
                                           "seguida a opção Tipo de Cliente"),
                            ui::captions::informacao(), ui::Icon::Information);
}

// Runs once, from the constructor; a second call would append the states, regions and types again.
// The index -1 leaves a list with nothing chosen.
void TFrmCdCliente::carregarListas() {
  db::Connection& c = m_amb.conexao();
  auto estados = c.query(QStringLiteral("SELECT dsUf FROM Estado ORDER BY dsUf"));
  estados.exec();
  while (estados.next()) CbxEstado->addItem(estados.text("dsUf"));
  CbxEstado->setCurrentIndex(-1);
  auto regioes = c.query(QStringLiteral("SELECT dsRegiao, cdRegiao FROM Regiao ORDER BY dsRegiao"));
  regioes.exec();
  while (regioes.next()) CbxRegiao->addItem(regioes.text("dsRegiao"), regioes.integer("cdRegiao"));
  auto tipos = c.query(QStringLiteral("SELECT nmTipo, cdCodigo FROM TpCliente ORDER BY nmTipo"));
  tipos.exec();
  while (tipos.next()) {
    CBTpCliente->addItem(tipos.text("nmTipo"), tipos.integer("cdCodigo"));
    // The record page shows at most 20 characters of the type's name, but both lists carry the
    // same code, and the code is what the filter uses.
    CbBtpCli->addItem(tipos.text("nmTipo").left(20), tipos.integer("cdCodigo"));
  }
  CBTpCliente->setCurrentIndex(-1);
  carregarVendedores();
}

// The choice is read before the list is cleared, since clearing loses it, and is restored by code
// afterwards. The state matters because vendedoresDoCadastro is told whether a record is being
// created or changed.
void TFrmCdCliente::carregarVendedores() {
  const int atual = CbxVendedor->currentData().toInt();
  CbxVendedor->clear();
  const Tstatus e = estadoAtual(Status);
  for (const ItemLista& v : vendedoresDoCadastro(m_amb.conexao(), e == Tstatus::Novo || e == Tstatus::Alterar))
    CbxVendedor->addItem(v.nome, v.codigo);
  selecionarPorDado(CbxVendedor, atual);
}

// Zero, negative and unknown codes all end with nothing selected, because findData answers -1 for
// a code that is not in the list.
void TFrmCdCliente::selecionarPorDado(QComboBox* lista, int codigo) {
  lista->setCurrentIndex(codigo <= 0 ? -1 : lista->findData(codigo));
}

FiltroClientes TFrmCdCliente::filtroAtual() const {
  FiltroClientes f;
  // With nothing selected the index is -1, which becomes 0, the first filter.
  f.tipo = static_cast<TipoFiltroCliente>(qMax(0, CmbConsulta->currentIndex()));
  f.texto = EdtConsulta->text();
  f.data1 = dtData1->date();
  f.data2 = dtData2->date();
  f.pessoa = marcado({RgPessoaTodas, RgPessoaFisicas, RgPessoaJuridicas});
  f.situacao = marcado({RGAtvInatvTodos, RGAtvInatvAtivos, RGAtvInatvInativos});
  f.atacado = marcado({RGTipoClienteTodos, RGTipoClienteAtacado, RGTipoClienteVarejo});
  // A ticked box with no type chosen does not filter.
  if (ChkBTpcliente->isChecked() && CBTpCliente->currentIndex() >= 0) f.tipoCliente = CBTpCliente->currentData().toInt();
  // Until a heading is clicked, PARAM is not passed on and the filter keeps its default order.
  if (Clickou) f.ordemClicada = PARAM;
  f.contrato = m_amb.configuracao().contratos;
  return f;
}

// Reads the whole result into m_linhas and then redraws the grid from it. The code on the data
// page is remembered so that the same customer is selected again if still listed; otherwise the
// first row is. After a database error the grid shows only the rows read before it, possibly none.
void TFrmCdCliente::pesquisarClientes() {
  const QString posicionar = EdtCodigo->text();
  m_linhas.clear();
  try {
    auto q = consultarClientes(m_amb.conexao(), filtroAtual());
    const QStringList colunas = colunasListaClientes(m_amb.configuracao().contratos);
    while (q.next()) {
      QVariantMap linha;
      for (const QString& c : colunas) linha.insert(c, q.value(c));
      m_linhas << linha;
    }
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
  }
  // Held until the function returns, so selecting the row below does not fire currentCellChanged
  // and reload the record.
  const QSignalBlocker bloqueio(DBGrid1);
  DBGrid1->setRowCount(int(m_linhas.size()));
  int alvo = m_linhas.isEmpty() ? -1 : 0;
  for (int r = 0; r < m_linhas.size(); ++r) {
    // Inactive customers are drawn in red.
    const bool inativo = m_linhas[r].value(QStringLiteral("DsAtivo")).toString() == QLatin1String("N");
    if (m_linhas[r].value(QStringLiteral("Código")).toString() == posicionar && !posicionar.isEmpty()) alvo = r;
    for (int c = 0; c < m_colunasGrade.size(); ++c) {
      const QVariant v = m_linhas[r].value(m_colunasGrade[c]);
      QString texto = v.toString();
      // A limit of 1500 shows as 1500.00, while a null limit stays blank instead of reading as
      // zero.
      if (m_colunasGrade[c] == QLatin1String("Limite_Crédito") && !v.isNull())
        texto = QString::number(v.toDouble(), 'f', 2);
      auto* item = new QTableWidgetItem(texto);
      if (inativo) item->setForeground(Qt::red);
      DBGrid1->setItem(r, c, item);
    }
  }
  LblListados->setText(QStringLiteral("Listados --> ") + QString::number(m_linhas.size()));
  if (alvo >= 0) {
    DBGrid1->setCurrentCell(alvo, 0);
    DBGrid1->selectRow(alvo);
  }
}

int TFrmCdCliente::codigoAtual() const { return valorAtual(QStringLiteral("Código")).toInt(); }

// The grid's row number is used directly as the index in m_linhas, so the grid must not be sorted
// by itself; ordering goes through a new query. With no current row the text is empty and
// codigoAtual gives 0.
QString TFrmCdCliente::valorAtual(const QString& coluna) const {
  const int r = DBGrid1->currentRow();
  return r >= 0 && r < m_linhas.size() ? m_linhas[r].value(coluna).toString() : QString();
}

void TFrmCdCliente::CmbConsultaClick() {
  TFrmMdCadastro::CmbConsultaClick();
  const auto tipo = static_cast<TipoFiltroCliente>(CmbConsulta->currentIndex());
  const bool datas = tipo == TipoFiltroCliente::DataNascimento || tipo == TipoFiltroCliente::DataCadastro;
  LblTextoFiltro->setText(tipo == TipoFiltroCliente::DataNascimento ? QStringLiteral("Período de Nascimento")
                          : tipo == TipoFiltroCliente::DataCadastro ? QStringLiteral("Período de Cadastro")
                                                                     : QStringLiteral("Texto para Pesquisa"));
  // Searching by birth date switches to natural persons. setChecked does not emit clicked, so this
  // starts no search of its own.
  if (tipo == TipoFiltroCliente::DataNascimento) RgPessoaFisicas->setChecked(true);
  EdtConsulta->setVisible(!datas);
  EdtConsulta->setEnabled(!datas);
  for (QWidget* w : {static_cast<QWidget*>(LblA), static_cast<QWidget*>(dtData1), static_cast<QWidget*>(dtData2)})
    w->setVisible(datas);
  // Focus moves after the visibility changes, because a hidden field cannot take it.
  if (datas) dtData1->setFocus();
  else EdtConsulta->setFocus();
  pesquisarClientes();
}

// Ordering is done by the query: the field is stored in PARAM and the search is run again.
void TFrmCdCliente::DBGrid1TitleClick(int coluna) {
  const QString campo = m_colunasGrade.value(coluna);
  if (colunaNaoOrdenavel(campo)) {
    ui::showMessage(QStringLiteral("Não e possivel ordenar por Campos do Tipo BLOB E MEMO ,favor selecionar "
                                           "outra coluna com tipo diferente !"),
                            ui::captions::atencao(), ui::Icon::Information);
    // A refused column also drops the earlier clicked order; the rows on screen stay until the
    // next search.
    Clickou = false;
    return;
  }
  Clickou = true;
  PARAM = campo;
  pesquisarClientes();
}

void TFrmCdCliente::showEvent(QShowEvent* e) {
  TFrmMdCadastro::showEvent(e);
  // Later show events, such as after being minimised, must not overwrite the text the user typed.
  if (m_ativado) return;
  m_ativado = true;
  if (naListagem()) {
    EdtConsulta->setFocus();
    // The change of text fires textChanged, which runs the first search; the selection lets the
    // first key typed replace the sign.
    EdtConsulta->setText(QStringLiteral("%"));
    EdtConsulta->selectAll();
  }
}

void TFrmCdCliente::PgCtrolMdCadastroChange() {
  TFrmMdCadastro::PgCtrolMdCadastroChange();
  if (naListagem()) {
    BtnMdImprimir->setEnabled(true);
    // The list is queried again only after a save, so merely visiting another page keeps the rows
    // and the selection.
    if (salvouOCiente) pesquisarClientes();
    salvouOCiente = false;
    return;
  }
  if (PgCtrolMdCadastro->currentWidget() == TBSheetMdCdRelatorio) {
    CbxEquipamentoRel->setFocus();
    return;
  }
  // While a record is being created or changed, nothing is reloaded, so typed values survive a
  // change of page.
  if (estadoAtual(Status) == Tstatus::Padrao) {
    carregarCliente();
    bloquearCampos();
    TrataBotoesPadrao(this, Tstatus::Padrao);
  }
}

// Opens the row for viewing: the record is loaded, its fields are locked and the state goes back
// to Padrao.
void TFrmCdCliente::DBGrid1DblClick() {
  carregarCliente();
  PgCtrolMdCadastro->setCurrentWidget(TBSheetMdCadastroDados);
  bloquearCampos();
  TrataBotoesPadrao(this, Tstatus::Padrao);
  Status = {Tstatus::Padrao};
}

void TFrmCdCliente::BtnMdImprimirClick() {
  ui::showMessage(QStringLiteral("Impressão dos clientes só é permitido no vosk."), ui::captions::atencao(),
                  ui::Icon::Information);
}

// The row-change handler loads a record only on the list page, so these four buttons load it
// themselves after the base class has moved the row.
void TFrmCdCliente::BtnMdPrimeiroClick() { TFrmMdCadastro::BtnMdPrimeiroClick(); carregarCliente(); }
void TFrmCdCliente::BtnMdProximoClick() { TFrmMdCadastro::BtnMdProximoClick(); carregarCliente(); }
void TFrmCdCliente::BtnMdAnteriorClick() { TFrmMdCadastro::BtnMdAnteriorClick(); carregarCliente(); }
void TFrmCdCliente::BtnMdUltimoClick() { TFrmMdCadastro::BtnMdUltimoClick(); carregarCliente(); }
