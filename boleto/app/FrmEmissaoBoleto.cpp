/*
 * Runs the slip dialog from the choice of account to the report after issuing. The constructor
 * loads the accounts, the stored default and the instalments, and from then on m_banco holds the
 * loaded account while column 0 of the grid holds the ticks. Each toggle carries its tick into the
 * caller's instalment list and into the total field. The print key builds a TBoleto from the
 * fields, hands it with the list to TEmissaoBoleto::Emitir, and then prints and mails. Up to the
 * commit a failure is an exception shown by btnImprimirClick; after it, failures are gathered as
 * text lines so that an issued slip is not reported as failed.
 */
#include "boleto/app/FrmEmissaoBoleto.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <stdexcept>

#include "boleto/app/DAOBanco.h"
#include "boleto/app/EmissaoBoleto.h"
#include "boleto/app/ImpressoraBoleto.h"
#include "domain/neg/NEGPessoa.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"
#include "platform/core/NumeroBr.h"
#include "platform/mail/TFxMail.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kSecao = QStringLiteral("BANCOPADRAO");

// Counts from 1 and trims: field 2 of "X | 748 | 0101 | 123 | 1" is "748". A number outside the
// line gives an empty string.
QString campo(const QString& linha, int n) {
  const QStringList partes = linha.split(QLatin1Char('|'));
  return n >= 1 && n <= partes.size() ? partes[n - 1].trimmed() : QString();
}

// Blank, non-numeric or out-of-range text gives padrao.
int inteiro(const QString& t, int padrao) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  return ok ? v : padrao;
}

// This text is read back by lerValor and compared with "0,00" in SGConsultaDblClick, so its format
// must suit both.
QString valor(const Currency& c) { return c.toString(2, false); }

// Unreadable text counts as zero: btnImprimirClick then refuses it as a total, and emitir takes it
// as no discount.
Currency lerValor(const QString& t) { return Currency::fromString(t).value_or(Currency()); }

ConfiguracaoVandrel vandrel(const QString& pasta) {
  return ConfiguracaoVandrel(QDir(pasta).filePath(ConfiguracaoVandrel::nomeArquivo()));
}

}  // namespace

TFormEmissaoBoleto::TFormEmissaoBoleto(QWidget* AOwner, Lista<TParcela>* listaParcelas, const QString& cdOperador,
                                       ServicosEmissaoBoleto servicos)
    : QDialog(AOwner), _listaParcelas(listaParcelas), _cdOperador(cdOperador), m_servicos(std::move(servicos)) {
  // Must come first: the widget pointers start null and the steps below use them.
  montarTela();
  // A remittance committed with its slip by a program stopped before it was under its name.
  TEmissaoBoleto::ConcluirRemessasPendentes(*m_servicos.conexao);
  // The order matters: LeBancoPadrao selects by position in the list filled here, and
  // PreencheParcelas creates the columns sized and hidden after it.
  PreencheBancos();
  LeBancoPadrao();
  PreencheParcelas();
  SGConsulta->setColumnWidth(10, 100);
  for (int c = 11; c < 14; ++c) SGConsulta->setColumnHidden(c, true);
  LimpaCampos();
  // Only a warning; the form still opens.
  if (!QDir(QDir(m_servicos.pastaDoPrograma).filePath(QStringLiteral("Imagens"))).exists())
    ui::warning(QStringLiteral("Pasta com as imagens necessárias para a impressão do boleto não encontrada. Entre em contato com o "
                               "suporte do sistema para o ajuste") +
                    (m_servicos.telefoneSuporte.isEmpty() ? QString() : QStringLiteral(" pelo telefone ") + m_servicos.telefoneSuporte) +
                    QLatin1Char('.'),
                ui::captions::aviso());
}

TFormEmissaoBoleto::~TFormEmissaoBoleto() = default;

// CarregaBancoSelecionado takes the line apart again with campo, reading field 2 as the bank
// number and field 5 as the layout, so the order of the parts must not change here alone.
void TFormEmissaoBoleto::PreencheBancos() {
  CBXBanco->clear();
  // The line shows the account as the bank class needs it; the stored account beside it finds the row.
  for (const auto& b : TNEGBanco::getBancos(*m_servicos.conexao))
    CBXBanco->addItem(b->nomeBanco + QStringLiteral(" | ") + b->numeroBanco + QStringLiteral(" | ") + b->agencia + QStringLiteral(" | ") +
                          b->conta + QStringLiteral(" | ") + QString::number(b->layoutBoleto),
                      b->contaCorrente);
}

// The stored default is a position in the list, not an account. A position outside the list leaves
// nothing selected, text that is not a number counts as 0, the first line, and an exception also
// falls back to the first line.
void TFormEmissaoBoleto::LeBancoPadrao() {
  try {
    const ConfiguracaoVandrel ini = vandrel(m_servicos.pastaDoPrograma);
    const int indice = inteiro(ini.ler(kSecao, QStringLiteral("INDICE")), 0);
    CBXBanco->setCurrentIndex(indice >= 0 && indice < CBXBanco->count() ? indice : -1);
    CbxGeraArquivoRemessa->setChecked(inteiro(ini.ler(kSecao, QStringLiteral("GERAR_ARQUIVO_REMESSA")), 0) == 1);
    CarregaBancoSelecionado();
  } catch (const std::exception&) {
    CBXBanco->setCurrentIndex(0);
    CarregaBancoSelecionado();
  }
}

// Reads the account afresh from the database into m_banco. With nothing selected it returns early
// and leaves m_banco as it was. comLayout also moves the layout choice to the account's own;
// without it the operator's choice stays.
void TFormEmissaoBoleto::CarregaBancoSelecionado(bool comLayout) {
  const QString linha = CBXBanco->currentText();
  if (campo(linha, 2).isEmpty()) return;
  if (comLayout) {
    // A layout with no button of that id falls back to button 0.
    QAbstractButton* b = rgLayoutItens->button(inteiro(campo(linha, 5), 0));
    (b ? b : rgLayoutItens->button(0))->setChecked(true);
  }
  m_banco = TNEGBanco::getBanco(*m_servicos.conexao, campo(linha, 2), CBXBanco->currentData().toString());
  // An account without semRegistro is dropped again and the selection cleared, so emitir then
  // stops with "Selecione um banco!".
  if (!m_banco->semRegistro) {
    m_banco.reset();
    CBXBanco->setCurrentIndex(-1);
    ui::warning(QStringLiteral("Não é possível gerar boletos com registro para esse banco!"), ui::captions::atencao());
  }
}

void TFormEmissaoBoleto::CBXBancoChange() { CarregaBancoSelecionado(true); }

void TFormEmissaoBoleto::CBXBancoExit() { GravaBancoPadrao(); }

// Saves -1 when nothing is selected, which LeBancoPadrao restores as no selection. Its callers
// handle a failed write themselves: eventFilter shows it, emitir ignores it.
void TFormEmissaoBoleto::GravaBancoPadrao() {
  const ConfiguracaoVandrel ini = vandrel(m_servicos.pastaDoPrograma);
  ini.gravar(kSecao, QStringLiteral("INDICE"), QString::number(CBXBanco->currentIndex()));
  ini.gravar(kSecao, QStringLiteral("GERAR_ARQUIVO_REMESSA"), CbxGeraArquivoRemessa->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFormEmissaoBoleto::PreencheParcelas() {
  SGConsulta->setColumnCount(14);
  SGConsulta->setHorizontalHeaderLabels({QStringLiteral("Imprimir"), QStringLiteral("Lançamento"), QStringLiteral("Documento"),
                                         QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Acréscimo"),
                                         QStringLiteral("Desconto"), QStringLiteral("Saldo"), QStringLiteral("Amortizado"),
                                         QStringLiteral("Valor"), QStringLiteral("Nº do Boleto"), QStringLiteral("CDPESSOA"),
                                         QStringLiteral("DSSTATUS"), QStringLiteral("NRPARCELA")});
  // One empty row stays at the bottom, as the grid always had.
  const int n = parcelas();
  // Row i is instalment i, which SGConsultaDblClick relies on. The extra row gets no items.
  SGConsulta->setRowCount(n + 1);
  for (int i = 0; i < n; ++i) {
    const TParcela& p = parcela(i);
    // The first instalment's customer stands for the whole list, here and in emitir. As this also
    // runs after each issue, an address typed by hand is replaced by the registered one.
    if (i == 0 && p.pessoa) {
      const auto pessoa = TNEGPEssoa::getPessoa(*m_servicos.conexao, p.pessoa->codigo);
      edtEmail->setText(pessoa ? pessoa->dsEmailNFE : QString());
    }
    // Same order as the headers above. Every row starts as "N", whatever the instalment's flag
    // says.
    const QStringList textos = {QStringLiteral("N"), p.lancamento, p.documento, formatarData(p.emissao), formatarData(p.vencimento),
                                valor(p.acrescimo), valor(p.desconto), valor(p.saldo), valor(p.amortizado), valor(p.valor),
                                p.numeroBoleto, p.pessoa ? QString::number(p.pessoa->codigo) : QString(), p.dsStatus, p.parcela};
    for (int c = 0; c < textos.size(); ++c) SGConsulta->setItem(i, c, new QTableWidgetItem(textos[c]));
  }
}

// Keeps the headers; clearContents removes only the items.
void TFormEmissaoBoleto::LimpaGrid() {
  SGConsulta->clearContents();
  SGConsulta->setRowCount(1);
}

// The e-mail, layout and check boxes are left alone. The zero must be written exactly "0,00", the
// text SGConsultaDblClick tests for.
void TFormEmissaoBoleto::LimpaCampos() {
  const QDate hoje = QDate::currentDate();
  DtDocumento->setDate(hoje);
  DtVencimento->setDate(hoje.addDays(1));
  DtProcessamento->setDate(hoje);
  edtNumDoc->clear();
  EdtNumLancamento->clear();
  edtValor->setText(QStringLiteral("0,00"));
  edtDesconto->setText(QStringLiteral("0,00"));
}

QDate TFormEmissaoBoleto::DataVencimentoSugerida() const { return TNegParcela::GetMaiorDataVencimento(_listaParcelas); }

// Toggles one row and keeps a running total: ticking balances of 100,00 and 50,50 gives 150,50,
// and unticking the first leaves 50,50. The document and entry numbers shown are those of the last
// row ticked; unticking does not bring back earlier ones.
void TFormEmissaoBoleto::SGConsultaDblClick(int r) {
  if (r < 0 || r >= parcelas()) return;  // the empty bottom row
  TParcela& p = parcela(r);
  QTableWidgetItem* marca = SGConsulta->item(r, 0);
  if (!marca) return;
  if (marca->text() == QLatin1String("N")) {
    marca->setText(QStringLiteral("S"));
    edtValor->setText(valor(lerValor(edtValor->text()) + p.saldo));
    edtNumDoc->setText(p.documento.toUpper());
    EdtNumLancamento->setText(p.lancamento);
    p.selecionadaParaBoleto = true;
  } else if (marca->text() == QLatin1String("S")) {
    marca->setText(QStringLiteral("N"));
    // With the total already at zero nothing is subtracted; the loop below still clears the flag.
    if (edtValor->text() != QLatin1String("0,00")) {
      edtValor->setText(valor(lerValor(edtValor->text()) - p.saldo));
      p.selecionadaParaBoleto = false;
    }
  }
  // Sets every flag from its row's mark, so the grid decides what is issued. It has to precede the
  // count below, which is taken from the list.
  for (int l = 0; l < parcelas(); ++l) {
    const QTableWidgetItem* i = SGConsulta->item(l, 0);
    if (i && i->text() == QLatin1String("S")) parcela(l).selecionadaParaBoleto = true;
    if (i && i->text() == QLatin1String("N")) parcela(l).selecionadaParaBoleto = false;
  }
  Lblqtdnrdoc->setText(QStringLiteral("Selecionados--> ") + QString::number(TNegParcela::GetTotalParcelasSelecionadas(_listaParcelas)));
  // Each toggle overwrites the due date, including one typed by hand.
  DtVencimento->setDate(DataVencimentoSugerida());
}

void TFormEmissaoBoleto::BtnCancelarClick() { close(); }

// Nothing to release here: the opener owns the form and destroys it after the modal run.
void TFormEmissaoBoleto::FormClose() {}

void TFormEmissaoBoleto::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Space is consumed here once it has toggled the row. The combo's FocusOut is only observed and
// still goes on to the default handling; an ErroIni is shown instead of leaving the event handler.
bool TFormEmissaoBoleto::eventFilter(QObject* o, QEvent* e) {
  if (o == SGConsulta && e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    // As a double-click on the current row; Enter then moves on as everywhere.
    if (tecla == Qt::Key_Space || tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      SGConsultaDblClick(SGConsulta->currentRow());
      if (tecla == Qt::Key_Space) return true;
    }
  }
  if (o == CBXBanco && e->type() == QEvent::FocusOut) {
    try {
      CBXBancoExit();
    } catch (const ErroIni& x) {
      ui::error(x.mensagem(), ui::captions::erro());
    }
  }
  return QDialog::eventFilter(o, e);
}

void TFormEmissaoBoleto::btnImprimirClick() {
  if (!(lerValor(edtValor->text()) > Currency())) {
    ui::warning(QStringLiteral("Selecione uma parcela para impressão do boleto"), ui::captions::aviso());
    return;
  }
  // Keeps a second press from starting another issue while this one is still printing or sending.
  // The catch below lets execution reach the line that enables the button again.
  btnImprimir->setEnabled(false);
  try {
    emitir();
  } catch (const std::exception& e) {
    ui::error(textoDoErro(e), ui::captions::erro());
  }
  btnImprimir->setEnabled(true);
  activateWindow();  // back in front once the preview and the messages are gone
}

// Throws until Emitir returns, leaving fields and ticks in place for another try. From there on
// the slip exists, and problems go into faltou.
void TFormEmissaoBoleto::emitir() {
  if (parcelas() == 0) throw ErroBoleto(QStringLiteral("Nenhuma parcela selecionada."));
  if (!m_banco) throw ErroBoleto(QStringLiteral("Selecione um banco!"));
  const QDate vencimento = DtVencimento->date();
  // For a slip due on the 10th, the discount date is the 10th, and interest, rebate and protest
  // are dated the 11th. jurosDia goes in as a percentage and TBoleto makes it an amount: 0,0333 on
  // 200,00 is kept as 0,0666. The rebate is zero and protest is off.
  TBoleto pedido(m_banco.get(), parcela(0).pessoa, vencimento, DtDocumento->date(), DtProcessamento->date(), vencimento.addDays(1),
                 vencimento, vencimento.addDays(1), vencimento.addDays(1), edtNumDoc->text(), lerValor(edtValor->text()), Currency(),
                 m_banco->jurosDia, lerValor(edtDesconto->text()), m_banco->multaAtraso, m_banco->instrucoes, EdtNumLancamento->text(),
                 false, false, 0, TNegParcela::GetDocumentosSelecionados(_listaParcelas), false);
  // Numbered, saved and marked in one transaction; the printer lives as long as the component.
  ImpressoraBoleto impressora(m_servicos.pastaDoPrograma);
  // The remittance asked for is written in the slip's own commit: a stop later never leaves it unremitted.
  std::optional<RemessaNaEmissao> remessa;
  // Left empty, it makes Emitir skip the remittance.
  if (CbxGeraArquivoRemessa->isChecked()) remessa = RemessaNaEmissao{m_servicos.pastaDoPrograma};
  RemessaGerada gerada;
  int sequencial = 0;
  // Declared after impressora and so destroyed before it, as the component uses the printer
  // attached to it.
  const std::unique_ptr<TFxBoleto> boleto =
      TEmissaoBoleto::Emitir(*m_servicos.conexao, pedido, *_listaParcelas, rgLayoutItens->checkedId(), inteiro(_cdOperador, 0),
                             impressora.anexar(), remessa, &gerada.arquivo, &sequencial);
  // Emitir wrote the issued number into m_banco through the pointer in pedido. It is copied now
  // because CarregaBancoSelecionado below replaces m_banco.
  const QString numero = m_banco->nossoNumero;
  QStringList faltou;
  if (remessa) {
    TNEGBoleto::CopiarRemessa(*m_banco, sequencial, gerada);
    if (!gerada.falhaCopia.isEmpty()) faltou << QStringLiteral("- ") + gerada.falhaCopia;
  }
  // Must precede the refresh below, which refills the e-mail field and reloads m_banco, both read
  // by this call.
  faltou += depoisDaGravacao(*boleto, impressora);
  // A failed refresh is swallowed: the slip is already committed, and an exception here would show
  // "Erro" and lose the lines in faltou.
  try {
    LimpaCampos();
    LimpaGrid();
    PreencheParcelas();
    CarregaBancoSelecionado();
    GravaBancoPadrao();
  } catch (const std::exception&) {
  }
  if (!faltou.isEmpty())
    ui::warning(QStringLiteral("O boleto nosso número ") + numero + QStringLiteral(" foi emitido e gravado, mas:\n") + faltou.join(QLatin1Char('\n')),
                ui::captions::atencao());
}

// Each step after the commit runs whatever the one before it did; what did not happen is told.
QStringList TFormEmissaoBoleto::depoisDaGravacao(TFxBoleto& boleto, ImpressoraBoleto& impressora) {
  // Returns one line for each step that failed, empty when none did.
  QStringList faltou;
  db::Connection& c = *m_servicos.conexao;
  const QString nome = parcela(0).pessoa ? parcela(0).pessoa->nome : QString();
  QString pdf;
  try {
    // If this throws, pdf stays empty, which is how the e-mail step below knows there is nothing
    // to attach.
    pdf = TNEGBoleto::ImprimirBoleto(boleto, true, TNEGBoleto::NomeArquivoPdf(nome, m_banco->nossoNumero), m_servicos.pastaDoPrograma,
                                     impressora.impressao());
  } catch (const std::exception& e) {
    faltou << QStringLiteral("- a impressão ou o PDF não foram concluídos: ") + textoDoErro(e);
  }
  const QString email = edtEmail->text().trimmed();
  // Needs both the tick and an address.
  if (cbxEnviarEmail->isChecked() && !email.isEmpty()) {
    if (pdf.isEmpty()) {
      faltou << QStringLiteral("- o e-mail para ") + email + QStringLiteral(" não foi enviado: o PDF não foi gerado.");
    } else {
      QString motivo;
      try {
        // An empty result means sent; otherwise it is the reason, reported in the same way as an
        // exception's text.
        motivo = TFxMail::enviarEsperando(m_servicos.email.relay, TNEGBoleto::MensagemBoleto(c, m_servicos.email, pdf, email, nome));
      } catch (const std::exception& e) {
        motivo = textoDoErro(e);
      }
      if (!motivo.isEmpty()) faltou << QStringLiteral("- o e-mail para ") + email + QStringLiteral(" não foi enviado: ") + motivo;
    }
  }
  return faltou;
}
