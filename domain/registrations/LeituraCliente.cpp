/*
 * Loads one customer by code into DadosCliente, the structure that GravacaoCliente writes. The
 * main row comes from the customer list's own statement, narrowed to one code, and is therefore
 * read under the list's column names. A second query fetches the municipal registration and the
 * municipality code, and lerDocumentos then reads the table of the person's kind. That last step
 * needs the code and the kind already set from the main row.
 */
#include "domain/registrations/GravacaoCliente.h"

#include "domain/registrations/ConsultaClientes.h"
#include "platform/db/Query.h"

namespace {

// Chooses the table by d.juridica and returns each column to the field that
// inserirPessoaFisicaOuJuridica wrote it from, so a change of mapping has to be made in both
// places.
void lerDocumentos(db::Connection& c, DadosCliente& d) {
  auto q = c.query(d.juridica ? QStringLiteral("SELECT CGC, dsInscricaoEstadual, nmRazao, nmContato, dsTelefContato, "
                                               "dsRamalContato FROM P_Juridica WHERE cdPessoa = :cd")
                              : QStringLiteral("SELECT dsCPF, dsIdentidade, dtNascimento, dsNaturalidade, "
                                               "dsInscricaoEstadual FROM P_Fisica WHERE cdPessoa = :cd"));
  q.bind("cd", d.codigo).exec();
  if (!q.next()) return;  // a missing row leaves the fields empty
  if (d.juridica) {
    d.cnpj = q.text("CGC").trimmed();
    d.inscricaoEstadual = q.text("dsInscricaoEstadual");
    d.razao = q.text("nmRazao");
    d.contato = q.text("nmContato");
    d.telefoneContato = q.text("dsTelefContato");
    d.ramalContato = q.text("dsRamalContato");
    return;
  }
  d.cpf = q.text("dsCPF").trimmed();
  d.identidade = q.text("dsIdentidade");
  d.nascimento = q.date("dtNascimento");
  d.apelido = q.text("dsNaturalidade");
  d.inscricaoProdutor = q.text("dsInscricaoEstadual");
}

}  // namespace

std::optional<DadosCliente> lerCliente(db::Connection& c, int codigo, bool contrato) {
  FiltroClientes f;
  f.tipo = TipoFiltroCliente::Codigo;
  f.contrato = contrato;
  // The replaced text must match the code condition in sqlConsultaClientes letter for letter,
  // otherwise :cd is not in the statement. Equality is needed because a LIKE on the code as text
  // can match several customers: the pattern 1% fits both 1 and 12.
  auto q = c.query(sqlConsultaClientes(f).replace(QStringLiteral("CAST(P.cdPessoa AS VARCHAR(10)) LIKE :p"),
                                                  QStringLiteral("P.cdPessoa = :cd")));
  q.bind("cd", codigo).exec();
  if (!q.next()) return std::nullopt;
  DadosCliente d;
  d.codigo = codigo;
  d.nome = q.text("Cliente");
  d.desde = q.date("DtCadastro");
  d.formaRecebimento = q.text("dsTipoRecebimento");
  d.ativo = q.text("DsAtivo") == QLatin1String("S");
  // Anything other than "F", even an empty value, makes the customer a company.
  d.juridica = q.text("Existir") != QLatin1String("F");
  d.memo = q.text("dsMemo");
  d.homePage = q.text("dsHomePage");
  d.email = q.text("dsEmail");
  d.emailNFe = q.text("dsEmailNfe");
  d.comissao = q.real("ComissaoCliente");
  d.naoContribuinte = q.integer("dsIndIEDest") == 1;
  d.tipoCliente = q.integer("TipCli");
  d.tipoVencimento = q.text("DsPublicoPrivado");
  d.limiteCredito = q.real("Limite_Crédito");
  d.diaVencimento = q.integer("nrDiaVenc");
  d.diaVencimento2 = q.integer("nrDiaVenc2");
  d.regiao = q.integer("cdRegiao");
  d.vendedor = q.integer("cdPessoa_1");
  d.motivo = q.text("dsMotivo");
  d.localizacao = q.text("dsLocalizacao");
  d.prevenda = q.text("dsPreVenda");
  d.cartao = q.text("nrCartao");
  d.atacado = q.text("dsAtacado") == QLatin1String("S");
  d.restricao = q.text("dsRestricao") == QLatin1String("S");
  d.somenteVista = q.text("dsVista") == QLatin1String("S");
  d.isento = q.text("dsIsento") == QLatin1String("1");
  d.descontoVista = q.real("vlDescVista");
  d.descontoPrazo = q.real("vlDescPrazo");
  // NULL stays unset instead of turning into 0, so a later save writes NULL again.
  if (!q.isNull("cdMatriz")) d.matriz = q.integer("cdMatriz");
  d.faturaUnica = q.integer("dsFaturaUnica") == 1;
  d.semBoleto = q.integer("naoEmiteBoleto") == 1;
  d.logradouro = q.text("Endereço");
  d.numero = q.text("nrNumero");
  d.complemento = q.text("Complemento");
  d.cep = q.text("CEP");
  d.bairro = q.text("Bairro");
  d.cidade = q.text("Cidade");
  d.uf = q.text("Estado");
  // Uses the same flag that went into f.contrato. Filling d.contrato also makes a later
  // gravarCliente write these columns back.
  if (contrato) {
    ContratoCliente k;
    k.numero = q.text("Nr_Contrato");
    k.inicio = q.date("dtInicio");
    k.fim = q.date("dtFim");
    k.visitas = q.integer("nrVisitas");
    k.status = q.integer("tpStatus");
    k.equipamentos = q.text("dsEquipamentos");
    k.ramais = q.integer("nrRamais");
    k.outros = q.text("dsOutros");
    k.tecnico = q.integer("cdTecnico");
    k.objeto = q.integer("nrObjeto");
    d.contrato = k;
  }
  q.finish();
  // The LEFT JOIN keeps the municipal registration readable for a customer that has no address
  // row.
  auto i = c.query(QStringLiteral("SELECT dsInscricaoMunicipal, E.cdMunicipio FROM Cliente C LEFT JOIN Endereco E ON "
                                  "E.cdPessoa = C.cdPessoa WHERE C.cdPessoa = :cd"));
  i.bind("cd", codigo).exec();
  if (i.next()) {
    d.inscricaoMunicipal = i.text("dsInscricaoMunicipal");
    d.cdMunicipio = i.text("cdMunicipio");
  }
  i.finish();
  lerDocumentos(c, d);
  return d;
}
