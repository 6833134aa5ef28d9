/*
 * Writes one service note as an Rps group, from a field table assembled by section and kept for
 * later notes. The section builders append lines to the same table in the order the elements
 * appear, and closures in those lines fetch the values from the writing context when a note is
 * written. Items are handled by a nested table that is repeated for the note's item count, with
 * the context carrying the current index. GerarXml must prepare the prefix, the attribute, the id
 * and the identifier before it builds the context and runs the table.
 */
#include "nfse/writer/NFSeW_EL.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/ConversaoNFSe.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorEL(TNFSeW *front) { return std::make_unique<TNFSeW_EL>(front); }

namespace {

using C = const ContextoEscrita &;
using ST = TnfseSituacaoTributaria;

// Fits the direction from enum to text: since "1" stands for both stNormal and stSubstituicao, a
// text could not be turned back into one value.
const LinhaEnum<ST> kIssRetido[] = {{"1", ST::stNormal}, {"2", ST::stRetencao}, {"1", ST::stSubstituicao}};

const TValores &val(C c) { return c.nfse.Servico.Valores; }
// Valid just for lines run inside the item repetition, where c.item is an index into ItemServico.
// The result is dereferenced without a check, so the index must be in range.
const TItemServicoCollectionItem &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }
// Takes a plain function pointer, so a lambda passed here may not capture anything. Lines that use
// a captured helper such as ident or inter wrap their value in QVariant themselves.
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }

// Counts digits, so punctuation does not matter: 14 digits give "2", 11 give "1". An empty
// document also gives "1".
QString indicacao(const QString &documento) { return ExtrairDigitos(documento).size() > 11 ? QStringLiteral("2") : QStringLiteral("1"); }

// The key is separate from the tag because tags such as CpfCnpj and RazaoSocial recur in several
// groups; a key like Tomador.CpfCnpj keeps the lines apart.
LinhaCampo str(const QString &chave, const char *id, const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo v,
               CondicaoCampo condicao = {})
{
    return Campo(chave, QString::fromLatin1(id), QString::fromLatin1(tag), tcStr, min, max, ocorr, std::move(v),
                 std::move(condicao));
}

// Shorthand for tags that occur once in the layout, where the tag can serve as the key too.
LinhaCampo str(const char *id, const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo v)
{
    return str(QString::fromLatin1(tag), id, tag, min, max, ocorr, std::move(v));
}

// Address and contact blocks of a party; `ids` are the party's first address and first contact ids.
void linhasEnderecoContato(LayoutCampos &l, const QString &parte, int idEndereco, int idContato,
                           const TEndereco &(*end)(C), const TContato &(*contato)(C))
{
    // One address element: its tag, its length limits and the model field behind it. A null campo
    // marks the municipality name, which is worked out rather than read; digitos strips everything
    // but digits, as for the postal code.
    struct Linha {
        const char *tag;
        qint16 min, max;
        QString TEndereco::*campo;
        bool digitos;
    };
    // The order of the rows is the order of the elements, and the ids are numbered along it. A row
    // inserted in the middle shifts the id of each row below it, for both the provider and the
    // taker.
    static const Linha linhas[] = {{"LogradouroTipo", 1, 125, &TEndereco::TipoLogradouro, false},
                                   {"Logradouro", 1, 125, &TEndereco::Endereco, false},
                                   {"LogradouroNumero", 1, 10, &TEndereco::Numero, false},
                                   {"LogradouroComplemento", 1, 60, &TEndereco::Complemento, false},
                                   {"Bairro", 1, 60, &TEndereco::Bairro, false},
                                   {"CodigoMunicipio", 7, 7, &TEndereco::CodigoMunicipio, true},
                                   {"Municipio", 1, 100, nullptr, false},
                                   {"Uf", 2, 2, &TEndereco::UF, false},
                                   {"Cep", 8, 8, &TEndereco::CEP, true}};
    // Pads to two digits, so 7 would become "#07" and 28 becomes "#28".
    const auto id = [](int n) { return QStringLiteral("#%1").arg(n, 2, 10, QLatin1Char('0')); };
    l.push_back(Grupo(QStringLiteral("Endereco")));
    int n = idEndereco;
    for (const Linha &e : linhas) {
        const QString tag = QString::fromLatin1(e.tag);
        // Copies the row's member pointer and flag into the closure, which runs long after this
        // loop has ended.
        ValorCampo valor = [end, campo = e.campo, digitos = e.digitos](C c) {
            if (!campo)
                return QVariant(MunicipioEL(end(c)));
            const QString &v = end(c).*campo;
            return QVariant(digitos ? ExtrairDigitos(v) : v);
        };
        // With nine rows and a first id of 19, the provider's address runs from #19 to #27; the
        // taker's, from 40, ends at #48. The occurrence of 0 makes these elements optional.
        l.push_back(Campo(parte + QStringLiteral(".Endereco.") + tag, id(n++), tag, tcStr, e.min, e.max, 0, std::move(valor)));
    }
    l.push_back(FimGrupo(QStringLiteral("Endereco")));
    l.push_back(Grupo(QStringLiteral("Contato")));
    l.push_back(Campo(parte + QStringLiteral(".Telefone"), id(idContato), QStringLiteral("Telefone"), tcStr, 1, 11, 0,
                      [contato](C c) { return QVariant(ExtrairDigitos(contato(c).Telefone)); }));
    // Takes the id after the phone's. Unlike the phone, the e-mail has occurrence 1, so its
    // element is expected even when the party has none.
    l.push_back(Campo(parte + QStringLiteral(".Email"), id(idContato + 1), QStringLiteral("Email"), tcStr, 1, 80, 1,
                      [contato](C c) { return QVariant(contato(c).Email); }));
    l.push_back(FimGrupo(QStringLiteral("Contato")));
}

// Shared by the note's own RPS and the one it replaces. The group name also prefixes the keys, and
// sufixo is added to the descriptions, so the two sets of lines can be told apart. The array must
// hold three ids, in the order number, series, type; an empty condition leaves the group
// unconditional.
void linhasIdentificacao(LayoutCampos &l, const char *grupo, const char *ids[3], const TIdentificacaoRps &(*rps)(C),
                         const char *sufixo, CondicaoCampo condicao)
{
    const QString g = QString::fromLatin1(grupo);
    const QString s = QString::fromLatin1(sufixo);
    l.push_back(Grupo(g, std::move(condicao)));
    l.push_back(ComDescricao(str(g + QStringLiteral(".Numero"), ids[0], "Numero", 1, 15, 1,
                                 [rps](C c) { return QVariant(ExtrairDigitos(rps(c).Numero)); }),
                             QStringLiteral("Numero do RPS") + s));
    l.push_back(ComDescricao(str(g + QStringLiteral(".Serie"), ids[1], "Serie", 1, 5, 1,
                                 [rps](C c) { return QVariant(rps(c).Serie); }),
                             QStringLiteral("Serie do RPS") + s));
    l.push_back(ComDescricao(str(g + QStringLiteral(".Tipo"), ids[2], "Tipo", 1, 1, 1,
                                 [rps](C c) { return QVariant(NfseTipoRPSParaTexto(rps(c).Tipo)); }),
                             QStringLiteral("Tipo do RPS") + s));
    l.push_back(FimGrupo(g));
}

// Opens the Rps group without closing it; montarLayout adds the end after the last section, so
// this must run first.
void linhasCabeca(LayoutCampos &l)
{
    l.push_back(Grupo(QStringLiteral("Rps")));
    l.push_back(str("#01", "Id", 1, 15, 1, texto([](C c) { return c.nfse.InfID.ID; })));
    // Derived from the nature of the operation: no2 gives "1" and every other value gives "2".
    l.push_back(str("#02", "LocalPrestacao", 1, 1, 1, texto([](C c) {
        return c.nfse.NaturezaOperacao == TnfseNaturezaOperacao::no2 ? QStringLiteral("1") : QStringLiteral("2");
    })));
    l.push_back(str("#03", "IssRetido", 1, 1, 1, texto([](C c) { return BuscarTexto(val(c).IssRetido, kIssRetido); })));
    l.push_back(ComDescricao(Campo(QStringLiteral("DataEmissao"), QStringLiteral("#04"), QStringLiteral("DataEmissao"), tcDatHor,
                                   19, 19, 1, [](C c) { return QVariant(c.nfse.DataEmissao); }),
                             QStringLiteral("Data de emissão")));
    static const char *ids[3] = {"#1", "#2", "#3"};
    linhasIdentificacao(l, "IdentificacaoRps", ids, [](C c) -> const TIdentificacaoRps & { return c.nfse.IdentificacaoRps; },
                        "", {});
}

void linhasPrestador(LayoutCampos &l)
{
    // Turns a yes/no member of the note into a value function; the member is chosen at build time
    // and read when the note is written.
    const auto simNao = [](TnfseSimNao TNFSe::*campo) { return [campo](C c) { return QVariant(NfseSimNaoParaTexto(c.nfse.*campo)); }; };
    l.push_back(Grupo(QStringLiteral("DadosPrestador")));
    l.push_back(Grupo(QStringLiteral("IdentificacaoPrestador")));
    l.push_back(str(QStringLiteral("Prestador.CpfCnpj"), "#10", "CpfCnpj", 11, 14, 1,
                    texto([](C c) { return ExtrairDigitos(c.nfse.Prestador.Cnpj); })));
    // Fixed at "2", the value indicacao gives for more than 11 digits; the provider's document is
    // not examined.
    l.push_back(str(QStringLiteral("Prestador.IndicacaoCpfCnpj"), "#11", "IndicacaoCpfCnpj", 1, 1, 1,
                    texto([](C) { return QStringLiteral("2"); })));
    l.push_back(str(QStringLiteral("Prestador.InscricaoMunicipal"), "#12", "InscricaoMunicipal", 1, 15, 0,
                    texto([](C c) { return c.nfse.Prestador.InscricaoMunicipal; })));
    l.push_back(FimGrupo(QStringLiteral("IdentificacaoPrestador")));
    l.push_back(str(QStringLiteral("Prestador.RazaoSocial"), "#13", "RazaoSocial", 1, 115, 0,
                    texto([](C c) { return c.nfse.PrestadorServico.RazaoSocial; })));
    l.push_back(str(QStringLiteral("Prestador.NomeFantasia"), "#14", "NomeFantasia", 1, 115, 0,
                    texto([](C c) { return c.nfse.PrestadorServico.NomeFantasia; })));
    l.push_back(str("#15", "IncentivadorCultural", 1, 1, 1, simNao(&TNFSe::IncentivadorCultural)));
    l.push_back(str("#16", "OptanteSimplesNacional", 1, 1, 1, simNao(&TNFSe::OptanteSimplesNacional)));
    l.push_back(str("#17", "NaturezaOperacao", 1, 1, 1,
                    texto([](C c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); })));
    l.push_back(str("#18", "RegimeEspecialTributacao", 1, 1, 0,
                    texto([](C c) { return NfseRegimeEspecialTributacaoParaTexto(c.nfse.RegimeEspecialTributacao); })));
    // The lambdas become plain function pointers, so they can capture nothing, and the return type
    // must be spelled out as a reference to match the parameters.
    linhasEnderecoContato(l, QStringLiteral("Prestador"), 19, 28,
                          [](C c) -> const TEndereco & { return c.nfse.PrestadorServico.Endereco; },
                          [](C c) -> const TContato & { return c.nfse.PrestadorServico.Contato; });
    l.push_back(FimGrupo(QStringLiteral("DadosPrestador")));
}

void linhasTomador(LayoutCampos &l)
{
    // The explicit reference return avoids copying the whole identification for each field read
    // from it.
    const auto ident = [](C c) -> const TIdentificacaoTomador & { return c.nfse.Tomador.IdentificacaoTomador; };
    l.push_back(Grupo(QStringLiteral("DadosTomador")));
    l.push_back(Grupo(QStringLiteral("IdentificacaoTomador")));
    l.push_back(str(QStringLiteral("Tomador.CpfCnpj"), "#34", "CpfCnpj", 11, 14, 1,
                    [ident](C c) { return QVariant(ExtrairDigitos(ident(c).CpfCnpj)); }));
    l.push_back(str(QStringLiteral("Tomador.IndicacaoCpfCnpj"), "#35", "IndicacaoCpfCnpj", 1, 1, 1,
                    [ident](C c) { return QVariant(indicacao(ident(c).CpfCnpj)); }));
    l.push_back(str(QStringLiteral("Tomador.InscricaoMunicipal"), "#36", "InscricaoMunicipal", 1, 15, 0,
                    [ident](C c) { return QVariant(ident(c).InscricaoMunicipal); }));
    l.push_back(str(QStringLiteral("Tomador.InscricaoEstadual"), "#37", "InscricaoEstadual", 1, 15, 0,
                    [ident](C c) { return QVariant(ident(c).InscricaoEstadual); }));
    l.push_back(FimGrupo(QStringLiteral("IdentificacaoTomador")));
    // The taker model has no trade name: both carry the corporate name.
    l.push_back(str(QStringLiteral("Tomador.RazaoSocial"), "#38", "RazaoSocial", 1, 115, 0,
                    texto([](C c) { return c.nfse.Tomador.RazaoSocial; })));
    l.push_back(str(QStringLiteral("Tomador.NomeFantasia"), "#39", "NomeFantasia", 1, 115, 0,
                    texto([](C c) { return c.nfse.Tomador.RazaoSocial; })));
    linhasEnderecoContato(l, QStringLiteral("Tomador"), 40, 49, [](C c) -> const TEndereco & { return c.nfse.Tomador.Endereco; },
                          [](C c) -> const TContato & { return c.nfse.Tomador.Contato; });
    l.push_back(FimGrupo(QStringLiteral("DadosTomador")));
}

void linhasIntermediario(LayoutCampos &l)
{
    const auto inter = [](C c) -> const TIdentificacaoIntermediarioServico & { return c.nfse.IntermediarioServico; };
    // Either a name or a document is enough to write the group. With just a name, the document's
    // line still runs, and its indicator comes out as "1".
    l.push_back(Grupo(QStringLiteral("IntermediarioServico"), [inter](C c) {
        return !inter(c).RazaoSocial.isEmpty() || !inter(c).CpfCnpj.isEmpty();
    }));
    l.push_back(str(QStringLiteral("Intermediario.RazaoSocial"), "#55", "RazaoSocial", 1, 115, 0,
                    [inter](C c) { return QVariant(inter(c).RazaoSocial); }));
    l.push_back(str(QStringLiteral("Intermediario.CpfCnpj"), "#56", "CpfCnpj", 14, 14, 1,
                    [inter](C c) { return QVariant(ExtrairDigitos(inter(c).CpfCnpj)); }));
    l.push_back(str(QStringLiteral("Intermediario.IndicacaoCpfCnpj"), "#57", "IndicacaoCpfCnpj", 1, 1, 1,
                    [inter](C c) { return QVariant(indicacao(inter(c).CpfCnpj)); }));
    l.push_back(str(QStringLiteral("Intermediario.InscricaoMunicipal"), "#58", "InscricaoMunicipal", 1, 15, 0,
                    [inter](C c) { return QVariant(inter(c).InscricaoMunicipal); }));
    l.push_back(FimGrupo(QStringLiteral("IntermediarioServico")));
}

// Gives the lines for a single item. They are built once and run again for each index, so they
// must reach the item through item(c) and not hold on to one.
LayoutCampos linhasServico()
{
    using I = TItemServicoCollectionItem;
    // Item amounts, read from the current item; the caller picks two or four decimals through
    // tipo.
    const auto de = [](const char *id, const char *tag, TpcnTipoCampo tipo, qint16 max, qint16 ocorr, Currency I::*campo) {
        return Campo(QStringLiteral("Servico.") + QString::fromLatin1(tag), QString::fromLatin1(id), QString::fromLatin1(tag),
                     tipo, 1, max, ocorr, [campo](C c) { return Moeda(item(c).*campo); });
    };
    const auto txt = [](const char *id, const char *tag, qint16 max, qint16 ocorr, QString (*f)(C)) {
        return str(QStringLiteral("Servico.") + QString::fromLatin1(tag), id, tag, 1, max, ocorr, texto(f));
    };
    // Four decimals matter for the rate: 2.5 percent is written from 0.025, which two decimals
    // could not hold. ValorDesconto is filled from the item's ValorDeducoes.
    return {
        Grupo(QStringLiteral("Servico")),
        txt("#59", "CodigoCnae", 7, 0, [](C c) { return c.nfse.Servico.CodigoCnae; }),
        txt("#60", "CodigoServico116", 5, 1, [](C c) { return item(c).CodLCServ; }),
        txt("#61", "CodigoServicoMunicipal", 20, 1, [](C c) { return item(c).CodServ; }),
        de("#62", "Quantidade", tcDe4, 5, 1, &I::Quantidade),
        txt("#63", "Unidade", 20, 1, [](C c) { return item(c).Unidade; }),
        txt("#64", "Descricao", 255, 1, [](C c) { return item(c).Discriminacao; }),
        // The model holds a percentage; the layout a fraction.
        Campo(QStringLiteral("Servico.Aliquota"), QStringLiteral("#65"), QStringLiteral("Aliquota"), tcDe4, 1, 5, 1,
              [](C c) { return QVariant(item(c).Aliquota / 100.0); }),
        de("#66", "ValorServico", tcDe4, 15, 1, &I::ValorServicos),
        de("#67", "ValorIssqn", tcDe4, 15, 1, &I::ValorIss),
        de("#68", "ValorDesconto", tcDe2, 15, 0, &I::ValorDeducoes),
        FimGrupo(QStringLiteral("Servico")),
    };
}

void linhasValores(LayoutCampos &l)
{
    // The array can be local because the loop copies the texts into the lines and the member
    // pointers into their closures. Here ValorServicos alone has occurrence 1; the other totals
    // are optional.
    const struct {
        const char *id, *tag;
        qint16 max, ocorr;
        Currency TValores::*campo;
    } valores[] = {{"#70", "ValorServicos", 15, 1, &TValores::ValorServicos},
                   {"#71", "ValorDeducoes", 15, 0, &TValores::ValorDeducoes},
                   {"#72", "ValorPis", 15, 0, &TValores::ValorPis},
                   {"#73", "ValorCofins", 15, 0, &TValores::ValorCofins},
                   {"#74", "ValorInss", 15, 0, &TValores::ValorInss},
                   {"#75", "ValorIr", 15, 0, &TValores::ValorIr},
                   {"#76", "ValorCsll", 15, 0, &TValores::ValorCsll},
                   {"#77", "ValorIss", 15, 0, &TValores::ValorIss},
                   {"#78", "ValorOutrasRetencoes", 5, 0, &TValores::OutrasRetencoes},
                   {"#79", "ValorLiquidoNfse", 15, 0, &TValores::ValorLiquidoNfse},
                   {"#80", "ValorIssRetido", 15, 0, &TValores::ValorIssRetido},
                   {"#81", "OutrosDescontos", 15, 0, &TValores::OutrosDescontos}};
    l.push_back(Grupo(QStringLiteral("Valores")));
    for (const auto &v : valores)
        l.push_back(Campo(QStringLiteral("Valores.") + QString::fromLatin1(v.tag), QString::fromLatin1(v.id),
                          QString::fromLatin1(v.tag), tcDe2, 1, v.max, v.ocorr, moeda(v.campo)));
    l.push_back(FimGrupo(QStringLiteral("Valores")));
}

// A default profile for the item repetition. It is first created while the layout is being built,
// so at program exit it is destroyed after the layout, and a reference kept there stays valid.
const PerfilProvedor &semPerfil()
{
    static const PerfilProvedor perfil;
    return perfil;
}

// The calls follow the order of the elements in the document, so moving one moves its whole
// section. The Servicos group has no condition and is opened even for a note without items.
LayoutCampos montarLayout()
{
    LayoutCampos l;
    linhasCabeca(l);
    linhasPrestador(l);
    linhasTomador(l);
    linhasIntermediario(l);
    l.push_back(Grupo(QStringLiteral("Servicos")));
    // The count is a function because the table is shared: it is asked of the note being written,
    // not fixed here.
    l.push_back(Repeticao(QStringLiteral("Servico"), QString(), linhasServico, semPerfil(),
                          [](C c) { return c.nfse.Servico.ItemServico.Count(); }));
    l.push_back(FimGrupo(QStringLiteral("Servicos")));
    linhasValores(l);
    static const char *ids[3] = {"#10", "#11", "#12"};
    // The group depends on the replaced RPS having a number; its series or type alone does not
    // bring it in.
    linhasIdentificacao(l, "RpsSubstituido", ids, [](C c) -> const TIdentificacaoRps & { return c.nfse.RpsSubstituido; },
                        " Substituido", [](C c) { return !c.nfse.RpsSubstituido.Numero.isEmpty(); });
    l.push_back(str("#90", "Observacao", 1, 255, 0, texto([](C c) { return c.nfse.OutrasInformacoes; })));
    l.push_back(str("#91", "Status", 1, 1, 1, texto([](C c) { return NfseStatusRPSParaTexto(c.nfse.Status); })));
    // Taken from the provider's address, not from a place of service held by the note.
    l.push_back(str("#91", "CodigoMunicipioPrestacao", 7, 7, 0,
                    texto([](C c) { return ExtrairDigitos(c.nfse.PrestadorServico.Endereco.CodigoMunicipio); })));
    l.push_back(FimGrupo(QStringLiteral("Rps")));
    return l;
}

} // namespace

QString IdRpsEL(const TNFSe &nfse)
{
    // Number "123" with series "A" gives eleven zeros followed by "123A". When the text is longer
    // than 15 characters the front is cut: "123456789012345" with "A" gives "23456789012345A", so
    // the series survives and the first digit is lost.
    return (QString(15, QLatin1Char('0')) + ExtrairDigitos(nfse.IdentificacaoRps.Numero) + nfse.IdentificacaoRps.Serie).right(15);
}

QString MunicipioEL(const TEndereco &endereco)
{
    // Trimming serves the test alone: a filled name is returned as stored, with its own spaces and
    // letter case, while a name from the table is put in capitals.
    if (!endereco.xMunicipio.trimmed().isEmpty())
        return endereco.xMunicipio;
    bool ok = false;
    // A code that is not a number is looked up as 0.
    const int codigo = endereco.CodigoMunicipio.trimmed().toInt(&ok);
    QString nome = tables::MunicipioIBGEToNome(ok ? codigo : 0);
    // Removes the two-letter state and the character before it. On a text shorter than three
    // characters chop leaves an empty string, so a failed lookup needs no separate branch.
    nome.chop(3);
    return nome.toUpper();
}

const LayoutCampos &LayoutEL()
{
    // Filled on the first call; C++ makes that initialization thread-safe, and callers get a const
    // reference to the same table.
    static const LayoutCampos layout = montarLayout();
    return layout;
}

bool TNFSeW_EL::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // The declaration stays in Atributo: the Rps group carries no attribute.
    PrepararAtributo();
    // Changes the note itself. It must come before the fields are written, since the Id element
    // (#01) reads this value, and gtAjustarRegistros receives it afterwards.
    NFSe->InfID.ID = IdRpsEL(*NFSe);
    // Set before the context is built, because the context is given Identificador.
    Identificador = QStringLiteral("Id");
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutEL(), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // The alerts gathered while writing decide the result; false does not mean that nothing was
    // written.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
