/*
 * Writes one service note as an nfd record inside a tbnfd element. GerarXml writes the outer
 * element itself, with the prefix, and leaves the inside to EscreverCampos, which follows a table
 * built once by montar and reads the note through a ContextoEscrita. Instalments and services vary
 * in number, so a block in the middle of the table, escreverListas, writes them straight to the
 * generator. The prefix is switched on and off around these steps, so their order matters.
 */
#include "nfse/writer/NFSeW_SMARAPD.h"

#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorSMARAPD(TNFSeW *front) { return std::make_unique<TNFSeW_SMARAPD>(front); }

namespace {

using C = const ContextoEscrita &;

// The layout's own bounds of the federal taxes, the deduction total and the RPS number (two
// characters) fit no real value: they are bounded by their width.
constexpr qint16 kLargura = 15;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
// The code 9999999 marks a taker abroad. It is compared as text, so the field must hold exactly
// these seven digits.
bool estrangeiro(C c) { return tom(c).Endereco.CodigoMunicipio == QLatin1String("9999999"); }

// Takes a plain function pointer, so a lambda passed here cannot capture anything and must get all
// it needs from the context. The tag doubles as the key.
LinhaCampo str(const char *tag, qint16 max, QString (*f)(C))
{
    return Campo(tag, "", tag, tcStr, 1, max, 1, [f](C c) { return QVariant(f(c)); });
}
// Constants, the empty ones included, raise no alert.
LinhaCampo fixo(const char *chave, const char *tag, const char *valor)
{
    // An empty constant lowers the minimum width to 0, any other keeps it at 1: "" gives 0 and "0"
    // gives 1. The pointer is kept, so valor must be a literal.
    return Campo(chave, "", tag, tcStr, *valor ? 1 : 0, 255, 1, [valor](C) { return QVariant(QString::fromLatin1(valor)); });
}
LinhaCampo de2(const char *tag, Currency TValores::*v)
{
    return Campo(tag, "", tag, tcDe2, 1, kLargura, 1, [v](C c) { return Moeda(val(c).*v); });
}

// A taker abroad has the city name taken from the address as typed. Otherwise the name is looked
// up by code; when the code is empty or not a number, toInt fails and 3202405 is looked up in its
// place.
QString cidadeTomador(C c)
{
    if (estrangeiro(c))
        return tom(c).Endereco.xMunicipio;
    bool ok = false;
    const int n = tom(c).Endereco.CodigoMunicipio.toInt(&ok);
    return tables::MunicipioIBGEToNome(ok ? n : 3202405);
}

void linhasTomador(LayoutCampos &l)
{
    l.push_back(str("razaotomador", 120, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("tppessoa", 120, [](C c) {
        // Tested first, because the length of a foreign document says nothing here. After that 11
        // digits give F and any other length J, a missing document included.
        if (estrangeiro(c))
            return QStringLiteral("O");
        return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj).size() == 11 ? QStringLiteral("F") : QStringLiteral("J");
    }));
    // Repeats the legal name; the row above has the same source.
    l.push_back(str("nomefantasiatomador", 120, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("enderecotomador", 50, [](C c) { return tom(c).Endereco.Endereco; }));
    l.push_back(str("numeroendereco", 50, [](C c) { return tom(c).Endereco.Numero; }));
    l.push_back(str("cidadetomador", 50, cidadeTomador));
    l.push_back(str("estadotomador", 50, [](C c) { return tom(c).Endereco.UF; }));
    l.push_back(str("paistomador", 50, [](C c) { return tom(c).Endereco.xPais; }));
    l.push_back(str("fonetomador", 60, [](C c) { return tom(c).Contato.Telefone; }));
    l.push_back(fixo("faxtomador", "faxtomador", ""));
    // Without the hyphen a postal code such as 01310-100 becomes 01310100 and fits the eight
    // characters.
    l.push_back(str("ceptomador", 8, [](C c) { return ExtrairDigitos(tom(c).Endereco.CEP); }));
    l.push_back(str("bairrotomador", 50, [](C c) { return tom(c).Endereco.Bairro; }));
    l.push_back(str("emailtomador", 60, [](C c) { return tom(c).Contato.Email; }));
    l.push_back(str("cpfcnpjtomador", 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj); }));
    l.push_back(str("inscricaoestadualtomador", 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.InscricaoEstadual); }));
    l.push_back(str("inscricaomunicipaltomador", 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.InscricaoMunicipal); }));
    l.push_back(str("observacao", 500, [](C c) { return c.nfse.OutrasInformacoes; }));
}

// Runs in the middle of the nfd rows, while the generator's prefix is empty. Every group opened
// here must be closed here, or the rows that follow would land inside it.
void escreverListas(TGerador &g, C c)
{
    const TParcelasCollection &parcelas = c.nfse.CondicaoPagamento.Parcelas;
    // Opened outside the loop, so a note without instalments still gets the tbfatura element;
    // tbservico works the same way.
    g.wGrupo(QStringLiteral("tbfatura"));
    for (int i = 0; i < parcelas.Count(); ++i) {
        const TParcelasCollectionItem &p = *parcelas.Items(i);
        g.wGrupo(QStringLiteral("fatura"));
        g.wCampo(tcStr, QString(), QStringLiteral("numfatura"), 1, 12, 1, QString::number(p.Parcela));
        g.wCampo(tcDatVcto, QString(), QStringLiteral("vencimentofatura"), 1, 12, 1, p.DataVencimento);
        g.wCampo(tcDe2, QString(), QStringLiteral("valorfatura"), 1, 12, 1, Moeda(p.Valor));
        g.wGrupo(QStringLiteral("/fatura"));
    }
    g.wGrupo(QStringLiteral("/tbfatura"));
    // Retention is a property of the note, so the answer is worked out once and repeated in each
    // service.
    const QString retido = val(c).IssRetido == TnfseSituacaoTributaria::stRetencao ? QStringLiteral("true") : QStringLiteral("false");
    const auto &itens = c.nfse.Servico.ItemServico;
    g.wGrupo(QStringLiteral("tbservico"));
    for (int i = 0; i < itens.Count(); ++i) {
        const TItemServicoCollectionItem &it = *itens.Items(i);
        g.wGrupo(QStringLiteral("servico"));
        g.wCampo(tcDe2, QString(), QStringLiteral("quantidade"), 1, 15, 1, Moeda(it.Quantidade));
        g.wCampo(tcStr, QString(), QStringLiteral("descricao"), 1, 255, 1, it.Descricao);
        g.wCampo(tcStr, QString(), QStringLiteral("codatividade"), 1, 20, 1, it.CodLCServ);
        g.wCampo(tcDe2, QString(), QStringLiteral("valorunitario"), 1, 15, 1, Moeda(it.ValorUnitario));
        g.wCampo(tcDe2, QString(), QStringLiteral("aliquota"), 1, 15, 1, it.Aliquota);
        g.wCampo(tcStr, QString(), QStringLiteral("impostoretido"), 1, 5, 1, retido);
        g.wGrupo(QStringLiteral("/servico"));
    }
    g.wGrupo(QStringLiteral("/tbservico"));
}

// The order of the rows is the order of the elements in nfd. Values come from functions run at
// writing time, since the table outlives any single note.
LayoutCampos montar()
{
    LayoutCampos l{Grupo(QStringLiteral("nfd"))};
    l.push_back(fixo("numeronfd", "numeronfd", "0"));
    l.push_back(str("codseriedocumento", 12, [](C c) { return c.nfse.IdentificacaoRps.Serie; }));
    l.push_back(str("codnaturezaoperacao", 12, [](C c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); }));
    l.push_back(fixo("codigocidade", "codigocidade", "3"));
    l.push_back(str("inscricaomunicipalemissor", 11, [](C c) { return c.nfse.Prestador.InscricaoMunicipal; }));
    l.push_back(Campo("dataemissao", "", "dataemissao", tcDatVcto, 1, 21, 1, [](C c) { return QVariant(c.nfse.DataEmissao); }));
    linhasTomador(l);
    // Has to stay between the taker and the carrier, where the two lists belong in the record.
    l.push_back(Bloco("listas", escreverListas));
    l.push_back(str("razaotransportadora", 255, [](C c) { return c.nfse.Transportadora.xNomeTrans; }));
    l.push_back(str("cpfcnpjtransportadora", 20, [](C c) { return ExtrairDigitos(c.nfse.Transportadora.xCpfCnpjTrans); }));
    l.push_back(str("enderecotransportadora", 255, [](C c) { return c.nfse.Transportadora.xEndTrans; }));
    l.push_back(fixo("tipofrete", "tipofrete", "2"));
    // The key differs from the tag to set this element apart from the quantidade inside each
    // service.
    l.push_back(fixo("frete.quantidade", "quantidade", ""));
    l.push_back(fixo("especie", "especie", ""));
    l.push_back(fixo("pesoliquido", "pesoliquido", "0"));
    l.push_back(fixo("pesobruto", "pesobruto", "0"));
    l.push_back(de2("pis", &TValores::ValorPis));
    l.push_back(de2("cofins", &TValores::ValorCofins));
    l.push_back(de2("csll", &TValores::ValorCsll));
    l.push_back(de2("irrf", &TValores::ValorIr));
    l.push_back(de2("inss", &TValores::ValorInss));
    // One construction-deduction pair: the reader takes the first occurrence of each element.
    l.push_back(str("descdeducoesconstrucao", 500, [](C c) { return val(c).JustificativaDeducao; }));
    l.push_back(de2("totaldeducoesconstrucao", &TValores::ValorDeducoes));
    // Compares the two municipality codes as text, so they must be written alike: 3550308 on both
    // sides gives true. Two empty codes are equal as well.
    l.push_back(str("tributadonomunicipio", 5, [](C c) {
        return tom(c).Endereco.CodigoMunicipio == c.nfse.PrestadorServico.Endereco.CodigoMunicipio ? QStringLiteral("true")
                                                                                                  : QStringLiteral("false");
    }));
    l.push_back(str("numerort", kLargura, [](C c) { return c.nfse.IdentificacaoRps.Numero; }));
    l.push_back(fixo("codigoseriert", "codigoseriert", "17"));
    l.push_back(Campo("dataemissaort", "", "dataemissaort", tcDatVcto, 1, 21, 1, [](C c) { return QVariant(c.nfse.DataEmissaoRps); }));
    // The only row of the table with an occurrence of 0, so it is the one that may be missing.
    l.push_back(Campo("fatorgerador", "", "fatorgerador", tcStr, 1, 21, 0, [](C c) { return QVariant(c.nfse.Competencia); }));
    l.push_back(FimGrupo(QStringLiteral("nfd")));
    return l;
}

const LayoutCampos &LayoutSMARAPD()
{
    // Built on first use and shared by later notes.
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

bool TNFSeW_SMARAPD::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Must be set before the first amount is written: 1234.50 then comes out as 1234,50, in the
    // rows and in the lists alike.
    Gerador.Opcoes.DecimalChar = QLatin1Char(',');
    Atributo.clear();
    Gerador.wGrupo(QStringLiteral("tbnfd"));
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    // The prefix belongs to tbnfd alone; nfd and everything inside it are written without one.
    Gerador.Prefixo.clear();
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutSMARAPD(), contexto);
    // Restored so that the closing tag matches the opening tbnfd; without it the XML would not be
    // well formed.
    Gerador.Prefixo = Prefixo4;
    Gerador.wGrupo(QStringLiteral("/tbnfd"));
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // False as soon as one field has raised an alert, though the record has been written to its
    // end by then.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
