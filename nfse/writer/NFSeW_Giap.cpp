/*
 * Writes the Giap notaFiscal document from one flat list of rows, built once and used for each
 * note. montar() opens the outer group, lets three helpers append their groups and closes it
 * again, so the order of the appends is the order of the elements. GerarXml() sets the prefix and
 * the decimal point, gives the note its id and passes the list to EscreverCampos. The rows read
 * the note through the context, by way of the small accessors val(), tom() and local().
 */
#include "nfse/writer/NFSeW_Giap.h"

#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorGiap(TNFSeW *front) { return std::make_unique<TNFSeW_Giap>(front); }

namespace {

using C = const ContextoEscrita &;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
// The place of service is the address in the provider's block; the dadosServico rows take nothing
// from the service's own municipality fields.
const TEndereco &local(C c) { return c.nfse.PrestadorServico.Endereco; }

// The key and the tag are separate because bairro, cep, cidade and others occur for both the
// service place and the taker: the tag is the same, while the key gets servico. or tomador. in
// front. A row is required once unless it passes another occ.
LinhaCampo str(const char *chave, const char *tag, qint16 max, QString (*f)(C), qint16 occ = 1)
{
    return Campo(chave, "", tag, tcStr, 1, max, occ, [f](C c) { return QVariant(f(c)); });
}
// The tax amounts are bounded by their own width: the layout's maximum of 2 fits no amount.
LinhaCampo de2(const char *tag, Currency TValores::*v)
{
    return Campo(tag, "", tag, tcDe2, 1, 15, 1, [v](C c) { return Moeda(val(c).*v); });
}

// The taker's city name comes from the municipality table by its code. Only for code 9999999 is
// the name taken from the note, so for other codes the note's own xMunicipio has no effect.
QString cidadeTomador(C c)
{
    const QString &codigo = tom(c).Endereco.CodigoMunicipio;
    if (codigo == QLatin1String("9999999"))
        return tom(c).Endereco.xMunicipio;
    bool ok = false;
    // An empty or non-numeric code leaves ok false and is looked up as 0; the text 3550308 is
    // looked up as that number.
    const int n = codigo.toInt(&ok);
    return tables::MunicipioIBGEToNome(ok ? n : 0);
}

void linhasPrestadorELocal(LayoutCampos &l)
{
    l.push_back(Grupo(QStringLiteral("dadosPrestador")));
    l.push_back(Campo("dataEmissao", "", "dataEmissao", tcDatVcto, 1, 21, 1, [](C c) { return QVariant(c.nfse.DataEmissaoRps); }));
    l.push_back(str("im", "im", 11, [](C c) { return c.nfse.Prestador.InscricaoMunicipal; }));
    l.push_back(str("numeroRps", "numeroRps", 11, [](C c) { return c.nfse.IdentificacaoRps.Numero; }));
    // This row and the next two are the only ones with occurrence 0. Trimming makes a value of
    // nothing but blanks empty, so that it counts as absent.
    l.push_back(str("numeroNota", "numeroNota", 11, [](C c) { return c.nfse.Numero.trimmed(); }, 0));
    l.push_back(str("codigoVerificacao", "codigoVerificacao", 11, [](C c) { return c.nfse.CodigoVerificacao.trimmed(); }, 0));
    l.push_back(str("link", "link", 11, [](C c) { return c.nfse.Link.trimmed(); }, 0));
    l.push_back(FimGrupo(QStringLiteral("dadosPrestador")));
    l.push_back(Grupo(QStringLiteral("dadosServico")));
    l.push_back(str("servico.bairro", "bairro", 25, [](C c) { return local(c).Bairro; }));
    l.push_back(str("servico.cep", "cep", 9, [](C c) { return ExtrairDigitos(local(c).CEP); }));
    l.push_back(str("servico.cidade", "cidade", 30, [](C c) { return local(c).xMunicipio; }));
    l.push_back(str("servico.complemento", "complemento", 30, [](C c) { return local(c).Complemento; }));
    l.push_back(str("servico.logradouro", "logradouro", 50, [](C c) { return local(c).Endereco; }));
    l.push_back(str("servico.numero", "numero", 10, [](C c) { return local(c).Numero; }));
    l.push_back(str("servico.pais", "pais", 9, [](C c) { return local(c).xPais; }));
    l.push_back(str("servico.uf", "uf", 2, [](C c) { return local(c).UF; }));
    l.push_back(FimGrupo(QStringLiteral("dadosServico")));
}

void linhasTomador(LayoutCampos &l)
{
    l.push_back(Grupo(QStringLiteral("dadosTomador")));
    l.push_back(str("tomador.bairro", "bairro", 50, [](C c) { return tom(c).Endereco.Bairro; }));
    l.push_back(str("tomador.cep", "cep", 9, [](C c) { return ExtrairDigitos(tom(c).Endereco.CEP); }));
    l.push_back(str("tomador.cidade", "cidade", 50, cidadeTomador));
    l.push_back(str("tomador.complemento", "complemento", 60, [](C c) { return tom(c).Endereco.Complemento; }));
    l.push_back(str("documento", "documento", 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj); }));
    l.push_back(str("email", "email", 60, [](C c) { return tom(c).Contato.Email; }));
    l.push_back(str("ie", "ie", 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.InscricaoEstadual); }));
    l.push_back(str("tomador.logradouro", "logradouro", 50, [](C c) { return tom(c).Endereco.Endereco; }));
    l.push_back(str("nomeTomador", "nomeTomador", 120, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("tomador.numero", "numero", 50, [](C c) { return tom(c).Endereco.Numero; }));
    l.push_back(str("tomador.pais", "pais", 50, [](C c) { return tom(c).Endereco.xPais; }));
    // The kind follows from the number of digits alone: 11 gives F and any other count gives J, an
    // empty document included. Punctuation does not matter, since the digits are extracted before
    // they are counted.
    l.push_back(str("tipoDoc", "tipoDoc", 120, [](C c) {
        return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj).size() == 11 ? QStringLiteral("F") : QStringLiteral("J");
    }));
    l.push_back(str("tomador.uf", "uf", 50, [](C c) { return tom(c).Endereco.UF; }));
    l.push_back(FimGrupo(QStringLiteral("dadosTomador")));
}

void linhasDetalhe(LayoutCampos &l)
{
    l.push_back(Grupo(QStringLiteral("detalheServico")));
    l.push_back(de2("cofins", &TValores::ValorCofins));
    l.push_back(de2("csll", &TValores::ValorCsll));
    l.push_back(de2("deducaoMaterial", &TValores::ValorDeducoes));
    l.push_back(de2("descontoIncondicional", &TValores::DescontoIncondicionado));
    l.push_back(de2("inss", &TValores::ValorInss));
    l.push_back(de2("ir", &TValores::ValorIr));
    l.push_back(de2("issRetido", &TValores::ValorIssRetido));
    // The note is written as a single item: its rate, codes, description and value come from the
    // service as a whole, and the service's item list is not walked.
    l.push_back(Grupo(QStringLiteral("item")));
    l.push_back(Campo("aliquota", "", "aliquota", tcDe2, 1, 15, 1, [](C c) { return QVariant(val(c).Aliquota); }));
    l.push_back(str("cnae", "cnae", 8, [](C c) { return ExtrairDigitos(c.nfse.Servico.CodigoCnae); }));
    l.push_back(str("codigo", "codigo", 4, [](C c) { return ExtrairDigitos(c.nfse.Servico.ItemListaServico); }));
    // A semicolon in the description stands for a line break and is replaced by the break text of
    // the context. With a break text of | the description A;B is written as A|B. The replacement
    // works on a copy, because replace() changes its string and the note must keep its own text.
    l.push_back(Campo("descricao", "", "descricao", tcStr, 1, 4000, 1, [](C c) {
        return QVariant(QString(c.nfse.Servico.Discriminacao).replace(QLatin1Char(';'), c.quebraLinha));
    }));
    l.push_back(de2("valor", &TValores::ValorServicos));
    l.push_back(FimGrupo(QStringLiteral("item")));
    l.push_back(str("obs", "obs", 4000, [](C c) { return c.nfse.OutrasInformacoes; }));
    l.push_back(de2("pisPasep", &TValores::ValorPis));
    l.push_back(FimGrupo(QStringLiteral("detalheServico")));
}

LayoutCampos montar()
{
    LayoutCampos l{Grupo(QStringLiteral("notaFiscal"))};
    // Each helper closes the groups it opens, so the list is balanced between the calls and only
    // notaFiscal stays open until the end.
    linhasPrestadorELocal(l);
    linhasTomador(l);
    linhasDetalhe(l);
    l.push_back(FimGrupo(QStringLiteral("notaFiscal")));
    return l;
}

const LayoutCampos &LayoutGiap()
{
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

bool TNFSeW_Giap::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    Atributo.clear();
    // The id is the digits of the RPS number followed by the series as it stands: number 123 and
    // series A1 give 123A1. It is stored in the note itself, so generating changes the note, and
    // it has to be set before gtAjustarRegistros receives it below.
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutGiap(), contexto);
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
