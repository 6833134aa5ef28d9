/*
 * Runs the printing sequence of an NFC-e in a fixed order: drawer, DANFC-e, card receipts or
 * purchase summary, call ticket and e-mail. R carries the outcome of the DANFC-e alone and decides
 * whether card receipts follow. Steps belonging to other subsystems go through the
 * PassosAposDanfce interface. An exception from an unguarded step ends the sequence with a
 * warning, and R keeps the value it had by then.
 */
#include "emission/receipts/ImpressaoDanfce.h"

#include <exception>

#include "emission/receipts/Danfce.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kCaption = QStringLiteral("DANFE NFC-e");

bool receptora(const QString& m) {
  return m == QLatin1String("DARUMA") || m == QLatin1String("EPSON") || m == QLatin1String("BEMATECH") ||
         m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER");
}

// Every brand's result is judged, so a failed print is never silent.
int imprimir(EstacaoImpressao& e, const ConfiguracaoRecibos& c, const ReciboComposto& r) {
  const QString& m = c.modeloImpressora;
  const int resultado = enviarRecibo(e, m, r);
  if (m == QLatin1String("DARUMA"))
    MostrarRetornoDaruma(resultado, QStringLiteral("Impressora Daruma"), QStringLiteral("Retorno não esperado na impressão DANFE da NFC-e."));
  else
    VerificarRetornoImpressora(resultado, m, kCaption, true, e.ultimoErro());
  return resultado;
}

// For steps whose failure must not stop the sequence or show the printer warning. Only exceptions
// derived from std::exception are swallowed.
void ignorandoFalhas(const std::function<void()>& passo) {
  try {
    passo();
  } catch (const std::exception&) {
  }
}

}  // namespace

int impressaoDanfNFCe(EstacaoImpressao& e, const ImpressaoDanfce& d, PassosAposDanfce& passos, const std::function<QDateTime()>& relogio) {
  const ConfiguracaoRecibos c = e.configuracao();
  const QString& marca = c.modeloImpressora;
  // Read once, so the DANFC-e and the purchase summary work from the same moment.
  const QDateTime agora = relogio();
  int R = 0;
  try {
    if (marca == QLatin1String("DARUMA")) VerificarImpressoraDaruma(e, false);
    AbrirGavetaDinheiro(e, marca);
    // Only type 0 asks. A refusal hands the note to the component's DANFC-e and sets R to 1, so
    // the card receipts are still printed.
    if (c.tipoDanfNfc == 0 && !ui::confirm(QStringLiteral("Deseja imprimir o DANFE?"), ui::captions::confirmacao())) {
      passos.imprimeDanfeNFCeFX(false);
      R = 1;
    } else if (marca.isEmpty()) {
      passos.imprimeDanfeNFCeFX(false);
      R = 1;
    } else if (receptora(marca)) {
      R = imprimir(e, c, textoDanfce(c, d.venda, agora));
    }
    const PagamentoDanfce& p = d.venda.pagamento;
    if (!d.lancamentoSemFinanceiro) {
      if (d.temPagamento && p.cartao > Currency()) {
        // Card takes precedence: a sale with both card and store credit gets no purchase summary.
        // A brand that is not recognised leaves R at 0 and so skips the card receipts.
        if (R == 1) ignorandoFalhas([&] { passos.imprimirComprovantesTEFVenda(); });
      } else if (d.temPagamento && p.crediario > Currency() && d.imprimirPromissoria == QLatin1String("S")) {
        // No skips the summary only: the call ticket and the e-mail still follow.
        if (ui::confirm(QStringLiteral("Deseja imprimir a promissória desta venda a prazo para este cliente?"), ui::captions::aviso(),
                        ui::Button::No, ui::Icon::Confirmation)) {
          if (marca.isEmpty()) {
            passos.imprimirDuplicatasLancamento();
          } else {
            ResumoCompra resumo = d.resumo;
            resumo.dataHoraEmissao = dataHoraDanfce(d.venda.emissao, agora);
            // Both copies are sent even if the first fails, each with its own message, and R is
            // not changed by them.
            const ReciboComposto copia = textoResumoCompra(c, resumo);
            if (!copia.vazio())
              for (int via = 0; via < 2; ++via) imprimir(e, c, copia);
          }
        }
      }
      if (d.senha) ImprimirSenhaPainel(*d.senha, d.pastaSenha, d.programaSenha);
    }
    // Does not depend on R, so a DANFC-e that failed with a code is still followed by the e-mail.
    if (!d.venda.dest.email.isEmpty() || c.tipoDanfNfc == 5) ignorandoFalhas([&] { passos.enviarXmlNFCeEmail(); });
  } catch (const std::exception&) {
    ui::warning(kMensagemFalhaDanfce, ui::captions::aviso());
  }
  return R;
}
