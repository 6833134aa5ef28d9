/*
 * Reads and writes the printer's records over a connection the caller owns. The pair existeR1 and
 * gravarR1 fits the callbacks of the login setup once a connection is bound to them: the first
 * decides whether the second runs. The coupon state is a separate lookup that returns the code the
 * coupon cancellation branches on.
 */
#include "emission/ecf/RegistrosECF.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

bool existeR1(db::Connection& c, const QString& serie) {
  // The dialect supplies the text placed after the table name, so the same statement serves the
  // databases behind Connection.
  db::Query q(c, QStringLiteral("SELECT nrFabricacao FROM ReducaoZ_R1%1 WHERE nrFabricacao = :serie").arg(c.dialect().noLock()));
  q.bind(QStringLiteral("serie"), serie).exec();
  return q.next();
}

// Inserts without looking for an existing row, so existeR1 has to be asked first to keep one row
// per serial number.
void gravarR1(db::Connection& c, const RegistroR1& r) {
  db::Transaction tx(c, db::Lock::Write);
  // The program name and version texts are literals here because RegistroR1 does not carry them;
  // the two _CRI columns and dsMD5PAFECF are stored as NULL.
  db::Query q(c, QStringLiteral(
                     "INSERT INTO ReducaoZ_R1 (nrFabricacao, nrFabricacao_CRI, dsMFAdicional, dsTipoECF, dsMarcaECF, dsModeloECF, "
                     "dsVersaoSB, dtInstalacaoSB, dsHRInstalacaoSB, dsNumeroECF, dsCNPJUsuario, dsCNPJUsuario_CRI, dsIEUsuario, "
                     "dsIEMunicipalUsuario, dsNomePAFECF, dsVersaoPAFECF, dsMD5PAFECF, dsVersaoERP, dsCNPJDesenvolvedor, "
                     "dsIEDesenvolvedor, dsIEMunicipalDesenvolvedor, dsVersaoBiblioteca, dsVersaoAtoCOTEPE, dsNomeContribuinte, "
                     "dsEndereco, dtCadastroUsuario, dsHrCadastroUsuario) VALUES (:serie, NULL, :mf, :tipo, :marca, :modelo, :sb, "
                     ":dtsb, :hrsb, :numero, :cnpj, NULL, :ie, :im, 'CUPOM FISCAL', '5.0', NULL, '1.52', :cnpjdev, :iedev, :imdev, "
                     ":biblioteca, '3.0', :nome, :endereco, :dtsb2, :hrsb2)"));
  q.bind(QStringLiteral("serie"), r.nrFabricacao).bind(QStringLiteral("mf"), r.dsMFAdicional).bind(QStringLiteral("tipo"), r.dsTipoECF);
  q.bind(QStringLiteral("marca"), r.dsMarcaECF).bind(QStringLiteral("modelo"), r.dsModeloECF).bind(QStringLiteral("sb"), r.dsVersaoSB);
  q.bind(QStringLiteral("dtsb"), r.dtInstalacaoSB).bind(QStringLiteral("hrsb"), r.dsHRInstalacaoSB).bind(QStringLiteral("numero"), r.dsNumeroECF);
  q.bind(QStringLiteral("cnpj"), r.dsCNPJUsuario).bind(QStringLiteral("ie"), r.dsIEUsuario).bind(QStringLiteral("im"), r.dsIEMunicipalUsuario);
  q.bind(QStringLiteral("cnpjdev"), r.dsCNPJDesenvolvedor).bind(QStringLiteral("iedev"), r.dsIEDesenvolvedor);
  q.bind(QStringLiteral("imdev"), r.dsIEMunicipalDesenvolvedor).bind(QStringLiteral("biblioteca"), r.dsVersaoBiblioteca);
  q.bind(QStringLiteral("nome"), r.dsNomeContribuinte).bind(QStringLiteral("endereco"), r.dsEndereco);
  // The user registration date and time take the same values as the software installation, bound
  // again under second names.
  q.bind(QStringLiteral("dtsb2"), r.dtInstalacaoSB).bind(QStringLiteral("hrsb2"), r.dsHRInstalacaoSB).exec();
  // The insert stays unsaved until this line; an exception before it leaves without committing.
  tx.commit();
}

// One coupon number can have several rows, so the order puts the newest movement first and that
// row alone is read.
int estadoCupomNoR4(db::Connection& c, const QString& caixa, int coo, const QString& serie) {
  db::Query q(c, QStringLiteral("SELECT dsIndicadorCancelamento FROM ReducaoZ_R4%1 WHERE dsECF = :caixa AND dsCOO = :coo "
                                "AND nrFabricacao = :serie ORDER BY dtMovimento DESC")
                     .arg(c.dialect().noLock()));
  q.bind(QStringLiteral("caixa"), caixa).bind(QStringLiteral("coo"), coo).bind(QStringLiteral("serie"), serie).exec();
  if (!q.next()) return 2;
  // Exactly "N" means not cancelled; any other text counts as cancelled and gives 1.
  return q.text(QStringLiteral("dsIndicadorCancelamento")) == QLatin1String("N") ? 0 : 1;
}
