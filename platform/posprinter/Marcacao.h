#pragma once
// The three markup dialects of receipt texts, read into one list of print operations. A tag the
// dialect does not know is printed as it stands; control characters other than the line feed
// are dropped (a carriage return is ignored).
#include "platform/posprinter/Operacoes.h"

namespace posprinter {

enum class DialetoMarcacao {
  Componente,  // the receipt-printer component: <n> <a> <c> <e> <ce> </ce> </ae> </fn> </zera> </logo> </corte> <qrcode> <mp>…
  Daruma,      // <b> <c> <ce> <l></l> <sl>N</sl> <gui></gui> <g></g> <sn>1</sn> <qrcode>…<correcao>…
  Epson,       // the Daruma tags with line feeds as line ends
  Texto,       // no tags at all: line feeds only (the Bematech blocks)
};

struct AjustesMarcacao {
  int linhasPular = 0;  // what </pular_linhas> feeds
  int qrTipo = 2, qrLargura = 4, qrErro = 0;
  bool cortePacial = true;
};

Operacoes interpretarMarcacao(DialetoMarcacao dialeto, const QString& texto, const AjustesMarcacao& ajustes = {});

}  // namespace posprinter
