/*
 * Reads the XML of an RPS or of an issued NFS-e into the model behind NFSe. LerXml limits the
 * size, reduces the tags to local names, lets TipoDocumentoNFSe tell the two documents apart and
 * goes on to LerNFSe or LerRPS. Both first settle the provider, because it decides LayoutXML,
 * which in turn decides the layout reader to run. An issued note also has a common header read
 * before its layout reader and its cancellation read after it. The steps share Leitor, whose Grupo
 * is the stretch of text being read, so the order of extractions matters.
 */
#include "nfse/reader/TNFSeR.h"

#include "nfse/reader/LeituraComum.h"

#include "dfe/util/FxDatas.h"
#include "dfe/xml/NomesLocais.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/LimitesDocumento.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/DescricoesNFSe.h"
#include "platform/core/ArquivoIni.h"
#include "tables/Municipios.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace quelvar::nfse {

// The layout readers called by the two switches below. Infisc, SigISS, Giap, CONAM and IPM have
// one for issued notes alone, and AssessorPublico one for the RPS alone; the missing halves fall
// to the registered readers.
bool LerRPS_ABRASFv1(TNFSeR &r);
bool LerNFSe_ABRASFv1(TNFSeR &r);
bool LerRPS_ABRASFv2(TNFSeR &r);
bool LerNFSe_ABRASFv2(TNFSeR &r);
bool LerRPS_ISSDSF(TNFSeR &r);
bool LerNFSe_ISSDSF(TNFSeR &r);
bool LerRPS_Siat(TNFSeR &r);
bool LerNFSe_Siat(TNFSeR &r);
bool LerRPS_SP(TNFSeR &r);
bool LerNFSe_SP(TNFSeR &r);
bool LerNFSe_Infisc(TNFSeR &r);
bool LerRPS_EL(TNFSeR &r);
bool LerNFSe_EL(TNFSeR &r);
bool LerRPS_Agili(TNFSeR &r);
bool LerNFSe_Agili(TNFSeR &r);
bool LerNFSe_SigISS(TNFSeR &r);
bool LerRPS_AssessorPublico(TNFSeR &r);
bool LerNFSe_Giap(TNFSeR &r);
bool LerNFSe_CONAM(TNFSeR &r);
bool LerRPS_Equiplano(TNFSeR &r);
bool LerNFSe_Equiplano(TNFSeR &r);
bool LerRPS_SMARAPD(TNFSeR &r);
bool LerNFSe_SMARAPD(TNFSeR &r);
bool LerNFSe_IPM(TNFSeR &r);
bool LerRPS_Governa(TNFSeR &r);
bool LerNFSe_Governa(TNFSeR &r);

namespace {

using P = TnfseProvedor;

// The table is built on first use, so a reader may be registered from another source's static
// initialisation, whatever the order. Its entries start empty and are indexed by the value of
// TLayOutXML, which must stay below kQuantidadeLayouts.
std::array<TNFSeR::LeitorLayout, kQuantidadeLayouts> &leitoresRps()
{
    static std::array<TNFSeR::LeitorLayout, kQuantidadeLayouts> t;
    return t;
}
std::array<TNFSeR::LeitorLayout, kQuantidadeLayouts> &leitoresNFSe()
{
    static std::array<TNFSeR::LeitorLayout, kQuantidadeLayouts> t;
    return t;
}

// Looks for a marker in the text. One that opens a tag but has no closing '>' or space must match
// a whole tag name: "<nfs" is found in "<nfs>" and "<nfs id=", but not in "<nfse>". Other markers,
// such as "NumNot", match anywhere, even inside a longer word.
bool contemMarcador(const QString &texto, const QString &marcador)
{
    const bool nomeInteiro = marcador.startsWith(QLatin1Char('<')) && !marcador.endsWith(QLatin1Char('>')) &&
                             !marcador.endsWith(QLatin1Char(' '));
    // A hit inside a longer name does not end the search, since the whole name may still come
    // later in the text.
    for (qsizetype i = texto.indexOf(marcador); i >= 0; i = texto.indexOf(marcador, i + 1)) {
        if (!nomeInteiro)
            return true;
        const qsizetype fim = i + marcador.size();
        // A text that ends right after the name counts as a match; the test also keeps at() within
        // range.
        if (fim >= texto.size())
            return true;
        const QChar c = texto.at(fim);
        if (c == QLatin1Char('>') || c == QLatin1Char('/') || c.isSpace())
            return true;
    }
    return false;
}

TnfseSimNao simNao(const QString &s)
{
    bool ok = false;
    return TextoParaNfseSimNao(ok, s);
}

} // namespace

// Returns 1 for an issued note, 2 for an RPS and 0 for neither; LerXml branches on these numbers.
// The search is case-sensitive, which is why several names are listed in more than one spelling.
int TipoDocumentoNFSe(const QString &texto)
{
    static const QStringList nfse = {
        "<Nfse", "<Notas>", "<Nota>", "<NFS-e>", "<nfse", "NumNot", "<ConsultaNFSe>", "<Reg20Item>", "<CompNfse",
        "<NFe", "<notasFiscais>", "<nfeRpsNotaFiscal>", "<infNFSe ", "<nfs", "<nota>", "<nota_recebida>",
        "NotaFiscalRelatorioDTO", "</autenticidade>", "<nfdok", "<notaFiscal"};
    static const QStringList rps = {"<Rps", "<rps", "<RPS", "<nfd"};
    // The markers of issued notes go first because such a note can carry its RPS inside: a text
    // with both "<Nfse" and "<Rps" must give 1.
    for (const QString &m : nfse)
        if (contemMarcador(texto, m))
            return 1;
    for (const QString &m : rps)
        if (contemMarcador(texto, m))
            return 2;
    return 0;
}

// Registers a reader for every TNFSeR object, replacing an earlier one for the same layout. LerRPS
// consults it just for layouts without a case of their own, so it cannot override a built-in
// reader.
void TNFSeR::RegistrarLeitorRps(TLayOutXML layout, LeitorLayout leitor)
{
    leitoresRps()[static_cast<std::size_t>(layout)] = std::move(leitor);
}

// The counterpart for issued notes, consulted by the default branch of LerNFSe.
void TNFSeR::RegistrarLeitorNFSe(TLayOutXML layout, LeitorLayout leitor)
{
    leitoresNFSe()[static_cast<std::size_t>(layout)] = std::move(leitor);
}

// Returns false for a text that is neither document, otherwise what the chosen reader returns.
// Leitor.Arquivo is left holding the rewritten text. Exceptions other than std::overflow_error
// pass through unchanged.
bool TNFSeR::LerXml()
{
    // Refused by its size before the whole text is rewritten to local names.
    conferirTamanhoDocumento(Leitor.Arquivo.size(), kLimiteResposta, QStringLiteral("Documento XML"));
    Leitor.Arquivo = XmlComNomesLocais(Leitor.Arquivo);
    const int tipo = TipoDocumentoNFSe(Leitor.Arquivo);
    // Field errors are noted just for a recognised document, and the list is emptied first so that
    // it does not mix in those of an earlier reading.
    Leitor.AnotarErrosDeCampo = tipo == 1 || tipo == 2;
    Leitor.ErrosDeCampo.clear();
    try {
        switch (tipo) {
        case 1: return LerNFSe();
        case 2: return LerRPS();
        default: return false;
        }
    } catch (const std::overflow_error &) {
        // An amount no money value can hold: the document's fault, told as the reader's own error.
        throw EFxErroConversao(QStringLiteral("Valor monetário fora do limite no XML da NFS-e"));
    }
}

// Looks in Cidades.ini for the section named after the municipality code and reads its Provedor
// key: for 3550308 that is section [3550308]. A missing file throws, whereas the flag for an
// unknown provider name is not examined.
TnfseProvedor TNFSeR::ObterProvedorDoMunicipio(const QString &codigo) const
{
    const QString arquivo = QDir(PathIniCidades).filePath(QStringLiteral("Cidades.ini"));
    if (!QFileInfo::exists(arquivo))
        throw EFxDFeException(QStringLiteral("Arquivo de Parâmetro não encontrado: ") + arquivo);
    const ArquivoIni ini(arquivo);
    bool ok = false;
    return TextoParaNfseProvedor(ok, ini.lerTexto(codigo, QStringLiteral("Provedor")));
}

// A provider that is already set is respected and the text is not searched. It also stays set
// after a reading, so an object reused for another municipality needs Provedor put back to
// proNenhum first. Version and layout are derived again on each call.
bool TNFSeR::ProcurarProvedor(bool nfse)
{
    if (Provedor == P::proNenhum)
        ProcurarNoTexto(nfse);
    VersaoNFSe = NfseProvedorParaVersaoNFSe(Provedor);
    LayoutXML = NfseProvedorParaLayOutXML(Provedor);
    return true;
}

// Tries the clues in turn until one yields a provider; each test for proNenhum keeps a later clue
// from replacing an earlier one. The searches move Leitor.Grupo, so a caller that needs the whole
// text must set it again.
void TNFSeR::ProcurarNoTexto(bool nfse)
{
    const auto porGrupo = [this](const char *grupo, const char *campo) {
        if (Provedor == P::proNenhum && !Leitor.rExtrai(1, QString::fromLatin1(grupo)).isEmpty())
            Provedor = ObterProvedorDoMunicipio(Texto(Leitor, QString::fromLatin1(campo)));
    };
    const auto prestador = [this] {
        if (Provedor == P::proNenhum && !Leitor.rExtrai(1, QStringLiteral("PrestadorServico")).isEmpty()) {
            // When CodigoMunicipio has no digits, the Cidade tag is taken as the code.
            QString codigo = ExtrairDigitos(Texto(Leitor, QStringLiteral("CodigoMunicipio")));
            if (codigo.isEmpty())
                codigo = Texto(Leitor, QStringLiteral("Cidade"));
            Provedor = ObterProvedorDoMunicipio(codigo);
        }
    };
    // OrgaoGerador comes first for both documents. After it an issued note looks at the issuer
    // before the service, and an RPS at the service before the issuer, so the two can settle on
    // different municipalities.
    porGrupo("OrgaoGerador", "CodigoMunicipio");
    if (nfse) {
        prestador();
        if (Provedor == P::proNenhum && Leitor.Arquivo.contains(QStringLiteral("<numero_nfse>")) &&
            Leitor.Arquivo.contains(QStringLiteral("<serie_nfse>")))
            Provedor = P::proIPM;
        if (Provedor == P::proNenhum && Leitor.Arquivo.contains(QStringLiteral("<nfs")))
            Provedor = P::proEquiplano;
        porGrupo("Servico", "CodigoMunicipio");
        porGrupo("emit", "cMun");
    } else {
        porGrupo("Servico", "CodigoMunicipio");
        prestador();
        // CodCidade is a SIAFI code, while Cidades.ini is searched by IBGE code, hence the
        // conversion.
        if (Provedor == P::proNenhum && !Leitor.rExtrai(1, QStringLiteral("Cabecalho")).isEmpty())
            Provedor = ObterProvedorDoMunicipio(ibgeDoSiafi(Texto(Leitor, QStringLiteral("CodCidade"))));
    }
    // The configured provider is the last resort, used just when the text gave none.
    if (Provedor == P::proNenhum)
        Provedor = ProvedorConf;
}

// Settles the provider and hands over to the reader of its layout. A layout with neither a case
// nor a registered reader gives false.
bool TNFSeR::LerRPS()
{
    Leitor.Grupo = Leitor.Arquivo;
    ProcurarProvedor(false);
    switch (LayoutXML) {
    case TLayOutXML::loABRASFv1: return LerRPS_ABRASFv1(*this);
    case TLayOutXML::loABRASFv2: return LerRPS_ABRASFv2(*this);
    case TLayOutXML::loISSDSF: return LerRPS_ISSDSF(*this);
    case TLayOutXML::loSiat: return LerRPS_Siat(*this);
    case TLayOutXML::loSP: return LerRPS_SP(*this);
    case TLayOutXML::loEL: return LerRPS_EL(*this);
    case TLayOutXML::loAgili: return LerRPS_Agili(*this);
    case TLayOutXML::loAssessorPublico: return LerRPS_AssessorPublico(*this);
    case TLayOutXML::loEquiplano: return LerRPS_Equiplano(*this);
    case TLayOutXML::loSMARAPD: return LerRPS_SMARAPD(*this);
    case TLayOutXML::loGoverna: return LerRPS_Governa(*this);
    default:
        if (const LeitorLayout &f = leitoresRps()[static_cast<std::size_t>(LayoutXML)])
            return f(*this);
        return false;
    }
}

// Reads the header fields that the layouts with an Nfse group share. For other texts it returns
// without touching the model, and the layout reader has to supply everything.
void TNFSeR::LerCabecalhoNFSe()
{
    const bool temNfse = !Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty();
    if (!temNfse && !Leitor.Arquivo.contains(QStringLiteral("Nfse versao=\"2.01\"")))
        return;
    // Attribute names are case-sensitive, so both spellings are tried.
    QString id = Leitor.rAtributo(QStringLiteral("Id="), QStringLiteral("InfNfse")).toString();
    if (id.isEmpty())
        id = Leitor.rAtributo(QStringLiteral("id="), QStringLiteral("InfNfse")).toString();
    NFSe->InfID.ID = id;
    // InfNfse is preferred, and the || stops there so that it stays the current group for the
    // reads below. Nfse is searched just when InfNfse is missing.
    if (!Leitor.rExtrai(1, QStringLiteral("InfNfse")).isEmpty() || !Leitor.rExtrai(1, QStringLiteral("Nfse")).isEmpty()) {
        FNivel = 1;
    } else {
        FNivel = 0;
        Leitor.Grupo.clear();
        return;
    }
    TNFSe &n = *NFSe;
    switch (Provedor) {
    case P::proPublica: n.Link = Texto(Leitor, QStringLiteral("LinkVisualizacaoNfse")); break;
    case P::ProTecnos:
    case P::proSigCorp: n.Link = Texto(Leitor, QStringLiteral("LinkNota")); break;
    case P::proSigep: n.Link = Texto(Leitor, QStringLiteral("UrlNfse")); break;
    default: break;
    }
    n.Numero = Texto(Leitor, QStringLiteral("Numero"));
    n.SeriePrestacao = Texto(Leitor, QStringLiteral("Serie"));
    n.CodigoVerificacao = Texto(Leitor, QStringLiteral("CodigoVerificacao"));
    if (Provedor == P::proVersaTecnologia)
        n.dhRecebimento = Leitor.rCampo(tcDatHor, "DataEmissao").toDateTime();
    // The provider decides how DataEmissao is read: as a date alone, set to midnight; as text in
    // day/month/year order; or, by default, as date and time.
    switch (Provedor) {
    case P::proFreire: case P::proSpeedGov: case P::proVitoria: case P::proDBSeller: case P::proFriburgo:
    case P::proTcheInfov2: case P::proElotech:
        n.DataEmissao = QDateTime(Leitor.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        break;
    case P::proNFSeBrasil: case P::proSilTecnologia:
        n.DataEmissao = TextoParaDataHora(Texto(Leitor, QStringLiteral("DataEmissao")), QStringLiteral("DD/MM/YYYY hh:nn:ss"));
        break;
    default:
        n.DataEmissao = Leitor.rCampo(tcDatHor, "DataEmissao").toDateTime();
        break;
    }
    // The text 0000-00-00 stands for no date. It and any unreadable date leave DataEmissaoRps as
    // it was.
    if (Texto(Leitor, QStringLiteral("DataEmissaoRps")) != QStringLiteral("0000-00-00")) {
        const QDate d = Provedor == P::proNFSeBrasil
                            ? TextoParaDataHora(Texto(Leitor, QStringLiteral("DataEmissaoRps")), QStringLiteral("DD/MM/YYYY")).date()
                            : Leitor.rCampo(tcDat, "DataEmissaoRps").toDate();
        if (d.isValid())
            n.DataEmissaoRps = QDateTime(d, QTime(0, 0));
    }
    bool ok = false;
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, Texto(Leitor, QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao =
        TextoParaNfseRegimeEspecialTributacao(ok, Texto(Leitor, QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = simNao(Texto(Leitor, QStringLiteral("OptanteSimplesNacional")));
    n.Competencia = Texto(Leitor, QStringLiteral("Competencia"));
    n.OutrasInformacoes = Texto(Leitor, QStringLiteral("OutrasInformacoes"));
    n.ValorCredito = Decimal(Leitor, QStringLiteral("ValorCredito"));
    n.InformacoesComplementares = Texto(Leitor, QStringLiteral("InformacoesComplementares"));
    n.IncentivadorCultural = simNao(
        Texto(Leitor, Provedor == P::proVitoria ? QStringLiteral("IncentivoFiscal") : QStringLiteral("IncentivadorCultural")));
    // For proISSNet the replaced note is left blank on purpose of the branch; the others try
    // NfseSubstituida and then the spelling NfseSubstituta.
    if (Provedor == P::proISSNet) {
        n.NfseSubstituida.clear();
    } else {
        n.NfseSubstituida = Texto(Leitor, QStringLiteral("NfseSubstituida"));
        if (n.NfseSubstituida.isEmpty())
            n.NfseSubstituida = Texto(Leitor, QStringLiteral("NfseSubstituta"));
    }
}

// Searches the whole text again, because these groups lie outside the one the layout reader left
// current. It can turn a note into a cancelled one but never back, so a cancellation found by the
// layout reader survives.
void TNFSeR::LerCancelamentoESubstituicao()
{
    Leitor.Grupo = Leitor.Arquivo;
    TNFSe &n = *NFSe;
    if (!ExtrairEm(Leitor, 1, 1, QStringLiteral("NfseCancelamento")).isEmpty() ||
        !Leitor.rExtrai(1, QStringLiteral("CancelamentoNfse")).isEmpty()) {
        QDateTime quando = Leitor.rCampo(tcDatHor, "DataHora").toDateTime();
        // DataHora is tried first and DataHoraCancelamento second, which proSigCorp writes in
        // day/month/year order.
        if (!quando.isValid())
            quando = Provedor == P::proSigCorp
                         ? TextoParaDataHora(Texto(Leitor, QStringLiteral("DataHoraCancelamento")),
                                             QStringLiteral("DD/MM/YYYY hh:nn:ss"))
                         : Leitor.rCampo(tcDatHor, "DataHoraCancelamento").toDateTime();
        n.NfseCancelamento.DataHora = quando;
        n.NfseCancelamento.Pedido.CodigoCancelamento = Texto(Leitor, QStringLiteral("CodigoCancelamento"));
        // For proBetha and proISSIntel the group alone does not prove a cancellation: without a
        // valid date the note keeps its status, though the code read is still stored.
        const bool exigeData = Provedor == P::proBetha || Provedor == P::proISSIntel;
        if (!exigeData || quando.isValid()) {
            n.Cancelada = TnfseSimNao::snSim;
            n.Status = TnfseStatusRPS::srCancelado;
        }
    }
    // The search above may have moved the group, so the substitution is looked for from the whole
    // text again.
    Leitor.Grupo = Leitor.Arquivo;
    if (!Leitor.rExtrai(1, QStringLiteral("NfseSubstituicao")).isEmpty())
        n.NfseSubstituidora = Texto(Leitor, QStringLiteral("NfseSubstituidora"));
}

// The order matters: provider, common header, default status, layout reader, cancellation. Each
// later step may replace what an earlier one stored.
bool TNFSeR::LerNFSe()
{
    Leitor.Grupo = Leitor.Arquivo;
    ProcurarProvedor(true);
    // The search for the provider may have left Grupo on some inner group.
    Leitor.Grupo = Leitor.Arquivo;
    LerCabecalhoNFSe();
    // Defaults set before the layout reader, so that a reader finding a cancelled status can
    // replace them.
    NFSe->Cancelada = TnfseSimNao::snNao;
    NFSe->Status = TnfseStatusRPS::srNormal;
    NFSe->Producao = Producao;
    // The returned text is not used; the call is there to make RetornoConsultaRPS the current
    // group for the layout reader.
    if (Provedor == P::proGoverna)
        Leitor.rExtrai(1, QStringLiteral("RetornoConsultaRPS"));
    bool resultado = false;
    switch (LayoutXML) {
    case TLayOutXML::loABRASFv1: resultado = LerNFSe_ABRASFv1(*this); break;
    case TLayOutXML::loABRASFv2: resultado = LerNFSe_ABRASFv2(*this); break;
    case TLayOutXML::loISSDSF: resultado = LerNFSe_ISSDSF(*this); break;
    case TLayOutXML::loSiat: resultado = LerNFSe_Siat(*this); break;
    case TLayOutXML::loSP: resultado = LerNFSe_SP(*this); break;
    case TLayOutXML::loInfisc: resultado = LerNFSe_Infisc(*this); break;
    case TLayOutXML::loEL: resultado = LerNFSe_EL(*this); break;
    case TLayOutXML::loAgili: resultado = LerNFSe_Agili(*this); break;
    case TLayOutXML::loSigIss: resultado = LerNFSe_SigISS(*this); break;
    case TLayOutXML::loGiap: resultado = LerNFSe_Giap(*this); break;
    case TLayOutXML::loCONAM: resultado = LerNFSe_CONAM(*this); break;
    case TLayOutXML::loEquiplano: resultado = LerNFSe_Equiplano(*this); break;
    case TLayOutXML::loSMARAPD: resultado = LerNFSe_SMARAPD(*this); break;
    case TLayOutXML::loIPM: resultado = LerNFSe_IPM(*this); break;
    case TLayOutXML::loGoverna: resultado = LerNFSe_Governa(*this); break;
    default:
        if (const LeitorLayout &f = leitoresNFSe()[static_cast<std::size_t>(LayoutXML)])
            resultado = f(*this);
        break;
    }
    // For proABase the flag follows the status left by the layout reader. This comes before the
    // cancellation step, which would otherwise have its snSim overwritten.
    if (Provedor == P::proABase)
        NFSe->Cancelada = NFSe->Status == TnfseStatusRPS::srCancelado ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    // Runs even when the layout reader returned false, and does not change the result.
    LerCancelamentoESubstituicao();
    return resultado;
}

// Turns the service code of the current group into the provider's format and looks up its
// description. It takes the digits of ItemListaServico, or of CodigoServico when there are none,
// so callers must run it while the group with those tags is current.
void TNFSeR::LerItemListaServico()
{
    TDadosServico &s = NFSe->Servico;
    QString digitos = ExtrairDigitos(Texto(Leitor, QStringLiteral("ItemListaServico")));
    if (digitos.isEmpty())
        digitos = ExtrairDigitos(Texto(Leitor, QStringLiteral("CodigoServico")));
    // proMegaSoft takes the code from this tag alone, even when the two above had digits.
    if (Provedor == P::proMegaSoft)
        digitos = ExtrairDigitos(Texto(Leitor, QStringLiteral("CodigoTributacaoMunicipio")));
    bool ok = false;
    // Empty digits, or a number too large for int, become 0.
    int numero = digitos.toInt(&ok);
    if (!ok)
        numero = 0;
    // A number below 100 is a group without an item and gets item 01: 7 becomes 701 and ends as
    // 07.01. A missing code, 0, becomes 1 and ends as 00.01.
    if (numero < 100)
        numero = numero * 100 + 1;
    const QString quatro = QString::number(numero).rightJustified(4, QLatin1Char('0'));
    // For the number 105, padded to 0105, proAbaco gets 105, proRJ and proSisPMJP get 0105,
    // proBHISS and ProTecnos get 1.05, and the rest get 01.05.
    switch (Provedor) {
    case P::proAbaco: s.ItemListaServico = QString::number(numero); break;
    case P::proRJ:
    case P::proSisPMJP: s.ItemListaServico = quatro; break;
    case P::proBHISS:
    case P::ProTecnos: s.ItemListaServico = QString::number(quatro.left(2).toInt()) + QLatin1Char('.') + quatro.mid(2, 2); break;
    default: s.ItemListaServico = quatro.left(2) + QLatin1Char('.') + quatro.mid(2, 2); break;
    }
    // The lookup goes by digits, so the dot just added is taken out again. TabServicosExt chooses
    // which of the two description sources is used.
    s.xItemListaServico = TabServicosExt ? DescricaoServicoTabServicos(ExtrairDigitos(s.ItemListaServico))
                                         : DescricaoItemListaServico(ExtrairDigitos(s.ItemListaServico));
}

} // namespace quelvar::nfse
