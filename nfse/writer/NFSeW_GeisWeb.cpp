/*
 * Writes the GeisWeb RPS from a table of rows that is built once and shared by the notes. montar()
 * lays the rows out as runs, LayoutGeisWeb() keeps them, and GerarXml() sets the prefix for a run
 * and hands its rows to EscreverCampos together with a context that holds the note. The rows
 * contain functions rather than values, so a note's data is read only while it is being written. A
 * group may open in one run and close in a later one, so the runs make sense only as a sequence.
 */
#include "nfse/writer/NFSeW_GeisWeb.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorGeisWeb(TNFSeW *front) { return std::make_unique<TNFSeW_GeisWeb>(front); }

namespace {

using C = const ContextoEscrita &;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
// Takes a plain function pointer, so the lambdas passed here and to str() may not capture
// anything; what they need must come from the context.
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
// The row keeps a pointer to the member, not an amount, and the amount is looked up in the note of
// the context at writing time.
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }

LinhaCampo str(const char *tag, qint16 max, QString (*f)(C)) { return Campo(tag, "", tag, tcStr, 1, max, 1, texto(f)); }
LinhaCampo de2(const char *chave, const char *tag, Currency TValores::*campo)
{
    return Campo(chave, "", tag, tcDe2, 1, 13, 1, moeda(campo));
}

// The provider's own CNPJ; the note's issuer when the service provider's block was left empty.
QString cnpjPrestador(C c)
{
    // The choice is made on the text as stored and the digits are taken afterwards, so either
    // source may hold a formatted number: 11.222.333/0001-81 becomes 11222333000181.
    const QString &p = c.nfse.PrestadorServico.IdentificacaoPrestador.Cnpj;
    return ExtrairDigitos(p.isEmpty() ? c.nfse.Prestador.Cnpj : p);
}

// The same fallback as in cnpjPrestador(), but decided on its own field. A provider block with a
// CNPJ and no registration yields its own CNPJ and the issuer's registration. The text is passed
// on as stored.
QString imPrestador(C c)
{
    const QString &p = c.nfse.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal;
    return p.isEmpty() ? c.nfse.Prestador.InscricaoMunicipal : p;
}

// The layout in the order the prefixes alternate: each run is written under one prefix.
struct Trecho {
    // True writes the run under Prefixo3, false under Prefixo4.
    bool prefixo3;
    LayoutCampos linhas;
};

std::vector<Trecho> montar()
{
    LinhaCampo raiz = Grupo(QStringLiteral("Rps"));
    // The namespace depends on the configured host, which the shared table cannot know, so the
    // opening name is put together at writing time from atributoRps. The closing row keeps the
    // bare name Rps.
    raiz.nome = [](C c) { return QStringLiteral("Rps") + c.atributoRps; };
    LayoutCampos abertura{
        raiz,
        Grupo(QStringLiteral("IdentificacaoRps")),
        Campo("NumeroRps", "", "NumeroRps", tcInt, 1, 8, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Numero; })),
        FimGrupo(QStringLiteral("IdentificacaoRps")),
        str("DataEmissao", 10, [](C c) { return c.nfse.DataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")); }),
        Grupo(QStringLiteral("Servico")),
    };
    LayoutCampos servico{
        Grupo(QStringLiteral("Valores")),
        de2("ValorServicos", "ValorServicos", &TValores::ValorServicos),
        de2("BaseCalculo", "BaseCalculo", &TValores::BaseCalculo),
        Campo("Aliquota", "", "Aliquota", tcDe2, 1, 13, 1, [](C c) { return QVariant(val(c).Aliquota); }),
        FimGrupo(QStringLiteral("Valores")),
        str("CodigoServico", 4, [](C c) { return c.nfse.Servico.ItemListaServico; }),
        str("TipoLancamento", 1, [](C) { return QStringLiteral("P"); }),
        str("Discriminacao", 1500, [](C c) { return c.nfse.Servico.Discriminacao; }),
        str("MunicipioPrestacaoServico", 100, [](C c) { return c.nfse.Servico.CodigoMunicipio; }),
    };
    // Makes the value function for one address field of the taker. The member pointer is captured
    // by copy because the rows outlive this call in the static layout.
    const auto end = [](QString TEndereco::*campo) {
        return [campo](C c) { return QVariant(c.nfse.Tomador.Endereco.*campo); };
    };
    // CnpjCpf is written for both the provider and the taker, so the two rows carry different
    // keys, Prestador.CnpjCpf and Tomador.CnpjCpf, over the same tag.
    LayoutCampos partes{
        Grupo(QStringLiteral("PrestadorServico")),
        Grupo(QStringLiteral("IdentificacaoPrestador")),
        Campo("Prestador.CnpjCpf", "", "CnpjCpf", tcStr, 1, 14, 1, texto(cnpjPrestador)),
        str("InscricaoMunicipal", 16, imPrestador),
        Campo("Regime", "", "Regime", tcInt, 1, 1, 1, [](C) { return QVariant(6); }),
        FimGrupo(QStringLiteral("IdentificacaoPrestador")),
        FimGrupo(QStringLiteral("PrestadorServico")),
        Grupo(QStringLiteral("TomadorServico")),
        Grupo(QStringLiteral("IdentificacaoTomador")),
        Campo("Tomador.CnpjCpf", "", "CnpjCpf", tcStr, 1, 14, 1,
              [](C c) { return QVariant(ExtrairDigitos(c.nfse.Tomador.IdentificacaoTomador.CpfCnpj)); }),
        FimGrupo(QStringLiteral("IdentificacaoTomador")),
        str("RazaoSocial", 100, [](C c) { return c.nfse.Tomador.RazaoSocial; }),
        Grupo(QStringLiteral("Endereco")),
        Campo("Rua", "", "Rua", tcStr, 1, 60, 1, end(&TEndereco::Endereco)),
        Campo("Numero", "", "Numero", tcStr, 1, 10, 1, end(&TEndereco::Numero)),
        Campo("Bairro", "", "Bairro", tcStr, 1, 50, 1, end(&TEndereco::Bairro)),
        Campo("Cidade", "", "Cidade", tcStr, 1, 40, 1, end(&TEndereco::CodigoMunicipio)),
        Campo("Estado", "", "Estado", tcStr, 1, 2, 1, end(&TEndereco::UF)),
        Campo("Cep", "", "Cep", tcStr, 1, 11, 1, end(&TEndereco::CEP)),
        FimGrupo(QStringLiteral("Endereco")),
        FimGrupo(QStringLiteral("TomadorServico")),
        Grupo(QStringLiteral("OrgaoGerador")),
        str("CodigoMunicipio", 10, [](C c) { return c.nfse.Servico.CodigoMunicipio; }),
        str("Uf", 2, [](C c) { return c.nfse.Servico.UFPrestacao; }),
        FimGrupo(QStringLiteral("OrgaoGerador")),
        Grupo(QStringLiteral("OutrosImpostos")),
        de2("Pis", "Pis", &TValores::ValorPis),
        de2("Cofins", "Cofins", &TValores::ValorCofins),
        de2("Csll", "Csll", &TValores::ValorCsll),
        de2("Irrf", "Irrf", &TValores::ValorIr),
        de2("Inss", "Inss", &TValores::ValorInss),
        FimGrupo(QStringLiteral("OutrosImpostos")),
    };
    // Five runs with the prefixes 4, 3, 4, 3, 4. The two runs of a single row exist because
    // Servico and Rps were opened under Prefixo4 in the first run: closed inside a neighbouring
    // Prefixo3 run, their end tags would not match their start tags.
    return {{false, std::move(abertura)},
            {true, std::move(servico)},
            {false, {FimGrupo(QStringLiteral("Servico"))}},
            {true, std::move(partes)},
            {false, {FimGrupo(QStringLiteral("Rps"))}}};
}

const std::vector<Trecho> &LayoutGeisWeb()
{
    // Built on the first call and kept until the program ends, so a row must not hold anything
    // that belongs to one note.
    static const std::vector<Trecho> layout = montar();
    return layout;
}

} // namespace

QString NamespaceGeisWeb(const QString &host)
{
    QString h = host;
    // Trailing slashes are removed one by one so that the path is joined with exactly one, however
    // many the setting ends in. An empty host leaves the path alone.
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h + QStringLiteral("/xsd/envio_lote_rps.xsd");
}

bool TNFSeW_GeisWeb::GerarXml()
{
    IniciarGeracao();
    Gerador.Opcoes.DecimalChar = QLatin1Char('.');
    // An unset host is reported as an alert and does not stop the writing; the namespace then
    // consists of the path only.
    if (URL.trimmed().isEmpty())
        Gerador.wAlerta(QString(), QStringLiteral("Rps"), QStringLiteral("Namespace do provedor"),
                        QStringLiteral("Endereço do provedor não configurado ([XML] NameSpace)"));
    // The leading space matters: the root row appends this text directly to the name Rps.
    const QString atributo = QStringLiteral(" xmlns=\"") + NamespaceGeisWeb(URL.trimmed()) + QLatin1Char('"');
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, atributo};
    for (const Trecho &t : LayoutGeisWeb()) {
        Gerador.Prefixo = t.prefixo3 ? Prefixo3 : Prefixo4;
        EscreverCampos(Gerador, t.linhas, contexto);
    }
    // The prefix is state of the generator and would still be that of the last run.
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // False does not mean that the XML was cut short: the rows have been written by then, and the
    // result only tells whether alerts were collected.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
