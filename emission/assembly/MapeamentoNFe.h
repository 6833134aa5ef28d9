#pragma once
// The note model copied group by group into a document of the NF-e component, whose writer then
// makes the XML: the shop's second back-end. The same sale carries the same taxes on both.
#include <QDateTime>
#include <QList>
#include <QString>

#include "emission/model/Nota.h"

class TFxNFe;

class TZEZORAvNFe {
 public:
  // The XML of the note as the component writes it; empty (with the failure's message shown) when
  // it could not be made.
  static QString gerarNota(TFxNFe& componente, QString numeroDaNota, const QString& modeloNF, const nota::TNota& nota,
                           const QList<nota::Ref<nota::TdetPag>>* listaDePagamentosNF, const nota::Ref<nota::TDI>& DI,
                           const QDateTime& horaContingencia, bool pagamentoComCredito);
};
