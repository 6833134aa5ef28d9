/*
 * Gives each entry of the options window its display name and answers an opened entry with a
 * notice that the function is unavailable. The notice is built from the same name, so the two
 * texts cannot drift apart.
 */
#include "documents/options/EntradasOpcoes.h"

#include "platform/ui/MessageService.h"

QString nomeDaEntrada(EntradaOpcoes entrada) {
  // There is no default case, so a compiler can warn when a new entry lacks a name. A value
  // outside the listed ones falls through to the empty text below.
  switch (entrada) {
    case EntradaOpcoes::Cancelamento: return QStringLiteral("Cancelamento de NF, NFC e NFS");
    case EntradaOpcoes::Inutilizacao: return QStringLiteral("Inutilização de NF e NFC");
    case EntradaOpcoes::CartaCorrecao: return QStringLiteral("Carta de Correção");
    case EntradaOpcoes::ConsultaNFe: return QStringLiteral("Consulta de NF-e e NFC-e");
    case EntradaOpcoes::ReimpressaoContinuo: return QStringLiteral("Reimpressão NF");
    case EntradaOpcoes::ConsultaNFSe: return QStringLiteral("Consulta de NFS-e");
    case EntradaOpcoes::Manifesto: return QStringLiteral("Manifesto e Download");
    case EntradaOpcoes::RestaurarNota: return QStringLiteral("Restaurar NF-e NFC-e");
    case EntradaOpcoes::RestaurarLote: return QStringLiteral("Restaurar lote de XML");
    case EntradaOpcoes::FechamentoParcial: return QStringLiteral("Fechamento Parcial Caixa");
    case EntradaOpcoes::AdmTEF: return QStringLiteral("Adm TEF");
    case EntradaOpcoes::CartaoForaDaVenda: return QStringLiteral("Executar Módulo TEF");
    case EntradaOpcoes::RecargaCelular: return QStringLiteral("Recarga CEL");
    case EntradaOpcoes::ReducaoZ: return QStringLiteral("Redução Z (fechar caixa)");
    case EntradaOpcoes::LMFSimplificada: return QStringLiteral("LMF Simplificada");
    case EntradaOpcoes::LMFCompleta: return QStringLiteral("LMF Completa");
    case EntradaOpcoes::EspelhoMFD: return QStringLiteral("Espelho MFD");
  }
  return QString();
}

QString textoEntradaIndisponivel(EntradaOpcoes entrada) {
  // The name goes between the quotes: AdmTEF gives a first line naming "Adm TEF".
  return QStringLiteral("A função \"%1\" não está disponível nesta versão do Quelvar.\nNada foi feito.")
      .arg(nomeDaEntrada(entrada));
}

// Nothing is opened here, and the window parameter stays unnamed because the message does not use
// it.
void EntradasOutrasOpcoes::abrir(EntradaOpcoes entrada, QWidget*) {
  ui::information(textoEntradaIndisponivel(entrada), ui::captions::aviso());
}
