// Sample data so that a new user can ring up a sale at once: what the ERP's own data would be,
// marked as sample data (dsDadosExemplo = 'S', names ending in "(EXEMPLO)").
#include "domain/schema/Codigos.h"
#include "domain/schema/PrimeiroUso.h"
#include "domain/schema/Servidor.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <utility>

namespace esquema {

namespace {

// Writes the part shared by all the sample people, Pessoa and Endereco, and answers the code so
// that the caller can add the rows of the role: Fornecedor, Funcionario, Cliente, admCartao or
// Cartao. ser tells the role (F, U, C or A in the calls here), and existir is J for a company or F
// for a natural person. It must run inside the caller's transaction, because proximoCodigo refuses
// to work without one.
int inserirPessoa(db::Connection& c, const QString& nome, const QString& ser, const QString& existir,
                  const QDateTime& agora) {
  const int codigo = proximoCodigo(c, QStringLiteral("Pessoa"), QStringLiteral("cdPessoa"));
  auto q = c.query(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo, dtCadastro) "
                                  "VALUES (:cd, :nome, :ser, :existir, 'S', :agora)"));
  q.bind(QStringLiteral("cd"), codigo).bind(QStringLiteral("nome"), nome).bind(QStringLiteral("ser"), ser)
      .bind(QStringLiteral("existir"), existir).bind(QStringLiteral("agora"), agora).exec();
  // The address is the same for everyone, with city, state, postal code and municipality code that
  // belong together.
  auto e = c.query(QStringLiteral("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF, "
                                  "dsCEP, cdMunicipio) VALUES (:cd, 'RUA DE EXEMPLO', '100', 'CENTRO', 'SAO PAULO', "
                                  "'SP', '01001000', '3550308')"));
  e.bind(QStringLiteral("cd"), codigo).exec();
  return codigo;
}

// unidade also decides PesoVariado when the product is written: KG makes it 1. The names and codes
// are ASCII, so they are read as Latin-1.
struct ProdutoExemplo {
  const char* nome;
  const char* unidade;
  const char* barras;
  double preco;
  double custo;
  double estoque;
  const char* ncm;
};

// The position gives the product code, here 1 to 5. criarServicoDemonstracao writes its service
// under the fixed code 6, so a sixth entry would collide with it. The bar codes carry a valid
// EAN-13 check digit: for 789000000001 the weighted sum is 7 + 24 + 9 + 3 = 43, and 7 more make
// 50.
const ProdutoExemplo kProdutos[] = {
    {"ARROZ TIPO 1 5KG (EXEMPLO)", "UN", "7890000000017", 27.90, 19.50, 100, "10063021"},
    {"FEIJAO CARIOCA 1KG (EXEMPLO)", "UN", "7890000000024", 8.49, 5.90, 80, "07133319"},
    {"CAFE TORRADO 500G (EXEMPLO)", "UN", "7890000000031", 18.75, 12.00, 60, "09012100"},
    {"QUEIJO MUSSARELA KG (EXEMPLO)", "KG", "2000000000015", 49.90, 32.00, 25.5, "04061010"},
    {"DETERGENTE 500ML (EXEMPLO)", "UN", "7890000000048", 2.99, 1.60, 200, "34022000"},
};

// A card administrator with two networks, so that a sale is paid by card: REDECARD goes through the card
// module (its network code), CIELO on the shop's own POS terminal. The networks keep the names the module
// answers. And a slip account of Bradesco without registration, with the branch and account typed with
// their check digits, so that store credit issues its slips.
void criarCartoesEContaDemonstracao(db::Connection& c, const QDateTime& agora) {
  // The administrator comes first because both networks store its code in idADM.
  const int administradora = inserirPessoa(c, QStringLiteral("ADMINISTRADORA DE CARTOES (EXEMPLO)"), QStringLiteral("A"),
                                           QStringLiteral("J"), agora);
  c.query(QStringLiteral("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (:cd, 1)")).bind(QStringLiteral("cd"), administradora).exec();
  // The number of each pair goes to cdRede.
  for (const auto& [nome, rede] : {std::pair{"REDECARD", 1}, std::pair{"CIELO", 0}}) {
    const int cartao = inserirPessoa(c, QString::fromLatin1(nome), QStringLiteral("A"), QStringLiteral("J"), agora);
    // Both networks get the same terms: 30 days for nrPrazo, 1 for nrPrazoDebito and equal rates.
    c.query(QStringLiteral("INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, idADM, nrPrazo, nrPrazoDebito, nrTaxa, nrTaxa11, "
                           "nrTaxa12, nrTaxa20) VALUES (:cd, :nome, :rede, :adm, 30, 1, 2, 2, 2, 1)"))
        .bind(QStringLiteral("cd"), cartao).bind(QStringLiteral("nome"), QString::fromLatin1(nome))
        .bind(QStringLiteral("rede"), rede).bind(QStringLiteral("adm"), administradora).exec();
  }
  // The bank may be registered already, so it is inserted just when missing. The account below
  // refers to it by the same code.
  c.exec(QStringLiteral("INSERT INTO Banco (cdBanco, nmBanco) SELECT '237', 'BRADESCO' "
                        "WHERE NOT EXISTS (SELECT 1 FROM Banco WHERE cdBanco = '237')"));
  c.exec(QStringLiteral("INSERT INTO BancoBoleto (cdBanco, ContaCorrente, cdAgencia, NossoNumero, Carteira, Especie, Aceite, "
                        "cdCodigoBanco, sequencialRemessa, nmCliente, LocalPgt, Instrucoes, vlJuros, "
                        "vlMulta, semRegistro, nrLayoutBoleto, diasBaixa) VALUES ('237', '0012345-6', '1234-5', 1, '09', 'DM', "
                        "'N', '1234567', 1, 'EMPRESA DE DEMONSTRACAO LTDA (EXEMPLO)', "
                        "'PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO', 'BOLETO DE DEMONSTRACAO, SEM VALOR', 0, 0, 1, 0, 30)"));
}

}  // namespace

// Fills a database that has no products with a company, a supplier, a seller, customers, cards, a
// slip account and products. The rows build on each other: the seller must exist before the
// customers, and the supplier, the group and the tax rows before the products. One transaction
// holds it all, so a failure leaves none of it behind.
void criarDadosDemonstracao(db::Connection& c) {
  db::Transaction t(c, db::Lock::Write);
  // Checked under the write lock, so no other workstation can add a product between the test and
  // the inserts. The products get fixed codes from 1 on, which is why the table must be empty. The
  // exception leaves before the commit.
  if (c.query(QStringLiteral("SELECT COUNT(*) FROM Produto")).scalar().toInt() > 0)
    throw std::invalid_argument("Os dados de demonstração só podem ser criados num banco de dados sem produtos.");
  // Read once from the server, so the sample people and products share one registration time
  // whatever the workstation's clock says.
  const QDateTime agora = dataHoraServidor(c);
  // Relies on the row with key 1, which the reference data creates; without it the UPDATE would
  // change nothing and raise no error.
  c.exec(QStringLiteral(
      "UPDATE configuracao SET dsCGC = '11222333000181', dsRazaoSocial = 'EMPRESA DE DEMONSTRACAO LTDA (EXEMPLO)', "
      "nmEmpresa = 'LOJA EXEMPLO', dsInscricao = '111111111111', dsLogradouro = 'RUA DE EXEMPLO', dsNumero = '1', "
      "dsBairro = 'CENTRO', dsCidade = 'SAO PAULO', dsUF = 'SP', dsCEP = '01001000', Codigo_Municipio = '3550308', "
      "dstelefone = '1133334444', Campo_17 = '2', Campo_43 = '2', tpEmpresa = 'S', dsDadosExemplo = 'S' "
      "WHERE cdConfiguracao = 1"));
  // The code is kept because each sample product names this supplier, in cdPessoa and in
  // cdPessoa_1.
  const int fornecedor = inserirPessoa(c, QStringLiteral("DISTRIBUIDORA EXEMPLO LTDA (EXEMPLO)"), QStringLiteral("F"),
                                       QStringLiteral("J"), agora);
  auto f = c.query(QStringLiteral("INSERT INTO Fornecedor (cdPessoa, TipoFreteFornecedor, dsFlag, DescontoMaxPFisica, "
                                  "DescontoMaxPJuridica) VALUES (:cd, '0', 'S', 0, 0)"));
  f.bind(QStringLiteral("cd"), fornecedor).exec();
  auto pj = c.query(QStringLiteral("INSERT INTO P_Juridica (cdPessoa, CGC, nmRazao) VALUES (:cd, '11444777000161', "
                                   "'DISTRIBUIDORA EXEMPLO LTDA')"));
  pj.bind(QStringLiteral("cd"), fornecedor).exec();
  const struct {
    const char* nome;
    const char* cpf;
  } clientes[] = {{"CONSUMIDOR FINAL (EXEMPLO)", ""}, {"MARIA DA SILVA (EXEMPLO)", "52998224725"}};
  // A sale names its seller: the sample customers come with one.
  const int cargo = cargoVendedor(c);
  // The customers below store this code in cdPessoa_1, so the seller is written before them.
  const int vendedor = inserirPessoa(c, QStringLiteral("VENDEDOR (EXEMPLO)"), QStringLiteral("U"), QStringLiteral("F"), agora);
  auto fu = c.query(QStringLiteral("INSERT INTO Funcionario (cdPessoa, nmFuncionario, cdCargo) VALUES (:cd, 'VENDEDOR', :cargo)"));
  fu.bind(QStringLiteral("cd"), vendedor).bind(QStringLiteral("cargo"), cargo).exec();
  // A customer takes four rows: Pessoa and Endereco from inserirPessoa, then Cliente and P_Fisica
  // under the same code.
  for (const auto& cl : clientes) {
    const int cd = inserirPessoa(c, QString::fromLatin1(cl.nome), QStringLiteral("C"), QStringLiteral("F"), agora);
    // As the registry saves a customer: its type, region and limit, and the "Normal" due date (30 days
    // after the sale), so that the sample customers buy on store credit.
    auto q = c.query(QStringLiteral("INSERT INTO Cliente (cdPessoa, vlDescVista, dsAtacado, cdPessoa_1, cdCodigo, cdRegiao, "
                                    "dsLimCredito, dsPublicoPrivado, nrDiaVenc) "
                                    "SELECT :cd, 0, 'N', :vendedor, (SELECT MIN(cdCodigo) FROM TpCliente), "
                                    "(SELECT MIN(cdRegiao) FROM Regiao), 1000, 'I', 30"));
    q.bind(QStringLiteral("cd"), cd).bind(QStringLiteral("vendedor"), vendedor).exec();
    auto pf = c.query(QStringLiteral("INSERT INTO P_Fisica (cdPessoa, dsCPF) VALUES (:cd, :cpf)"));
    pf.bind(QStringLiteral("cd"), cd).bind(QStringLiteral("cpf"), QString::fromLatin1(cl.cpf)).exec();
  }
  criarCartoesEContaDemonstracao(c, agora);
  // Written with a fixed key 1, which the products and the sample service use as cdGrupo. A group
  // 1 already there is kept and used instead.
  c.exec(QStringLiteral("INSERT INTO Grupo (cdGrupo, nmGrupo) SELECT 1, 'MERCEARIA (EXEMPLO)' "
                        "WHERE NOT EXISTS (SELECT 1 FROM Grupo WHERE cdGrupo = 1)"));
  // The sample company is in the Simples Nacional: its products' situation is a CSOSN with its origin.
  c.exec(QStringLiteral("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '0102', '0102' "
                        "WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '0102')"));
  // Product codes are counted here and not drawn from proximoCodigo; the test for an empty Produto
  // at the start makes that possible.
  int codigo = 0;
  for (const auto& p : kProdutos) {
    ++codigo;
    // Each product gets a fiscal classification row of its own, numbered from 1001, which the
    // product stores in cdClassificacaoFiscal. The first product has code 1 and classification
    // 1001, the fifth 5 and 1005.
    auto ncm = c.query(QStringLiteral("INSERT INTO ClFiscal (cdCodigo, cdClassificacao, dsClassificacao, vlTaxa) "
                                      "VALUES (:cd, :ncm, :ds, 0)"));
    ncm.bind(QStringLiteral("cd"), 1000 + codigo).bind(QStringLiteral("ncm"), QString::fromLatin1(p.ncm))
        .bind(QStringLiteral("ds"), QString::fromLatin1(p.nome)).exec();
    // Several columns share one parameter: the bar code fills cdFabricante and cEAN, the stock
    // both quantities, the price vlPreco and vlAtacado, the cost vlCompra and nrCustoFinal_v. The
    // class T18 comes from the reference data and 0102 from the insert above.
    auto q = c.query(QStringLiteral(
        "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, "
        "cdFabricante, cEAN, cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, dsSituacaoTributaria, "
        "nrQtdReal, nrQtdContab, vlPreco, vlAtacado, vlCompra, nrCustoFinal_v, PesoVariado, dtCadastro, dsDadosExemplo) "
        "VALUES (:cd, :nome, :nome, :un, 'S', '00', 0, :barras, :barras, 1, :forn, :forn, :ncm, 'T18', '0102', "
        ":estoque, :estoque, :preco, :preco, :custo, :custo, :peso, :agora, 'S')"));
    q.bind(QStringLiteral("cd"), codigo).bind(QStringLiteral("nome"), QString::fromLatin1(p.nome))
        .bind(QStringLiteral("un"), QString::fromLatin1(p.unidade)).bind(QStringLiteral("barras"), QString::fromLatin1(p.barras))
        .bind(QStringLiteral("forn"), fornecedor).bind(QStringLiteral("ncm"), 1000 + codigo)
        .bind(QStringLiteral("estoque"), p.estoque).bind(QStringLiteral("preco"), p.preco)
        .bind(QStringLiteral("custo"), p.custo).bind(QStringLiteral("peso"), QLatin1String(p.unidade) == QLatin1String("KG"))
        .bind(QStringLiteral("agora"), agora).exec();
    // Each product has its row in ItePromocao, with both promotions off.
    auto pr = c.query(QStringLiteral("INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) VALUES (:cd, 'N', 'N')"));
    pr.bind(QStringLiteral("cd"), codigo).exec();
  }
  t.commit();
}

// Adds one sample service to the data of criarDadosDemonstracao, which must have run before: group
// 1, the supplier and the situation 0102 come from there. It has no test of its own for a second
// run, and its codes are fixed.
void criarServicoDemonstracao(db::Connection& c, const QString& inscricaoMunicipal) {
  db::Transaction t(c, db::Lock::Write);
  c.query(QStringLiteral("UPDATE configuracao SET IEMunicipal = :im WHERE cdConfiguracao = 1"))
      .bind(QStringLiteral("im"), inscricaoMunicipal)
      .exec();
  // The service product below refers to this row by 2001 in cdClassificacaoFiscal; the goods use
  // 1001 to 1005 from ClFiscal in the same column.
  c.exec(QStringLiteral("INSERT INTO clServico (cdCodigo, cdClassificacao, dsClassificacao) VALUES (2001, '1401', "
                        "'Lubrificação, limpeza, lustração, revisão, carga e recarga, conserto, restauração')"));
  // The CFOPs of a service taxed by the ISSQN; its supplier is the sample products'.
  c.query(QStringLiteral(
              "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, "
              "cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, dsSituacaoTributaria, dsCFOPD, dsCFOPF, "
              "vlPreco, vlAtacado, vlCompra, nrCustoFinal_v, dtCadastro, dsDadosExemplo) SELECT 6, 'MANUTENCAO DE COMPUTADOR', "
              "'MANUTENCAO DE COMPUTADOR', 'UN', 'S', '09', 0, 1, cdPessoa, cdPessoa_1, 2001, 'S05', '0102', '5933', '6933', "
              "150, 150, 0, 0, :agora, 'S' FROM Produto WHERE cdProduto = 1"))
      .bind(QStringLiteral("agora"), dataHoraServidor(c))
      .exec();
  // Comes after the product: its INSERT copies the supplier from product 1 and writes no row at
  // all if that product is missing.
  c.exec(QStringLiteral("INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) VALUES (6, 'N', 'N')"));
  // Two codes a service note may take, one it may not.
  c.exec(QStringLiteral("INSERT INTO CNAE (cdCnae, dsCnae, dsFlag) VALUES ('6209-1/00', 'SUPORTE TECNICO EM INFORMATICA', 1), "
                        "('9511-8/00', 'REPARACAO DE COMPUTADORES', 1), ('0111-3/01', 'CULTIVO DE ARROZ', 0)"));
  t.commit();
}

}  // namespace esquema
