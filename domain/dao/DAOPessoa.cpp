/*
 * Loads people in their several roles (any person, customer, supplier, manufacturer) from Pessoa
 * and the tables joined to it, together with their address, phones, region and loyalty factor. The
 * role loaders read the main row first and then call the smaller loaders with codes taken from it.
 * How a missing row is reported differs by loader: null, an object with defaults, a code of -1 or
 * an exception, so callers must know which one they use. The file also computes a customer's net
 * purchases in a period and translates the supplier's freight code into its text.
 */
#include "domain/dao/DAOPessoa.h"

#include "domain/dao/Leitura.h"
#include "platform/db/Query.h"

namespace {

// The comparison is case-sensitive, and whatever matches none of the letters, the customer's own
// 'C' and an empty text included, counts as a customer.
TTipoPessoa tipoDaLetra(const QString& ser) {
  if (ser == QLatin1String("U")) return TTipoPessoa::tpFuncionario;
  if (ser == QLatin1String("F")) return TTipoPessoa::tpFornecedor;
  if (ser == QLatin1String("T")) return TTipoPessoa::tpCartao;
  if (ser == QLatin1String("I")) return TTipoPessoa::tpFilial;
  if (ser == QLatin1String("P")) return TTipoPessoa::tpTransportador;
  return TTipoPessoa::tpCliente;
}

// Gives the person a callback that reads the phones for the code passed to it. The callback holds
// the address of the connection, not a copy, so the connection must stay alive for as long as the
// callback may be called.
void ligarTelefones(db::Connection& c, TPessoa& p) {
  db::Connection* conexao = &c;
  p.setCarregadorTelefones([conexao](int cd) { return TDaoTelefone::GetTelefones(*conexao, cd); });
}

}  // namespace

std::unique_ptr<TPessoa> TDAOPessoa::getPessoa(db::Connection& c, int codigo) {
  // Existir decides where the personal data come from: 'F' takes them from P_Fisica, 'J' from
  // P_Juridica. Some fields therefore change meaning for a company: apelido holds the contact's
  // name and dtNascimento the registration date. The left joins keep a person who has no customer
  // row, such as a supplier, with the customer columns null.
  db::Query q(c, QStringLiteral(
      "SELECT P.nmPessoa, P.dsMemo, P.cdPessoa, P.Ser, P.dsEmailNfe, F.nmFuncionario, P.dsAtivo, "
      "CASE P.Existir WHEN 'F' THEN 1 ELSE 0 END AS ISPESSOAFISICA, "
      "CASE P.Existir WHEN 'F' THEN PF.dsCPF WHEN 'J' THEN PJ.CGC END AS CPF_CNPJ, "
      "CASE P.Existir WHEN 'F' THEN PF.dsNaturalidade WHEN 'J' THEN PJ.nmContato END AS apelido, "
      "CASE P.Existir WHEN 'F' THEN PF.dsInscricaoEstadual WHEN 'J' THEN PJ.dsInscricaoEstadual END AS dsInscricaoEstadual, "
      "CASE P.Existir WHEN 'F' THEN PF.dtNascimento WHEN 'J' THEN P.dtCadastro END AS dtNascimento, "
      "CASE P.Existir WHEN 'J' THEN PJ.nmRazao ELSE '' END AS nmRazao, "
      "C.dsRestricao, C.dsMotivo, C.cdRegiao "
      "FROM Pessoa P LEFT JOIN Cliente C ON P.cdPessoa = C.cdPessoa "
      "LEFT JOIN Funcionario F ON C.cdPessoa_1 = F.cdPessoa "
      "LEFT JOIN P_Fisica PF ON PF.cdPessoa = P.cdPessoa LEFT JOIN P_Juridica PJ ON PJ.cdPessoa = P.cdPessoa "
      "WHERE P.cdPessoa = :CODIGO"));
  q.bind(QStringLiteral("CODIGO"), codigo);
  auto p = std::make_unique<TPessoa>();
  // Marks the person as not found; since the result is never null, callers have to test the code
  // for -1.
  p->codigo = -1;
  if (!dao::primeiraLinha(q)) return p;
  p->nome = q.text(QStringLiteral("nmPessoa"));
  p->dsObservacao = q.text(QStringLiteral("dsMemo"));
  p->codigo = q.integer(QStringLiteral("cdPessoa"));
  p->setCPF_CNPJ(q.text(QStringLiteral("CPF_CNPJ")));
  p->isPessoaFisica = q.integer(QStringLiteral("ISPESSOAFISICA")) == 1;
  p->dsEmailNFE = q.text(QStringLiteral("dsEmailNfe"));
  p->apelido = q.text(QStringLiteral("apelido"));
  p->dsInscricaoEstadual = q.text(QStringLiteral("dsInscricaoEstadual"));
  p->nomeFuncionario = q.text(QStringLiteral("nmFuncionario"));
  p->dsRestricao = q.text(QStringLiteral("dsRestricao"));
  p->dsMotivo = q.text(QStringLiteral("dsMotivo"));
  p->ativo = q.text(QStringLiteral("dsAtivo")) == QLatin1String("S");
  p->razaoSocial = q.text(QStringLiteral("nmRazao"));
  p->tipoPessoa = tipoDaLetra(q.text(QStringLiteral("Ser")));
  p->dtNascimento = q.dateTime(QStringLiteral("dtNascimento"));
  // Null is tested apart from the number, so a region with code 0 would still be loaded and only a
  // person without a region skips the query.
  const bool temRegiao = !q.isNull(QStringLiteral("cdRegiao"));
  const int cdRegiao = q.integer(QStringLiteral("cdRegiao"));
  p->endereco = TDAOEndereco::GetEnderecoPrincipal(c, p->codigo);
  if (temRegiao) p->regiao = TDaoRegiao::GetRegiao(c, cdRegiao);
  ligarTelefones(c, *p);
  return p;
}

// Null covers three cases: no such person, a person whose Ser is not 'C', and an inactive customer
// when somenteAtivo is set. Address and region are not loaded here, unlike in getPessoa.
std::unique_ptr<TCliente> TDAOCliente::getCliente(db::Connection& c, int codigoCliente, bool somenteAtivo) {
  QString sql = QStringLiteral(
      "SELECT P.nmPessoa, C.vlDescVista AS desconto, C.dsAtacado AS atacado, P.Existir, C.idFator, C.dsIsento, "
      "C.dtFidelizacao, P.dtCadastro, P.dsAtivo, COALESCE(C.cdTabelaPreco, 0) AS cdTabelaPreco, "
      "CASE P.Existir WHEN 'F' THEN PF.dsNaturalidade WHEN 'J' THEN PJ.nmContato END AS Apelido, "
      "CASE P.Existir WHEN 'F' THEN PF.dsCPF WHEN 'J' THEN PJ.CGC END AS CPF_CNPJ, PJ.nmRazao, "
      "C.dsPreVenda AS observacaoPrevenda "
      "FROM Pessoa P LEFT JOIN Cliente C ON C.cdPessoa = P.cdPessoa "
      "LEFT JOIN P_Fisica PF ON P.cdPessoa = PF.cdPessoa LEFT JOIN P_Juridica PJ ON P.cdPessoa = PJ.cdPessoa "
      "WHERE P.cdPessoa = :codigoCliente AND P.Ser = 'C'");
  if (somenteAtivo) sql += QStringLiteral(" AND P.dsAtivo = 'S'");
  db::Query q(c, sql);
  q.bind(QStringLiteral("codigoCliente"), codigoCliente);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto cl = std::make_unique<TCliente>();
  cl->codigo = codigoCliente;
  cl->nome = q.text(QStringLiteral("nmPessoa"));
  cl->descontoPercentual = q.real(QStringLiteral("desconto"));
  cl->isAtacado = q.text(QStringLiteral("atacado")) == QLatin1String("S");
  cl->apelido = q.text(QStringLiteral("Apelido"));
  cl->observacaoPrevenda = q.text(QStringLiteral("observacaoPrevenda"));
  cl->isPessoaFisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  cl->setCPF_CNPJ(q.text(QStringLiteral("CPF_CNPJ")));
  cl->razaoSocial = q.text(QStringLiteral("nmRazao"));
  cl->dsIsento = q.text(QStringLiteral("dsIsento"));
  // The query turns a missing price table into 0, so 0 means that the customer has none of their
  // own.
  cl->cdTabelaPreco = q.integer(QStringLiteral("cdTabelaPreco"));
  cl->dtCadastro = q.dateTime(QStringLiteral("dtCadastro"));
  cl->ativo = q.text(QStringLiteral("dsAtivo")) == QLatin1String("S");
  const int idFator = q.integer(QStringLiteral("idFator"));
  cl->dtFidelizacao = q.dateTime(QStringLiteral("dtFidelizacao"));
  // Without a positive factor id no factor is loaded, so callers must check fator before reading
  // it.
  if (idFator > 0) cl->fator = TDaoFator::getFator(c, idFator);
  ligarTelefones(c, *cl);
  return cl;
}

// Takes what the customer paid in the period and subtracts the items of products excluded from the
// loyalty scheme. With 500 paid and 120 excluded the result is 380; with 80 paid and 120 excluded
// it would be -40 and is returned as zero.
Currency TDAOCliente::GetValorLiquidoComprasCliente(db::Connection& c, const QDate& dtInicial, const QDate& dtFinal,
                                                    const TCliente& cliente) {
  const db::Dialect d = c.dialect();
  // Only cash entries of product sales count, without those marked 'Credito'. The single arg()
  // fills both places of %1, and comparing the date without its time keeps sales made late on the
  // final day.
  db::Query pagos(c, QStringLiteral(
      "SELECT SUM(C.vlValor) AS valorLiquido FROM Lancto L "
      "INNER JOIN Caixa C ON L.dsLancamento = C.dsLancamento AND L.cdPessoa = C.cdPessoa AND L.dsStatus = C.dsStatus "
      "WHERE L.cdPessoa = :cdPessoa AND L.dsStatus IN ('E', 'F', 'B') "
      "AND (L.dsCancelado IS NULL OR L.dsCancelado <> 'S') "
      "AND C.dsExtenso <> 'Credito' AND C.dsCaixa = 'Venda de Produtos' "
      "AND %1 >= :dtInicial AND %1 <= :dtFinal").arg(d.dateOf(QStringLiteral("L.dtDataHora"))));
  pagos.bind(QStringLiteral("cdPessoa"), cliente.codigo).bind(QStringLiteral("dtInicial"), dtInicial)
      .bind(QStringLiteral("dtFinal"), dtFinal);
  const Currency a = dao::primeiraLinha(pagos) ? pagos.currency(QStringLiteral("valorLiquido")) : Currency();
  // Excluded items are valued at unit price times quantity, so 3 units at 10.00 take 30.00 off. A
  // null exclusion flag counts as not excluded.
  db::Query excluidos(c, QStringLiteral(
      "SELECT SUM(I.vlUnitario * I.nrQtd) AS valorLiquido FROM Lancto L "
      "INNER JOIN IteLcto I ON L.dsLancamento = I.dsLancamento AND L.cdPessoa = I.cdPessoa AND L.dsStatus = I.dsStatus "
      "INNER JOIN Produto P ON I.cdProduto = P.cdProduto "
      "WHERE L.cdPessoa = :cdPessoa AND L.dsStatus IN ('E', 'F', 'B') "
      "AND (L.dsCancelado IS NULL OR L.dsCancelado <> 'S') "
      "AND %1 >= :dtInicial AND %1 <= :dtFinal AND COALESCE(P.excluirProdutoFidelidade, 0) = 1")
                                .arg(d.dateOf(QStringLiteral("L.dtEmissao"))));
  excluidos.bind(QStringLiteral("cdPessoa"), cliente.codigo).bind(QStringLiteral("dtInicial"), dtInicial)
      .bind(QStringLiteral("dtFinal"), dtFinal);
  const Currency b = dao::primeiraLinha(excluidos) ? excluidos.currency(QStringLiteral("valorLiquido")) : Currency();
  // Excluded items can exceed the payments, for example when part of a sale was on credit, so the
  // difference is held at zero.
  const Currency liquido = a - b;
  return liquido.isNegative() ? Currency() : liquido;
}

std::unique_ptr<TEndereco> TDAOEndereco::GetEnderecoPrincipal(db::Connection& c, int cdPessoa) {
  // The principal address is simply the one with the lowest cdEndereco. An address without a
  // municipality takes that of the shop, from configuration row 1.
  db::Query q(c, QStringLiteral(
      "SELECT E.cdPessoa, E.nmLogradouro, E.dsComplemento, E.dsCEP, B.dsBairro, E.dsBairro AS bairroEndereco, "
      "E.dsCidade, E.dsUF, E.nrNumero, E.cdCidade, E.cdBairro, "
      "COALESCE(E.cdMunicipio, (SELECT Codigo_Municipio FROM configuracao WHERE cdConfiguracao = 1)) AS cdMunicipio "
      "FROM Endereco E LEFT JOIN Bairro B ON E.cdBairro = B.cdBairro WHERE E.cdPessoa = :cdPessoa "
      "ORDER BY E.cdEndereco"));
  q.bind(QStringLiteral("cdPessoa"), cdPessoa);
  auto e = std::make_unique<TEndereco>();
  // A person without an address gets an object with its defaults, so callers can read the fields
  // without a null check.
  if (!dao::primeiraLinha(q)) return e;
  e->cdPessoa = cdPessoa;
  e->nmLogradouro = q.text(QStringLiteral("nmLogradouro"));
  e->dsComplemento = q.text(QStringLiteral("dsComplemento"));
  e->dsCep = q.text(QStringLiteral("dsCEP"));
  e->dsBairro = q.text(QStringLiteral("dsBairro"));
  // The name in the Bairro table comes first; the text typed into the address is used only when
  // the code leads to no name there.
  if (e->dsBairro.isEmpty()) e->dsBairro = q.text(QStringLiteral("bairroEndereco"));
  e->dsCidade = q.text(QStringLiteral("dsCidade"));
  e->dsUF = q.text(QStringLiteral("dsUF"));
  // The fallback here is 0, while the city and neighbourhood codes below use -1, so tests for a
  // missing code must not treat the three alike.
  e->cdMunicipio = dao::inteiroDoTexto(q.text(QStringLiteral("cdMunicipio")), 0);
  e->nrNumero = q.text(QStringLiteral("nrNumero"));
  e->cdCidade = dao::inteiroDoTexto(q.text(QStringLiteral("cdCidade")), -1);
  e->cdBairro = dao::inteiroDoTexto(q.text(QStringLiteral("cdBairro")), -1);
  // Needs cdBairro already set. An address without a neighbourhood code asks for -1, which gives a
  // fee of 0 as long as no such row exists.
  e->taxaEntrega = GetTaxaEntrega(c, e->cdBairro);
  return e;
}

// A neighbourhood without a row gives 0, which the caller cannot tell from free delivery.
double TDAOEndereco::GetTaxaEntrega(db::Connection& c, int cdBairro) {
  db::Query q(c, QStringLiteral("SELECT vlTaxa FROM Bairro WHERE cdBairro = :cdBairro"));
  q.bind(QStringLiteral("cdBairro"), cdBairro);
  return dao::primeiraLinha(q) ? q.real(QStringLiteral("vlTaxa")) : 0;
}

// Also run later through the callback set by ligarTelefones. The phones come in the order of their
// codes, and a person with none gives an empty list.
Lista<TTelefone> TDaoTelefone::GetTelefones(db::Connection& c, int cdPessoa) {
  db::Query q(c, QStringLiteral("SELECT nmTelefone AS numero, dsTelefone AS tipo, nrDDD FROM Telefone "
                                "WHERE cdPessoa = :cdPessoa ORDER BY cdTelefone"));
  q.bind(QStringLiteral("cdPessoa"), cdPessoa).exec();
  Lista<TTelefone> lista;
  while (q.next())
    lista.push_back(std::make_unique<TTelefone>(
        TTelefone{q.text(QStringLiteral("numero")), q.text(QStringLiteral("tipo")), q.text(QStringLiteral("nrDDD"))}));
  return lista;
}

std::unique_ptr<TRegiao> TDaoRegiao::GetRegiao(db::Connection& c, int cdRegiao) {
  db::Query q(c, QStringLiteral("SELECT cdRegiao, dsRegiao FROM Regiao WHERE cdRegiao = :cdRegiao"));
  q.bind(QStringLiteral("cdRegiao"), cdRegiao);
  // getPessoa stores this result as it is, so a person whose region code has no row ends up with a
  // null region.
  if (!dao::primeiraLinha(q)) return nullptr;
  return std::make_unique<TRegiao>(TRegiao{q.text(QStringLiteral("dsRegiao")), q.integer(QStringLiteral("cdRegiao"))});
}

// An unknown id gives a factor with its defaults; getCliente attaches it all the same, so a factor
// that is present was not necessarily found.
std::unique_ptr<TFator> TDaoFator::getFator(db::Connection& c, int idFator) {
  db::Query q(c, QStringLiteral("SELECT idFator, dsFator, vlFator, diasExpiracao FROM fator WHERE idFator = :idFator"));
  q.bind(QStringLiteral("idFator"), idFator);
  auto f = std::make_unique<TFator>();
  if (dao::primeiraLinha(q)) {
    f->idFator = q.integer(QStringLiteral("idFator"));
    f->dsFator = q.text(QStringLiteral("dsFator"));
    f->vlFator = q.currency(QStringLiteral("vlFator"));
    f->diasExpiracao = q.integer(QStringLiteral("diasExpiracao"));
  }
  return f;
}

// A missing supplier is an error here and not a null result, so the caller must be ready to catch
// ErroDados. The person must have Ser 'F' and also a Fornecedor row, since the inner join drops
// those without one.
std::unique_ptr<TFornecedor> TDAOFornecedor::getFornecedorPorCodigo(db::Connection& c, int codigoFornecedor) {
  db::Query q(c, QStringLiteral(
      "SELECT P.cdPessoa, P.nmPessoa, F.DescontoMaxPFisica, F.DescontoMaxPJuridica, F.dsFormaPagamento, "
      "F.TipoFreteFornecedor, F.dsFlag, P.Existir, PJ.CGC, PJ.nmRazao, PF.dsCPF, "
      "CASE P.Existir WHEN 'J' THEN PJ.dsInscricaoEstadual ELSE PF.dsInscricaoEstadual END AS dsInscricaoEstadual, "
      "CASE P.Existir WHEN 'J' THEN PJ.CGC ELSE PF.dsCPF END AS CPF_CNPJ "
      "FROM Pessoa P INNER JOIN Fornecedor F ON P.cdPessoa = F.cdPessoa "
      "LEFT JOIN P_Juridica PJ ON PJ.cdPessoa = P.cdPessoa LEFT JOIN P_Fisica PF ON PF.cdPessoa = P.cdPessoa "
      "WHERE P.Ser = 'F' AND P.cdPessoa = :CDPESSOA"));
  q.bind(QStringLiteral("CDPESSOA"), codigoFornecedor);
  if (!dao::primeiraLinha(q)) throw ErroDados(QStringLiteral("Fornecedor não encontrado!"));
  auto f = std::make_unique<TFornecedor>();
  f->codigo = q.integer(QStringLiteral("cdPessoa"));
  f->nome = q.text(QStringLiteral("nmPessoa"));
  f->formaPagamento = q.text(QStringLiteral("dsFormaPagamento"));
  // Still the code as stored; it becomes CIF or FOB only when mapearFreteFornecedor is applied to
  // the supplier.
  f->TipoFreteFornecedor = q.text(QStringLiteral("TipoFreteFornecedor"));
  f->descontoMaximoPessoaFisica = q.currency(QStringLiteral("DescontoMaxPFisica"));
  f->descontoMaximoPessoaJuridica = q.currency(QStringLiteral("DescontoMaxPJuridica"));
  f->dsFlag = q.text(QStringLiteral("dsFlag"));
  f->isPessoaFisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  f->setCPF_CNPJ(q.text(QStringLiteral("CPF_CNPJ")));
  // The sub-object is used without being created here, so TFornecedor itself has to provide it.
  // Both document columns are copied apart, besides the single one already chosen by Existir.
  f->pessoaFisicaJuridica->dsCPF = q.text(QStringLiteral("dsCPF"));
  f->pessoaFisicaJuridica->CGC = q.text(QStringLiteral("CGC"));
  f->pessoaFisicaJuridica->nmRazao = q.text(QStringLiteral("nmRazao"));
  f->pessoaFisicaJuridica->dsInscricaoEstadual = q.text(QStringLiteral("dsInscricaoEstadual"));
  f->endereco = TDAOEndereco::GetEnderecoPrincipal(c, f->codigo);
  return f;
}

// Manufacturers are suppliers whose dsFlag is 'S'; Ser is not checked, unlike in
// getFornecedorPorCodigo, and a supplier without the flag gives null.
std::unique_ptr<TFabricante> TDAOFabricante::buscarFabricante(db::Connection& c, int cdPessoa) {
  db::Query q(c, QStringLiteral(
      "SELECT P.cdPessoa, P.nmPessoa, P.Existir, "
      "CASE P.Existir WHEN 'J' THEN (SELECT CGC FROM P_Juridica WHERE cdPessoa = P.cdPessoa) "
      "ELSE (SELECT dsCPF FROM P_Fisica WHERE cdPessoa = P.cdPessoa) END AS CNPJ_CPF "
      "FROM Pessoa P INNER JOIN Fornecedor F ON F.cdPessoa = P.cdPessoa "
      "WHERE P.cdPessoa = :CODIGO AND F.dsFlag = 'S'"));
  q.bind(QStringLiteral("CODIGO"), cdPessoa);
  if (!dao::primeiraLinha(q)) return nullptr;
  auto f = std::make_unique<TFabricante>();
  f->isPessoaFisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  f->setCPF_CNPJ(q.text(QStringLiteral("CNPJ_CPF")));
  f->codigo = q.integer(QStringLiteral("cdPessoa"));
  f->nome = q.text(QStringLiteral("nmPessoa"));
  f->endereco = TDAOEndereco::GetEnderecoPrincipal(c, f->codigo);
  return f;
}

namespace dao {

// Codes other than 0 and 1 give an empty text, including the -1 that stands for an unreadable
// code.
QString tipoFreteFornecedor(int tipo) {
  if (tipo == 0) return QStringLiteral("CIF");
  if (tipo == 1) return QStringLiteral("FOB");
  return QString();
}

// Replaces the code in place, so it must run only once per supplier: "0" becomes "CIF", but a
// second call finds no number in "CIF", falls back to -1 and leaves the field empty.
void mapearFreteFornecedor(TFornecedor& f) {
  f.TipoFreteFornecedor = tipoFreteFornecedor(inteiroDoTexto(f.TipoFreteFornecedor, -1));
}

}  // namespace dao
