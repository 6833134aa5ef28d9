// Freight, carrier, the ordered checks of the confirmation, the hand-over to the sale screen, the
// exit and the close of the header window.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/helpers/RotinasTexto.h"
#include "sale/header/EscolhaEnderecoEntrega.h"
#include "platform/ui/ContainerHelpers.h"
#include "platform/ui/MessageService.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/RegrasCabecalho.h"
#include "sale/header/TFormReferenciamento.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/items/FormatosItem.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

using namespace cabecalho;

// Turns what is on the header window into the sale's CabecalhoNFe and decides when the window may
// close. Leaving the freight, carrier and plate fields normalises them and loads carrier data.
// Confirming runs confirmarChecagens, whose refusals leave the window open, then
// entregarCabecalho, which sends freight to the sale screen, snapshots the controls through
// cabecalho() and stores the result in the shared EstadoPrincipal. Closing goes through done(),
// which obeys only when m_fechando was set beforehand, so each exit path sets that flag before
// accept() or reject(). FormClose then clears it and updates the sale screen.
QString TFrmDestinatario::cnpjDigitos() const { return somenteDigitos(EdtCnpjCpf->text()); }

// Ignored while the window is hidden, so setting the option from code then neither moves the focus
// nor clears the carrier. Items from 0 up to just below kSemFrete carry freight and open the value
// field; kSemFrete or no selection (-1) locks it, zeroes the value and drops the chosen carrier.
void TFrmDestinatario::RGFreteClick() {
  if (!isVisible()) return;
  const bool comFrete = RGFrete->itemIndex() >= 0 && RGFrete->itemIndex() < kSemFrete;
  travar(EdtVlFrete, !comFrete);
  m_tela.liberarFrete(comFrete);
  if (comFrete) {
    EdtVlFrete->selectAll();
    EdtVlFrete->setFocus();
    return;
  }
  EdtVlFrete->setText(QStringLiteral("0,00"));
  CbxTransp->setEditText(QString());
  CbxTransp->setCurrentIndex(-1);
}

void TFrmDestinatario::EdtVlFreteExit() { EdtVlFrete->setText(itens::FormatarEditDecimal(EdtVlFrete->text(), 2, true)); }

void TFrmDestinatario::limparTelaTransportadora() {
  CbxTransp->setCurrentIndex(-1);
  CbxTransp->setEditText(QString());
  CbxPlaca->setCurrentIndex(-1);
  CbxPlaca->setEditText(QString());
  for (QLineEdit* e : {EdtEndTransp, EdtCidTransp, EdtCpf, EdtRg, EdtRNTC, MskPlaca}) e->clear();
  CbxUFTransp->clear();
}

// The carrier's code is field 2 of the combo text, split at "|". With no item selected or no row
// found, the carrier fields keep what they had.
void TFrmDestinatario::preencheDadosTransportadora() {
  if (CbxTransp->currentIndex() < 0) return;
  const int codigo = ExtrairCampoSeparado(CbxTransp->currentText(), QStringLiteral("|"), 2).trimmed().toInt();
  const std::optional<TransportadorNFe> t = lerTransportador(m_c, codigo);
  if (!t) return;
  CbxUFTransp->setText(t->uf);
  EdtEndTransp->setText(t->endereco);
  EdtCidTransp->setText(t->cidade);
  EdtCpf->setText(t->cpfCnpj);
  EdtRg->setText(t->ieRg);
  EdtRNTC->setText(t->rntc);
}

// Text that matches no item gives -1, which deselects the combo.
void TFrmDestinatario::setarItenIndexComboTransportadora() {
  CbxTransp->setCurrentIndex(CbxTransp->findText(CbxTransp->currentText()));
}

// Accepts typed text only when it equals an item. The carrier's data is read again only when the
// match differs from the current index, so leaving the combo unchanged keeps edits made by hand in
// the address fields.
void TFrmDestinatario::CbxTranspExit() {
  const int achado = CbxTransp->findText(CbxTransp->currentText());
  if (achado != CbxTransp->currentIndex()) {
    CbxTransp->setCurrentIndex(achado);
    if (achado >= 0) preencheDadosTransportadora();
  }
  // Worked out after the index has settled. An NFC-e requires the carrier fields even with no
  // carrier; other notes require them only with a carrier chosen and a type other than TipoF11.
  // DestacarCamposObrigatoriosVazios later stops the confirmation on these marks.
  const bool marca = m_estado.isNFC || (RgTipo->itemIndex() != TipoF11 && CbxTransp->currentIndex() >= 0);
  for (QLineEdit* e : {EdtEndTransp, EdtCidTransp, EdtCpf}) setRequired(e, marca);
  // Text that matched no item is wiped here together with the plate and the address fields.
  if (CbxTransp->currentIndex() < 0) limparTelaTransportadora();
}

// Only warns: the plate stays in the field and cabecalho() still carries it.
void TFrmDestinatario::MskPlacaExit() {
  // Passing through an empty plate is no plate to warn about.
  if (placaDigitada().isEmpty() || CbxEstado->text() == m_estado.vEstado) return;
  ui::showMessage(QStringLiteral("Essa placa não será adicionada ao XML, porque a SEFAZ rejeitará a nota. Somente "
                                 "permitido para destinatário da mesma UF. A placa será adicionada na emissão do MDF-e."),
                  ui::captions::aviso(), ui::Icon::Information);
}

// An NFC-e is left out because its presence code is set by the confirmation: 4 for home delivery,
// 1 when the operator goes on without a document.
void TFrmDestinatario::cbxIndPresencaChange() {
  if (!m_estado.isNFC) m_estado.cabecalho.indPres = codigoPresenca(cbxIndPresenca->currentIndex());
}

// "ABC-1234" gives "ABC1234"; a field holding only the hyphen gives an empty string, which is what
// MskPlacaExit tests.
QString TFrmDestinatario::placaDigitada() const { return QString(MskPlaca->text()).remove(QLatin1Char('-')).trimmed(); }

CabecalhoNFe TFrmDestinatario::cabecalho() const {
  // Starts from the stored header so that values with no control here, such as indPres and
  // vendaExportacao, survive the copy. The method itself changes nothing in the state.
  CabecalhoNFe c = m_estado.cabecalho;
  c.tipo = RgTipo->itemIndex();
  c.natureza = CbxNatureza->currentIndex();
  c.emissao = DtLancto->date();
  c.saida = DtSaida->date();
  c.lancamento = EdtLancto->text();
  const int frete = RGFrete->itemIndex();
  // With no freight option selected the mode is 9. An amount that cannot be parsed counts as zero.
  c.modFrete = frete >= 0 ? tipoDeFrete(frete).modFrete : 9;
  c.valorFrete = Currency::fromString(EdtVlFrete->text()).value_or(Currency());
  c.transportador = {CbxTransp->currentIndex() >= 0 ? ExtrairCampoSeparado(CbxTransp->currentText(), QStringLiteral("|"), 2).trimmed() : QString(),
                     CbxTransp->currentIndex() >= 0 ? ExtrairCampoSeparado(CbxTransp->currentText(), QStringLiteral("|"), 1).trimmed() : CbxTransp->currentText(),
                     EdtEndTransp->text(), EdtCidTransp->text(), CbxUFTransp->text(), EdtCpf->text(), EdtRg->text(),
                     EdtRNTC->text()};
  c.placa = placaDigitada();
  c.ufPlaca = CbxPlaca->currentText();
  c.codigoVendedor = codigoDoVendedor();
  DestinatarioNFe& d = c.destinatario;
  d.codigo = EdtCdDestinatario->text().trimmed().toInt();
  d.nome = EdtFantasia->text();
  d.razaoSocial = edtRazaoSocial->text().trimmed();
  d.endereco = EdtEndereco->text();
  d.numero = EdtNumero->text();
  d.cep = somenteDigitos(MskCep->text());
  d.bairro = EdtBairro->text();
  d.cidade = Edtcidade->text();
  d.codigoMunicipio = edtCdMunicipio->text();
  d.uf = CbxEstado->text();
  d.telefone = EdtTelefone->text();
  d.cpfCnpj = somenteDigitos(EdtCnpjCpf->text());
  d.ie = EdtIERG->text();
  d.cadastradoComo = EdtCadastradoComo->text();
  d.estrangeiro = chkEstrangeiro->isChecked();
  if (d.uf == QLatin1String("EX")) {
    d.cPais = EdtCdPais->text();
    d.xPais = EdtPais->text();
  }
  // An empty UF or one equal to vEstado gives 1, any other gives 2, "EX" included;
  // entregarCabecalho raises it to 3 for an export sale and forces 1 for a home delivery.
  d.idDest = d.uf.isEmpty() || d.uf == m_estado.vEstado ? 1 : 2;
  return c;
}

// False means the confirmation must stop, either because something has to be corrected or because
// this method has already closed the window itself. Digits alone are counted: 11 are checked as a
// CPF, 14 as a CNPJ, and any other length, zero included, leads to the question.
bool TFrmDestinatario::validarDocumentoEntrega() {
  const QString d = cnpjDigitos();
  const QString legenda = QStringLiteral("Conato: ") + EdtTelefone->text();
  if (d.size() != 11 && d.size() != 14) {
    const ui::Button b = ui::ask(
        QStringLiteral("NFC-e com entrega em domicílio é obrigatorio o CPF ou CNPJ do destinatário, selecione SIM para "
                       "fazer a correção, ou NÃO para confirmar sem a impressão do frete no DANFE."),
        legenda, ui::Icon::Warning, {ui::Button::Yes, ui::Button::No});
    if (b == ui::Button::Yes) {
      travar(EdtCnpjCpf, false);
      EdtCnpjCpf->setFocus();
      return false;
    }
    if (freteArredondadoZero(Currency::fromString(EdtVlFrete->text()).value_or(Currency()))) {
      ui::information(QStringLiteral("Selecione a opção [F4] Sair e inicie novamente a venda. Para emitir uma NFC-e com "
                                     "entrega em domicílio, é necessário fornecer os dados do destinatário."),
                      ui::captions::atencao());
      return false;
    }
    // The operator goes on without a document: the recipient is dropped and rebuilt, freight
    // becomes zero and presence becomes 1 instead of 4. Returning false after accept() keeps
    // btnConfirmarCClick from running entregarCabecalho and accepting a second time.
    m_estado.isNFC = true;
    m_estado.dest.reset();
    EdtVlFrete->setText(QStringLiteral("0,00"));
    RGFrete->setItemIndex(kSemFrete);
    getDestinatario();
    m_estado.cabecalho.indPres = 1;
    m_estado.cabecalho.destinatario.naoContribuinteICMS = true;
    m_fechando = true;
    accept();
    return false;
  }
  if (d.size() == 11 && !ValidaCpfCnpj(d)) {
    ui::error(QStringLiteral("CPF inválido."), legenda);
    return false;
  }
  if (d.size() == 14 && !ValidaCpfCnpj(d)) {
    ui::error(QStringLiteral("CNPJ inválido."), legenda);
    return false;
  }
  return true;
}

bool TFrmDestinatario::validarBairroEntrega() {
  if (!EdtBairro->text().trimmed().isEmpty()) return true;
  ui::showMessage(QStringLiteral("NFC-e com entrega em domicílio é obrigatorio o bairro do destinatário."),
                  QStringLiteral("Conato: ") + EdtTelefone->text(), ui::Icon::Warning);
  // The field may be locked, so it is opened before taking the focus; the operator then confirms
  // again.
  travar(EdtBairro, false);
  EdtBairro->setFocus();
  return false;
}

// Natures 1, 2 and 8 need a reference: a filled reference list, or the consigned box ticked in the
// reference window. Otherwise that window is brought up and this attempt ends with false, whatever
// is chosen there. With nature 2 and an empty list the first confirmation stops, and the next one
// passes once the list has an entry.
bool TFrmDestinatario::verificarReferenciamento() {
  const int n = CbxNatureza->currentIndex();
  if (n != 1 && n != 2 && n != 8) return true;
  if (m_estado.listas.listaDeReferenciamento && !m_estado.listas.listaDeReferenciamento->empty()) return true;
  if (m_referencias && m_referencias->chkConsignado->isChecked()) {
    ui::showMessage(QStringLiteral("O referenciamento será feito na tela de referenciamento de consignados."),
                    ui::captions::aviso(), ui::Icon::Information);
    return true;
  }
  ui::showMessage(QStringLiteral("Confira se o referenciamento está correto. O referenciamento é obrigatório para as "
                                 "notas de Devolução ou Complemento!"),
                  ui::captions::aviso(), ui::Icon::Information);
  subirTelaReferenciamento(EdtCdDestinatario->text().trimmed().toInt(), edtRazaoSocial->text(), QString());
  return false;
}

// The checks run in a fixed order and stop at the first refusal. Some of them also change things:
// they unlock fields, force the nature, load the recipient or, in the delivery check, close the
// window. It is therefore not a query to be called freely.
bool TFrmDestinatario::confirmarChecagens() {
  const int codigo = EdtCdDestinatario->text().trimmed().toInt();
  if (lojaNaRegra("naoContribuinte") && CbxNatureza->currentIndex() == 0 &&
      destinatarioNaoContribuinte(cnpjDigitos(), EdtIERG->text(), indIEDest(m_c, codigo))) {
    ui::information(QStringLiteral("Foi definido pela administração da empresa que não será permitido venda para não "
                                   "contribuinte de ICMS."),
                    ui::captions::atencao());
    return false;
  }
  // A restored note keeps the date it was issued on, however long ago.
  if (!m_estado.notaCarregadaDoXML && !dataDeEmissaoAceita(DtLancto->date(), m_tela.dataServidor())) {
    ui::information(QStringLiteral("A data de emissão não poderá ser inferior a 30 dias."), ui::captions::atencao());
    return false;
  }
  // The district is looked at only after the document passes, so a window already closed by
  // validarDocumentoEntrega gets no further message.
  if (m_tela.abaNFC() && (!validarDocumentoEntrega() || !validarBairroEntrega())) return false;
  const bool importacao = m_tela.marcada(ServicosTelaVenda::Caixa::Importacao);
  // An import fixes the nature at 9 before the later checks read it, and skips the required fields
  // of the recipient panel; those of the header panel still apply.
  if (importacao) CbxNatureza->setCurrentIndex(9);
  if (CbxEstado->text() == QLatin1String("EX") && m_estado.dest) {
    m_estado.cabecalho.destinatario.cPais = EdtCdPais->text();
    m_estado.cabecalho.destinatario.xPais = EdtPais->text();
  }
  if (!importacao && !DestacarCamposObrigatoriosVazios(pnlDestinatario)) return false;
  if (!DestacarCamposObrigatoriosVazios(pnlOpcoesNFe)) return false;
  if (RgTipo->itemIndex() < 0) {
    ui::information(QStringLiteral("Para confirmar, é necessário selecionar um tipo de lançamento!"), ui::captions::atencao());
    if (RgTipo->isEnabled()) RgTipo->setFocus();
    return false;
  }
  if (EdtCdDestinatario->text().trimmed().isEmpty()) {
    ui::information(QStringLiteral("Para confirmar, é necessário selecionar um destinatário!"), ui::captions::atencao());
    if (EdtCdDestinatario->isEnabled()) EdtCdDestinatario->setFocus();
    return false;
  }
  if (codigoDoVendedor() <= 0) {
    ui::information(QStringLiteral("Para confirmar, é necessário selecionar um vendedor ou responsável, que esteja "
                                   "cadastrado no sistema!"),
                    ui::captions::atencao());
    if (CbxVendedor->isEnabled()) CbxVendedor->setFocus();
    return false;
  }
  // Code, type and seller are known to be filled by now, so the recipient is loaded only for a
  // header that passed those checks.
  if (!m_estado.dest) eventoExitCodigoDestinatario(true);
  const QString documentos = documentosDoTipo(RgTipo->itemIndex(), !m_estado.listaDeCuponsEstaVazia(),
                                              !m_estado.listaDePedidosEstaVazia(), !m_estado.listaDePrevendaEstaVazia());
  if (!documentos.isEmpty()) {
    ui::information(documentos, ui::captions::atencao());
    return false;
  }
  if (!verificarReferenciamento()) return false;
  // Having no freight option selected also counts as freight here, so a zero value is questioned
  // then too.
  if (RGFrete->itemIndex() != kSemFrete && Currency::fromString(EdtVlFrete->text()).value_or(Currency()) == Currency() &&
      !ui::confirm(QStringLiteral("Tem certeza que o valor do frete é 0,00 (zero)?"), ui::captions::confirmacao(),
                   ui::Button::Yes, ui::Icon::Warning))
    return false;
  return true;
}

void TFrmDestinatario::aplicarFreteNaNota() {
  const int n = CbxNatureza->currentIndex();
  // A nature without freight overrides whatever was chosen; no nature is treated as nature 0.
  if (naturezaOperacao(n < 0 ? 0 : n).semFrete) {
    RGFrete->setItemIndex(kSemFrete);
    EdtVlFrete->setText(QStringLiteral("0,00"));
  }
  const int item = RGFrete->itemIndex() < 0 ? kSemFrete : RGFrete->itemIndex();
  const QString rotulo = QString::fromUtf8(tipoDeFrete(item).rotulo);
  // Read before definirFrete hands over the new value, since the comparison below needs the old
  // one. With items in the sale, going from 10,00 to 15,00 recalculates the totals, while 10,00 to
  // 10,00 does not.
  const Currency daTela = Currency::fromString(m_tela.freteDaTela()).value_or(Currency());
  const Currency doForm = Currency::fromString(EdtVlFrete->text()).value_or(Currency());
  m_tela.definirFrete(EdtVlFrete->text(), rotulo);
  if (!m_estado.listaDeItensEstaVazia() && daTela != doForm) m_tela.calcularTotaisNF();
}

// The order matters: freight is settled first because cabecalho() reads its controls, and the
// recipient is rebuilt before the snapshot is taken.
void TFrmDestinatario::entregarCabecalho() {
  aplicarFreteNaNota();
  // Decided while isNFC still holds its incoming value, because the next line clears it for
  // everything but a home delivery. Later steps use entrega or the updated flag.
  const bool entrega = m_estado.isNFC && cbxIndPresenca->currentIndex() == 4;
  if (!entrega) m_estado.isNFC = false;
  PegaVencimento(m_c, EdtCdDestinatario->text().trimmed().toInt(), m_estado);
  // A recipient whose code field is disabled is discarded so that getDestinatario builds it again
  // from the window.
  if (m_estado.dest && !EdtCdDestinatario->isEnabled()) m_estado.dest.reset();
  if (!m_estado.dest) getDestinatario();
  CabecalhoNFe c = cabecalho();
  c.indPres = entrega ? 4 : codigoPresenca(cbxIndPresenca->currentIndex());
  DestinatarioNFe& d = c.destinatario;
  if (chkEstrangeiro->isChecked()) {
    // Taken from the raw text because cabecalho() kept digits only: "AB123" stays whole here,
    // while cpfCnpj would have held "123" and is cleared.
    d.idEstrangeiro = EdtCnpjCpf->text().trimmed();
    d.cpfCnpj.clear();
    if (EdtBairro->text().trimmed().isEmpty()) EdtBairro->setText(QStringLiteral("EX"));
    if (Edtcidade->text().trimmed().isEmpty()) Edtcidade->setText(QStringLiteral("EX"));
    // The snapshot was taken before "EX" was filled in, so both values are copied again.
    d.bairro = EdtBairro->text();
    d.cidade = Edtcidade->text();
    if (c.vendaExportacao) d.idDest = 3;
  }
  if (entrega) {
    d.naoContribuinteICMS = true;
    d.idDest = 1;
  }
  // Stored before tributarNaUFDaEntrega, which receives only the state.
  m_estado.cabecalho = c;
  if (m_estado.dest) {
    preencherDestinatario(*m_estado.dest, c);
    m_estado.dest->_UFDestinatario.clear();  // the form's state is the recipient's own again
    if (!m_estado.isNFC) tributarNaUFDaEntrega(m_estado);
  }
  if (lojaNaRegra("impostosAbertos"))
    for (const char* campo : {"pnlCamposImposto", "cbxCST", "EdtIcmsDevolucao", "edtReducaoICMS"})
      m_tela.liberarCampoItem(QLatin1String(campo), true);
  perguntarCfopCst00(d.uf);
  if (d.uf != m_estado.vEstado) m_tela.definirCaixa(ServicosTelaVenda::Caixa::ComprasNet, false, false);
  // A non-contributor of another state has its FCP and interstate rates typed.
  if (m_tela.habilitaEditFCP() && m_estado.tipoAtividade != QLatin1String("D")) abilitarCamposParaDevolucaoFornecedor(true);
}

// The stores of the rule may sell the CST 00 items of a first note of goods with CFOP 5106 or 6106.
void TFrmDestinatario::perguntarCfopCst00(const QString& ufDestinatario) {
  // Cleared first so that a yes given for an earlier note does not carry over when the question is
  // skipped.
  m_estado.alterarCfopCst00 = false;
  const int n = CbxNatureza->currentIndex();
  // Asked only for TipoF7 with no items yet and natures 0 or 3 to 7.
  if (!lojaNaRegra("cfop5106") || !m_estado.listaDeItensEstaVazia() || RgTipo->itemIndex() != TipoF7 || n < 0 || n == 1 ||
      n == 2 || n > 7)
    return;
  // Case is ignored: with vEstado "SP", a recipient in "sp" is offered 5106 and one in "MG" 6106.
  const bool outroEstado = ufDestinatario.trimmed().toUpper() != m_estado.vEstado.toUpper();
  m_estado.alterarCfopCst00 = ui::confirm(
      outroEstado ? QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 6106?")
                  : QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 5106?"),
      ui::captions::confirmacao());
}

void TFrmDestinatario::btnConfirmarCClick() {
  if (!confirmarChecagens()) return;
  m_tela.NfseSemInscricaoMunicipal();
  entregarCabecalho();
  m_fechando = true;
  accept();
}

// Three ways out: an NFC-e releases its pre-sale and cancels the screen, a button captioned "[F4]
// Cancelar" cancels it in another mode, and otherwise the window just closes. The caption itself
// selects the branch, so changing that text changes the behaviour.
void TFrmDestinatario::btnSairCClick() {
  if (m_estado.isNFC) {
    const QString prevenda = m_tela.numeroPrevenda();
    if (!m_estado.listaDePrevendaEstaVazia() || !prevenda.isEmpty()) m_tela.desbloquearPrevenda(prevenda.toInt());
    m_fechando = true;
    reject();
    m_estado.dest.reset();
    m_tela.cancelarTela(1);
    return;
  }
  m_fechando = true;
  if (btnSairC->text() == QLatin1String("[F4] Cancelar")) {
    reject();
    m_tela.cancelarTela(2);
    return;
  }
  // Must precede reject(), which runs FormClose at once: with the recipient gone and no items, the
  // sale screen's button returns to "[F5] Iniciar Nota".
  if (m_estado.dest && m_estado.listaDeItensEstaVazia()) m_estado.dest.reset();
  reject();
}

// Refuses a close request unless one of the window's own exits has set m_fechando.
void TFrmDestinatario::closeEvent(QCloseEvent* e) {
  if (!m_fechando) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TFrmDestinatario::FormClose() {
  // Reset even on the NFC-e tab, so that the next time the window is shown Escape is refused
  // again.
  m_fechando = false;
  if (m_tela.abaNFC()) return;
  habilitarDescontoNota();
  if (m_estado.dest) {
    // Read from the stored header, not the controls, so leaving without confirming keeps the label
    // of the header already in the sale. A negative type counts as goods, which also avoids a
    // look-up with an invalid index.
    const bool servico = m_estado.cabecalho.tipo >= 0 && tipoDeLancamento(m_estado.cabecalho.tipo).servico;
    m_tela.rotuloIniciarNota(servico ? QStringLiteral("[F5] Tomador") : QStringLiteral("[F5] Destinatário"),
                             servico ? QStringLiteral("Consultar o tomador da NFS-e...")
                                     : QStringLiteral("Consultar o destinatário da NF-e..."),
                             true);
  } else {
    m_tela.rotuloIniciarNota(QStringLiteral("[F5] Iniciar Nota"), QStringLiteral("Iniciar uma NF-e ou NFS-e..."), false);
  }
  m_tela.focarCodigoProduto();
}

// accept() and reject() both arrive here. FormClose comes last because it clears the flag that
// closeEvent and this method test.
void TFrmDestinatario::done(int r) {
  // Only the window's own buttons close it; Escape and the window manager do not.
  if (!m_fechando) return;
  QDialog::done(r);
  FormClose();
}
