/*
 * Looks up single rows of the small classification tables by key and copies them into newly
 * allocated objects that the caller owns. Each method builds its own query with a bound key, so
 * nothing is shared between calls and they can run in any order. A key without a row gives null,
 * except in the fiscal classification lookup, which then answers an object still holding its
 * defaults.
 */
#include "domain/dao/DAOClassificacao.h"

#include "domain/dao/Leitura.h"
#include "platform/db/Query.h"

std::unique_ptr<TGrupo> TDAOGrupo::getGrupo(db::Connection& c, int cdGrupo) {
  db::Query q(c, QStringLiteral("SELECT G.cdGrupo, G.nmGrupo, G.dsAtivoVOSKComanda FROM Grupo G WHERE G.cdGrupo = :CDGRUPO"));
  q.bind(QStringLiteral("CDGRUPO"), cdGrupo);
  if (!dao::primeiraLinha(q)) return nullptr;
  return std::make_unique<TGrupo>(q.integer(QStringLiteral("cdGrupo")), q.text(QStringLiteral("nmGrupo")),
                                  q.boolean(QStringLiteral("dsAtivoVOSKComanda")));
}

// Only the number of the parent group is filled in; a caller that needs the group itself passes
// cdGrupo on to getGrupo.
std::unique_ptr<TSubgrupo> TDAOSubGrupo::buscarSubGrupo(db::Connection& c, int cdSubGrupo) {
  db::Query q(c, QStringLiteral("SELECT cdSubGrupo, nmSubGrupo, cdGrupo FROM SubGrupo WHERE cdSubGrupo = :CODIGO"));
  q.bind(QStringLiteral("CODIGO"), cdSubGrupo);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto s = std::make_unique<TSubgrupo>();
  s->codigo = q.integer(QStringLiteral("cdSubGrupo"));
  s->nome = q.text(QStringLiteral("nmSubGrupo"));
  s->cdGrupo = q.integer(QStringLiteral("cdGrupo"));
  return s;
}

std::unique_ptr<TNcm> TDaoNcm::GetNCM(db::Connection& c, int cdCodigo) {
  db::Query q(c, QStringLiteral("SELECT DISTINCT C.cdClassificacao, C.dsClassificacao, C.cdCodigo, C.vlTaxa "
                                "FROM ClFiscal C WHERE C.cdCodigo = :cdCodigo"));
  q.bind(QStringLiteral("cdCodigo"), cdCodigo);
  // Made before the row is looked for, so callers must recognise an unknown code by the unfilled
  // fields and not by a null pointer.
  auto n = std::make_unique<TNcm>();
  if (dao::primeiraLinha(q)) {
    n->descricao = q.text(QStringLiteral("dsClassificacao"));
    n->codigo = q.integer(QStringLiteral("cdCodigo"));
    // The classification code is kept as text, apart from the integer key cdCodigo by which the
    // row was found.
    n->ncm = q.text(QStringLiteral("cdClassificacao"));
    n->vlTaxa = q.real(QStringLiteral("vlTaxa"));
  }
  return n;
}

std::unique_ptr<TUnidade> TDAOUnidade::getUnidade(db::Connection& c, const QString& und) {
  db::Query q(c, QStringLiteral("SELECT DSUNIDADE, DSDESCRICAOUNIDADE, FRACIONADO, NUMERO FROM UNIDADE WHERE DSUNIDADE = :UND"));
  q.bind(QStringLiteral("UND"), und);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto u = std::make_unique<TUnidade>();
  u->unidade = q.text(QStringLiteral("DSUNIDADE"));
  u->dsDescricaoUnidade = q.text(QStringLiteral("DSDESCRICAOUNIDADE"));
  u->fracionado = q.boolean(QStringLiteral("FRACIONADO"));
  u->numero = q.integer(QStringLiteral("NUMERO"));
  return u;
}

std::unique_ptr<TAliquota> TDAOAliquota::buscarAliquota(db::Connection& c, const QString& dsCodTributacao) {
  db::Query q(c, QStringLiteral("SELECT DSCODTRIBUTACAO, VLVALOR, DSFLAG, NRREDUCAO, VLALIQUOTAREDUZIDA FROM ALIQUOTAS "
                                "WHERE DSCODTRIBUTACAO = :DSCODTRIBUTACAO"));
  q.bind(QStringLiteral("DSCODTRIBUTACAO"), dsCodTributacao);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto a = std::make_unique<TAliquota>();
  a->dsCodTributacao = q.text(QStringLiteral("DSCODTRIBUTACAO"));
  a->vlValor = q.real(QStringLiteral("VLVALOR"));
  a->dsFlag = q.text(QStringLiteral("DSFLAG"));
  a->nrReducao = q.real(QStringLiteral("NRREDUCAO"));
  a->vlAliquotaReduzida = q.real(QStringLiteral("VLALIQUOTAREDUZIDA"));
  return a;
}

std::unique_ptr<TAliquota> TDAOAliquota::buscarAliquotaIPI(db::Connection& c, const QString& cdIPI) {
  // This is a different table from the one buscarAliquota reads, though the key column has the
  // same name. A code may have several rows here, and the order by id makes the lowest id win.
  db::Query q(c, QStringLiteral("SELECT vlValor FROM AliquotasIPI WHERE DSCODTRIBUTACAO = :DSCODTRIBUTACAO ORDER BY id"));
  q.bind(QStringLiteral("DSCODTRIBUTACAO"), cdIPI);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto a = std::make_unique<TAliquota>();
  a->vlValor = q.real(QStringLiteral("vlValor"));
  return a;
}
