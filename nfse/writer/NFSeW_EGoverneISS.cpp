/*
 * Writes one note as a flat NotaFiscal record, driven by a table of field lines that is built once
 * and then shared by later notes. The lines hold no note data: their closures receive the writing
 * context and read the note through it when they run. Prefix lines stand among the fields and
 * change the generator's Prefixo, so the position of a line decides the prefix its tag gets.
 * GerarXml sets the note's id, runs the table against the note, clears the prefix and reports
 * whether the alert list stayed empty.
 */
#include "nfse/writer/NFSeW_EGoverneISS.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorEGoverneISS(TNFSeW *front) { return std::make_unique<TNFSeW_EGoverneISS>(front); }

namespace {

using C = const ContextoEscrita &;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }
const TEndereco &prestacao(C c) { return c.nfse.PrestadorServico.Endereco; }
// Gives text rather than a boolean because the flags are tcStr fields whose length is checked:
// "true" has 4 characters and "false" has 5.
QVariant logico(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Writes no element; the block switches the prefix for the lines after it. It keeps the pointer p,
// not a copy of the text, so p must outlive the static layout, as the string literals passed here
// do.
LinhaCampo prefixo(const char *chave, const char *p)
{
    return Bloco(QString::fromLatin1(chave), [p](TGerador &g, C) { g.Prefixo = QString::fromLatin1(p); });
}

LinhaCampo str(const char *tag, qint16 min, qint16 max, qint16 occ, ValorCampo valor)
{
    return Campo(tag, "", tag, tcStr, min, max, occ, std::move(valor));
}

// The member pointer is fixed when the layout is built, but the amount is read when the line runs.
// Pass occ 0 for an optional amount.
LinhaCampo de2(const char *tag, qint16 occ, Currency TValores::*campo)
{
    return Campo(tag, "", tag, tcDe2, 1, 15, occ, [campo](C c) { return Moeda(val(c).*campo); });
}

QString telefone(C c) { return ExtrairDigitos(tom(c).Contato.Telefone); }

// The area code: three digits of an 11-digit phone (left out when empty), two of a 10-digit one, else an
// empty tag.
void ddd(TGerador &g, C c)
{
    const QString t = telefone(c);
    const bool onze = t.size() == 11;
    // For 1133334444 this gives 11, and the Telefone line takes 33334444.
    const QString v = onze ? t.left(3) : t.size() == 10 ? t.left(2) : QString();
    g.wCampo(tcStr, QString(), QStringLiteral("DDD"), 0, 3, onze ? 0 : 1, v);
}

// CNPJ and CPF, the document as stored in the one that applies: more than 11 digits is a company, so a
// punctuated CPF stays a CPF. The other is an empty tag without alert: it is no missing value of the note.
void documento(TGerador &g, C c)
{
    const QString &d = tom(c).IdentificacaoTomador.CpfCnpj;
    const bool cnpj = ExtrairDigitos(d).size() >= 12;
    g.wCampo(tcStr, QString(), QStringLiteral("CNPJ"), cnpj ? 1 : 0, 14, 1, cnpj ? d : QString());
    g.wCampo(tcStr, QString(), QStringLiteral("CPF"), cnpj ? 0 : 1, 14, 1, cnpj ? QString() : d);
}

void linhasTomador(LayoutCampos &l)
{
    const auto end = [](QString TEndereco::*campo) { return [campo](C c) { return QVariant(tom(c).Endereco.*campo); }; };
    l.push_back(Grupo(QStringLiteral("Tomador"), [](C c) { return !tom(c).IdentificacaoTomador.CpfCnpj.isEmpty(); }));
    // Comes after the group line, so the Tomador tag itself keeps rgm1: and its contents get
    // rgm2:.
    l.push_back(prefixo("Tomador.Conteudo", "rgm2:"));
    l.push_back(Bloco(QStringLiteral("CNPJ.CPF"), documento));
    l.push_back(Bloco(QStringLiteral("DDD"), ddd));
    l.push_back(str("Email", 1, 120, 1, [](C c) { return QVariant(tom(c).Contato.Email); }));
    l.push_back(Grupo(QStringLiteral("Endereco")));
    l.push_back(str("Bairro", 1, 50, 1, end(&TEndereco::Bairro)));
    l.push_back(str("CEP", 1, 8, 1, [](C c) { return QVariant(ExtrairDigitos(tom(c).Endereco.CEP)); }));
    l.push_back(str("Cidade", 1, 50, 1, end(&TEndereco::xMunicipio)));
    l.push_back(str("Complemento", 1, 30, 0, end(&TEndereco::Complemento)));
    l.push_back(str("Estado", 1, 8, 1, end(&TEndereco::UF)));
    l.push_back(str("Logradouro", 1, 50, 1, end(&TEndereco::Endereco)));
    l.push_back(str("Numero", 1, 9, 1, end(&TEndereco::Numero)));
    l.push_back(str("Pais", 1, 8, 1, end(&TEndereco::xPais)));
    l.push_back(str("TipoLogradouro", 0, 10, 1, end(&TEndereco::TipoLogradouro)));
    l.push_back(FimGrupo(QStringLiteral("Endereco")));
    l.push_back(str("InscricaoMunicipal", 1, 11, 0, [](C c) { return QVariant(tom(c).IdentificacaoTomador.InscricaoMunicipal); }));
    l.push_back(str("Nome", 1, 120, 1, [](C c) { return QVariant(tom(c).RazaoSocial); }));
    // A number shorter than eight digits is kept whole, and the minimum of 0 allows an empty one.
    l.push_back(str("Telefone", 0, 8, 1, [](C c) { return QVariant(telefone(c).right(8)); }));
    // Must precede the group's end, so that the closing tag has the same prefix as the opening
    // one.
    l.push_back(prefixo("Tomador.Fim", "rgm1:"));
    l.push_back(FimGrupo(QStringLiteral("Tomador")));
}

LayoutCampos montar()
{
    // The place of service is filled from the provider's own address, through prestacao.
    // Homologacao is "true" for any Producao other than snSim, and the notification flag follows
    // from whether the taker has an e-mail.
    const auto end = [](QString TEndereco::*campo) { return [campo](C c) { return QVariant(prestacao(c).*campo); }; };
    LayoutCampos l{
        prefixo("Raiz", "rgm:"),
        Grupo(QStringLiteral("NotaFiscal")),
        prefixo("Nota", "rgm1:"),
        Campo("Aliquota", "", "Aliquota", tcDe4, 1, 15, 1, [](C c) { return QVariant(val(c).Aliquota); }),
        str("Atividade", 1, 9, 1, [](C c) { return QVariant(c.nfse.Servico.CodigoTributacaoMunicipio); }),
        str("CEPPrestacaoServico", 1, 36, 1, end(&TEndereco::CEP)),
        str("ChaveAutenticacao", 1, 36, 1, [](C c) { return QVariant(c.nfse.Prestador.ChaveAcesso); }),
        str("CidadePrestacaoServico", 1, 36, 1, end(&TEndereco::xMunicipio)),
        str("EnderecoPrestacaoServico", 1, 36, 1, end(&TEndereco::Endereco)),
        str("EstadoPrestacaoServico", 1, 36, 1, end(&TEndereco::UF)),
        str("Homologacao", 4, 5, 1, [](C c) { return logico(c.nfse.Producao != TnfseSimNao::snSim); }),
        str("InformacoesAdicionais", 0, 2300, 0, [](C c) { return QVariant(c.nfse.OutrasInformacoes); }),
        str("NotificarTomadorPorEmail", 4, 5, 1, [](C c) { return logico(!tom(c).Contato.Email.isEmpty()); }),
        str("SubstituicaoTributaria", 5, 5, 1, [](C) { return logico(false); }),
    };
    linhasTomador(l);
    // Stands outside the Tomador group, so it does not depend on the taker's document. A blank
    // country gives "false", as does BRASIL with spaces around it.
    l.push_back(str("TomadorEstrangeiro", 4, 5, 1, [](C c) {
        const QString pais = tom(c).Endereco.xPais.trimmed();
        return logico(!pais.isEmpty() && pais != QLatin1String("BRASIL"));
    }));
    l.push_back(de2("Valor", 1, &TValores::ValorServicos));
    l.push_back(de2("ValorCSLL", 0, &TValores::ValorCsll));
    l.push_back(de2("ValorCOFINS", 0, &TValores::ValorCofins));
    l.push_back(de2("ValorDeducao", 1, &TValores::ValorDeducoes));
    l.push_back(de2("ValorINSS", 0, &TValores::ValorInss));
    l.push_back(de2("ValorIR", 0, &TValores::ValorIr));
    l.push_back(de2("ValorOutrosImpostos", 0, &TValores::OutrasRetencoes));
    l.push_back(de2("ValorPisPasep", 0, &TValores::ValorPis));
    // Restores the root's prefix for the closing NotaFiscal tag.
    l.push_back(prefixo("Raiz.Fim", "rgm:"));
    l.push_back(FimGrupo(QStringLiteral("NotaFiscal")));
    return l;
}

const LayoutCampos &LayoutEGoverneISS()
{
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

bool TNFSeW_EGoverneISS::GerarXml()
{
    IniciarGeracao();
    // Number "00012" with series "A" gives "00012A": leading zeros stay. The id is stored in the
    // note itself.
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados};
    EscreverCampos(Gerador, LayoutEGoverneISS(), contexto);
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
