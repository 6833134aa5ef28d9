#pragma once
// One page of the program's own DANFE: every printed value a named label at a fixed place on an A4
// page (one title band of 794 × 1086 report pixels), the fifteen item rows fifteen fixed rows of
// labels. The places, fonts and captions are the tables of LayoutDanfe.cpp; the filling is elsewhere.
#include <QHash>
#include <QImage>
#include <QString>

#include "platform/report/Relatorio.h"

// The rows' letters: a to p without k.
inline constexpr char kLetrasLinhas[] = "abcdefghijlmnop";
inline constexpr int kLinhasPorPagina = 15;

class FormularioDanfe {
 public:
  // The page with its captions; `especificacao`: every page in the one-item layout; `retrato`: the
  // portrait logo arrangement. A run builds it once and copies it for every page.
  FormularioDanfe(const QImage& logo, bool especificacao, bool retrato);

  void definir(const QString& nome, const QString& texto);
  QString texto(const QString& nome) const;
  void mostrar(const QString& nome, bool visivel);
  bool visivel(const QString& nome) const;
  void mover(const QString& nome, double dx, double dy);
  void fonte(const QString& nome, double pontos);
  // The memo's line added; the memo shown.
  void acrescentarMemo(const QString& nome, const QString& linha);
  void codigoBarras(const QString& nome, const QString& digitos);
  void removerLogo();
  // The striped item grid becomes one open box, so a long text can run across the rows.
  void layoutUmItem();
  bool umItem() const { return m_umItem; }
  // The row label of row `linha` (0 to 14), column `coluna` (1 to 16).
  static QString nomeCelula(int linha, int coluna);

  relatorio::Relatorio& relatorio() { return m_rel; }

 private:
  relatorio::Elemento& e(const QString& nome);
  const relatorio::Elemento* procurar(const QString& nome) const;
  void logoRetrato();
  relatorio::Relatorio m_rel;
  QHash<QString, int> m_indice;  // element by name (the first of a name), so filling does not search
  bool m_umItem = false;
};
