/*
 * Reads the card receipt out of a saved answer file and prints it on whatever the station has.
 * lerViasTEF cuts the file into 48-column lines, and ImprimirComprovanteTEF then chooses between
 * the preview, a fiscal printer and imprimirNaMarca for the receipt brands.
 * ImprimirComprovantesTEFVenda runs this for the cards of a sale and tells each run whether it is
 * the first or the last. The port is closed, opened and closed again around a receipt, and a
 * fiscal printer's retry depends on that first close.
 */
#include "emission/receipts/ComprovanteTEF.h"

#include <QFile>

#include <stdexcept>

#include "emission/ecf/FuncoesECF.h"
#include "emission/receipts/EnvioRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "platform/ui/MessageService.h"

namespace {

enum class Via { Primeira, Segunda };
// Which lines carry the receipt: 029 always; 713/715 only while no 029 was read.
struct LinhaRecibo {
  const char *prefixo;
  bool somenteSem029;
  Via via;
};
const LinhaRecibo kLinhas[] = {{"029-", false, Via::Primeira}, {"713-", true, Via::Primeira}, {"715-", true, Via::Segunda}};

// Skips the ten characters before the value, takes up to 41, removes the quotes and pads to 48.
// For 029-001 = "TOTAL" the value starts at position 10, giving TOTAL and 43 spaces. A line with
// nothing after position 10 becomes a blank line.
QString coluna48(const QString &linha) {
  QString t = linha.mid(10, 41).remove(QLatin1Char('"'));
  return t.leftJustified(48, QLatin1Char(' '), true);
}

void pausa(AmbienteComprovanteTEF &a, int ms) {
  if (a.esperar) a.esperar(ms);
}

int imprimirNaMarca(AmbienteComprovanteTEF &a, const QString &marca, const ViasTEF &v) {
  EstacaoImpressao &e = *a.estacao;
  const bool dobro = a.numeroDeViasTEF > 1;
  int r = 1;
  // Keeps a failure once seen: results 1, -2, 1 leave r at -2. With several failures the last one
  // stays.
  auto pior = [&r](int x) {
    if (x != 1) r = x;
  };
  if (marca == QLatin1String("DARUMA")) {
    // Two or more configured copies mean two rounds, never three. Each round prints the first copy
    // and, when the file has one, the second, with a cut after each.
    for (int copia = 0; copia < (dobro ? 2 : 1); ++copia) {
      pior(enviarDaruma(e, QStringLiteral("<sn>1</sn>") + v.via1 + QStringLiteral("<l></l>")));
      pior(enviarDaruma(e, QStringLiteral(" <l></l>")));
      pior(enviarDaruma(e, QStringLiteral("<sl>1</sl><gui></gui>")));
      if (!v.via2.isEmpty()) {
        pior(enviarDaruma(e, v.via2 + QStringLiteral("<l></l>")));
        pior(enviarDaruma(e, QStringLiteral("<sl>1</sl><gui></gui>")));
      }
    }
    // The card receipt the customer is owed did not print: the Daruma answer says so, as every Daruma receipt does.
    MostrarRetornoDaruma(r, QStringLiteral("Impressora Daruma"), QString());
  } else if (marca == QLatin1String("EPSON")) {
    for (int copia = 0; copia < (dobro ? 2 : 1); ++copia) {
      pior(enviarEpson(e, v.via1 + QStringLiteral("\n<gui></gui>")));
      if (!v.via2.isEmpty()) pior(enviarEpson(e, v.via2 + QStringLiteral("\n<gui></gui>")));
    }
    VerificarRetornoImpressora(r, marca, QStringLiteral("ImprimeTextoTag"), true, e.ultimoErro());
  } else if (marca == QLatin1String("BEMATECH")) {
    // The lines go one by one in type 1, followed by a single cut. A receipt without a second copy
    // was already doubled in v.linhas by the caller, so no copy loop is needed.
    for (const QString &l : v.linhas) pior(enviarBematech(e, l + QLatin1Char('\n'), 1));
    e.bematech.AcionaGuilhotina(1);
    VerificarRetornoImpressora(r, marca, QStringLiteral("FormataTX"), true, e.ultimoErro());
  } else {
    // ELGINI9 and SPOOLER: the component's buffer. Without a second copy the list already holds the
    // receipt twice; printed once more only when it holds both copies once, so the customer gets as many
    // copies as configured.
    QString texto;
    for (const QString &l : v.linhas) texto += l + QLatin1Char('\n');
    texto += QStringLiteral(" \n\n\n\n</corte_parcial></zera>");
    const bool outraVez = dobro && !v.via2.isEmpty();
    for (int copia = 0; copia < (outraVez ? 2 : 1); ++copia) pior(enviarPeloComponente(e, texto));
    VerificarRetornoImpressora(r, marca, QStringLiteral("Imprimir"), true, e.ultimoErro());
  }
  return r;
}

}  // namespace

ViasTEF lerViasTEF(const QString &arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(QStringLiteral("Não foi possível ler o comprovante %1.").arg(arquivo).toStdString());
  ViasTEF v;
  bool leu029 = false, segunda = false;
  while (!f.atEnd()) {
    // readLine keeps the line ending, which would otherwise count as text in the 48 columns.
    // Latin-1 then maps one byte to one character, so the fixed positions in coluna48 hold.
    QByteArray b = f.readLine();
    while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
    const QString linha = QString::fromLatin1(b);
    for (const LinhaRecibo &k : kLinhas) {
      if (!linha.startsWith(QLatin1String(k.prefixo)) || (k.somenteSem029 && leu029)) continue;
      const QString t = coluna48(linha);
      if (k.via == Via::Segunda) {
        // The three blank lines go in once, before the first 715 line, and only into linhas; via2
        // holds the receipt text alone.
        if (!segunda) v.linhas << QString(48, QLatin1Char(' ')) << QString(48, QLatin1Char(' ')) << QString(48, QLatin1Char(' '));
        segunda = true;
        v.via2 += t;
      } else {
        v.via1 += t;
      }
      v.linhas << t;
      // Only the 029 prefix begins with 0. From here on, 713 and 715 lines are ignored.
      if (k.prefixo[0] == '0') leu029 = true;
      break;
    }
  }
  return v;
}

QString textoPreviaTEF(const QString &texto, int numeroDeViasTEF) {
  // Integer division drops an unfinished line: 100 characters keep 96, which is two lines.
  const QString inteiras = texto.left(int(texto.size() / 48) * 48);
  const QString branca(48, QLatin1Char(' '));
  QString r = inteiras + branca + branca;
  if (numeroDeViasTEF == 2) r += branca + branca + inteiras;
  return r;
}

bool ImprimirComprovanteTEF(AmbienteComprovanteTEF &a, const CartaoComprovante &c, bool cancelarNaFalha,
                            bool vinculado, bool primeiro, bool ultimo) {
  ViasTEF v = lerViasTEF(c.arquivo);
  // Without first-copy lines it stops before the port is touched, and cancelarNaFalha has no
  // effect.
  if (v.via1.isEmpty()) return false;
  // Ten lines become twenty. Only linhas is doubled; DARUMA and EPSON print from via1 and repeat
  // it in their own loop.
  if (v.via2.isEmpty() && a.numeroDeViasTEF > 1) v.linhas += QStringList(v.linhas);
  EstacaoImpressao &e = *a.estacao;
  const ConfiguracaoRecibos cfg = e.configuracao();
  const QString &marca = cfg.modeloImpressora;
  if (marca.isEmpty()) {
    if (a.visualizador) a.visualizador->VisualizarComprovanteTEF(textoPreviaTEF(v.via1 + v.via2, a.numeroDeViasTEF));
    return true;
  }
  // Closes whatever an earlier run left open, then waits half a second before opening again.
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, marca, cfg.porta);
  pausa(a, 500);
  e.prepararCanais(cfg);
  TNEGImpressorasNFC::abrirPortaImpressora(e, cfg.atendRequisito(), marca, cfg.porta, cfg.velocidade);
  bool impresso = false;
  if (marca.startsWith(QLatin1String("ECF"))) {
    // A missing fiscal printer gives 0 and so follows the same path as a failed print.
    const int r = !a.ecf ? 0
                  : vinculado ? ImprimirComprovanteTEFNoECF(*a.ecf, marca, primeiro, ultimo, v.linhas, a.numeroDaNota, a.valorCartao)
                              : ImprimirRelatorioGerencialECF(*a.ecf, marca, ultimo, v.linhas);
    if (r != 1) {
      const bool tentar = ui::ask(QStringLiteral("A impressora não responde... Tentar novamente?"), QStringLiteral("Confirmação"),
                                  ui::Icon::None, {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
      if (tentar) {
        // Calls the driver's closing routine for the kind of receipt that failed, linked or
        // report, before the new attempt.
        if (marca != QLatin1String("ECFBEMATECH") && a.ecf && a.ecf->driver)
          vinculado ? a.ecf->driver->iTEF_Fechar_ECF_Daruma() : a.ecf->driver->iRGFechar_ECF_Daruma();
        // the retry prints a management report; that run closes the port
        return ImprimirComprovanteTEF(a, c, cancelarNaFalha, false, primeiro, ultimo);
      }
      // Reached only when the operator declines the retry. A retry asks again by itself if it
      // fails, so the cards are not cancelled while attempts go on.
      if (cancelarNaFalha) {
        ui::showMessage(QStringLiteral("Será necessário cancelar o(s) cartão(ões) autorizados."), QStringLiteral("Atenção"),
                        ui::Icon::Warning);
        if (a.cancelarCartoesTEF) a.cancelarCartoesTEF();
      }
    }
    impresso = r == 1;
  } else if (QStringList{"DARUMA", "EPSON", "BEMATECH", "ELGINI9", "SPOOLER"}.contains(marca)) {
    impresso = imprimirNaMarca(a, marca, v) == 1;
  }
  TNEGImpressorasNFC::fecharPortaImpressora(e, true, marca, cfg.porta);
  return impresso;
}

bool ImprimirComprovantesTEFVenda(AmbienteComprovanteTEF &a, const QList<CartaoComprovante> &cartoes, bool vinculado) {
  // Finds the last card that has a file, since trailing cards without one must not take the
  // closing role. With files on cards 0 and 1 of three, ultimo is 1.
  qsizetype ultimo = -1;
  for (qsizetype i = 0; i < cartoes.size(); ++i)
    if (!cartoes[i].arquivo.isEmpty()) ultimo = i;
  bool primeiro = true;
  for (qsizetype i = 0; i < cartoes.size(); ++i) {
    const CartaoComprovante &c = cartoes[i];
    if (c.arquivo.isEmpty()) continue;
    if (i == ultimo) pausa(a, 500);
    // The result is not used: a receipt that fails does not keep the following cards from
    // printing.
    if (!(a.tipoTEF && c.rede == QLatin1String("BCARD")))
      ImprimirComprovanteTEF(a, c, true, vinculado, primeiro, i == ultimo);
    primeiro = false;
  }
  return true;
}
