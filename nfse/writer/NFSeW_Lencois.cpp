/*
 * Writes one service note as a Nota record. GerarXml prepares the generator and the note's id,
 * wraps the note in a ContextoEscrita and hands both to EscreverCampos with a table of rows.
 * montar builds that table once, in the order of the elements, and the rows hold functions that
 * read the current note through the context. Because all notes share the table, whatever varies
 * from note to note must come from the context. The outcome is judged at the end by the
 * generator's list of alerts.
 */
#include "nfse/writer/NFSeW_Lencois.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorLencois(TNFSeW *front) { return std::make_unique<TNFSeW_Lencois>(front); }

namespace {

using C = const ContextoEscrita &;

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }

// Required amount of up to 15 characters. It stores which member to read, so one row serves every
// note; without a condition the row is not restricted.
LinhaCampo de2(const char *chave, const char *tag, Currency TValores::*campo, CondicaoCampo condicao = {})
{
    return Campo(chave, "", tag, tcDe2, 1, 15, 1, [campo](C c) { return Moeda(val(c).*campo); }, std::move(condicao));
}

// Only an explicit "no" counts; with any other value ValorPIS and ValorCOFINS are left out.
bool semSimples(C c) { return c.nfse.OptanteSimplesNacional == TnfseSimNao::snNao; }

// A taker with none of these is written as one empty element.
bool temTomador(C c)
{
    // Five fields decide. A taker with only a house number, a district or a municipality code
    // still counts as absent.
    const TDadosTomador &t = tom(c);
    return !(t.IdentificacaoTomador.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() && t.Endereco.Endereco.isEmpty() &&
             t.Contato.Telefone.isEmpty() && t.Contato.Email.isEmpty());
}

void linhasTomador(LayoutCampos &l)
{
    const auto end = [](QString TEndereco::*campo) { return [campo](C c) { return QVariant(tom(c).Endereco.*campo); }; };
    // This row and the group below have opposite conditions, so exactly one form of Tomador is
    // written. The minimum of 0 lets the element be empty.
    l.push_back(Campo("Tomador.Vazio", "", "Tomador", tcStr, 0, 1, 1, {}, [](C c) { return !temTomador(c); }));
    l.push_back(Grupo(QStringLiteral("Tomador"), temTomador));
    // Punctuation is removed before the width is checked: 11 digits for a CPF, 14 for a CNPJ.
    // Takers whose UF is EX get no such element.
    l.push_back(Campo("CPF_CNPJ", "", "CPF_CNPJ", tcStr, 11, 14, 1,
                      [](C c) { return QVariant(ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj)); },
                      [](C c) { return tom(c).Endereco.UF != QLatin1String("EX"); }));
    l.push_back(Campo("Nome", "", "Nome", tcStr, 1, 50, 0, [](C c) { return QVariant(tom(c).RazaoSocial); }));
    l.push_back(Grupo(QStringLiteral("Endereco")));
    l.push_back(Campo("Logradouro", "", "Logradouro", tcStr, 1, 95, 1, end(&TEndereco::Endereco)));
    l.push_back(Campo("Endereco.Numero", "", "Numero", tcStr, 1, 15, 1, end(&TEndereco::Numero)));
    l.push_back(Campo("Complemento", "", "Complemento", tcStr, 1, 20, 1, end(&TEndereco::Complemento)));
    l.push_back(Campo("Bairro", "", "Bairro", tcStr, 1, 75, 1, end(&TEndereco::Bairro)));
    l.push_back(Campo("Municipio", "", "Municipio", tcStr, 7, 7, 1,
                      [](C c) { return QVariant(ExtrairDigitos(tom(c).Endereco.CodigoMunicipio)); }));
    l.push_back(FimGrupo(QStringLiteral("Endereco")));
    l.push_back(Campo("Email", "", "Email", tcStr, 1, 50, 0, [](C c) { return QVariant(tom(c).Contato.Email); }));
    l.push_back(Campo("Particular", "", "Particular", tcStr, 1, 1, 1, [](C c) {
        return QVariant(ExtrairDigitos(c.nfse.Prestador.Cnpj).size() > 11 ? QStringLiteral("0") : QStringLiteral("1"));
    }));
    l.push_back(FimGrupo(QStringLiteral("Tomador")));
}

void linhasValores(LayoutCampos &l)
{
    // Shared by the main rate and the one inside RecolhimentoFora, so the two always carry the
    // same value.
    const auto aliquota = [](C c) { return QVariant(val(c).Aliquota); };
    // Without a municipality code the element is omitted, although the row is otherwise required.
    l.push_back(Campo("CidadeExecucao", "", "CidadeExecucao", tcInt, 1, 7, 1,
                      [](C c) { return QVariant(c.nfse.Servico.CodigoMunicipio); },
                      [](C c) { return !c.nfse.Servico.CodigoMunicipio.isEmpty(); }));
    l.push_back(Campo("Descricao", "", "Descricao", tcStr, 1, 1000, 1, [](C c) { return QVariant(c.nfse.Servico.Descricao); }));
    l.push_back(de2("ValorTotal", "ValorTotal", &TValores::ValorServicos));
    l.push_back(de2("ValorDeducao", "ValorDeducao", &TValores::ValorDeducoes));
    l.push_back(Campo("Aliquota", "", "Aliquota", tcDe6, 1, 7, 1, aliquota));
    // ValorPis and ValorCofins each feed two elements: this pair depends on semSimples, the
    // Retencao pair below is written regardless.
    l.push_back(de2("ValorPIS", "ValorPIS", &TValores::ValorPis, semSimples));
    l.push_back(de2("ValorCOFINS", "ValorCOFINS", &TValores::ValorCofins, semSimples));
    l.push_back(de2("RetencaoIRRF", "RetencaoIRRF", &TValores::ValorIr));
    l.push_back(de2("RetencaoINSS", "RetencaoINSS", &TValores::ValorInss));
    l.push_back(de2("RetencaoPIS", "RetencaoPIS", &TValores::ValorPis));
    l.push_back(de2("RetencaoCOFINS", "RetencaoCOFINS", &TValores::ValorCofins));
    l.push_back(de2("RetencaoCSLL", "RetencaoCSLL", &TValores::ValorCsll));
    l.push_back(Campo("EnviarEmail", "", "EnviarEmail", tcInt, 1, 1, 1, [](C) { return QVariant(1); }));
    l.push_back(Campo("TributacaoISS", "", "TributacaoISS", tcInt, 1, 2, 1, [](C) { return QVariant(0); }));
    // A MunicipioIncidencia of zero leaves out the whole group, its rate and Obrigacao included.
    l.push_back(Grupo(QStringLiteral("RecolhimentoFora"), [](C c) { return c.nfse.Servico.MunicipioIncidencia > 0; }));
    l.push_back(Campo("RecolhimentoFora.Aliquota", "", "Aliquota", tcDe6, 1, 8, 1, aliquota));
    // 1 when the taker is responsible for the retention, 0 for any other value.
    l.push_back(Campo("Obrigacao", "", "Obrigacao", tcInt, 1, 1, 1, [](C c) {
        return QVariant(c.nfse.Servico.ResponsavelRetencao == TnfseResponsavelRetencao::ptTomador ? 1 : 0);
    }));
    l.push_back(FimGrupo(QStringLiteral("RecolhimentoFora")));
}

LayoutCampos montar()
{
    LinhaCampo raiz = Grupo(QStringLiteral("Nota"));
    // The opening name is put together while writing because the attributes come from the context.
    // The closing row names plain Nota, since an end tag cannot hold attributes.
    raiz.nome = [](C c) { return QStringLiteral("Nota") + c.atributoRps; };
    LayoutCampos l{
        raiz,
        Campo("Versao", "", "Versao", tcStr, 1, 30, 1, [](C) { return QVariant(QStringLiteral("1.1")); }),
        Campo("InscricaoMunicipal", "", "InscricaoMunicipal", tcStr, 1, 5, 1,
              [](C c) { return QVariant(c.nfse.Prestador.InscricaoMunicipal); }),
        Grupo(QStringLiteral("PASNF")),
        Campo("PASNF.Numero", "", "Numero", tcInt, 1, 5, 1, [](C c) { return QVariant(c.nfse.Numero); }),
        Campo("Data", "", "Data", tcDat, 10, 10, 1, [](C c) { return QVariant(c.nfse.DataEmissao); }),
        FimGrupo(QStringLiteral("PASNF")),
    };
    linhasTomador(l);
    linhasValores(l);
    l.push_back(FimGrupo(QStringLiteral("Nota")));
    return l;
}

const LayoutCampos &LayoutLencois()
{
    static const LayoutCampos layout = montar();
    return layout;
}

} // namespace

bool TNFSeW_Lencois::GerarXml()
{
    IniciarGeracao();
    // Has to be set before any row is written, as it applies to the tags that follow; it is
    // cleared again after the last one.
    Gerador.Prefixo = Prefixo4;
    DefTipos = ServicoEnviar;
    PrepararAtributo();
    // Digits of the RPS number followed by the series: number 12 and series A give 12A. This
    // changes the note itself.
    NFSe->InfID.ID = ExtrairDigitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    // Built after PrepararAtributo, since it hands Atributo on to the rows.
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, Atributo};
    EscreverCampos(Gerador, LayoutLencois(), contexto);
    Gerador.Prefixo.clear();
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // Alerts do not stop the writing; they only turn the result to false.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
