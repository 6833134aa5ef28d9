/*
 * Translates the NF-e and NFC-e enums to and from their XML codes, and into the wording printed
 * for vehicles, weapons and freight. Constant tables pair each code with its value; BuscarTexto
 * searches them in one direction and BuscarEnumerado in the other, reporting through ok. Schema
 * names are instead indexed by ordinal, while version numbers and layout schemas go through
 * comparisons and switches. The event converter is also registered under "NFe" during start-up.
 * The tables are read-only, and the conversions keep no state between calls.
 */
#include "nfe/model/ConversaoNFe.h"

#include "dfe/enums/BuscaEnumerado.h"

namespace {

const LinhaEnum<TpcnModeloDF> tabModelo[] = {{"55", TpcnModeloDF::moNFe}, {"65", TpcnModeloDF::moNFCe}};
const LinhaEnum<TpcnVersaoDF> tabVersao[] = {{"2.00", TpcnVersaoDF::ve200}, {"3.00", TpcnVersaoDF::ve300},
                                             {"3.10", TpcnVersaoDF::ve310}, {"4.00", TpcnVersaoDF::ve400}};
const LinhaEnum<TpcnVersaoQrCode> tabVersaoQr[] = {
    {"0", TpcnVersaoQrCode::veqr000}, {"1", TpcnVersaoQrCode::veqr100}, {"2", TpcnVersaoQrCode::veqr200}};
const LinhaEnum<TpcnFinalidadeNFe> tabFinalidade[] = {
    {"1", TpcnFinalidadeNFe::fnNormal}, {"2", TpcnFinalidadeNFe::fnComplementar},
    {"3", TpcnFinalidadeNFe::fnAjuste}, {"4", TpcnFinalidadeNFe::fnDevolucao}};
// The code is not the ordinal: toOutros is declared last, with ordinal 3, but is written as 0. A
// cast in place of this table would give the wrong operation.
const LinhaEnum<TpcnTipoOperacao> tabTipoOperacao[] = {
    {"1", TpcnTipoOperacao::toVendaConcessionaria}, {"2", TpcnTipoOperacao::toFaturamentoDireto},
    {"3", TpcnTipoOperacao::toVendaDireta}, {"0", TpcnTipoOperacao::toOutros}};
const LinhaEnum<TpcnCondicaoVeiculo> tabCondicao[] = {{"1", TpcnCondicaoVeiculo::cvAcabado},
                                                      {"2", TpcnCondicaoVeiculo::cvInacabado},
                                                      {"3", TpcnCondicaoVeiculo::cvSemiAcabado}};
const LinhaEnum<TpcnTipoArma> tabArma[] = {{"0", TpcnTipoArma::taUsoPermitido}, {"1", TpcnTipoArma::taUsoRestrito}};
const LinhaEnum<TpcnIndEscala> tabEscala[] = {
    {"S", TpcnIndEscala::ieRelevante}, {"N", TpcnIndEscala::ieNaoRelevante}, {"", TpcnIndEscala::ieNenhum}};
const LinhaEnum<TpcnModalidadeFrete> tabFrete[] = {
    {"0", TpcnModalidadeFrete::mfContaEmitente},     {"1", TpcnModalidadeFrete::mfContaDestinatario},
    {"2", TpcnModalidadeFrete::mfContaTerceiros},    {"3", TpcnModalidadeFrete::mfProprioRemetente},
    {"4", TpcnModalidadeFrete::mfProprioDestinatario}, {"9", TpcnModalidadeFrete::mfSemFrete}};
const LinhaEnum<TAutorizacao> tabAutorizacao[] = {{"0", TAutorizacao::taNaoPermite}, {"1", TAutorizacao::taPermite}};
// Empty text and 0 are different answers: the first says that the indicator does not apply, the
// second that there is an operation without an intermediary.
const LinhaEnum<TindIntermed> tabIntermed[] = {{"", TindIntermed::iiSemOperacao},
                                               {"0", TindIntermed::iiOperacaoSemIntermediador},
                                               {"1", TindIntermed::iiOperacaoComIntermediador}};

// Three layouts share the name RecepcaoEvento. Layout to name is unambiguous, but the name alone
// cannot tell LayNFeCCe, LayNFeEvento and LayNFeEventoAN apart, so code that needs the exact
// layout must carry the enum value.
const LinhaEnum<TLayOut> tabServico[] = {
    {"NfeRecepcao", TLayOut::LayNfeRecepcao},
    {"NfeRetRecepcao", TLayOut::LayNfeRetRecepcao},
    {"NfeCancelamento", TLayOut::LayNfeCancelamento},
    {"NfeInutilizacao", TLayOut::LayNfeInutilizacao},
    {"NfeConsultaProtocolo", TLayOut::LayNfeConsulta},
    {"NfeStatusServico", TLayOut::LayNfeStatusServico},
    {"NfeConsultaCadastro", TLayOut::LayNfeCadastro},
    {"RecepcaoEvento", TLayOut::LayNFeCCe},
    {"RecepcaoEvento", TLayOut::LayNFeEvento},
    {"RecepcaoEvento", TLayOut::LayNFeEventoAN},
    {"NfeConsultaDest", TLayOut::LayNFeConsNFeDest},
    {"NfeDownloadNF", TLayOut::LayNFeDownloadNFe},
    {"NfeAutorizacao", TLayOut::LayNfeAutorizacao},
    {"NfeRetAutorizacao", TLayOut::LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", TLayOut::LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", TLayOut::LayDistDFeInt},
    {"EventoEPEC", TLayOut::LayNFCeEPEC},
};

// Indexed by the ordinal of TSchemaNFe, so both lists must keep the same entries in the same
// order; ordinal 3, for example, is schInutNFe in both. An entry inserted in only one of them
// shifts every later name.
const char *const nomesSchema[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe", "schEnvConfRecebto",
    "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ", "schconsCad", "schenvEvento",
    "schconsNFeDest", "schdownloadNFe", "schretEnviNFe", "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC",
    "schCancSubst", "schPedProrrog1", "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2",
    "schManifDestConfirmacao", "schManifDestCiencia", "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada", "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe"};

// The text is the letter e plus the event code: schEnvCCe gives e110110, and 110110 is the code
// that tabEvento pairs with teCCe. General schemas such as schenvEvento have no row, as they
// belong to no single event.
const LinhaEnum<TSchemaNFe> tabSchemaEvento[] = {
    {"e110110", TSchemaNFe::schEnvCCe},
    {"e110111", TSchemaNFe::schcancNFe},
    {"e110112", TSchemaNFe::schCancSubst},
    {"e110140", TSchemaNFe::schEnvEPEC},
    {"e111500", TSchemaNFe::schPedProrrog1},
    {"e111501", TSchemaNFe::schPedProrrog2},
    {"e111502", TSchemaNFe::schCanPedProrrog1},
    {"e111503", TSchemaNFe::schCanPedProrrog2},
    {"e210200", TSchemaNFe::schManifDestConfirmacao},
    {"e210210", TSchemaNFe::schManifDestCiencia},
    {"e210220", TSchemaNFe::schManifDestDesconhecimento},
    {"e210240", TSchemaNFe::schManifDestOperNaoRealizada},
    {"e110130", TSchemaNFe::schCompEntrega},
    {"e110131", TSchemaNFe::schCancCompEntrega},
    {"e110150", TSchemaNFe::schAtorInteressadoNFe},
};

using TE = TpcnTpEvento;
// The first row gives the unmapped value a code of its own, outside the six-digit event codes. An
// event with its own schema also needs a row in tabSchemaEvento.
const LinhaEnum<TpcnTpEvento> tabEvento[] = {
    {"-99999", TE::teNaoMapeado},
    {"110110", TE::teCCe},
    {"110111", TE::teCancelamento},
    {"110112", TE::teCancSubst},
    {"110140", TE::teEPECNFe},
    {"111500", TE::tePedProrrog1},
    {"111501", TE::tePedProrrog2},
    {"111502", TE::teCanPedProrrog1},
    {"111503", TE::teCanPedProrrog2},
    {"210200", TE::teManifDestConfirmacao},
    {"210210", TE::teManifDestCiencia},
    {"210220", TE::teManifDestDesconhecimento},
    {"210240", TE::teManifDestOperNaoRealizada},
    {"610600", TE::teRegistroCTe},
    {"610614", TE::teMDFeAutorizadoComCTe},
    {"790700", TE::teAverbacaoExportacao},
    {"990900", TE::teVistoriaSuframa},
    {"990910", TE::teConfInternalizacao},
    {"110180", TE::teComprEntrega},
    {"610554", TE::teRegPasAutMDFeComCte},
    {"610510", TE::teRegPasNfeProMDFe},
    {"610615", TE::teCancelamentoMDFeAutComCTe},
    {"610610", TE::teMDFeAutorizado},
    {"110130", TE::teComprEntregaNFe},
    {"110131", TE::teCancComprEntregaNFe},
    {"110150", TE::teAtorInteressadoNFe},
    {"610130", TE::teComprEntregaCTe},
    {"610131", TE::teCancComprEntregaCTe},
    {"610601", TE::teCTeCancelado},
};

// Whole text as an integer; 0 when it is not one.
int inteiroOuZero(const QString &texto)
{
    // toInt rejects trailing characters and values beyond int, so " 04 " gives 4 while "4x" gives
    // 0. The description tables start at code 1, so 0 leads callers to their undefined wording.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Codes count from 1 and the array from 0, so code 1 reads element 0. Outside 1 to tamanho the
// result is a null QString, which callers detect with isEmpty(). tamanho must equal the real
// length of the array, since it is the only bound checked. The texts contain accents, hence
// fromUtf8.
QString descricaoNaTabela(int codigo, const char *const *tabela, int tamanho)
{
    return codigo >= 1 && codigo <= tamanho ? QString::fromUtf8(tabela[codigo - 1]) : QString();
}

// Registers the event converter of this document kind at start-up.
const bool registrado = [] {
    // Runs while the constant is initialised and hands over only the function's address, so no
    // table is read at this point.
    RegistrarConversorTipoEventoDFe(&TextoParaTipoEvento, QStringLiteral("NFe"));
    return true;
}();

} // namespace

// Each line gives the name stem, the enum and the table for a pair declared in the header, such as
// ModeloDFParaTexto and TextoParaModeloDF. VersaoDF is not among them, because its reverse
// conversion starts from a number.
DFE_PAR_CONVERSOR(ModeloDF, TpcnModeloDF, tabModelo)
DFE_PAR_CONVERSOR(FinalidadeNFe, TpcnFinalidadeNFe, tabFinalidade)
DFE_PAR_CONVERSOR(TipoOperacao, TpcnTipoOperacao, tabTipoOperacao)
DFE_PAR_CONVERSOR(CondicaoVeiculo, TpcnCondicaoVeiculo, tabCondicao)
DFE_PAR_CONVERSOR(TipoArma, TpcnTipoArma, tabArma)
DFE_PAR_CONVERSOR(IndEscala, TpcnIndEscala, tabEscala)
DFE_PAR_CONVERSOR(ModalidadeFrete, TpcnModalidadeFrete, tabFrete)
DFE_PAR_CONVERSOR(Autorizacao, TAutorizacao, tabAutorizacao)
DFE_PAR_CONVERSOR(IndIntermed, TindIntermed, tabIntermed)

QString ModeloDFParaPrefixo(TpcnModeloDF valor)
{
    return valor == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString VersaoDFParaTexto(TpcnVersaoDF valor) { return BuscarTexto(valor, tabVersao); }

TpcnVersaoDF NumeroParaVersaoDF(bool &ok, double versao)
{
    (void)registrado;
    // Each ordinary number falls into some band, so the conversion does not fail: 1.0 gives ve200
    // and 5.0 gives ve400.
    ok = true;
    // Each bound is the number of the next version and is exclusive, and the tests must stay in
    // rising order. 3.1 fails the first two and gives ve310, while 3.05 gives ve300. A computed
    // value that lands just under 3.1 would therefore count as ve300.
    if (versao < 3.0)
        return TpcnVersaoDF::ve200;
    if (versao < 3.1)
        return TpcnVersaoDF::ve300;
    if (versao < 4.0)
        return TpcnVersaoDF::ve310;
    return TpcnVersaoDF::ve400;
}

double VersaoDFParaNumero(TpcnVersaoDF valor)
{
    switch (valor) {
    case TpcnVersaoDF::ve200: return 2.0;
    case TpcnVersaoDF::ve300: return 3.0;
    case TpcnVersaoDF::ve310: return 3.1;
    case TpcnVersaoDF::ve400: return 4.0;
    }
    // Reached only by a value outside the enum, such as one cast from a bad ordinal. Leaving out a
    // default lets the compiler warn when a new version has no case.
    return 0;
}

QString VersaoQrCodeParaTexto(TpcnVersaoQrCode valor) { return BuscarTexto(valor, tabVersaoQr); }

double VersaoQrCodeParaNumero(TpcnVersaoQrCode valor)
{
    switch (valor) {
    case TpcnVersaoQrCode::veqr100: return 1;
    case TpcnVersaoQrCode::veqr200: return 2;
    default: return 0;
    }
}

QString LayOutParaServico(TLayOut valor) { return BuscarTexto(valor, tabServico); }

TLayOut ServicoParaLayOut(bool &ok, const QString &servico) { return BuscarEnumerado(ok, servico, tabServico); }

TSchemaNFe LayOutParaSchema(TLayOut valor)
{
    using L = TLayOut;
    using S = TSchemaNFe;
    // Both sending layouts use the note schema, and the three event layouts share the common
    // envelope schenvEvento; the schema of the particular event comes from SchemaEventoParaTexto.
    // Every declared layout has a case, so schErro marks a value outside the enum.
    switch (valor) {
    case L::LayNfeRecepcao:
    case L::LayNfeAutorizacao: return S::schNfe;
    case L::LayNfeRetRecepcao: return S::schconsReciNFe;
    case L::LayNfeCancelamento: return S::schcancNFe;
    case L::LayNfeInutilizacao: return S::schInutNFe;
    case L::LayNfeConsulta: return S::schconsSitNFe;
    case L::LayNfeStatusServico: return S::schconsStatServ;
    case L::LayNfeCadastro: return S::schconsCad;
    case L::LayNFeCCe:
    case L::LayNFeEvento:
    case L::LayNFeEventoAN: return S::schenvEvento;
    case L::LayNFeConsNFeDest: return S::schconsNFeDest;
    case L::LayNFeDownloadNFe: return S::schdownloadNFe;
    case L::LayNfeRetAutorizacao: return S::schretEnviNFe;
    case L::LayAdministrarCSCNFCe: return S::schadmCscNFCe;
    case L::LayDistDFeInt: return S::schdistDFeInt;
    case L::LayNFCeEPEC: return S::scheventoEPEC;
    }
    return S::schErro;
}

QString SchemaNFeParaTexto(TSchemaNFe valor)
{
    // The unsigned index needs just one comparison, and an ordinal past the table gives a null
    // string instead of an out-of-bounds read.
    const auto i = static_cast<std::size_t>(valor);
    if (i >= std::size(nomesSchema))
        return QString();
    // Cuts off the three letters sch, so schNfe gives "Nfe". The names are plain ASCII, which
    // Latin-1 decodes exactly.
    return QString::fromLatin1(nomesSchema[i]).mid(3);
}

QString SchemaEventoParaTexto(TSchemaNFe valor) { return BuscarTexto(valor, tabSchemaEvento); }

TpcnTpEvento TextoParaTipoEvento(bool &ok, const QString &codigo) { return BuscarEnumerado(ok, codigo, tabEvento); }

QString DescricaoRestricaoVeiculo(int codigo)
{
    // The codes include 0 and jump from 4 to 9, which the 1-based lookup of descricaoNaTabela
    // cannot express. An unlisted code is joined directly to the wording: 5 gives "5NÃO DEFINIDO".
    switch (codigo) {
    case 0: return QStringLiteral("0-NÃO HÁ");
    case 1: return QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA");
    case 2: return QStringLiteral("2-RESERVA DE DOMICÍLIO");
    case 3: return QStringLiteral("3-RESERVA DE DOMÍNIO");
    case 4: return QStringLiteral("4-PENHOR DE VEÍCULOS");
    case 9: return QStringLiteral("9-OUTRAS");
    default: return QString::number(codigo) + QStringLiteral("NÃO DEFINIDO");
    }
}

QString DescricaoCorVeiculo(const QString &codigo)
{
    static const char *const cores[] = {"01-AMARELO", "02-AZUL",  "03-BEGE",    "04-BRANCA",  "05-CINZA",
                                        "06-DOURADA", "07-GRENÁ", "08-LARANJA", "09-MARROM",  "10-PRATA",
                                        "11-PRETA",   "12-ROSA",  "13-ROXA",    "14-VERDE",   "15-VERMELHA",
                                        "16-FANTASIA"};
    const QString d = descricaoNaTabela(inteiroOuZero(codigo), cores, 16);
    // The fallback shows the original text, not the parsed number, so unreadable input stays
    // visible. "1" and "01" both give "01-AMARELO", while "17" gives "17NÃO DEFINIDA".
    return d.isEmpty() ? codigo + QStringLiteral("NÃO DEFINIDA") : d;
}

QString DescricaoCondicaoVeiculo(TpcnCondicaoVeiculo condicao)
{
    switch (condicao) {
    case TpcnCondicaoVeiculo::cvAcabado: return QStringLiteral("1-ACABADO");
    case TpcnCondicaoVeiculo::cvInacabado: return QStringLiteral("2-INACABADO");
    case TpcnCondicaoVeiculo::cvSemiAcabado: return QStringLiteral("3-SEMI-ACABADO");
    }
    return QString();
}

QString DescricaoVINVeiculo(const QString &vin)
{
    // The comparison is exact and case-sensitive: "r", " R" and empty text all end as undefined,
    // and here the input is not repeated in the result.
    if (vin == QLatin1String("R"))
        return QStringLiteral("R-REMARCADO");
    if (vin == QLatin1String("N"))
        return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

QString DescricaoEspecieVeiculo(int codigo)
{
    static const char *const especies[] = {"01-PASSAGEIRO", "02-CARGA",    "03-MISTO",  "04-CORRIDA",
                                           "05-TRAÇÃO",     "06-ESPECIAL", "07-COLEÇÃO"};
    const QString d = descricaoNaTabela(codigo, especies, 7);
    return d.isEmpty() ? QString::number(codigo) + QStringLiteral("NÃO DEFINIDA") : d;
}

QString DescricaoTipoVeiculo(int codigo)
{
    static const char *const tipos[] = {
        "01-BICICLETA",      "02-CICLOMOTOR",        "03-MOTONETA",       "04-MOTOCICLETA",    "05-TRICICLO",
        "06-AUTOMÓVEL",      "07-MICROONIBUS",       "08-ONIBUS",         "09-BONDE",          "10-REBOQUE",
        "11-SEMI-REBOQUE",   "12-CHARRETE",          "13-CAMIONETA",      "14-CAMINHÃO",       "15-CARROÇA",
        "16-CARRO DE MÃO",   "17-CAMINHÃO TRATOR",   "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS",
        "20-TRATOR MISTO",   "21-QUADRICICLO",       "22-CHASSI/PLATAFORMA", "23-CAMINHONETE",  "24-SIDE-CAR",
        "25-UTILITÁRIO",     "26-MOTOR-CASA"};
    // The length must be raised together with the array, or a new last entry stays unreachable.
    // Code 26 reads element 25; 0 and 27 take the fallback.
    const QString d = descricaoNaTabela(codigo, tipos, 26);
    return d.isEmpty() ? QString::number(codigo) + QStringLiteral("NÃO DEFINIDO") : d;
}

QString DescricaoCombustivelVeiculo(const QString &codigo)
{
    static const char *const combustiveis[] = {
        "01-ÁLCOOL",        "02-GASOLINA",      "03-DIESEL",        "04-GASOGÊNIO",
        "05-GÁS METANO",    "06-ELETRICO/F INTERNA", "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC",
        "09-ÁLCOOL/GNC",    "10-DIESEL / GNC",  "11-VIDE CAMPO OBSERVAÇÃO", "12-ÁLCOOL/GNV",
        "13-GASOLINA/GNV",  "14-DIESEL/GNV",    "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA",
        "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO"};
    const QString d = descricaoNaTabela(inteiroOuZero(codigo), combustiveis, 18);
    return d.isEmpty() ? codigo + QStringLiteral("NÃO DEFINIDO") : d;
}

QString DescricaoTipoOperacaoVeiculo(TpcnTipoOperacao operacao)
{
    switch (operacao) {
    case TpcnTipoOperacao::toVendaConcessionaria: return QStringLiteral("1-VENDA CONCESSIONÁRIA");
    case TpcnTipoOperacao::toFaturamentoDireto: return QStringLiteral("2-FAT. DIRETO CONS. FINAL");
    case TpcnTipoOperacao::toVendaDireta: return QStringLiteral("3-VENDA DIRETA");
    case TpcnTipoOperacao::toOutros: return QStringLiteral("0-OUTROS");
    }
    return QString();
}

QString DescricaoTipoArma(TpcnTipoArma tipo)
{
    // Whatever is not the restricted value prints as permitted, including a value outside the
    // enum.
    return tipo == TpcnTipoArma::taUsoRestrito ? QStringLiteral("1-USO RESTRITO") : QStringLiteral("0-USO PERMITIDO");
}

QString DescricaoModalidadeFrete(TpcnModalidadeFrete modalidade, TpcnVersaoDF versao)
{
    // Only codes 0 and 1 are worded by version: code 0 prints REMETENTE for ve400 and EMITENTE for
    // the others. A version added after ve400 would get the older wording unless this test is
    // widened.
    const bool v4 = versao == TpcnVersaoDF::ve400;
    switch (modalidade) {
    case TpcnModalidadeFrete::mfContaEmitente: return v4 ? QStringLiteral("0 - REMETENTE") : QStringLiteral("0 - EMITENTE");
    case TpcnModalidadeFrete::mfContaDestinatario:
        return v4 ? QStringLiteral("1 - DESTINATARIO") : QStringLiteral("1 - DEST/REM");
    case TpcnModalidadeFrete::mfContaTerceiros: return QStringLiteral("2 - TERCEIROS");
    case TpcnModalidadeFrete::mfProprioRemetente: return QStringLiteral("3 - PROP/REMT");
    case TpcnModalidadeFrete::mfProprioDestinatario: return QStringLiteral("4 - PROP/DEST");
    case TpcnModalidadeFrete::mfSemFrete: return QStringLiteral("9 - SEM FRETE");
    }
    return QString();
}
