#pragma once
// Single values of the one-row configuration table, the server's date and time as text, the
// stock flag of a CFOP, a person's name and the audit-row writer used outside the main form.
#include "domain/model/DOMPessoa.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class TDAOLoja {
 public:
  TDAOLoja() = delete;

  static QString vHora_banco(db::Connection& c);   // "hh:mm:ss", the server's current time
  static QString vdata_banco(db::Connection& c);   // "dd/mm/yyyy", the server's current date
  static QString getFlagEmpresaConfiguracao(db::Connection& c);
  static bool getAlterarEstoque(db::Connection& c, const QString& CFOP);  // true when the CFOP has no row
  static int getConfiguracaoOrdemImpressaoPreVenda(db::Connection& c);
  static QString getConfiguracaoEnderecoEmail(db::Connection& c);
  static std::unique_ptr<TEndereco> getConfiguracaoEndereco(db::Connection& c);
  static QString getCongiguracaoCNPJ(db::Connection& c);
  static Currency getConfiguracaoImpostosFederais(db::Connection& c);
  static QString getNomePessoa(db::Connection& c, int codigo);
  static QString getRazaoSocialConfiguracao(db::Connection& c);
  static Currency getConfiguracaoAliqCreditoSimples(db::Connection& c);
  static double getConfiguracaoAliqIcmsSimples(db::Connection& c);
  static Currency getConfiguracaoCustoFixo(db::Connection& c);
  // One LogEventos row stamped with the server's current date and time; joins the caller's
  // transaction when one is open. Database errors reach the caller.
  static void SalvaLogEventos(db::Connection& c, const QString& dsEvento, const QString& dsLancamento,
                              const QString& dsDocumento, double vlvalor, int cdUsuario, const QString& cdOpcao);
};
