// The save of the settlement window: the checks and questions, the plan written in one transaction,
// then the cheques, the card, the receipt and the window closed. Nothing after the commit undoes it.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/helpers/RotinasTexto.h"
#include "payment/receivables/GravacaoBaixa.h"
#include "payment/receivables/TFrmReceberParcial.h"
#include "payment/windows/Valores.h"
#include "platform/core/DataBr.h"
#include "platform/ui/MessageService.h"

// Ties each means of payment to its edit box in one place. entrada() reads the amounts through it
// and reciboBaixa() the typed text, so a new means needs a row here as well as in the enum. A
// missing row would leave a null box at the end of the array, which both loops dereference.
std::array<std::pair<MeioBaixa, QLineEdit*>, kMeiosBaixa> TFrmReceberParcial::camposDosMeios() const {
  return {{{MeioBaixa::Dinheiro, EdtDinheiro}, {MeioBaixa::ChequeVista, EdtChequeV}, {MeioBaixa::ChequePrazo, EdtChequeP},
           {MeioBaixa::Credito, EdtCredito},   {MeioBaixa::Deposito, EdtDeposito},   {MeioBaixa::Transferencia, edtTransf},
           {MeioBaixa::Pix, edtPix},           {MeioBaixa::Boleto, EdtBoleto},       {MeioBaixa::Cartao, edtCartao}}};
}

// Reads the window once, before the first question, so the checks, the plan and the save work from
// one set of figures. A change made to a box afterwards, such as a new addition, counts only when
// confirmar() runs again and calls this anew.
EntradaBaixa TFrmReceberParcial::entrada() const {
  EntradaBaixa e;
  e.cliente = codigoCliente();
  e.linhas = m_linhas;
  e.valor = valorOuZero(EdtBaixa->text());
  e.acrescimo = valorOuZero(EdtAcrescimo->text());
  e.selecao = valorOuZero(EdtSomaCheque->text());
  e.total = valorOuZero(EdtTotal->text());
  e.modoDesconto = modoDesconto();
  e.cont = cont;
  for (const auto& [m, campo] : camposDosMeios()) e.meios[m] = valorOuZero(campo->text());
  e.dataBaixa = DtBaixas->date();
  e.observacao = EdtObs->text();
  // The account line is text parted by "|", with the number in field 1 and the code in field 2.
  // With no line chosen both stay at their defaults, and recusaConta() gets to judge that first.
  if (CbConta->currentIndex() >= 0) {
    e.contaNumero = ExtrairCampoSeparado(CbConta->currentText(), QStringLiteral("|"), 1);
    e.contaCodigo = ExtrairCampoSeparado(CbConta->currentText(), QStringLiteral("|"), 2);
  }
  e.lancamentoMarcado = vLancamentoMarcado;
  e.layoutBruto = m_cfg.layoutBruto;
  e.controleBancario = usaControleBancario;
  e.baixaAutomaticaCredito = m_cfg.baixaAutomaticaCredito;
  e.creditoCliente = valorOuZero(LblCredito->text());
  return e;
}

// Checks 1 to 8 with their questions; false when the save must not go on.
bool TFrmReceberParcial::perguntasAntesDeGravar(EntradaBaixa& e) {
  const QString atencao = ui::captions::atencao();
  if (const auto r = recusaConta(e)) return ui::showMessage(r->texto, ui::captions::aviso(), ui::Icon::Warning), false;
  const Currency m = e.meios.soma();
  // Both sides are rounded to cents before they are compared, so a smaller difference raises no
  // question. An amount of zero skips this step.
  if (e.valor > Currency() && m.arredondado(2) > (e.valor + e.acrescimo).arredondado(2)) {
    const ui::Button b = ui::ask(QStringLiteral("A soma dos valores digitados é maior que o valor para baixa!\r\nDeseja "
                                                "colocar o valor adicional como um acrescimo?\r\n"),
                                 atencao, ui::Icon::Warning, {ui::Button::Yes, ui::Button::No, ui::Button::Cancel});
    // The surplus is measured from the amount alone and replaces any addition already typed. With
    // an amount of 100,00, an addition of 5,00 and means of 110,00, Yes writes 10,00, and the next
    // confirmation finds 110,00 against 110,00. All three answers stop this save, because e still
    // holds the old addition.
    if (b == ui::Button::Yes) EdtAcrescimo->setText(mascara2(m - e.valor));
    if (b == ui::Button::No) ui::warning(QStringLiteral("A soma dos valores digitados divergem do valor para baixa!"), atencao);
    return false;
  }
  // Reached with the means within amount plus addition, or with an amount not above zero, so a
  // surplus has already had its own question.
  if (const auto r = recusaSoma(e)) return ui::warning(r->texto, atencao), false;
  const QString hoje = formatarData(m_cfg.dataSistema);
  // The dates are compared as formatted text, the same text the question shows. The reference is
  // the server date taken at login, not the workstation's clock.
  if (hoje != formatarData(e.dataBaixa) &&
      !ui::confirm(QStringLiteral("A data da baixa e a data atual estão diferentes. Deseja continuar mesmo assim?\r \rData "
                                  "atual --> ") +
                       hoje + QStringLiteral("\rData baixa --> ") + formatarData(e.dataBaixa),
                   atencao))
    return false;
  if (const auto r = validarBaixa(e)) return ui::warning(r->texto, atencao), false;
  // A selection of 300,00 against an amount of 200,00 asks here, while equal figures pass
  // silently. The addition stands on both sides, so it does not by itself make a settlement
  // partial.
  if ((e.selecao + e.acrescimo).arredondado(2) != (e.valor + e.acrescimo).arredondado(2) &&
      !ui::confirm(QStringLiteral("Uma das parcelas terá baixa parcial...  Confirmar assim mesmo?"), atencao))
    return false;
  return true;
}

// Runs questions, plan, write and follow-up in that order, and each step needs the one before it.
// The confirm button doubles as the lock: it is disabled while gravarBaixa() runs, and the test at
// the top turns away a call that arrives meanwhile.
void TFrmReceberParcial::confirmar() {
  if (!BtnConfirmar->isEnabled()) return;
  EntradaBaixa e = entrada();
  if (!perguntasAntesDeGravar(e)) return;
  const PlanoBaixa plano = planejarBaixa(e);
  ContextoBaixa ctx{e.cliente, e.dataBaixa, e.observacao, m_cfg.usuario, m_cfg.dataSistema, m_cfg.turno, m_cfg.caixa,
                    e.contaNumero};
  QString recibo;
  BtnConfirmar->setEnabled(false);
  try {
    recibo = gravarBaixa(m_conexao, plano, ctx);
  } catch (const ParcelaAlterada&) {
    // Handlers are tried in order, so this specific one stands before the general one. The
    // instalments on screen are stale here, hence montaParcelas() is called again for the same
    // customer instead of letting the old selection be confirmed once more.
    BtnConfirmar->setEnabled(true);
    ui::error(QStringLiteral("As parcelas deste cliente foram alteradas em outra estação. A baixa não foi salva; "
                             "selecione as parcelas novamente."),
              ui::captions::erro());
    montaParcelas(EdtCdCliente->text(), QString());
    return;
  } catch (const std::exception&) {
    // Here the lines and typed values stay as they are, so the operator can confirm again without
    // retyping.
    BtnConfirmar->setEnabled(true);
    ui::error(QStringLiteral("Não foi possivel salvar os dados!"), ui::captions::erro());
    return;
  }
  BtnConfirmar->setEnabled(true);
  // Must come before accept(), since it still reads the window's boxes. It catches standard
  // exceptions itself, so after a commit the window closes even when a later step fails, and the
  // same settlement is not offered for saving twice.
  depoisDeGravar(e, plano, recibo);
  accept();
}

// Mixes three sources: the figures of the plan, the values gathered before the save, and text
// still standing in the window. The means go in twice, as typed text for print and as amounts; the
// text array is indexed by the enum's number, so those numbers must stay within its size.
ReciboBaixa TFrmReceberParcial::reciboBaixa(const EntradaBaixa& e, const PlanoBaixa& p, const QString& recibo) const {
  ReciboBaixa b;
  b.numero = recibo;
  b.obsParcial = p.obsBaixaParcial;
  b.totalSelecao = p.totalSelecao;
  b.auxiliarAcrescimo = p.auxiliarAcrescimo;
  b.valorBaixa = EdtBaixa->text();
  b.selecao = e.selecao;
  for (const auto& [m, campo] : camposDosMeios()) b.meios[int(m)] = campo->text();
  b.valores = e.meios;
  b.observacao = e.observacao;
  b.dataBaixa = e.dataBaixa;
  b.cliente = e.cliente;
  b.clienteTexto = CbxCliente->currentText();
  b.imprimeRestante = CheckBox1->isChecked();
  b.modoDesconto = e.modoDesconto;
  b.cidadeEmitente = m_cfg.cidadeEmitente;
  return b;
}

void TFrmReceberParcial::depoisDeGravar(const EntradaBaixa& e, const PlanoBaixa& p, const QString& recibo) {
  try {
    const Currency cheques = e.meios[MeioBaixa::ChequeVista] + e.meios[MeioBaixa::ChequePrazo];
    // Sight and term cheques are registered as one total: 50,00 and 70,00 make one call with
    // 120,00. An exception here also skips the card and the receipt.
    if (cheques > Currency() && m_cfg.cadastrarCheques) m_servicos.registrarCheques(cheques, e.cliente, CbxCliente->currentText());
    if (e.meios[MeioBaixa::Cartao] > Currency()) m_servicos.receberCartao(e.meios[MeioBaixa::Cartao], p.lancamentoBaixa);
    if (!CbImprime->isChecked()) {
      ui::information(QStringLiteral("Baixa Ok!"), ui::captions::informacao());
      return;
    }
    if (!ui::confirm(QStringLiteral("Deseja imprimir o recibo?"), ui::captions::confirmacao())) return;
    // The paper question appears only when a printer model is configured; without one the receipt
    // goes out as the page report.
    const bool texto =
        !m_cfg.modeloImpressora.isEmpty() &&
        ui::confirm(QStringLiteral("Selecione Sim para imprimir no papel 40 colunas ou Não impressora papel A4."),
                    ui::captions::confirmacao());
    m_servicos.imprimirRecibo(reciboBaixa(e, p, recibo), texto);
  } catch (const std::exception& ex) {
    // The message states that the settlement was saved and gives its receipt number, so the
    // operator does not enter it a second time.
    ui::warning(QStringLiteral("A baixa foi salva (recibo %1), mas houve um erro depois dela: %2")
                    .arg(recibo, QString::fromUtf8(ex.what())),
                ui::captions::atencao());
  }
}
