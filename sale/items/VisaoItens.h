#pragma once
// What the item entry reads and writes of the sale screen's widgets: the entry fields of both tabs and
// the two item grids. Grid rows are addressed by item number (1 for the first item).
#include <QString>
#include <QStringList>

#include "sale/totals/VisaoTributaria.h"

enum class CampoItem {
  CodigoC, QtdC, PrecoC, CaixaLivreC, SubTotalC,
  Codigo, Descricao, Und, Qtd, Preco, CFOP, CST, SubTotal, Desconto,
};

class VisaoItens : public VisaoTributaria {
 public:
  virtual QString texto(CampoItem campo) const = 0;
  virtual void definirTexto(CampoItem campo, const QString& texto) = 0;
  virtual void focar(CampoItem campo, bool selecionarTexto) = 0;
  virtual bool habilitado(CampoItem campo) const = 0;
  virtual bool especificacao() const = 0;  // the one-item CkbEspecificacao box is ticked
  virtual bool loteValidade() const = 0;   // the lot box is ticked
  virtual bool importacao() const = 0;     // the import-note box is ticked
  virtual void definirTextoDoCampo(const QString& nome, const QString& texto) = 0;
  // Enabled in the window colour, or locked in the information colour.
  virtual void habilitarCampo(const QString& nome, bool habilitado) = 0;
  // The field is shown (not hidden by the shop's settings).
  virtual bool campoVisivel(const QString& nome) const = 0;
  virtual void mostrarCampo(const QString& nome, bool visivel) = 0;
  virtual void definirDicaDoCampo(const QString& nome, const QString& dica) = 0;
  // The most characters the field takes.
  virtual void limitarCampo(const QString& nome, int caracteres) = 0;
  // The counter's idle look ("Caixa Livre") or its item-shown look.
  virtual void mostrarCaixaLivre(bool livre) = 0;
  // Appends a row (the 10 cells) to the grid of that tab and answers its item number.
  virtual int adicionarLinha(int aba, const QStringList& celulas) = 0;
  virtual QString celula(int aba, int item, int coluna) const = 0;
  virtual void definirCelula(int aba, int item, int coluna, const QString& texto) = 0;
  // Takes a row away again (a row whose item could not be built).
  virtual void removerLinha(int aba, int item) = 0;
  // Every item row of that tab's grid taken away.
  virtual void limparGrade(int aba) = 0;
};
