#pragma once
// Lots and expiry of an item: whether lots apply, the lot a pre-sale names, the order's lot or the
// lot window, the expiry warnings, and the consigned-returns window.
#include <QDate>
#include <QString>

#include <optional>

struct AmbienteItens;

class LoteItem {
 public:
  explicit LoteItem(AmbienteItens& a) : m_a(a) {}
  bool existeLoteParaEsteProduto(const QString& codigo, int numero);
  bool adicionarLoteInformado(int numero, const QString& lote);
  void subirTelaLoteValidade(int numero);
  bool subirTelaConsiganados(int numero);
  // The maximum consumer price of a medicine, two decimals; 0 when it has none.
  double getPrecoMaximoConsumidor(int codigo);
  // The warning for a lot's validity seen on `hoje`: "vencida" once it is past, "próxima de vencer"
  // when at most 10 days are left; nothing otherwise.
  static std::optional<QString> avisoDeValidade(const QString& descricao, const QDate& validade, const QDate& hoje);

 private:
  void avisarValidade(const QString& descricao, const QDate& validade);
  AmbienteItens& m_a;
};
