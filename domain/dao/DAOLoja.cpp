/*
 * Answers single settings from the configuration table, along with a few small lookups and the
 * writing of audit rows. Most settings pass through the helpers below, which build a one-row query
 * from a column name and give an empty or zero value when the table has no row. Date and time come
 * from the database server and not from the local machine, so stations with different clocks
 * agree. Nothing is cached: each call queries again and sees the current value.
 */
#include "domain/dao/DAOLoja.h"

#include "domain/dao/Leitura.h"
#include "domain/schema/Servidor.h"
#include "platform/db/Query.h"

namespace {

// Column names cannot be bound as parameters, so they are pasted into the SQL and must be fixed
// names from the code. The query comes back executed but not yet on a row: the caller must call
// next() before reading.
db::Query configuracao(db::Connection& c, const QString& colunas) {
  db::Query q(c, QStringLiteral("SELECT %1 FROM configuracao%2").arg(colunas, c.dialect().limit(1)));
  q.exec();
  return q;
}

// The same text serves in the SELECT and as the name to read back, so it must be a plain column
// name, not an expression.
QString textoDaConfiguracao(db::Connection& c, const QString& coluna) {
  auto q = configuracao(c, coluna);
  return q.next() ? q.text(coluna) : QString();
}

// The alias gives the expression a known name to read by, and COALESCE makes a null column count
// as zero, just like a missing row.
Currency valorDaConfiguracao(db::Connection& c, const QString& coluna) {
  auto q = configuracao(c, QStringLiteral("COALESCE(%1, 0) AS retorno").arg(coluna));
  return q.next() ? q.currency(QStringLiteral("retorno")) : Currency();
}

}  // namespace

QString TDAOLoja::vHora_banco(db::Connection& c) {
  return esquema::dataHoraServidor(c).time().toString(QStringLiteral("HH:mm:ss"));
}

// In Qt formats MM is the month and mm the minutes, so the case of the letters matters here and in
// vHora_banco.
QString TDAOLoja::vdata_banco(db::Connection& c) {
  return esquema::dataHoraServidor(c).date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString TDAOLoja::getFlagEmpresaConfiguracao(db::Connection& c) { return textoDaConfiguracao(c, QStringLiteral("campo_19")); }

bool TDAOLoja::getAlterarEstoque(db::Connection& c, const QString& CFOP) {
  // A null flag counts as 1, so a CFOP answers false only when its row explicitly says so.
  db::Query q(c, QStringLiteral("SELECT COALESCE(FL_AlterarEstoque, 1) AS FLAG FROM CFOP WHERE cdCFOP = :CFOP_ITEM"));
  q.bind(QStringLiteral("CFOP_ITEM"), CFOP);
  return dao::primeiraLinha(q) ? q.boolean(QStringLiteral("FLAG")) : true;
}

int TDAOLoja::getConfiguracaoOrdemImpressaoPreVenda(db::Connection& c) {
  auto q = configuracao(c, QStringLiteral("ordemImpressaoPreVenda"));
  return q.next() ? q.integer(QStringLiteral("ordemImpressaoPreVenda")) : 0;
}

QString TDAOLoja::getConfiguracaoEnderecoEmail(db::Connection& c) { return textoDaConfiguracao(c, QStringLiteral("dsEmail")); }

// An empty configuration table gives an address with its defaults, not null. Text fields are put
// in upper case; postal code and number are kept as stored.
std::unique_ptr<TEndereco> TDAOLoja::getConfiguracaoEndereco(db::Connection& c) {
  auto e = std::make_unique<TEndereco>();
  auto q = configuracao(c, QStringLiteral("dsLogradouro, dsComplemto, dsCEP, dsBairro, dsCidade, dsUF, "
                                          "Codigo_Municipio, dsNumero"));
  if (!q.next()) return e;
  e->nmLogradouro = q.text(QStringLiteral("dsLogradouro")).toUpper();
  e->dsComplemento = q.text(QStringLiteral("dsComplemto")).toUpper();
  e->dsCep = q.text(QStringLiteral("dsCEP"));
  e->dsBairro = q.text(QStringLiteral("dsBairro")).toUpper();
  e->dsCidade = q.text(QStringLiteral("dsCidade")).toUpper();
  e->dsUF = q.text(QStringLiteral("dsUF")).toUpper();
  // The fallback of -1 marks a municipality code that is not a number, and the city code on the
  // next line takes the same value.
  e->cdMunicipio = dao::inteiroDoTexto(q.text(QStringLiteral("Codigo_Municipio")), -1);
  e->cdCidade = e->cdMunicipio;
  e->nrNumero = q.text(QStringLiteral("dsNumero"));
  return e;
}

QString TDAOLoja::getCongiguracaoCNPJ(db::Connection& c) { return textoDaConfiguracao(c, QStringLiteral("dsCGC")); }

Currency TDAOLoja::getConfiguracaoImpostosFederais(db::Connection& c) {
  return valorDaConfiguracao(c, QStringLiteral("NrOutrosImpostos"));
}

QString TDAOLoja::getNomePessoa(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("SELECT nmPessoa FROM Pessoa WHERE cdPessoa = :codigo"));
  q.bind(QStringLiteral("codigo"), codigo);
  return dao::primeiraLinha(q) ? q.text(QStringLiteral("nmPessoa")) : QString();
}

QString TDAOLoja::getRazaoSocialConfiguracao(db::Connection& c) {
  return textoDaConfiguracao(c, QStringLiteral("dsRazaoSocial"));
}

// The rate is kept in the column BsCalcICMSSubst, so a search of the database for the method's
// name will not find it.
Currency TDAOLoja::getConfiguracaoAliqCreditoSimples(db::Connection& c) {
  return valorDaConfiguracao(c, QStringLiteral("BsCalcICMSSubst"));
}

double TDAOLoja::getConfiguracaoAliqIcmsSimples(db::Connection& c) {
  auto q = configuracao(c, QStringLiteral("COALESCE(aliqIcmsSimples, 0) AS aliqIcmsSimples"));
  return q.next() ? q.real(QStringLiteral("aliqIcmsSimples")) : 0;
}

Currency TDAOLoja::getConfiguracaoCustoFixo(db::Connection& c) { return valorDaConfiguracao(c, QStringLiteral("NrCustoFixo")); }

void TDAOLoja::SalvaLogEventos(db::Connection& c, const QString& dsEvento, const QString& dsLancamento,
                               const QString& dsDocumento, double vlvalor, int cdUsuario, const QString& cdOpcao) {
  // The clock is read once, so the date and the time stored below belong to the same moment even
  // around midnight.
  const QDateTime agora = esquema::dataHoraServidor(c);
  db::Query q(c, QStringLiteral("INSERT INTO LogEventos (dtEvento, hrEvento, dsEvento, dsLancamento, dsDocumento, "
                                "vlValor, cdUsuario, cdOpcao) VALUES (:Data, :Hora, :dsEvento, :dsLancamento, "
                                ":dsDocumento, :vlValor, :cdUsuario, :cdOpcao)"));
  // The moment is split over two columns: at 14:05:09 the date goes in with 00:00 and the time as
  // the text "14:05:09". The event is cut to 50 characters and the entry and document to 12 each,
  // so a document of 15 characters keeps its first 12.
  q.bind(QStringLiteral("Data"), QDateTime(agora.date(), QTime(0, 0)))
      .bind(QStringLiteral("Hora"), agora.time().toString(QStringLiteral("HH:mm:ss")))
      .bind(QStringLiteral("dsEvento"), dsEvento.left(50))
      .bind(QStringLiteral("dsLancamento"), dsLancamento.left(12))
      .bind(QStringLiteral("dsDocumento"), dsDocumento.left(12))
      .bind(QStringLiteral("vlValor"), vlvalor)
      .bind(QStringLiteral("cdUsuario"), cdUsuario)
      .bind(QStringLiteral("cdOpcao"), cdOpcao)
      .exec();
}
