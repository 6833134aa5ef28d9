/*
 * Writes an RPS as a Reg20Item record, followed inside it by an optional Reg30 group with one
 * entry per federal tax that has a rate. The fixed part comes from a table built once, whose
 * functions read the note from the context at write time. The taxes are written by hand in
 * GerarXml, since their number varies and they also feed a running count and total kept in the
 * object. The table opens Reg20Item and GerarXml closes it after the taxes, so the two must be
 * changed together.
 */
#include "nfse/writer/NFSeW_CONAM.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorCONAM(TNFSeW *front) { return std::make_unique<TNFSeW_CONAM>(front); }

namespace {

using C = const ContextoEscrita &;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
const TEndereco &pre(C c) { return c.nfse.PrestadorServico.Endereco; }

// Occurrence defaults to 1; the two address complements pass 0 instead. The value function is a
// plain pointer, so a lambda given here cannot capture.
LinhaCampo str(const char *tag, qint16 max, QString (*f)(C), qint16 occ = 1, CondicaoCampo cond = {})
{
    return Campo(tag, "", tag, tcStr, 1, max, occ, [f](C c) { return QVariant(f(c)); }, std::move(cond));
}
LinhaCampo de2(const char *tag, qint16 max, QVariant (*f)(C)) { return Campo(tag, "", tag, tcDe2, 1, max, 2, f); }

// Strips punctuation but keeps letters, in upper case. "12.345.678/0001-90" becomes
// "12345678000190", exactly the 14 characters CpfCnpTom allows, and a word typed in place of the
// number survives.
QString semSeparadores(const QString &s)
{
    return QString(s).remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/')).toUpper();
}
// An unidentified buyer is marked by the word "consumidor", in any letter case, in the CPF/CNPJ
// field. MunTom and SiglaUFTom then take the provider's municipality and state instead of the
// buyer's.
bool consumidor(C c) { return semSeparadores(tom(c).IdentificacaoTomador.CpfCnpj) == QLatin1String("CONSUMIDOR"); }
// The apostrophe becomes a space and is not dropped, so the words stay apart: "Santa Bárbara
// d'Oeste" gives "SANTA BÁRBARA D OESTE".
QString municipio(const QString &nome) { return QString(nome).replace(QLatin1Char('\''), QLatin1Char(' ')).toUpper(); }
// A semicolon in the free texts stands for a line break and is replaced by the break configured in
// the context. A semicolon meant as punctuation is therefore replaced too.
QString quebras(C c, const QString &texto) { return QString(texto).replace(QLatin1Char(';'), c.quebraLinha); }
bool localNoPrestador(C c)
{
    return c.nfse.LogradouLocalPrestacaoServico == TnfseLogradouroLocalPrestacaoServico::llpPrestador;
}

void linhasServico(LayoutCampos &l)
{
    // Only trRPS gives "RPS"; the other types share "RPC".
    l.push_back(str("TipoNFS", 3, [](C c) {
        return c.nfse.IdentificacaoRps.Tipo == TnfseTipoRPS::trRPS ? QStringLiteral("RPS") : QStringLiteral("RPC");
    }));
    l.push_back(ComDescricao(str("NumRps", 9, [](C c) { return c.nfse.IdentificacaoRps.Numero; }), QStringLiteral("Numero do RPS")));
    l.push_back(ComDescricao(str("SerRps", 3, [](C c) {
        const QString &s = c.nfse.IdentificacaoRps.Serie;
        // An empty series is sent as "001", so a note without one still fills the field.
        return s.isEmpty() ? QStringLiteral("001") : s;
    }), QStringLiteral("Serie do RPS")));
    l.push_back(str("DtEmi", 10, [](C c) { return c.nfse.DataEmissaoRps.toString(QStringLiteral("dd/MM/yyyy")); }));
    // Only stNormal counts as not withheld; any other situation gives "SIM". The choice does not
    // look at the withheld amount, which goes out separately in VlIssRet.
    l.push_back(str("RetFonte", 3, [](C c) {
        return val(c).IssRetido == TnfseSituacaoTributaria::stNormal ? QStringLiteral("NAO") : QStringLiteral("SIM");
    }));
    l.push_back(str("CodSrv", 5, [](C c) { return c.nfse.Servico.ItemListaServico; }));
    l.push_back(str("DiscrSrv", 4000, [](C c) { return quebras(c, c.nfse.Servico.Discriminacao); }));
    l.push_back(de2("VlNFS", 16, [](C c) { return Moeda(val(c).ValorServicos); }));
    l.push_back(de2("VlDed", 16, [](C c) { return Moeda(val(c).ValorDeducoes); }));
    l.push_back(str("DiscrDed", 4000, [](C c) { return quebras(c, val(c).JustificativaDeducao); }));
    l.push_back(de2("VlBasCalc", 16, [](C c) { return Moeda(val(c).BaseCalculo); }));
    l.push_back(de2("AlqIss", 5, [](C c) { return QVariant(val(c).Aliquota); }));
    l.push_back(de2("VlIss", 16, [](C c) { return Moeda(val(c).ValorIss); }));
    l.push_back(de2("VlIssRet", 16, [](C c) { return Moeda(val(c).ValorIssRetido); }));
}

void linhasTomador(LayoutCampos &l)
{
    l.push_back(str("CpfCnpTom", 14, [](C c) { return semSeparadores(tom(c).IdentificacaoTomador.CpfCnpj); }));
    l.push_back(str("RazSocTom", 60, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("TipoLogtom", 10, [](C c) { return tom(c).Endereco.TipoLogradouro; }));
    l.push_back(str("LogTom", 60, [](C c) { return tom(c).Endereco.Endereco; }));
    l.push_back(str("NumEndTom", 10, [](C c) { return tom(c).Endereco.Numero; }));
    l.push_back(str("ComplEndTom", 60, [](C c) { return tom(c).Endereco.Complemento; }, 0));
    l.push_back(str("BairroTom", 60, [](C c) { return tom(c).Endereco.Bairro; }));
    l.push_back(str("MunTom", 60, [](C c) { return municipio(consumidor(c) ? pre(c).xMunicipio : tom(c).Endereco.xMunicipio); }));
    l.push_back(str("SiglaUFTom", 2, [](C c) { return consumidor(c) ? pre(c).UF : tom(c).Endereco.UF; }));
    l.push_back(str("CepTom", 8, [](C c) { return ExtrairDigitos(tom(c).Endereco.CEP); }));
    // The last eight digits are kept, which drops the area code: "(11) 3456-7890" is reduced to
    // 1134567890 and then to 34567890. A shorter number passes whole, and the minimum of 0 admits
    // a buyer without a telephone.
    l.push_back(Campo("Telefone", "", "Telefone", tcStr, 0, 10, 1,
                      [](C c) { return QVariant(ExtrairDigitos(tom(c).Contato.Telefone).right(8)); }));
    l.push_back(str("InscricaoMunicipal", 20, [](C c) { return tom(c).IdentificacaoTomador.InscricaoMunicipal; }));
}

// The eight address rows share the condition localNoPrestador and repeat the provider's own
// address. For any other place of service they are all omitted, while the e-mail rows that follow
// have no condition.
void linhasLocal(LayoutCampos &l)
{
    l.push_back(str("TipoLogLocPre", 10, [](C c) { return pre(c).TipoLogradouro; }, 1, localNoPrestador));
    l.push_back(str("LogLocPre", 60, [](C c) { return pre(c).Endereco; }, 1, localNoPrestador));
    l.push_back(str("NumEndLocPre", 10, [](C c) { return pre(c).Numero; }, 1, localNoPrestador));
    l.push_back(str("ComplEndLocPre", 60, [](C c) { return pre(c).Complemento; }, 0, localNoPrestador));
    l.push_back(str("BairroLocPre", 60, [](C c) { return pre(c).Bairro; }, 1, localNoPrestador));
    l.push_back(str("MunLocPre", 60, [](C c) { return municipio(pre(c).xMunicipio); }, 1, localNoPrestador));
    l.push_back(str("SiglaUFLocpre", 2, [](C c) { return pre(c).UF; }, 1, localNoPrestador));
    l.push_back(str("CepLocPre", 8, [](C c) { return ExtrairDigitos(pre(c).CEP); }, 1, localNoPrestador));
    l.push_back(str("Email1", 120, [](C c) { return tom(c).Contato.Email; }));
    // The number of tags depends on the note, so fixed rows cannot describe them and a block
    // writes straight to the generator. Email1 is already taken by the buyer's contact, hence the
    // offset of 2: index 0 becomes Email2 and index 1 becomes Email3.
    l.push_back(Bloco("Emails", [](TGerador &g, C c) {
        const TemailCollection &lista = c.nfse.email();
        for (int i = 0; i < lista.Count(); ++i)
            g.wCampo(tcStr, QString(), QStringLiteral("Email") + QString::number(i + 2), 1, 120, 1, lista.Items(i)->emailCC);
    }));
}

const LayoutCampos &LayoutCONAM()
{
    static const LayoutCampos layout = [] {
        // This group has no closing row here on purpose of nesting: Reg30 must still go inside it,
        // and GerarXml writes the closing tag.
        LayoutCampos l{Grupo(QStringLiteral("Reg20Item"))};
        linhasServico(l);
        linhasTomador(l);
        linhasLocal(l);
        return l;
    }();
    return layout;
}

// Ties a tax's short name to its rate and amount through member pointers, so one loop handles them
// all. The array order is the order of the Reg30Item entries. A new name must fit the 6 characters
// of TributoSigla, which COFINS already fills.
struct Tributo {
    const char *sigla;
    Currency TValores::*aliquota;
    Currency TValores::*valor;
};
constexpr Tributo kTributos[] = {
    {"PIS", &TValores::AliquotaPis, &TValores::ValorPis},
    {"COFINS", &TValores::AliquotaCofins, &TValores::ValorCofins},
    {"CSLL", &TValores::AliquotaCsll, &TValores::ValorCsll},
    {"INSS", &TValores::AliquotaInss, &TValores::ValorInss},
    {"IR", &TValores::AliquotaIr, &TValores::ValorIr},
};

} // namespace

// NFSe must be set beforehand. Returns true only if the generator gathered no alerts; the record
// is written to its end in either case.
bool TNFSeW_CONAM::GerarXml()
{
    IniciarGeracao();
    // Has to precede the first decimal field, so that amounts in both the table and Reg30 use the
    // comma.
    Gerador.Opcoes.DecimalChar = QLatin1Char(',');
    Atributo.clear();
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutCONAM(), contexto);
    const TValores &v = NFSe->Servico.Valores;
    bool algum = false;
    // A first pass is needed because the opening tag is written at once and cannot be withdrawn.
    // Reg30 is opened only when at least one entry will follow.
    for (const Tributo &t : kTributos)
        algum = algum || v.*t.aliquota > Currency();
    if (algum) {
        FQtdReg30 = 0;
        FValReg30 = 0;
        Gerador.wGrupo(QStringLiteral("Reg30"));
        for (const Tributo &t : kTributos) {
            // Selection goes by the rate, not the amount, with the same test as the first pass. A
            // tax with a zero rate gets no entry and adds nothing to the count or total.
            if (!(v.*t.aliquota > Currency()))
                continue;
            Gerador.wGrupo(QStringLiteral("Reg30Item"));
            Gerador.wCampo(tcStr, QString(), QStringLiteral("TributoSigla"), 1, 6, 1, QString::fromLatin1(t.sigla));
            Gerador.wCampo(tcDe2, QString(), QStringLiteral("TributoAliquota"), 1, 5, 2, Moeda(v.*t.aliquota));
            Gerador.wCampo(tcDe2, QString(), QStringLiteral("TributoValor"), 1, 16, 2, Moeda(v.*t.valor));
            Gerador.wGrupo(QStringLiteral("/Reg30Item"));
            ++FQtdReg30;
            // The total runs alongside the entries written. With PIS at 0.65 and 6.50, COFINS at
            // 3.00 and 30.00, and the other rates zero, FQtdReg30 ends at 2 and FValReg30 at 36.5.
            FValReg30 += (v.*t.valor).toDouble();
        }
        Gerador.wGrupo(QStringLiteral("/Reg30"));
    }
    // Closes the group opened by the table's first row. It stands outside the condition because
    // the record must be closed even without taxes.
    Gerador.wGrupo(QStringLiteral("/Reg20Item"));
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
