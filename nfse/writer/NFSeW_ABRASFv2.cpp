/*
 * Writes the service declaration of the second national layout, with an optional inner Rps group,
 * from one row list adjusted by a provider profile. GerarXml composes the id first, since the
 * attributes of the declaration and of the inner Rps are both derived from it, then opens the
 * outer groups, applies the profile and writes the rows. Shapes that depend on the note, such as
 * the competence or the service lists, are blocks or rows with conditions inside the layout. The
 * id and attribute helpers turn a form chosen per provider into text ready to follow a tag name.
 */
#include "nfse/writer/NFSeW_ABRASFv2.h"

#include "nfse/writer/NFSeW_ABRASFv2Partes.h"
#include "nfse/writer/PartesABRASF.h"
#include "nfse/writer/PerfilABRASFv2.h"
#include "nfse/writer/TomadorABRASF.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorABRASFv2(TNFSeW *front)
{
    return std::make_unique<TNFSeW_ABRASFv2>(front);
}

namespace {

using P = TnfseProvedor;

const TValores &val(const ContextoEscrita &c) { return c.nfse.Servico.Valores; }
QString municipioServico(const ContextoEscrita &c) { return c.nfse.Servico.CodigoMunicipio; }

// One way of writing the competence: field type, size limits and occurrence for a set of
// providers. An empty set does not match by itself; such a row serves as the fallback because it
// stands last in its table.
struct FormaCompetencia {
    Provedores provedores;
    TpcnTipoCampo tipo;
    qint16 min, max, ocorrencia;
};

// How the competence is written when the note gives it as text; the last row is everyone else's.
const std::vector<FormaCompetencia> &formasComTexto()
{
    // Rows are tried from the top, so a provider listed twice would get the first one. The row
    // with no providers must stay last, because formaDe falls back on the position and not on the
    // empty list.
    static const std::vector<FormaCompetencia> formas = {
        {{P::proISSDigital, P::proVirtual, P::proPVH, P::proMitra, P::proSisPMJP, P::proSystemPro, P::proEReceita,
          P::proNEAInformatica},
         tcStr, 10, 10, 1},
        // proABRASFv2 sends the national schema itself, whose competence is a date.
        {{P::proABRASFv2, P::proWebISSv2, P::proGovDigital, P::proNotaInteligente, P::proPronimv2, P::proABase,
          P::proVersaTecnologia, P::proBethav2, P::proFriburgo, P::proSmarAPDABRASF, P::proActconv202,
          P::proActconv204, P::proSH3, P::proSIAPNet, P::proBelford, P::proISSJoinville, P::proAsten, P::proELv2,
          P::proTiplanv2, P::proGiss, P::proDeISS, P::proTcheInfov2, P::proDataSmart, P::proDesenvolve, P::proRLZ,
          P::proSigCorp, P::proElotech, P::proiiBrasilv2, P::proSimplISSv2, P::proModernizacaoPublica,
          P::proFuturize, P::proSiapSistemas, P::proAdm, P::proSmarAPDv23, P::proAbacov2},
         tcDat, 10, 10, 1},
        {{P::proDigifred, P::ProTecnos, P::proCenti}, tcDatHor, 19, 19, 0},
        {{}, tcStr, 19, 19, 1},
    };
    return formas;
}

// And when it is taken from the emission date.
const std::vector<FormaCompetencia> &formasDaEmissao()
{
    // No row here has type tcStr, and escreverCompetencia relies on that: this table is used when
    // the competence text is empty, so a text row would write an empty value.
    static const std::vector<FormaCompetencia> formas = {
        {{P::proDigifred, P::pro4R, P::ProTecnos, P::proActconv2, P::proSafeWeb, P::proCenti}, tcDatHor, 19, 19, 0},
        {{}, tcDat, 10, 10, 1},
    };
    return formas;
}

// The table must have at least one row, since back() on an empty vector is undefined. The
// reference returned points into the static table and stays valid.
const FormaCompetencia &formaDe(const std::vector<FormaCompetencia> &formas, P p)
{
    for (const FormaCompetencia &f : formas)
        if (f.provedores.contains(p))
            return f;
    return formas.back();
}

// Goiania, Sigep and MegaSoft get no competence at all. For the others the source decides first,
// the note's text or its emission date, and the matching table then decides the form. An unlisted
// provider sends the text as it stands, or the emission day alone when there is no text.
void escreverCompetencia(TGerador &g, const ContextoEscrita &c)
{
    const P p = c.provedor;
    if (p == P::proGoiania || p == P::proSigep || p == P::proMegaSoft)
        return;
    const QString id = QStringLiteral("#4"), tag = QStringLiteral("Competencia");
    const QString &comp = c.nfse.Competencia;
    // Keeps at most the first 19 characters, the length of "2024-03-15T10:20:30", so fractions of
    // a second or a zone suffix do not reach the parser.
    const QDateTime quando = comp.isEmpty() ? c.nfse.DataEmissao : QDateTime::fromString(comp.left(19), Qt::ISODate);
    // A competence given as text that is no date would otherwise be left out without a word.
    const auto conferirData = [&](TpcnTipoCampo tipo) {
        // Looks at the first ten characters alone and skips forms that send the text unparsed.
        // "2024-03-15T10:20:30" passes, while "15/03/2024" raises the alert with the rejected text
        // in it; the caller's write still follows.
        if (tipo != tcStr && !comp.isEmpty() && !QDate::fromString(comp.left(10), Qt::ISODate).isValid())
            g.wAlerta(id, tag, QStringLiteral("Competência"), QStringLiteral("Data inválida: ") + comp);
    };
    if (p == P::profintelISS) {
        // Its home municipality takes a date; elsewhere the text or the emission's date and time.
        if (municipioServico(c) == QStringLiteral("3136702")) {
            conferirData(tcDat);
            g.wCampo(tcDat, id, tag, 10, 10, 0,
                     comp.isEmpty() ? quando.date() : QDate::fromString(comp.left(10), Qt::ISODate));
        } else if (comp.isEmpty())
            g.wCampo(tcDatHor, id, tag, 19, 19, 1, quando);
        else
            g.wCampo(tcStr, id, tag, 10, 19, 1, comp);
        return;
    }
    // An empty competence selects the emission table. For Digifred that means date and time, for
    // WebISSv2 the day alone.
    const FormaCompetencia &f = formaDe(comp.isEmpty() ? formasDaEmissao() : formasComTexto(), p);
    conferirData(f.tipo);
    QVariant valor;
    // The value must match the chosen type. With "2024-03-15T10:20:30", tcStr passes the text on,
    // tcDat gives the date 2024-03-15 and tcDatHor the full moment parsed above.
    if (f.tipo == tcStr)
        valor = comp;
    else if (f.tipo == tcDat)
        valor = comp.isEmpty() ? quando.date() : QDate::fromString(comp.left(10), Qt::ISODate);
    else
        valor = quando;
    g.wCampo(f.tipo, id, tag, f.min, f.max, f.ocorrencia, valor);
}

LayoutCampos montarLayout()
{
    LayoutCampos l;
    const auto add = [&l](LinhaCampo linha) { l.push_back(std::move(linha)); };
    const auto addTodas = [&l](LayoutCampos linhas) {
        for (LinhaCampo &linha : linhas)
            l.push_back(std::move(linha));
    };
    // Opening and closing are blocks rather than a group because the tag carries an attribute text
    // computed per note. That text brings its own leading space, so it is joined directly to the
    // name.
    l.push_back(Bloco("Rps.Abre", [](TGerador &g, const ContextoEscrita &c) {
        if (c.nfse.IdentificacaoRps.Tipo == TnfseTipoRPS::trNone)
            return;
        g.wGrupo(QStringLiteral("Rps") + c.atributoRps);
    }));
    // The inner receipt is written only when it has a type; its opening tag carries the id attribute.
    LayoutCampos corpo = LinhasIdentificacaoRps(false);
    corpo.push_back(Campo("DataEmissao", "#4", "DataEmissao", tcDatHor, 19, 19, 1,
                          [](const ContextoEscrita &c) { return QVariant(c.nfse.DataEmissao); }));
    corpo.push_back(Campo("Status", "#9", "Status", tcStr, 1, 1, 1,
                          [](const ContextoEscrita &c) { return NfseStatusRPSParaTexto(c.nfse.Status); }));
    for (LinhaCampo &linha : LinhasIdentificacaoRps(true))
        corpo.push_back(std::move(linha));
    // A block that writes nothing does not skip the rows after it, as a group with a false
    // condition would, so the test for a type is added to each row between Rps.Abre and Rps.Fecha.
    for (LinhaCampo &linha : corpo) {
        CondicaoCampo anterior = linha.condicao;
        // Closing rows need no test of their own, since a false condition on the opening row
        // already skips up to them.
        if (linha.tipo == LinhaCampo::Tipo::FimGrupo)
            continue;
        // The earlier condition is captured by value and still has to hold. It may be empty, which
        // means no restriction, and calling an empty std::function would throw, hence the check
        // before the call.
        linha.condicao = [anterior](const ContextoEscrita &c) {
            return c.nfse.IdentificacaoRps.Tipo != TnfseTipoRPS::trNone && (!anterior || anterior(c));
        };
    }
    addTodas(std::move(corpo));
    // Must test the same thing as Rps.Abre, or the XML would be left with an unmatched tag.
    add(Bloco("Rps.Fecha", [](TGerador &g, const ContextoEscrita &c) {
        if (c.nfse.IdentificacaoRps.Tipo != TnfseTipoRPS::trNone)
            g.wGrupo(QStringLiteral("/Rps"));
    }));
    // fintelISS outside its home municipality writes its items before the competence, SystemPro after it.
    LinhaCampo listaAntes = Bloco("ListaServicos.Antes", EscreverListaServicosV2);
    listaAntes.condicao = [](const ContextoEscrita &c) { return ListaDeServicosV2(c) && c.provedor == P::profintelISS; };
    add(std::move(listaAntes));
    add(Bloco("Competencia", escreverCompetencia));
    LinhaCampo lista = Bloco("ListaServicos", EscreverListaServicosV2);
    lista.condicao = [](const ContextoEscrita &c) { return c.provedor == P::proSystemPro; };
    add(std::move(lista));

    // A false condition skips everything up to the closing Servico row, so notes that
    // ListaDeServicosV2 selects have no single service group. The same test switches on the
    // ValoresServico block near the end of the layout.
    add(Grupo("Servico", [](const ContextoEscrita &c) { return !ListaDeServicosV2(c); }));
    add(Grupo("Valores"));
    const auto moeda = [&add](const char *tag, const char *id, qint16 occ, Currency TValores::*campo) {
        add(CampoValor(tag, id, occ, campo));
    };
    moeda("ValorServicos", "#13", 1, &TValores::ValorServicos);
    moeda("ValorDeducoes", "#14", 0, &TValores::ValorDeducoes);
    for (LinhaCampo &linha : LinhasRetencoesFederais())
        add(std::move(linha));
    moeda("OutrasRetencoes", "#23", 0, &TValores::OutrasRetencoes);
    moeda("ValorIss", "#21", 0, &TValores::ValorIss);
    add(Campo("Aliquota", "#25", "Aliquota", tcDe4, 1, 5, 0,
              [](const ContextoEscrita &c) { return QVariant(val(c).Aliquota); }));
    moeda("DescontoCondicionado", "#27", 0, &TValores::DescontoCondicionado);
    moeda("DescontoIncondicionado", "#28", 0, &TValores::DescontoIncondicionado);
    // Second place for the conditional discount, after the unconditional one. Neither row has a
    // condition, so it is up to the profile to leave a provider just one of them.
    add(Campo("DescontoCondicionado.Apos", "#28", "DescontoCondicionado", tcDe2, 1, 15, 0,
              [](const ContextoEscrita &c) { return Moeda(val(c).DescontoCondicionado); }));
    add(FimGrupo("Valores"));
    // Unlike the first layout, this passes the provider on, so the code written for the same
    // retention status can depend on it.
    add(Campo("IssRetido", "#20", "IssRetido", tcStr, 1, 1, 1, [](const ContextoEscrita &c) {
        return NfseSituacaoTributariaParaTexto(val(c).IssRetido, c.provedor);
    }));
    // The condition has three outcomes. Prodata and the others in the first list write the element
    // even when no ISS is retained, Goiania and the others in the second never do, and the
    // remaining providers write it when the status is not stNormal.
    add(Campo("ResponsavelRetencao", "#21", "ResponsavelRetencao", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) {
                  return NfseResponsavelRetencaoParaTexto(c.nfse.Servico.ResponsavelRetencao);
              },
              [](const ContextoEscrita &c) {
                  static const Provedores sempre = {P::proProdata, P::proVirtual, P::ProTecnos, P::proVersaTecnologia,
                                                    P::proAdm};
                  static const Provedores nunca = {P::proGoiania, P::proSigep, P::proElotech, P::proMegaSoft};
                  if (sempre.contains(c.provedor))
                      return true;
                  return !nunca.contains(c.provedor) && val(c).IssRetido != TnfseSituacaoTributaria::stNormal;
              }));
    add(Campo("ItemListaServico", "#29", "ItemListaServico", tcStr, 1, 5, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.ItemListaServico; }));
    add(CampoCodigoCnae());
    // Reduced to digits here, whereas the first layout sends the code as the note has it.
    add(Campo("CodigoTributacaoMunicipio", "#31", "CodigoTributacaoMunicipio", tcStr, 1, 20, 0,
              [](const ContextoEscrita &c) { return ExtrairDigitos(c.nfse.Servico.CodigoTributacaoMunicipio); }));
    add(Bloco("Discriminacao", EscreverDiscriminacao));
    add(CampoMunicipioServico());
    add(Campo("CodigoPais", "#34", "CodigoPais", tcInt, 4, 4, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.CodigoPais; }));
    add(Campo("ExigibilidadeISS", "#35", "ExigibilidadeISS", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return NfseExigibilidadeISSParaTexto(c.nfse.Servico.ExigibilidadeISS); }));
    add(Campo("MunicipioIncidencia", "#36", "MunicipioIncidencia", tcInt, 7, 7, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.MunicipioIncidencia; }));
    add(Campo("NumeroProcesso", "#37", "NumeroProcesso", tcStr, 1, 30, 0,
              [](const ContextoEscrita &c) { return c.nfse.Servico.NumeroProcesso; }));
    add(Bloco("ListaItensServico", EscreverListaItensServicoV2));
    add(FimGrupo("Servico"));

    add(Grupo("Prestador"));
    add(Bloco("Prestador.CpfCnpj", [](TGerador &g, const ContextoEscrita &c) {
        EscreverCpfCnpj(g, QStringLiteral("#34"), c.nfse.Prestador.Cnpj);
    }));
    // Builds the value function for one text field of the note's Prestador from a pointer to that
    // member, so the rows below differ only in key, tag and field. The name row is separate
    // because it reads PrestadorServico.
    const auto prestador = [](QString TIdentificacaoPrestador::*campo) {
        return [campo](const ContextoEscrita &c) { return QVariant(c.nfse.Prestador.*campo); };
    };
    add(Campo("Prestador.RazaoSocial", "#35", "RazaoSocial", tcStr, 1, 15, 1,
              [](const ContextoEscrita &c) { return QVariant(c.nfse.PrestadorServico.RazaoSocial); }));
    add(Campo("Prestador.InscricaoMunicipal", "#35", "InscricaoMunicipal", tcStr, 1, 15, 0,
              prestador(&TIdentificacaoPrestador::InscricaoMunicipal)));
    // Portal credentials some providers take inside the receipt.
    add(Campo("Prestador.Token", "#35", "Token", tcStr, 1, 50, 0, prestador(&TIdentificacaoPrestador::Token)));
    // None of the credential rows has a condition. Which providers send them therefore depends on
    // the profile alone, and a new row of this kind needs an adjustment there to be held back from
    // the rest.
    add(Campo("Prestador.Senha", "#36", "Senha", tcStr, 1, 255, 1, prestador(&TIdentificacaoPrestador::Senha)));
    add(Campo("Prestador.FraseSecreta", "#37", "FraseSecreta", tcStr, 1, 255, 1,
              prestador(&TIdentificacaoPrestador::FraseSecreta)));
    add(Campo("Prestador.Key", "#36", "Key", tcStr, 1, 255, 1, prestador(&TIdentificacaoPrestador::Key)));
    add(Campo("Prestador.Auth", "#37", "Auth", tcStr, 1, 255, 1, prestador(&TIdentificacaoPrestador::Auth)));
    add(Campo("Prestador.RequestId", "#37", "RequestId", tcStr, 1, 255, 1, prestador(&TIdentificacaoPrestador::RequestId)));
    add(FimGrupo("Prestador"));
    addTodas(LinhasTomadorV2());
    addTodas(LinhasIntermediarioV2());
    addTodas(LinhasConstrucaoCivil());
    add(Campo("NaturezaOperacao", "#5", "NaturezaOperacao", tcStr, 1, 1, 1, [](const ContextoEscrita &c) {
        return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao);
    }));
    add(CampoRegimeEspecial());
    add(Bloco("CargaTributaria", EscreverCargaTributariaTecnos));
    // iiBrasil in Sao Paulo states the regime and the Simples option as fixed codes.
    const auto iiBrasilSP = [](const ContextoEscrita &c) {
        return c.provedor == P::proiiBrasilv2 && municipioServico(c) == QStringLiteral("3550704");
    };
    add(Campo("RegimeEspecialTributacao.Fixo", "#6", "RegimeEspecialTributacao", tcStr, 1, 1, 0,
              [](const ContextoEscrita &) { return QStringLiteral("1"); }, iiBrasilSP));
    add(Campo("OptanteSimplesNacional.Fixo", "#7", "OptanteSimplesNacional", tcStr, 1, 1, 1,
              [](const ContextoEscrita &) { return QStringLiteral("1"); }, iiBrasilSP));
    add(CampoOptanteSimples());
    // Writes the same note field as the IncentivadorCultural row below, but under another tag and
    // with the usual yes/no codes.
    add(Campo("IncentivoFiscal", "#8", "IncentivoFiscal", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return NfseSimNaoParaTexto(c.nfse.IncentivadorCultural); }));
    // Adm inverts the yes/no codes: "0" yes, "1" no.
    const auto invertido = [](TnfseSimNao TNFSe::*campo) {
        // Any value other than snSim gives "1". The member pointer lets one function serve both
        // the Simples option and the cultural incentive.
        return [campo](const ContextoEscrita &c) {
            return QVariant(c.nfse.*campo == TnfseSimNao::snSim ? QStringLiteral("0") : QStringLiteral("1"));
        };
    };
    add(Campo("OptanteSimplesNacional.Invertido", "#7", "OptanteSimplesNacional", tcStr, 1, 1, 1,
              invertido(&TNFSe::OptanteSimplesNacional)));
    add(Campo("IncentivadorCultural", "#8", "IncentivadorCultural", tcStr, 1, 1, 1,
              invertido(&TNFSe::IncentivadorCultural)));
    add(Campo("OutrasInformacoes", "#9", "OutrasInformacoes", tcStr, 0, 255, 0,
              [](const ContextoEscrita &c) { return QVariant(c.nfse.OutrasInformacoes); }));
    add(Campo("InformacoesComplementares", "#9", "InformacoesComplementares", tcStr, 0, 2000, 0,
              [](const ContextoEscrita &c) { return QVariant(c.nfse.InformacoesComplementares); }));
    LinhaCampo resumo = Bloco("ValoresServico", EscreverValoresServicoFintel);
    // Same predicate that suppresses the Servico group, so a note has either that group or this
    // summary block.
    resumo.condicao = ListaDeServicosV2;
    add(std::move(resumo));
    add(Campo("Producao", "#9", "Producao", tcStr, 1, 1, 1,
              [](const ContextoEscrita &c) { return QVariant(NfseSimNaoParaTexto(c.nfse.Producao)); }));
    add(Bloco("FixosTecnos", EscreverFixosTecnos));
    LinhaCampo quartos = Bloco("Quartos", EscreverQuartosV2);
    // Without rooms in the note the block is not called at all.
    quartos.condicao = [](const ContextoEscrita &c) { return c.nfse.Quartos.Count() > 0; };
    add(std::move(quartos));
    return l;
}

} // namespace

const LayoutCampos &LayoutABRASFv2()
{
    // Built once on the first call; the profile is applied to a separate result, so this shared
    // list is not altered by any provider.
    static const LayoutCampos layout = montarLayout();
    return layout;
}

namespace {

// With number 123, series A: RpsSerie gives "rps123A", RpsMaiusculo "Rps123", RpsDigitos "rps123",
// Digitos "123" and Padrao, which leaves the switch for the last line, "123A". Vazio gives an
// empty id.
QString composeId(const TNFSe &n, P p)
{
    const QString digitos = ExtrairDigitos(n.IdentificacaoRps.Numero);
    const QString &serie = n.IdentificacaoRps.Serie;
    switch (FormaIdV2(p)) {
    case FormaId::RpsSerie: return QStringLiteral("rps") + digitos + serie;
    case FormaId::SaatriRps: return QStringLiteral("RPS") + digitos + serie + NfseTipoRPSParaTexto(n.IdentificacaoRps.Tipo);
    case FormaId::ISSDigital:
        return ExtrairDigitos(n.Prestador.Cnpj) + ExtrairDigitos(n.Prestador.InscricaoMunicipal) +
               ExtrairDigitos(n.NumeroLote) + digitos;
    case FormaId::RpsMaiusculo: return QStringLiteral("Rps") + digitos;
    case FormaId::Tecnos: {
        // The number is parsed from the raw text, and anything that is not a whole number,
        // including an empty one, counts as 1. It is padded to 16 places: 123 becomes
        // "0000000000000123", preceded by "1" and the digits of the CNPJ.
        bool ok = false;
        const qlonglong numero = n.IdentificacaoRps.Numero.toLongLong(&ok);
        return QStringLiteral("1") + ExtrairDigitos(n.Prestador.Cnpj) +
               QString::number(ok ? numero : 1).rightJustified(16, QLatin1Char('0'));
    }
    case FormaId::RpsDigitos: return QStringLiteral("rps") + digitos;
    case FormaId::Digitos: return digitos;
    case FormaId::Vazio: return QString();
    case FormaId::Padrao: break;
    }
    return digitos + serie;
}

QString atributo(const QString &nome, const QString &valor)
{
    // An Id form without a configured attribute name writes nothing.
    if (nome.isEmpty())
        return QString();
    // The leading space lets callers append the result straight to a tag name: name "Id" and value
    // "123A" give a space and Id="123A". An empty value still writes the attribute, with nothing
    // between the quotes.
    return QLatin1Char(' ') + nome + QStringLiteral("=\"") + valor + QLatin1Char('"');
}

const QString kNamespaceNacional = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

// Reads InfID.ID, so composeId must have run for this note. The forms that include the namespace
// write it even when no attribute name is configured, because just the id part goes through
// atributo.
QString atributoDeclaracao(const TNFSe &n, P p, const QString &ident)
{
    const QString &id = n.InfID.ID;
    const QString ns = QStringLiteral(" xmlns=\"") + kNamespaceNacional + QLatin1Char('"');
    switch (FormaDeclaracaoV2(p)) {
    case FormaDeclaracao::Id: return atributo(ident, id);
    case FormaDeclaracao::IdDigitosMunicipio:
        // For services in this one municipality the id is cut down to its digits, so "rps123"
        // would be written as "123"; elsewhere it goes unchanged.
        return atributo(ident, n.Servico.CodigoMunicipio == QStringLiteral("3550704") ? ExtrairDigitos(id) : id);
    case FormaDeclaracao::Dec: return atributo(ident, QStringLiteral("dec") + id);
    case FormaDeclaracao::IdENamespace: return atributo(ident, id) + ns;
    case FormaDeclaracao::Declaracao: return atributo(ident, QStringLiteral("Declaracao_") + ExtrairDigitos(n.Prestador.Cnpj));
    // Writes the attribute with an empty value, unlike Nenhum, which writes no attribute.
    case FormaDeclaracao::IdVazio: return atributo(ident, QString());
    case FormaDeclaracao::DeclaracaoMinusculo: return atributo(ident, QStringLiteral("declaracao_") + id);
    case FormaDeclaracao::NamespaceEId: return ns + atributo(ident, id);
    case FormaDeclaracao::Nenhum: break;
    }
    return QString();
}

// Attribute of the inner Rps, separate from that of the declaration. The default form puts "rps"
// before the composed id, so "123A" becomes "rps123A"; ISSDigital joins the digits of batch and
// receipt number instead and does not use the id.
QString atributoRps(const TNFSe &n, P p, const QString &ident)
{
    switch (FormaRpsV2(p)) {
    case FormaRps::Nenhum: return QString();
    case FormaRps::ISSDigital:
        return atributo(ident, ExtrairDigitos(n.NumeroLote) + ExtrairDigitos(n.IdentificacaoRps.Numero));
    case FormaRps::Id: return atributo(ident, n.InfID.ID);
    case FormaRps::IdVazio: return atributo(ident, QString());
    case FormaRps::Padrao: break;
    }
    return atributo(ident, QStringLiteral("rps") + n.InfID.ID);
}

} // namespace

// The order matters: the root is opened before Prefixo4 is set, and the id is composed before any
// attribute that quotes it. The id is stored in the note itself, so it remains there after the
// call.
bool TNFSeW_ABRASFv2::GerarXml()
{
    IniciarGeracao();
    if (kTiposDoEnvioV2.contains(Provedor))
        DefTipos = ServicoEnviar;
    PrepararAtributo();
    // Comes after PrepararAtributo so that it replaces the attribute for ISSDigital notes that
    // belong to a batch. It uses the receipt number as typed, not the composed id.
    if (Provedor == P::proISSDigital && !NFSe->NumeroLote.isEmpty())
        Atributo = QStringLiteral(" Id=\"") + NFSe->IdentificacaoRps.Numero + QLatin1Char('"');
    Gerador.wGrupo(kRaizSemAtributoV2.contains(Provedor) ? QStringLiteral("Rps") : QStringLiteral("Rps") + Atributo);
    NFSe->InfID.ID = composeId(*NFSe, Provedor);
    if (Provedor == P::proPronimv2)
        Gerador.Opcoes.SuprimirDecimais = true;
    Gerador.Prefixo = Prefixo4;
    // Tecnos wraps the declaration in one more group, which is closed after
    // InfDeclaracaoPrestacaoServico to keep the nesting right.
    if (Provedor == P::ProTecnos)
        Gerador.wGrupo(QStringLiteral("tcDeclaracaoPrestacaoServico"));
    Gerador.wGrupo(QStringLiteral("InfDeclaracaoPrestacaoServico") + atributoDeclaracao(*NFSe, Provedor, Identificador));
    // SiapSistemas takes the id as the first child element of the declaration.
    if (Provedor == P::proSiapSistemas)
        Gerador.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("Id"), 1, 15, 1, NFSe->InfID.ID);
    // The inner Rps attribute is computed here, once the id is known, and travels in the context
    // to the Rps.Abre block.
    ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados,
                             atributoRps(*NFSe, Provedor, Identificador)};
    EscreverCampos(Gerador, AplicarPerfil(LayoutABRASFv2(), PerfilABRASFv2(), Provedor, NFSe->Servico.CodigoMunicipio),
                   contexto);
    Gerador.wGrupo(QStringLiteral("/InfDeclaracaoPrestacaoServico"));
    if (Provedor == P::ProTecnos)
        Gerador.wGrupo(QStringLiteral("/tcDeclaracaoPrestacaoServico"));
    return FecharRaiz();
}

} // namespace quelvar::nfse
