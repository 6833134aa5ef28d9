/*
 * Writes the EnvNfe request, a long flat list in which unused numbered slots are present as blanks
 * or zeros. GerarXml opens the group, writes the credentials directly, then walks a shared table
 * of rows built once from three blocks. The credentials stay out of the table because they depend
 * on the environment and on the test accounts, which the row context does not carry. Most rows
 * come from small helpers that fix the limits and the type attribute, so a new element should be
 * built through them as well.
 */
#include "nfse/writer/NFSeW_WebFisco.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorWebFisco(TNFSeW *front) { return std::make_unique<TNFSeW_WebFisco>(front); }

namespace {

using C = const ContextoEscrita &;

// Goes on each element inside EnvNfe, including numbers and dates; the group tag itself does not
// carry it.
const QString kTipo = QStringLiteral("xsi:type=\"xsd:string\"");

const TValores &val(C c) { return c.nfse.Servico.Valores; }
bool simples(C c) { return c.nfse.OptanteSimplesNacional == TnfseSimNao::snSim; }
// The pointer refers to an item held by the note and is null when there are none, so callers must
// test it before use.
const TItemServicoCollectionItem *primeiroItem(C c)
{
    return c.nfse.Servico.ItemServico.Count() > 0 ? c.nfse.Servico.ItemServico.Items(0) : nullptr;
}

// Common base of the row helpers: minimum length 1, one occurrence and the type attribute. Rows
// that may be blank have to lower the minimum, as vazio does.
LinhaCampo campo(const QString &tag, TpcnTipoCampo tipo, qint16 max, ValorCampo valor)
{
    LinhaCampo l = Campo(tag, QString(), tag, tipo, 1, max, 1, std::move(valor));
    l.atributo = kTipo;
    return l;
}
LinhaCampo str(const char *tag, qint16 max, QString (*f)(C))
{
    return campo(QString::fromLatin1(tag), tcStr, max, [f](C c) { return QVariant(f(c)); });
}
LinhaCampo de2(const char *tag, qint16 max, Currency TValores::*v)
{
    return campo(QString::fromLatin1(tag), tcDe2, max, [v](C c) { return Moeda(val(c).*v); });
}
// A slot the program never fills: no value of the note is missing, so no alert.
LinhaCampo vazio(const QString &tag, qint16 max)
{
    LinhaCampo l = campo(tag, tcStr, max, {});
    l.min = 0;
    return l;
}
// For amounts the request must carry although the note supplies none; the value is a constant and
// ignores the context.
LinhaCampo zero(const QString &tag, qint16 max) { return campo(tag, tcDe2, max, [](C) { return QVariant(0.0); }); }

// Both ends are included: "item" from 2 to 3 gives item2 and item3. The row maker is a function
// pointer, so vazio and zero can both be passed because they share a signature.
void faixa(LayoutCampos &l, const char *prefixo, int de, int ate, LinhaCampo (*linha)(const QString &, qint16), qint16 max)
{
    for (int i = de; i <= ate; ++i)
        l.push_back(linha(QString::fromLatin1(prefixo) + QString::number(i), max));
}

// The first item's value, or an empty element with its alert when the note has no item.
LinhaCampo doPrimeiroItem(const char *tag, TpcnTipoCampo tipo, qint16 max, QVariant (*f)(const TItemServicoCollectionItem &))
{
    // A Bloco rather than a row, since the field type depends on whether the note has an item,
    // which is known only while writing.
    return Bloco(QString::fromLatin1(tag), [tag, tipo, max, f](TGerador &g, C c) {
        const TItemServicoCollectionItem *i = primeiroItem(c);
        // Without an item the type falls back to text, because an empty string is not a decimal;
        // the minimum length stays 1 so that the gap is reported.
        g.wCampo(i ? tipo : tcStr, QString(), QString::fromLatin1(tag), 1, max, 1, i ? f(*i) : QVariant(QString()),
                 QString(), true, kTipo);
    });
}

void linhasTomador(LayoutCampos &l)
{
    l.push_back(str("ctr", 8, [](C c) { return c.nfse.IdentificacaoRps.Numero; }));
    // Written as stored, with no digits extracted; 18 positions are what a punctuated CNPJ takes.
    l.push_back(str("cnpj", 18, [](C c) { return c.nfse.Tomador.IdentificacaoTomador.CpfCnpj; }));
    l.push_back(str("cnpjn", 60, [](C c) { return c.nfse.Tomador.RazaoSocial; }));
    l.push_back(str("ie", 20, [](C c) { return c.nfse.Tomador.IdentificacaoTomador.InscricaoEstadual; }));
    l.push_back(str("im", 15, [](C c) { return c.nfse.Tomador.IdentificacaoTomador.InscricaoMunicipal; }));
    l.push_back(str("lgr", 60, [](C c) { return c.nfse.Tomador.Endereco.Endereco; }));
    l.push_back(str("num", 6, [](C c) { return c.nfse.Tomador.Endereco.Numero; }));
    l.push_back(str("cpl", 20, [](C c) { return c.nfse.Tomador.Endereco.Complemento; }));
    l.push_back(str("bai", 40, [](C c) { return c.nfse.Tomador.Endereco.Bairro; }));
    l.push_back(str("cid", 40, [](C c) { return c.nfse.Tomador.Endereco.xMunicipio; }));
    l.push_back(str("est", 2, [](C c) { return c.nfse.Tomador.Endereco.UF; }));
    l.push_back(str("cep", 8, [](C c) { return c.nfse.Tomador.Endereco.CEP; }));
    l.push_back(str("fon", 12, [](C c) { return c.nfse.Tomador.Contato.Telefone; }));
    l.push_back(str("mail", 50, [](C c) { return c.nfse.Tomador.Contato.Email; }));
    l.push_back(campo(QStringLiteral("dat"), tcDatVcto, 10, [](C c) { return QVariant(c.nfse.DataEmissao); }));
    // Each of the six slots gives three rows in a run, f1n, f1d, f1v and then f2n, so the loop
    // must not be split by suffix.
    for (int i = 1; i <= 6; ++i) {
        const QString f = QStringLiteral("f") + QString::number(i);
        l.push_back(vazio(f + QLatin1Char('n'), 15));
        l.push_back(vazio(f + QLatin1Char('d'), 10));
        l.push_back(zero(f + QLatin1Char('v'), 12));
    }
}

void linhasServico(LayoutCampos &l)
{
    const auto aliquota = [](C c) { return QVariant(val(c).Aliquota); };
    l.push_back(str("item1", 5, [](C c) { return c.nfse.Servico.ItemListaServico; }));
    // Slots 2 and 3 follow the filled first one here; slots 4 to 8 are appended later by
    // linhasFinais, as the layout places them apart.
    faixa(l, "item", 2, 3, vazio, 5);
    l.push_back(campo(QStringLiteral("aliq1"), tcDe2, 5, aliquota));
    faixa(l, "aliq", 2, 3, zero, 5);
    l.push_back(doPrimeiroItem("val1", tcDe2, 12, [](const TItemServicoCollectionItem &i) { return Moeda(i.ValorUnitario); }));
    faixa(l, "val", 2, 3, zero, 12);
    // "0000" stands for a service whose municipality of incidence is the provider's own; otherwise
    // the code of the service is sent. The incidence is a number, so it is turned into text for
    // the comparison.
    l.push_back(str("loc", 4, [](C c) {
        const TDadosServico &s = c.nfse.Servico;
        return c.nfse.PrestadorServico.Endereco.CodigoMunicipio == QString::number(s.MunicipioIncidencia)
                   ? QStringLiteral("0000")
                   : s.CodigoMunicipio;
    }));
    l.push_back(str("ret", 3, [](C c) {
        return val(c).IssRetido == TnfseSituacaoTributaria::stRetencao ? QStringLiteral("SIM") : QStringLiteral("NAO");
    }));
    l.push_back(doPrimeiroItem("txt", tcStr, 720, [](const TItemServicoCollectionItem &i) { return QVariant(i.Descricao); }));
    // The total of the services, unlike val1 above, which is the unit value of the first item.
    l.push_back(de2("val", 12, &TValores::ValorServicos));
    l.push_back(de2("valtrib", 12, &TValores::ValorServicos));
    l.push_back(de2("iss", 12, &TValores::ValorIss));
    l.push_back(de2("issret", 12, &TValores::ValorIssRetido));
    l.push_back(de2("desci", 12, &TValores::DescontoIncondicionado));
    l.push_back(de2("desco", 12, &TValores::DescontoCondicionado));
    // Bases and rates are two separate loops because all the bases must precede the rates, and
    // their widths differ, 12 against 6.
    for (const char *t : {"binss", "birrf", "bcsll", "bpis", "bcofins"})
        l.push_back(zero(QString::fromLatin1(t), 12));
    for (const char *t : {"ainss", "airrf", "acsll", "apis", "acofins"})
        l.push_back(zero(QString::fromLatin1(t), 6));
    l.push_back(de2("inss", 12, &TValores::ValorInss));
    l.push_back(zero(QStringLiteral("irrf"), 12));
    l.push_back(zero(QStringLiteral("csll"), 12));
    l.push_back(de2("pis", 12, &TValores::ValorPis));
    l.push_back(de2("cofins", 12, &TValores::ValorCofins));
}

// Completes the numbered series begun in linhasServico, so it has to run after it for slot 4 to
// follow slot 3.
void linhasFinais(LayoutCampos &l)
{
    faixa(l, "item", 4, 8, vazio, 5);
    faixa(l, "aliq", 4, 8, zero, 5);
    faixa(l, "val", 4, 8, zero, 12);
    // Repeats the list item already sent as item1; the rate and the service total are likewise
    // repeated in alqser1 and valser1.
    l.push_back(str("iteser1", 5, [](C c) { return c.nfse.Servico.ItemListaServico; }));
    faixa(l, "iteser", 2, 8, vazio, 5);
    l.push_back(campo(QStringLiteral("alqser1"), tcDe2, 5, [](C c) { return QVariant(val(c).Aliquota); }));
    faixa(l, "alqser", 2, 8, zero, 5);
    l.push_back(de2("valser1", 12, &TValores::ValorServicos));
    faixa(l, "valser", 2, 8, zero, 12);
    l.push_back(vazio(QStringLiteral("paisest"), 60));
    // Outside the Simples the gross revenue goes out as zero even if the note holds a value.
    l.push_back(campo(QStringLiteral("sssrecbr"), tcDe2, 12,
                      [](C c) { return simples(c) ? Moeda(c.nfse.Prestador.ValorReceitaBruta) : QVariant(0.0); }));
    l.push_back(vazio(QStringLiteral("ssanexo"), 15));
    // Outside the Simples the start date is a blank the provider expects; inside, the note's own value.
    l.push_back(Bloco(QStringLiteral("ssdtini"), [](TGerador &g, C c) {
        const bool s = simples(c);
        const QString data = s ? c.nfse.Prestador.DataInicioAtividade.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        // The minimum length follows the regime: under the Simples a missing date, which Qt
        // formats as empty text, counts as an absent value, while outside it the blank is within
        // limits.
        g.wCampo(tcStr, QString(), QStringLiteral("ssdtini"), s ? 1 : 0, 10, 1, data, QString(), true, kTipo);
    }));
    l.push_back(vazio(QStringLiteral("percded"), 6));
    // The index is the outer loop, so the order is itemsac1, itemsaq1, itemsav1, itemsac2 and so
    // on, 15 rows in all.
    for (int i = 1; i <= 5; ++i)
        for (const char *t : {"itemsac", "itemsaq", "itemsav"})
            l.push_back(vazio(QString::fromLatin1(t) + QString::number(i), 60));
}

LayoutCampos montar()
{
    LayoutCampos l;
    linhasTomador(l);
    linhasServico(l);
    linhasFinais(l);
    return l;
}

const LayoutCampos &LayoutWebFisco()
{
    // Shared by all generations; the rows must read from the context and keep no value of a note.
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

// Needs EnvNfe already open and must run before the layout rows, since these four elements head
// the group.
void TNFSeW_WebFisco::EscreverCredenciais()
{
    const TIdentificacaoPrestador &p = NFSe->Prestador;
    const bool teste = Ambiente == TpcnTipoAmbiente::taHomologacao;
    // The test environment has separate users and issuers for Simples and other taxpayers, while
    // the password and the city hall's CNPJ are common to both.
    const bool s = NFSe->OptanteSimplesNacional == TnfseSimNao::snSim;
    const CredenciaisTesteWebFisco &t = CredenciaisHomologacao;
    // Surrounding blanks are dropped, so " 123 " gives 123; text that is not a whole number gives
    // 0.
    const auto inteiro = [](const QString &v) { return QVariant(v.trimmed().toLongLong()); };
    // The note's own user is already numeric, so just the test user, kept as text, goes through
    // the conversion. Both branches are QVariant because the conditional needs one type.
    const QVariant usuario = teste ? inteiro(s ? t.UsuarioTesteSimples : t.UsuarioTesteDemais) : QVariant(p.Usuario);
    const QVariant senha = inteiro(teste ? t.SenhaTeste : p.Senha);
    Gerador.wCampo(tcInt, QString(), QStringLiteral("usuario"), 1, 6, 1, usuario, QString(), true, kTipo);
    Gerador.wCampo(tcInt, QString(), QStringLiteral("pass"), 1, 6, 1, senha, QString(), true, kTipo);
    Gerador.wCampo(tcStr, QString(), QStringLiteral("prf"), 1, 18, 1, teste ? t.CnpjPrefeituraTeste : p.CNPJ_Prefeitura,
                   QString(), true, kTipo);
    const QString usr = teste ? (s ? t.CnpjPrestadorTesteSimples : t.CnpjPrestadorTesteDemais) : p.Cnpj;
    Gerador.wCampo(tcStr, QString(), QStringLiteral("usr"), 1, 18, 1, usr, QString(), true, kTipo);
}

bool TNFSeW_WebFisco::GerarXml()
{
    IniciarGeracao();
    // Set before the group is opened, so that EnvNfe and its content share the prefix, and cleared
    // after the closing tag.
    Gerador.Prefixo = Prefixo4;
    // With the short form off, blank slots such as f1n are written as an opening and a closing
    // tag.
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    Gerador.wGrupo(QStringLiteral("EnvNfe"));
    EscreverCredenciais();
    EscreverCampos(Gerador, LayoutWebFisco(), contexto);
    Gerador.wGrupo(QStringLiteral("/EnvNfe"));
    Gerador.Prefixo.clear();
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
