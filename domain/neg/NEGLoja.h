/*
 * Gives callers static access to store settings without touching TDAOLoja themselves. Nothing is
 * kept between calls: each method works on the connection it is handed, so a changed setting is
 * not hidden by anything held here.
 */
#pragma once
// Store-configuration rules: forwards to TDAOLoja, upper-casing the company key and person names.
#include "domain/dao/DAOLoja.h"

class TNEGLoja {
 public:
  TNEGLoja() = delete;
  // Upper-cased here so that callers can compare the key without minding how it was typed; the
  // comparison text must then be in upper case too.
  static QString getFlagEmpresaConfiguracao(db::Connection& c) { return TDAOLoja::getFlagEmpresaConfiguracao(c).toUpper(); }
  static bool getAlterarEstoque(db::Connection& c, const QString& CFOP) { return TDAOLoja::getAlterarEstoque(c, CFOP); }
  static int getConfiguracaoOrdemImpressaoPreVenda(db::Connection& c) {
    return TDAOLoja::getConfiguracaoOrdemImpressaoPreVenda(c);
  }
  static QString getConfiguracaoEnderecoEmail(db::Connection& c) { return TDAOLoja::getConfiguracaoEnderecoEmail(c); }
  // The caller owns the returned address.
  static std::unique_ptr<TEndereco> getConfiguracaoEndereco(db::Connection& c) {
    return TDAOLoja::getConfiguracaoEndereco(c);
  }
  static QString getCongiguracaoCNPJ(db::Connection& c) { return TDAOLoja::getCongiguracaoCNPJ(c); }
  static Currency getConfiguracaoImpostosFederais(db::Connection& c) { return TDAOLoja::getConfiguracaoImpostosFederais(c); }
  static QString getNomePessoa(db::Connection& c, int codigo) { return TDAOLoja::getNomePessoa(c, codigo).toUpper(); }
  // Unlike getNomePessoa, the case is left as TDAOLoja returns it, so compare the two names
  // without regard to case.
  static QString getRazaoSocialConfiguracao(db::Connection& c) { return TDAOLoja::getRazaoSocialConfiguracao(c); }
  static Currency getConfiguracaoAliqCreditoSimples(db::Connection& c) {
    return TDAOLoja::getConfiguracaoAliqCreditoSimples(c);
  }
  static double getConfiguracaoAliqIcmsSimples(db::Connection& c) { return TDAOLoja::getConfiguracaoAliqIcmsSimples(c); }
  static Currency getConfiguracaoCustoFixo(db::Connection& c) { return TDAOLoja::getConfiguracaoCustoFixo(c); }
  // Nothing is returned, so a caller has no result to test after logging.
  static void SalvaLogEventos(db::Connection& c, const QString& dsEvento, const QString& dsLancamento,
                              const QString& dsDocumento, double vlvalor, int cdUsuario, const QString& cdOpcao) {
    TDAOLoja::SalvaLogEventos(c, dsEvento, dsLancamento, dsDocumento, vlvalor, cdUsuario, cdOpcao);
  }
};
