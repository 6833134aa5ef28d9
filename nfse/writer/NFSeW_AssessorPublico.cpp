/*
 * Writes an RPS as a single NOTA record driven by a table of rows. A field row pairs a tag with a
 * small function that reads the note from the context passed in at write time, so the table holds
 * no note data and one copy serves successive notes. The table joins the general data, the buyer,
 * the federal taxes and the repeated service items, and its row order is the order of the output.
 * GerarXml prepares the generator, runs the table through it and reports the result by way of the
 * generator's alert list.
 */
#include "nfse/writer/NFSeW_AssessorPublico.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorAssessorPublico(TNFSeW *front) { return std::make_unique<TNFSeW_AssesorPublico>(front); }

namespace {

using C = const ContextoEscrita &;

// No schema is published: a value is bounded by its own width, so only a missing one raises an alert.
constexpr qint16 kMaximo = 2000;
// The repeated group keeps a reference to its profile.
const PerfilProvedor kSemAjustes;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
// True when the service is taxed in another municipality than the one in CodigoMunicipio. The
// comparison is between texts: "3550308" against the integer 3550308 gives false, and LOCAL
// becomes "D". The same test gates UFFORA and MUNICIPIOFORA, so those two accompany "F" and are
// left out with "D".
bool fora(C c) { return c.nfse.Servico.CodigoMunicipio != QString::number(c.nfse.Servico.MunicipioIncidencia); }

LinhaCampo str(const char *tag, ValorCampo valor, CondicaoCampo condicao = {})
{
    return Campo(tag, "", tag, tcStr, 1, kMaximo, 1, std::move(valor), std::move(condicao));
}
// Takes a plain function pointer, so the lambdas passed here cannot capture anything; what they
// need has to come from the context.
LinhaCampo txt(const char *tag, QString (*f)(C)) { return str(tag, [f](C c) { return QVariant(f(c)); }); }
LinhaCampo fixo(const char *tag, const char *valor, CondicaoCampo condicao = {})
{
    // Only the pointer is captured and the text is read at write time. The table lives until the
    // program ends, so pass string literals, not a temporary buffer.
    return str(tag, [valor](C) { return QVariant(QString::fromLatin1(valor)); }, std::move(condicao));
}
LinhaCampo de2(const char *tag, Currency TValores::*v)
{
    // The member pointer is resolved against the current note on each write, which lets one helper
    // serve any Currency field of TValores.
    return Campo(tag, "", tag, tcDe2, 1, kMaximo, 1, [v](C c) { return Moeda(val(c).*v); });
}

// A federal tax and, when withheld, its flag.
void retencao(LayoutCampos &l, const char *tag, const char *flag, Currency TValores::*v)
{
    l.push_back(de2(tag, v));
    // The amount row has no condition, but the flag row does. With ValorPis at 12.50 the output
    // has PIS and RETPIS "S"; with zero it has PIS alone, as no "N" is ever written.
    l.push_back(fixo(flag, "S", [v](C c) { return val(c).*v > Currency(); }));
}

// Valid only inside the repeated group, where c.item is the index of the service item being
// written. A row outside that group must not call it.
const TItemServicoCollectionItem &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }

// Handed to Repeticao as a function and not called here. Its rows depend on c.item, so the same
// rows describe the first item and the last.
LayoutCampos linhasItem()
{
    return {
        Grupo(QStringLiteral("SERVICO")),
        str("DESCRICAO", [](C c) { return QVariant(item(c).Descricao); }),
        Campo("VALORUNIT", "", "VALORUNIT", tcDe2, 1, kMaximo, 1, [](C c) { return Moeda(item(c).ValorUnitario); }),
        Campo("QUANTIDADE", "", "QUANTIDADE", tcDe4, 1, kMaximo, 1, [](C c) { return Moeda(item(c).Quantidade); }),
        Campo("DESCONTO", "", "DESCONTO", tcDe2, 1, kMaximo, 1, [](C c) { return Moeda(item(c).DescontoIncondicionado); }),
        FimGrupo(QStringLiteral("SERVICO")),
    };
}

// Opens no group of its own, so the buyer's elements sit directly in NOTA beside the general ones.
// PREFIXO and DENTROPAIS are constants and do not depend on the note.
void linhasTomador(LayoutCampos &l)
{
    l.push_back(txt("CPFCNPJ", [](C c) { return tom(c).IdentificacaoTomador.CpfCnpj; }));
    l.push_back(txt("RGIE", [](C c) { return tom(c).IdentificacaoTomador.InscricaoEstadual; }));
    l.push_back(txt("NOMERAZAO", [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(txt("NOMEFANTASIA", [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(txt("MUNICIPIO", [](C c) { return tom(c).Endereco.CodigoMunicipio; }));
    l.push_back(txt("BAIRRO", [](C c) { return tom(c).Endereco.Bairro; }));
    l.push_back(txt("CEP", [](C c) { return tom(c).Endereco.CEP; }));
    l.push_back(fixo("PREFIXO", "RUA"));
    l.push_back(txt("LOGRADOURO", [](C c) { return tom(c).Endereco.Endereco; }));
    l.push_back(txt("COMPLEMENTO", [](C c) { return tom(c).Endereco.Complemento; }));
    l.push_back(txt("NUMERO", [](C c) { return tom(c).Endereco.Numero; }));
    l.push_back(txt("EMAIL", [](C c) { return tom(c).Contato.Email; }));
    l.push_back(fixo("DENTROPAIS", "S"));
}

// Builds the rows in output order. Each Grupo needs its FimGrupo at the right depth: SERVICOS
// closes before NOTA.
LayoutCampos montar()
{
    LayoutCampos l{
        Grupo(QStringLiteral("NOTA")),
        txt("LOTE", [](C c) { return c.nfse.NumeroLote; }),
        txt("SEQUENCIA", [](C c) { return c.nfse.IdentificacaoRps.Numero; }),
        txt("DATAEMISSAO", [](C c) { return c.nfse.DataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")); }),
        Campo("HORAEMISSAO", "", "HORAEMISSAO", tcHor, 1, kMaximo, 1, [](C c) { return QVariant(c.nfse.DataEmissao.time()); }),
        txt("LOCAL", [](C c) { return fora(c) ? QStringLiteral("F") : QStringLiteral("D"); }),
        str("UFFORA", [](C c) { return QVariant(c.nfse.Servico.UFPrestacao); }, fora),
        str("MUNICIPIOFORA", [](C c) { return QVariant(QString::number(c.nfse.Servico.MunicipioIncidencia)); }, fora),
        txt("SITUACAO", [](C c) { return c.nfse.Situacao; }),
        txt("RETIDO", [](C c) {
            // Only stRetencao gives "S"; any other tax situation, including ones added to the
            // enumeration later, falls to "N".
            return val(c).IssRetido == TnfseSituacaoTributaria::stRetencao ? QStringLiteral("S") : QStringLiteral("N");
        }),
        txt("ATIVIDADE", [](C c) { return c.nfse.Servico.ItemListaServico; }),
        Campo("ALIQUOTAAPLICADA", "", "ALIQUOTAAPLICADA", tcDe2, 1, kMaximo, 1, [](C c) { return QVariant(val(c).Aliquota); }),
        de2("DEDUCAO", &TValores::ValorDeducoes),
        de2("IMPOSTO", &TValores::valorOutrasRetencoes),
        de2("RETENCAO", &TValores::ValorIssRetido),
        txt("OBSERVACAO", [](C c) { return c.nfse.Servico.Discriminacao; }),
    };
    linhasTomador(l);
    retencao(l, "PIS", "RETPIS", &TValores::ValorPis);
    retencao(l, "COFINS", "RETCOFINS", &TValores::ValorCofins);
    retencao(l, "INSS", "RETINSS", &TValores::ValorInss);
    retencao(l, "IR", "RETIR", &TValores::ValorIr);
    retencao(l, "CSLL", "RETCSLL", &TValores::ValorCsll);
    l.push_back(Grupo(QStringLiteral("SERVICOS")));
    // The count is read from the note at write time, which is why the table can be built before
    // any note exists. A count of zero leaves SERVICOS without items.
    l.push_back(Repeticao(QStringLiteral("SERVICO"), QString(), linhasItem, kSemAjustes,
                          [](C c) { return int(c.nfse.Servico.ItemServico.Count()); }));
    l.push_back(FimGrupo(QStringLiteral("SERVICOS")));
    l.push_back(FimGrupo(QStringLiteral("NOTA")));
    return l;
}

const LayoutCampos &LayoutAssessorPublico()
{
    // Built on the first call and constant afterwards. Initialisation of a local static is
    // thread-safe in C++, so writers may share the table.
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

// NFSe must point to a note before the call, as it is dereferenced without a test. The result is
// false when alerts were collected, although the fields have been written by then.
bool TNFSeW_AssesorPublico::GerarXml()
{
    IniciarGeracao();
    // The prefix has to be in place before the table is written, because the rows carry bare tags.
    // It is cleared again below so that it does not stay on the generator after this record.
    Gerador.Prefixo = Prefixo4;
    DefTipos = ServicoEnviar;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutAssessorPublico(), contexto);
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
