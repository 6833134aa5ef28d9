/*
 * Tests the operations around a registered customer: deletion, telephones, preventive visits,
 * person search and the lists of sellers, technicians and equipment. The database tests write rows
 * through incluir or plain SQL, call an operation and then compare its result or count the rows
 * left. Customers receive codes from 1 upwards in the order they are included, and the SQL
 * literals rely on that. The visit plan is pure date arithmetic and is tested without a database.
 */
#include "CadastroTestSupport.h"

#include "domain/registrations/BuscaPessoa.h"
#include "domain/registrations/ListasCadastro.h"
#include "domain/registrations/ExclusaoCliente.h"
#include "domain/registrations/Telefones.h"
#include "domain/registrations/VisitasPreventivas.h"
#include "platform/db/DbError.h"

namespace {

class Cadastros : public testcadastro::BancoCadastro {};

TEST_P(Cadastros, DeletionRefusedWithSalesOrEquipmentElseEveryRowGoes) {
  DadosCliente d = juridica("LOJA", "11444777000161", "LOJA LTDA");
  d.telefone = "1";
  const int cd = incluir(d);
  exec("INSERT INTO PESSOA_ALT_SPED (cdPessoa, dtAlteracao, nrCampo, dsConteudoAnterior) VALUES (1, '2026-01-01', '03', 'X')");
  // An Orcamento row does not stand in the way of deletion: it is still present when Nenhum is
  // reported below, and it goes with the customer.
  exec("INSERT INTO Orcamento (nrOrcamento, cdCliente, nrObjeto) VALUES ('1', 1, 0)");
  exec("INSERT INTO Objeto (nrObjeto, cdPessoa, dsModelo) VALUES (1, 1, 'IMPRESSORA')");
  EXPECT_EQ(impedimentoExclusao(conn(), cd), ImpedimentoExclusao::Equipamentos);
  exec("DELETE FROM Objeto");
  // One Lancto row, here with status C, is enough to refuse deletion. The equipment is removed
  // first so that this reason is the one reported.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('10', 1, 'C')");
  EXPECT_EQ(impedimentoExclusao(conn(), cd), ImpedimentoExclusao::Lancamentos);
  exec("DELETE FROM Lancto");
  EXPECT_EQ(impedimentoExclusao(conn(), cd), ImpedimentoExclusao::Nenhum);
  excluirCliente(conn(), cd, true);
  // This customer was the only one written, so each of these tables must end up empty, not just
  // lack the customer's rows.
  for (const char* t : {"Pessoa", "P_Juridica", "Cliente", "Endereco", "Telefone", "PESSOA_ALT_SPED", "Orcamento"})
    EXPECT_EQ(contar(QString("SELECT COUNT(*) FROM %1").arg(t)), 0) << t;
}

TEST_P(Cadastros, TelephonesByCodeAndDeletedByNumber) {
  Telefones t(conn(), 4);
  EXPECT_EQ(t.proximoCodigoSugerido(), 1);
  EXPECT_EQ(t.incluir({0, " 3333 ", "1", "Casa"}), 1);  // code 1 on an empty table, number trimmed
  const int dois = t.incluir({0, "3333", "", "Outro"});
  t.incluir({0, "9999", "", ""});
  // The same number under another person, to prove later that deleting by number stays within one
  // person.
  Telefones(conn(), 5).incluir({0, "3333", "", ""});
  auto lista = t.listar();
  ASSERT_EQ(lista.size(), 3);
  EXPECT_EQ(lista[0].numero, "3333");
  EXPECT_EQ(lista[1].numero, "3333");
  // Changing by code touches just one of the two rows holding 3333, so person 4 keeps the other.
  t.alterar({dois, "3334", "2", "Loja"});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE nmTelefone = '3333' AND cdPessoa = 4"), 1);
  // Person 4 now has 3333, 3334, 9999 and 3334. Deleting by number removes both rows with 3334,
  // which leaves two.
  t.incluir({0, "3334", "", ""});
  t.excluirNumero("3334");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE cdPessoa = 4"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE cdPessoa = 5"), 1);
}

TEST(PlanoVisitas, QuarterlyAndSpreadPlans) {
  ContratoCliente k;
  k.visitas = 3;
  // Kind 2 steps three months at a time and lands on the first of the month: from 15 March, three
  // visits fall in June, September and December.
  EXPECT_EQ(planoVisitas(2, QDate(2026, 3, 15), k),
            QList<QDate>({QDate(2026, 6, 1), QDate(2026, 9, 1), QDate(2026, 12, 1)}));
  // Kind 3 also starts three months ahead, here carrying over into the next year.
  EXPECT_EQ(planoVisitas(3, QDate(2026, 12, 1), k).first(), QDate(2027, 3, 1));
  k.inicio = QDate(2026, 1, 10);
  k.fim = QDate(2027, 1, 10);
  k.visitas = 12;
  // Kind 1 spreads the visits over the contract's term. Twelve in the year from 10 January 2026
  // fall on the first of each month from February 2026 to January 2027.
  const QList<QDate> mensal = planoVisitas(1, QDate(2026, 1, 10), k);
  ASSERT_EQ(mensal.size(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(mensal[i], QDate(2026, 2, 1).addMonths(i)) << i;  // one visit a month
  k.visitas = 2;
  k.fim = QDate(2026, 2, 20);
  // In a short term the last visit is held to the contract's end: 20 February, since 1 March would
  // lie beyond it.
  EXPECT_EQ(planoVisitas(1, QDate(2026, 1, 10), k), QList<QDate>({QDate(2026, 2, 1), QDate(2026, 2, 20)}));
  k.visitas = 0;
  EXPECT_TRUE(planoVisitas(1, QDate(2026, 1, 10), k).isEmpty());
}

// Answers the questions of the visit routine with preset values and records what was asked, so
// that a test can check both the effect and the questions. Both answers start as yes.
class Respostas : public PerguntasVisitas {
 public:
  bool mesmoAssim = true, tipo = true;
  QStringList perguntados;
  // Minus one means the question was never put, which differs from being asked with a count of
  // zero.
  int quantos = -1;
  bool cadastrarMesmoAssim(const QString& nome) override {
    perguntados << nome;
    return mesmoAssim;
  }
  bool estenderAoTipo(int n) override {
    quantos = n;
    return tipo;
  }
};

TEST_P(Cadastros, VisitsForTheCustomerAndTheSameTypeInOneTransaction) {
  for (const char* n : {"PRINCIPAL CLIENTE COM NOME LONGO", "MESMO TIPO", "OUTRO"}) {
    DadosCliente d = fisica(n);
    // The first two customers get type 2 and the third type 1, so exactly one other customer
    // shares the type in the request.
    d.tipoCliente = QString(n) == "OUTRO" ? 1 : 2;
    incluir(d);
  }
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser) VALUES (90, 'TECNICO', 'U')");
  exec("INSERT INTO Funcionario (cdPessoa) VALUES (90)");
  // Customer 2 already has a call, which is what makes the routine ask whether to register more
  // for that customer.
  exec("INSERT INTO Chamado (cdChamado, dsStatus, dsTipo, cdPessoa, cdPessoa_1) VALUES (1, 'A', 'P', 2, 90)");
  PedidoVisitas p;
  p.cliente = 1;
  p.nome = "PRINCIPAL CLIENTE COM NOME LONGO";
  p.tipoCliente = 2;
  p.contrato.visitas = 2;
  p.contrato.tecnico = 90;
  Respostas r;
  // Extending to the type is accepted but registering over existing calls is refused, so customer
  // 2 is counted and asked about, then passed over. Only the two visits of customer 1 are written.
  r.mesmoAssim = false;
  EXPECT_EQ(abrirChamadosPreventivos(conn(), p, QDate(2026, 3, 15), r), 2);
  EXPECT_EQ(r.quantos, 1);
  EXPECT_EQ(r.perguntados, QStringList{"MESMO TIPO"});
  // The contact is the customer's name cut to twenty characters, and so ends in CO.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Chamado WHERE cdPessoa = 1 AND dsCausa = 'Visita preventiva' AND "
                   "cdPessoa_1 = 90 AND hrmarcada = '8:00:00' AND dsContato = 'PRINCIPAL CLIENTE CO'"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Chamado WHERE cdPessoa = 2"), 1);
  // One earlier call plus two new ones give three distinct codes, so no code was reused.
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT cdChamado) FROM Chamado"), 3);
  // Yes to every question: the same-type customer gets the visits too, asked first.
  Respostas sim;
  // Two customers with two visits each make four. Customer 1 is now asked about too, because the
  // first run left calls there.
  EXPECT_EQ(abrirChamadosPreventivos(conn(), p, QDate(2026, 3, 15), sim), 4);
  EXPECT_EQ(sim.perguntados, QStringList({"PRINCIPAL CLIENTE COM NOME LONGO", "MESMO TIPO"}));
}

TEST_P(Cadastros, AFailingCallMidwayLeavesNoCall) {
  incluir(fisica("UM"));
  incluir(fisica("DOIS"));
  // fisica sets type 1, so both customers are moved to type 2 to match the request and make the
  // second one part of the run.
  exec("UPDATE Cliente SET cdCodigo = 2");
  exec("CREATE UNIQUE INDEX ux_teste_data ON Chamado (dtData)");  // the second customer's first visit collides
  PedidoVisitas p;
  p.cliente = 1;
  p.nome = "UM";
  p.tipoCliente = 2;
  p.contrato.visitas = 2;
  Respostas r;
  EXPECT_THROW(abrirChamadosPreventivos(conn(), p, QDate(2026, 3, 15), r), db::DbError);
  // The first customer's visits go in before the clash, so an empty table shows that all customers
  // share one transaction.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Chamado"), 0);
}

TEST_P(Cadastros, PersonSearchKindsAndFilters) {
  DadosCliente a = fisica("MARIA", "52998224725");
  incluir(a);
  incluir(juridica("MERCADINHO", "11444777000161", "ZETA COMERCIO"));
  DadosCliente inativo = fisica("MARIO INATIVO");
  inativo.ativo = false;
  incluir(inativo);
  exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, dsUF) VALUES (1, 'SEGUNDA RUA', 'AM')");
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (50, 'MARTA FORNECEDORA', 'F', 'S')");
  exec("INSERT INTO P_Juridica (cdPessoa, CGC, nmRazao) VALUES (50, '11222333000181', 'MARTA LTDA')");
  // Shows each hit as code plus kind of registration, for example 1CLIENTE. The result is sorted
  // because the order of rows is not under test here.
  auto busca = [this](QStringList ser, TipoBuscaPessoa tipo, QString texto, QString doc = {}) {
    QStringList r;
    // The filter is filled by position: kinds, stored document, search kind, text. This order
    // differs from that of the lambda's own parameters.
    for (const auto& p : buscarPessoas(conn(), {ser, doc, tipo, texto})) r << QString::number(p.codigo) + p.cadastro;
    r.sort();
    return r;
  };
  // Two addresses: listed twice; inactive never.
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::Nome, "mar"), QStringList({"1CLIENTE", "1CLIENTE"}));
  // Lower and upper case find the same people, and adding F brings in the supplier. MARIO INATIVO
  // matches the text but stays out.
  EXPECT_EQ(busca({"C", "F"}, TipoBuscaPessoa::Nome, "MAR"), QStringList({"1CLIENTE", "1CLIENTE", "50FORNECEDOR"}));
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::RazaoSocial, "ZETA"), QStringList{"2CLIENTE"});
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::RazaoSocial, "MARIA").size(), 2);  // natural persons by name
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::CpfCnpj, "114"), QStringList{"2CLIENTE"});
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::Codigo, "2"), QStringList{"2CLIENTE"});
  // A stored 14-digit CNPJ fixes the filter whatever is typed.
  EXPECT_EQ(busca({"C"}, TipoBuscaPessoa::Nome, "MARIA", "11444777000161"), QStringList{"2CLIENTE"});
  // The quotes must count as ordinary text. Pasted into the statement, this condition would be
  // true for every row, so an empty result shows that it was handled as a value; the next check
  // does the same for the list of kinds.
  EXPECT_TRUE(busca({"C"}, TipoBuscaPessoa::Nome, "X' OR '1'='1").isEmpty());
  EXPECT_TRUE(busca({"C') OR ('1'='1"}, TipoBuscaPessoa::Nome, "").isEmpty());
}

TEST_P(Cadastros, SalesmenTechniciansAndEquipmentWhateverTheJobsLetterCase) {
  // Codes do not follow the alphabet (ZECA is 50, ANA is 51), so the results show ordering by
  // name. CAIO's job belongs to none of the lists.
  const struct {
    int codigo;
    const char* nome;
    const char* ativo;
    const char* cargo;
  } funcionarios[] = {{50, "ZECA", "S", "VENDEDOR"}, {51, "ANA", "N", "Atendente"}, {52, "BIA", "S", "Técnico"},
                      {53, "CAIO", "S", "GERENTE"}};
  int cargo = 0;
  for (const auto& f : funcionarios) {
    db::Query k(conn(), "INSERT INTO Cargo (cdCargo, nmCargo) VALUES (:cd, :nome)");
    k.bind("cd", ++cargo).bind("nome", QString::fromUtf8(f.cargo)).exec();
    db::Query p(conn(), "INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (:cd, :nome, 'U', :ativo)");
    p.bind("cd", f.codigo).bind("nome", f.nome).bind("ativo", f.ativo).exec();
    db::Query u(conn(), "INSERT INTO Funcionario (cdPessoa, cdCargo) VALUES (:cd, :cargo)");
    u.bind("cd", f.codigo).bind("cargo", cargo).exec();
  }
  exec("INSERT INTO Objeto (nrObjeto, cdPessoa, dsModelo) VALUES (7, 1, 'IMPRESSORA X')");
  const auto nomes = [](const QList<ItemLista>& l) {
    QStringList r;
    for (const ItemLista& i : l) r << i.nome + QLatin1Char('/') + QString::number(i.codigo);
    return r;
  };
  EXPECT_EQ(nomes(vendedoresDoCadastro(conn(), false)), QStringList({"ANA/51", "ZECA/50"}));
  // With true, ANA drops out because her dsAtivo is N.
  EXPECT_EQ(nomes(vendedoresDoCadastro(conn(), true)), QStringList({"ZECA/50"}));
  // The technician list also takes the active seller ZECA, and it finds BIA although her job is
  // written in mixed case with an accent.
  EXPECT_EQ(nomes(tecnicosDoContrato(conn())), QStringList({"BIA/52", "ZECA/50"}));
  EXPECT_EQ(nomes(equipamentosDoContrato(conn())), QStringList({"IMPRESSORA X/7"}));
}

QUELVAR_BOTH_DATABASES(Cadastros);

}  // namespace
