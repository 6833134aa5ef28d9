/*
 * Converts event types and distribution schemas between text and enumeration values. Writing an
 * event code is an index into a table, while reading one goes through a registry of converters,
 * one per document kind, because the same code can mean different events in different kinds.
 * Converters must be registered before the first lookup. Schema names are reduced to a common form
 * and then matched against a table whose index is the enumeration value.
 */
#include "dfe/enums/ConversaoEventos.h"

#include "dfe/enums/BuscaEnumerado.h"

#include <vector>

namespace {

using EV = TpcnTpEvento;

// One code per value, in declaration order.
const char *const kCodigosEvento[] = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112",
    "110113", "110114", "110160", "310620", "510620", "110140", "610600", "610501",
    "610550", "610601", "610611", "990900", "111500", "111501", "111502", "111503",
    "411500", "411501", "411502", "411503", "610500", "990910", "000000", "610610",
    "610110", "110170", "310610", "110115", "310611", "610614", "610510", "610514",
    "610554", "610615", "790700", "240130", "240131", "240140", "240150", "240160",
    "240170", "440130", "440140", "440150", "440160", "110112", "110116", "110180",
    "110181", "110115", "240140", "240150", "240170", "110116", "110117", "310112",
    "110130", "110131", "110150", "610130", "610131"};
// Checks the number of codes, 69 for a last ordinal of 68, but not their order. A new event needs
// its code at the matching position, and this line must then name the new last value.
static_assert(std::size(kCodigosEvento) == static_cast<std::size_t>(EV::teCancComprEntregaCTe) + 1);

// Rows may stand in any order because the value is searched for, not used as an index. These texts
// serve as folder names, so changing one, even the two that keep the "te" prefix, changes where
// files of that event are found.
const LinhaEnum<EV> kNomesEvento[] = {
    {"NaoMapeado", EV::teNaoMapeado}, {"CCe", EV::teCCe}, {"Cancelamento", EV::teCancelamento},
    {"ManifDestConfirmacao", EV::teManifDestConfirmacao}, {"ManifDestCiencia", EV::teManifDestCiencia}, {"ManifDestDesconhecimento", EV::teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", EV::teManifDestOperNaoRealizada}, {"Encerramento", EV::teEncerramento}, {"EPEC", EV::teEPEC},
    {"InclusaoCondutor", EV::teInclusaoCondutor}, {"MultiModal", EV::teMultiModal}, {"RegistroPassagem", EV::teRegistroPassagem},
    {"RegistroPassagemBRId", EV::teRegistroPassagemBRId}, {"EPECNFe", EV::teEPECNFe}, {"RegistroCTe", EV::teRegistroCTe},
    {"RegistroPassagemNFeCancelado", EV::teRegistroPassagemNFeCancelado}, {"RegistroPassagemNFeRFID", EV::teRegistroPassagemNFeRFID}, {"CTeCancelado", EV::teCTeCancelado},
    {"MDFeCancelado", EV::teMDFeCancelado}, {"VistoriaSuframa", EV::teVistoriaSuframa}, {"PedProrrog1", EV::tePedProrrog1},
    {"PedProrrog2", EV::tePedProrrog2}, {"CanPedProrrog1", EV::teCanPedProrrog1}, {"CanPedProrrog2", EV::teCanPedProrrog2},
    {"EventoFiscoPP1", EV::teEventoFiscoPP1}, {"EventoFiscoPP2", EV::teEventoFiscoPP2}, {"EventoFiscoCPP1", EV::teEventoFiscoCPP1},
    {"EventoFiscoCPP2", EV::teEventoFiscoCPP2}, {"RegistroPassagemNFe", EV::teRegistroPassagemNFe}, {"ConfInternalizacao", EV::teConfInternalizacao},
    {"CTeAutorizado", EV::teCTeAutorizado}, {"MDFeAutorizado", EV::teMDFeAutorizado}, {"PrestDesacordo", EV::tePrestDesacordo},
    {"GTV", EV::teGTV}, {"MDFeAutorizado2", EV::teMDFeAutorizado2}, {"NaoEmbarque", EV::teNaoEmbarque},
    {"MDFeCancelado2", EV::teMDFeCancelado2}, {"MDFeAutorizadoComCTe", EV::teMDFeAutorizadoComCTe}, {"RegPasNfeProMDFe", EV::teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", EV::teRegPasNfeProMDFeCte}, {"RegPasAutMDFeComCte", EV::teRegPasAutMDFeComCte}, {"CancelamentoMDFeAutComCTe", EV::teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", EV::teAverbacaoExportacao}, {"AutCteComplementar", EV::teAutCteComplementar}, {"CancCteComplementar", EV::teCancCteComplementar},
    {"CTeSubstituicao", EV::teCTeSubstituicao}, {"CTeAnulacao", EV::teCTeAnulacao}, {"LiberacaoEPEC", EV::teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", EV::teLiberacaoPrazoCanc}, {"AutorizadoRedespacho", EV::teAutorizadoRedespacho}, {"AutorizadoRedespIntermed", EV::teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", EV::teAutorizadoSubcontratacao}, {"AutorizadoServMultimodal", EV::teautorizadoServMultimodal}, {"CancelamentoPorSubstituicao", EV::teCancSubst},
    {"AlteracaoPoltrona", EV::teAlteracaoPoltrona}, {"ExcessoBagagem", EV::teExcessoBagagem}, {"EncerramentoFisco", EV::teEncerramentoFisco},
    {"teComprEntregaNFe", EV::teComprEntregaNFe}, {"CancComprEntregaNFe", EV::teCancComprEntregaNFe}, {"AtorInteressadoNFe", EV::teAtorInteressadoNFe},
    {"teComprEntregaCTe", EV::teComprEntregaCTe}, {"CancComprEntregaCTe", EV::teCancComprEntregaCTe}};

// The position of a name is its TSchemaDFe ordinal, since TextoParaSchemaDFe casts the index
// straight to the enumeration.
const char *const kNomesSchema[] = {
    "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe", "schprocCTe", "schprocCTeOS",
    "schprocEventoCTe", "schresMDFe", "schprocMDFe", "schprocEventoMDFe", "schresBPe", "schprocBPe",
    "schprocEventoBPe"};
// schDesconhecido has no name and must stay last: its ordinal, 14, equals the number of known
// schemas.
static_assert(std::size(kNomesSchema) == static_cast<std::size_t>(TSchemaDFe::schDesconhecido));

std::vector<TStrToTpEventoDFe> &Registro()
{
    // A local static is built on the first call, so a registration made during static
    // initialization of another source file finds the vector ready. The vector has no lock, so
    // registration has to be over before other threads look up converters.
    static std::vector<TStrToTpEventoDFe> registro;
    return registro;
}

// Changes only a to z, so the result does not depend on locale: "NFe" becomes "NFE", and accented
// letters stay as they are.
QString MaiusculasAscii(const QString &texto)
{
    QString r = texto;
    // Works on the copy r; looping over it by reference detaches its data, so the caller's string
    // keeps its letters.
    for (QChar &c : r) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return r;
}

} // namespace

QString TipoEventoParaCodigo(TpcnTpEvento valor)
{
    // Several values share a code: teEncerramento and teCancSubst both give "110112". The code
    // alone therefore cannot be turned back into a value without the document kind.
    return BuscarTextoPorIndice(static_cast<int>(valor), kCodigosEvento);
}

QString TipoEventoParaNome(TpcnTpEvento valor) { return BuscarTexto(valor, kNomesEvento); }

void RegistrarConversorTipoEventoDFe(TStrToTpEvento conversor, const QString &nomeDFe)
{
    // Names are stored in capitals, and the lookup capitalizes its argument too, so "CTe" and
    // "CTE" find the same entry.
    const QString nome = MaiusculasAscii(nomeDFe);
    for (const TStrToTpEventoDFe &r : Registro()) {
        if (r.NomeDFe == nome)
            return;
    }
    Registro().push_back(TStrToTpEventoDFe{conversor, nome});
}

TpcnTpEvento TextoParaTipoEventoDoDFe(bool &ok, const QString &s, const QString &nomeDFe)
{
    // Stays the result when no entry matches. As ok is not written in that case, the caller should
    // set it to false beforehand.
    TpcnTpEvento resultado = TpcnTpEvento::teNaoMapeado;
    const QString nome = MaiusculasAscii(nomeDFe);
    for (const TStrToTpEventoDFe &r : Registro()) {
        // The null test lets an entry registered without a function behave like a kind with no
        // converter. The loop needs no exit, because registration keeps names unique and at most
        // one entry can match.
        if (r.NomeDFe == nome && r.StrToTpEventoMethod)
            resultado = r.StrToTpEventoMethod(ok, s);
    }
    return resultado;
}

// Trace for "resNFe_v1.01": the cut at the underscore leaves "resNFe", the prefix makes it
// "schresNFe", and in capitals it equals the entry at index 0, so the result is schresNFe.
TSchemaDFe TextoParaSchemaDFe(bool &ok, const QString &texto)
{
    const qsizetype sublinhado = texto.indexOf(u'_');
    // Only the part before the first underscore counts, so the version does not affect the result;
    // without an underscore the whole text is the name.
    QString nome = sublinhado < 0 ? texto : texto.left(sublinhado);
    // Accepts names with or without the prefix. An empty text becomes just "sch", which matches no
    // entry and ends as unknown.
    if (!nome.startsWith(QLatin1String("sch"), Qt::CaseSensitive))
        nome.prepend(QLatin1String("sch"));
    const QString chave = MaiusculasAscii(nome);
    for (std::size_t i = 0; i < std::size(kNomesSchema); ++i) {
        if (MaiusculasAscii(QString::fromLatin1(kNomesSchema[i])) == chave) {
            ok = true;
            // The cast is valid because the table follows the enumeration order and i stays below
            // schDesconhecido.
            return static_cast<TSchemaDFe>(i);
        }
    }
    ok = false;
    return TSchemaDFe::schDesconhecido;
}
