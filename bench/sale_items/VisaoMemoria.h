/*
 * Keeps field texts and two grids in plain containers, so code that drives a VisaoItens can run
 * and be read back without a screen. Field texts live in two separate maps, one keyed by CampoItem
 * and one by name, and a text set in one is not seen in the other. Calls about focus, visibility,
 * hints and limits do nothing, and the matching queries give fixed answers.
 */
#pragma once
// The sale screen's fields and grids held in memory, for runs without widgets.
#include <QHash>
#include <QStringList>
#include <vector>

#include "sale/items/VisaoItens.h"

class VisaoMemoria : public VisaoItens {
 public:
  int aba = 0;
  QHash<int, QString> campos;
  // Indexed by the tab number, which must be 0 or 1; no method checks it.
  std::vector<QStringList> linhas[2];
  bool caixaLivre = true;

  int abaDaVenda() const override { return aba; }
  QString texto(CampoItem c) const override { return campos.value(static_cast<int>(c)); }
  void definirTexto(CampoItem c, const QString& t) override { campos.insert(static_cast<int>(c), t); }
  void focar(CampoItem, bool) override {}
  bool habilitado(CampoItem) const override { return true; }
  bool especificacao() const override { return false; }
  bool loteValidade() const override { return false; }
  bool importacao() const override { return false; }
  QString textoDoCampo(const QString& n) const override { return nomeados.value(n); }
  void definirTextoDoCampo(const QString& n, const QString& t) override { nomeados.insert(n, t); }
  void habilitarCampo(const QString&, bool) override {}
  void mostrarCampo(const QString&, bool) override {}
  void definirDicaDoCampo(const QString&, const QString&) override {}
  bool campoVisivel(const QString&) const override { return false; }
  void limitarCampo(const QString&, int) override {}
  bool marcado(const QString&) const override { return false; }
  bool campoHabilitado(const QString&) const override { return true; }
  bool itemDaLista(const QString&) const override { return false; }
  QHash<QString, QString> nomeados;
  void mostrarCaixaLivre(bool livre) override {
    caixaLivre = livre;
    definirTexto(CampoItem::QtdC, QStringLiteral("1"));
    definirTexto(CampoItem::PrecoC, QStringLiteral("0,00"));
    definirTexto(CampoItem::CodigoC, QString());
  }
  // The size after the insertion is the new row's number, so rows count from 1 for the caller and
  // from 0 in the vector.
  int adicionarLinha(int a, const QStringList& celulas) override {
    linhas[a].push_back(celulas);
    return static_cast<int>(linhas[a].size());
  }
  // A row outside 1..size, or a column past the row's end, reads as an empty text.
  QString celula(int a, int item, int coluna) const override {
    return item >= 1 && item <= static_cast<int>(linhas[a].size()) ? linhas[a][item - 1].value(coluna) : QString();
  }
  void definirCelula(int a, int item, int coluna, const QString& t) override {
    // Only the row is checked: coluna must already exist in it, since operator[] does not grow the
    // list.
    if (item >= 1 && item <= static_cast<int>(linhas[a].size())) linhas[a][item - 1][coluna] = t;
  }
  void limparGrade(int a) override { linhas[a].clear(); }
  void removerLinha(int a, int item) override {
    if (item >= 1 && item <= static_cast<int>(linhas[a].size())) linhas[a].erase(linhas[a].begin() + item - 1);
  }
};
