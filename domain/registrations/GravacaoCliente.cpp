/*
 * Saves a customer across Pessoa, P_Fisica or P_Juridica, Cliente, Endereco and, for a new one,
 * Telefone. The two public writes open the transaction, call the private steps and commit at the
 * end, so a step must not be called outside them. The steps that take `novo` choose between INSERT
 * and UPDATE and bind the same parameters for both. A rewrite also compares the values held before
 * the editing with the new ones and records the differences in PESSOA_ALT_SPED. Two static queries
 * stand apart: one finds another holder of a document, the other suggests a code.
 */
#include "domain/registrations/GravacaoCliente.h"

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// For the columns that hold 'S' or 'N' as text; lerCliente reads anything but 'S' as false.
QString sn(bool v) { return v ? QStringLiteral("S") : QStringLiteral("N"); }
// Text '1' or '0', used for dsIsento; the other 1/0 flags are bound as integers.
QString um(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// Rounds to two decimals through a whole number of hundredths: 12.346 becomes 1234.6, then 1235,
// then 12.35.
double duas(double v) { return qRound64(v * 100.0) / 100.0; }

// Each name serves as column and as parameter, so each needs a bind of the same name in
// ligarCliente. Keep the commas without spaces: the text is split at the comma and the pieces are
// not trimmed.
const QString kColunasCliente = QStringLiteral(
    "cdCodigo,dsPublicoPrivado,dsLimCredito,nrDiaVenc,nrDiaVenc2,cdRegiao,cdPessoa_1,dsMotivo,dsAtacado,"
    "dsRestricao,dsVista,dsLocalizacao,dsPreVenda,vlDescVista,vlDescPrazo,nrCartao,dsInscricaoMunicipal,"
    "dsIsento,dsIndIEDest,cdMatriz,dsFaturaUnica,naoEmiteBoleto");
// Joined to the list above only when the customer carries a contract; ligarCliente binds these
// names under the same condition.
const QString kColunasContratoGravadas =
    QStringLiteral("dsContrato,dtInicio,dtFim,nrVisitas,tpStatus,dsEquipamentos,nrRamais,dsOutros,cdTecnico,nrObjeto");

// Builds the VALUES part of an INSERT: "cdRegiao,dsMotivo" becomes ":cdRegiao,:dsMotivo".
QString parametros(const QString& colunas) {
  QStringList p;
  for (const QString& c : colunas.split(QLatin1Char(','))) p << QLatin1Char(':') + c;
  return p.join(QLatin1Char(','));
}

// Builds the SET part of an UPDATE: "cdRegiao,dsMotivo" becomes "cdRegiao = :cdRegiao,dsMotivo =
// :dsMotivo".
QString atribuicoes(const QString& colunas) {
  QStringList p;
  for (const QString& c : colunas.split(QLatin1Char(','))) p << c + QStringLiteral(" = :") + c;
  return p.join(QLatin1Char(','));
}

// Binds the names of both column lists; cdPessoa is left to gravarCliente. The credit limit and
// the discounts are rounded to two decimals here, and an unset matriz goes in as an integer NULL.
void ligarCliente(db::Query& q, const DadosCliente& d) {
  q.bind("cdCodigo", d.tipoCliente).bind("dsPublicoPrivado", d.tipoVencimento)
      .bind("dsLimCredito", duas(d.limiteCredito)).bind("nrDiaVenc", d.diaVencimento)
      .bind("nrDiaVenc2", d.diaVencimento2).bind("cdRegiao", d.regiao).bind("cdPessoa_1", d.vendedor)
      .bind("dsMotivo", d.motivo).bind("dsAtacado", sn(d.atacado)).bind("dsRestricao", sn(d.restricao))
      .bind("dsVista", sn(d.somenteVista)).bind("dsLocalizacao", d.localizacao).bind("dsPreVenda", d.prevenda)
      .bind("vlDescVista", duas(d.descontoVista)).bind("vlDescPrazo", duas(d.descontoPrazo))
      .bind("nrCartao", d.cartao).bind("dsInscricaoMunicipal", d.inscricaoMunicipal.trimmed())
      .bind("dsIsento", um(d.isento)).bind("dsIndIEDest", d.naoContribuinte ? 1 : 0)
      .bind("cdMatriz", d.matriz, db::NullOf::Integer).bind("dsFaturaUnica", d.faturaUnica ? 1 : 0)
      .bind("naoEmiteBoleto", d.semBoleto ? 1 : 0);
  // Without a contract the statement has none of the parameters below, because gravarCliente tests
  // the same field.
  if (!d.contrato) return;
  const ContratoCliente& k = *d.contrato;
  q.bind("dsContrato", k.numero).bind("dtInicio", k.inicio).bind("dtFim", k.fim).bind("nrVisitas", k.visitas)
      .bind("tpStatus", k.status).bind("dsEquipamentos", k.equipamentos).bind("nrRamais", k.ramais)
      .bind("dsOutros", k.outros).bind("cdTecnico", k.tecnico).bind("nrObjeto", k.objeto);
}

}  // namespace

GravacaoCliente::GravacaoCliente(db::Connection& c, QString usuario, QDate dataLogin, QDate dataServidor)
    : m_c(c), m_usuario(std::move(usuario)), m_dataLogin(dataLogin), m_dataServidor(dataServidor) {}

// The code is drawn first because every row that follows carries it, and Pessoa is written before
// the tables that refer to it.
int GravacaoCliente::incluir(DadosCliente& d) {
  db::Transaction t(m_c, db::Lock::Write);
  d.codigo = esquema::proximoCodigo(m_c, QStringLiteral("Pessoa"), QStringLiteral("cdPessoa"));
  gravarPessoa(d, true);
  inserirPessoaFisicaOuJuridica(d);
  gravarCliente(d, true);
  gravarEndereco(d, true);
  // An empty or all-space number writes no Telefone row and draws no phone code.
  if (!d.telefone.trimmed().isEmpty()) {
    const int cdTelefone = esquema::proximoCodigo(m_c, QStringLiteral("Telefone"), QStringLiteral("cdTelefone"));
    auto q = m_c.query(QStringLiteral("INSERT INTO Telefone (nmTelefone, dsRamal, dsTelefone, cdPessoa, cdTelefone) "
                                      "VALUES (:tel, :ramal, :tipo, :cd, :cdTel)"));
    q.bind("tel", d.telefone).bind("ramal", d.ramal).bind("tipo", d.tipoTelefone).bind("cd", d.codigo)
        .bind("cdTel", cdTelefone).exec();
  }
  t.commit();
  return d.codigo;
}

// Every column named in the updates is overwritten, so d must hold the customer's full data and
// not just the edited fields. Telefone is left alone.
void GravacaoCliente::alterar(const DadosCliente& d, const FotoSped& antes) {
  db::Transaction t(m_c, db::Lock::Write);
  // Deleting both kinds and inserting the current one lets a customer change kind.
  m_c.query(QStringLiteral("DELETE FROM P_Fisica WHERE cdPessoa = :cd")).bind("cd", d.codigo).exec();
  m_c.query(QStringLiteral("DELETE FROM P_Juridica WHERE cdPessoa = :cd")).bind("cd", d.codigo).exec();
  inserirPessoaFisicaOuJuridica(d);
  gravarPessoa(d, false);
  gravarEndereco(d, false);
  gravarCliente(d, false);
  // fotoSped(d) lays out the new values in the same slots as `antes`, so the two can be compared
  // slot by slot.
  gravarHistorico(d.codigo, antes, fotoSped(d));
  t.commit();
}

// Ser becomes 'C' only on insert, and documentoEmOutroCliente searches by it; the update leaves it
// as stored. dtAlteracao takes the login date, whereas the history rows take m_dataServidor.
void GravacaoCliente::gravarPessoa(const DadosCliente& d, bool novo) {
  auto q = m_c.query(
      novo ? QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dtCadastro, dsTipoRecebimento, dsAtivo, Ser, "
                            "Existir, dsMemo, dsHomePage, dsEmail, dtAlteracao, dsUsuario, vlComissao, dsEmailNFe, "
                            "dsIndIEDest) VALUES (:cd, :nome, :desde, :receb, :ativo, 'C', :existir, :memo, :home, "
                            ":email, :alt, :usuario, :comissao, :emailNFe, :indIE)")
           : QStringLiteral("UPDATE Pessoa SET nmPessoa = :nome, dtCadastro = :desde, dsTipoRecebimento = :receb, "
                            "dsAtivo = :ativo, Existir = :existir, dsMemo = :memo, dsHomePage = :home, dsEmail = :email, "
                            "dtAlteracao = :alt, dsUsuario = :usuario, vlComissao = :comissao, dsEmailNFe = :emailNFe, "
                            "dsIndIEDest = :indIE WHERE cdPessoa = :cd"));
  q.bind("cd", d.codigo).bind("nome", d.nome).bind("desde", d.desde).bind("receb", d.formaRecebimento)
      .bind("ativo", sn(d.ativo)).bind("existir", d.juridica ? QStringLiteral("J") : QStringLiteral("F"))
      .bind("memo", d.memo).bind("home", d.homePage).bind("email", d.email).bind("alt", m_dataLogin)
      .bind("usuario", m_usuario).bind("comissao", duas(d.comissao)).bind("emailNFe", d.emailNFe)
      .bind("indIE", d.naoContribuinte ? 1 : 0).exec();
}

// Only inserts, so alterar has to delete the old row first. The kind decides what is kept: the
// fields of the other kind are not written. dsInscricaoEstadual comes from inscricaoEstadual for a
// company and from inscricaoProdutor for a person, whose apelido is stored in dsNaturalidade.
void GravacaoCliente::inserirPessoaFisicaOuJuridica(const DadosCliente& d) {
  if (d.juridica) {
    auto q = m_c.query(QStringLiteral("INSERT INTO P_Juridica (cdPessoa, CGC, dsInscricaoEstadual, nmRazao, nmContato, "
                                      "dsTelefContato, dsRamalContato) VALUES (:cd, :cgc, :ie, :razao, :contato, "
                                      ":telContato, :ramalContato)"));
    q.bind("cd", d.codigo).bind("cgc", d.cnpj).bind("ie", d.inscricaoEstadual.trimmed()).bind("razao", d.razao)
        .bind("contato", d.contato).bind("telContato", d.telefoneContato).bind("ramalContato", d.ramalContato).exec();
    return;
  }
  auto q = m_c.query(QStringLiteral("INSERT INTO P_Fisica (cdPessoa, dsCpf, dsIdentidade, dtNascimento, dsNaturalidade, "
                                    "dsInscricaoEstadual) VALUES (:cd, :cpf, :rg, :nasc, :apelido, :ie)"));
  q.bind("cd", d.codigo).bind("cpf", d.cpf).bind("rg", d.identidade).bind("nasc", d.nascimento)
      .bind("apelido", d.apelido).bind("ie", d.inscricaoProdutor.trimmed()).exec();
}

// Without a contract the contract columns are not named at all, so an update keeps whatever they
// hold. dsExcluir is set to 'S' on insert and the update does not touch it.
void GravacaoCliente::gravarCliente(const DadosCliente& d, bool novo) {
  QString colunas = kColunasCliente;
  if (d.contrato) colunas += QLatin1Char(',') + kColunasContratoGravadas;
  auto q = m_c.query(novo ? QStringLiteral("INSERT INTO Cliente (cdPessoa,dsExcluir,%1) VALUES (:cdPessoa,'S',%2)")
                                .arg(colunas, parametros(colunas))
                          : QStringLiteral("UPDATE Cliente SET %1 WHERE cdPessoa = :cdPessoa").arg(atribuicoes(colunas)));
  q.bind("cdPessoa", d.codigo);
  ligarCliente(q, d);
  q.exec();
}

// Both statements use the same parameter names, so a column added to one must be added to the
// other for the shared binds to fit.
void GravacaoCliente::gravarEndereco(const DadosCliente& d, bool novo) {
  // The street goes whole on insert and cut to 40 on update, as the ERP's column allows.
  auto q = m_c.query(
      novo ? QStringLiteral("INSERT INTO Endereco (cdPessoa, nmLogradouro, dsComplemento, dsCep, dsBairro, dsCidade, "
                            "cdMunicipio, dsUf, nrNumero) VALUES (:cd, :rua, :compl, :cep, :bairro, :cidade, :mun, :uf, :nr)")
           : QStringLiteral("UPDATE Endereco SET nmLogradouro = :rua, dsComplemento = :compl, dsCep = :cep, "
                            "dsBairro = :bairro, dsCidade = :cidade, cdMunicipio = :mun, dsUf = :uf, nrNumero = :nr "
                            "WHERE cdPessoa = :cd"));
  q.bind("cd", d.codigo).bind("rua", novo ? d.logradouro : d.logradouro.left(40)).bind("compl", d.complemento)
      .bind("cep", d.cep).bind("bairro", d.bairro).bind("cidade", d.cidade).bind("mun", d.cdMunicipio)
      .bind("uf", d.uf).bind("nr", d.numero).exec();
}

// Writes at most one row for each field and day, holding the old content and not the new.
void GravacaoCliente::gravarHistorico(int codigo, const FotoSped& antes, const FotoSped& depois) {
  for (int slot = 0; slot < 9; ++slot) {
    const QString campo = campoSped(slot);
    // Passes over slots without a field name, unchanged values and values that were blank before.
    // Going from empty to "12" leaves no row; going from "12" to "15" can leave one holding "12".
    if (campo.isEmpty() || antes[slot] == depois[slot] || antes[slot].trimmed().isEmpty()) continue;
    auto existe = m_c.query(QStringLiteral("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE cdPessoa = :cd AND "
                                           "dtAlteracao = :dia AND nrCampo = :campo"));
    existe.bind("cd", codigo).bind("dia", m_dataServidor).bind("campo", campo);
    // The day's first change keeps its content: the register reports what the field held before the day.
    if (existe.scalar().toInt() > 0) continue;
    // If a field goes from A to B and later that day to C, the single row still holds A. A change
    // from C to D under a later date adds a row holding C.
    auto q = m_c.query(QStringLiteral("INSERT INTO PESSOA_ALT_SPED (cdPessoa, dtAlteracao, nrCampo, dsConteudoAnterior) "
                                      "VALUES (:cd, :dia, :campo, :antes)"));
    q.bind("cd", codigo).bind("dia", m_dataServidor).bind("campo", campo).bind("antes", antes[slot]).exec();
  }
}

// Looks only among people with Ser = 'C' and compares the document exactly as given, so it must be
// in the stored format. With several holders the lowest code is answered.
std::optional<ClienteExistente> GravacaoCliente::documentoEmOutroCliente(db::Connection& c, bool juridica,
                                                                         const QString& documento, int codigo) {
  auto q = c.query(juridica ? QStringLiteral("SELECT P.cdPessoa, P.nmPessoa FROM Pessoa P JOIN P_Juridica J ON "
                                             "J.cdPessoa = P.cdPessoa WHERE P.Ser = 'C' AND P.cdPessoa <> :cd AND "
                                             "J.CGC = :doc ORDER BY P.cdPessoa")
                            : QStringLiteral("SELECT P.cdPessoa, P.nmPessoa FROM Pessoa P JOIN P_Fisica F ON "
                                             "F.cdPessoa = P.cdPessoa WHERE P.Ser = 'C' AND P.cdPessoa <> :cd AND "
                                             "F.dsCPF = :doc ORDER BY P.cdPessoa"));
  q.bind("cd", codigo).bind("doc", documento).exec();
  if (!q.next()) return std::nullopt;
  return ClienteExistente{q.integer("cdPessoa"), q.text("nmPessoa")};
}

// With 57 as the highest code this gives 58, and COALESCE makes an empty table give 1. Nothing is
// reserved, so two sessions can be shown the same number.
int GravacaoCliente::proximoCodigoSugerido(db::Connection& c) {
  return c.query(QStringLiteral("SELECT COALESCE(MAX(cdPessoa), 0) + 1 FROM Pessoa")).scalar().toInt();
}
