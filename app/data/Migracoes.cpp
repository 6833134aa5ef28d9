#include "app/data/Migracoes.h"

#include "domain/schema/Migracoes.h"

QList<db::Migration> migracoesDoPrograma() {
  // Each folder that owns tables adds its list here.
  return esquema::migracoesDominio();
}
