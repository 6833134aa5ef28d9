/*
 * Builds the RPS XML from a table of rows instead of a fixed sequence of writer calls. Four
 * functions append the rows in document order, and each row holds a tag, its limits and a small
 * function that reads the value from the ContextoEscrita it is given. The table is built once and
 * shared by later generations, so it must hold nothing taken from a particular note. GerarXml
 * prepares the generator, wraps the current note in a context and lets EscreverCampos walk the
 * table. Sao Paulo and Blumenau share the rows, and the provider in the context decides the scale
 * of the rate and whether MunicipioPrestacao appears.
 */
#include "nfse/writer/NFSeW_SP.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorSP(TNFSeW *front) { return std::make_unique<TNFSeW_SP>(front); }

namespace {

using P = TnfseProvedor;
using C = const ContextoEscrita &;
using ST = TnfseSituacaoTributaria;

// TipoRPS takes its text from this table through BuscarTexto, so a trCupom note goes out as RPS-C.
const LinhaEnum<TnfseTipoRPS> kTipoRps[] = {
    {"RPS", TnfseTipoRPS::trRPS}, {"RPS-M", TnfseTipoRPS::trNFConjugada}, {"RPS-C", TnfseTipoRPS::trCupom}};
const LinhaEnum<TnfseStatusRPS> kStatus[] = {{"N", TnfseStatusRPS::srNormal}, {"C", TnfseStatusRPS::srCancelado}};
// Serves both ISSRetido and ISSRetidoIntermediario, so a change of text here alters both elements.
const LinhaEnum<ST> kRetido[] = {{"true", ST::stRetencao}, {"false", ST::stNormal}};

// What the rate is divided by before it is written.
const struct {
    // Matched against the provider given to AliquotaServicosSP; a provider without a row keeps the
    // divisor 1.0.
    P provedor;
    double divisor;
} kEscalaAliquota[] = {{P::proSP, 100.0}, {P::proNotaBlu, 1.0}};

const TValores &val(C c) { return c.nfse.Servico.Valores; }
// Takes a plain function pointer, so the lambdas passed in may not capture. The pointer is copied
// into the result, which outlives the function that builds the row.
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
// Holds which field to read, not an amount; the amount is fetched from the context each time the
// row is written.
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }

// A CPF/CNPJ group written only when the document has digits.
LinhaCampo documento(const char *chave, QString (*doc)(C))
{
    // A Bloco is used because the opening tag, the number and the closing tag must appear or
    // vanish together. The tag is captured as a QString of its own since the lambda stays in the
    // shared layout.
    return Bloco(QString::fromLatin1(chave), [grupo = QString::fromLatin1(chave), doc](TGerador &g, C c) {
        // Digits are tested rather than emptiness, so a document of bare punctuation such as
        // "../-" also leaves the group out.
        if (ExtrairDigitos(doc(c)).isEmpty())
            return;
        g.wGrupo(grupo);
        g.wCampoCNPJCPF(QString(), QString(), doc(c));
        g.wGrupo(QLatin1Char('/') + grupo);
    });
}

QString docTomador(C c) { return c.nfse.Tomador.IdentificacaoTomador.CpfCnpj; }
QString docIntermediario(C c) { return c.nfse.IntermediarioServico.CpfCnpj; }
// Same test as the one in documento, so the rows that use it as their condition appear exactly
// when the CPFCNPJIntermediario group does.
bool temIntermediario(C c) { return !ExtrairDigitos(docIntermediario(c)).isEmpty(); }

// Opens the RPS group and leaves it open; linhasIntermediarioEFim closes it, so this must be the
// first block of the layout.
void linhasChave(LayoutCampos &l)
{
    l.push_back(Grupo("RPS"));
    l.push_back(Campo("Assinatura", "", "Assinatura", tcStr, 1, 2000, 1, texto([](C c) { return c.nfse.Assinatura; })));
    l.push_back(Grupo("ChaveRPS"));
    l.push_back(Campo("InscricaoPrestador", "", "InscricaoPrestador", tcStr, 1, 11, 1,
                      texto([](C c) { return c.nfse.Prestador.InscricaoMunicipal; })));
    l.push_back(Campo("SerieRPS", "", "SerieRPS", tcStr, 1, 2, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Serie; })));
    l.push_back(Campo("NumeroRPS", "", "NumeroRPS", tcStr, 1, 12, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Numero; })));
    l.push_back(FimGrupo("ChaveRPS"));
    l.push_back(Campo("TipoRPS", "", "TipoRPS", tcStr, 1, 5, 1,
                      texto([](C c) { return BuscarTexto(c.nfse.IdentificacaoRps.Tipo, kTipoRps); })));
    l.push_back(Campo("DataEmissao", "", "DataEmissao", tcDat, 1, 10, 1, [](C c) { return QVariant(c.nfse.DataEmissao); }));
    l.push_back(Campo("StatusRPS", "", "StatusRPS", tcStr, 1, 1, 1,
                      texto([](C c) { return BuscarTexto(c.nfse.Status, kStatus); })));
    l.push_back(Campo("TributacaoRPS", "", "TributacaoRPS", tcStr, 1, 1, 1,
                      texto([](C c) { return NfseTTributacaoRPSParaTexto(c.nfse.TipoTributacaoRPS); })));
}

void linhasValores(LayoutCampos &l)
{
    l.push_back(Campo("ValorServicos", "", "ValorServicos", tcDe2, 1, 15, 1, moeda(&TValores::ValorServicos)));
    l.push_back(Campo("ValorDeducoes", "", "ValorDeducoes", tcDe2, 1, 15, 1, moeda(&TValores::ValorDeducoes)));
    // These amounts pass 0 as occurrence where the two above pass 1, which makes them optional. A
    // further withheld amount needs just one more pair here, placed in element order.
    const std::pair<const char *, Currency TValores::*> retencoes[] = {
        {"ValorPIS", &TValores::ValorPis}, {"ValorCOFINS", &TValores::ValorCofins},
        {"ValorINSS", &TValores::ValorInss}, {"ValorIR", &TValores::ValorIr}, {"ValorCSLL", &TValores::ValorCsll}};
    // The member pointer is copied into the row by moeda, so nothing refers to the local array
    // once the function ends.
    for (const auto &[tag, campo] : retencoes)
        l.push_back(Campo(tag, "", tag, tcDe2, 1, 15, 0, moeda(campo)));
    // The list item loses its punctuation: "7.02" becomes "702".
    l.push_back(Campo("CodigoServico", "", "CodigoServico", tcStr, 1, 5, 1,
                      texto([](C c) { return ExtrairDigitos(c.nfse.Servico.ItemListaServico); })));
    // Written as text because AliquotaServicosSP has already fixed the decimals of the number.
    l.push_back(Campo("AliquotaServicos", "", "AliquotaServicos", tcStr, 1, 6, 1,
                      texto([](C c) { return AliquotaServicosSP(val(c).Aliquota, c.provedor); })));
    l.push_back(Campo("ISSRetido", "", "ISSRetido", tcStr, 1, 5, 1,
                      texto([](C c) { return BuscarTexto(val(c).IssRetido, kRetido); })));
}

void linhasTomador(LayoutCampos &l)
{
    // The explicit reference return type matters: a lambda with a deduced type would return a copy
    // of the whole taker at each call.
    const TDadosTomador &(*tom)(C) = [](C c) -> const TDadosTomador & { return c.nfse.Tomador; };
    l.push_back(documento("CPFCNPJTomador", docTomador));
    l.push_back(Campo("InscricaoMunicipalTomador", "", "InscricaoMunicipalTomador", tcStr, 1, 8, 0, [tom](C c) {
        return QVariant(ExtrairDigitos(tom(c).IdentificacaoTomador.InscricaoMunicipal));
    }));
    l.push_back(Campo("InscricaoEstadualTomador", "", "InscricaoEstadualTomador", tcStr, 1, 19, 0, [tom](C c) {
        return QVariant(ExtrairDigitos(tom(c).IdentificacaoTomador.InscricaoEstadual));
    }));
    l.push_back(Campo("RazaoSocialTomador", "", "RazaoSocialTomador", tcStr, 1, 75, 0,
                      [tom](C c) { return QVariant(tom(c).RazaoSocial); }));
    l.push_back(Grupo("EnderecoTomador"));
    // This helper captures l by reference because it is used within this function alone. The inner
    // lambda is stored in the layout and therefore captures by value.
    const auto endereco = [&l, tom](const char *tag, qint16 min, qint16 max, QString TEndereco::*campo, bool digitos) {
        // The key carries the group name as a prefix while the tag stays bare: key
        // EnderecoTomador.UF, tag UF.
        l.push_back(Campo(QStringLiteral("EnderecoTomador.") + QString::fromLatin1(tag), "", tag, tcStr, min, max, 0,
                          [tom, campo, digitos](C c) {
                              const QString &v = tom(c).Endereco.*campo;
                              return QVariant(digitos ? ExtrairDigitos(v) : v);
                          }));
    };
    endereco("TipoLogradouro", 0, 10, &TEndereco::TipoLogradouro, false);
    endereco("Logradouro", 1, 50, &TEndereco::Endereco, false);
    endereco("NumeroEndereco", 1, 9, &TEndereco::Numero, false);
    endereco("ComplementoEndereco", 1, 30, &TEndereco::Complemento, false);
    endereco("Bairro", 1, 50, &TEndereco::Bairro, false);
    // Cidade carries the municipality code, not the name of the city.
    endereco("Cidade", 1, 10, &TEndereco::CodigoMunicipio, false);
    endereco("UF", 1, 2, &TEndereco::UF, false);
    // The one address field reduced to digits: "01310-100" becomes "01310100", which fills the
    // eight positions exactly.
    endereco("CEP", 1, 8, &TEndereco::CEP, true);
    l.push_back(FimGrupo("EnderecoTomador"));
    l.push_back(Campo("EmailTomador", "", "EmailTomador", tcStr, 1, 75, 0, [tom](C c) { return QVariant(tom(c).Contato.Email); }));
}

// Holds the rest of the RPS after the taker and closes the group opened in linhasChave, so it must
// be the last block.
void linhasIntermediarioEFim(LayoutCampos &l)
{
    const auto inter = [](C c) -> const TIdentificacaoIntermediarioServico & { return c.nfse.IntermediarioServico; };
    l.push_back(documento("CPFCNPJIntermediario", docIntermediario));
    l.push_back(Campo("InscricaoMunicipalIntermediario", "", "InscricaoMunicipalIntermediario", tcStr, 1, 8, 0,
                      [inter](C c) { return QVariant(ExtrairDigitos(inter(c).InscricaoMunicipal)); }, temIntermediario));
    l.push_back(Campo("ISSRetidoIntermediario", "", "ISSRetidoIntermediario", tcStr, 1, 5, 0,
                      [inter](C c) { return QVariant(BuscarTexto(inter(c).IssRetido, kRetido)); }, temIntermediario));
    l.push_back(Campo("EmailIntermediario", "", "EmailIntermediario", tcStr, 1, 75, 0,
                      [inter](C c) { return QVariant(inter(c).EMail); }, temIntermediario));
    l.push_back(Campo("Discriminacao", "", "Discriminacao", tcStr, 1, 2000, 1,
                      texto([](C c) { return c.nfse.Servico.Discriminacao; })));
    l.push_back(Campo("ValorCargaTributaria", "", "ValorCargaTributaria", tcDe2, 1, 15, 0,
                      [](C c) { return Moeda(c.nfse.Servico.ValorCargaTributaria); }));
    l.push_back(Campo("PercentualCargaTributaria", "", "PercentualCargaTributaria", tcDe4, 1, 5, 0,
                      [](C c) { return Moeda(c.nfse.Servico.PercentualCargaTributaria); }));
    l.push_back(Campo("FonteCargaTributaria", "", "FonteCargaTributaria", tcStr, 1, 10, 0,
                      texto([](C c) { return c.nfse.Servico.FonteCargaTributaria; })));
    l.push_back(Campo("CodigoCEI", "", "CodigoCEI", tcStr, 1, 12, 0, texto([](C c) { return c.nfse.ConstrucaoCivil.nCei; })));
    l.push_back(Campo("MatriculaObra", "", "MatriculaObra", tcStr, 1, 12, 0,
                      texto([](C c) { return c.nfse.ConstrucaoCivil.nMatri; })));
    // Before NumeroEncapsulamento, where the provider's schema places it.
    l.push_back(Campo("MunicipioPrestacao", "", "MunicipioPrestacao", tcStr, 1, 7, 0,
                      [](C c) { return QVariant(QString::number(c.nfse.Servico.MunicipioIncidencia)); }, [](C c) {
                          // Blumenau never gets this element. Sao Paulo gets it unless the
                          // taxation type is ttTribnoMun or ttTribnoMunIsento.
                          const auto t = c.nfse.TipoTributacaoRPS;
                          return c.provedor == P::proSP && t != TnfseTTributacaoRPS::ttTribnoMun &&
                                 t != TnfseTTributacaoRPS::ttTribnoMunIsento;
                      }));
    l.push_back(Campo("NumeroEncapsulamento", "", "NumeroEncapsulamento", tcStr, 1, 12, 0,
                      texto([](C c) { return c.nfse.ConstrucaoCivil.nNumeroEncapsulamento; })));
    l.push_back(FimGrupo("RPS"));
}

LayoutCampos montarLayout()
{
    // The order of these calls is the order of the elements in the XML.
    LayoutCampos l;
    linhasChave(l);
    linhasValores(l);
    linhasTomador(l);
    linhasIntermediarioEFim(l);
    return l;
}

} // namespace

QString AliquotaServicosSP(double aliquota, TnfseProvedor provedor)
{
    // Zero and negative rates leave here, before any scaling, so they carry no decimals.
    if (aliquota <= 0)
        return QStringLiteral("0");
    double divisor = 1.0;
    for (const auto &e : kEscalaAliquota)
        if (e.provedor == provedor)
            divisor = e.divisor;
    // QString::number writes a dot whatever the locale, and the trimming loop relies on finding
    // that dot.
    QString s = QString::number(aliquota / divisor, 'f', 4);
    // Two to four decimals: drop the trailing zeros past the second.
    while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) > 3)
        s.chop(1);
    return s;
}

const LayoutCampos &LayoutSP()
{
    // Built on the first call; C++ guarantees that a local static is initialised once even when
    // threads arrive together.
    static const LayoutCampos layout = montarLayout();
    return layout;
}

bool TNFSeW_SP::GerarXml()
{
    IniciarGeracao();
    // It must be a named object: the option holds for its lifetime, which covers EscreverCampos
    // and ends on return. An unnamed temporary would be gone before the first row is written.
    const OpcaoDaGeracao<bool> supressao(Gerador.Opcoes.SuprimirDecimais, true);
    // Set before gtAjustarRegistros, which receives this identifier below.
    NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, {}};
    EscreverCampos(Gerador, LayoutSP(), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // False means at least one alert was recorded; the rows have been written by then, so the
    // caller finds the details in ListaDeAlertas.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
