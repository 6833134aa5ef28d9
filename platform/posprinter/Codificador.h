#pragma once
// Print operations to the bytes of a command set. ESC/POS: code page 850 (ESC t 2), styles by
// ESC E / GS ! / ESC M, alignment at the start of each line (ESC a), feeds ESC d, cut GS V,
// drawer ESC p, stored logo FS p, QR code GS ( k (model 2), bar-code settings GS H / GS w / GS h, page mode
// ESC L … FF. Text only: the characters and line ends, a form feed for a cut, nothing else.
#include <QByteArray>

#include "platform/posprinter/Operacoes.h"

namespace posprinter {

enum class ConjuntoComandos {
  EscPos,           // Epson and the printers that follow it (Elgin, Bematech, Daruma, Diebold, ZJiang, GPrinter…)
  TextoCp850,       // a text-only printer
  TextoUtf8,        // the virtual printer: a file the operator reads
};

// The command set of the component's model index: 0 text only, every other index ESC/POS.
ConjuntoComandos conjuntoDoModelo(int modelo);

struct ParametrosCodificacao {
  int colunas = 48;
  bool inicializar = true;  // ESC @ and the code page before the job
};

QByteArray codificar(ConjuntoComandos conjunto, const Operacoes& ops, const ParametrosCodificacao& p = {});

// The single drawer pulse (ESC p m 25 250), for the drawer command on its own.
QByteArray pulsoGaveta(int gaveta);

}  // namespace posprinter
