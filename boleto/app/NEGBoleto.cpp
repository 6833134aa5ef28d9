/*
 * Turns an account record and a slip request into a configured component and a checked title, then
 * saves the slip. ConfiguraComponenteFxBoleto comes first, since GeraBoleto adds its title to that
 * component's list. GeraBoleto also writes the title's number back into the account record the
 * request points to, and SalvaBoleto copies it from there into the audit row, so saving comes
 * last. Each of these three steps runs under comPrefixoBoleto with its own error prefix.
 */
#include "boleto/app/NEGBoleto.h"

#include "boleto/banks/FxBancos.h"
#include "dfe/util/FxTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGLoja.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Leading zeros and outer blanks do not count, so "047" gives 47; empty text or letters raise
// ErroBoleto. Other places compare the bank's number as text, where "047" and "47" differ.
int numeroDoBanco(const QString& numero) {
  bool ok = false;
  const int n = numero.trimmed().toInt(&ok);
  if (!ok) throw ErroBoleto(QStringLiteral("'%1' não é um valor inteiro válido").arg(numero));
  return n;
}

// The null test stands first, so a missing account gets the same message as one without a number.
void ValidaCamposObrigatorios_Banco(const TBanco* banco) {
  if (!banco || banco->numeroBanco.isEmpty()) throw ErroBoleto(QStringLiteral("Selecione um banco!"));
  if (banco->nossoNumero.isEmpty())
    throw ErroBoleto(QStringLiteral("Nosso número inválido. Verifique no cadastro de banco."));
}

void configurarCedente(db::Connection& c, TFxBoleto& b, const TBanco& a) {
  TFxCedente& ced = b.Cedente;
  ced.Nome = a.nomeCedente;
  const QString cnpjEmpresa = TNEGLoja::getCongiguracaoCNPJ(c);
  // The account's own document wins; the company's CNPJ only fills in when the account has none.
  const QString documento = a.cpfCnpjCedente.isEmpty() ? cnpjEmpresa : a.cpfCnpjCedente;
  ced.CodigoCedente = a.cadastroBanco;
  ced.Convenio = a.cadastroBanco;
  // This asks the component's bank, not the account, so the billing type must be set before this
  // function is called.
  if (b.Banco.Numero() == 33) {
    ced.CaracTitulo = TFxCaracTitulo::tcVinculada;
    ced.CodigoTransmissao = a.agencia_codigoCedente;
    ced.TipoCarteira = TFxTipoCarteira::tctRegistrada;
  }
  // The list is searched for the company's CNPJ, even when the account carries another document.
  if (b.Banco.Numero() == 1 &&
      TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(kRegraCnpjsVinculada)).contains(cnpjEmpresa))
    ced.CaracTitulo = TFxCaracTitulo::tcVinculada;
  // The kind by the count of digits, so a CNPJ stored with its mask is still a legal person's.
  ced.DefinirDocumento(documento);
  ced.SetAgencia(a.agencia);
  ced.AgenciaDigito = a.digitoAgencia;
  ced.SetConta(a.conta);
  ced.ContaDigito = a.digitoConta;
  ced.Modalidade = a.modaliddade;
  const auto end = TNEGLoja::getConfiguracaoEndereco(c);
  // The address becomes one line, such as "Rua A, 10, Centro, CEP. 49000-000, Aracaju"; the state
  // goes into its own field.
  ced.Logradouro = end->nmLogradouro + QStringLiteral(", ") + end->nrNumero + QStringLiteral(", ") + end->dsBairro +
                   QStringLiteral(", CEP. ") + end->dsCep + QStringLiteral(", ") + end->dsCidade;
  ced.UF = end->dsUF;
  ced.TipoDocumento = 1;
}

}  // namespace

// A number not listed answers cobNenhum without an error, while text that is no integer raises
// ErroBoleto.
TFxTipoCobranca TNEGBoleto::GetTipoCobranca(const TBanco& banco) {
  switch (numeroDoBanco(banco.numeroBanco)) {
    case 1: return TFxTipoCobranca::cobBancoDoBrasil;
    case 4: return TFxTipoCobranca::cobBancoDoNordeste;
    case 8:
    case 33:
    case 53: return TFxTipoCobranca::cobSantander;
    case 47: return TFxTipoCobranca::cobBanese;
    case 104:
      // Only bank 104 looks at tipoBoleto: exactly "S" chooses cobCaixaSicob, and everything else,
      // empty included, cobCaixaEconomica.
      return banco.tipoBoleto == QLatin1String("S") ? TFxTipoCobranca::cobCaixaSicob : TFxTipoCobranca::cobCaixaEconomica;
    case 237: return TFxTipoCobranca::cobBradesco;
    case 341: return TFxTipoCobranca::cobItau;
    case 748: return TFxTipoCobranca::cobSicred;
    case 756: return TFxTipoCobranca::cobBancoob;
    default: return TFxTipoCobranca::cobNenhum;
  }
}

// The caller owns the component returned. A null account is allowed in and ends as the "Selecione
// um banco!" error.
std::unique_ptr<TFxBoleto> TNEGBoleto::ConfiguraComponenteFxBoleto(db::Connection& c, const TBanco* bancoVosk,
                                                                   int layoutParametro, const AnexarImpressora& anexar) {
  return comPrefixoBoleto(QStringLiteral("Erro ao configurar componente Fx. "), [&] {
    ValidaCamposObrigatorios_Banco(bancoVosk);
    RegistrarBancosBoleto();
    auto b = std::make_unique<TFxBoleto>();
    b->ListadeBoletos.Clear();
    const int numero = numeroDoBanco(bancoVosk->numeroBanco);
    // "237" gives c400, while "001" gives c240.
    b->LayoutRemessa = numero == 4 || numero == 237 || numero == 341 ? TFxLayoutRemessa::c400 : TFxLayoutRemessa::c240;
    b->ImprimirMensagemPadrao = true;
    // The banks' layouts take plain letters only.
    b->RemoveAcentosArqRemessa = true;
    // The default argument is an empty function, so a caller that does not print gets a component
    // with no printer attached.
    if (anexar) anexar(*b, layoutParametro);
    b->Banco.SetTipoCobranca(GetTipoCobranca(*bancoVosk));
    // This tests the billing type set just above, so an account of bank 104 with tipoBoleto "S"
    // keeps the default versions.
    if (bancoVosk->dsTipoCedente == QLatin1String("7") &&
        b->Banco.TipoCobranca() == TFxTipoCobranca::cobCaixaEconomica) {
      b->Banco.SetLayoutVersaoArquivo(107);
      b->Banco.SetLayoutVersaoLote(67);
    }
    configurarCedente(c, *b, *bancoVosk);
    return b;
  });
}

// The checks run in order and the first failure throws, so the operator gets one message at a
// time.
void TNEGBoleto::ValidaCamposObrigatorios_Boleto(const TBoleto& b) {
  const auto falha = [](const char* texto) { throw ErroBoleto(QString::fromUtf8(texto)); };
  // The due date must be strictly later: a slip dated and due on the same day is refused.
  if (!(b.DataVencimento > b.DataDocumento)) falha("A data do vencimento não pode ser menor ou igual que a data do documento!");
  if (b.NumeroDocumento.isEmpty()) falha("Número do documento inválido!");
  if (b.ValorDocumento.isZero()) falha("Valor do boleto inválido!");
  // An abatement equal to the slip's value still passes, and so does an equal discount below.
  if (b.ValorDocumento < b.ValorAbatimento) falha("Valor do abatimento não pode ser maior que o valor do boleto!");
  if (b.ValorDocumento < b.ValorDesconto) falha("Valor do desconto não pode ser maior que o valor do boleto!");
  // The empty address turns a missing one into the ordinary "não pode ser vazio" messages. It is
  // static so that the reference e stays valid.
  static const TEndereco semEndereco;
  const TEndereco& e = b.cliente && b.cliente->endereco ? *b.cliente->endereco : semEndereco;
  if (!b.cliente || b.cliente->CPF_CNPJ().isEmpty()) falha("Campo CNPJ / CPF do cliente não pode ser vazio!");
  if (e.nmLogradouro.isEmpty()) falha("Campo endereço do cliente não pode ser vazio!");
  if (e.nrNumero.isEmpty()) falha("Campo nº do endereço do cliente não pode ser vazio!");
  if (e.dsBairro.isEmpty()) falha("Campo bairro do endereço do cliente não pode ser vazio!");
  if (e.dsCidade.isEmpty()) falha("Campo cidade do endereço do cliente não pode ser vazio!");
  if (e.dsUF.isEmpty()) falha("Campo estado do endereço do cliente não pode ser vazio!");
  if (e.dsCep.isEmpty()) falha("Campo cep do endereço do cliente não pode ser vazio!");
}

TFxTitulo* TNEGBoleto::GeraBoleto(TFxBoleto& boleto, TBoleto& b, TFxTipoOcorrencia tipoOcorrenciaRemessa) {
  return comPrefixoBoleto(QStringLiteral("Erro ao gerar boleto. "), [&] {
    ValidaCamposObrigatorios_Boleto(b);
    if (!b.banco) throw ErroBoleto(QStringLiteral("Selecione um banco!"));
    TBanco& a = *b.banco;
    // The checks above have already refused a request without a customer or with an empty address,
    // so both pointers can be followed here.
    const TPessoa& cli = *b.cliente;
    const TEndereco& end = *cli.endereco;
    // Filler date for a title without a discount, or without a write-off because it goes to
    // protest.
    const QDate dia1999(1999, 1, 1);
    // Created only after the checks, so a refused request adds nothing to the list.
    TFxTitulo* t = boleto.CriarTituloNaLista();
    t->SetVencimento(b.DataVencimento);
    t->DataDocumento = b.DataDocumento;
    t->NumeroDocumento = b.NumeroDocumento;
    t->SeuNumero = b.NumeroDocumento;
    t->EspecieDoc = a.especie;
    t->Aceite = a.aceite == QLatin1String("S") ? TFxAceiteTitulo::atSim : TFxAceiteTitulo::atNao;
    t->DataProcessamento = b.DataProcessamento.startOfDay();
    t->SetCarteira(a.carteira);
    t->SetNossoNumero(a.nossoNumero);
    // The account takes the number as the title holds it; for "047" the first character is
    // dropped, so "0123" is kept as "123". The comparison is on text, zeros included.
    a.nossoNumero = a.numeroBanco == QLatin1String("047") ? t->NossoNumero().mid(1) : t->NossoNumero();
    t->SetValorDocumento(b.ValorDocumento);
    TFxSacado& s = t->Sacado;
    s.CNPJCPF = ExtrairDigitos(cli.CPF_CNPJ());
    s.Pessoa = cli.isPessoaFisica ? TFxPessoa::pFisica : TFxPessoa::pJuridica;
    // A natural person goes by nome; a company goes by razaoSocial unless tipoNomeClienteBoleto is
    // 0.
    s.NomeSacado = cli.isPessoaFisica || a.tipoNomeClienteBoleto == 0 ? cli.nome : cli.razaoSocial;
    s.Logradouro = end.nmLogradouro;
    s.Numero = end.nrNumero;
    s.Bairro = end.dsBairro;
    s.Cidade = end.dsCidade;
    s.UF = end.dsUF;
    s.CEP = ExtrairDigitos(end.dsCep);
    t->ValorAbatimento = b.ValorAbatimento;
    t->LocalPagamento = a.localPgto;
    t->ValorMoraJuros = b.ValorMoraJuros();
    t->ValorDesconto = b.ValorDesconto;
    // A discount is a fixed amount valid until the due date; without one, TipoDesconto keeps the
    // value the title was created with.
    if (b.ValorDesconto > Currency()) {
      t->TipoDesconto = TFxTipoDesconto::tdValorFixoAteDataInformada;
      t->DataDesconto = b.DataVencimento;
    } else {
      t->DataDesconto = dia1999;
    }
    t->DataMoraJuros = b.DataMoraJuros;
    t->DataMulta = b.DataMoraJuros;
    // Protest and write-off exclude each other. Due on 10/03 with qtdDiasProtesto 5, the protest
    // falls on 15/03 and DataBaixa gets the filler; without protest, DataBaixa is the due date
    // plus the account's diasBaixa.
    if (b.protestar) {
      t->SetDataProtesto(b.DataVencimento.addDays(b.qtdDiasProtesto));
      t->DataBaixa = dia1999;
    } else {
      t->DataBaixa = b.DataVencimento.addDays(a.diasBaixa);
    }
    t->OcorrenciaOriginal.Tipo = tipoOcorrenciaRemessa;
    t->PercentualMulta = a.multaAtraso.toDouble();
    t->Mensagem.clear();
    if (a.numeroBanco != QLatin1String("748")) {
      const QString texto = a.instrucoes + QStringLiteral("\r\nReferente ao(s) documento(s): ") + b.docsSelecionados();
      // CR LF stands first in the pattern so that it counts as one break; otherwise "A\r\nB" would
      // give an empty line between A and B.
      t->Mensagem = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    }
    if (a.numeroBanco == QLatin1String("341") && b.protestar) t->Instrucao1 = QStringLiteral("34");
    return t;
  });
}

void TNEGBoleto::SalvaBoleto(db::Connection& c, TBoleto& boleto, int cdOperador) {
  comPrefixoBoleto(QStringLiteral("Erro ao salvar boleto no banco de dados. "), [&] {
    // The row goes first: if it fails, the error leaves before an audit entry is written.
    TDAOBoleto::SalvaBoleto(c, boleto);
    if (cdOperador > 0)
      TNEGLoja::SalvaLogEventos(c, QStringLiteral("Impressão de boleto bancario A4. ") + boleto.banco->nossoNumero,
                                boleto.lancamento, boleto.NumeroDocumento, boleto.ValorDocumento.toDouble(), cdOperador,
                                QStringLiteral("14"));
  });
}

void TNEGBoleto::AtualizaGerouArquivoBoleto(db::Connection& c, const TBoleto& boleto) {
  // No prefix is added here; an error from the DAO reaches the caller as it is.
  TDAOBoleto::AtualizaGerouArquivoBoleto(c, boleto);
}
