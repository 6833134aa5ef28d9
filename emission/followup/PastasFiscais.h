#pragma once
// The folder tree of the fiscal documents under the program's folder, made at start-up. A folder
// that cannot be made is skipped and the rest still are; what exists is left as it is.
#include <QString>
#include <QStringList>

// The seven folders, relative to the program's folder, in the order they are made.
QStringList pastasNFe();
// The folders that could not be made (empty when the tree is whole).
QStringList criarPastasNFe(const QString& pastaDoPrograma);
