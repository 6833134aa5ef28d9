/*
 * Writes the IPM nfse document from a single static table in which items and instalments are
 * repetitions, each with its own rows and a count read from the note. Conditions on rows and
 * groups let the same table serve test notes, cancelled notes and foreign takers. Inside a
 * repetition the context's index selects the current element, which item() and parcela() fetch.
 * GerarXml() sets the note's id before writing, because the root row reads it, and then runs the
 * table with a decimal comma and without a prefix.
 */
#include "nfse/writer/NFSeW_IPM.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/ConversaoNFSe.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorIPM(TNFSeW *front) { return std::make_unique<TNFSeW_IPM>(front); }

namespace {

using C = const ContextoEscrita &;
using CP = TnfseCondicaoPagamento;

// Pairs each text with its value for IpmCondicaoPagamentoParaTexto(): cpAPrazo, for example, is
// written as 2. A new payment condition needs its own line here.
const LinhaEnum<CP> kCondicoes[] = {{"1", CP::cpAVista}, {"2", CP::cpAPrazo}, {"3", CP::cpNaApresentacao},
                                    {"4", CP::cpCartaoDebito}, {"5", CP::cpCartaoCredito}};

const TValores &val(C c) { return c.nfse.Servico.Valores; }
// The index in the context is shared by both repetitions: it counts items within lista and
// instalments within parcelas. item() therefore belongs only in the rows of linhasItem() and
// parcela() only in those of linhasParcela(); elsewhere the index would point into the wrong list.
const TItemServicoCollectionItem &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }
const TParcelasCollectionItem &parcela(C c) { return *c.nfse.CondicaoPagamento.Parcelas.Items(c.item); }
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }
LinhaCampo s(const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo valor, CondicaoCampo condicao = {})
{
    return Campo(QString::fromLatin1(tag), QString(), QString::fromLatin1(tag), tcStr, min, max, ocorr, std::move(valor),
                 std::move(condicao));
}
// The type is a parameter because the layout mixes precisions: tcDe2 for most amounts, tcDe3 for
// the quantity, tcDe4 for the rate and valor_issrf, and tcDe6 for the unit price, which also needs
// a larger maximum than the default.
LinhaCampo d(const char *tag, TpcnTipoCampo tipo, qint16 ocorr, ValorCampo valor, qint16 max = 15)
{
    return Campo(QString::fromLatin1(tag), QString(), QString::fromLatin1(tag), tipo, 1, max, ocorr, std::move(valor));
}

bool cancelada(C c) { return c.nfse.Status == TnfseStatusRPS::srCancelado; }
// A taker counts as foreign when a foreign document is filled in; the country and the address are
// not looked at. Blanks alone do not count.
bool estrangeiro(C c) { return !c.nfse.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro.trimmed().isEmpty(); }
const TEndereco &endTomador(C c) { return c.nfse.Tomador.Endereco; }

void linhasRpsENf(LayoutCampos &l)
{
    // Its presence marks the test note: a production note lacks the element instead of carrying
    // another value.
    l.push_back(s("nfse_teste", 1, 1, 1, texto([](C) { return QStringLiteral("1"); }),
                  [](C c) { return c.nfse.Producao == TnfseSimNao::snNao; }));
    // toLongLong() gives 0 for an empty or non-numeric text, so the group is left out for those as
    // well as for number 0. The rows inside have no condition of their own and depend on this one.
    l.push_back(Grupo("rps", [](C c) { return c.nfse.IdentificacaoRps.Numero.toLongLong() > 0; }));
    l.push_back(s("nro_recibo_provisorio", 1, 12, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Numero; })));
    l.push_back(s("serie_recibo_provisorio", 1, 2, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Serie; })));
    l.push_back(s("data_emissao_recibo_provisorio", 1, 10, 1,
                  texto([](C c) { return c.nfse.DataEmissaoRps.toString(QStringLiteral("dd/MM/yyyy")); })));
    l.push_back(s("hora_emissao_recibo_provisorio", 1, 8, 1,
                  texto([](C c) { return c.nfse.DataEmissaoRps.toString(QStringLiteral("HH:mm:ss")); })));
    l.push_back(FimGrupo("rps"));
    l.push_back(Grupo("nf"));
    // Only a cancelled note states its situation and its number; for other notes both elements are
    // absent.
    l.push_back(s("situacao", 1, 1, 1, texto([](C) { return QStringLiteral("C"); }), cancelada));
    l.push_back(s("numero", 0, 9, 1, texto([](C c) { return c.nfse.Numero; }), cancelada));
    l.push_back(d("valor_total", tcDe2, 1, moeda(&TValores::ValorServicos)));
    // These amounts have occurrence 0, unlike valor_total above, which is required.
    const std::pair<const char *, Currency TValores::*> valores[] = {
        {"valor_desconto", &TValores::DescontoIncondicionado}, {"valor_ir", &TValores::ValorIr},
        {"valor_inss", &TValores::ValorInss}, {"valor_contribuicao_social", &TValores::ValorCsll},
        {"valor_pis", &TValores::ValorPis}, {"valor_cofins", &TValores::ValorCofins}};
    for (const auto &[tag, campo] : valores)
        l.push_back(d(tag, tcDe2, 0, moeda(campo)));
    l.push_back(s("observacao", 1, 1000, 0, texto([](C c) { return c.nfse.OutrasInformacoes; })));
    l.push_back(FimGrupo("nf"));
    l.push_back(Grupo("prestador"));
    l.push_back(s("cpfcnpj", 11, 14, 1, texto([](C c) { return ExtrairDigitos(c.nfse.Prestador.Cnpj); })));
    l.push_back(s("cidade", 1, 9, 1, texto([](C c) { return c.nfse.PrestadorServico.Endereco.CodigoMunicipio; })));
    l.push_back(FimGrupo("prestador"));
}

void linhasTomador(LayoutCampos &l)
{
    const auto estrangeiroTexto = [](QString (*f)(C)) { return texto(f); };
    l.push_back(Grupo("tomador"));
    l.push_back(s("endereco_informado", 1, 1, 0,
                  texto([](C c) { return endTomador(c).EnderecoInformado ? QStringLiteral("S") : QStringLiteral("N"); }),
                  [](C c) { return !cancelada(c); }));
    // The identifier, the type E, the state and the country form the foreign taker's block, so
    // these four rows share one condition.
    l.push_back(s("identificador", 1, 20, 1,
                  estrangeiroTexto([](C c) { return c.nfse.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro.trimmed(); }),
                  estrangeiro));
    l.push_back(s("tipo", 1, 1, 1, texto([](C) { return QStringLiteral("E"); }), estrangeiro));
    l.push_back(s("estado", 1, 100, 1, texto([](C c) { return endTomador(c).UF; }), estrangeiro));
    l.push_back(s("pais", 1, 100, 1, texto([](C c) { return endTomador(c).xPais; }), estrangeiro));
    // The second row for the tag tipo has the opposite condition of the first, so exactly one of
    // them is written. A filled Tipo wins; otherwise 14 digits give J and any other count gives F,
    // an empty document included.
    LinhaCampo tipo = s("tipo", 1, 1, 1, texto([](C c) {
                            const auto &id = c.nfse.Tomador.IdentificacaoTomador;
                            if (!id.Tipo.trimmed().isEmpty())
                                return id.Tipo.trimmed();
                            return ExtrairDigitos(id.CpfCnpj).size() == 14 ? QStringLiteral("J") : QStringLiteral("F");
                        }),
                        [](C c) { return !estrangeiro(c); });
    // s() makes the key equal to the tag, so the key is replaced here to tell this row from the
    // foreign one; the tag stays tipo.
    tipo.chave = QStringLiteral("tipoNacional");
    l.push_back(std::move(tipo));
    l.push_back(s("cpfcnpj", 1, 14, 1, texto([](C c) { return ExtrairDigitos(c.nfse.Tomador.IdentificacaoTomador.CpfCnpj); })));
    // The provider's group already has a row with the key cpfcnpj. back() is the row just added,
    // so this line must directly follow its push_back; the same holds for cidadeTomador below.
    l.back().chave = QStringLiteral("cpfcnpjTomador");
    l.push_back(s("ie", 0, 16, 1, texto([](C c) { return ExtrairDigitos(c.nfse.Tomador.IdentificacaoTomador.InscricaoEstadual); })));
    l.push_back(s("nome_razao_social", 1, 100, 1, texto([](C c) { return c.nfse.Tomador.RazaoSocial; })));
    l.push_back(s("sobrenome_nome_fantasia", 0, 100, 1, texto([](C) { return QString(); })));
    l.push_back(s("logradouro", 1, 70, 0, texto([](C c) { return endTomador(c).Endereco; })));
    l.push_back(s("email", 1, 100, 0, texto([](C c) { return c.nfse.Tomador.Contato.Email; })));
    l.push_back(s("numero_residencia", 1, 8, 0, texto([](C c) { return endTomador(c).Numero; })));
    l.push_back(s("complemento", 0, 50, 0, texto([](C c) { return endTomador(c).Complemento; })));
    l.push_back(s("bairro", 0, 30, 0, texto([](C c) { return endTomador(c).Bairro; })));
    l.push_back(s("cidade", 1, 9, 0, texto([](C c) { return endTomador(c).CodigoMunicipio; })));
    l.back().chave = QStringLiteral("cidadeTomador");
    l.push_back(s("cep", 1, 8, 0, texto([](C c) { return ExtrairDigitos(endTomador(c).CEP); })));
    l.push_back(s("ddd_fone_comercial", 0, 3, 0, texto([](C c) { return c.nfse.Tomador.Contato.DDD; })));
    l.push_back(s("fone_comercial", 0, 9, 0, texto([](C c) { return c.nfse.Tomador.Contato.Telefone; })));
    l.push_back(FimGrupo("tomador"));
}

LayoutCampos linhasItem()
{
    LayoutCampos l;
    // The group is part of the repeated rows, so each item gets its own lista.
    l.push_back(Grupo("lista"));
    // A filled CodigoTributacaoMunicipio is written as it is. Otherwise the provider's
    // municipality is compared with the place of incidence, which is a number and is turned into
    // text first: 4205407 on both sides gives 1, a difference or an empty provider code gives 0.
    l.push_back(s("tributa_municipio_prestador", 1, 1, 1, texto([](C c) {
                      const TDadosServico &sv = c.nfse.Servico;
                      if (!sv.CodigoTributacaoMunicipio.isEmpty())
                          return sv.CodigoTributacaoMunicipio;
                      return c.nfse.PrestadorServico.Endereco.CodigoMunicipio == QString::number(sv.MunicipioIncidencia)
                                 ? QStringLiteral("1")
                                 : QStringLiteral("0");
                  })));
    l.push_back(s("codigo_local_prestacao_servico", 1, 9, 1, texto([](C c) { return c.nfse.Servico.CodigoMunicipio; })));
    l.push_back(s("unidade_codigo", 1, 9, 0, texto([](C c) { return NfseUnidadeParaTexto(item(c).TipoUnidade); })));
    l.push_back(d("unidade_quantidade", tcDe3, 0, [](C c) { return Moeda(item(c).Quantidade); }));
    l.push_back(d("unidade_valor_unitario", tcDe6, 0, [](C c) { return Moeda(item(c).ValorUnitario); }, 30));
    l.push_back(s("codigo_item_lista_servico", 1, 9, 1, texto([](C c) { return ExtrairDigitos(item(c).ItemListaServico); })));
    // An item without a description of its own takes the text of the whole service.
    l.push_back(s("descritivo", 1, 1000, 1, texto([](C c) {
                      return item(c).Descricao.isEmpty() ? c.nfse.Servico.Discriminacao : item(c).Descricao;
                  })));
    // A rate of 0 in the item counts as not given and is replaced by the note's: item 0 and note 3
    // give 3, item 2 and note 3 give 2.
    l.push_back(d("aliquota_item_lista_servico", tcDe4, 1,
                  [](C c) { return QVariant(item(c).Aliquota != 0 ? item(c).Aliquota : val(c).Aliquota); }));
    l.push_back(s("situacao_tributaria", 1, 4, 1, texto([](C c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); })));
    l.push_back(d("valor_tributavel", tcDe2, 1, [](C c) { return Moeda(item(c).ValorServicos); }));
    l.push_back(d("valor_deducao", tcDe2, 0, [](C c) { return Moeda(item(c).ValorDeducoes); }));
    // Whether tax was withheld is decided for the whole note, while the amount is the item's. With
    // ValorIssRetido at 0, an item with an ISS of 50.00 gets 0 here; once the note's amount is
    // above zero, it gets 50.00.
    l.push_back(d("valor_issrf", tcDe4, 0, [](C c) {
        return val(c).ValorIssRetido > Currency() ? Moeda(item(c).ValorIss) : QVariant(0.0);
    }));
    l.push_back(FimGrupo("lista"));
    return l;
}

LayoutCampos linhasParcela()
{
    LayoutCampos l;
    l.push_back(Grupo("parcela"));
    l.push_back(Campo("numero", "#55", "numero", tcInt, 1, 3, 1, [](C c) { return QVariant(parcela(c).Parcela); }));
    l.push_back(Campo("data_vencimento", "#55", "data_vencimento", tcDatVcto, 10, 10, 1,
                      [](C c) { return QVariant(parcela(c).DataVencimento.date()); }));
    l.push_back(Campo("valor", "#55", "valor", tcDe2, 1, 18, 1, [](C c) { return Moeda(parcela(c).Valor); }));
    l.push_back(FimGrupo("parcela"));
    return l;
}

LayoutCampos montarLayout()
{
    static const PerfilProvedor semAjustes;
    LayoutCampos l;
    LinhaCampo raiz = Grupo("nfse");
    // The opening and closing rows are renamed alike, to Raiz and /Raiz, so that the keys still
    // form a pair while the tag stays nfse.
    raiz.chave = QStringLiteral("Raiz");
    // Without an identifier name the root has no attribute: an unnamed one is no XML.
    raiz.nome = [](C c) {
        if (c.identificador.trimmed().isEmpty())
            return QStringLiteral("nfse");
        // With the identifier name id and RPS number 15 the opening tag reads nfse id="15". The
        // closing row keeps the plain name, since an end tag takes no attribute.
        return QStringLiteral("nfse ") + c.identificador + QStringLiteral("=\"") + c.nfse.InfID.ID + QLatin1Char('"');
    };
    l.push_back(std::move(raiz));
    linhasRpsENf(l);
    linhasTomador(l);
    l.push_back(Grupo("itens"));
    // The table is built once, so the number of items cannot be fixed here; the count function
    // asks the note at writing time.
    l.push_back(Repeticao(QStringLiteral("lista"), QString(), [] { return linhasItem(); }, semAjustes,
                          [](C c) { return c.nfse.Servico.ItemServico.Count(); }));
    l.push_back(FimGrupo("itens"));
    // Only a note with normal status gets the payment block; a cancelled one ends after its items.
    l.push_back(Grupo("forma_pagamento", [](C c) { return c.nfse.Status == TnfseStatusRPS::srNormal; }));
    l.push_back(s("tipo_pagamento", 1, 9, 1, texto([](C c) { return IpmCondicaoPagamentoParaTexto(c.nfse.CondicaoPagamento.Condicao); })));
    // QtdParcela only decides whether instalments are written, and the list's own length decides
    // how many. A QtdParcela of 0 writes none even when the list is filled, while 2 with three
    // entries in the list writes three.
    l.push_back(Repeticao(QStringLiteral("parcelas"), QStringLiteral("parcelas"), [] { return linhasParcela(); }, semAjustes,
                          [](C c) { return c.nfse.CondicaoPagamento.QtdParcela > 0 ? c.nfse.CondicaoPagamento.Parcelas.Count() : 0; }));
    l.push_back(FimGrupo("forma_pagamento"));
    LinhaCampo fim = FimGrupo("nfse");
    fim.chave = QStringLiteral("/Raiz");
    l.push_back(std::move(fim));
    return l;
}

} // namespace

QString IpmCondicaoPagamentoParaTexto(TnfseCondicaoPagamento condicao) { return BuscarTexto(condicao, kCondicoes); }

const LayoutCampos &LayoutIPM()
{
    static const LayoutCampos layout = montarLayout();
    return layout;
}

bool TNFSeW_IPM::GerarXml()
{
    IniciarGeracao();
    // Must be set before EscreverCampos, because the root row puts this id into its attribute. It
    // is the RPS number as it stands, without the series, and it is stored in the note itself.
    NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero;
    const OpcaoDaGeracao<QChar> virgula(Gerador.Opcoes.DecimalChar, QLatin1Char(','));
    // This layout has no prefix on its tags, so one left in the generator would end up on them.
    Gerador.Prefixo.clear();
    const ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, {}};
    EscreverCampos(Gerador, LayoutIPM(), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
