#pragma once
// The other-options entries whose windows live elsewhere and are not in this version yet: each
// button runs its own check, then asks here. The default says plainly that nothing was done; the
// program wires an entry by overriding `abrir` for it and leaving the rest to the default.
#include <QString>

class QWidget;

enum class EntradaOpcoes {
  Cancelamento, Inutilizacao, CartaCorrecao, ConsultaNFe, ReimpressaoContinuo, ConsultaNFSe, Manifesto,
  RestaurarNota, RestaurarLote, FechamentoParcial, AdmTEF, CartaoForaDaVenda, RecargaCelular,
  ReducaoZ, LMFSimplificada, LMFCompleta, EspelhoMFD,  // fiscal-printer stations only
};

// The entry's name as the operator reads it in the message.
QString nomeDaEntrada(EntradaOpcoes entrada);
// "A função ... não está disponível nesta versão do Quelvar." with nothing done.
QString textoEntradaIndisponivel(EntradaOpcoes entrada);

class EntradasOutrasOpcoes {
 public:
  virtual ~EntradasOutrasOpcoes() = default;
  // Opens the entry's window, modally, owned by the other-options window `janela`; the default shows
  // that it is not available.
  virtual void abrir(EntradaOpcoes entrada, QWidget* janela);
};
