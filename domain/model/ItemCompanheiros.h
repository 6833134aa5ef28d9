#pragma once
// Records an item refers to: its lots, the consignment notes it settles, the supplier note it
// returns, and the composite products entered on the sale.
#include <QDateTime>
#include <QString>

struct TLoteValidade {
  static TLoteValidade novo() { return {}; }
  QString _nLote;
  double _qLote = 0;
  QDateTime _dFab;
  QDateTime _dVal;
  double _vPMC = 0;
  bool _flAlterarEstoque = false;
};

struct TNotaMaeConsignacao {
  static TNotaMaeConsignacao novo() { return {}; }
  QString _numeroNota;
  double _quantidade = 0;
  QString _lote;
  int _chaveItemTabelaItelcto = 0;
  int _cdPessoa = 0;
  int _cdProduto = 0;
};

class TDadosNotaDevolucaoFornecedor {
 public:
  const QString& _serieNota() const { return F_serieNota; }
  void set_serieNota(const QString& v) { F_serieNota = v; }
  const QString& _numeroNota() const { return F_numeroNota; }
  void set_numeroNota(const QString& v) { F_numeroNota = v; }
  const QString& _codigoItem() const { return F_codigoItem; }
  void set_codigoItem(const QString& v) { F_codigoItem = v; }
  const QString& _numeroItem() const { return F_numeroItem; }
  void set_numeroItem(const QString& v) { F_numeroItem = v; }

  // "#" code "#" note(9 digits) series(3 digits) "#" item(4 digits); a text that is no number counts as 0.
  QString getDadosFormatados() const;

 private:
  QString F_serieNota;
  QString F_numeroNota;
  QString F_codigoItem;
  QString F_numeroItem;
};

struct TProdutoComposto {
  static TProdutoComposto novo() { return {}; }
  QString _codigo;
  double _quantidade = 0;
  double _precoTotal = 0;
};
