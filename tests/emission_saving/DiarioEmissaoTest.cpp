// The emission journal's rows and what settling one writes in the program's own tables, on both databases.
#include "domain_schema/EsquemaTestSupport.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/EstoqueDaNota.h"
#include "emission/saving/NumeracaoNotas.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

class DiarioEmissaoTeste : public testdominio::BancoMigrado {
 protected:
  // `vezes` notes of the model drawn and committed.
  void sortear(bool nfc, int vezes, bool painel = false) {
    // Each note is drawn in its own committed transaction, as separate sales would be, so three
    // rounds from an empty counter leave it at 3.
    for (int i = 0; i < vezes; ++i) {
      db::Transaction tx(conn(), db::Lock::Write);
      NotaNumerada n;
      n.isNFC = nfc;
      n.clientePainel = painel;
      NumeracaoNotas numeracao(conn());
      // A failed ASSERT returns from this helper only. The transaction is then left without its
      // commit, and the calling test carries on with the numbers drawn so far.
      ASSERT_FALSE(numeracao.getNumeroNotaFiscal(n).isEmpty()) << numeracao.ultimoErro().toStdString();
      numeracao.salvarTabSequecial(n);
      tx.commit();
    }
  }
  // Only the fields shared by the tests are filled. The emission mode, key, state, XML and stock
  // keep their defaults until a test sets them.
  LinhaDiario linha(const QString& modelo, const QString& numero) {
    LinhaDiario l;
    l.modelo = modelo;
    l.serie = QStringLiteral("1");
    l.numero = numero;
    l.cdPessoa = 1;
    l.status = QStringLiteral("E");
    return l;
  }
  // Goods sold out of both quantities and one batch.
  static EstoqueDoItem produto(int codigo, double quantidade, const QString& lote) {
    EstoqueDoItem i;
    // The type tells which quantities the sale moves: 2 takes from both quantities, and 3, set by
    // a test below, from the accounting one only. The same value ends up in the item row's
    // fl_Estoque.
    i.tipo = 2;
    i.produto = true;
    i.codigo = codigo;
    i.quantidade = quantidade;
    i.cfop = QStringLiteral("5102");
    // The whole quantity goes to a single batch, so the batch loses exactly what the product
    // loses.
    i.lotes = {{lote, quantidade}};
    return i;
  }
};

TEST_P(DiarioEmissaoTeste, NumeroDevolvidoSoEnquantoForOUltimoSorteado) {
  struct Caso {
    const char* modelo;
    int modo;
    const char* serie;
    int sorteios;  // drawn by the program, or the counter set by `preparo`
    const char* preparo;
    const char* contador;
  };
  // Each case leaves its counter at 3 before giving numbers back; the NF-e counter ends each NF-e case at 2.
  const char* nrNota = "SELECT nrNota FROM Sequencial WHERE cdCodigo = 1";
  // The cases share one database and depend on this order. The first NF-e case takes nrNota from 3
  // back to 2, so the next one needs a single draw to reach 3 again. The series 900 case sets its
  // own counter by SQL and must leave nrNota at the 2 it finds.
  for (const Caso& c : {Caso{"65", 1, "1", 3, nullptr, "SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'"},
                        Caso{"55", 1, "1", 3, nullptr, nrNota},
                        // SVC-AN keeps the series and goes on with its numbers.
                        Caso{"55", 6, "1", 1, nullptr, nrNota},
                        // A row of SVC-AN's former series 900 drew from that mode's own counter.
                        Caso{"55", 6, "900", 0, "UPDATE Sequencial SET nrNotaSCAN = 3 WHERE cdCodigo = 1",
                             "SELECT nrNotaSCAN FROM Sequencial WHERE cdCodigo = 1"}}) {
    SCOPED_TRACE(std::string(c.modelo) + " modo " + std::to_string(c.modo) + " serie " + c.serie);
    const bool nfc = QLatin1String(c.modelo) == QLatin1String("65");
    sortear(nfc, c.sorteios);
    if (c.preparo) conn().query(QString::fromLatin1(c.preparo)).exec();
    RegistrosDiario r(conn());
    db::Transaction tx(conn(), db::Lock::Write);
    // The numbers are compared as written on the note: three digits for model 65 and seven for
    // model 55.
    LinhaDiario primeira = linha(QString::fromLatin1(c.modelo), nfc ? QStringLiteral("001") : QStringLiteral("0000001"));
    LinhaDiario ultima = linha(QString::fromLatin1(c.modelo), nfc ? QStringLiteral("003") : QStringLiteral("0000003"));
    primeira.modoEmissao = ultima.modoEmissao = c.modo;
    primeira.serie = ultima.serie = QString::fromLatin1(c.serie);
    // With the counter at 3, giving back number 1 has to be refused, as stepping the counter back
    // would hand out a later number a second time. The refusal must also leave the counter alone,
    // or the next line would no longer find 3 as the last number.
    EXPECT_FALSE(r.devolverNumero(primeira));
    EXPECT_TRUE(r.devolverNumero(ultima));
    tx.commit();
    EXPECT_EQ(contar(QString::fromLatin1(c.contador)), 2);
  }
  EXPECT_EQ(contar(nrNota), 2) << "a number of the former SVC-AN series is not given to nrNota";
}

TEST_P(DiarioEmissaoTeste, SenhaDoPainelVoltaComONumero) {
  // Drawing with the panel flag on moves two counters together, the NFC-e number and the panel
  // ticket, and both stand at 3 afterwards.
  sortear(true, 3, true);
  const char* senha = "SELECT nrNotaD1 FROM Sequencial WHERE cdCodigo = 1";
  ASSERT_EQ(contar(senha), 3);
  DiarioEmissao d(conn(), QStringLiteral("A"));
  db::Transaction tx(conn(), db::Lock::Write);
  // The last argument is the panel ticket, kept in the journal row so that it can be given back
  // along with the number.
  const qint64 id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("003"), 2, 1, 3);
  LinhaDiario primeira = linha(QStringLiteral("65"), QStringLiteral("001"));
  // Both the number and the ticket of this row are older than the last ones drawn, so neither
  // counter may move.
  primeira.senhaPainel = 1;
  RegistrosDiario r(conn());
  EXPECT_FALSE(r.devolverNumero(primeira));
  EXPECT_EQ(contar(senha), 3) << "a ticket drawn before the last stays spent";
  // The row is read back from the journal instead of being built by hand, so what is returned is
  // the ticket that reservar stored. Number and ticket are both the last drawn, and each counter
  // goes from 3 to 2.
  const LinhaDiario ultima = *d.linha(id);
  EXPECT_EQ(ultima.senhaPainel, 3);
  EXPECT_TRUE(r.devolverNumero(ultima));
  tx.commit();
  EXPECT_EQ(contar(senha), 2);
  EXPECT_EQ(contar("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'"), 2);
}

TEST_P(DiarioEmissaoTeste, PendentesSaoDestaEstacaoNaOrdemEmQueForamSorteados) {
  // Two journals over the same connection and table, told apart only by the station name.
  DiarioEmissao a(conn(), QStringLiteral("A")), b(conn(), QStringLiteral("B"));
  db::Transaction tx(conn(), db::Lock::Write);
  // The reservations of the two stations are interleaved, so a list that ignored the station would
  // show b1 among the rows of A.
  const qint64 a1 = a.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("001"), 2);
  const qint64 b1 = b.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("002"), 2);
  const qint64 a2 = a.reservar(QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("0000001"), 2);
  const qint64 a3 = a.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("003"), 2);
  tx.commit();
  a.enviando(a2, QStringLiteral("K2"), QStringLiteral("<NFe/>"), 7, QStringLiteral("E"));
  // Written and to-be-voided rows are no longer pending, so of the three rows of A only a2, in the
  // sending state, is left.
  a.marcar(a1, EstadoDiario::Gravado);
  a.marcar(a3, EstadoDiario::Inutilizar, QStringLiteral("outro número sorteado depois"));
  std::vector<qint64> ids;
  for (const LinhaDiario& l : a.pendentes()) ids.push_back(l.id);
  EXPECT_EQ(ids, std::vector<qint64>{a2});
  const LinhaDiario l = *a.linha(a2);
  EXPECT_EQ(l.estado, EstadoDiario::Enviando);
  EXPECT_EQ(l.chave, QStringLiteral("K2"));
  // The customer given with the sending call is the one the row holds afterwards.
  EXPECT_EQ(l.cdPessoa, 7);
  EXPECT_EQ(b.pendentes().size(), 1u);
  // b1 was only reserved, never sent, and still counts as pending: a stop right after the draw
  // leaves a row that can be found again.
  EXPECT_EQ(b.pendentes().front().id, b1);
  // Number 002 was reserved by station B and is asked for through A, so the search by number is
  // not limited to the station.
  EXPECT_EQ(a.doNumero(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("002")).size(), 1u);
  // An id without a row raises an error, so a state change that reached nothing can't pass
  // unnoticed.
  EXPECT_THROW(a.marcar(a3 + 100, EstadoDiario::Gravado), db::DbError);
  // Each state is turned into text and back. Two states sharing one text, or a text the reader
  // doesn't know, would fail here.
  for (EstadoDiario e : {EstadoDiario::Reservado, EstadoDiario::Enviando, EstadoDiario::Autorizado, EstadoDiario::Gravado,
                         EstadoDiario::Denegado, EstadoDiario::Rejeitado, EstadoDiario::Contingencia, EstadoDiario::Inutilizar,
                         EstadoDiario::Inutilizado})
    EXPECT_EQ(estadoDoTexto(textoDoEstado(e)), e);
}

// An off-line note gets its issued-XML row without protocol; once authorised the same row gets the protocol
// and the header its key and protocol; completing again writes nothing twice. The header of a refused note
// is removed only with its own key.
TEST_P(DiarioEmissaoTeste, CompletarEscreveCabecalhoEXmlUmaVez) {
  const QString chave = QStringLiteral("35240111222333000181650010000000011123456781");
  // The header carries the same key as the journal row. The key, not just the number, decides at
  // the end of the test whether the header may be removed.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsModelo, NRCHVACESSO) VALUES ('001', 1, 'E', '65', "
       "'35240111222333000181650010000000011123456781')");
  LinhaDiario l = linha(QStringLiteral("65"), QStringLiteral("001"));
  l.chave = chave;
  l.estado = EstadoDiario::Contingencia;
  // A cut-down note holding just what the checks below look for: product, CFOP, quantity and unit
  // price for the item row, and tpEmis and vNF for the issued-XML row. The figures agree with each
  // other: 2 x 13.95 = 27.90.
  l.xmlAssinado = QStringLiteral("<NFe><infNFe><ide><dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpEmis>9</tpEmis></ide>"
                                 "<det nItem=\"1\"><prod><cProd>1</cProd><CFOP>5102</CFOP><qCom>2.0000</qCom>"
                                 "<vUnCom>13.9500000000</vUnCom></prod></det>"
                                 "<total><ICMSTot><vNF>27.90</vNF></ICMSTot></total></infNFe></NFe>");
  RegistrosDiario r(conn());
  // The header exists but the item rows don't, so the fiscal rows are written from the XML. No
  // stock is kept in this row, hence Fiscal and not Estoque.
  EXPECT_EQ(r.completar(l), Completado::Fiscal) << "phase 2 had written nothing";
  // The item from the note, without moving stock.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '001' AND nrNumeroItem = 1 AND cdProduto = 1 AND "
                   "nrQtd = 2 AND vlUnitario = 13.95 AND dsCfop = '5102' AND fl_Estoque = 0"),
            1);
  r.completar(l);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto"), 1) << "the items written once";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE nrProtocolo IS NULL AND tpEmissao = 9 AND valor = 27.9"), 1);
  // The same journal row now moves from contingency to authorised. The issued-XML row already
  // exists, so it has to be updated with the protocol and the authorised XML, not joined by a
  // second one.
  l.estado = EstadoDiario::Autorizado;
  l.protocolo = QStringLiteral("135240000000001");
  l.xmlAutorizado = QStringLiteral("<nfeProc>") + l.xmlAssinado + QStringLiteral("</nfeProc>");
  r.completar(l);
  // The repeated call stands for a recovery that runs again after finishing its work.
  r.completar(l);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos"), 1);
  EXPECT_EQ(conn().query(QStringLiteral("SELECT nrProtocolo FROM xml_emitidos")).scalar().toString(), l.protocolo);
  EXPECT_TRUE(conn().query(QStringLiteral("SELECT arquivo FROM xml_emitidos")).scalar().toString().startsWith(QStringLiteral("<nfeProc>")));
  EXPECT_EQ(conn().query(QStringLiteral("SELECT NRPROTOCOLO FROM Lancto WHERE dsLancamento = '001'")).scalar().toString(), l.protocolo);

  db::Transaction tx(conn(), db::Lock::Write);
  // Same number, series and customer, with only the key different. Going by the number alone would
  // delete the header of a note that was accepted.
  LinhaDiario outra = l;
  outra.chave = QStringLiteral("35240111222333000181650010000000011999999991");
  r.excluirCabecalho(outra);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '001'"), 1) << "another key's header stays";
  r.excluirCabecalho(l);
  tx.commit();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '001'"), 0);
}

// A note authorised while the program stopped: the stock phase 2 would have moved, kept with the signed note,
// is moved with the item rows in one commit, and only once; a denied note, or a kept stock that does not match
// the note's items (their count or products), moves nothing.
TEST_P(DiarioEmissaoTeste, CompletarMoveOEstoqueGuardadoUmaVez) {
  exec("INSERT INTO Grupo (cdGrupo, nmGrupo) VALUES (1, 'GERAL')");
  exec("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab, cdGrupo) VALUES (1, 'A', 10, 10, 1)");
  // The batch starts at 8 and the product at 10, so a movement made on the wrong one shows in the
  // figures.
  exec("INSERT INTO IteLote (nrLote, cdProduto, nrQtd) VALUES ('L1', 1, 8)");
  const EstoqueDoItem arroz = produto(1, 2, QStringLiteral("L1"));
  EstoqueDoItem contabil = arroz;
  contabil.tipo = 3;
  // With no batches listed, the batch row must stay at 8 in the accounting-only case.
  contabil.lotes.clear();
  // The flag is the fl_Estoque expected in the item row, and the last three numbers are the
  // quantities left in the product and in the batch.
  struct Caso {
    const char* nome;
    EstadoDiario estado;
    std::vector<EstoqueDoItem> estoque;
    Completado feito;
    int flag;
    double real, contab, lote;
  };
  // Selling 2 in the first case gives 10 - 2 = 8 in both quantities and 8 - 2 = 6 in the batch.
  // With type 3 only the accounting quantity drops to 8. In the other cases nothing moves and the
  // flag is 0, though the item row is still written.
  for (const Caso& c : {Caso{"both quantities and the batch", EstadoDiario::Autorizado, {arroz}, Completado::Estoque, 2, 8, 8, 6},
                        Caso{"the accounting quantity", EstadoDiario::Autorizado, {contabil}, Completado::Estoque, 3, 10, 8, 8},
                        Caso{"denied", EstadoDiario::Denegado, {arroz}, Completado::Fiscal, 0, 10, 10, 8},
                        Caso{"not the note's items", EstadoDiario::Autorizado, {arroz, arroz}, Completado::Fiscal, 0, 10, 10, 8},
                        Caso{"another product", EstadoDiario::Autorizado, {produto(2, 2, QStringLiteral("L1"))}, Completado::Fiscal,
                             0, 10, 10, 8},
                        Caso{"none kept", EstadoDiario::Autorizado, {}, Completado::Fiscal, 0, 10, 10, 8}}) {
    SCOPED_TRACE(c.nome);
    // The item rows have to go before each case, because finding them is what makes completar
    // answer Fase2 and do nothing. The quantities are put back as well, so that each case starts
    // from 10, 10 and 8.
    exec("DELETE FROM IteLcto");
    exec("DELETE FROM xml_emitidos");
    exec("UPDATE Produto SET nrQtdReal = 10, nrQtdContab = 10");
    exec("UPDATE IteLote SET nrQtd = 8");
    LinhaDiario l = linha(QStringLiteral("65"), QStringLiteral("001"));
    l.chave = QStringLiteral("35240111222333000181650010000000011123456781");
    l.estado = c.estado;
    l.protocolo = QStringLiteral("135240000000001");
    l.xmlAssinado = QStringLiteral("<NFe><infNFe><det nItem=\"1\"><prod><cProd>1</cProd><CFOP>5102</CFOP><qCom>2.0000</qCom>"
                                   "<vUnCom>13.9500000000</vUnCom></prod></det></infNFe></NFe>");
    // With nothing to keep, the field is left empty, as in a row sent without stock, instead of
    // holding the text of an empty list.
    l.estoque = c.estoque.empty() ? QString() : textoDoEstoque(EstoqueDaNota{QStringLiteral("001"), l.status, l.cdPessoa, c.estoque, {}});
    RegistrosDiario r(conn());
    EXPECT_EQ(r.completar(l), c.feito);
    // The quantities below are checked after this second call. Had it moved the stock again, the
    // first case would show 6, 6 and 4 instead of 8, 8 and 6.
    EXPECT_EQ(r.completar(l), Completado::Fase2) << "the item rows tell it was done";
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto"), 1);
    EXPECT_EQ(conn().query(QStringLiteral("SELECT fl_Estoque FROM IteLcto")).scalar().toInt(), c.flag);
    EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrQtdReal FROM Produto")).scalar().toDouble(), c.real);
    EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrQtdContab FROM Produto")).scalar().toDouble(), c.contab);
    EXPECT_DOUBLE_EQ(conn().query(QStringLiteral("SELECT nrQtd FROM IteLote")).scalar().toDouble(), c.lote);
  }
}

// The journal keeps the stock with the signed note, as the recovery reads it back.
TEST_P(DiarioEmissaoTeste, EstoqueGuardadoComANotaEnviada) {
  DiarioEmissao d(conn(), QStringLiteral("A"));
  db::Transaction tx(conn(), db::Lock::Write);
  const qint64 id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("001"), 2);
  tx.commit();
  // The stock goes in with the same call that stores the key and signed XML, so a row marked as
  // sending already has what the recovery needs to finish the note.
  d.enviando(id, QStringLiteral("K"), QStringLiteral("<NFe/>"), 1, QStringLiteral("E"),
             textoDoEstoque(EstoqueDaNota{QStringLiteral("001"), QStringLiteral("E"), 1, {produto(7, 1.5, QStringLiteral("L9"))}, {}}));
  const std::vector<EstoqueDoItem> lido = estoqueDoTexto(d.linha(id)->estoque);
  ASSERT_EQ(lido.size(), 1u);
  EXPECT_EQ(lido[0].tipo, 2);
  EXPECT_TRUE(lido[0].produto);
  EXPECT_EQ(lido[0].codigo, 7);
  // 1.5 shows that a fractional quantity survives being written as text and read back, for the
  // item and for its batch.
  EXPECT_DOUBLE_EQ(lido[0].quantidade, 1.5);
  EXPECT_EQ(lido[0].cfop, QStringLiteral("5102"));
  ASSERT_EQ(lido[0].lotes.size(), 1u);
  EXPECT_EQ(lido[0].lotes[0].numero, QStringLiteral("L9"));
  EXPECT_DOUBLE_EQ(lido[0].lotes[0].quantidade, 1.5);
  // Unreadable text gives an empty list and no exception, so a damaged field doesn't stop the
  // reader.
  EXPECT_TRUE(estoqueDoTexto(QStringLiteral("não é json")).empty());
  d.marcar(id, EstadoDiario::Rejeitado, QStringLiteral("recusada"));
  EXPECT_TRUE(d.linha(id)->estoque.isEmpty()) << "a refused note drops its stock";
}

// The complement given with the sending row is what its own statement after the row wrote, as the journal
// did before (none reads empty and is stored NULL); not given, the row's complement stays as it was.
TEST_P(DiarioEmissaoTeste, ComplementoGravadoComANotaEnviadaComoGuardado) {
  DiarioEmissao d(conn(), QStringLiteral("A"));
  int numero = 0;
  // The number is captured by reference and raised on each call, so no two reservations in this
  // test ask for the same one.
  const auto reservada = [&]() {
    db::Transaction tx(conn(), db::Lock::Write);
    const qint64 id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QString::number(++numero), 2);
    tx.commit();
    return id;
  };
  const auto guardado = [&](qint64 id) {
    db::Query q(conn(), QStringLiteral("SELECT dsComplemento FROM DiarioEmissao WHERE cdDiario = :id"));
    q.bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
    EXPECT_TRUE(q.next());
    // The column is read directly because linha() shows NULL as an empty text. The marker keeps a
    // stored NULL distinct from a stored empty string.
    return q.isNull(QStringLiteral("dsComplemento")) ? QStringLiteral("<NULL>") : q.text(QStringLiteral("dsComplemento"));
  };
  // The accented text also checks that the encoding survives, and the empty QString is the case
  // that must be stored as NULL.
  for (const QString& complemento : {QStringLiteral("{\"obs\":\"ação\"}"), QString()}) {
    // One row gets its complement inside the sending call and the other from a separate UPDATE.
    // The two stored values are then compared.
    const qint64 junto = reservada(), aparte = reservada();
    d.enviando(junto, QStringLiteral("K1"), QStringLiteral("<NFe/>"), 1, QStringLiteral("E"), {}, {}, {}, complemento);
    {
      db::Transaction tx(conn(), db::Lock::Write);
      d.enviando(aparte, QStringLiteral("K2"), QStringLiteral("<NFe/>"), 1, QStringLiteral("E"));
      // The UPDATE runs after enviando and in the same transaction, so this row takes its
      // complement last.
      db::Query antigo(conn(), QStringLiteral("UPDATE DiarioEmissao SET dsComplemento = :complemento WHERE cdDiario = :id"));
      if (complemento.isEmpty()) antigo.bind(QStringLiteral("complemento"), db::NullOf::Text);
      else antigo.bind(QStringLiteral("complemento"), complemento);
      // The row count matters in the empty case: an UPDATE that hit nothing would leave NULL there
      // and still match the other row.
      EXPECT_EQ(antigo.bind(QStringLiteral("id"), static_cast<std::int64_t>(aparte)).exec().rowsAffected(), 1);
      tx.commit();
    }
    EXPECT_EQ(guardado(junto), guardado(aparte));
    EXPECT_EQ(d.linha(junto)->complemento, complemento);
    EXPECT_EQ(d.linha(junto)->estado, EstadoDiario::Enviando);
    // No complement is passed here, and the row must keep the one it has. Treating the missing
    // argument as empty would wipe it when the note goes off-line.
    d.contingencia(aparte, QStringLiteral("K2"), QStringLiteral("<NFe/>"), 1, QStringLiteral("E"));
    EXPECT_EQ(d.linha(aparte)->complemento, complemento);
    d.marcar(junto, EstadoDiario::Rejeitado);
    d.marcar(aparte, EstadoDiario::Rejeitado);
  }
}

QUELVAR_BOTH_DATABASES(DiarioEmissaoTeste);

}  // namespace
