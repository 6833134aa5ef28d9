// The issuing rules: the charging type by bank, the component set up for an account, the request's
// checks in their order, the title built, the file names of the PDF and the remittance.
#include "boleto_app/BoletoTestSupport.h"

#include "boleto/app/NEGBoleto.h"
#include "platform/ui/testing/ScriptedMessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testboleto::Conta;

// tpBoleto counts only for bank 104, which has two charging types; the other rows leave it empty.
struct CasoCobranca {
  const char* banco;
  const char* tpBoleto;
  TFxTipoCobranca tipo;
};

// Several numbers may share a type: 008, 033 and 053 all give cobSantander. For 104 the number is
// not enough, and "S" or "R" decides. An unlisted number such as 999 gives cobNenhum without an
// error.
TEST(TNEGBoletoCobranca, oNumeroDoBancoEscolheOTipoDeCobranca) {
  const CasoCobranca casos[] = {
      {"001", "", TFxTipoCobranca::cobBancoDoBrasil}, {"004", "", TFxTipoCobranca::cobBancoDoNordeste},
      {"008", "", TFxTipoCobranca::cobSantander},     {"033", "", TFxTipoCobranca::cobSantander},
      {"053", "", TFxTipoCobranca::cobSantander},     {"047", "", TFxTipoCobranca::cobBanese},
      {"104", "S", TFxTipoCobranca::cobCaixaSicob},   {"104", "R", TFxTipoCobranca::cobCaixaEconomica},
      {"237", "", TFxTipoCobranca::cobBradesco},      {"341", "", TFxTipoCobranca::cobItau},
      {"748", "", TFxTipoCobranca::cobSicred},        {"756", "", TFxTipoCobranca::cobBancoob},
      {"999", "", TFxTipoCobranca::cobNenhum},
  };
  for (const CasoCobranca& k : casos) {
    TBanco b;
    b.numeroBanco = QString::fromLatin1(k.banco);
    b.tipoBoleto = QString::fromLatin1(k.tpBoleto);
    EXPECT_EQ(TNEGBoleto::GetTipoCobranca(b), k.tipo) << k.banco;
  }
  TBanco texto;
  // A bank number that is not numeric throws, so it cannot pass for a bank without a charging
  // type.
  texto.numeroBanco = "X1";
  EXPECT_THROW(TNEGBoleto::GetTipoCobranca(texto), ErroBoleto);
}

// Joins the steps the issuing tests share: store an account and read it back as a TBanco, build a
// request over it, and collect the error text of a failed configuration.
class TNEGBoletoComponente : public testboleto::BaseBoleto {
 protected:
  // Reads the account back through getBanco, so the tests work with branch and account already
  // split. The caller owns the result and has to keep it alive while a request made by pedido
  // points to it.
  std::unique_ptr<TBanco> banco(const Conta& k) {
    conta(k);
    return TNEGBanco::getBanco(conn(), k.banco, k.conta);
  }
  // An empty result means nothing was thrown; compared with an expected text, it fails the test.
  QString erroAoConfigurar(const TBanco* b) {
    try {
      TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b, 0);
    } catch (const ErroBoleto& e) {
      return e.texto();
    }
    return QString();
  }
  // The request keeps pointers to the bank and to cliente, not copies, so a change made to either
  // afterwards is seen by GeraBoleto. The due date of 10 January 2027 is the base of the protest,
  // write-off and PDF folder dates that the tests expect.
  TBoleto pedido(TBanco* b, Currency valor = Currency::fromInt(150), const QString& docs = "10, 11") {
    return TBoleto(b, &cliente, QDate(2027, 1, 10), QDate(2026, 12, 19), QDate(2026, 12, 19), QDate(2027, 1, 11),
                   QDate(2027, 1, 10), QDate(2027, 1, 11), QDate(2027, 1, 11), "100/1", valor, {}, b->jurosDia, {},
                   b->multaAtraso, b->instrucoes, "100", false, false, 0, docs, false);
  }
};

TEST_P(TNEGBoletoComponente, umaContaSemNossoNumeroOuSemBancoNaoSeConfigura) {
  auto b = banco({"237", "555"});
  // Only the object is emptied while the row keeps its number, so the refusal shows that the check
  // looks at the TBanco it is given.
  b->nossoNumero.clear();
  EXPECT_EQ(erroAoConfigurar(b.get()),
            "Erro ao configurar componente Fx. \r\nNosso número inválido. Verifique no cadastro de banco.");
  // A null bank is an accepted argument, answered with a message of its own under the same
  // heading.
  EXPECT_EQ(erroAoConfigurar(nullptr), "Erro ao configurar componente Fx. \r\nSelecione um banco!");
}

// Banks 008 and 053 are set up under number 33, like 033 itself. Santander and 104 use the c240
// layout, the other banks here c400. The two 104 rows differ only in tpBoleto, which decides the
// file and batch versions.
TEST_P(TNEGBoletoComponente, santanderPorTresNumerosECaixaPeloTipoDeCedente) {
  struct Caso {
    const char* banco;
    const char* tpBoleto;
    const char* tipoCedente;
    int numero;
    TFxLayoutRemessa layout;
  };
  const Caso casos[] = {
      {"008", "", "", 33, TFxLayoutRemessa::c240}, {"033", "", "", 33, TFxLayoutRemessa::c240},
      {"053", "", "", 33, TFxLayoutRemessa::c240}, {"104", "R", "7", 104, TFxLayoutRemessa::c240},
      {"104", "S", "7", 104, TFxLayoutRemessa::c240}, {"237", "", "", 237, TFxLayoutRemessa::c400},
      {"341", "", "", 341, TFxLayoutRemessa::c400},   {"004", "", "", 4, TFxLayoutRemessa::c400},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.banco) + k.tpBoleto);
    // Every case uses account 12345 and bank 104 comes twice; without this, its second case would
    // share bank and account with the first row.
    exec("DELETE FROM BancoBoleto");
    Conta c{k.banco, "12345"};
    c.tpBoleto = k.tpBoleto;
    c.tipoCedente = k.tipoCedente;
    c.carteira = "101";
    auto b = banco(c);
    const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
    EXPECT_EQ(fx->Banco.Numero(), k.numero);
    EXPECT_EQ(fx->LayoutRemessa, k.layout);
    if (k.numero == 33) {
      EXPECT_EQ(fx->Cedente.CaracTitulo, TFxCaracTitulo::tcVinculada);
      EXPECT_EQ(fx->Cedente.TipoCarteira, TFxTipoCarteira::tctRegistrada);
      // This is the AgenciaCedente literal that the fixture's conta writes, not the branch 1234.
      EXPECT_EQ(fx->Cedente.CodigoTransmissao, "5678");
    }
    // Wrapped in QLatin1String to compare the characters; == between two const char pointers would
    // compare addresses.
    if (QLatin1String(k.tpBoleto) == QLatin1String("R")) {
      EXPECT_EQ(fx->Banco.LayoutVersaoArquivo(), 107);
      EXPECT_EQ(fx->Banco.LayoutVersaoLote(), 67);
    }
    // The versions 107 and 67 are set for "R" alone; with "S" the file version has to be something
    // else.
    if (QLatin1String(k.tpBoleto) == QLatin1String("S")) {
      EXPECT_NE(fx->Banco.LayoutVersaoArquivo(), 107);
    }
  }
}

// The account is stored without a CPFCNPJCedente, so the company's CNPJ from configuracao is used,
// and its dots and slash do not keep it from being recognised as a company's. Once the account row
// has a CPF, that one wins and the type turns to pFisica.
TEST_P(TNEGBoletoComponente, oCnpjFormatadoDaEmpresaEhDePessoaJuridicaEOEnderecoVaiNumaLinha) {
  auto b = banco({"237", "555"});
  const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
  EXPECT_EQ(fx->Cedente.TipoInscricao, TFxPessoa::pJuridica);
  EXPECT_EQ(fx->Cedente.CNPJCPF(), "11.222.333/0001-81");
  // The separate address columns are joined into one upper-case line; the state is left out of it
  // and goes to UF.
  EXPECT_EQ(fx->Cedente.Logradouro, "RUA A, 10, CENTRO, CEP. 49000-000, ARACAJU");
  EXPECT_EQ(fx->Cedente.UF, "SE");
  // Comes from the account's nmCliente, not from the company's dsRazaoSocial, which ends in LTDA.
  EXPECT_EQ(fx->Cedente.Nome, "LOJA EXEMPLO");
  EXPECT_EQ(fx->Cedente.CodigoCedente, "12345");
  EXPECT_EQ(fx->Cedente.Convenio, "12345");
  exec("UPDATE BancoBoleto SET CPFCNPJCedente = '529.982.247-25'");
  // The TBanco is a temporary that is gone once this statement ends, so only values already copied
  // into Cedente may be read from the result.
  const auto cpf = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), TNEGBanco::getBanco(conn(), "237", "555").get(), 0);
  EXPECT_EQ(cpf->Cedente.TipoInscricao, TFxPessoa::pFisica);
}

// The same account gives tcSimples while no list is set and tcVinculada once the list holds the
// company's CNPJ, here its second entry. The rule therefore searches the whole list, and it is
// read again at each configuration.
TEST_P(TNEGBoletoComponente, oBancoDoBrasilVinculaSoParaOsCnpjsConfigurados) {
  auto b = banco({"001", "555"});
  EXPECT_EQ(TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0)->Cedente.CaracTitulo, TFxCaracTitulo::tcSimples);
  TChavesInstalacao::instancia().definirCnpjs(kRegraCnpjsVinculada, {"00.000.000/0001-91", "11.222.333/0001-81"});
  EXPECT_EQ(TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0)->Cedente.CaracTitulo,
            TFxCaracTitulo::tcVinculada);
}

TEST_P(TNEGBoletoComponente, aImpressoraEhAnexadaComOLayoutEscolhido) {
  auto b = banco({"237", "555"});
  // Starts at -1 so that the test also fails if the callback is not called.
  int layout = -1;
  TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 2, [&](TFxBoleto&, int l) { layout = l; });
  EXPECT_EQ(layout, 2);
}

// Only the first failed check is reported, so the order is part of what the user sees. Cases one,
// two and six spoil two fields at once and expect the message of the earlier check. A due date
// equal to the document date is already refused, and an abatement or discount is refused from one
// cent above the value: 150.01 against 150, 100.01 against 100.
TEST_P(TNEGBoletoComponente, osCamposObrigatoriosSaoVistosNaOrdem) {
  auto b = banco({"237", "555", "1234", 7});
  struct Caso {
    // May spoil the request it receives or, through the captured fixture, the customer the request
    // points to.
    std::function<void(TBoleto&)> estragar;
    const char* texto;
  };
  const Caso casos[] = {
      {[](TBoleto& r) { r.DataVencimento = r.DataDocumento; r.NumeroDocumento.clear(); },
       "A data do vencimento não pode ser menor ou igual que a data do documento!"},
      {[](TBoleto& r) { r.NumeroDocumento.clear(); r.ValorDocumento = {}; }, "Número do documento inválido!"},
      {[](TBoleto& r) { r.ValorDocumento = {}; }, "Valor do boleto inválido!"},
      {[](TBoleto& r) { r.ValorAbatimento = Currency::fromDouble(150.01); }, "Valor do abatimento não pode ser maior que o valor do boleto!"},
      {[](TBoleto& r) { r.ValorDocumento = Currency::fromInt(100); r.ValorDesconto = Currency::fromDouble(100.01); },
       "Valor do desconto não pode ser maior que o valor do boleto!"},
      {[this](TBoleto&) { cliente.setCPF_CNPJ(""); cliente.endereco->nmLogradouro.clear(); },
       "Campo CNPJ / CPF do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->nmLogradouro.clear(); }, "Campo endereço do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->nrNumero.clear(); }, "Campo nº do endereço do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->dsBairro.clear(); }, "Campo bairro do endereço do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->dsCidade.clear(); }, "Campo cidade do endereço do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->dsUF.clear(); }, "Campo estado do endereço do cliente não pode ser vazio!"},
      {[this](TBoleto&) { cliente.endereco->dsCep.clear(); }, "Campo cep do endereço do cliente não pode ser vazio!"},
  };
  // A copy by value, because the cases clear fields of the shared cliente. Without putting it back
  // each round, an address cleared by one case would stop the later ones at the wrong message.
  const TEndereco original = *cliente.endereco;
  for (const Caso& k : casos) {
    *cliente.endereco = original;
    cliente.setCPF_CNPJ("529.982.247-25");
    TBoleto r = pedido(b.get());
    // Runs after the request is built, which works for the customer too because the request points
    // to cliente.
    k.estragar(r);
    const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
    try {
      TNEGBoleto::GeraBoleto(*fx, r, TFxTipoOcorrencia::toRemessaRegistrar);
      // Records the failure and goes on, where FAIL would leave the test and hide the remaining
      // cases.
      ADD_FAILURE() << "accepted: " << k.texto;
    } catch (const ErroBoleto& e) {
      EXPECT_EQ(e.texto(), QStringLiteral("Erro ao gerar boleto. \r\n") + QString::fromUtf8(k.texto));
    }
  }
}

// An empty nossoNumeroNaConta means that the rewritten number is not compared for that bank. The
// request's documents are expected as the last line of mensagem, after the account's instructions,
// except for 748, whose message stays empty.
struct CasoTitulo {
  const char* banco;
  const char* carteira;
  qint64 nossoNumero;
  bool protestar;
  const char* nossoNumeroNaConta;
  QStringList mensagem;
  const char* instrucao1;
};

// GeraBoleto writes the number back into the account object in the bank's own width. Bank 047
// keeps the last eight digits, so 123456789 becomes "23456789"; 748 fills 12 to five, "00012"; 341
// fills 9 to eight, "00000009".
TEST_P(TNEGBoletoComponente, oTituloPorBanco) {
  const CasoTitulo casos[] = {
      {"047", "1", 123456789, false, "23456789",
       {"NAO RECEBER APOS 30 DIAS", "Referente ao(s) documento(s): 10, 11"}, ""},
      {"748", "1", 12, false, "00012", {}, ""},
      {"001", "17", 7, false, "", {"NAO RECEBER APOS 30 DIAS", "Referente ao(s) documento(s): 10, 11"}, ""},
      {"341", "109", 9, true, "00000009", {"NAO RECEBER APOS 30 DIAS", "Referente ao(s) documento(s): 10, 11"}, "34"},
      {"237", "9", 5, false, "", {"NAO RECEBER APOS 30 DIAS", "Referente ao(s) documento(s): 10, 11"}, ""},
  };
  for (const CasoTitulo& k : casos) {
    SCOPED_TRACE(k.banco);
    exec("DELETE FROM BancoBoleto");
    Conta c(k.banco, "12345", QLatin1String(k.banco) == QLatin1String("047") ? "12" : "1234", k.nossoNumero);
    c.carteira = k.carteira;
    auto b = banco(c);
    TBoleto r = pedido(b.get());
    // Only the 341 case asks for protest. The five days are set for all, and the others show that
    // they count for nothing without the flag.
    r.protestar = k.protestar;
    r.qtdDiasProtesto = 5;
    const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
    const TFxTitulo* t = TNEGBoleto::GeraBoleto(*fx, r, TFxTipoOcorrencia::toRemessaRegistrar);
    // Tests the first character, so an empty text skips the comparison.
    if (*k.nossoNumeroNaConta) EXPECT_EQ(b->nossoNumero, k.nossoNumeroNaConta);
    // The title may carry more in front of the number, so only its ending is compared.
    EXPECT_TRUE(t->NossoNumero().endsWith(b->nossoNumero));
    EXPECT_EQ(t->Mensagem, k.mensagem);
    EXPECT_EQ(t->Instrucao1, k.instrucao1);
    EXPECT_EQ(t->ValorDocumento(), Currency::fromInt(150));
    // The account's interest of 1 is a percentage: 1% of 150 is 1.50 in money. The fine of 2 goes
    // into the title still as a percentage.
    EXPECT_EQ(t->ValorMoraJuros, Currency::fromDouble(1.5));
    EXPECT_DOUBLE_EQ(t->PercentualMulta, 2.0);
    // CPF and CEP lose their punctuation for the payer, while the issuer's CNPJ keeps it.
    EXPECT_EQ(t->Sacado.CNPJCPF, "52998224725");
    EXPECT_EQ(t->Sacado.CEP, "49001000");
    EXPECT_EQ(t->Sacado.NomeSacado, "MARIA CLIENTE");
    // 1 January 1999 is the date that marks none; this request has no discount.
    EXPECT_EQ(t->DataDesconto, QDate(1999, 1, 1));
    if (k.protestar) {
      // Protest falls five days after the due date, 10 January to the 15th, and the write-off date
      // is then left unset.
      EXPECT_EQ(t->DataProtesto(), QDate(2027, 1, 15));
      EXPECT_EQ(t->DataBaixa, QDate(1999, 1, 1));
    } else {
      // Without protest, the account's 30 days count from the due date: 10 January plus 30 is 9
      // February.
      EXPECT_EQ(t->DataBaixa, QDate(2027, 2, 9));
    }
  }
}

TEST_P(TNEGBoletoComponente, umDescontoValeAteOVencimentoEAPessoaJuridicaPelaRazao) {
  auto b = banco({"237", "555", "1234", 5});
  exec("UPDATE BancoBoleto SET tipoNomeClienteBoleto = 1");
  // The object read before the UPDATE still has the old option, so the account is read again.
  b = TNEGBanco::getBanco(conn(), "237", "555");
  cliente.isPessoaFisica = false;
  cliente.razaoSocial = "MARIA LTDA";
  cliente.setCPF_CNPJ("11.222.333/0001-81");
  TBoleto r = pedido(b.get());
  // With a discount the title takes a fixed-value type and the due date as its limit, in place of
  // the 1999 date seen when there is none.
  r.ValorDesconto = Currency::fromInt(10);
  const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
  const TFxTitulo* t = TNEGBoleto::GeraBoleto(*fx, r, TFxTipoOcorrencia::toRemessaRegistrar);
  EXPECT_EQ(t->TipoDesconto, TFxTipoDesconto::tdValorFixoAteDataInformada);
  EXPECT_EQ(t->DataDesconto, QDate(2027, 1, 10));
  // With the account option at 1 and the customer marked as a company, the payer's name is
  // razaoSocial, not nome.
  EXPECT_EQ(t->Sacado.NomeSacado, "MARIA LTDA");
  EXPECT_EQ(t->Sacado.Pessoa, TFxPessoa::pJuridica);
}

QUELVAR_BOTH_DATABASES(TNEGBoletoComponente);

// The request is given a rate and works out the money itself: 2% of 150 is 3, and a value of zero
// gives zero. An empty list of documents falls back to the document number, here "77", while a
// list that was given is kept as it is.
TEST(TNEGBoletoPedido, juroEmPercentualDoValorEDocumentosPeloNumero) {
  TBanco b;
  TPessoa p;
  TBoleto r(&b, &p, {}, {}, {}, {}, {}, {}, {}, "77", Currency::fromInt(150), {}, Currency::fromInt(2), {}, {}, {}, "",
            false, false, 0, "", false);
  EXPECT_EQ(r.ValorMoraJuros(), Currency::fromInt(3));
  EXPECT_EQ(r.docsSelecionados(), "77");
  TBoleto zero(&b, &p, {}, {}, {}, {}, {}, {}, {}, "77", {}, {}, Currency::fromInt(2), {}, {}, {}, "", false, false, 0,
               "1, 2", false);
  EXPECT_EQ(zero.ValorMoraJuros(), Currency());
  EXPECT_EQ(zero.docsSelecionados(), "1, 2");
  TBoleto meio(&b, &p, {}, {}, {}, {}, {}, {}, {}, "1", Currency::fromDouble(0.25), {}, Currency::fromDouble(0.1), {},
               {}, {}, "", false, false, 0, "", false);
  // Raw units are ten-thousandths, so 0.1% of 0.25 lies halfway between 2 and 3.
  EXPECT_EQ(meio.ValorMoraJuros(), Currency::fromRaw(2));  // 0.00025: half to the even 0.0002
}

// Forbidden characters are dropped, not replaced, so the letters around them close up: "A\\B:C"
// becomes "ABC". The dots of ".." go as well, while accents stay. A name with nothing left still
// gives a file name, a space followed by the number.
TEST(TNEGBoletoArquivos, oNomeDoPdfNaoLevaSeparadoresNemControles) {
  const QStringList entradas = {"MARIA CLIENTE", "../../etc/passwd", "JOÃO\r\nSILVA", "A\\B:C*D?E\"F<G>H|I", "..", "\tZÉ\x01"};
  const QStringList saidas = {"MARIA CLIENTE 42.pdf", "etcpasswd 42.pdf", "JOÃOSILVA 42.pdf", "ABCDEFGHI 42.pdf",
                              " 42.pdf", "ZÉ 42.pdf"};
  // The two lists are paired by position, so an entry added to one needs its partner at the same
  // place in the other.
  for (int i = 0; i < entradas.size(); ++i) {
    const QString nome = TNEGBoleto::NomeArquivoPdf(entradas[i], "42");
    EXPECT_EQ(nome, saidas[i]) << entradas[i].toStdString();
    // The name is later joined to a folder, and a separator left in it would lead somewhere else.
    EXPECT_FALSE(nome.contains('/'));
  }
}

// One character per month: the digits 1 to 9, then O, N and D for outubro, novembro and dezembro.
// Two digits from October on would lengthen the file names built with it.
TEST(TNEGBoletoArquivos, aLetraDoMes) {
  const char* letras = "123456789OND";
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(TNEGBoleto::LetraMesRemessa(QDate(2026, m, 1)), QString(QLatin1Char(letras[m - 1])));
}

TEST(TNEGBoletoArquivos, osRemetentesEORodapeVemDaConfiguracaoDaInstalacao) {
  QTemporaryDir pasta;
  const QString ini = QDir(pasta.path()).filePath("Instalacao.ini");
  ContaEmail relay;
  relay.host = "smtp.exemplo.com.br";
  // The file does not exist yet, so the sender falls back to the address passed as the third
  // argument.
  EXPECT_EQ(lerConfiguracaoEmailBoleto(ini, relay, "nfe@exemplo.com.br").remetente, "nfe@exemplo.com.br");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Boleto]\r\nRemetente=boletos@exemplo.com.br\r\nRemetenteAlternativo=filial@exemplo.com.br\r\n"
          "CnpjRemetenteAlternativo=11.222.333/0001-81\r\nRodape=Sistema da loja, fone 79 3000-0000\r\n");
  // Closing writes out what QFile still holds in its buffer; the file is read by its path on the
  // next line.
  f.close();
  const ConfiguracaoEmailBoleto cfg = lerConfiguracaoEmailBoleto(ini, relay, "nfe@exemplo.com.br");
  EXPECT_EQ(cfg.relay.host, "smtp.exemplo.com.br");
  EXPECT_EQ(cfg.remetente, "boletos@exemplo.com.br");
  EXPECT_EQ(cfg.remetenteAlternativo, "filial@exemplo.com.br");
  // Only the digits are kept, whatever the punctuation in the file, and MensagemBoleto is given
  // the CNPJ in this same form.
  EXPECT_EQ(cfg.cnpjRemetenteAlternativo, "11222333000181");
  // The footer contains a comma and has to come back as one text, not cut or split there.
  EXPECT_EQ(cfg.rodape, "Sistema da loja, fone 79 3000-0000");
}

// Adds a temporary folder for the files. The program's folder is a subfolder of it, so a test can
// put the bank's folder beside it, and QTemporaryDir removes everything when the fixture is
// destroyed.
class TNEGBoletoRemessa : public TNEGBoletoComponente {
 protected:
  void SetUp() override {
    TNEGBoletoComponente::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    programa = QDir(pasta.path()).filePath("programa");
    QDir().mkpath(programa);
  }
  QTemporaryDir pasta;
  QString programa;
};

// nome is the file in the remittance folder and copia the name offered for the bank's copy; the
// two follow different patterns.
struct CasoNome {
  const char* banco;
  QDate dia;
  const char* nome;
  const char* copia;
};

// For 047 the name joins edi7, the date, the sequence in five digits and the account's
// registration: ABC, 20230607, 00012, 9876. For 748 it is registration, month letter and day, so 5
// October gives 9876O05. The others use the plain sequence, and only the ending changes for 004.
TEST_P(TNEGBoletoRemessa, osNomesDosArquivosPorBanco) {
  const CasoNome casos[] = {
      {"047", QDate(2023, 6, 7), "COB.240.ABC.20230607.00012.9876.rem", "rem12.rem"},
      {"748", QDate(2023, 10, 5), "9876O05.CRM", "rem12.rem"},
      {"004", QDate(2023, 10, 5), "12.Txt", "rem12.TXT"},
      {"237", QDate(2023, 10, 5), "12.rem", "rem12.rem"},
  };
  for (const CasoNome& k : casos) {
    TBanco b;
    b.numeroBanco = k.banco;
    b.edi7 = "ABC";
    b.cadastroBanco = "9876";
    b.nossoNumero = "00000000041";
    EXPECT_EQ(TNEGBoleto::NomeArquivoRemessa(conn(), b, 12, k.dia, pasta.path()), k.nome);
    EXPECT_EQ(TNEGBoleto::NomeCopiaRemessa(b, 12), k.copia);
  }
  TBanco outro;
  outro.numeroBanco = "237";
  outro.nossoNumero = "00000000041";
  // With the company's CNPJ in this list, the file is named after the nosso número and sequence 12
  // no longer appears in it.
  TChavesInstalacao::instancia().definirCnpjs(kRegraCnpjsRemessaNossoNumero, {"11.222.333/0001-81"});
  EXPECT_EQ(TNEGBoleto::NomeArquivoRemessa(conn(), outro, 12, QDate(2023, 10, 5), pasta.path()), "00000000041.rem");
}

// The 748 name holds no sequence, so all files of one day would share it. NomeArquivoRemessa looks
// in the folder and takes the next free ending: CRM, then rm2 to rm9, then rm0. The sequence
// passed in changes on every call without affecting the name.
TEST_P(TNEGBoletoRemessa, aSegundaRemessaDoDiaDoSicrediTomaAProximaTerminacao) {
  TBanco b;
  b.numeroBanco = "748";
  b.cadastroBanco = "12345";
  const QString base = "12345O05";
  QStringList feitos;
  for (int i = 0; i < 10; ++i) {
    const QString nome = TNEGBoleto::NomeArquivoRemessa(conn(), b, i, QDate(2023, 10, 5), pasta.path());
    feitos << nome;
    QFile f(QDir(pasta.path()).filePath(nome));
    // Opening for writing creates the empty file that makes the next call move on to another
    // ending.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(feitos, QStringList({base + ".CRM", base + ".rm2", base + ".rm3", base + ".rm4", base + ".rm5",
                                 base + ".rm6", base + ".rm7", base + ".rm8", base + ".rm9", base + ".rm0"}));
  try {
    TNEGBoleto::NomeArquivoRemessa(conn(), b, 11, QDate(2023, 10, 5), pasta.path());
    FAIL() << "an eleventh file";
  } catch (const ErroBoleto& e) {
    // With all ten endings taken it throws, and so does not overwrite a file of the same day.
    EXPECT_EQ(e.texto(), "Número máximo de 10 arquivos de remessa alcançado");
  }
}

// A copy that fails does not undo the remittance: the file stays, the sequence advances and the
// reason is returned in falhaCopia. The bank's folder is missing in the first round and created
// before the second, so both outcomes are seen.
TEST_P(TNEGBoletoRemessa, duasRemessasDoSicrediNoDiaSaoDoisArquivosEACopiaQueFalhaEhDita) {
  Conta c{"748", "12345", "0710", 12, 4};
  auto b = banco(c);
  const QString bancoDoBanco = QDir(pasta.path()).filePath("banco");
  exec(QStringLiteral("UPDATE BancoBoleto SET caminhoRemessaBanco = '%1'").arg(bancoDoBanco));
  // Read again because caminhoRemessaBanco was set after the first reading.
  b = TNEGBanco::getBanco(conn(), "748", "12345");
  ui::testing::ScriptedMessageService mensagens;
  QStringList arquivos;
  for (int i = 0; i < 2; ++i) {
    TBoleto r = pedido(b.get());
    const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
    TNEGBoleto::GeraBoleto(*fx, r, TFxTipoOcorrencia::toRemessaRegistrar);
    if (i == 1) QDir().mkpath(bancoDoBanco);
    // The question has to be scripted before the call that asks it. Its file name uses the new
    // sequence: stored 4, so rem5 and then rem6.
    mensagens.expectMessage(ui::Button::Yes)
        .text(QStringLiteral("Deseja copiar o arquivo rem%1.rem para %2 ?").arg(5 + i).arg(bancoDoBanco))
        .caption("Confirmação");
    const RemessaGerada g = TNEGBoleto::GerarArquivoRemessa(conn(), *fx, *b, false, true, true, programa,
                                                            QDate(2023, 10, 5));
    arquivos << QFileInfo(g.arquivo).fileName();
    EXPECT_TRUE(QFileInfo::exists(g.arquivo));
    EXPECT_EQ(QFileInfo(g.arquivo).absolutePath(), QDir::cleanPath(programa + "/Boletos/Remessa/Banco-748"));
    if (i == 0) {
      EXPECT_EQ(g.falhaCopia, "Não foi possível copiar o arquivo rem5.rem para " + bancoDoBanco + ".");
    } else {
      EXPECT_TRUE(g.falhaCopia.isEmpty());
      EXPECT_TRUE(QFileInfo::exists(QDir(bancoDoBanco).filePath("rem6.rem")));
    }
  }
  // Same day and same account, so the second file takes the next ending; the sequence shows only
  // in the names of the copies.
  EXPECT_EQ(arquivos, QStringList({"12345O05.CRM", "12345O05.rm2"}));
  EXPECT_EQ(remessaGuardada("748", "12345"), 6);
}

// The month folder comes from the due date, January 2027, although the document is dated December
// 2026. Printing comes before the PDF, and the PDF callback receives the full path.
TEST_P(TNEGBoletoRemessa, oPdfVaiParaAPastaDoMesDoVencimentoPeloCaminhoInteiro) {
  auto b = banco({"237", "555", "1234", 5});
  TBoleto r = pedido(b.get());
  const auto fx = TNEGBoleto::ConfiguraComponenteFxBoleto(conn(), b.get(), 0);
  TNEGBoleto::GeraBoleto(*fx, r, TFxTipoOcorrencia::toRemessaRegistrar);
  QStringList feito;
  // Both callbacks only note their call, so the test needs no printer and writes no PDF.
  ImpressaoBoleto imp{[&](TFxBoleto&) { feito << "imprimir"; },
                      [&](TFxBoleto&, const QString& arquivo) { feito << arquivo; }};
  // Taken after GeraBoleto, which may rewrite the nosso número that goes into the name.
  const QString nome = TNEGBoleto::NomeArquivoPdf(cliente.nome, b->nossoNumero);
  const QString pdf = TNEGBoleto::ImprimirBoleto(*fx, true, nome, programa, imp);
  const QString esperado = QDir::cleanPath(programa + "/Boletos/PDF/01-2027") + "/MARIA CLIENTE " + b->nossoNumero + ".pdf";
  EXPECT_EQ(pdf, esperado);
  EXPECT_EQ(feito, QStringList({"imprimir", esperado}));
  // The callback creates nothing, so the folder was made by ImprimirBoleto itself.
  EXPECT_TRUE(QFileInfo(QFileInfo(esperado).absolutePath()).isDir());
  // An error from the callback reaches the caller under the printing heading, with its own text
  // kept after it.
  imp.gerarPdf = [](TFxBoleto&, const QString&) { throw ErroBoleto("disco cheio"); };
  try {
    TNEGBoleto::ImprimirBoleto(*fx, true, nome, programa, imp);
    FAIL() << "no error";
  } catch (const ErroBoleto& e) {
    EXPECT_EQ(e.texto(), "Erro ao imprimir boleto. \r\ndisco cheio");
  }
}

// The message is built from configuracao and the settings given, without being sent. An
// alternative sender alone changes nothing: it is used once cnpjRemetenteAlternativo equals the
// company's CNPJ, compared without punctuation.
TEST_P(TNEGBoletoRemessa, aMensagemDoBoletoLinhaALinhaComORemetenteDaEmpresa) {
  ConfiguracaoEmailBoleto cfg;
  cfg.remetente = "boletos@exemplo.com.br";
  cfg.remetenteAlternativo = "outro@exemplo.com.br";
  const MensagemEmail m = TNEGBoleto::MensagemBoleto(conn(), cfg, "/tmp/x/MARIA 7.pdf", "maria@exemplo.com.br", "MARIA");
  EXPECT_EQ(m.assunto, "Envio de Boleto");
  EXPECT_EQ(m.remetente, "boletos@exemplo.com.br");
  EXPECT_EQ(m.nomeRemetente, "LOJA EXEMPLO LTDA");
  EXPECT_EQ(m.destinatario, "maria@exemplo.com.br");
  // An assertion, because the indexes below would run past the end of a shorter list.
  ASSERT_EQ(m.linhas.size(), 14);
  EXPECT_EQ(m.linhas[0], "Esta mensagem refere-se ao envio de boleto emitido para:");
  EXPECT_EQ(m.linhas[1], "MARIA");
  EXPECT_EQ(m.linhas[6], "11.222.333/0001-81");
  EXPECT_EQ(m.linhas[7], "email: loja@exemplo.com.br");
  EXPECT_EQ(m.linhas[13], "E-mail enviado automaticamente, favor nao responder. ");
  ASSERT_EQ(m.anexos.size(), 1);
  EXPECT_EQ(m.anexos[0].caminho, "/tmp/x/MARIA 7.pdf");
  // The attachment is named by the last part of its path, so the recipient does not see the
  // folder.
  EXPECT_EQ(m.anexos[0].nome, "MARIA 7.pdf");
  cfg.cnpjRemetenteAlternativo = "11222333000181";
  EXPECT_EQ(TNEGBoleto::MensagemBoleto(conn(), cfg, "a.pdf", "m@e.com", "M").remetente, "outro@exemplo.com.br");
}

QUELVAR_BOTH_DATABASES(TNEGBoletoRemessa);

}  // namespace
