// A new customer registered by keys on a fresh installation with the sample company: F5 opens the
// NF-e header, "*" the person search, whose "Cadastro de Clientes..." button opens the registry;
// the data page, Novo, the fields typed, Salvar. Back in the search the new customer is found and
// picked. Checked where it lands: Pessoa, P_Fisica, Cliente, Endereco, Telefone and the audit row.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"

namespace {

using namespace jornada;

const QString kCadastro = QStringLiteral("Cadastro de Clientes");

// Waits until the registry's focus is on that field (keys are answered before they are delivered).
void esperarFoco(Programa &p, const QString &campo) {
  const QDeadlineTimer prazo(kLimiteMs);
  QJsonObject o;
  while (!prazo.hasExpired() && !p.terminou() &&
         (o = p.esperarJanela(kCadastro))[QStringLiteral("foco")].toString() != campo)
    QThread::msleep(50);
  EXPECT_EQ(o[QStringLiteral("foco")].toString().toStdString(), campo.toStdString());
}

// The focused field of the registry typed over, as the operator reaches it with Tab (a pick list
// finds its entry by the letters typed).
void digitarCampo(Programa &p, const QString &campo, const QString &texto) {
  tabularAte(p, kCadastro, campo);
  p.teclas(kCadastro, texto);
}

class CadastroClienteJornada : public PastaNova {};

TEST_P(CadastroClienteJornada, NewCustomerFromThePersonSearchByKeys) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  const QJsonObject principal = primeiroAcessoELogin(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();

  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.teclas(kCabecalho, QStringLiteral("*"));
  EXPECT_EQ(p.esperarJanela(kBusca)[QStringLiteral("foco")].toString(), QStringLiteral("Edit1"));
  p.tecla(kBusca, QStringLiteral("Tab"));
  EXPECT_EQ(p.esperarJanela(kBusca)[QStringLiteral("foco")].toString(), QStringLiteral("BtnCadastro"));
  p.tecla(kBusca, QStringLiteral("Space"));

  const QJsonObject cadastro = p.esperarJanela(kCadastro);
  EXPECT_EQ(cadastro[QStringLiteral("foco")].toString(), QStringLiteral("EdtConsulta"));
  EXPECT_TRUE(p.esperarTexto(kCadastro, QStringLiteral("LblListados"), QStringLiteral("Listados --> 2")));
  p.tecla(kCadastro, QStringLiteral("Alt+D"));  // the data page
  p.tecla(kCadastro, QStringLiteral("Alt+N"));  // Novo
  esperarFoco(p, QStringLiteral("EdtNome"));
  p.teclas(kCadastro, QStringLiteral("JOAO DO TESTE"));
  digitarCampo(p, QStringLiteral("MskCpf"), QStringLiteral("11144477735"));
  digitarCampo(p, QStringLiteral("EdtEndereco"), QStringLiteral("RUA DO CADASTRO"));
  digitarCampo(p, QStringLiteral("EdtNumero"), QStringLiteral("42"));
  digitarCampo(p, QStringLiteral("EdtBairro"), QStringLiteral("CENTRO"));
  digitarCampo(p, QStringLiteral("CbxEstado"), QStringLiteral("AM"));
  digitarCampo(p, QStringLiteral("CbxCidade"), QStringLiteral("MANAUS"));
  digitarCampo(p, QStringLiteral("EdtCep"), QStringLiteral("69005000"));
  digitarCampo(p, QStringLiteral("CbxTelefone"), QStringLiteral("92 3232-0000"));
  digitarCampo(p, QStringLiteral("CbxVendedor"), QStringLiteral("V"));
  p.tecla(kCadastro, QStringLiteral("Alt+S"));  // Salvar
  const QJsonObject ok = p.esperarJanela(QStringLiteral("Informação"));
  EXPECT_EQ(ok[QStringLiteral("texto")].toString(), QStringLiteral("Inclusão Ok!"));
  p.tecla(QStringLiteral("Informação"), QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(kCadastro, QStringLiteral("LblListados"), QStringLiteral("Listados --> 3")));
  const QString codigo = p.texto(kCadastro, QStringLiteral("EdtCodigo"));
  p.esperarJanela(kCadastro);                    // the box gone, the registry takes the keys again
  p.tecla(kCadastro, QStringLiteral("Alt+R"));  // Sair

  // Back in the search, the new customer is there to be picked.
  p.esperarJanela(kBusca);
  p.teclas(kBusca, QStringLiteral("JOAO"));
  EXPECT_TRUE(p.esperarTexto(kBusca, QStringLiteral("LblListados"), QStringLiteral("Listados --> 1")));
  p.tecla(kBusca, QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtCdDestinatario"), codigo));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const auto contar = [&c, &codigo](const char *sql) {
    db::Query q(c, QString::fromUtf8(sql));
    return q.bind(QStringLiteral("cd"), codigo.toInt()).scalar().toInt();
  };
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE cdPessoa = :cd AND nmPessoa = 'JOAO DO TESTE' AND Ser = 'C' "
                   "AND Existir = 'F' AND dsAtivo = 'S'"),
            1);
  const QString usuario = c.query(QStringLiteral("SELECT cdPessoa FROM Senha WHERE dsNome = 'ADMIN'")).scalar().toString();
  db::Query autor(c, QStringLiteral("SELECT dsUsuario FROM Pessoa WHERE cdPessoa = :cd"));
  EXPECT_EQ(autor.bind(QStringLiteral("cd"), codigo.toInt()).scalar().toString(), usuario);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Fisica WHERE cdPessoa = :cd AND dsCPF = '11144477735'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente C JOIN Pessoa V ON V.cdPessoa = C.cdPessoa_1 WHERE C.cdPessoa = :cd "
                   "AND V.nmPessoa = 'VENDEDOR (EXEMPLO)' AND C.cdRegiao = 1 AND C.cdCodigo = 1 AND C.dsExcluir = 'S'"),
            1);
  db::Query e(c, QStringLiteral("SELECT nmLogradouro, nrNumero, dsBairro, dsCidade, cdMunicipio, dsUf, dsCep FROM Endereco "
                                "WHERE cdPessoa = :cd"));
  e.bind(QStringLiteral("cd"), codigo.toInt()).exec();
  ASSERT_TRUE(e.next());
  QStringList endereco;
  for (const char *coluna : {"nmLogradouro", "nrNumero", "dsBairro", "dsCidade", "cdMunicipio", "dsUf", "dsCep"})
    endereco << e.text(coluna);
  EXPECT_EQ(endereco.join(QLatin1Char('|')).toStdString(), "RUA DO CADASTRO|42|CENTRO|Manaus|1302603|AM|69005000");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE cdPessoa = :cd AND nmTelefone = '92 3232-0000'"), 1);
  db::Query log(c, QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE dsEvento = 'Cadastro de cliente' "
                                  "AND cdOpcao = '1' AND dsLancamento = :lancamento"));
  EXPECT_EQ(log.bind(QStringLiteral("lancamento"), codigo).scalar().toInt(), 1);
}

} // namespace

QUELVAR_BOTH_DATABASES(CadastroClienteJornada);
