/*
 * Carries out the fiscal-printer operations through the driver in AmbienteECF, whose optional
 * callbacks do the waiting, permission check, till closing and launch cancelling. The driver is
 * called only for a model the operation handles, and closing the till or undoing a launch waits
 * for the driver's 1. The coupon number feeds the cancellation, and the Redução Z can print a
 * Leitura X first.
 */
#include "emission/ecf/FuncoesECF.h"

#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"

namespace {

// Any text but ECFBEMATECH passes, even an empty one; SubtotalCupomECF is stricter and insists on
// ECFDARUMA.
bool daruma(const QString& modelo) { return modelo != QLatin1String("ECFBEMATECH"); }

}  // namespace

IDriverECF& driverECF() {
  static DriverSemECF d;
  return d;
}

QString SubtotalCupomECF(AmbienteECF& a, const QString& modelo) {
  if (modelo != QLatin1String("ECFDARUMA")) return {};
  QString b;
  if (a.driver->rCFSubTotal_ECF_Daruma(b) != 1) return {};  // no answer, no subtotal
  bool ok = false;
  // 000000012345 becomes 0000000123.45, that is 123.45; text that does not parse yields zero.
  const double v = (b.mid(0, 10) + '.' + b.mid(10, 2)).toDouble(&ok);
  return formatarMascara(QStringLiteral("0.00"), ok ? v : 0);
}

bool CupomFiscalAbertoECF(AmbienteECF&, const QString&) { return false; }

QString NumeroCupomFiscalECF(AmbienteECF& a, const QString& modelo, const QString& item) {
  QString lido;
  if (daruma(modelo))
    for (int tentativa = 1; tentativa <= 5; ++tentativa) {
      lido.clear();
      a.driver->rRetornarInformacao_ECF_Daruma(item, lido);
      bool ok = false;
      const int n = lido.left(6).toInt(&ok);
      if (ok && n > 0) break;
      // A zero is read again at once, while unreadable text waits first. The fifth attempt is
      // reached only when the fourth read zero, since unreadable text there warns and stops.
      if (ok) continue;
      if (tentativa == 4) {
        ui::warning(QStringLiteral("Ocorreu um erro ao tentar pegar o número deste cupom fiscal, contact com a Vandrel inforática!"),
                    ui::captions::atencao());
        break;
      }
      if (a.esperar) a.esperar(1000);
    }
  // The till number follows the coupon number, so a caller takes the first six characters to get
  // the coupon back.
  return lido.left(6) + formatarMascara(QStringLiteral("00"), a.numeroDoCaixaECF.toInt());
}

int ImprimirComprovanteTEFNoECF(AmbienteECF& a, const QString& modelo, bool abrir, bool fechar, const QStringList& linhas,
                                const QString& numeroDaNota, const QString& valorCartao) {
  if (!daruma(modelo)) return 0;
  int r = 1;
  // Lines are printed only together with opening; a call with abrir false and fechar true just
  // closes and returns 1.
  if (abrir) {
    r = a.driver->iCCDAbrirSimplificado_ECF_Daruma(QStringLiteral("Cartao"), QStringLiteral("1"), numeroDaNota.left(6), valorCartao);
    for (int i = 0; r == 1 && i < linhas.size(); ++i) r = a.driver->iCCDImprimirTexto_ECF_Daruma(linhas[i]);
  }
  // A failure closes the receipt even when fechar is false, and r keeps the failing code because
  // the result of closing is not taken.
  if (fechar || r != 1) a.driver->iTEF_Fechar_ECF_Daruma();
  return r;
}

int ImprimirRelatorioGerencialECF(AmbienteECF& a, const QString& modelo, bool fechar, const QStringList& linhas) {
  if (!daruma(modelo)) return 0;
  int r = a.driver->iRGAbrir_ECF_Daruma(QStringLiteral("1"));
  for (int i = 0; r == 1 && i < linhas.size(); ++i) r = a.driver->iRGImprimirTexto_ECF_Daruma(linhas[i]);
  if (fechar || r != 1) a.driver->iRGFechar_ECF_Daruma();
  return r;
}

void EmitirReducaoZ(AmbienteECF& a, const QString& modelo) {
  if (!daruma(modelo) || (a.liberar && !a.liberar(QStringLiteral("513"), QStringLiteral("Emissão de Redução Z")))) return;
  if (!ui::confirm(QStringLiteral("Tem certeza que deseja fechar o caixa? \rAtenção: Caso você feche agora não poderá fazer mais vendas hoje!"),
                   ui::captions::aviso(), ui::Button::No))
    return;
  QString bruta;
  a.driver->rRetornarVendaBruta_ECF_Daruma(bruta);
  bool ok = false;
  const double v = bruta.trimmed().toDouble(&ok);
  // Only a reading that parses to zero stops here; an empty or unreadable one counts as 1 and goes
  // on, leaving the decision to the printer's answer below.
  if ((ok ? v : 1) == 0) {
    ui::warning(QStringLiteral("A venda bruta deste ECF nesta data está zerada, logo, não será possível emitir uma Redução Z sem "
                               "valores de venda para a data de hoje!"),
                ui::captions::aviso());
    return;
  }
  // The Leitura X is called without its own permission request, as this function has its check
  // above.
  if (ui::confirm(QStringLiteral("Imprimir um leitura X antes de imprimir a redução Z?"), ui::captions::aviso(), ui::Button::No))
    EmitirLeituraX(a, modelo, false);
  ui::information(QStringLiteral("Clique no botão OK e aguarde algun(s) minuto(s) pela emissão e armazenamento da redução Z no "
                                 "banco de dados."),
                  QStringLiteral("Rotina demorada"));
  // Only the printer's own yes closes the day: the till's mark and the supply block wait for it.
  if (a.driver->iReducaoZ_ECF_Daruma(QStringLiteral(" "), QStringLiteral(" ")) != 1) {
    ui::error(QStringLiteral("A impressora fiscal não emitiu a Redução Z. ") +
                  (dynamic_cast<DriverSemECF*>(a.driver) ? DriverSemECF::motivo() : QString()),
              ui::captions::erro());
    return;
  }
  if (a.marcarCaixaFechado) a.marcarCaixaFechado();
  a.ecfBloqueado = true;
  ui::information(QStringLiteral("Caixa fechado com sucesso!"), ui::captions::informacao());
}

// False means only that the user declined; true also covers launch state 2, another model and a
// printer refusal. The number is read before the question, so a.numeroDaNota changes even on a no.
bool CancelarCupomFiscal(AmbienteECF& a, const QString& modelo) {
  a.numeroDaNota = NumeroCupomFiscalECF(a, modelo, QStringLiteral("50"));
  if (!ui::confirm(QStringLiteral("Tem certeza que deseja cancelar o cupom fiscal anterior?"), ui::captions::confirmacao(), ui::Button::No))
    return false;
  bool ok = false;
  // Drops the till digits and leading zeros: 00123403 is looked up as 1234. Without the lookup
  // callback the state is 2, which returns before the printer is called.
  const int coo = a.numeroDaNota.left(6).toInt(&ok);
  const int estado = a.estadoNoR4 ? a.estadoNoR4(QString::number(ok ? coo : 0)) : 2;
  if (estado == 2 || !daruma(modelo)) return true;
  const bool cancelado = a.driver->iCFCancelar_ECF_Daruma() == 1;
  if (a.abrirGaveta) a.abrirGaveta();
  // The launch is undone only when the printer cancelled the coupon.
  if (estado == 0 && cancelado && a.cancelarLancamento) a.cancelarLancamento(a.numeroDaNota);
  return true;
}

void EmitirLeituraX(AmbienteECF& a, const QString& modelo, bool pedirPermissao) {
  if (!daruma(modelo) || (pedirPermissao && a.liberar && !a.liberar(QStringLiteral("514"), QStringLiteral("Emissão de leitura X")))) return;
  a.driver->iLeituraX_ECF_Daruma();
}

void VerificarPapelECF(AmbienteECF&, const QString&) {}
