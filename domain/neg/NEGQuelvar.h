/*
 * Brings together two kinds of question about a sale. The switches take text alone and are
 * answered from the installation's settings, without a database connection. The remaining methods
 * take a connection and pass straight to TDAOQuelvar, returning its answer unchanged.
 */
#pragma once
// Store switches decided by the issuer's CNPJ or the company key against the lists configured
// for each rule (TChavesInstalacao), and the pre-sale checks and XML keeping of TDAOQuelvar.
#include "domain/dao/DAOQuelvar.h"

#include <QString>

class TNEGQuelvar {
 public:
  TNEGQuelvar() = delete;

  // Names of the CNPJ lists in the installation's settings.
  static constexpr const char* kBloquearConsultaProdutoNFC = "boloquearConsultaProdutoNFC";
  // The constants are lookup keys into the settings, so changing a text here detaches the rule
  // from the list already configured under it.
  static constexpr const char* kImprimirDanfSemLinhas = "imprimirDanfSemLinhas";
  // Being on this list takes the permission away, unlike the promotion list below, which grants
  // it.
  static constexpr const char* kLiberarDescontoPrevenda = "liberarDescontoPrevenda";
  static constexpr const char* kLiberarDescontoProdutosPromocao = "liberarDescontoProdutosPromocao";
  static constexpr const char* kProcurarPelaReferenciaInterna = "procurarProdutoPelaReferenciaInterna";

  static bool boloquearConsultaProdutoNFC(const QString& cnpj);
  static bool imprimirDanfSemLinhas(const QString& identificador);
  static bool liberarDescontoPrevenda(const QString& cnpj);
  static bool liberarDescontoProdutosPromocao(const QString& cnpj);
  // Either test is enough: the flag matching the installation's key, or the CNPJ being listed.
  static bool procurarProdutoPelaReferenciaInterna(const QString& flag, const QString& cnpj);

  static bool existeServicoNaOS(db::Connection& c, int numeroDaPrevenda) {
    return TDAOQuelvar::existeServicoNaOS(c, numeroDaPrevenda);
  }
  // Takes the pre-sale number as text, whereas existeServicoNaOS takes it as an int.
  static bool prevendaJaFoiTransformada(db::Connection& c, const QString& numeroPrevenda) {
    return TDAOQuelvar::prevendaJaFoiTransformada(c, numeroPrevenda);
  }
  static Currency getValorPagoCredito(db::Connection& c, const QString& numeroLancamento, const QString& dsstatus,
                                      int cdpessoa) {
    return TDAOQuelvar::getValorPagoCredito(c, numeroLancamento, dsstatus, cdpessoa);
  }
  static bool salvarXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                            const QString& modelo, const QString& emissao, Currency valor, const QString& xml) {
    return TDAOQuelvar::salvarXmlTemp(c, numero, pessoa, status, modelo, emissao, valor, xml);
  }
  // Identified by the same number, person, status and model given to salvarXmlTemp; the issue
  // date, value and XML are not needed.
  static bool excluirXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                             const QString& modelo) {
    return TDAOQuelvar::excluirXmlTemp(c, numero, pessoa, status, modelo);
  }
};
