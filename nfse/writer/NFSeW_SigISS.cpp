/*
 * Writes the GerarNota request from a table of rows that is built once and reused for every note.
 * The issuer's rows enter the table twice under opposite conditions, and the municipality of the
 * issuer decides at writing time which copy is used. The taker and RPS rows follow, each reading
 * its value from the context. GerarXml sets the prefix, line break and decimal comma on the
 * generator before the rows are written, because the rows rely on those settings.
 */
#include "nfse/writer/NFSeW_SigISS.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorSigISS(TNFSeW *front) { return std::make_unique<TNFSeW_SigISS>(front); }

namespace {

using C = const ContextoEscrita &;

const QString kMunicipioSemGrupo = QStringLiteral("3127701");

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
// Compares the stored text exactly, so the code matches only as seven plain digits.
bool semGrupo(C c) { return c.nfse.Prestador.Endereco.CodigoMunicipio == kMunicipioSemGrupo; }

// The tag serves as the row key too, so a tag used twice in the layout needs its key changed, as
// montar does.
LinhaCampo str(const char *id, const char *tag, qint16 min, qint16 max, qint16 occ, QString (*f)(C))
{
    return Campo(tag, id, tag, tcStr, min, max, occ, [f](C c) { return QVariant(f(c)); });
}
LinhaCampo dig(const char *id, const char *tag, qint16 max, qint16 occ, QString (*f)(C))
{
    // Punctuation is removed before the value reaches the row, so max counts digits alone.
    return Campo(tag, id, tag, tcStr, 1, max, occ, [f](C c) { return QVariant(ExtrairDigitos(f(c))); });
}
LinhaCampo de4(const char *id, const char *tag, qint16 occ, Currency TValores::*v)
{
    return Campo(tag, id, tag, tcDe4, 1, 15, occ, [v](C c) { return Moeda(val(c).*v); });
}

// Returns a fresh list at each call, which lets montar move the rows of one and alter those of the
// other.
LayoutCampos linhasPrestador()
{
    return {
        str("#01", "ccm", 1, 15, 0, [](C c) { return QString::number(c.nfse.Prestador.Usuario); }),
        dig("#02", "cnpj", 14, 1, [](C c) { return c.nfse.Prestador.Cnpj; }),
        str("#03", "senha", 1, 10, 1, [](C c) { return c.nfse.Prestador.Senha; }),
        str("#04", "crc", 1, 10, 0, [](C c) { return c.nfse.Prestador.crc; }),
        str("#05", "crc_estado", 1, 2, 0, [](C c) { return c.nfse.Prestador.crc_estado; }),
        Campo("aliquota_simples", "#06", "aliquota_simples", tcDe2, 1, 15, 0, [](C c) { return Moeda(val(c).AliquotaSN); }),
    };
}

void linhasTomador(LayoutCampos &l)
{
    l.push_back(str("#6", "tomador_tipo", 1, 1, 1, [](C c) { return TomadorTipoSigISS(c.nfse); }));
    l.push_back(dig("#7", "tomador_cnpj", 15, 1, [](C c) { return tom(c).IdentificacaoTomador.CpfCnpj; }));
    l.push_back(str("#8", "tomador_email", 1, 100, 0, [](C c) { return tom(c).Contato.Email; }));
    l.push_back(str("#9", "tomador_ie", 1, 15, 0, [](C c) { return tom(c).IdentificacaoTomador.InscricaoEstadual; }));
    l.push_back(str("#10", "tomador_im", 1, 15, 0, [](C c) { return tom(c).IdentificacaoTomador.InscricaoMunicipal; }));
    l.push_back(str("#11", "tomador_razao", 1, 100, 1, [](C c) { return tom(c).RazaoSocial; }));
    l.push_back(str("#12", "tomador_endereco", 1, 100, 1, [](C c) { return tom(c).Endereco.Endereco; }));
    l.push_back(str("#13", "tomador_numero", 1, 10, 0, [](C c) { return tom(c).Endereco.Numero; }));
    l.push_back(str("#13", "tomador_complemento", 1, 50, 0, [](C c) { return tom(c).Endereco.Complemento; }));
    l.push_back(str("#14", "tomador_bairro", 1, 100, 1, [](C c) { return tom(c).Endereco.Bairro; }));
    l.push_back(dig("#15", "tomador_CEP", 8, 1, [](C c) { return tom(c).Endereco.CEP; }));
    l.push_back(dig("#16", "tomador_cod_cidade", 7, 1, [](C c) { return tom(c).Endereco.CodigoMunicipio; }));
    l.push_back(str("#17", "tomador_fone", 1, 15, 0, [](C c) { return tom(c).Contato.Telefone; }));
}

void linhasRps(LayoutCampos &l)
{
    // Keeps the pointer to the format, not a copy, so it must be given string literals. Day 5 of
    // month 3 gives "05" with "dd" and "03" with "MM".
    const auto data = [](const char *formato) {
        return [formato](C c) { return QVariant(c.nfse.DataEmissaoRps.date().toString(QString::fromLatin1(formato))); };
    };
    l.push_back(dig("#18", "rps_num", 15, 0, [](C c) { return c.nfse.IdentificacaoRps.Numero; }));
    l.push_back(str("#19", "rps_serie", 1, 3, 0, [](C c) { return c.nfse.IdentificacaoRps.Serie; }));
    l.push_back(Campo("rps_dia", "#20", "rps_dia", tcStr, 1, 2, 0, data("dd")));
    l.push_back(Campo("rps_mes", "#21", "rps_mes", tcStr, 1, 2, 0, data("MM")));
    l.push_back(Campo("rps_ano", "#22", "rps_ano", tcStr, 1, 4, 0, data("yyyy")));
    l.push_back(de4("#23", "valor_inss", 0, &TValores::ValorInss));
    l.push_back(de4("#24", "valor_ir", 0, &TValores::ValorIr));
    l.push_back(de4("#25", "valor_pis", 0, &TValores::ValorPis));
    l.push_back(de4("#26", "valor_cofins", 0, &TValores::ValorCofins));
    l.push_back(de4("#27", "valor_csll", 0, &TValores::ValorCsll));
}

LayoutCampos montar()
{
    // The issuer's rows that follow have no condition of their own; the one on DadosPrestador
    // governs them up to its FimGrupo.
    LayoutCampos l{Grupo(QStringLiteral("GerarNota")), Grupo(QStringLiteral("DadosPrestador"), [](C c) { return !semGrupo(c); })};
    for (LinhaCampo &p : linhasPrestador())
        l.push_back(std::move(p));
    l.push_back(FimGrupo(QStringLiteral("DadosPrestador")));
    l.push_back(Grupo(QStringLiteral("DescricaoRps")));
    // The issuer's elements again, for the municipality that carries them inside the description.
    for (LinhaCampo p : linhasPrestador()) {
        // Gives the second copy keys of its own, such as cnpj.rps; the tag is untouched, so the
        // element is still cnpj.
        p.chave += QStringLiteral(".rps");
        // The exact opposite of the condition on DadosPrestador, so one copy of the issuer's data
        // is written and not both.
        p.condicao = semGrupo;
        l.push_back(std::move(p));
    }
    // A zero id becomes empty text instead of "0", so this optional element has no value when
    // there is no legacy id.
    l.push_back(str("#1", "id_sis_legado", 1, 15, 0,
                    [](C c) { return c.nfse.id_sis_legado ? QString::number(c.nfse.id_sis_legado) : QString(); }));
    l.push_back(dig("#2", "servico", 15, 1, [](C c) { return c.nfse.Servico.CodigoTributacaoMunicipio; }));
    l.push_back(str("#2", "situacao", 1, 2, 1, [](C c) { return c.nfse.Situacao; }));
    l.push_back(de4("#3", "valor", 1, &TValores::ValorServicos));
    l.push_back(de4("#4", "base", 1, &TValores::BaseCalculo));
    l.push_back(str("#5", "descricaoNF", 1, 150, 0, [](C c) { return c.nfse.Servico.Discriminacao; }));
    linhasTomador(l);
    linhasRps(l);
    l.push_back(FimGrupo(QStringLiteral("DescricaoRps")));
    l.push_back(FimGrupo(QStringLiteral("GerarNota")));
    return l;
}

const LayoutCampos &LayoutSigISS()
{
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

// A type already set on the taker wins; otherwise the code follows from the number of digits in
// the document and, for 14 digits, from the two municipalities.
QString TomadorTipoSigISS(const TNFSe &n)
{
    const TIdentificacaoTomador &t = n.Tomador.IdentificacaoTomador;
    if (!t.Tipo.isEmpty())
        return t.Tipo;
    // By its digits, so that a punctuated CPF is a person and a punctuated CNPJ a company.
    switch (ExtrairDigitos(t.CpfCnpj).size()) {
    case 0: return QStringLiteral("1");
    case 11: return QStringLiteral("2");
    case 14:
        // Both codes are reduced to digits first, so a difference in punctuation does not turn a
        // local company into an outside one.
        return ExtrairDigitos(n.Prestador.Endereco.CodigoMunicipio) == ExtrairDigitos(n.Tomador.Endereco.CodigoMunicipio)
                   ? QStringLiteral("3")
                   : QStringLiteral("4");
    // Any other length yields no code, which leaves the required tomador_tipo element empty.
    default: return QString();
    }
}

bool TNFSeW_SigISS::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Must come before the context is created, since the context takes its line break from this
    // option.
    if (NFSe->Prestador.Endereco.CodigoMunicipio == kMunicipioSemGrupo)
        Gerador.Opcoes.QuebraLinha = QStringLiteral("\r\n");
    Gerador.Opcoes.DecimalChar = QLatin1Char(',');
    // Pads to 15 positions: number 123 with series A gives eleven zeros followed by 123A. When
    // number and series exceed 15 characters, the leftmost ones are cut.
    NFSe->InfID.ID = (QString(15, QLatin1Char('0')) + ExtrairDigitos(NFSe->IdentificacaoRps.Numero) +
                      NFSe->IdentificacaoRps.Serie).right(15);
    const ContextoEscrita contexto{*NFSe, Provedor, Gerador.Opcoes.QuebraLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutSigISS(), contexto);
    // Cleared once the rows are written, so that the prefix does not stay on the generator.
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
