/*
 * Checks the conversions of event types and distribution schemas against tables written out by
 * hand. From type to code and name there is one fixed answer per type, but several types share a
 * code, so reading a code goes through a converter registered for the document kind. Schema names
 * need no registration: TextoParaSchemaDFe recognises them directly and reports an unknown one
 * through ok and schDesconhecido.
 */
#include "dfe/enums/ConversaoEventos.h"

#include <gtest/gtest.h>

namespace {

// The expected answers for one event type: the code as text, which keeps leading zeros as in
// 000000, and the name, which may be empty.
struct Evento {
    TpcnTpEvento valor;
    const char *codigo;
    const char *nome;
};

// Rows follow the order of the enumerators, because the test compares each value with its
// position. Codes are not unique: 110112 belongs to both teEncerramento and teCancSubst, and
// 110115, 110116, 240140, 240150 and 240170 also appear twice. Some names are empty and two keep
// the te prefix; these are the exact texts expected.
const Evento kEventos[] = {
    {TpcnTpEvento::teNaoMapeado, "-99999", "NaoMapeado"},
    {TpcnTpEvento::teCCe, "110110", "CCe"},
    {TpcnTpEvento::teCancelamento, "110111", "Cancelamento"},
    {TpcnTpEvento::teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
    {TpcnTpEvento::teManifDestCiencia, "210210", "ManifDestCiencia"},
    {TpcnTpEvento::teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
    {TpcnTpEvento::teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
    {TpcnTpEvento::teEncerramento, "110112", "Encerramento"},
    {TpcnTpEvento::teEPEC, "110113", "EPEC"},
    {TpcnTpEvento::teInclusaoCondutor, "110114", "InclusaoCondutor"},
    {TpcnTpEvento::teMultiModal, "110160", "MultiModal"},
    {TpcnTpEvento::teRegistroPassagem, "310620", "RegistroPassagem"},
    {TpcnTpEvento::teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
    {TpcnTpEvento::teEPECNFe, "110140", "EPECNFe"},
    {TpcnTpEvento::teRegistroCTe, "610600", "RegistroCTe"},
    {TpcnTpEvento::teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
    {TpcnTpEvento::teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
    {TpcnTpEvento::teCTeCancelado, "610601", "CTeCancelado"},
    {TpcnTpEvento::teMDFeCancelado, "610611", "MDFeCancelado"},
    {TpcnTpEvento::teVistoriaSuframa, "990900", "VistoriaSuframa"},
    {TpcnTpEvento::tePedProrrog1, "111500", "PedProrrog1"},
    {TpcnTpEvento::tePedProrrog2, "111501", "PedProrrog2"},
    {TpcnTpEvento::teCanPedProrrog1, "111502", "CanPedProrrog1"},
    {TpcnTpEvento::teCanPedProrrog2, "111503", "CanPedProrrog2"},
    {TpcnTpEvento::teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
    {TpcnTpEvento::teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
    {TpcnTpEvento::teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
    {TpcnTpEvento::teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
    {TpcnTpEvento::teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
    {TpcnTpEvento::teConfInternalizacao, "990910", "ConfInternalizacao"},
    {TpcnTpEvento::teCTeAutorizado, "000000", "CTeAutorizado"},
    {TpcnTpEvento::teMDFeAutorizado, "610610", "MDFeAutorizado"},
    {TpcnTpEvento::tePrestDesacordo, "610110", "PrestDesacordo"},
    {TpcnTpEvento::teGTV, "110170", "GTV"},
    {TpcnTpEvento::teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
    {TpcnTpEvento::teNaoEmbarque, "110115", "NaoEmbarque"},
    {TpcnTpEvento::teMDFeCancelado2, "310611", "MDFeCancelado2"},
    {TpcnTpEvento::teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
    {TpcnTpEvento::teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
    {TpcnTpEvento::teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
    {TpcnTpEvento::teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
    {TpcnTpEvento::teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
    {TpcnTpEvento::teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
    {TpcnTpEvento::teAutCteComplementar, "240130", "AutCteComplementar"},
    {TpcnTpEvento::teCancCteComplementar, "240131", "CancCteComplementar"},
    {TpcnTpEvento::teCTeSubstituicao, "240140", "CTeSubstituicao"},
    {TpcnTpEvento::teCTeAnulacao, "240150", "CTeAnulacao"},
    {TpcnTpEvento::teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
    {TpcnTpEvento::teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
    {TpcnTpEvento::teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
    {TpcnTpEvento::teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
    {TpcnTpEvento::teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
    {TpcnTpEvento::teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
    {TpcnTpEvento::teCancSubst, "110112", "CancelamentoPorSubstituicao"},
    {TpcnTpEvento::teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    {TpcnTpEvento::teComprEntrega, "110180", ""},
    {TpcnTpEvento::teCancComprEntrega, "110181", ""},
    {TpcnTpEvento::teInclusaoDFe, "110115", ""},
    {TpcnTpEvento::teAutorizadoSubstituicao, "240140", ""},
    {TpcnTpEvento::teAutorizadoAjuste, "240150", ""},
    {TpcnTpEvento::teLiberacaoPrazoCancelado, "240170", ""},
    {TpcnTpEvento::tePagamentoOperacao, "110116", ""},
    {TpcnTpEvento::teExcessoBagagem, "110117", "ExcessoBagagem"},
    {TpcnTpEvento::teEncerramentoFisco, "310112", "EncerramentoFisco"},
    {TpcnTpEvento::teComprEntregaNFe, "110130", "teComprEntregaNFe"},
    {TpcnTpEvento::teCancComprEntregaNFe, "110131", "CancComprEntregaNFe"},
    {TpcnTpEvento::teAtorInteressadoNFe, "110150", "AtorInteressadoNFe"},
    {TpcnTpEvento::teComprEntregaCTe, "610130", "teComprEntregaCTe"},
    {TpcnTpEvento::teCancComprEntregaCTe, "610131", "CancComprEntregaCTe"},};

TEST(Eventos, CodigoENomeDeTodosOsTipos)
{
    // Stops the test if a row is lost or added without changing the count. A new event type needs
    // a row at its own position and a higher number here.
    ASSERT_EQ(std::size(kEventos), 69u);
    int ordinal = 0;
    for (const Evento &e : kEventos) {
        // The enumerator must equal its row number, so a type inserted in the middle or moved is
        // noticed at the first shifted row.
        EXPECT_EQ(static_cast<int>(e.valor), ordinal++);
        EXPECT_EQ(TipoEventoParaCodigo(e.valor), QString::fromLatin1(e.codigo)) << e.codigo;
        EXPECT_EQ(TipoEventoParaNome(e.valor), QString::fromLatin1(e.nome)) << e.codigo;
    }
}

TEST(Eventos, CasosConhecidos)
{
    using T = TpcnTpEvento;
    EXPECT_EQ(TipoEventoParaCodigo(T::teCCe), QStringLiteral("110110"));
    EXPECT_EQ(TipoEventoParaCodigo(T::teNaoMapeado), QStringLiteral("-99999"));
    EXPECT_EQ(TipoEventoParaCodigo(T::teCTeAutorizado), QStringLiteral("000000"));
    // Two different types give the same code here, so a code alone cannot be turned back into a
    // type.
    EXPECT_EQ(TipoEventoParaCodigo(T::teEncerramento), QStringLiteral("110112"));
    EXPECT_EQ(TipoEventoParaCodigo(T::teCancSubst), QStringLiteral("110112"));
    EXPECT_EQ(TipoEventoParaNome(T::teCancSubst), QStringLiteral("CancelamentoPorSubstituicao"));
    // The prefix te belongs to this name, whereas most names in the table drop it.
    EXPECT_EQ(TipoEventoParaNome(T::teComprEntregaNFe), QStringLiteral("teComprEntregaNFe"));
    // The enumerator has a lower case a after te, but the name is written with a capital.
    EXPECT_EQ(TipoEventoParaNome(T::teautorizadoRedespIntermed), QStringLiteral("AutorizadoRedespIntermed"));
    EXPECT_EQ(TipoEventoParaNome(T::teComprEntrega), QString());
}

// Has the form a converter needs: it sets ok itself and returns the type. It knows the single code
// 110110, which is enough to show that it was the one called.
TpcnTpEvento ConversorNFe(bool &ok, const QString &s)
{
    ok = s == QLatin1String("110110");
    return ok ? TpcnTpEvento::teCCe : TpcnTpEvento::teNaoMapeado;
}

// Accepts every text and answers teGTV, so if it ever replaced the first converter the lookup
// below would return the wrong type.
TpcnTpEvento ConversorIntruso(bool &ok, const QString &)
{
    ok = true;
    return TpcnTpEvento::teGTV;
}

TEST(Eventos, RegistroPorTipoDeDocumento)
{
    // Registration is by free functions and is not tied to an object of this test. Kinds are
    // compared without regard to case: NFe, nfe and nFe are one and the same.
    RegistrarConversorTipoEventoDFe(ConversorNFe, QStringLiteral("NFe"));
    // A second registration of the same kind leaves the first in force.
    RegistrarConversorTipoEventoDFe(ConversorIntruso, QStringLiteral("nfe"));

    bool ok = false;
    EXPECT_EQ(TextoParaTipoEventoDoDFe(ok, QStringLiteral("110110"), QStringLiteral("nFe")), TpcnTpEvento::teCCe);
    EXPECT_TRUE(ok);

    // A kind without a converter: teNaoMapeado and the caller's flag untouched.
    ok = true;
    // With no converter for the kind, nothing writes to ok: it stays true here and stays false in
    // the next call. A caller must therefore set it beforehand and also check for teNaoMapeado.
    EXPECT_EQ(TextoParaTipoEventoDoDFe(ok, QStringLiteral("110110"), QStringLiteral("CTe")),
              TpcnTpEvento::teNaoMapeado);
    EXPECT_TRUE(ok);
    ok = false;
    EXPECT_EQ(TextoParaTipoEventoDoDFe(ok, QStringLiteral("110111"), QStringLiteral("MDFe")),
              TpcnTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
}

TEST(SchemaDFe, TodosOsNomesDoEsquema)
{
    // The position of each name is the number its enumerator must have, so the order matters. Some
    // names begin with another one, such as procCTeOS with procCTe, so a match on the beginning
    // alone would give the wrong schema.
    const char *const nomes[] = {"resNFe", "resEvento", "procNFe", "procEventoNFe", "resCTe", "procCTe",
                                 "procCTeOS", "procEventoCTe", "resMDFe", "procMDFe", "procEventoMDFe", "resBPe",
                                 "procBPe", "procEventoBPe"};
    int ordinal = 0;
    for (const char *n : nomes) {
        const QString nome = QString::fromLatin1(n);
        // Four spellings lead to the same schema. For resNFe they are resNFe_v1.01, resNFe,
        // schresNFe and RESNFE_v4.00: the version is ignored, the sch prefix is optional and case
        // does not matter in the name.
        for (const QString &texto : {nome + QStringLiteral("_v1.01"), nome, QStringLiteral("sch") + nome,
                                     nome.toUpper() + QStringLiteral("_v4.00")}) {
            bool ok = false;
            EXPECT_EQ(static_cast<int>(TextoParaSchemaDFe(ok, texto)), ordinal) << texto.toStdString();
            EXPECT_TRUE(ok) << texto.toStdString();
        }
        ++ordinal;
    }
}

TEST(SchemaDFe, EsquemaDesconhecidoNaoLevantaErro)
{
    // A new document kind in a distribution answer must not abort reading the others.
    for (const char *texto : {"SCHresNFe", "", "resNFCom_v1.00", "_resNFe", "procGTVe_v1.00"}) {
        // Starts as true so that the false below must come from the conversion. SCHresNFe fails
        // because the prefix counts in lower case only, and _resNFe because nothing stands before
        // the underscore; an empty text is simply unknown too.
        bool ok = true;
        EXPECT_EQ(TextoParaSchemaDFe(ok, QString::fromLatin1(texto)), TSchemaDFe::schDesconhecido) << texto;
        EXPECT_FALSE(ok) << texto;
    }
}

} // namespace
