// Reference rows of a first run, the ones the ERP would have brought: states with their rates,
// CFOP, tax codes, tax situations, units, the numbering rows and the one configuration row.
// A row already present (an ERP database) is left as it is.
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace esquema {

namespace {

// codigo goes to cdUF and is the state's IBGE number. The names hold accents and are read as
// UTF-8, while the two-letter uf is plain ASCII and serves as the key for finding a row already
// present.
struct Estado {
  const char* uf;
  const char* nome;
  int codigo;
  double icms;
  double fcp;
};

// Internal ICMS rate and the state's combat-poverty fund rate (percent).
const Estado kEstados[] = {
    {"RO", "Rondônia", 11, 19.5, 0},   {"AC", "Acre", 12, 19, 0},         {"AM", "Amazonas", 13, 20, 0},
    {"RR", "Roraima", 14, 20, 0},      {"PA", "Pará", 15, 19, 0},         {"AP", "Amapá", 16, 18, 0},
    {"TO", "Tocantins", 17, 20, 0},    {"MA", "Maranhão", 21, 22, 0},     {"PI", "Piauí", 22, 21, 0},
    {"CE", "Ceará", 23, 20, 0},        {"RN", "Rio Grande do Norte", 24, 18, 0},
    {"PB", "Paraíba", 25, 20, 0},      {"PE", "Pernambuco", 26, 20.5, 0}, {"AL", "Alagoas", 27, 19, 1},
    {"SE", "Sergipe", 28, 19, 1},      {"BA", "Bahia", 29, 20.5, 0},      {"MG", "Minas Gerais", 31, 18, 0},
    {"ES", "Espírito Santo", 32, 17, 0}, {"RJ", "Rio de Janeiro", 33, 20, 2}, {"SP", "São Paulo", 35, 18, 0},
    {"PR", "Paraná", 41, 19.5, 0},     {"SC", "Santa Catarina", 42, 17, 0}, {"RS", "Rio Grande do Sul", 43, 17, 0},
    {"MS", "Mato Grosso do Sul", 50, 17, 0}, {"MT", "Mato Grosso", 51, 17, 0}, {"GO", "Goiás", 52, 19, 0},
    {"DF", "Distrito Federal", 53, 20, 0},
};

// alteraEstoque is written unchanged to FL_AlterarEstoque: 1 for operations that move stock, 0 for
// those that do not, such as a repair shipment.
struct Cfop {
  const char* codigo;
  const char* descricao;
  int alteraEstoque;
};

// The first digit gives the direction: 5 goes out within the state, 6 to another state, 1 and 2
// are the matching entries. Rows are matched by code alone, so a description edited here does not
// reach a database that already holds the code.
const Cfop kCfops[] = {
    {"5101", "Venda de produção do estabelecimento", 1},
    {"5102", "Venda de mercadoria adquirida ou recebida de terceiros", 1},
    {"5405", "Venda de mercadoria com ST, na condição de contribuinte substituído", 1},
    {"5403", "Venda de mercadoria com ST, na condição de contribuinte substituto", 1},
    {"5202", "Devolução de compra para comercialização", 1},
    {"5411", "Devolução de compra para comercialização com ST", 1},
    {"5915", "Remessa de mercadoria ou bem para conserto ou reparo", 0},
    {"5912", "Remessa de mercadoria ou bem para demonstração", 0},
    {"5949", "Outra saída de mercadoria ou prestação de serviço não especificado", 0},
    {"5929", "Lançamento relativo a operação registrada em ECF", 0},
    {"5152", "Transferência de mercadoria adquirida ou recebida de terceiros", 1},
    {"5933", "Prestação de serviço tributado pelo ISSQN", 0},
    {"6101", "Venda de produção do estabelecimento (outro estado)", 1},
    {"6102", "Venda de mercadoria adquirida ou recebida de terceiros (outro estado)", 1},
    {"6108", "Venda de mercadoria a não contribuinte (outro estado)", 1},
    {"6404", "Venda de mercadoria com ST já retido (outro estado)", 1},
    {"6202", "Devolução de compra para comercialização (outro estado)", 1},
    {"6949", "Outra saída não especificada (outro estado)", 0},
    {"1202", "Devolução de venda de mercadoria adquirida de terceiros", 1},
    {"1411", "Devolução de venda de mercadoria com ST", 1},
    {"1102", "Compra para comercialização", 1},
    {"2102", "Compra para comercialização (outro estado)", 1},
    {"2202", "Devolução de venda de mercadoria (outro estado)", 1},
};

// valor is a percentage. The same type serves the list below and the extra classes of
// inserirClassesDoErp, and both go through inserirAliquota.
struct Aliquota {
  const char* codigo;
  const char* descricao;
  double valor;
  const char* flag;  // "C" goods (ICMS), "S" service (ISSQN)
};

const Aliquota kAliquotas[] = {
    {"T17", "Tributado 17%", 17, "C"}, {"T18", "Tributado 18%", 18, "C"}, {"T19", "Tributado 19%", 19, "C"},
    {"T20", "Tributado 20%", 20, "C"}, {"T12", "Tributado 12%", 12, "C"}, {"T07", "Tributado 7%", 7, "C"},
    {"T04", "Tributado 4%", 4, "C"},   {"F", "Substituição tributária", 0, "C"}, {"I", "Isento", 0, "C"},
    {"N", "Não tributado", 0, "C"},    {"S05", "Serviço ISSQN 5%", 5, "S"},   {"S02", "Serviço ISSQN 2%", 2, "S"},
};

// Two-digit CST codes first, then the three-digit CSOSN codes of the Simples Nacional. They are
// text because 00 would lose its zeros as a number. The list is used twice: as it stands in
// inserirDadosReferencia, and with an origin digit in front in inserirSituacoesComOrigem. A code
// added here therefore brings up to ten rows.
const char* const kSituacoes[] = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90",
                                  "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};

// inteiro is stored as it is in the column fracionado, so there too 1 marks a unit sold whole.
struct Unidade {
  const char* codigo;
  const char* descricao;
  int inteiro;  // 1: sold in whole quantities only
};

// The sample products use UN and KG, so these two codes must stay.
const Unidade kUnidades[] = {
    {"UN", "Unidade", 1}, {"CX", "Caixa", 1},  {"PC", "Peça", 1},         {"PAR", "Par", 1},
    {"DZ", "Dúzia", 1},   {"FD", "Fardo", 1},  {"KG", "Quilograma", 0},   {"G", "Grama", 0},
    {"LT", "Litro", 0},   {"ML", "Mililitro", 0}, {"MT", "Metro", 0},     {"M2", "Metro quadrado", 0},
    {"M3", "Metro cúbico", 0}, {"SV", "Serviço", 1},
};

// The callers pass a SELECT 1 with one named parameter. A found row gives a valid value and no row
// gives an invalid one, so the test is on validity and not on the number. An Int is bound as a
// number so that it can be compared with a numeric column; other types go as text.
bool existe(db::Connection& c, const QString& sql, const QString& nome, const QVariant& valor) {
  auto q = c.query(sql);
  if (valor.typeId() == QMetaType::Int) q.bind(nome, valor.toInt());
  else q.bind(nome, valor.toString());
  return q.scalar().isValid();
}

// A tax class, unless one of its code is already there.
void inserirAliquota(db::Connection& c, const Aliquota& a) {
  if (existe(c, QStringLiteral("SELECT 1 FROM Aliquotas WHERE dsCodTributacao = :c"), QStringLiteral("c"),
             QString::fromLatin1(a.codigo)))
    return;
  // New classes start without a reduction: nrReducao and vlAliquotaReduzida are both 0.
  auto q = c.query(QStringLiteral("INSERT INTO Aliquotas (dsCodTributacao, dsDescricao, vlValor, dsFlag, nrReducao, "
                                  "vlAliquotaReduzida) VALUES (:c, :d, :v, :f, 0, 0)"));
  // The code is ASCII, but the description has accents and the source text is UTF-8; read as
  // Latin-1, "Substituição" would be stored garbled.
  q.bind(QStringLiteral("c"), QString::fromLatin1(a.codigo)).bind(QStringLiteral("d"), QString::fromUtf8(a.descricao));
  q.bind(QStringLiteral("v"), a.valor).bind(QStringLiteral("f"), QString::fromLatin1(a.flag)).exec();
}

// Shared by the first-run list and by inserirCfopsExterior. A CFOP already there keeps its
// description and its stock flag, even if they differ from the ones given.
void inserirCfop(db::Connection& c, const Cfop& f) {
  if (existe(c, QStringLiteral("SELECT 1 FROM CFOP WHERE cdCFOP = :c"), QStringLiteral("c"), QString::fromLatin1(f.codigo))) return;
  auto q = c.query(QStringLiteral("INSERT INTO CFOP (cdCFOP, dsCFOP, FL_AlterarEstoque) VALUES (:c, :d, :e)"));
  q.bind(QStringLiteral("c"), QString::fromLatin1(f.codigo)).bind(QStringLiteral("d"), QString::fromUtf8(f.descricao));
  q.bind(QStringLiteral("e"), f.alteraEstoque).exec();
}

// Fills table after table, looking for each row before writing it, so a partly filled database
// receives just the missing ones. It opens no transaction itself; whether a failure halfway undoes
// the earlier rows depends on the caller.
void inserirDadosReferencia(db::Connection& c) {
  for (const auto& e : kEstados) {
    if (existe(c, QStringLiteral("SELECT 1 FROM Estado WHERE dsUf = :uf"), QStringLiteral("uf"), QString::fromLatin1(e.uf)))
      continue;
    // The ISS rate is 5 for each state, and the one ICMS rate fills both nrIcms and Icms_Revenda.
    // For RJ that gives nrIcms 20, Icms_Revenda 20, nrISS 5 and nrFCP 2.
    auto q = c.query(QStringLiteral("INSERT INTO Estado (dsUf, nmEstado, cdUF, nrIcms, nrISS, Icms_Revenda, nrFCP) "
                                    "VALUES (:uf, :nome, :cd, :icms, 5, :icms, :fcp)"));
    q.bind(QStringLiteral("uf"), QString::fromLatin1(e.uf)).bind(QStringLiteral("nome"), QString::fromUtf8(e.nome));
    q.bind(QStringLiteral("cd"), e.codigo).bind(QStringLiteral("icms"), e.icms).bind(QStringLiteral("fcp"), e.fcp).exec();
  }
  for (const auto& f : kCfops) inserirCfop(c, f);
  for (const auto& a : kAliquotas) inserirAliquota(c, a);
  for (const char* s : kSituacoes) {
    if (existe(c, QStringLiteral("SELECT 1 FROM CodigoST WHERE cdCodigoST = :c"), QStringLiteral("c"), QString::fromLatin1(s)))
      continue;
    // The code doubles as its own description, from a single bound value.
    auto q = c.query(QStringLiteral("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) VALUES (:c, :c)"));
    q.bind(QStringLiteral("c"), QString::fromLatin1(s)).exec();
  }
  for (const auto& u : kUnidades) {
    if (existe(c, QStringLiteral("SELECT 1 FROM Unidade WHERE dsUnidade = :u"), QStringLiteral("u"), QString::fromLatin1(u.codigo)))
      continue;
    // numero starts at 0 for each unit.
    auto q = c.query(QStringLiteral("INSERT INTO Unidade (dsUnidade, dsDescricaoUnidade, fracionado, numero) "
                                    "VALUES (:u, :d, :f, 0)"));
    q.bind(QStringLiteral("u"), QString::fromLatin1(u.codigo)).bind(QStringLiteral("d"), QString::fromUtf8(u.descricao));
    q.bind(QStringLiteral("f"), u.inteiro).exec();
  }
  // Each entry packs the table name and its INSERT, parted by a bar, for tables that hold one row.
  // The configuracao row gets the key 1, which criarDadosDemonstracao and criarServicoDemonstracao
  // later look for in their UPDATEs.
  const QStringList linhasUnicas = {
      QStringLiteral("Sequencial|INSERT INTO Sequencial (cdCodigo) VALUES (1)"),
      QStringLiteral("SequencialNFC|INSERT INTO SequencialNFC (cdCodigo) VALUES (1)"),
      QStringLiteral("configuracao|INSERT INTO configuracao (cdConfiguracao, Campo_17, Campo_43, campo_36, CasasPreco, "
                     "CasasQtd, tpEmpresa) VALUES (1, '2', '2', '2', 2, 3, 'S')"),
  };
  for (const QString& l : linhasUnicas) {
    // Section 0 is the table name. The INSERT is read as everything from section 1 to the end, so
    // a bar inside the SQL would not cut it short.
    const QString tabela = l.section(QLatin1Char('|'), 0, 0);
    // The test counts rows instead of looking for key 1: a table that holds a row under another
    // key is left alone and gets no second one.
    if (c.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).scalar().toInt() == 0)
      c.exec(l.section(QLatin1Char('|'), 1));
  }
  // A pair of statements: existe finds a value when the row is there, insere writes it when not.
  // Both are complete SQL without parameters, so their keys must agree with each other by hand.
  struct Fixo {
    const char* existe;
    const char* insere;
  };
  // The counter names are in lower case because proximoCodigo looks them up with toLower().
  // Starting at 0 is harmless for a table that has rows, since proximoCodigo compares with the
  // greatest code: with people up to 40 the first new code is 41.
  const Fixo fixos[] = {
      {"SELECT 1 FROM TipoValorPremio WHERE idTipo = 1", "INSERT INTO TipoValorPremio (idTipo, dsTipo) VALUES (1, '%')"},
      {"SELECT 1 FROM TipoValorPremio WHERE idTipo = 2", "INSERT INTO TipoValorPremio (idTipo, dsTipo) VALUES (2, 'R$')"},
      {"SELECT 1 FROM SequenciaCodigo WHERE nmTabela = 'pessoa'",
       "INSERT INTO SequenciaCodigo (nmTabela, nrUltimo) VALUES ('pessoa', 0)"},
      {"SELECT 1 FROM SequenciaCodigo WHERE nmTabela = 'telefone'",
       "INSERT INTO SequenciaCodigo (nmTabela, nrUltimo) VALUES ('telefone', 0)"},
  };
  // Runs before the PREMIO insert below, whose row refers to idTipo 2 from this list.
  for (const auto& f : fixos)
    if (!c.query(QString::fromLatin1(f.existe)).scalar().isValid()) c.exec(QString::fromLatin1(f.insere));
  // The reset marker of the loyalty points (never offered: it has no points).
  if (!c.query(QStringLiteral("SELECT 1 FROM PREMIO WHERE dsPremio = 'ZERAR PONTUAÇÃO'")).scalar().isValid())
    c.exec(QStringLiteral("INSERT INTO PREMIO (idPremio, idTipo, vlValor, dsPremio, nrPontos) "
                          "VALUES ((SELECT COALESCE(MAX(idPremio), 0) + 1 FROM PREMIO), 2, 0, 'ZERAR PONTUAÇÃO', 0)"));
}

}  // namespace

// The item's CST box lists the codes with the goods' origin in front (three digits, or four for a
// Simples issuer's CSOSN), one per origin 0 to 8.
void inserirSituacoesComOrigem(db::Connection& c) {
  // Nine origins times 21 codes make 189 combinations: origin 0 with 102 gives 0102, origin 1 with
  // 60 gives 160.
  for (int origem = 0; origem <= 8; ++origem) {
    for (const char* s : kSituacoes) {
      const QString codigo = QString::number(origem) + QString::fromLatin1(s);
      // Some combinations equal a bare code already stored: origin 3 with 00 gives 300, which is
      // also a CSOSN. The same happens with 400 and 500. Without this test they would be inserted
      // twice.
      if (existe(c, QStringLiteral("SELECT 1 FROM CodigoST WHERE cdCodigoST = :c"), QStringLiteral("c"), codigo)) continue;
      auto q = c.query(QStringLiteral("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) VALUES (:c, :c)"));
      q.bind(QStringLiteral("c"), codigo).exec();
    }
  }
}

// The ERP's own tax classes, which a product registered from a note's XML takes ("01" taxed, "II" exempt,
// "FF" tax substitution): without them a database made by this program could not sell such a product.
void inserirClassesDoErp(db::Connection& c) {
  const Aliquota classes[] = {{"01", "Tributado (classe 01)", 18, "C"},
                              {"II", "Isento (classe II)", 0, "C"},
                              {"FF", "Substituição tributária (classe FF)", 0, "C"}};
  for (const auto& a : classes) inserirAliquota(c, a);
}

// The export CFOPs the item's CFOP rule gives an operation with the exterior: without them the item entry
// refused the CFOP it had just proposed.
void inserirCfopsExterior(db::Connection& c) {
  // Both move stock, like their in-state counterparts 5101 and 5102.
  const Cfop exterior[] = {{"7101", "Venda de produção do estabelecimento (exterior)", 1},
                           {"7102", "Venda de mercadoria adquirida ou recebida de terceiros (exterior)", 1}};
  for (const auto& f : exterior) inserirCfop(c, f);
}

// The functions with the later numbers add to tables that 1201 fills too. They can meet rows from
// an ERP database, so each one repeats the test for existing rows and does not count on an empty
// table.
QList<db::Migration> migracoesDadosReferencia() {
  return {{1201, QStringLiteral("Dados de referência"), [](db::Connection& c) { inserirDadosReferencia(c); }},
          {1202, QStringLiteral("Situações tributárias com a origem"), inserirSituacoesComOrigem},
          {2350, QStringLiteral("Classes de tributação do ERP"), inserirClassesDoErp},
          {2501, QStringLiteral("CFOP das operações com o exterior"), inserirCfopsExterior}};
}

}  // namespace esquema
