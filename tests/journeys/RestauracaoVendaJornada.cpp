// An interrupted counter sale brought back by the next login: the running program rings up an item
// at 10,9 and is killed; started again, it restores the sale from its mirror. Then a pre-sale
// is brought in by F5 and its number, the program is killed again and the next login imports the
// pre-sale once more, marked in use; with a pre-sale in the sale the typed items are not rung up again.
// Also: customer key 8 asks about the CFOP of a pre-sale brought in by F5.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QSettings>

namespace {

using jornada::Programa;

// Windows are addressed by their title, so this text must match the program's own exactly, accents
// included.
const QString kConsumidor = QStringLiteral("Identificação do destinatário");
// Compared as a whole entry of the notices gathered at login, so a change of one character in the
// program's message fails the journey.
const QString kAviso = QStringLiteral("Existe uma venda em aberto. Pressione enter para recuperar as informações!");

// What passes from one run of the program to the next is only what lies in m_dados and in the
// database: the tests destroy one Programa and start another on the same folder. Beside the
// running program they open a connection of their own to the same database, to plant pre-sales and
// to read back what the program marked.
class RestauracaoVendaJornada : public jornada::PastaNova {
protected:
  // Reads a file of the program's data folder whole, as UTF-8. One that cannot be opened gives
  // "(sem arquivo)", which keeps a missing file apart from an empty one in the failure text.
  QString arquivo(const char *nome) const {
    QFile f(QDir(m_dados).filePath(QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(sem arquivo)");
  }
  // The login of a program that already knows its database; the start's boxes are answered.
  static QString entrar(Programa &p, QStringList *avisos) { return jornada::login(p, avisos)[QStringLiteral("titulo")].toString(); }
  // A pre-sale of one line of product 1 as the ERP writes it, dated today.
  void gravarPrevenda(db::Connection &c, const QString &numero, int vendedor, int cliente, double qtd, double preco) {
    // dsEmUso starts as 'N', so the 'S' the tests look for later is not there from the start.
    auto o = c.query(QStringLiteral("INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, "
                                    "dsImpresso, nrObjeto, dsEmUso, Conferido, dtEmissao) "
                                    "VALUES (:nr, :v, :c, :valor, 1, 'N', 0, 'N', 1, :d)"));
    // The header total is worked out from the single line: 2 at 10.9 gives 21.8, the amount
    // expected later in the mirror.
    o.bind("nr", numero).bind("v", vendedor).bind("c", cliente).bind("valor", qtd * preco).bind("d", QDateTime::currentDateTime()).exec();
    // :p is bound once and fills both vlPreco and vlDesconto. The subtotals expected are still
    // quantity times price, as 3 at 5 giving R$ 15,00.
    auto i = c.query(QStringLiteral("INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto) "
                                    "VALUES (:nr, 1, 1, :q, :p, :p)"));
    i.bind("nr", numero).bind("q", qtd).bind("p", preco).exec();
  }
  // That pre-sale brought in by F5 and its number.
  void prevendaPorF5(Programa &p, const QString &janela, db::Connection &c, const QString &numero, int vendedor,
                     int cliente, double qtd, double preco) {
    // The rows must be in the database before the number is typed, as the program looks it up on
    // Return.
    gravarPrevenda(c, numero, vendedor, cliente, qtd, preco);
    p.tecla(janela, QStringLiteral("F5"));
    // Keys go to whichever field has the focus, so the number waits until F5 has moved it to the
    // pre-sale field.
    jornada::esperarFoco(p, janela, QStringLiteral("edtPrevendaC"));
    p.teclas(janela, numero);
    // Returns without waiting for the import. The caller waits for what comes next, the recipient
    // window or the new subtotal.
    p.tecla(janela, QStringLiteral("Return"));
  }
};

// Three runs over one folder, told apart by their subtotals: 10,90 for the typed item, 32,70 with
// the pre-sale on top, 21,80 for the pre-sale alone.
TEST_P(RestauracaoVendaJornada, VendaMortaVoltaNoProximoLoginComSeusItensEPrevenda) {
  // Declared outside the blocks because the first run reads them from the mirror and the second
  // needs them for its pre-sale.
  int cliente = 0, vendedor = 0;
  {
    Programa p(m_dados);
    jornada::conectar(p, GetParam(), *m_banco);
    const QString janela = jornada::primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString();
    ASSERT_FALSE(janela.isEmpty());
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    // Set before the item is typed. 10.9 shows the two ways the value is written: "R$ 10,90" on
    // the screen and "10,9" in the mirror.
    c.exec(QStringLiteral("UPDATE Produto SET vlPreco = 10.9 WHERE cdProduto = 1"));
    p.tecla(janela, QStringLiteral("F10"));
    jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC"));
    p.teclas(janela, QStringLiteral("1"));
    p.tecla(janela, QStringLiteral("Return"));
    p.esperarJanela(kConsumidor);
    p.tecla(kConsumidor, QStringLiteral("F2"));
    // Also the signal that the item is in the sale: the mirror files below are read once, with no
    // retry.
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 10,90")));
    // The whole file is compared, so a second line or a decimal point instead of the comma fails.
    EXPECT_EQ(arquivo("EspelhoNF.txt"), QStringLiteral("1|1|1|10,9\n"));
    EXPECT_TRUE(arquivo("EspelhoNFDest.txt").contains(QStringLiteral("|NFC-e|"))) << arquivo("EspelhoNFDest.txt").toStdString();
    // The first two fields between bars are the customer and the seller. toInt gives 0 for text
    // that is no number, "(sem arquivo)" among them.
    cliente = arquivo("EspelhoNFDest.txt").section(QLatin1Char('|'), 0, 0).toInt();
    vendedor = arquivo("EspelhoNFDest.txt").section(QLatin1Char('|'), 1, 1).toInt();
  }  // killed: a power cut
  // A 0 means the mirror gave no customer, and the pre-sale of the next run would have no one to
  // belong to.
  ASSERT_GT(cliente, 0);
  {
    Programa p(m_dados);
    QStringList avisos;
    const QString janela = entrar(p, &avisos);
    ASSERT_FALSE(janela.isEmpty());
    EXPECT_TRUE(avisos.contains(kAviso)) << avisos.join(QLatin1Char('/')).toStdString();
    // Nothing has been typed in this run, so the 10,90 can only come from what the killed program
    // left behind.
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 10,90")));

    // A pre-sale of that customer comes in by F5 on top of the restored sale.
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    prevendaPorF5(p, janela, c, QStringLiteral("700"), vendedor, cliente, 2, 10.9);
    // 10,90 restored plus 2 at 10,90 makes 32,70.
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 32,70")));
    // The leading line break proves the pre-sale has a line of its own, the last one: number,
    // seller, customer and total.
    EXPECT_TRUE(arquivo("EspelhoNFDest.txt").endsWith(QStringLiteral("\n700|%1|%2|21,8\n").arg(vendedor).arg(cliente)))
        << arquivo("EspelhoNFDest.txt").toStdString();
    EXPECT_EQ(c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = '700'")).scalar().toString(), "S");
  }  // killed again
  {
    Programa p(m_dados);
    QStringList avisos;
    const QString janela = entrar(p, &avisos);
    ASSERT_FALSE(janela.isEmpty());
    EXPECT_TRUE(avisos.contains(kAviso));
    // 2 at 10,90 and no more; 32,70 here would mean the typed item had been rung up again.
    EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 21,80")));
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    // The mark was already 'S' before the kill, so this checks that the pre-sale is still held
    // after the second import.
    EXPECT_EQ(c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = '700'")).scalar().toString(), "S");
  }
}

// Customer key 8: the pre-sale brought in by F5 asks whether the CST 00 lines change CFOP; the answer by
// keys goes on with the import, marked in use.
TEST_P(RestauracaoVendaJornada, ChaveOitoPerguntaOCfopAoTrazerAPrevenda) {
  {
    // This run only creates the database and makes the first access. It ends before the key is
    // written, so that the next login starts with the key in place.
    Programa p(m_dados);
    jornada::conectar(p, GetParam(), *m_banco);
    ASSERT_FALSE(jornada::primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString().isEmpty());
  }
  {
    // The name before the slash is the ini section and 8 the entry in it. QSettings writes its
    // pending changes when destroyed, at the latest at the end of this block, before the program
    // starts again.
    QSettings ini(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("ChavesCliente/8"), QStringLiteral("LOJA CFOP"));
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    // The same text as the ini entry, in the company's configuration.
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_19 = 'LOJA CFOP'"));
  }
  Programa p(m_dados);
  const QString janela = entrar(p, nullptr);
  ASSERT_FALSE(janela.isEmpty());
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  // Looked up by name, so the test does not depend on the numbers the sample people were given.
  const int cliente = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
  const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
  p.tecla(janela, QStringLiteral("F10"));
  jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC"));
  prevendaPorF5(p, janela, c, QStringLiteral("710"), vendedor, cliente, 2, 10);
  // The sale is still empty, so the recipient window comes first and the CFOP question only after
  // its F2.
  p.esperarJanela(kConsumidor);
  p.tecla(kConsumidor, QStringLiteral("F2"));
  const QJsonObject pergunta = p.esperarJanela(QStringLiteral("Confirmação"));
  EXPECT_EQ(pergunta[QStringLiteral("texto")].toString(), QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 5106?"));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("S"));
  // 2 at 10: the answer lets the import go on to its end.
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 20,00")));
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = '710'")).scalar().toString(), "S");
}

// "*" in the pre-sale field opens the look-up; the search typed there and Enter bring the pre-sale in.
TEST_P(RestauracaoVendaJornada, AsteriscoConsultaAPrevendaEEnterATraz) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  const QString janela = jornada::primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const int maria = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
  const int outro = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'CONSUMIDOR FINAL (EXEMPLO)'")).scalar().toInt();
  const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
  // Different customers and different totals, 15 and 7: the search has something to leave out and
  // the subtotal tells which pre-sale came in.
  gravarPrevenda(c, QStringLiteral("720"), vendedor, maria, 3, 5);
  gravarPrevenda(c, QStringLiteral("721"), vendedor, outro, 1, 7);
  p.tecla(janela, QStringLiteral("F10"));
  jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC"));
  p.tecla(janela, QStringLiteral("F5"));
  jornada::esperarFoco(p, janela, QStringLiteral("edtPrevendaC"));
  // No Return follows, the asterisk alone opens the look-up.
  p.teclas(janela, QStringLiteral("*"));
  const QString consulta = QStringLiteral("Consulta Pré-Vendas");
  p.esperarJanela(consulta);
  jornada::esperarFoco(p, consulta, QStringLiteral("EdtConsulta"));
  p.teclas(consulta, QStringLiteral("MARIA"));
  // Enter must wait for the filtered count, or it could act on a list that still holds both
  // pre-sales.
  ASSERT_TRUE(p.esperarTexto(consulta, QStringLiteral("LblListados"), QStringLiteral("Encontrados--> 1")));
  p.tecla(consulta, QStringLiteral("Return"));
  p.esperarJanela(kConsumidor);
  p.tecla(kConsumidor, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 15,00")));
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = '720'")).scalar().toString(), "S");
  // The pre-sale left out of the search must stay free for another sale.
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = '721'")).scalar().toString(), "N");
}

// F6 at the counter: two comandas of one table typed with Enter, F2 and Yes merge them into a new
// pre-sale, which comes into the sale marked in use; the comandas are closed.
TEST_P(RestauracaoVendaJornada, F6JuntaDuasComandasEVendeANovaPrevenda) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  const QString janela = jornada::primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const int maria = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
  const int vendedor = c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'VENDEDOR (EXEMPLO)'")).scalar().toInt();
  gravarPrevenda(c, QStringLiteral("730"), vendedor, maria, 2, 5);
  gravarPrevenda(c, QStringLiteral("731"), vendedor, maria, 1, 7);
  // Both pre-sales get the table that is typed for each comanda below.
  c.exec(QStringLiteral("UPDATE Orcamento SET cdMesa = '3' WHERE nrOrcamento IN ('730', '731')"));
  c.exec(QStringLiteral("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (7, '730', 0)"));
  c.exec(QStringLiteral("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada) VALUES (8, '731', 0)"));
  c.exec(QStringLiteral("INSERT INTO mesa (cdMesa, emuso) VALUES ('3', 0)"));
  // Read before the merge, which takes the next number of the sequence: the new pre-sale is
  // expected under the current nrPedidos plus one.
  const QString novo = QString::number(c.query(QStringLiteral("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1")).scalar().toInt() + 1);
  p.tecla(janela, QStringLiteral("F10"));
  jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC"));
  p.tecla(janela, QStringLiteral("F6"));
  const QString comandas = QStringLiteral("Seleção de comandas");
  p.esperarJanela(comandas);
  // One turn per comanda: number, table, then the add button. Each step waits for the focus to
  // arrive, and the next turn begins once it is back on the comanda field.
  for (const char *nr : {"7", "8"}) {
    jornada::esperarFoco(p, comandas, QStringLiteral("EdtComanda"));
    p.teclas(comandas, QLatin1String(nr));
    p.tecla(comandas, QStringLiteral("Return"));
    jornada::esperarFoco(p, comandas, QStringLiteral("EdtCdMesa"));
    // Clears a character already in the table field, so that the 3 does not end up beside it.
    p.tecla(comandas, QStringLiteral("Backspace"));
    p.teclas(comandas, QStringLiteral("3"));
    p.tecla(comandas, QStringLiteral("Return"));
    jornada::esperarFoco(p, comandas, QStringLiteral("BtnAdd"));
    p.tecla(comandas, QStringLiteral("Return"));
  }
  // The focus back here shows the second comanda was taken in; F2 before that could close the
  // selection with only one.
  jornada::esperarFoco(p, comandas, QStringLiteral("EdtComanda"));
  p.tecla(comandas, QStringLiteral("F2"));
  p.esperarJanela(QStringLiteral("Confirmação"));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("S"));
  p.esperarJanela(kConsumidor);
  p.tecla(kConsumidor, QStringLiteral("F2"));
  // 2 at 5 plus 1 at 7: both comandas are in the merged pre-sale.
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 17,00")));
  auto emUso = c.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = :nr"));
  EXPECT_EQ(emUso.bind("nr", novo).scalar().toString(), "S");
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Comanda WHERE finalizada = 1")).scalar().toInt(), 2);
  // Both comandas must also point to the pre-sale that replaced their own.
  auto juntas = c.query(QStringLiteral("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal = :nr"));
  EXPECT_EQ(juntas.bind("nr", novo).scalar().toInt(), 2);
}

} // namespace

// Runs each test once per database kind; GetParam() hands the same kind to the program and to the
// test's own connection.
QUELVAR_BOTH_DATABASES(RestauracaoVendaJornada);
