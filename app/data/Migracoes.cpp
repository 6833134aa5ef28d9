#include "app/data/Migracoes.h"

QList<db::Migration> migracoesDoPrograma() {
  QList<db::Migration> passos;
  // The schema's steps are appended here by the folders that own the tables.
  return passos;
}
