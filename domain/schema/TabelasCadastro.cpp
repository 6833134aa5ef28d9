// Tables and columns of the customer and telephone registries, the contract visits and the person
// search. Columns go in with "add when missing", so an older ERP database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"
#include "platform/db/Query.h"
#include "tables/MunicipioRowsData.h"

namespace esquema {

namespace {

struct Coluna {
  const char* tabela;
  const char* coluna;
  const char* definicao;
};

const Coluna kColunasCadastro[] = {
    {"Pessoa", "dsTipoRecebimento", "VARCHAR(20)"}, {"Pessoa", "dsEmail", "VARCHAR(60)"},
    {"Pessoa", "dsHomePage", "VARCHAR(60)"},        {"Pessoa", "dsUsuario", "VARCHAR(10)"},
    {"Pessoa", "vlComissao", "{float}"},            {"Pessoa", "dsIndIEDest", "INTEGER"},
    {"P_Juridica", "dsTelefContato", "VARCHAR(15)"}, {"P_Juridica", "dsRamalContato", "VARCHAR(4)"},
    {"Telefone", "dsRamal", "VARCHAR(4)"},          {"Funcionario", "cdCargo", "INTEGER"},
    {"Cliente", "cdCodigo", "INTEGER"},             {"Cliente", "dsPublicoPrivado", "VARCHAR(1)"},
    {"Cliente", "dsExcluir", "VARCHAR(1)"},         {"Cliente", "dsLimCredito", "{float}"},
    {"Cliente", "nrDiaVenc", "INTEGER"},            {"Cliente", "nrDiaVenc2", "INTEGER"},
    {"Cliente", "dsVista", "VARCHAR(1)"},           {"Cliente", "dsLocalizacao", "VARCHAR(40)"},
    {"Cliente", "nrCartao", "VARCHAR(10)"},         {"Cliente", "dsInscricaoMunicipal", "VARCHAR(20)"},
    {"Cliente", "dsIndIEDest", "INTEGER"},          {"Cliente", "cdMatriz", "INTEGER"},
    {"Cliente", "dsFaturaUnica", "INTEGER"},        {"Cliente", "naoEmiteBoleto", "INTEGER"},
    {"Cliente", "dsContrato", "VARCHAR(10)"},       {"Cliente", "dtInicio", "{datetime}"},
    {"Cliente", "dtFim", "{datetime}"},             {"Cliente", "nrVisitas", "INTEGER"},
    {"Cliente", "tpStatus", "INTEGER"},             {"Cliente", "dsEquipamentos", "VARCHAR(100)"},
    {"Cliente", "nrRamais", "INTEGER"},             {"Cliente", "dsOutros", "VARCHAR(100)"},
    {"Cliente", "cdTecnico", "INTEGER"},            {"Cliente", "nrObjeto", "INTEGER"},
};

const char* const kTabelas[][2] = {
    {"PESSOA_ALT_SPED",
     "CREATE TABLE PESSOA_ALT_SPED (id {id}, cdPessoa INTEGER NOT NULL, dtAlteracao {date} NOT NULL, "
     "nrCampo VARCHAR(2) NOT NULL, dsConteudoAnterior VARCHAR(100))"},
    {"Chamado",
     "CREATE TABLE Chamado (cdChamado INTEGER NOT NULL PRIMARY KEY, dsStatus VARCHAR(1), dsTipo VARCHAR(1), "
     "dtData {datetime}, dsCausa VARCHAR(100), cdPessoa INTEGER, cdPessoa_1 INTEGER, hrmarcada VARCHAR(8), "
     "dsContato VARCHAR(20))"},
    {"Objeto", "CREATE TABLE Objeto (nrObjeto INTEGER NOT NULL PRIMARY KEY, cdPessoa INTEGER, dsModelo VARCHAR(60))"},
    {"TpCliente", "CREATE TABLE TpCliente (cdCodigo INTEGER NOT NULL PRIMARY KEY, nmTipo VARCHAR(40) NOT NULL)"},
    {"Cargo", "CREATE TABLE Cargo (cdCargo INTEGER NOT NULL PRIMARY KEY, nmCargo VARCHAR(30) NOT NULL)"},
    {"MUNICIPIO",
     "CREATE TABLE MUNICIPIO (CDMUNICIPIO VARCHAR(7) NOT NULL PRIMARY KEY, DSMUNICIPIO VARCHAR(60) NOT NULL, "
     "DSUF VARCHAR(2) NOT NULL)"},
};

// The indexes the ERP keeps for the list and the searches.
const QStringList kIndices = {
    "CREATE UNIQUE INDEX IF NOT EXISTS ux_PessoaAltSped ON PESSOA_ALT_SPED (cdPessoa, dtAlteracao, nrCampo)",
    "CREATE INDEX IF NOT EXISTS ix_Pessoa_nome ON Pessoa (nmPessoa)",
    "CREATE INDEX IF NOT EXISTS ix_Pessoa_ser ON Pessoa (Ser)",
    "CREATE INDEX IF NOT EXISTS ix_Telefone_cdPessoa ON Telefone (cdPessoa)",
    "CREATE INDEX IF NOT EXISTS ix_PFisica_cpf ON P_Fisica (dsCPF)",
    "CREATE INDEX IF NOT EXISTS ix_PJuridica_cgc ON P_Juridica (CGC)",
    "CREATE INDEX IF NOT EXISTS ix_Municipio_uf ON MUNICIPIO (DSUF)",
    "CREATE INDEX IF NOT EXISTS ix_Chamado_pessoa ON Chamado (cdPessoa)",
};

QString literal(const QString& texto) {
  return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Rows go in blocks of literals written from the program's own table (no outside text), so a
// first run does not pay one statement per municipality.
void preencherMunicipios(db::Connection& c) {
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIO")).scalar().toInt() > 0) return;
  QStringList linhas;
  auto gravar = [&c, &linhas] {
    if (linhas.isEmpty()) return;
    c.exec(QStringLiteral("INSERT INTO MUNICIPIO (CDMUNICIPIO, DSMUNICIPIO, DSUF) VALUES ") + linhas.join(QLatin1Char(',')));
    linhas.clear();
  };
  for (const auto& m : quelvar::tables::detail::kMunicipioRows) {
    if (m.ibge < 1000000) continue;  // only the seven-digit IBGE codes are municipalities
    const QString texto = QString::fromUtf16(m.text.data(), qsizetype(m.text.size()));
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('/'));
    if (barra < 0) continue;
    linhas << QStringLiteral("('%1', %2, %3)").arg(m.ibge).arg(literal(texto.left(barra)), literal(texto.mid(barra + 1)));
    if (linhas.size() == 500) gravar();
  }
  gravar();
}

void criarCadastros(db::Connection& c) {
  for (const auto& col : kColunasCadastro)
    adicionarColunaSeFaltar(c, QString::fromLatin1(col.tabela), QString::fromLatin1(col.coluna),
                            QString::fromLatin1(col.definicao));
  for (const auto& t : kTabelas) criarTabelaSeFaltar(c, QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
  executarDdl(c, kIndices);
  preencherMunicipios(c);
  // The registry needs one customer type to register anybody; the first run gets one.
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM TpCliente")).scalar().toInt() == 0)
    c.exec(QStringLiteral("INSERT INTO TpCliente (cdCodigo, nmTipo) VALUES (1, 'CONSUMIDOR')"));
}

// The registry asks every customer's region: an installation without any gets one, as it gets a
// customer type, so that its first customer can be saved.
void criarRegiaoInicial(db::Connection& c) {
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM Regiao")).scalar().toInt() == 0)
    c.exec(QStringLiteral("INSERT INTO Regiao (cdRegiao, dsRegiao) VALUES (1, 'GERAL')"));
}

}  // namespace

QList<db::Migration> migracoesCadastros() {
  return {{1020, QStringLiteral("Cadastro de clientes e telefones"), criarCadastros},
          {1021, QStringLiteral("Região inicial do cadastro de clientes"), criarRegiaoInicial}};
}

}  // namespace esquema
