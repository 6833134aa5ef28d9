#pragma once
// The DANFC-e footer of the sale on the main form in the running program: the login's settings,
// the installation's keys and the database give `emission/receipts` its data. The receipt prints
// its markup form and the NFC-e's additional information carries its plain form.
#include <QString>

#include <functional>
#include <optional>

#include "emission/receipts/RodapeDanfce.h"

struct EstadoPrincipal;
struct TConfiguracaoPrincipal;

namespace db {
class Connection;
}

class RodapeNoPrograma {
 public:
  RodapeNoPrograma(db::Connection& conexao, std::function<const TConfiguracaoPrincipal*()> configuracao, std::function<bool()> abaNFe)
      : m_conexao(conexao), m_configuracao(std::move(configuracao)), m_abaNFe(std::move(abaNFe)) {}

  // `impressao`: the receipt printer's markup; otherwise the plain text of the XML.
  QString texto(const EstadoPrincipal& e, bool impressao) const;
  // The sale's call ticket, stamped with the server's date and time; none without a ticket number.
  std::optional<SenhaPainel> senha(const EstadoPrincipal& e) const;

 private:
  db::Connection& m_conexao;
  std::function<const TConfiguracaoPrincipal*()> m_configuracao;
  std::function<bool()> m_abaNFe;
};
