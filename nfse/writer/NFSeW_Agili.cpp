/*
 * Builds the Agili RPS for layout versions 1.00 and 2 from a single description. The linhas
 * functions add lines to a LayoutVersionado, marking each for the first version, the second or
 * both, and the order in which they are called is the order of the elements. The finished layouts
 * are built once and shared, so their lambdas keep no data of a document and read everything from
 * the context passed at writing time. GerarXml prepares that context, picks the version and has
 * the lines written. Tags and optional elements that differ by municipality come from a rule table
 * searched by the provider's municipality code.
 */
#include "nfse/writer/NFSeW_Agili.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/ConversaoNFSe.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorAgili(TNFSeW *front) { return std::make_unique<TNFSeW_Agili>(front); }

namespace {

using P = TnfseProvedor;
using C = const ContextoEscrita &;
using ST = TnfseSituacaoTributaria;
using R = TnfseRegimeEspecialTributacao;
using X = TnfseExigibilidadeISS;

// Codes used by version 1.00 only; version 2 takes its RPS type from NfseTipoRPSParaTexto. A type
// that is not listed becomes empty text.
const LinhaEnum<TnfseTipoRPS> kTipoRps[] = {
    {"-2", TnfseTipoRPS::trRPS}, {"-4", TnfseTipoRPS::trNFConjugada}, {"-5", TnfseTipoRPS::trCupom}};
const LinhaEnum<TnfseSimNao> kSimNao[] = {{"1", TnfseSimNao::snSim}, {"0", TnfseSimNao::snNao}};
// A regime outside this table gives empty text, which makes linhasCodigos drop the whole version
// 1.00 group.
const LinhaEnum<R> kRegime[] = {{"-2", R::retEstimativa}, {"-4", R::retCooperativa},
                                {"-5", R::retMicroempresarioIndividual}, {"-6", R::retMicroempresarioEmpresaPP}};
const LinhaEnum<X> kExigibilidade[] = {{"-1", X::exiExigivel},     {"-2", X::exiNaoIncidencia},
                                       {"-3", X::exiIsencao},      {"-4", X::exiExportacao},
                                       {"-5", X::exiImunidade},    {"-6", X::exiSuspensaDecisaoJudicial},
                                       {"-7", X::exiSuspensaProcessoAdministrativo}, {"-8", X::exiISSFixo}};
const LinhaEnum<TnfseResponsavelRetencao> kResponsavel[] = {{"-1", TnfseResponsavelRetencao::ptTomador},
                                                           {"-2", TnfseResponsavelRetencao::rtIntermediario},
                                                           {"-3", TnfseResponsavelRetencao::rtPrestador}};

// One row for each municipality with rules of its own, and a row with code 0 for the rest.
// RegraAgili dereferences the 0 row when nothing matches, so it must never be removed. The text is
// the tag of the activity element; the flags switch the CNAE and ItemLei116 elements on or off.
const RegraMunicipioAgili kRegras[] = {
    {1505031, "CodigoCnaeAtividadeEconomica", false, false, true, true},
    {5104526, "CodigoCnaeAtividadeEconomica", false, true, true, true},
    {5105150, "ItemLei116AtividadeEconomica", false, false, false, false},
    {5107305, "ItemLei116AtividadeEconomica", true, true, true, true},
    {0, "CodigoAtividadeEconomica", true, true, true, true},
};

// The text of a value in a table, empty for a value the table lacks.
template <typename E, std::size_t N>
QString textoOuVazio(E valor, const LinhaEnum<E> (&tabela)[N])
{
    // The search stops at the first match, so if a value were listed twice its second text would
    // never be used.
    for (const auto &linha : tabela)
        if (linha.valor == valor)
            return QString::fromLatin1(linha.texto);
    return QString();
}

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
// Leaves out the validity result, so an unreadable municipality code quietly gets the fallback row
// here; the alert for it is raised in atividade.
const RegraMunicipioAgili &regra(C c) { return RegraAgili(c.nfse.PrestadorServico.Endereco.CodigoMunicipio); }
// Takes a plain function pointer, so only lambdas without captures fit. That keeps document data
// out of the shared layout: whatever a line needs must come through the context.
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
// Keeps the pointer, not a copy of the text, so the argument must outlive the layout; string
// literals do.
ValorCampo fixo(const char *t) { return [t](C) { return QVariant(QString::fromLatin1(t)); }; }
// Takes a pointer to a Currency member, so one helper serves the amounts of TValores. Fields of
// another type, such as Aliquota, need their own lambda.
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }

// The form with an explicit key is for tags that occur in several groups: InscricaoMunicipal
// exists for the provider, the customer and the intermediary, and each line has its own key.
LinhaCampo s(const QString &chave, const char *id, const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo v,
             CondicaoCampo condicao = {})
{
    return Campo(chave, QString::fromLatin1(id), QString::fromLatin1(tag), tcStr, min, max, ocorr, std::move(v),
                 std::move(condicao));
}
LinhaCampo s(const char *id, const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo v, CondicaoCampo condicao = {})
{
    // The tag doubles as the key, so this form suits tags that are not repeated elsewhere in the
    // layout.
    return s(QString::fromLatin1(tag), id, tag, min, max, ocorr, std::move(v), std::move(condicao));
}

LinhaCampo comChave(LinhaCampo l, QString chave)
{
    // Changes the key and leaves the element name alone, so two lines can write the same tag and
    // still be told apart.
    l.chave = std::move(chave);
    return l;
}

// A Cnpj or Cpf element inside a CpfCnpj group, by the document's digit count.
LinhaCampo documento(const QString &chave, const char *id, QString (*doc)(C))
{
    return Bloco(chave, [id, doc](TGerador &g, C c) { EscreverCpfCnpj(g, QString::fromLatin1(id), doc(c)); });
}

// A version 1.00 code group: the group with its Codigo element.
void grupoCodigo(LayoutVersionado &l, const char *grupo, qint16 ocorr, QString (*codigo)(C), CondicaoCampo condicao = {})
{
    // Only the opening is limited to version 1.00; Codigo and the closing are added for both and
    // rely on being left out together with a group that is not opened. The suffix on the key
    // separates the group from a version 2 element of the same name. Two characters are enough for
    // codes such as -4.
    const QString g = QString::fromLatin1(grupo);
    l.primeira(comChave(Grupo(g, std::move(condicao)), g + QStringLiteral("@1.00")));
    l.ambas(s(g + QStringLiteral(".Codigo"), "", "Codigo", 1, 2, ocorr, texto(codigo)));
    l.ambas(FimGrupo(g));
}

// The state code EX marks a foreign customer. The match is exact, and linhasTomador uses it to
// choose between the two address groups.
bool estrangeiro(C c) { return tom(c).Endereco.UF == QLatin1String("EX"); }
bool temContato(C c) { return !tom(c).Contato.Telefone.isEmpty() || !tom(c).Contato.Email.isEmpty(); }
bool temTomador(C c)
{
    // One filled field among these five is enough. A customer with only a municipal registration,
    // for example, does not count and is written as the empty Tomador element.
    const TDadosTomador &t = tom(c);
    return !t.IdentificacaoTomador.CpfCnpj.isEmpty() || !t.RazaoSocial.isEmpty() || !t.Endereco.Endereco.isEmpty() ||
           !t.Contato.Telefone.isEmpty() || !t.Contato.Email.isEmpty();
}

// Called twice by montar, because the group stands before the provider's data in version 2 and
// after it in version 1.00. The suffix gives the two sets of lines different keys.
void linhasRps(LayoutVersionado &l, bool v1)
{
    const QString sufixo = v1 ? QStringLiteral("@1.00") : QStringLiteral("@2");
    const auto k = [&sufixo](const char *chave) { return QString::fromLatin1(chave) + sufixo; };
    LinhaCampo abre = comChave(Grupo(QStringLiteral("Rps")), k("Rps"));
    // The name is worked out at writing time because it can carry an attribute: with identifier Id
    // and ID 123A the opening is Rps Id="rps123A". InfID.ID must therefore be set before the
    // layout is written.
    abre.nome = [](C c) {
        return c.identificador.isEmpty() ? QStringLiteral("Rps")
                                         : QStringLiteral("Rps %1=\"rps%2\"").arg(c.identificador, c.nfse.InfID.ID);
    };
    // The opening decides which version gets this copy of the group; the lines inside are added
    // for both.
    if (v1)
        l.primeira(std::move(abre));
    else
        l.segunda(std::move(abre));
    l.ambas(Grupo(QStringLiteral("IdentificacaoRps")));
    l.ambas(s(k("Rps.Numero"), "#1", "Numero", 1, 15, 1, texto([](C c) { return ExtrairDigitos(c.nfse.IdentificacaoRps.Numero); })));
    l.ambas(s(k("Rps.Serie"), "#2", "Serie", 1, 5, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Serie; })));
    // Version 1.00 needs two characters because its codes carry a minus sign, as in -2; version 2
    // uses the general one-character code.
    if (v1)
        l.ambas(s(k("Rps.Tipo"), "#3", "Tipo", 1, 2, 1, texto([](C c) { return AgiliTipoRPSParaTexto(c.nfse.IdentificacaoRps.Tipo); })));
    else
        l.ambas(s(k("Rps.Tipo"), "#3", "Tipo", 1, 1, 1, texto([](C c) { return NfseTipoRPSParaTexto(c.nfse.IdentificacaoRps.Tipo); })));
    l.ambas(FimGrupo(QStringLiteral("IdentificacaoRps")));
    l.ambas(Campo(k("Rps.DataEmissao"), QStringLiteral("#4"), QStringLiteral("DataEmissao"), tcDat, 10, 10, 1,
                  [](C c) { return QVariant(c.nfse.DataEmissao); }));
    l.ambas(FimGrupo(QStringLiteral("Rps")));
}

void linhasPrestador(LayoutVersionado &l)
{
    l.ambas(Grupo(QStringLiteral("IdentificacaoPrestador")));
    // The access key has a fixed length: minimum and maximum are both 32.
    l.ambas(s(QStringLiteral("ChaveDigital"), "", "ChaveDigital", 32, 32, 1, texto([](C c) { return c.nfse.Prestador.ChaveAcesso; })));
    l.ambas(documento(QStringLiteral("Prestador.CpfCnpj"), "#34", [](C c) { return c.nfse.Prestador.Cnpj; }));
    l.ambas(s(QStringLiteral("Prestador.InscricaoMunicipal"), "#35", "InscricaoMunicipal", 1, 15, 0,
              texto([](C c) { return c.nfse.Prestador.InscricaoMunicipal; })));
    l.ambas(FimGrupo(QStringLiteral("IdentificacaoPrestador")));
    // Condition and value both work on the digits, so a number made only of punctuation leaves the
    // element out.
    l.primeira(s("", "NfseSubstituida", 1, 15, 1, texto([](C c) { return ExtrairDigitos(c.nfse.NfseSubstituida); }),
                 [](C c) { return !ExtrairDigitos(c.nfse.NfseSubstituida).isEmpty(); }));
}

// Binds a text field of the customer's address, read at writing time. With digitos set,
// punctuation is removed, so a Cep typed as 12345-678 becomes 12345678 and fits its eight
// characters.
ValorCampo endereco(QString TEndereco::*campo, bool digitos = false)
{
    return [campo, digitos](C c) {
        const QString &v = tom(c).Endereco.*campo;
        return QVariant(digitos ? ExtrairDigitos(v) : v);
    };
}
ValorCampo codigoPais() { return [](C c) { return QVariant(QString::number(tom(c).Endereco.CodigoPais)); }; }

void linhasEnderecoNacional(LayoutVersionado &l)
{
    using E = TEndereco;
    l.ambas(Grupo(QStringLiteral("Endereco"), [](C c) { return !estrangeiro(c); }));
    // Where two lines are given, the first is for version 1.00 and the second for version 2. Here
    // only the maximum length differs, 120 against 30.
    l.ambas(s("", "TipoLogradouro", 1, 120, 1, endereco(&E::TipoLogradouro)), s("", "TipoLogradouro", 1, 30, 1, endereco(&E::TipoLogradouro)));
    l.ambas(s("#39", "Logradouro", 1, 120, 1, endereco(&E::Endereco)));
    // The versions differ in more than length: Numero is optional in 1.00 and required in version
    // 2.
    l.ambas(s("#40", "Numero", 1, 10, 0, endereco(&E::Numero)), s("#40", "Numero", 1, 15, 1, endereco(&E::Numero)));
    l.ambas(s("#41", "Complemento", 1, 300, 0, endereco(&E::Complemento)), s("#41", "Complemento", 1, 30, 0, endereco(&E::Complemento)));
    l.ambas(s("#42", "Bairro", 1, 120, 0, endereco(&E::Bairro)), s("#42", "Bairro", 1, 30, 0, endereco(&E::Bairro)));
    // Version 1.00: municipality and country groups.
    l.primeira(Grupo(QStringLiteral("Municipio")));
    l.ambas(s(QStringLiteral("Municipio.CodigoMunicipioIBGE"), "#43", "CodigoMunicipioIBGE", 7, 7, 0, endereco(&E::CodigoMunicipio, true)));
    l.ambas(s(QStringLiteral("Municipio.Descricao"), "", "Descricao", 1, 300, 0, endereco(&E::xMunicipio)));
    l.ambas(s(QStringLiteral("Municipio.Uf"), "#44", "Uf", 2, 2, 0, endereco(&E::UF)));
    l.ambas(FimGrupo(QStringLiteral("Municipio")));
    // The key is changed because the foreign address further on opens a Pais group too, under the
    // plain key.
    l.primeira(comChave(Grupo(QStringLiteral("Pais")), QStringLiteral("Endereco.Pais")));
    l.ambas(s(QStringLiteral("Pais.CodigoPaisBacen"), "", "CodigoPaisBacen", 4, 4, 0, codigoPais()));
    l.ambas(s(QStringLiteral("Pais.Descricao"), "", "Descricao", 0, 300, 0, endereco(&E::xPais)));
    l.ambas(FimGrupo(QStringLiteral("Pais")));
    // Version 2: plain elements.
    l.segunda(s("#43", "CodigoMunicipio", 7, 7, 0, endereco(&E::CodigoMunicipio, true)));
    l.segunda(s("#44", "Uf", 2, 2, 0, endereco(&E::UF)));
    l.segunda(s("", "CodigoPais", 4, 4, 0, codigoPais()));
    l.ambas(s("#45", "Cep", 8, 8, 0, endereco(&E::CEP, true)));
    l.ambas(FimGrupo(QStringLiteral("Endereco")));
}

void linhasTomador(LayoutVersionado &l)
{
    using E = TEndereco;
    // Exactly one of two forms is written: this empty Tomador element when nothing is known about
    // the customer, or the DadosTomador group. Both conditions rest on temTomador, so they cannot
    // overlap.
    l.ambas(s("#", "Tomador", 0, 1, 1, fixo(""), [](C c) { return !temTomador(c); }));
    l.ambas(Grupo(QStringLiteral("DadosTomador"), temTomador));
    // A foreign customer gets no identification group; name and address are still written.
    l.ambas(Grupo(QStringLiteral("IdentificacaoTomador"), [](C c) { return !estrangeiro(c); }));
    l.ambas(documento(QStringLiteral("Tomador.CpfCnpj"), "#36", [](C c) { return tom(c).IdentificacaoTomador.CpfCnpj; }));
    l.ambas(s(QStringLiteral("Tomador.InscricaoMunicipal"), "#37", "InscricaoMunicipal", 1, 15, 0,
              texto([](C c) { return tom(c).IdentificacaoTomador.InscricaoMunicipal; })));
    l.ambas(FimGrupo(QStringLiteral("IdentificacaoTomador")));
    l.ambas(s(QStringLiteral("Tomador.RazaoSocial"), "#38", "RazaoSocial", 1, 115, 0, texto([](C c) { return tom(c).RazaoSocial; })));
    // The value must agree with the address group that follows: 1 goes with Endereco and 2 with
    // EnderecoExterior, all three decided by estrangeiro.
    l.ambas(s("", "LocalEndereco", 1, 1, 1, texto([](C c) { return estrangeiro(c) ? QStringLiteral("2") : QStringLiteral("1"); })));
    linhasEnderecoNacional(l);
    l.ambas(Grupo(QStringLiteral("EnderecoExterior"), estrangeiro));
    // The foreign address is a single description, filled from the street field alone; number,
    // complement and district are not added.
    l.ambas(s(QStringLiteral("EnderecoExterior.Descricao"), "", "Descricao", 1, 125, 0, endereco(&E::Endereco)));
    l.ambas(Grupo(QStringLiteral("Pais")));
    l.ambas(s(QStringLiteral("EnderecoExterior.CodigoPaisBacen"), "", "CodigoPaisBacen", 4, 4, 1, codigoPais()));
    l.ambas(s(QStringLiteral("EnderecoExterior.Pais.Descricao"), "", "Descricao", 0, 300, 0, endereco(&E::xPais)));
    l.ambas(FimGrupo(QStringLiteral("Pais")));
    l.ambas(FimGrupo(QStringLiteral("EnderecoExterior")));
    const auto telefone = texto([](C c) { return ExtrairDigitos(tom(c).Contato.Telefone); });
    const auto email = texto([](C c) { return tom(c).Contato.Email; });
    l.ambas(Grupo(QStringLiteral("Contato"), temContato));
    // The telephone is already reduced to digits, so the limits of 14 and 11 count digits only.
    l.ambas(s("#46", "Telefone", 1, 14, 0, telefone), s("#46", "Telefone", 1, 11, 0, telefone));
    l.ambas(s("#47", "Email", 1, 300, 0, email), s("#47", "Email", 1, 120, 0, email));
    l.ambas(FimGrupo(QStringLiteral("Contato")));
    const auto ie = texto([](C c) { return tom(c).IdentificacaoTomador.InscricaoEstadual; });
    l.ambas(s("", "InscricaoEstadual", 1, 20, 0, ie, temContato), s("", "InscricaoEstadual", 1, 15, 0, ie, temContato));
    l.ambas(FimGrupo(QStringLiteral("DadosTomador")));
}

void linhasIntermediarioEObra(LayoutVersionado &l)
{
    const auto inter = [](C c) -> const TIdentificacaoIntermediarioServico & { return c.nfse.IntermediarioServico; };
    // The group appears when either the name or the document is present; the registration alone
    // does not open it.
    l.ambas(Grupo(QStringLiteral("Intermediario"),
                  [inter](C c) { return !inter(c).RazaoSocial.isEmpty() || !inter(c).CpfCnpj.isEmpty(); }));
    l.ambas(Grupo(QStringLiteral("IdentificacaoIntermediario")));
    l.ambas(documento(QStringLiteral("Intermediario.CpfCnpj"), "#49", [](C c) { return c.nfse.IntermediarioServico.CpfCnpj; }));
    l.ambas(s(QStringLiteral("Intermediario.InscricaoMunicipal"), "#50", "InscricaoMunicipal", 1, 15, 0,
              texto([](C c) { return c.nfse.IntermediarioServico.InscricaoMunicipal; })));
    l.ambas(FimGrupo(QStringLiteral("IdentificacaoIntermediario")));
    l.ambas(s(QStringLiteral("Intermediario.RazaoSocial"), "#48", "RazaoSocial", 1, 115, 0,
              texto([](C c) { return c.nfse.IntermediarioServico.RazaoSocial; })));
    l.ambas(FimGrupo(QStringLiteral("Intermediario")));
    // CodigoObra alone decides on this group, so an Art without a work code is not written.
    l.ambas(Grupo(QStringLiteral("ConstrucaoCivil"), [](C c) { return !c.nfse.ConstrucaoCivil.CodigoObra.isEmpty(); }));
    l.ambas(s("#51", "CodigoObra", 1, 15, 1, texto([](C c) { return c.nfse.ConstrucaoCivil.CodigoObra; })));
    l.ambas(s("#52", "Art", 1, 15, 1, texto([](C c) { return c.nfse.ConstrucaoCivil.Art; })));
    l.ambas(FimGrupo(QStringLiteral("ConstrucaoCivil")));
}

// Only stRetencao gives 1; any other status gives 0. Both versions use it, under the tags
// IssRetido and ISSQNRetido.
QString retido(C c) { return val(c).IssRetido == ST::stRetencao ? QStringLiteral("1") : QStringLiteral("0"); }

// The activity code element, whose tag the provider's municipality chooses.
LinhaCampo atividade(bool v1)
{
    // This has to be a block because the tag depends on the document being written, while an
    // ordinary line fixes its tag when the layout is built.
    return Bloco(QStringLiteral("Atividade"), [v1](TGerador &g, C c) {
        const TDadosServico &sv = c.nfse.Servico;
        QString valor = sv.CodigoTributacaoMunicipio;
        // The municipal taxation code has priority and the CNAE only fills in for it. Version 1.00
        // then wants the CNAE with punctuation, while version 2 takes it as it stands.
        if (valor.isEmpty())
            valor = v1 ? AgiliFormatarCnae(sv.CodigoCnae) : sv.CodigoCnae;
        bool valido = true;
        const RegraMunicipioAgili &r = RegraAgili(c.nfse.PrestadorServico.Endereco.CodigoMunicipio, &valido);
        // An unreadable code raises an alert but does not stop the writing: r is then the fallback
        // row, so the element goes out as CodigoAtividadeEconomica.
        if (!valido)
            g.wAlerta(QString(), QStringLiteral("CodigoMunicipio"), QStringLiteral("Código IBGE do prestador"),
                      QStringLiteral("Código IBGE inválido [%1]").arg(c.nfse.PrestadorServico.Endereco.CodigoMunicipio));
        g.wCampo(tcStr, QString(), QString::fromLatin1(r.tagAtividade), 1, 140, 1, valor);
    });
}

// The versions share little here: 1.00 wraps its codes in groups with a Codigo element, version 2
// writes plain elements. Their lines are interleaved, so moving one must keep the sequence of each
// version intact.
void linhasCodigos(LayoutVersionado &l)
{
    l.segunda(s("#6", "RegimeEspecialTributacao", 1, 1, 1,
                texto([](C c) { return NfseRegimeEspecialTributacaoParaTexto(c.nfse.RegimeEspecialTributacao); })));
    // The condition repeats the conversion so that a regime without an Agili code leaves out the
    // whole group instead of writing an empty Codigo.
    grupoCodigo(l, "RegimeEspecialTributacao", 1,
                [](C c) { return AgiliRegimeEspecialParaTexto(c.nfse.RegimeEspecialTributacao); },
                [](C c) { return !AgiliRegimeEspecialParaTexto(c.nfse.RegimeEspecialTributacao).isEmpty(); });
    l.ambas(s("#7", "OptanteSimplesNacional", 1, 1, 1, texto([](C c) { return AgiliSimNaoParaTexto(c.nfse.OptanteSimplesNacional); })));
    l.segunda(s("", "IssRetido", 1, 1, 1, texto(retido)));
    l.primeira(s("", "OptanteMEISimei", 1, 1, 1, texto([](C c) { return AgiliSimNaoParaTexto(c.nfse.OptanteMEISimei); })));
    l.primeira(s("", "ISSQNRetido", 1, 1, 1, texto(retido)));
    l.segunda(s("", "ResponsavelRetencao", 1, 1, 0,
                texto([](C c) { return NfseResponsavelRetencaoParaTexto(c.nfse.Servico.ResponsavelRetencao); }),
                [](C c) { return val(c).IssRetido != ST::stNormal; }));
    grupoCodigo(l, "ResponsavelISSQN", 0, [](C c) { return AgiliResponsavelRetencaoParaTexto(c.nfse.Servico.ResponsavelRetencao); });
    l.ambas(atividade(true), atividade(false));
    // The provider value alone cannot decide this, since GerarXml uses proAgiliv2 for every
    // version other than 1.00. The context's versao narrows it to 2.00, and the municipality's
    // rule must allow it as well.
    l.segunda(s("#30", "CodigoCnae", 1, 15, 0, texto([](C c) { return ExtrairDigitos(c.nfse.Servico.CodigoCnae); }),
                [](C c) { return c.versao == TVersaoNFSe::ve200 && regra(c).cnaeVe200; }));
    l.segunda(s("", "ExigibilidadeIss", 1, 1, 1, texto([](C c) { return NfseExigibilidadeISSParaTexto(c.nfse.Servico.ExigibilidadeISS); })));
    grupoCodigo(l, "ExigibilidadeISSQN", 1, [](C c) { return AgiliExigibilidadeParaTexto(c.nfse.Servico.ExigibilidadeISS); });
    l.ambas(s("", "BeneficioProcesso", 1, 30, 0, texto([](C c) { return c.nfse.Servico.NumeroProcesso; })));
    l.segunda(s("", "MunicipioIncidencia", 7, 7, 0, texto([](C c) { return QString::number(c.nfse.Servico.MunicipioIncidencia); })));
    // Same name as the version 2 element just above, but here a group around the code, hence the
    // suffixed key.
    l.primeira(comChave(Grupo(QStringLiteral("MunicipioIncidencia")), QStringLiteral("MunicipioIncidencia@1.00")));
    l.ambas(Campo(QStringLiteral("MunicipioIncidencia.CodigoMunicipioIBGE"), QStringLiteral("#36"), QStringLiteral("CodigoMunicipioIBGE"),
                  tcInt, 7, 7, 1, [](C c) { return QVariant(c.nfse.Servico.MunicipioIncidencia); }));
    l.ambas(FimGrupo(QStringLiteral("MunicipioIncidencia")));
}

void linhasValores(LayoutVersionado &l)
{
    // Each row gives the version 2 tag before the version 1.00 tag. Aliquota has no member pointer
    // because it is not handled as a Currency; the null pointer selects its own reader in the
    // loop.
    const struct {
        const char *id, *tag2, *tag1;
        qint16 max, ocorr;
        Currency TValores::*campo;
    } valores[] = {{"#13", "ValorServicos", "ValorServicos", 15, 1, &TValores::ValorServicos},
                   {"#14", "ValorDescontos", "ValorDescontos", 15, 1, &TValores::DescontoIncondicionado},
                   {"#15", "ValorPis", "ValorPis", 15, 1, &TValores::ValorPis},
                   {"#16", "ValorCofins", "ValorCofins", 15, 1, &TValores::ValorCofins},
                   {"#17", "ValorInss", "ValorInss", 15, 1, &TValores::ValorInss},
                   {"#18", "ValorIr", "ValorIrrf", 15, 1, &TValores::ValorIr},
                   {"#19", "ValorCsll", "ValorCsll", 15, 1, &TValores::ValorCsll},
                   {"#23", "ValorOutrasRetencoes", "ValorOutrasRetencoes", 15, 1, &TValores::OutrasRetencoes},
                   {"#24", "ValorBaseCalculoIss", "ValorBaseCalculoISSQN", 15, 0, &TValores::BaseCalculo},
                   {"#25", "Aliquota", "AliquotaISSQN", 5, 0, nullptr},
                   {"#21", "ValorIss", "ValorISSQNCalculado", 15, 0, &TValores::ValorIss}};
    for (const auto &v : valores) {
        const ValorCampo valor = v.campo ? moeda(v.campo) : [](C c) { return QVariant(val(c).Aliquota); };
        // The key is formed from the version 2 tag for both versions: the tax on income is
        // Valores.ValorIr even where the element is ValorIrrf. The captured references are used
        // only within the same pass of the loop, and the line receives its own strings.
        const auto campo = [&v, &valor](const char *tag) {
            return Campo(QStringLiteral("Valores.") + QString::fromLatin1(v.tag2), QString::fromLatin1(v.id),
                         QString::fromLatin1(tag), tcDe2, 1, v.max, v.ocorr, valor);
        };
        // Equal tags need one line for both versions; different ones need a pair, with version
        // 1.00 first.
        if (qstrcmp(v.tag1, v.tag2) == 0)
            l.ambas(campo(v.tag1));
        else
            l.ambas(campo(v.tag1), campo(v.tag2));
    }
    // Takes the same amount as ValorISSQNCalculado, but only for providers outside Simples
    // Nacional.
    l.primeira(Campo(QStringLiteral("ValorISSQNRecolher"), QStringLiteral("#21"), QStringLiteral("ValorISSQNRecolher"), tcDe2, 1, 15,
                     0, moeda(&TValores::ValorIss), [](C c) { return c.nfse.OptanteSimplesNacional == TnfseSimNao::snNao; }));
    // A required element that has no source in the document, so a constant zero is written.
    l.ambas(Campo(QStringLiteral("ValorDeducaoConstCivil"), QString(), QStringLiteral("ValorDeducaoConstCivil"), tcDe2, 1, 15, 1,
                  [](C) { return QVariant(0.0); }));
    l.ambas(Campo(QStringLiteral("ValorLiquido"), QString(), QStringLiteral("ValorLiquido"), tcDe2, 1, 15, 1,
                  moeda(&TValores::ValorLiquidoNfse)));
    l.primeira(s("", "Observacao", 1, 4000, 0, texto([](C c) { return c.nfse.OutrasInformacoes; })));
}

LayoutVersionado novoLayout()
{
    // The main layout and the item layout both start here, which keeps their version pair and key
    // suffixes the same.
    return LayoutVersionado(P::proAgili, P::proAgiliv2, QStringLiteral("@1.00"), QStringLiteral("@2"));
}

// Valid only while the items are being repeated, when c.item is the index of the current one. The
// index is not checked here.
const TItemServicoCollectionItem &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }

LayoutVersionado montarItem()
{
    LayoutVersionado l = novoLayout();
    const auto item116 = texto([](C c) { return AgiliItemLei116(item(c).CodLCServ); });
    const auto quantidade = [](C c) { return Moeda(item(c).Quantidade); };
    l.ambas(Grupo(QStringLiteral("DadosServico")));
    // The text is copied first because replace works in place and the item is read-only. Each
    // semicolon becomes the configured line break.
    l.ambas(s("#32", "Discriminacao", 1, 2000, 1,
              texto([](C c) { return QString(item(c).Discriminacao).replace(QLatin1Char(';'), c.quebraLinha); })));
    // The formatted code is eleven characters long: its own width is the bound.
    l.primeira(s("#30", "CodigoCnae", 1, 11, 0, texto([](C c) { return AgiliFormatarCnae(c.nfse.Servico.CodigoCnae); }),
                 [](C c) { return regra(c).cnaeItemV1; }));
    // Each version has its own flag in the municipality's rule. The element is required in version
    // 1.00 and optional in version 2.
    l.ambas(s("#29", "ItemLei116", 1, 140, 1, item116, [](C c) { return regra(c).itemLei116V1; }),
            s("#29", "ItemLei116", 1, 15, 0, item116, [](C c) { return regra(c).itemLei116V2; }));
    // The value is the same, but version 1.00 writes it with the tcDe4 format and version 2 with
    // tcDe2.
    l.ambas(Campo(QStringLiteral("Quantidade"), QStringLiteral("#13"), QStringLiteral("Quantidade"), tcDe4, 1, 17, 1, quantidade),
            Campo(QStringLiteral("Quantidade"), QStringLiteral("#13"), QStringLiteral("Quantidade"), tcDe2, 1, 17, 1, quantidade));
    // This is the unit price, not the item's total; Quantidade goes out beside it.
    l.ambas(Campo(QStringLiteral("ValorServico"), QStringLiteral("#13"), QStringLiteral("ValorServico"), tcDe2, 1, 15, 1,
                  [](C c) { return Moeda(item(c).ValorUnitario); }));
    l.ambas(Campo(QStringLiteral("ValorDesconto"), QStringLiteral("#14"), QStringLiteral("ValorDesconto"), tcDe2, 1, 15, 1,
                  [](C c) { return Moeda(item(c).DescontoIncondicionado); }));
    l.ambas(FimGrupo(QStringLiteral("DadosServico")));
    return l;
}

const LayoutVersionado &layoutItem()
{
    // Built on first use and kept for the life of the program, so montar can take its lines and
    // profile without building them again.
    static const LayoutVersionado layout = montarItem();
    return layout;
}

LayoutVersionado montar()
{
    LayoutVersionado l = novoLayout();
    // Two nested groups are called Rps. The outer one gets the key Raiz, and its closing /Raiz, so
    // that adjustments and lookups do not confuse them.
    LinhaCampo raiz = comChave(Grupo(QStringLiteral("Rps")), QStringLiteral("Raiz"));
    // No space is added before the attribute text, so atributoRps has to bring its own when it is
    // not empty.
    raiz.nome = [](C c) { return QStringLiteral("Rps") + c.atributoRps; };
    l.ambas(std::move(raiz));
    l.ambas(Grupo(QStringLiteral("InfDeclaracaoPrestacaoServico")));
    // Version 2 has its RPS identification here, before the provider; the second call, after
    // linhasPrestador, places the one for version 1.00.
    linhasRps(l, false);
    linhasPrestador(l);
    linhasRps(l, true);
    linhasTomador(l);
    linhasIntermediarioEObra(l);
    linhasCodigos(l);
    linhasValores(l);
    l.ambas(Grupo(QStringLiteral("ListaServico")));
    // One DadosServico group is written for each item in the collection; with no items
    // ListaServico has no content.
    l.ambas(Repeticao(QStringLiteral("DadosServico"), QString(), [] { return layoutItem().linhas; }, layoutItem().perfil,
                      [](C c) { return c.nfse.Servico.ItemServico.Count(); }));
    l.ambas(FimGrupo(QStringLiteral("ListaServico")));
    l.primeira(s("", "Versao", 4, 4, 1, fixo("1.00")));
    l.ambas(FimGrupo(QStringLiteral("InfDeclaracaoPrestacaoServico")));
    l.ambas(comChave(FimGrupo(QStringLiteral("Rps")), QStringLiteral("/Raiz")));
    return l;
}

} // namespace

const RegraMunicipioAgili &RegraAgili(const QString &codigoMunicipio, bool *valido)
{
    // Text that is not a number leaves ok false, so no row is compared and the fallback is
    // returned with valido false. For example, 5107305 finds its own row, while a numeric code
    // missing from the table gets the fallback with valido true.
    bool ok = false;
    const int codigo = codigoMunicipio.trimmed().toInt(&ok);
    if (valido)
        *valido = ok;
    const RegraMunicipioAgili *outra = nullptr;
    for (const auto &r : kRegras) {
        if (ok && r.codigo == codigo)
            return r;
        // Remembered rather than returned, so the 0 row may stand anywhere in the table without
        // hiding a later match.
        if (r.codigo == 0)
            outra = &r;
    }
    return *outra;
}

QString AgiliTipoRPSParaTexto(TnfseTipoRPS valor) { return textoOuVazio(valor, kTipoRps); }
QString AgiliSimNaoParaTexto(TnfseSimNao valor) { return textoOuVazio(valor, kSimNao); }
QString AgiliRegimeEspecialParaTexto(TnfseRegimeEspecialTributacao valor) { return textoOuVazio(valor, kRegime); }
QString AgiliExigibilidadeParaTexto(TnfseExigibilidadeISS valor) { return textoOuVazio(valor, kExigibilidade); }
QString AgiliResponsavelRetencaoParaTexto(TnfseResponsavelRetencao valor) { return textoOuVazio(valor, kResponsavel); }

QString AgiliFormatarCnae(const QString &cnae)
{
    // Seven digits are split 2, 1, 1, 1 and 2: 6201501 becomes 62.0.1-5.01. Any other length comes
    // back as bare digits, without punctuation.
    const QString d = ExtrairDigitos(cnae);
    if (d.size() != 7)
        return d;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 1) + QLatin1Char('.') + d.mid(3, 1) + QLatin1Char('-') + d.mid(4, 1) +
           QLatin1Char('.') + d.mid(5, 2);
}

QString AgiliItemLei116(const QString &item)
{
    // Going through a number removes leading zeros, and the last two digits become the subitem:
    // 01.07 gives 107 and then 1.07, while 14.01 stays 14.01. One or two digits get no point, and
    // text without digits gives 0.
    const QString d = ExtrairDigitos(item);
    qlonglong n = 0;
    for (const QChar ch : d)
        n = n * 10 + (ch.unicode() - u'0');  // digits only: no overflow for a service-list code
    const QString t = QString::number(n);
    return t.size() > 2 ? t.left(t.size() - 2) + QLatin1Char('.') + t.right(2) : t;
}

const LayoutVersionado &LayoutAgili()
{
    static const LayoutVersionado layout = montar();
    return layout;
}

bool TNFSeW_Agili::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    DefTipos = ServicoEnviar;
    PrepararAtributo();
    // Must come before the writing, since the opening of the identification group reads this ID.
    // Number 123 and series A give 123A.
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    const TnfseProvedor versao = VersaoNFSe == TVersaoNFSe::ve100 ? TnfseProvedor::proAgili : TnfseProvedor::proAgiliv2;
    ContextoEscrita contexto{*NFSe, versao, QuebradeLinha, Identificador, VersaoDados, Atributo};
    // Set separately from the provider value because the CNAE condition in linhasCodigos reads the
    // exact version while the lines are being written.
    contexto.versao = VersaoNFSe;
    EscreverCampos(Gerador, LayoutAgili().Para(versao), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // A false result means that alerts were collected, not that nothing was written: the XML is
    // complete in Gerador by this point.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
