/*
 * Shows a month's issued service notes in a grid and acts on the selected row. Every reload goes
 * through carregarNotas, which queries the records and hands each XML to lerRegistro to become a
 * row. Rows carry the keys the actions need: the sale number as data on column 0, for reopening
 * the XML, and the NFS-e number in hidden column 5, for cancelling. The environment passed to the
 * constructor supplies the connection, the folders and the replaceable calls. Cancelling itself is
 * a free function that needs no window, and the window reloads after it.
 */
#include "documents/nfse/TfrmConsultaNFs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <utility>

#include "documents/nfse/CancelamentoProvedorNFSe.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr int kColunas = 6;
constexpr int kLancamento = Qt::UserRole + 1;  // the record's sale number, on column 0

// Only composes the path; callers create the folder before writing.
QString subpasta(const QString& pasta, const QString& relativo) { return QDir(pasta).filePath(QStringLiteral("Nota Fiscal de Servico/") + relativo); }

}  // namespace

// The constructor already loads the list, so the environment's connection must be set beforehand
// and must outlive the dialog, which keeps only the pointer.
TfrmConsultaNFs::TfrmConsultaNFs(QWidget* owner, AmbienteConsultaNFs a) : QDialog(owner), m_a(std::move(a)) {
  setObjectName(QStringLiteral("frmConsultaNFs"));
  setWindowTitle(QStringLiteral("Consulta de NFS-e emitidas pelo sistema"));
  setModal(true);
  // Filled in once here, so later calls can use it without testing for an empty function.
  if (!m_a.abrirUrl) m_a.abrirUrl = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("MM-yyyy"));
  // Set before the dateChanged connection further down, so choosing the initial month does not
  // start a load of its own.
  DateTimePicker1->setDate(m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate());
  edtNumero = new QLineEdit(this);
  edtNumero->setObjectName(QStringLiteral("edtNumero"));
  BtnPesquisar = new QPushButton(QStringLiteral("Filtrar"), this);
  BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
  // Enter in the number field already reloads through returnPressed. As an auto-default button of
  // a dialog this one would be clicked by the same key, and the query would run twice.
  BtnPesquisar->setAutoDefault(false);
  CkCanceladas = new QCheckBox(QStringLiteral("Visualizar somente NF canceladas"), this);
  CkCanceladas->setObjectName(QStringLiteral("CkCanceladas"));
  CkForaUF = new QCheckBox(QStringLiteral("Visualizar somente NF para fora do município"), this);
  CkForaUF->setObjectName(QStringLiteral("CkForaUF"));
  lblTotal = new QLabel(QStringLiteral("000"), this);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  // Without an address the label names no provider's site: there is nothing to click.
  const QString portal = siam() ? m_a.portalSiam : m_a.portalWebiss;
  lblPortal = new QLabel(portal.trimmed().isEmpty()
                             ? QStringLiteral("Nenhum site de consulta de NFS-e está configurado nesta estação.")
                         : siam() ? QStringLiteral("Clique no link abaixo para consultar a nota \r\nfiscal de serviço eletrônica no site do SIAM.")
                                  : QStringLiteral("Clique no link abaixo para consultar a nota \r\nfiscal de serviço eletrônica no site da WEBISS."),
                         this);
  // The button's text is the address itself, and abrirPortal reads it back from there, so changing
  // the caption changes what is opened.
  Label5 = new QPushButton(siam() ? m_a.portalSiam : m_a.portalWebiss, this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setFlat(true);
  Label5->setAutoDefault(false);
  SgDados = new QTableWidget(1, kColunas, this);
  SgDados->setObjectName(QStringLiteral("SgDados"));
  SgDados->setHorizontalHeaderLabels({siam() ? QStringLiteral("Nº VOSK / SIAM") : QStringLiteral("Nº VOSK / WEBISS"),
                                      QStringLiteral("Cod. de Verificação"), QStringLiteral("Data de Emissão"),
                                      QStringLiteral("Destinatário"), QStringLiteral("Valor"), QString()});
  // Column 5 keeps the bare NFS-e number for the cancellation; column 0 shows it joined to the RPS
  // number and cannot serve as a key.
  SgDados->setColumnHidden(5, true);
  SgDados->setSelectionBehavior(QAbstractItemView::SelectRows);
  SgDados->setSelectionMode(QAbstractItemView::SingleSelection);
  SgDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the filters, as in every other window; the arrows move between the rows.
  SgDados->setTabKeyNavigation(false);
  SgDados->verticalHeader()->hide();
  for (const auto& [coluna, largura] : {std::pair{0, 140}, std::pair{1, 140}, std::pair{2, 110}, std::pair{4, 100}})
    SgDados->setColumnWidth(coluna, largura);
  SgDados->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
  // With this policy the grid's menu is made of the actions added to it below, so no menu code is
  // needed.
  SgDados->setContextMenuPolicy(Qt::ActionsContextMenu);
  AbrirXML1 = new QAction(QStringLiteral("Abrir XML"), SgDados);
  AbrirXML1->setObjectName(QStringLiteral("AbrirXML1"));
  CancelamentodeNota1 = new QAction(QStringLiteral("Cancelamento de Nota"), SgDados);
  CancelamentodeNota1->setObjectName(QStringLiteral("CancelamentodeNota1"));
  CancelamentodeNota1->setToolTip(QStringLiteral("Usando essa opção você pode cancelar uma NFe que já esteja cancelada no VOSK mas "
                                                 "por algum motivo não foi cancelada na SEFAZ."));
  SgDados->addAction(AbrirXML1);
  SgDados->addAction(CancelamentodeNota1);

  auto* filtros = new QFormLayout;
  auto* mes = new QVBoxLayout;
  mes->addWidget(DateTimePicker1);
  mes->addWidget(new QLabel(QStringLiteral("*Referente a pasta do mês onde\r\nestão salvos os arquivos .xml"), this));
  filtros->addRow(QStringLiteral("Mês"), mes);
  auto* numero = new QHBoxLayout;
  numero->addWidget(edtNumero);
  numero->addWidget(BtnPesquisar);
  filtros->addRow(QStringLiteral("Número da NFS-e"), numero);
  filtros->addRow(CkCanceladas);
  filtros->addRow(CkForaUF);
  filtros->addRow(QStringLiteral("Total de Notas"), lblTotal);
  auto* raiz = new QVBoxLayout(this);
  raiz->addLayout(filtros);
  raiz->addWidget(SgDados, 1);
  raiz->addWidget(lblPortal);
  raiz->addWidget(Label5);
  raiz->addWidget(new QLabel(QStringLiteral("Obs: Essa consulta deve ser feita no\r\ncomputador onde foram emitidas as NFS-e."), this));
  resize(760, 480);

  connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TfrmConsultaNFs::carregarNotas);
  connect(BtnPesquisar, &QPushButton::clicked, this, &TfrmConsultaNFs::carregarNotas);
  connect(edtNumero, &QLineEdit::returnPressed, this, &TfrmConsultaNFs::carregarNotas);
  connect(CkForaUF, &QCheckBox::clicked, this, &TfrmConsultaNFs::carregarNotas);
  connect(Label5, &QPushButton::clicked, this, &TfrmConsultaNFs::abrirPortal);
  connect(AbrirXML1, &QAction::triggered, this, &TfrmConsultaNFs::AbrirXML1Click);
  connect(CancelamentodeNota1, &QAction::triggered, this, &TfrmConsultaNFs::CancelamentodeNota1Click);
  // Runs last because it uses the filters, the total label and the grid, which must all exist by
  // now.
  carregarNotas();
}

void TfrmConsultaNFs::abrirPortal() {
  const QString endereco = Label5->text().trimmed();
  // An empty address returns before the opener is called, so the warning appears only for a real
  // address that could not be opened.
  if (endereco.isEmpty() || m_a.abrirUrl(QUrl(endereco))) return;
  ui::warning(QStringLiteral("Não foi possível abrir o site: esta estação não tem um navegador configurado. Acesse o "
                             "endereço %1 em outro computador.").arg(endereco),
              ui::captions::atencao());
}

bool TfrmConsultaNFs::siam() const {
  // The test for an empty customer key keeps an installation without a company key from matching
  // it. Case is ignored.
  return !m_a.clienteSiam.trimmed().isEmpty() && m_a.empresa.toUpper() == m_a.clienteSiam.trimmed().toUpper();
}

void TfrmConsultaNFs::carregarNotas() {
  SgDados->clearContents();
  // Rows are removed before the query, so a failed query leaves no notes of the previous filter on
  // screen.
  SgDados->setRowCount(0);
  std::vector<RegistroNFSeEmitida> registros;
  try {
    registros = Vnd_NFSeEmitidas(*m_a.conexao, DateTimePicker1->date(), edtNumero->text().trimmed(),
                                 CkCanceladas->isChecked() ? QStringLiteral("S") : QString());
  } catch (const std::exception& e) {
    // The flow goes on with an empty list: the total shows "000" and the grid gets its blank row.
    ui::error(QStringLiteral("Não foi possível consultar as NFS-e emitidas: ") + QString::fromUtf8(e.what()), ui::captions::erro());
  }
  // Padded to three digits: 7 shows as "007", and 1200 stays as it is.
  lblTotal->setText(QString::number(registros.size()).rightJustified(3, QLatin1Char('0')));
  for (const RegistroNFSeEmitida& r : registros) {
    // A record without XML is passed over here, since parsing an empty text would throw and end
    // the listing.
    if (r.arquivo.isEmpty()) continue;
    try {
      lerRegistro(r);
    } catch (const std::exception&) {
      // The rows read so far stay; the listing ends at the unreadable note.
      DateTimePicker1->setFocus();
      break;
    }
  }
  // An empty result leaves one blank row with no items in its cells. The row actions rely on that:
  // they get a null item and treat it as nothing selected.
  if (SgDados->rowCount() == 0) SgDados->setRowCount(1);
  else SgDados->selectRow(0);
}

void TfrmConsultaNFs::lerRegistro(const RegistroNFSeEmitida& r) {
  // The SIAM test comes first, so that customer's notes are read as an ABRASF 2 list even when a
  // provider is configured.
  const LeitorNFSe leitor = siam()                              ? LeitorNFSe::ListaAbrasf2
                            : comProvedorNFSe(m_a.provedorNFSe) ? LeitorNFSe::Nfse
                                                                : LeitorNFSe::ListaAbrasf1;
  const LinhaNFSeEmitida l = lerNFSeEmitida(r.arquivo, leitor);
  if (CkCanceladas->isChecked() && l.codigoVerificacao == QLatin1String("CANCELADA")) return;
  // Hides takers of the company's own municipality by comparing codes as text. A note whose XML
  // gives no taker municipality stays listed as long as the company's code is set.
  if (CkForaUF->isChecked() && l.municipioTomador == m_a.cdMunicipioDoEmitente.trimmed()) return;
  const bool cancelada = l.codigoVerificacao == QLatin1String("CANCELADA");
  const int linha = SgDados->rowCount();
  SgDados->insertRow(linha);
  // The order must follow the headers and kColunas: column 4 is aligned as the value, and column 5
  // is where the cancellation looks for the number.
  const QStringList valores{l.numeros(), l.codigoVerificacao, l.dataEmissao, l.tomador, l.valor, l.numero};
  for (int c = 0; c < kColunas; ++c) {
    auto* item = new QTableWidgetItem(valores.at(c));
    if (cancelada) item->setForeground(Qt::red);
    if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The table takes ownership of the item, so nothing here deletes it.
    SgDados->setItem(linha, c, item);
  }
  // Must come after the loop, when the item of column 0 exists.
  SgDados->item(linha, 0)->setData(kLancamento, r.lancamento);
}

void TfrmConsultaNFs::AbrirXML1Click() {
  // Without a current row, or on the blank row, the item is null and the sale number stays empty,
  // which leads to the message asking for a selection.
  const QTableWidgetItem* item = SgDados->currentRow() >= 0 ? SgDados->item(SgDados->currentRow(), 0) : nullptr;
  const QString lancamento = item ? item->data(kLancamento).toString() : QString();
  QString arquivo;
  if (!lancamento.isEmpty()) {
    // A database that fails is told, and the list stays open.
    try {
      // The XML is read again by sale number within the month shown. Changing the month reloads
      // the grid, so row and month agree.
      for (const RegistroNFSeEmitida& r : Vnd_NFSeEmitidas(*m_a.conexao, DateTimePicker1->date(), lancamento, QString()))
        if (r.lancamento == lancamento) arquivo = r.arquivo;
    } catch (const std::exception& e) {
      ui::error(QStringLiteral("Não foi possível ler o XML da NFS-e: ") + QString::fromUtf8(e.what()), ui::captions::erro());
      return;
    }
  }
  if (arquivo.isEmpty()) {
    ui::warning(QStringLiteral("Selecione a linha da grade referente a NFS-e que você deseja visualizar o XML."), ui::captions::atencao());
    return;
  }
  // One fixed name, so each opened note replaces the one before it.
  const QString caminho = subpasta(m_a.pastaPrograma, QStringLiteral("xml_temp.xml"));
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  // The write answers with an error text, and an empty one means the file was written. Opening is
  // tried only then.
  if (const QString erro = gravarArquivoInteiro(caminho, arquivo.toUtf8()); !erro.isEmpty()) {
    ui::error(erro, ui::captions::erro());
    return;
  }
  if (!m_a.abrirUrl(QUrl::fromLocalFile(caminho)))
    ui::warning(QStringLiteral("Não foi possível abrir o XML: esta estação não tem um programa para abrir arquivos XML. "
                               "O arquivo foi gravado em %1.").arg(QDir::toNativeSeparators(caminho)),
                ui::captions::atencao());
}

void TfrmConsultaNFs::CancelamentodeNota1Click() {
  if (siam()) {
    ui::warning(QStringLiteral("O Web Service SIAM, não permite este tipo de operação"), ui::captions::atencao());
    return;
  }
  // Read from the hidden column, so the number goes out without the RPS part.
  const QTableWidgetItem* item = SgDados->currentRow() >= 0 ? SgDados->item(SgDados->currentRow(), 5) : nullptr;
  if (!item || item->text().trimmed().isEmpty()) return;
  cancelarNFSe(item->text().trimmed());
}

// Returns the first element, in document order, that has one of the known names and some text. The
// order of the names gives no priority, and prefixes are ignored because local names are compared.
// Unreadable or empty XML simply ends the loop with an empty result.
QString protocoloDoCancelamentoNFSe(const QString& xml) {
  static const QStringList nomes = {QStringLiteral("ProtocoloRequerimentoCancelamento"), QStringLiteral("Protocolo"),
                                    QStringLiteral("NumeroProtocolo"), QStringLiteral("nProt")};
  QXmlStreamReader r(xml);
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement && nomes.contains(r.name().toString())) {
      // Reading the text moves the reader to the element's end, so an element found empty is left
      // behind and the search continues after it.
      const QString texto = r.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
      // Cut to at most 20 characters.
      if (!texto.isEmpty()) return texto.left(20);
    }
  return {};
}

// Success needs three things in turn: the call does not throw, the code is 5000 and the alert is
// blank. Each failure shows its own message, returns false, and leaves `resposta` untouched.
bool cancelarNFSeNaPrefeitura(const std::function<CancelamentoNFSe(const QString&)>& cancelar, const QString& numero,
                              const QString& pastaPrograma, const QDate& hoje, CancelamentoNFSe* resposta) {
  const QString pasta = subpasta(pastaPrograma, QStringLiteral("Cancelamentos/") + hoje.toString(QStringLiteral("MM-yyyy")));
  CancelamentoNFSe r;
  // Override cursors stack, so this one must be removed exactly once. Both the error path and the
  // normal path do so before showing a message, or the box would appear under the wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Thrown inside the try so that an unset function takes the same path as a failed call.
    if (!cancelar) throw std::runtime_error("cancelamento de NFS-e não configurado");
    r = cancelar(numero);
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  QApplication::restoreOverrideCursor();
  if (r.codigo != 5000) {
    ui::error(QStringLiteral("Erro durante o Cancelamento\r\r") + r.mensagem, ui::captions::erro());
    return false;
  }
  // An alert counts as a failure even with code 5000, so neither the answer nor the file is handed
  // on.
  if (!r.alerta.trimmed().isEmpty()) {
    ui::error(QStringLiteral("Erro durante o Cancelamento\r\r") + r.alerta, ui::captions::erro());
    return false;
  }
  // A protocol given by the caller's function wins; the XML is searched only when it is blank.
  if (r.protocolo.trimmed().isEmpty()) r.protocolo = protocoloDoCancelamentoNFSe(r.xmlResposta);
  // Copied before the file is written, so the caller has the answer even if the disk fails.
  if (resposta) *resposta = r;
  // A stored number is outside text: only its digits name the file.
  const QString arquivo = QDir(pasta).filePath(QString(numero).remove(QRegularExpression(QStringLiteral("\\D"))) + QStringLiteral(".xml"));
  // The write is tried only if the folder exists or could be made. A failure here changes the
  // message but not the result, because the municipality has already cancelled the note.
  const bool gravado = QDir().mkpath(pasta) && gravarArquivoInteiro(arquivo, r.xmlResposta.toUtf8()).isEmpty();
  ui::information(gravado ? QStringLiteral("Cancelamento homologado com sucesso.")
                          : QStringLiteral("Cancelamento homologado com sucesso.\r\rNão foi possível gravar o XML do cancelamento em ") +
                                arquivo + QStringLiteral("."),
                  ui::captions::informacao());
  return true;
}

void TfrmConsultaNFs::cancelarNFSe(const QString& numero) {
  // The server's date, when available, names the month folder: a cancellation in March 2024 goes
  // under "03-2024". It is the day of cancelling, not the month chosen in the filter.
  cancelarNFSeNaPrefeitura(m_a.cancelar, numero, m_a.pastaPrograma, m_a.dataServidor ? m_a.dataServidor() : QDate::currentDate());
  // Reloads whether or not the cancellation succeeded, with the filters as they stand.
  carregarNotas();
}
