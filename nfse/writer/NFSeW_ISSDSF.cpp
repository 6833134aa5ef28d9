/*
 * Turns one RPS into XML from a table of rows: a row pairs a tag and its size limits with a small
 * function that reads the value from the writing context. GerarXml sets the document ID, fills the
 * context, computes the signature, adjusts the shared table to the provider and hands the result
 * to EscreverCampos. The table and the provider profile are built once and hold no document data,
 * so one copy serves successive generations. Problems gather in the generator's alert list, which
 * also decides the result. The ID and the signature must be in place before the rows run, because
 * rows read them.
 */
#include "nfse/writer/NFSeW_ISSDSF.h"

#include "nfse/writer/AssinaturaISSDSF.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

// The two writers differ in NomeClasse and in ProvedorDoPerfil: the Siat one answers proSiat
// whatever Provedor holds, and that value selects the profile rows.
std::unique_ptr<TNFSeWClass> CriarEscritorISSDSF(TNFSeW *front) { return std::make_unique<TNFSeW_ISSDSF>(front); }
std::unique_ptr<TNFSeWClass> CriarEscritorSiat(TNFSeW *front) { return std::make_unique<TNFSeW_Siat>(front); }

namespace {

using P = TnfseProvedor;
using A = AjusteCampo::Acao;
using C = const ContextoEscrita &;

// These letters feed both the SituacaoRPS tag and the writer's Situacao field through
// SituacaoISSDSF, so a change here reaches both.
const LinhaEnum<TnfseStatusRPS> kSituacao[] = {{"N", TnfseStatusRPS::srNormal}, {"C", TnfseStatusRPS::srCancelado}};
const LinhaEnum<TnfseSituacaoTributaria> kRecolhimento[] = {{"A", TnfseSituacaoTributaria::stNormal},
                                                           {"R", TnfseSituacaoTributaria::stRetencao}};
const LinhaEnum<TnfseDeducaoPor> kDeducaoPor[] = {{"Percentual", TnfseDeducaoPor::dpPercentual},
                                                 {"Valor", TnfseDeducaoPor::dpValor}};
// The tag takes the whole phrase rather than a code, so the wording, without accents, is part of
// the output.
const LinhaEnum<TnfseTipoDeducao> kTipoDeducao[] = {{"Despesas com Materiais", TnfseTipoDeducao::tdMateriais},
                                                   {"Despesas com Subempreitada", TnfseTipoDeducao::tdSubEmpreitada},
                                                   {"Deducao de Valor", TnfseTipoDeducao::tdValor}};
const LinhaEnum<TnfseSimNao> kTributavel[] = {{"S", TnfseSimNao::snSim}, {"N", TnfseSimNao::snNao}};

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TDadosTomador &tom(C c) { return c.nfse.Tomador; }

// An IBGE code that is not a number writes an empty SIAFI code (the row then alerts) instead of stopping.
bool codigoIbge(const QString &texto, int &codigo)
{
    // Surrounding spaces are accepted, so " 3550308 " parses. Empty text or text with letters
    // fails and toInt leaves 0 in codigo, so callers must test the result and not the number.
    bool ok = false;
    codigo = texto.trimmed().toInt(&ok);
    return ok;
}

QString siafi(const QString &texto)
{
    int codigo = 0;
    return codigoIbge(texto, codigo) ? tables::MunicipioIBGEToSiafi(codigo) : QString();
}

// Follows the same rule as siafi: the table is not consulted with the 0 left by a failed parse,
// and the name comes back empty.
QString nomeMunicipio(const QString &texto)
{
    int codigo = 0;
    return codigoIbge(texto, codigo) ? tables::MunicipioIBGEToNome(codigo) : QString();
}

// texto takes a plain function pointer, so it accepts lambdas without captures that return
// QString; a lambda that captures must be given to Campo directly. moeda and taxa bind a TValores
// member and read it when the row runs, not when the layout is built.
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }
ValorCampo taxa(double TValores::*campo) { return [campo](C c) { return QVariant(val(c).*campo); }; }

// Shared by the three substitution rows, so they come and go together. The replaced RPS number
// decides: NfseSubstituida filled in alone does not bring them in.
bool substituido(C c) { return !c.nfse.RpsSubstituido.Numero.isEmpty(); }
bool cancelado(C c) { return c.nfse.Status == TnfseStatusRPS::srCancelado; }

LayoutCampos linhasDeducao()
{
    // The rows capture d by value because they outlive this function. Items(c.item) is
    // dereferenced directly, so these rows are valid inside the Deducoes repetition, where c.item
    // stands for the deduction being written.
    const auto d = [](C c) -> const TDeducaoCollectionItem & { return *c.nfse.Servico.Deducao().Items(c.item); };
    const auto valor = [d](Currency TDeducaoCollectionItem::*campo) {
        return [d, campo](C c) { return Moeda(d(c).*campo); };
    };
    // The "Deducao." prefix belongs to the row key, not to the tag. Profile rows name their target
    // by key, so the prefix keeps nested rows apart from the main ones.
    return {
        Grupo("Deducao"),
        Campo("Deducao.DeducaoPor", "", "DeducaoPor", tcStr, 1, 20, 1,
              [d](C c) { return BuscarTexto(d(c).DeducaoPor, kDeducaoPor); }),
        Campo("Deducao.TipoDeducao", "", "TipoDeducao", tcStr, 0, 255, 1,
              [d](C c) { return BuscarTexto(d(c).TipoDeducao, kTipoDeducao); }),
        Campo("Deducao.CPFCNPJReferencia", "", "CPFCNPJReferencia", tcStr, 0, 14, 1,
              [d](C c) { return ExtrairDigitos(d(c).CpfCnpjReferencia); }),
        Campo("Deducao.NumeroNFReferencia", "", "NumeroNFReferencia", tcStr, 0, 10, 1,
              [d](C c) { return d(c).NumeroNFReferencia; }),
        Campo("Deducao.ValorTotalReferencia", "", "ValorTotalReferencia", tcDe2, 0, 18, 1,
              valor(&TDeducaoCollectionItem::ValorTotalReferencia)),
        Campo("Deducao.PercentualDeduzir", "", "PercentualDeduzir", tcDe2, 0, 18, 1,
              valor(&TDeducaoCollectionItem::PercentualDeduzir)),
        Campo("Deducao.ValorDeduzir", "", "ValorDeduzir", tcDe2, 0, 8, 1, valor(&TDeducaoCollectionItem::ValorDeduzir)),
        FimGrupo("Deducao"),
    };
}

LayoutCampos linhasItem()
{
    // Has the same precondition on c.item as the deductions. The unit price is declared tcDe2 here
    // and the profile changes it to tcDe4 for Siat, so a new key for that row must be repeated in
    // montarPerfil.
    const auto i = [](C c) -> const TItemServicoCollectionItem & { return *c.nfse.Servico.ItemServico.Items(c.item); };
    return {
        Grupo("Item"),
        Campo("Item.DiscriminacaoServico", "", "DiscriminacaoServico", tcStr, 1, 80, 1,
              [i](C c) { return i(c).Descricao; }),
        Campo("Item.Quantidade", "", "Quantidade", tcDe4, 1, 15, 1, [i](C c) { return Moeda(i(c).Quantidade); }),
        Campo("Item.ValorUnitario", "", "ValorUnitario", tcDe2, 1, 20, 1, [i](C c) { return Moeda(i(c).ValorUnitario); }),
        Campo("Item.ValorTotal", "", "ValorTotal", tcDe2, 1, 18, 1, [i](C c) { return Moeda(i(c).ValorTotal); }),
        Campo("Item.Tributavel", "", "Tributavel", tcStr, 1, 1, 0,
              [i](C c) { return BuscarTexto(i(c).Tributavel, kTributavel); }),
        FimGrupo("Item"),
    };
}

// The rows appended here all describe the taker; the provider's registration and name come
// earlier, in montarLayout, and the telephones later, in linhasFechamento. The order of the pushes
// is the order of the tags.
void linhasPrestadorETomador(LayoutCampos &l)
{
    l.push_back(Campo("InscricaoMunicipalTomador", "", "InscricaoMunicipalTomador", tcStr, 1, 11, 1,
                      texto([](C c) { return tom(c).IdentificacaoTomador.InscricaoMunicipal; })));
    l.push_back(Campo("CPFCNPJTomador", "", "CPFCNPJTomador", tcStr, 1, 14, 1,
                      texto([](C c) { return ExtrairDigitos(tom(c).IdentificacaoTomador.CpfCnpj); })));
    l.push_back(Campo("RazaoSocialTomador", "", "RazaoSocialTomador", tcStr, 1, 120, 1,
                      texto([](C c) { return tom(c).RazaoSocial; })));
    l.push_back(Campo("DocTomadorEstrangeiro", "", "DocTomadorEstrangeiro", tcStr, 0, 20, 1,
                      texto([](C c) { return tom(c).IdentificacaoTomador.DocTomadorEstrangeiro; })));
    // The tag doubles as the row key. The member pointer is captured by value because the row
    // keeps it, while the reference to l is used just during this function.
    const auto endereco = [&l](const char *tag, qint16 min, qint16 max, qint16 occ, QString TEndereco::*campo) {
        l.push_back(Campo(tag, "", tag, tcStr, min, max, occ, [campo](C c) { return tom(c).Endereco.*campo; }));
    };
    endereco("TipoLogradouroTomador", 0, 10, 1, &TEndereco::TipoLogradouro);
    endereco("LogradouroTomador", 1, 50, 1, &TEndereco::Endereco);
    endereco("NumeroEnderecoTomador", 1, 9, 1, &TEndereco::Numero);
    endereco("ComplementoEnderecoTomador", 1, 30, 0, &TEndereco::Complemento);
    endereco("TipoBairroTomador", 0, 10, 1, &TEndereco::TipoBairro);
    endereco("BairroTomador", 1, 50, 1, &TEndereco::Bairro);
    l.push_back(Campo("CidadeTomador", "", "CidadeTomador", tcStr, 1, 10, 1,
                      texto([](C c) { return siafi(tom(c).Endereco.CodigoMunicipio); })));
    // A name given in the document wins and is passed on as it came. One that is empty or all
    // spaces falls back to the table: with xMunicipio "  " and code 3550308, that code's name is
    // looked up; if the code is not a number either, the value is empty.
    l.push_back(Campo("CidadeTomadorDescricao", "", "CidadeTomadorDescricao", tcStr, 1, 50, 1, texto([](C c) {
        const QString nome = tom(c).Endereco.xMunicipio;
        return nome.trimmed().isEmpty() ? nomeMunicipio(tom(c).Endereco.CodigoMunicipio) : nome;
    })));
    l.push_back(Campo("CEPTomador", "", "CEPTomador", tcStr, 1, 8, 1,
                      texto([](C c) { return ExtrairDigitos(tom(c).Endereco.CEP); })));
    l.push_back(Campo("EmailTomador", "", "EmailTomador", tcStr, 1, 60, 1,
                      texto([](C c) { return tom(c).Contato.Email; })));
}

void linhasServico(LayoutCampos &l)
{
    l.push_back(Campo("CodigoAtividade", "", "CodigoAtividade", tcStr, 1, 9, 1,
                      texto([](C c) { return c.nfse.Servico.CodigoCnae; })));
    // The list item becomes a number made of its digits: "14.01" gives 1401, "07.02" gives 702
    // because the leading zero is lost, and text without digits gives 0. The profile keeps this
    // row for CTA alone.
    l.push_back(Campo("CodigoServico", "", "CodigoServico", tcInt, 4, 5, 1, [](C c) {
        return QVariant(ExtrairDigitos(c.nfse.Servico.ItemListaServico).toLongLong());
    }));
    l.push_back(Campo("AliquotaAtividade", "", "AliquotaAtividade", tcDe4, 1, 11, 1, taxa(&TValores::Aliquota)));
    l.push_back(Campo("TipoRecolhimento", "", "TipoRecolhimento", tcStr, 1, 1, 1,
                      texto([](C c) { return TipoRecolhimentoISSDSF(val(c).IssRetido); })));
    l.push_back(Campo("MunicipioPrestacao", "", "MunicipioPrestacao", tcStr, 1, 10, 1,
                      texto([](C c) { return siafi(c.nfse.Servico.CodigoMunicipio); })));
    l.push_back(Campo("MunicipioPrestacaoDescricao", "", "MunicipioPrestacaoDescricao", tcStr, 1, 30, 1,
                      texto([](C c) { return nomeMunicipio(c.nfse.Servico.CodigoMunicipio); })));
    l.push_back(Campo("Operacao", "", "Operacao", tcStr, 1, 1, 1,
                      texto([](C c) { return NfseOperacaoParaTexto(c.nfse.Servico.Operacao); })));
    l.push_back(Campo("Tributacao", "", "Tributacao", tcStr, 1, 1, 1,
                      texto([](C c) { return NfseTributacaoParaTexto(c.nfse.Servico.Tributacao); })));
    const std::pair<const char *, Currency TValores::*> valores[] = {
        {"ValorPIS", &TValores::ValorPis}, {"ValorCOFINS", &TValores::ValorCofins},
        {"ValorINSS", &TValores::ValorInss}, {"ValorIR", &TValores::ValorIr}, {"ValorCSLL", &TValores::ValorCsll}};
    for (const auto &[tag, campo] : valores)
        l.push_back(Campo(tag, "", tag, tcDe2, 1, 15, 1, moeda(campo)));
    // These rates are Currency members, unlike the double Aliquota above, so they go through
    // moeda, but as tcDe4 instead of the tcDe2 used for the amounts.
    const std::pair<const char *, Currency TValores::*> taxas[] = {
        {"AliquotaPIS", &TValores::AliquotaPis}, {"AliquotaCOFINS", &TValores::AliquotaCofins},
        {"AliquotaINSS", &TValores::AliquotaInss}, {"AliquotaIR", &TValores::AliquotaIr},
        {"AliquotaCSLL", &TValores::AliquotaCsll}};
    for (const auto &[tag, campo] : taxas)
        l.push_back(Campo(tag, "", tag, tcDe4, 1, 6, 1, moeda(campo)));
    // The text comes from OutrasInformacoes; the descriptions of the services themselves go out in
    // the Itens group.
    l.push_back(Campo("DescricaoRPS", "", "DescricaoRPS", tcStr, 1, 1500, 1,
                      texto([](C c) { return c.nfse.OutrasInformacoes; })));
}

void linhasFechamento(LayoutCampos &l)
{
    // One helper serves both halves of a number: DividirTelefone returns the area code first and
    // the rest second, and ddd picks the half. The source is a function pointer, so prestador and
    // tomador below must stay free of captures.
    const auto fone = [&l](const char *tag, qint16 max, bool ddd, QString (*telefone)(C)) {
        l.push_back(Campo(tag, "", tag, tcStr, 0, max, 1, [ddd, telefone](C c) {
            const auto partes = DividirTelefone(telefone(c));
            return QVariant(ddd ? partes.first : partes.second);
        }));
    };
    const auto prestador = [](C c) { return c.nfse.PrestadorServico.Contato.Telefone; };
    const auto tomador = [](C c) { return tom(c).Contato.Telefone; };
    fone("DDDPrestador", 3, true, prestador);
    fone("TelefonePrestador", 8, false, prestador);
    fone("DDDTomador", 3, true, tomador);
    fone("TelefoneTomador", 8, false, tomador);
    const auto motivo = texto([](C c) { return c.nfse.MotivoCancelamento; });
    // Two rows share this tag under opposite conditions, so exactly one applies to a given
    // document. A cancelled RPS needs a reason of at least 1 character; otherwise the minimum and
    // the occurrence drop to 0. The suffix ".Normal" keeps the keys distinct.
    l.push_back(Campo("MotCancelamento", "", "MotCancelamento", tcStr, 1, 80, 1, motivo, cancelado));
    l.push_back(Campo("MotCancelamento.Normal", "", "MotCancelamento", tcStr, 0, 80, 0, motivo,
                      [](C c) { return !cancelado(c); }));
    l.push_back(Campo("CPFCNPJIntermediario", "", "CPFCNPJIntermediario", tcStr, 0, 14, 0,
                      texto([](C c) { return ExtrairDigitos(c.nfse.IntermediarioServico.CpfCnpj); })));
    // Passing the profile lets an adjustment such as Item.ValorUnitario reach nested rows.
    // PerfilISSDSF is called here while the static in LayoutISSDSF is still being built, so
    // montarPerfil must not call LayoutISSDSF, or the initialisation would re-enter itself.
    l.push_back(Repeticao("Deducoes", QStringLiteral("Deducoes"), linhasDeducao, PerfilISSDSF(),
                          [](C c) { return c.nfse.Servico.Deducao().Count(); }));
    l.push_back(Repeticao("Itens", QStringLiteral("Itens"), linhasItem, PerfilISSDSF(),
                          [](C c) { return c.nfse.Servico.ItemServico.Count(); }));
}

LayoutCampos montarLayout()
{
    LayoutCampos l;
    LinhaCampo rps = Grupo("RPS");
    // The attribute travels inside the group name: with identificador "Id" and RPS number 123 the
    // name is RPS Id="rps:123", and with an empty identificador it is plain RPS. The closing row
    // gives RPS without the attribute.
    rps.nome = [](C c) {
        return c.identificador.isEmpty()
                   ? QStringLiteral("RPS")
                   : QStringLiteral("RPS ") + c.identificador + QStringLiteral("=\"rps:") + c.nfse.InfID.ID +
                         QLatin1Char('"');
    };
    l.push_back(rps);
    l.push_back(Campo("Assinatura", "", "Assinatura", tcStr, 1, 2000, 1, texto([](C c) { return c.assinatura; })));
    l.push_back(Campo("InscricaoMunicipalPrestador", "", "InscricaoMunicipalPrestador", tcStr, 1, 11, 1,
                      texto([](C c) { return c.nfse.Prestador.InscricaoMunicipal; })));
    // The name in PrestadorServico comes first and the one in Prestador fills in when it is empty.
    // For Siat the profile swaps this function for one without the fallback.
    l.push_back(Campo("RazaoSocialPrestador", "", "RazaoSocialPrestador", tcStr, 1, 120, 1, texto([](C c) {
        const QString &servico = c.nfse.PrestadorServico.RazaoSocial;
        return servico.isEmpty() ? c.nfse.Prestador.RazaoSocial : servico;
    })));
    l.push_back(Campo("TipoRPS", "", "TipoRPS", tcStr, 1, 20, 1, [](C) { return QVariant(QStringLiteral("RPS")); }));
    // An RPS without a series goes out as "NF". The replaced RPS below uses the same default, so
    // the two references agree when neither has a series.
    l.push_back(Campo("SerieRPS", "", "SerieRPS", tcStr, 1, 2, 1, texto([](C c) {
        const QString &s = c.nfse.IdentificacaoRps.Serie;
        return s.isEmpty() ? QStringLiteral("NF") : s;
    })));
    l.push_back(Campo("NumeroRPS", "", "NumeroRPS", tcStr, 1, 12, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Numero; })));
    l.push_back(Campo("DataEmissaoRPS", "", "DataEmissaoRPS", tcDatHor, 1, 21, 1,
                      [](C c) { return QVariant(c.nfse.DataEmissaoRps); }));
    l.push_back(Campo("SituacaoRPS", "", "SituacaoRPS", tcStr, 1, 1, 1,
                      texto([](C c) { return SituacaoISSDSF(c.nfse.Status); })));
    l.push_back(Campo("SerieRPSSubstituido", "", "SerieRPSSubstituido", tcStr, 0, 2, 1, texto([](C c) {
        const QString &s = c.nfse.RpsSubstituido.Serie;
        return s.isEmpty() ? QStringLiteral("NF") : s;
    }), substituido));
    // Without an NFSe number the replaced RPS number stands in, and this tag and
    // NumeroRPSSubstituido then receive the same value.
    l.push_back(Campo("NumeroNFSeSubstituida", "", "NumeroNFSeSubstituida", tcStr, 0, 2, 1, texto([](C c) {
        return c.nfse.NfseSubstituida.isEmpty() ? c.nfse.RpsSubstituido.Numero : c.nfse.NfseSubstituida;
    }), substituido));
    l.push_back(Campo("NumeroRPSSubstituido", "", "NumeroRPSSubstituido", tcStr, 0, 2, 1,
                      texto([](C c) { return c.nfse.RpsSubstituido.Numero; }), substituido));
    l.push_back(Campo("SeriePrestacao", "", "SeriePrestacao", tcInt, 1, 2, 1, [](C c) {
        const QString &s = c.nfse.SeriePrestacao;
        return QVariant(s.isEmpty() ? QStringLiteral("99") : s);
    }));
    linhasPrestadorETomador(l);
    linhasServico(l);
    linhasFechamento(l);
    l.push_back(FimGrupo("RPS"));
    return l;
}

PerfilProvedor montarPerfil()
{
    PerfilProvedor p;
    p.push_back(AjusteValor("RazaoSocialPrestador", {P::proSiat},
                            [](C c) { return QVariant(c.nfse.PrestadorServico.RazaoSocial); }));
    // Somente keeps a row for the listed providers: CTA gets no DocTomadorEstrangeiro, and DSF and
    // Siat get no CodigoServico. The keys must be spelled exactly as in the layout.
    p.push_back(Ajuste(A::Somente, "DocTomadorEstrangeiro", {P::proIssDSF, P::proSiat}));
    p.push_back(Ajuste(A::Somente, "CodigoServico", {P::proCTA}));
    AjusteCampo unitario = Ajuste(A::Tipo, "Item.ValorUnitario", {P::proSiat});
    unitario.tipoCampo = tcDe4;
    p.push_back(unitario);
    return p;
}

} // namespace

QString SituacaoISSDSF(TnfseStatusRPS status) { return BuscarTexto(status, kSituacao); }
QString TipoRecolhimentoISSDSF(TnfseSituacaoTributaria situacao) { return BuscarTexto(situacao, kRecolhimento); }

const LayoutCampos &LayoutISSDSF()
{
    static const LayoutCampos layout = montarLayout();
    return layout;
}

const PerfilProvedor &PerfilISSDSF()
{
    static const PerfilProvedor perfil = montarPerfil();
    return perfil;
}

bool TNFSeW_ISSDSF::GerarXml()
{
    IniciarGeracao();
    // Changes the document itself and has to come before the writing, since the RPS attribute and
    // gtAjustarRegistros both use this ID.
    NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero;
    Situacao = SituacaoISSDSF(NFSe->Status);
    TipoRecolhimento = TipoRecolhimentoISSDSF(NFSe->Servico.Valores.IssRetido);
    // Both the context and AplicarPerfil get this value and not Provedor, which is how the
    // override in TNFSeW_Siat takes effect.
    const TnfseProvedor perfil = ProvedorDoPerfil();
    ContextoEscrita contexto{*NFSe, perfil, QuebradeLinha, Identificador, VersaoDados, {}};
    // Filled before EscreverCampos because the Assinatura row merely copies it from the context.
    contexto.assinatura = AssinaturaISSDSF(*NFSe);
    // siafi turns a bad code into empty text, which hides what was received, so this alert quotes
    // the original. "abc" and an empty code both raise it, while a number absent from the tables
    // does not. One such alert is enough for GerarXml to return false.
    const auto alertarMunicipio = [this](const char *tag, const QString &codigo) {
        int n = 0;
        if (!codigoIbge(codigo, n))
            Gerador.wAlerta(QString(), QString::fromLatin1(tag), QStringLiteral("Código do município"),
                            QStringLiteral("Código IBGE inválido: \"%1\"").arg(codigo));
    };
    alertarMunicipio("CidadeTomador", NFSe->Tomador.Endereco.CodigoMunicipio);
    alertarMunicipio("MunicipioPrestacao", NFSe->Servico.CodigoMunicipio);
    EscreverCampos(Gerador, AplicarPerfil(LayoutISSDSF(), PerfilISSDSF(), perfil, QString()), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
