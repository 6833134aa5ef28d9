// The RPS of the layout families outside the national ones, inside the batch message of the provider's
// stored schema, passes that schema.

#include "tests/nfse_writer/EscritaTeste.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QtGlobal>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// The schema paths and the catalog name are appended to this folder with no separator between
// them, so it has to end in a slash.
const QString kSchemas = PastaEsquemasNFSe();

// One row of a test table: which layout and provider write the note, how the result is wrapped,
// and the schema file it must pass. Rows are brace-initialised by position, so a new member
// belongs at the end with a default, or every table below has to change.
struct EsquemaOutro {
    const char *nome;
    P provedor;
    TLayOutXML layout;
    const char *xsd;
    // Turns the written RPS into the document that is validated. It is a bare function pointer, so
    // a lambda given here could capture nothing. Mostly it adds the batch envelope, but for
    // SMARAPD it is comoRegistroDoEsquema, which edits the record and adds no envelope.
    QString (*lote)(const QString &rps);
    AjusteModelo ajuste;
    // Left out by rows that need no special writer settings; the prefixed EL row is the one that
    // fills it.
    Configuracao cfg = {};
};

// Takes each row through the same path: write the RPS, wrap it with the row's function, validate
// the bytes as UTF-8. The checks are EXPECT and not ASSERT, so a failing row doesn't hide the ones
// after it, and a schema failure prints the whole XML beside the errors.
void validar(const std::vector<EsquemaOutro> &tabela)
{
    // libxml2 reads its catalog list from this variable when it first loads its catalogs, so it is
    // set before the first validation. It holds for the whole test process, not just for this
    // call.
    qputenv("XML_CATALOG_FILES", (kSchemas + QStringLiteral("catalog.xml")).toUtf8());
    for (const EsquemaOutro &e : tabela) {
        SCOPED_TRACE(e.nome);
        const RpsEscrito r = EscreverRps(e.layout, e.provedor, e.ajuste, e.cfg);
        // The alerts are reported but don't stop the row: the XML is still validated, so one run
        // shows both what the writer complained of and what the schema rejects.
        EXPECT_TRUE(r.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();
        const QString xml = e.lote(r.xml);
        const auto v = quelvar::crypto::validateAgainstSchema(xml.toUtf8(), kSchemas + QString::fromLatin1(e.xsd));
        EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << xml.toStdString();
    }
}

} // namespace

TEST(NFSeWEL, RpsPassesTheStoredSchema)
{
    // The same note again, with every setting of the writer left at its default but the prefix and
    // the namespace. The prefix carries its own colon.
    Configuracao prefixado;
    prefixado.prefixo = QStringLiteral("el:");
    prefixado.url = kNamespaceEL;
    validar({
        {"EL", P::proEL, TLayOutXML::loEL, "EL/1.00/el-nfse.xsd", loteEL, notaEL},
        {"EL prefixed", P::proEL, TLayOutXML::loEL, "EL/1.00/el-nfse.xsd", loteEL, notaEL, prefixado},
        {"EL withheld and cancelled", P::proEL, TLayOutXML::loEL, "EL/1.00/el-nfse.xsd", loteEL, [](TNFSe &n) {
             // The base note goes first in each of these lambdas, since the assignments after it
             // replace some of its values.
             notaEL(n);
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             n.Servico.Valores.ValorIssRetido = Currency::fromDouble(2.5);
             n.NaturezaOperacao = TnfseNaturezaOperacao::no2;
             n.Status = TnfseStatusRPS::srCancelado;
             // Given with its punctuation, so this row also covers what the writer makes of a
             // formatted document number.
             n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81");
         }},
    });
}

TEST(NFSeWInfisc, NotePassesTheStoredSchema)
{
    // Both versions share the layout and the note; the provider selects the version, and each has
    // its own envelope and schema.
    validar({
        {"1.00", P::proInfisc, TLayOutXML::loInfisc, "Infisc/1.00/NFSe-Infisc-v1.xsd", loteInfisc10, notaInfisc},
        {"1.1", P::proInfiscv11, TLayOutXML::loInfisc, "Infisc/1.10/nfse-parobe-v1-1.xsd", loteInfisc11, notaInfisc},
        {"1.1 withheld", P::proInfiscv11, TLayOutXML::loInfisc, "Infisc/1.10/nfse-parobe-v1-1.xsd", loteInfisc11,
         [](TNFSe &n) {
             notaInfisc(n);
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             n.Servico.Valores.ValorIssRetido = Currency::fromInt(5);
         }},
    });
}

TEST(NFSeWSP, RpsPassesTheStoredSchema)
{
    // Blumenau is written by the same layout as Sao Paulo but has its own envelope and schema, so
    // a change to loSP has to satisfy both files.
    validar({
        {"Sao Paulo", P::proSP, TLayOutXML::loSP, "SP/1.00/PedidoEnvioLoteRPS_v01.xsd", loteSP, [](TNFSe &n) {
             notaSP(n);
             n.TipoTributacaoRPS = TnfseTTributacaoRPS::ttTribforaMun;
             n.Servico.MunicipioIncidencia = 3304557;
             n.Servico.Valores.ValorPis = Currency::fromDouble(1.5);
             n.Servico.PercentualCargaTributaria = Currency::fromInt(12);
             n.IntermediarioServico.CpfCnpj = QStringLiteral("11.222.333/0001-81");
             n.IntermediarioServico.IssRetido = TnfseSituacaoTributaria::stNormal;
             n.ConstrucaoCivil.nCei = QStringLiteral("123");
             n.ConstrucaoCivil.nNumeroEncapsulamento = QStringLiteral("456");
         }},
        {"Sao Paulo without taker document", P::proSP, TLayOutXML::loSP, "SP/1.00/PedidoEnvioLoteRPS_v01.xsd", loteSP,
         [](TNFSe &n) {
             notaSP(n);
             // Clearing the document covers the branch where the taker is known by its other data
             // alone.
             n.Tomador.IdentificacaoTomador.CpfCnpj.clear();
         }},
        {"Blumenau", P::proNotaBlu, TLayOutXML::loSP, "NotaBlu/1.00/PedidoEnvioLoteRPS_v01.xsd", loteBlumenau,
         [](TNFSe &n) {
             notaSP(n);
             // Its e-mail pattern is anchored with ^ and $, which a schema pattern takes as characters.
             n.Tomador.Contato.Email.clear();
         }},
    });
}

TEST(NFSeWISSDSF, RpsPassesTheStoredSchema)
{
    validar({
        {"DSF", P::proIssDSF, TLayOutXML::loISSDSF, "ISSDSF/1.00/ReqEnvioLoteRPS.xsd", loteDSF, notaDSF},
        {"DSF cancelled", P::proIssDSF, TLayOutXML::loISSDSF, "ISSDSF/1.00/ReqEnvioLoteRPS.xsd", loteDSF, [](TNFSe &n) {
             notaDSF(n);
             // The reason is set along with the status, so the row covers a cancelled RPS that has
             // its motive text.
             n.Status = TnfseStatusRPS::srCancelado;
             n.MotivoCancelamento = QStringLiteral("Erro de digitacao");
         }},
    });
}

namespace {

QString loteEquiplano(const QString &rps)
{
    // Only the root is qualified with es:, so lote and all under it that has no prefix stays in no
    // namespace. The counts are fixed at one, so this envelope fits a single RPS. The signature
    // follows lote as its sibling inside the root.
    return QStringLiteral("<es:enviarLoteRpsEnvio xmlns:es=\"http://www.equiplano.com.br/esnfs\"><lote><nrLote>1</nrLote>"
                          "<qtRps>1</qtRps><nrVersaoXml>1</nrVersaoXml><prestador><nrCnpj>11222333000181</nrCnpj>"
                          "<nrInscricaoMunicipal>12345</nrInscricaoMunicipal><isOptanteSimplesNacional>2"
                          "</isOptanteSimplesNacional><idEntidade>1</idEntidade></prestador><listaRps>")
        + rps + QStringLiteral("</listaRps></lote>") + AssinaturaDeForma() + QStringLiteral("</es:enviarLoteRpsEnvio>");
}

// The provider's schema takes a numeric series.
void notaEquiplanoSerieNumerica(TNFSe &n)
{
    notaEquiplano(n);
    n.IdentificacaoRps.Serie = QStringLiteral("1");
}

} // namespace

TEST(NFSeEquiplano, RpsPassesTheStoredSchema)
{
    validar({
        {"nota", P::proEquiplano, TLayOutXML::loEquiplano, "Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd", loteEquiplano,
         notaEquiplanoSerieNumerica},
        {"taxas, deducao e itens", P::proEquiplano, TLayOutXML::loEquiplano,
         "Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd", loteEquiplano, [](TNFSe &n) {
             notaEquiplanoSerieNumerica(n);
             n.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
             n.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
             n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material");
             TresItens(n);
         }},
    });
}

namespace {

// The provider's stored schema is of an older record: it lacks the taker's kind and street number and the
// generating fact this layout writes, asks a unit first in each service and takes the retention flag as one
// character where the layout writes "true" or "false". Those five are set aside; every other element, its
// order and its form must pass.
QString comoRegistroDoEsquema(const QString &rps)
{
    // Works on a copy by text replacement, so it relies on these tags being written without
    // attributes or prefix.
    QString xml = rps;
    // The [^<]* keeps a match inside one element, since it can't run past the next tag; the second
    // alternative takes the empty form.
    for (const char *tag : {"tppessoa", "numeroendereco", "fatorgerador"})
        xml.remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>|<%1/>").arg(QLatin1String(tag))));
    // Keeps the first letter only: "true" becomes "t" and "false" becomes "f".
    xml.replace(QRegularExpression(QStringLiteral("<impostoretido>(.)[a-z]*</impostoretido>")),
                QStringLiteral("<impostoretido>\\1</impostoretido>"));
    // Every opening servico tag is replaced, so a note with two services gets a unit at the head
    // of each.
    return xml.replace(QStringLiteral("<servico>"), QStringLiteral("<servico><unidade>UN</unidade>"));
}

// Its series and the taker's registrations are numbers.
void notaSMARAPDNumerica(TNFSe &n)
{
    notaSMARAPD(n);
    n.IdentificacaoRps.Serie = QStringLiteral("1");
}

} // namespace

TEST(NFSeSMARAPD, RecordPassesTheStoredSchemaBesideTheLayoutsOwnElements)
{
    const RpsEscrito r = EscreverRps(TLayOutXML::loSMARAPD, P::proSMARAPD, notaSMARAPDNumerica);
    // What is set aside is really there: the test would pass nothing by accident.
    for (const char *tag : {"<tppessoa>", "<numeroendereco>", "<fatorgerador>"})
        EXPECT_TRUE(r.xml.contains(QLatin1String(tag))) << tag;
    // If the layout began to write a unit itself, comoRegistroDoEsquema would put a second one
    // beside it, so this has to fail first.
    EXPECT_FALSE(r.xml.contains(QLatin1String("<unidade>")));
    // The whole word must be there, or the shortening to one character would no longer be needed.
    EXPECT_TRUE(r.xml.contains(QLatin1String("<impostoretido>false</impostoretido>")));
    validar({
        {"nota", P::proSMARAPD, TLayOutXML::loSMARAPD, "SMARAPD/1.00/WSEntradaNfd.xsd", comoRegistroDoEsquema,
         notaSMARAPDNumerica},
        {"retido, dois servicos e duas parcelas", P::proSMARAPD, TLayOutXML::loSMARAPD, "SMARAPD/1.00/WSEntradaNfd.xsd",
         comoRegistroDoEsquema, [](TNFSe &n) {
             notaSMARAPDNumerica(n);
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             n.Servico.Valores.ValorInss = Currency::fromDouble(123456.78);
             // Adds to the service the base note already has, which gives the two services of the
             // row's name; the instalment below does the same.
             auto *i = n.Servico.ItemServico.New();
             i->Quantidade = Currency::fromDouble(1.5);
             i->Descricao = QStringLiteral("Visita");
             i->CodLCServ = QStringLiteral("1401");
             i->ValorUnitario = Currency::fromDouble(80.25);
             i->Aliquota = 2.5;
             auto *p = n.CondicaoPagamento.Parcelas.New();
             p->Parcela = 2;
             p->DataVencimento = QDateTime(QDate(2026, 5, 4), QTime(0, 0));
             p->Valor = Currency::fromInt(100);
         }},
    });
}
