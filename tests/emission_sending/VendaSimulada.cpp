/*
 * Plays the sale around the sending job with two small tables in the test's own database, so that
 * a rollback of the job also undoes the number and the header. A sale reads the next number,
 * inserts a header, advances the counter and later has that header updated by phase 2. The
 * recovery methods work from a journal row instead of the state in memory. The note itself is a
 * sample XML rewritten for the number drawn and loaded into the NF-e component. The number and the
 * emission state are references shared with the job, so they have to be set before the method that
 * reads them runs.
 */
#include "VendaSimulada.h"

#include "dfe/validators/ChaveAcesso.h"
#include "https/SampleNotes.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The connection, the component, the state and the number are kept as references, so the caller's
// objects must outlive this one and later changes to them are seen here. Inside the parentheses
// each name means the parameter, not the member.
VendaSimulada::VendaSimulada(db::Connection& c, TFxNFe& nfe, EstadoEmissao& estado, QString& numero, int modelo)
    : c(c), nfe(nfe), estado(estado), numero(numero), modelo(modelo) {}

// Has to run once on an empty database before a sale is simulated. Models 55 and 65 get separate
// counters, both starting at 1.
void VendaSimulada::criarTabelas(db::Connection& c) {
  c.exec(QStringLiteral("CREATE TABLE SeqTeste (modelo INTEGER PRIMARY KEY, proximo INTEGER NOT NULL)"));
  c.exec(QStringLiteral("CREATE TABLE LanctoTeste (numero INTEGER NOT NULL, chave VARCHAR(44), protocolo VARCHAR(15), "
                        "situacao VARCHAR(1), xml TEXT)"));
  c.exec(QStringLiteral("INSERT INTO SeqTeste (modelo, proximo) VALUES (55, 1)"));
  c.exec(QStringLiteral("INSERT INTO SeqTeste (modelo, proximo) VALUES (65, 1)"));
  // The journal comes from the program's own migrations, applied in list order, so the tests run
  // against the schema the program uses.
  for (const db::Migration& m : esquema::migracoesDiarioEmissao()) m.apply(c);
}

// Gives a number back just when it was the last one drawn. For note 7 the counter must still be 8
// and returns to 7; if another sale has taken 8, the counter is 9, no row matches and the result
// is false, which avoids drawing number 8 twice.
bool VendaSimulada::devolverNumero(const LinhaDiario& l) {
  db::Query q = c.query(QStringLiteral("UPDATE SeqTeste SET proximo = proximo - 1 WHERE modelo = :m AND proximo = :n"));
  q.bind(QStringLiteral("m"), l.modelo.toInt()).bind(QStringLiteral("n"), l.numero.toInt() + 1).exec();
  return q.rowsAffected() == 1;
}

// Number and key must both match, because the two models count separately and may each have a
// header with the same number. A header already gone is not an error.
void VendaSimulada::excluirCabecalho(const LinhaDiario& l) {
  c.query(QStringLiteral("DELETE FROM LanctoTeste WHERE numero = :n AND chave = :k"))
      .bind(QStringLiteral("n"), l.numero.toInt())
      .bind(QStringLiteral("k"), l.chave)
      .exec();
}

// Writes the outcome held in a journal row into the header found by number and key, in a
// transaction of its own. The signed XML is stored when the journal has no authorized one, and the
// situation is S for a denied note and N otherwise.
Completado VendaSimulada::completar(const LinhaDiario& l) {
  db::Transaction t(c, db::Lock::Write);
  c.query(QStringLiteral("UPDATE LanctoTeste SET protocolo = :p, situacao = :s, xml = :x WHERE numero = :n AND chave = :k"))
      .bind(QStringLiteral("k"), l.chave)
      .bind(QStringLiteral("p"), l.protocolo)
      .bind(QStringLiteral("s"), l.estado == EstadoDiario::Denegado ? QStringLiteral("S") : QStringLiteral("N"))
      .bind(QStringLiteral("x"), l.xmlAutorizado.isEmpty() ? l.xmlAssinado : l.xmlAutorizado)
      .bind(QStringLiteral("n"), l.numero.toInt())
      .exec();
  t.commit();
  // Recorded after the commit, so a failed commit leaves no entry in the list.
  completadas << l.numero;
  return Completado::Fase2;
}

bool VendaSimulada::chaveGravada(const QString& chave) {
  return c.query(QStringLiteral("SELECT COUNT(*) FROM LanctoTeste WHERE chave = :k")).bind(QStringLiteral("k"), chave).scalar().toInt() > 0;
}

QStringList diario(db::Connection& c) {
  QStringList r;
  db::Query q = c.query(QStringLiteral("SELECT nrNota, dsEstado, nrChave FROM DiarioEmissao ORDER BY cdDiario"));
  q.exec();
  while (q.next())
    r << q.text(QStringLiteral("nrNota")) + QLatin1Char('|') + q.text(QStringLiteral("dsEstado")) + QLatin1Char('|') +
             q.text(QStringLiteral("nrChave"));
  return r;
}

// Reads the next number without consuming it; salvarTabSequecial advances the counter. The dialect
// adds its own for-update text to the query, since databases differ in it.
QString VendaSimulada::getNumeroNotaFiscal() {
  db::Query q = c.query(QStringLiteral("SELECT proximo FROM SeqTeste WHERE modelo = :m") + c.dialect().forUpdate());
  return QString::number(q.bind(QStringLiteral("m"), modelo).scalar().toInt());
}

void VendaSimulada::salvarTabSequecial() {
  c.query(QStringLiteral("UPDATE SeqTeste SET proximo = proximo + 1 WHERE modelo = :m")).bind(QStringLiteral("m"), modelo).exec();
}

// The key is taken from the shared state, so the note must have been built first. Protocol,
// situation and XML stay null until phase 2 or the recovery fills them; the commission is ignored.
void VendaSimulada::salvarTabLancto(Currency) {
  c.query(QStringLiteral("INSERT INTO LanctoTeste (numero, chave) VALUES (:n, :k)"))
      .bind(QStringLiteral("n"), numero.toInt())
      .bind(QStringLiteral("k"), estado.chaveAcessoNF)
      .exec();
}

// Finds the header by its number alone and writes the key again, unlike completar, so a key that
// changed after phase 1 still reaches its header.
bool VendaSimulada::salvarNotaFiscal_Fase2(bool denegada) {
  if (ponto) ponto("fase2");
  db::Transaction t(c, db::Lock::Write);
  c.query(QStringLiteral("UPDATE LanctoTeste SET chave = :k, protocolo = :p, situacao = :s, xml = :x WHERE numero = :n"))
      .bind(QStringLiteral("k"), estado.chaveAcessoNF)
      .bind(QStringLiteral("p"), estado.protocoloNF)
      .bind(QStringLiteral("s"), denegada ? QStringLiteral("S") : QStringLiteral("N"))
      .bind(QStringLiteral("x"), estado.xmlAutorizadoNF)
      .bind(QStringLiteral("n"), numero.toInt())
      .exec();
  // An exception thrown by the hook here leaves before the commit and before the call is recorded
  // in fase2.
  if (ponto) ponto("durante-fase2");
  t.commit();
  fase2 << (denegada ? QStringLiteral("S") : QStringLiteral("N"));
  return true;
}

// Builds the access key first and then writes its parts into the sample XML, so that key and
// fields agree. Model 65, number 1, form 1 and code 12345678 give 20 fixed digits, then 65, 001,
// 000000001, 1 and 12345678: 43 digits, to which the check digit is added.
QString VendaSimulada::nota(int modelo, int numero, int tpEmis, int cNF, int itens) {
  const QString base = QStringLiteral("35240111222333000181") + QString::number(modelo) + QStringLiteral("001") +
                       QString::number(numero).rightJustified(9, QLatin1Char('0')) + QString::number(tpEmis) +
                       QString::number(cNF).rightJustified(8, QLatin1Char('0'));
  int dv = 0;
  DigitoChaveAcesso(base, dv);
  const QString chave = base + QString::number(dv);
  // These are plain text replacements. One whose search text is absent from the sample changes
  // nothing and raises no error, so a change in the sample's layout must be followed here.
  QString xml = QString::fromUtf8(quelvar::testsupport::sampleNFe(itens))
                    .replace(QString::fromLatin1(quelvar::testsupport::sampleNFeKey()), chave)
                    .replace(QStringLiteral("<cNF>00000001</cNF>"),
                             QStringLiteral("<cNF>%1</cNF>").arg(cNF, 8, 10, QLatin1Char('0')))
                    .replace(QStringLiteral("<mod>55</mod>"), QStringLiteral("<mod>%1</mod>").arg(modelo))
                    .replace(QStringLiteral("<nNF>123</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(numero))
                    .replace(QStringLiteral("<tpEmis>1</tpEmis>"), QStringLiteral("<tpEmis>%1</tpEmis>").arg(tpEmis))
                    .replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)))
                    .replace(QStringLiteral("</emit>"),
                             QStringLiteral("</emit><dest><CPF>11144477735</CPF><xNome>CONSUMIDOR</xNome><enderDest>"
                                            "<xLgr>RUA UM</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                                            "<xMun>SAO PAULO</xMun><UF>SP</UF><cPais>1058</cPais><xPais>BRASIL</xPais>"
                                            "</enderDest><indIEDest>9</indIEDest></dest>"));
  if (modelo == 65) xml.replace(QStringLiteral("<tpImp>1</tpImp>"), QStringLiteral("<tpImp>4</tpImp>"));
  return xml;
}

bool VendaSimulada::notaEletronicaFlexDocs() {
  if (ponto) ponto("montagem");
  // The list is emptied first because the key is read from item 0 below, which has to be the note
  // just loaded.
  nfe.NotasFiscais()->Clear();
  // Form 9 needs both the offline flag and model 65; an NF-e keeps form 1 even with the flag set.
  const int tpEmis = estado.nfceOffline && modelo == 65 ? 9 : 1;
  estado.xmlNotaGerada = nota(modelo, numero.toInt(), tpEmis, cNF, itens);
  if (!nfe.NotasFiscais()->LoadFromString(estado.xmlNotaGerada)) return false;
  // The key is read back from the component and not from the text built above. If loading fails,
  // the state keeps its previous key while xmlNotaGerada already holds the new XML.
  estado.chaveAcessoNF = nfe.NotasFiscais()->Items(0)->NumID();
  return true;
}

int proximoNumero(db::Connection& c, int modelo) {
  return c.query(QStringLiteral("SELECT proximo FROM SeqTeste WHERE modelo = :m")).bind(QStringLiteral("m"), modelo).scalar().toInt();
}

QStringList cabecalhos(db::Connection& c) {
  QStringList r;
  db::Query q = c.query(QStringLiteral("SELECT numero, chave, protocolo, situacao, xml FROM LanctoTeste ORDER BY numero"));
  q.exec();
  // The XML is reduced to a label: nfeProc when it has the authorization wrapper, nothing when it
  // is empty, and assinada for other content. The wrapper is looked for first, since a wrapped
  // note is not empty either.
  while (q.next())
    r << QStringLiteral("%1|%2|%3|%4|%5")
             .arg(q.text(QStringLiteral("numero")), q.text(QStringLiteral("chave")), q.text(QStringLiteral("protocolo")),
                  q.text(QStringLiteral("situacao")),
                  q.text(QStringLiteral("xml")).contains(QLatin1String("<nfeProc")) ? QStringLiteral("nfeProc")
                  : q.text(QStringLiteral("xml")).isEmpty()                           ? QString()
                                                                                        : QStringLiteral("assinada"));
  return r;
}
