#pragma once
// The tables of the DANFE page: every label (name, place, font, alignment, design text), the frames
// and lines around the boxes, and the item grid's columns. Positions in report pixels from the
// band's top-left corner; font sizes as character heights in pixels.
#include <Qt>

#include <span>

namespace layoutdanfe {

enum Alinh { E, C, D };  // left, centred, right

struct Rotulo {
  const char* nome;  // empty: a caption nothing fills
  double x, y;
  double px;         // character height
  const char* texto;
  bool negrito = false;
  Alinh alinh = E;
  double largura = 0;  // 0: sized to its text
  double altura = 0;
  bool oculto = false;
};

struct Caixa {
  const char* nome;  // empty: a frame with no behaviour
  double x, y, w, h;
  bool linha = false;  // a line from (x, y) to (x + w, y + h)
};

struct Coluna {
  int coluna;  // 1 to 16
  double x, largura, dy;
  Alinh alinh;
  double px;
};

std::span<const Rotulo> rotulos();
std::span<const Caixa> caixas();
std::span<const Coluna> colunas();
// The item rows' tops, rows a to p.
std::span<const double> topoLinhas();
// The stripes behind every second row, by name; the one-item layout drops them.
std::span<const char* const> listras();
// The contingency block's elements, hidden unless the note is printed in security-form contingency.
std::span<const char* const> blocoContingencia();

inline constexpr double kLarguraBanda = 794, kAlturaBanda = 1086;

}  // namespace layoutdanfe
