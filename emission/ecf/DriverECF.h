/*
 * Puts the fiscal printer behind an interface, so the fiscal functions need not know which driver
 * answers. Calls report through their int result, and readings come back in a QString the caller
 * passes in. A card receipt or management report is opened, printed line by line and closed by
 * separate calls, and keeping that order is up to the caller.
 */
#pragma once
// The fiscal-printer (ECF) calls of the Daruma library that the fiscal functions make; 1 means
// success. This station has no fiscal printer: the driver it ships, DriverSemECF, answers every
// call with a failure and says why, so nothing is ever taken as done by a fiscal printer.
#include <QString>

class IDriverECF {
 public:
  virtual ~IDriverECF() = default;
  // The caller reads these as ten integer digits followed by two decimals, without a separator.
  virtual int rCFSubTotal_ECF_Daruma(QString& valor) = 0;  // 12 characters
  // NumeroCupomFiscalECF ignores the result and judges the reading by whether its first six
  // characters form a positive number.
  virtual int rRetornarInformacao_ECF_Daruma(const QString& indice, QString& valor) = 0;
  virtual int rRetornarVendaBruta_ECF_Daruma(QString& valor) = 0;  // 18 characters
  virtual int rVerificarReducaoZ_ECF_Daruma(QString& valor) = 0;   // 1 character
  virtual int iCFCancelar_ECF_Daruma() = 0;
  virtual int iLeituraX_ECF_Daruma() = 0;
  virtual int iReducaoZ_ECF_Daruma(const QString& data, const QString& hora) = 0;
  virtual int iCCDAbrirSimplificado_ECF_Daruma(const QString& forma, const QString& parcelas, const QString& documento,
                                               const QString& valor) = 0;
  virtual int iCCDImprimirTexto_ECF_Daruma(const QString& texto) = 0;
  virtual int iTEF_Fechar_ECF_Daruma() = 0;
  virtual int iRGAbrir_ECF_Daruma(const QString& indice) = 0;
  virtual int iRGImprimirTexto_ECF_Daruma(const QString& texto) = 0;
  virtual int iRGFechar_ECF_Daruma() = 0;
  virtual int eAbrirGaveta_ECF_Daruma() = 0;
  virtual int regAlterarValor_Daruma(const QString& chave, const QString& valor) = 0;
  virtual int eVerificarVersaoDLL_Daruma(QString& versao) = 0;
};

class DriverSemECF : public IDriverECF {
 public:
  // Must differ from 1, the value callers test for success; it also differs from the 0 that the
  // print functions return for a model they do not handle.
  static constexpr int kSemImpressoraFiscal = -99;
  // Added to the error message when the Redução Z fails with this driver.
  static QString motivo() { return QStringLiteral("Nenhuma impressora fiscal (ECF) está instalada nesta estação."); }

  // The reading is left untouched, here and in the overrides below, so the caller's string must
  // start empty or it would keep an older value.
  int rCFSubTotal_ECF_Daruma(QString&) override { return kSemImpressoraFiscal; }
  int rRetornarInformacao_ECF_Daruma(const QString&, QString&) override { return kSemImpressoraFiscal; }
  int rRetornarVendaBruta_ECF_Daruma(QString&) override { return kSemImpressoraFiscal; }
  int rVerificarReducaoZ_ECF_Daruma(QString&) override { return kSemImpressoraFiscal; }
  int iCFCancelar_ECF_Daruma() override { return kSemImpressoraFiscal; }
  int iLeituraX_ECF_Daruma() override { return kSemImpressoraFiscal; }
  int iReducaoZ_ECF_Daruma(const QString&, const QString&) override { return kSemImpressoraFiscal; }
  int iCCDAbrirSimplificado_ECF_Daruma(const QString&, const QString&, const QString&, const QString&) override {
    return kSemImpressoraFiscal;
  }
  int iCCDImprimirTexto_ECF_Daruma(const QString&) override { return kSemImpressoraFiscal; }
  int iTEF_Fechar_ECF_Daruma() override { return kSemImpressoraFiscal; }
  int iRGAbrir_ECF_Daruma(const QString&) override { return kSemImpressoraFiscal; }
  int iRGImprimirTexto_ECF_Daruma(const QString&) override { return kSemImpressoraFiscal; }
  int iRGFechar_ECF_Daruma() override { return kSemImpressoraFiscal; }
  int eAbrirGaveta_ECF_Daruma() override { return kSemImpressoraFiscal; }
  int regAlterarValor_Daruma(const QString&, const QString&) override { return kSemImpressoraFiscal; }
  int eVerificarVersaoDLL_Daruma(QString&) override { return kSemImpressoraFiscal; }
};

// The station's driver.
IDriverECF& driverECF();
