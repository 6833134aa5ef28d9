#pragma once
// The main form's counter behind the regeneration of an off-line NFC-e: the recipient, items and
// payments through the sale screen's own entry, the note built and signed by the emission over the
// login's back-end, and the counter cleared afterwards.
#include "documents/issued/RegeracaoNFCe.h"

class EmissaoNoPrograma;
class TPrincipal;
namespace db {
class Connection;
}

class BalcaoDoPrincipal : public BalcaoRegeracao {
 public:
  BalcaoDoPrincipal(TPrincipal& principal, EmissaoNoPrograma& emissao, db::Connection& conexao)
      : m_p(principal), m_emissao(emissao), m_c(conexao) {}
  bool livre() const override;
  void iniciarNFCe(const DestinatarioRegerado& d) override;
  bool adicionarItem(const ItemRegerado& i) override;
  void definirPagamentos(const PagamentosRegerados& p) override;
  NotaRegerada montar(const QString& numero) override;
  void abandonar() override;

 private:
  TPrincipal& m_p;
  EmissaoNoPrograma& m_emissao;
  db::Connection& m_c;
};
