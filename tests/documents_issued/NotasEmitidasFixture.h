/*
 * Fills a migrated test database with people and issued-note rows whose values the suites'
 * expected results depend on. A test calls inserirNotas, which stores the two people first and
 * then passes each row of a local table to inserir. The XML texts are parameters, so a suite can
 * supply its own or leave them empty. Changing a date, value or mark here changes the totals,
 * counts and lists expected elsewhere.
 */
#pragma once
// A small set of issued notes on both databases: one number as an NF-e (with its correction letter)
// and as an off-line NFC-e, a cancelled NFC-e stamped late on the last day of May, a note with a
// foreign cancellation mark and one of June.
#include <QDateTime>

#include "domain_schema/EsquemaTestSupport.h"
#include "platform_ui/TestApp.h"

namespace notasemitidas {

inline const QString kChave55 = QStringLiteral("28240512345678000195550010000001201000001201");
inline const QString kChave65 = QStringLiteral("28240512345678000195650010000001209000001209");
inline const QString kChave99 = QStringLiteral("28240512345678000195650010000000991000000991");

// One xml_emitidos row, filled by position. The char pointers are borrowed, so the text behind
// them must live until inserir has run.
struct Linha {
  const char *numero, *modelo;
  QDateTime emissao;
  const char *valor, *chave, *protocolo;
  int tpEmissao, sit;
  // A null pointer is stored as SQL NULL, which is distinct from a text such as N.
  const char *cancelado, *cce;
  int pessoa;
  QString xml;
};

class Base : public testdominio::BancoMigrado {
 protected:
  // The widgets' application first, before the fixtures' servers: a database test alone would make a core one.
  Base() { testsupport::testApp(); }
  // Names are stored in lower or mixed case so that tests can see the list return them in
  // capitals.
  void inserirPessoas() {
    exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsEmailNfe) VALUES (1, 'maria silva', 'maria@cliente.example')"));
    exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsEmailNfe) VALUES (2, 'Oficina João', 'joao@empresa.example')"));
  }
  void inserir(const Linha& l) {
    db::Query q(conn(), QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, valor, "
                                       "chaveacesso, nrProtocolo, tpEmissao, nrCod_Sit, dsCancelado, dsCartaCorrecao, arquivo) VALUES "
                                       "(:n, :p, 'E', :m, :d, :v, :c, :pr, :tp, :s, :k, :cce, :x)"));
    q.bind(QStringLiteral("n"), QString::fromLatin1(l.numero)).bind(QStringLiteral("p"), l.pessoa);
    q.bind(QStringLiteral("m"), QString::fromLatin1(l.modelo)).bind(QStringLiteral("d"), l.emissao);
    // The result is dereferenced unchecked, so valor must be text that parses, with a decimal
    // comma as in 20,50.
    q.bind(QStringLiteral("v"), *Currency::fromString(QString::fromLatin1(l.valor)));
    q.bind(QStringLiteral("c"), QString::fromLatin1(l.chave)).bind(QStringLiteral("pr"), QString::fromLatin1(l.protocolo));
    q.bind(QStringLiteral("tp"), l.tpEmissao).bind(QStringLiteral("s"), l.sit);
    if (l.cancelado) q.bind(QStringLiteral("k"), QString::fromLatin1(l.cancelado));
    else q.bind(QStringLiteral("k"), db::NullOf::Text);
    if (l.cce) q.bind(QStringLiteral("cce"), QString::fromLatin1(l.cce));
    else q.bind(QStringLiteral("cce"), db::NullOf::Text);
    q.bind(QStringLiteral("x"), l.xml).exec();
  }
  // With no arguments the three notes get an empty arquivo, the state the off-line regeneration
  // test starts from; the letter has its own fixed XML.
  void inserirNotas(const QString& xml55 = QString(), const QString& xml65 = QString(), const QString& xml99 = QString()) {
    inserirPessoas();
    // Named locals keep the Latin-1 bytes alive while the rows point into them; calling
    // constData() on a temporary would leave dangling pointers.
    const QByteArray c55 = kChave55.toLatin1(), c65 = kChave65.toLatin1(), c99 = kChave99.toLatin1();
    // Note 99 has situation 0 like an authorised one, so its S mark is what sets it apart as
    // cancelled. Its time, 18:45 on 31 May, would fall outside a period cut at that day's
    // midnight, while note 1000, at 00:00 on 1 June, would slip in if the next midnight were
    // included. The letter repeats the number, model and key of the NF-e 120 and differs by its S
    // mark, protocol, date and zero value.
    const Linha linhas[] = {
        {"120", "55", QDateTime(QDate(2024, 5, 2), QTime(10, 0)), "100,00", c55.constData(), "128240000000001", 1, 0, nullptr, nullptr, 2, xml55},
        {"120", "65", QDateTime(QDate(2024, 5, 3), QTime(9, 0)), "20,50", c65.constData(), "", 9, 0, nullptr, nullptr, 1, xml65},
        {"99", "65", QDateTime(QDate(2024, 5, 31), QTime(18, 45)), "10,00", c99.constData(), "128240000000099", 1, 0, "S", nullptr, 1, xml99},
        {"120", "55", QDateTime(QDate(2024, 5, 4), QTime(8, 0)), "0,00", c55.constData(), "128240000000002", 1, 0, nullptr, "S", 2,
         QStringLiteral("<evento/>")},
        {"7", "65", QDateTime(QDate(2024, 5, 15), QTime(8, 0)), "3,00", "", "", 1, 4, "N", nullptr, 1, QString()},
        {"1000", "55", QDateTime(QDate(2024, 6, 1), QTime(0, 0)), "5,00", "", "", 1, 4, nullptr, nullptr, 2, QString()},
    };
    for (const Linha& l : linhas) inserir(l);
  }
};

}  // namespace notasemitidas
