#pragma once
// The fixed lists of the new-vehicle window and how a stored code picks their item.
#include <QString>
#include <QStringList>

class QComboBox;

namespace veiculo {

extern const QStringList kTiposOperacao, kTiposVeiculo, kEspecies, kCondicoes, kRestricoes, kCoresDenatran;

// The index the code names as a number (0 when not numeric or out of the list).
int indiceDoNumero(int itens, const QString& codigo);
// Selects the first item whose first `largura` characters are the code; no match keeps the selection.
void selecionarPorCodigo(QComboBox& lista, const QString& codigo, int largura);
// The fuel text of a fuel code; empty for a code without one.
QString textoCombustivel(const QString& codigo);

}  // namespace veiculo
