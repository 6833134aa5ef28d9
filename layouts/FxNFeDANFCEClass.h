#pragma once
// The DANFC-e printer base: the options the NFC-e layouts share (change given, discount and
// surcharge columns) over the DANFE printer base.
#include "dfe/report/TFxDFeDANFeReport.h"
#include "platform/core/Currency.h"

class TFxNFeDANFCEClass : public TFxDFeDANFeReport {
  Q_OBJECT
public:
  explicit TFxNFeDANFCEClass(QObject* owner = nullptr) : TFxDFeDANFeReport(owner) {}

  Currency vTroco;
  bool ImprimeDescAcrescItem = true;
};
