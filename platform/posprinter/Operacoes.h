#pragma once
// What a receipt asks of the printer, whatever markup it was written in: the parsers of each
// dialect produce this list and one encoder per command set turns it into bytes.
#include <QString>

#include <vector>

namespace posprinter {

enum class TipoOperacao {
  Texto,        // texto: printable characters only
  FimLinha,
  Negrito,      // ligado
  AlturaDupla,  // ligado
  LarguraDupla, // ligado: the expanded font
  Condensado,   // ligado
  Centralizar,  // ligado: lines that begin while it is on are centred
  Avanco,       // valor lines
  Corte,        // ligado: partial cut
  Gaveta,       // valor: drawer 1 or 2
  QRCode,       // texto: data; valor: module width; nivel: error level 0 (L) to 3 (H)
  Barras,       // valor: show text (0/1); largura; altura
  PaginaInicio,
  PaginaRegiao,  // valor: direction; topo, esquerda, largura, altura, espaco
  PaginaFim,
  Reinicio,  // font and alignment back to normal
  Regua,     // a single rule across the paper
  Logo,      // the logo stored in the printer
};

struct Operacao {
  Operacao() = default;
  Operacao(TipoOperacao t, QString tx = {}, bool l = false, int v = 0, int n = 0)
      : tipo(t), texto(std::move(tx)), ligado(l), valor(v), nivel(n) {}

  TipoOperacao tipo = TipoOperacao::Texto;
  QString texto;
  bool ligado = false;
  int valor = 0;
  int nivel = 0;
  int topo = 0, esquerda = 0, largura = 0, altura = 0, espaco = 0;

  bool operator==(const Operacao&) const = default;
};

using Operacoes = std::vector<Operacao>;

// The value as it may stand inside markup: no "<", ">" or control characters, so text that came
// from outside (a name, a description, a note's remarks) can never become a tag or a command.
QString valorSeguroMarcacao(const QString& valor);

}  // namespace posprinter
