/*
 * Writes one note as an rps group, mixing a shared field table with code that writes directly to
 * the generator. The table covers the header, the taker, the totals and the withholdings, while
 * the service list is a block inside it, because its shape depends on the number of items and on
 * the deduction. Both parts read the note through the same context. GerarXml sets the prefix and
 * the id, runs the table, clears the prefix and reports whether the alert list is empty.
 */
#include "nfse/writer/NFSeW_Equiplano.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorEquiplano(TNFSeW *front) { return std::make_unique<TNFSeW_Equiplano>(front); }

namespace {

using C = const ContextoEscrita &;

// The provider's rates hold five digits, two of them decimals.
constexpr qint16 kTaxa = 5;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }

// The key equals the tag and the layout id is empty. Since f is a plain function pointer, the
// lambdas given here cannot capture; occ defaults to 1, and optional elements pass 0.
LinhaCampo str(const char *tag, qint16 min, qint16 max, QString (*f)(C), qint16 occ = 1)
{
    return Campo(tag, "", tag, tcStr, min, max, occ, [f](C c) { return QVariant(f(c)); });
}
// Used for amounts and for rates, which are Currency members too; max tells them apart.
LinhaCampo de2(const char *tag, qint16 max, Currency TValores::*v)
{
    return Campo(tag, "", tag, tcDe2, 1, max, 1, [v](C c) { return Moeda(val(c).*v); });
}

// Both the document and the name are needed. A foreign taker with no CpfCnpj therefore gets no
// tomador group, even if DocTomadorEstrangeiro is filled.
bool comTomador(C c)
{
    return !tom(c).IdentificacaoTomador.CpfCnpj.isEmpty() && !tom(c).RazaoSocial.isEmpty();
}

// The taker's elements without a minimum are optional in the provider's schema, which refuses them empty.
void linhasTomador(LayoutCampos &l)
{
    l.push_back(Grupo(QStringLiteral("tomador"), comTomador));
    l.push_back(Grupo(QStringLiteral("documento")));
    l.push_back(str("nrDocumento", 1, 14, [](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj); }));
    // The foreign document is tested first and wins over the length of the other one. Otherwise 14
    // digits give "2" and any other length gives "1".
    l.push_back(str("tpDocumento", 1, 1, [](C c) {
        if (!tom(c).IdentificacaoTomador.DocTomadorEstrangeiro.trimmed().isEmpty())
            return QStringLiteral("3");
        return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj).size() == 14 ? QStringLiteral("2") : QStringLiteral("1");
    }));
    l.push_back(str("dsDocumentoEstrangeiro", 0, 20, [](C c) { return tom(c).IdentificacaoTomador.DocTomadorEstrangeiro; }, 0));
    l.push_back(FimGrupo(QStringLiteral("documento")));
    l.push_back(str("nmTomador", 1, 80, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("dsEmail", 0, 80, [](C c) { return tom(c).Contato.Email; }, 0));
    l.push_back(str("nrInscricaoEstadual", 0, 20, [](C c) { return tom(c).IdentificacaoTomador.InscricaoEstadual; }, 0));
    l.push_back(str("dsEndereco", 0, 40, [](C c) { return tom(c).Endereco.Endereco; }, 0));
    l.push_back(str("nrEndereco", 0, 10, [](C c) { return tom(c).Endereco.Numero; }, 0));
    l.push_back(str("dsComplemento", 0, 60, [](C c) { return tom(c).Endereco.Complemento; }, 0));
    l.push_back(str("nmBairro", 0, 25, [](C c) { return tom(c).Endereco.Bairro; }, 0));
    l.push_back(str("nrCidadeIbge", 0, 7, [](C c) { return tom(c).Endereco.CodigoMunicipio; }, 0));
    l.push_back(str("nmUf", 0, 2, [](C c) { return tom(c).Endereco.UF; }, 0));
    // Unlike the address elements around it, the country has a minimum of 1 and occurrence 1.
    l.push_back(str("nmPais", 1, 40, [](C c) { return tom(c).Endereco.xPais; }));
    l.push_back(str("nrCep", 0, 15, [](C c) { return ExtrairDigitos(tom(c).Endereco.CEP); }, 0));
    l.push_back(str("nrTelefone", 0, 20, [](C c) { return tom(c).Contato.Telefone; }, 0));
    l.push_back(FimGrupo(QStringLiteral("tomador")));
}

// Item and subitem of a service code, without leading zeros; empty when the code has no digits.
std::pair<QString, QString> itemESubitem(const QString &codigo)
{
    const QString digitos = ExtrairDigitos(codigo);
    bool ok = false;
    // The conversion drops leading zeros. It fails for an empty text and also for digits beyond
    // the range of int, and both cases return a pair of empty texts.
    const int n = digitos.toInt(&ok);
    if (!ok)
        return {};
    const QString s = QString::number(n);
    // The subitem is taken as two digits, so the size of the number tells how long the item is.
    // "07.02" becomes 702 and splits into "7" and "2"; "14.01" becomes 1401 and splits into "14"
    // and "1". Digits after the subitem are ignored: "140101" also gives "14" and "1".
    const int corte = n < 1000 ? 1 : 2;
    return {QString::number(s.left(corte).toInt()), QString::number(s.mid(corte, 2).toInt())};
}

// Common form of a service, whether it comes from the note's totals or from an item. It is filled
// by position in escreverServicos, so reordering the members means reordering both of those lists.
struct Servico {
    QString codigo, discriminacao;
    Currency valor, base, iss;
    double aliquota;
};

// Works outside the field table, so it has to close the groups it opens itself, with a wGrupo
// whose name starts with a slash.
void escreverServico(TGerador &g, C c, const Servico &s)
{
    const auto [item, subitem] = itemESubitem(s.codigo);
    g.wGrupo(QStringLiteral("servico"));
    g.wCampo(tcStr, QString(), QStringLiteral("nrServicoItem"), 1, 2, 1, item);
    g.wCampo(tcStr, QString(), QStringLiteral("nrServicoSubItem"), 1, 2, 1, subitem);
    g.wCampo(tcDe2, QString(), QStringLiteral("vlServico"), 1, 15, 1, Moeda(s.valor));
    g.wCampo(tcDe2, QString(), QStringLiteral("vlAliquota"), 1, kTaxa, 1, s.aliquota);
    // The deduction and its justification come from the note's values, not from s. A zero amount
    // leaves the whole group out.
    if (val(c).ValorDeducoes > Currency()) {
        g.wGrupo(QStringLiteral("deducao"));
        g.wCampo(tcDe2, QString(), QStringLiteral("vlDeducao"), 1, 15, 1, Moeda(val(c).ValorDeducoes));
        g.wCampo(tcStr, QString(), QStringLiteral("dsJustificativaDeducao"), 1, 255, 1, val(c).JustificativaDeducao);
        g.wGrupo(QStringLiteral("/deducao"));
    }
    g.wCampo(tcDe2, QString(), QStringLiteral("vlBaseCalculo"), 1, 15, 1, Moeda(s.base));
    g.wCampo(tcDe2, QString(), QStringLiteral("vlIssServico"), 1, 15, 1, Moeda(s.iss));
    g.wCampo(tcStr, QString(), QStringLiteral("dsDiscriminacaoServico"), 1, 1024, 1, s.discriminacao);
    g.wGrupo(QStringLiteral("/servico"));
}

void escreverServicos(TGerador &g, C c)
{
    const TDadosServico &sv = c.nfse.Servico;
    g.wGrupo(QStringLiteral("listaServicos"));
    // With no item or a single one, the service is described by the note's own fields and totals,
    // and the item's data is not read. From two items on, each gets its own servico element.
    if (sv.ItemServico.Count() < 2) {
        escreverServico(g, c, {sv.ItemListaServico, sv.Discriminacao, val(c).ValorServicos, val(c).BaseCalculo,
                               val(c).ValorIss, val(c).Aliquota});
    } else {
        for (int i = 0; i < sv.ItemServico.Count(); ++i) {
            const TItemServicoCollectionItem &it = *sv.ItemServico.Items(i);
            // An item without a code of its own falls back to the note's service code.
            escreverServico(g, c, {it.CodServ.isEmpty() ? sv.ItemListaServico : it.CodServ, it.Discriminacao,
                                   it.ValorUnitario, it.BaseCalculo, it.ValorIss, it.Aliquota});
        }
    }
    g.wGrupo(QStringLiteral("/listaServicos"));
}

LayoutCampos montar()
{
    LayoutCampos l{Grupo(QStringLiteral("rps"))};
    l.push_back(ComDescricao(Campo("nrRps", "", "nrRps", tcInt, 1, 15, 1,
                                   [](C c) { return QVariant(ExtrairDigitos(c.nfse.IdentificacaoRps.Numero)); }),
                             QStringLiteral("Numero do RPS")));
    l.push_back(ComDescricao(str("nrEmissorRps", 1, 1, [](C c) { return c.nfse.IdentificacaoRps.Serie; }), QStringLiteral("Serie do RPS")));
    l.push_back(ComDescricao(Campo("dtEmissaoRps", "", "dtEmissaoRps", tcDatHor, 19, 19, 1,
                                   [](C c) { return QVariant(c.nfse.DataEmissao); }),
                             QStringLiteral("Data de emissão")));
    l.push_back(str("stRps", 1, 1, [](C) { return QStringLiteral("1"); }));
    l.push_back(str("tpTributacao", 1, 1, [](C c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); }));
    // Passes proNenhum instead of the writer's own provider, so the text does not vary with the
    // Provedor setting.
    l.push_back(str("isIssRetido", 1, 1,
                    [](C c) { return NfseSituacaoTributariaParaTexto(val(c).IssRetido, TnfseProvedor::proNenhum); }));
    linhasTomador(l);
    // Runs at this point of the table, which places the list between the taker and the totals.
    l.push_back(Bloco("listaServicos", escreverServicos));
    l.push_back(de2("vlTotalRps", 15, &TValores::ValorServicos));
    l.push_back(de2("vlLiquidoRps", 15, &TValores::ValorLiquidoNfse));
    l.push_back(Grupo(QStringLiteral("retencoes")));
    // The first entry names std::pair so that the type is known and the bare braces after it can
    // convert to it. Here vlIss carries the withheld ISS, not the ISS due.
    for (const auto &[tag, v] : {std::pair{"vlCofins", &TValores::ValorCofins}, {"vlCsll", &TValores::ValorCsll},
                                 {"vlInss", &TValores::ValorInss}, {"vlIrrf", &TValores::ValorIr},
                                 {"vlPis", &TValores::ValorPis}, {"vlIss", &TValores::ValorIssRetido}})
        l.push_back(de2(tag, 15, v));
    // Same scheme for the rates, but with the shorter kTaxa limit. There is no rate for ISS in
    // this group.
    for (const auto &[tag, v] : {std::pair{"vlAliquotaCofins", &TValores::AliquotaCofins},
                                 {"vlAliquotaCsll", &TValores::AliquotaCsll}, {"vlAliquotaInss", &TValores::AliquotaInss},
                                 {"vlAliquotaIrrf", &TValores::AliquotaIr}, {"vlAliquotaPis", &TValores::AliquotaPis}})
        l.push_back(de2(tag, kTaxa, v));
    l.push_back(FimGrupo(QStringLiteral("retencoes")));
    l.push_back(FimGrupo(QStringLiteral("rps")));
    return l;
}

const LayoutCampos &LayoutEquiplano()
{
    // Built once, on first use, and shared; the lines must take note data from the context they
    // are given.
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

bool TNFSeW_Equiplano::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Emptied so that no attribute text from the writer's settings remains for this layout.
    Atributo.clear();
    // Number "45" with series "1" gives "451"; the id is stored in the note.
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutEquiplano(), contexto);
    // Cleared after the last field, so the configured prefix is gone before gtAjustarRegistros
    // runs.
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
