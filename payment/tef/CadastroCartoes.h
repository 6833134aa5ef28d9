#pragma once
// The card registration as the card payments read it: the registered card of a network, its fees,
// settlement days and CNPJ, and the pure rules of types, brands, network codes and receivables.
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

#include "payment/model/Pagamento.h"

namespace db {
class Connection;
}

namespace cartoes {

// "Parc. Loja" (11), "Parc. ADM" (12), "Débito" (20 to 25 and 32), else "Crédito Vencimento".
QString tipoPagamentoCartao(const QString &tipoTransacao);
// The grid's description of the transaction type; `tipoPagamento` when the code is not listed.
QString descricaoTipoTransacao(const QString &tipoTransacao, const QString &tipoPagamento);
// The network name of a five-digit network code; empty when unknown or "00000".
QString nomeRedePeloCodigo(const QString &codigo);
// The fiscal brand code of a card or network name; "99" when unknown.
QString tband(const QString &nome);
// Only in BA the card group of the fiscal document is filled.
inline bool obrigadoGrupoCartao(const QString &uf) { return uf == QLatin1String("BA"); }
// Receivables of the card: `n` instalments from `base`, settlement days `prazoCadastro` (31 when 0),
// moved to business days; fees withheld at `taxa` percent.
QList<TParcelaPgto> gerarParcelas(const TCartao &cartao, int n, const QDate &base);

}  // namespace cartoes

class CadastroCartoes {
 public:
  // `aviso` shows a warning (title, text) for an unregistered card.
  CadastroCartoes(db::Connection &c, std::function<void(const QString &, const QString &)> aviso, QString telefoneSuporte = {});
  // The registered card of a network or card name; the first registered card when none, 0 when there is none.
  int codigoCartao(const QString &nome);
  Currency taxaAdministracao(int codigo, const QString &tipoPagamento, int parcelas);
  int diasCadastro(int codigo, int tipoTransacao);
  QString cnpjCartao(int codigo);
  bool isTEF(int codigo);

 private:
  db::Connection &m_c;
  std::function<void(const QString &, const QString &)> m_aviso;
  QString m_telefone;
};
