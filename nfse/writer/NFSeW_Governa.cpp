/*
 * Writes the Governa batch with a single RPS. GerarXml() writes the frame of groups and the
 * batch's own fields by hand, while the fields of InfRps and of each ItemRps come from two static
 * tables of rows. The groups and batch fields go under Prefixo4 and the table fields under
 * Prefixo3, so the prefix is switched around each table. The item rows find their item through the
 * index in the context, which must be set before the item table is written.
 */
#include "nfse/writer/NFSeW_Governa.h"

#include "nfse/conversao/ConversaoNFSe.h"

#include <QLocale>

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorGoverna(TNFSeW *front) { return std::make_unique<TNFSeW_Governa>(front); }

namespace {

using C = const ContextoEscrita &;

// The issuer's municipality with the later file and print versions.
const QString kMunicipioVersao4 = QStringLiteral("3104007");

const TValores &val(C c) { return c.nfse.Servico.Valores; }
const TItemServicoCollectionItem &item(C c) { return *c.nfse.Servico.ItemServico.Items(c.item); }
ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
ValorCampo moeda(Currency TValores::*campo) { return [campo](C c) { return Moeda(val(c).*campo); }; }
// One text serves as both key and tag, which works because no tag occurs twice within either
// table. A row without condicao does not depend on the note's state.
LinhaCampo s(const char *tag, qint16 min, qint16 max, qint16 ocorr, ValorCampo valor, CondicaoCampo condicao = {})
{
    return Campo(QString::fromLatin1(tag), QString(), QString::fromLatin1(tag), tcStr, min, max, ocorr, std::move(valor),
                 std::move(condicao));
}
LinhaCampo d(const char *tag, qint16 max, Currency TValores::*campo, CondicaoCampo condicao = {})
{
    return Campo(QString::fromLatin1(tag), QString(), QString::fromLatin1(tag), tcDe2, 1, max, 1, moeda(campo), std::move(condicao));
}

// Decided by the municipality of the provider's address. GerarXml() makes the same comparison for
// VrsArq, and the two must stay in step: for 3104007 the file has VrsArq 4 and VrsImp 5, otherwise
// 1 and 3.
bool versao4(C c) { return c.nfse.PrestadorServico.Endereco.CodigoMunicipio == kMunicipioVersao4; }
// Tests the converted text, so a value that converts to an empty text counts as not set. Together
// with semRegRec() it splits the layout: a note gets either RegRec, FrmRec, AnoCpt, MesCpt,
// EstServ, MunSvc and VlrRep, or FrmTrb and TipRec, never a mix.
bool comRegRec(C c) { return !NfseRegRecParaTexto(c.nfse.RegRec).isEmpty(); }
bool semRegRec(C c) { return !comRegRec(c); }
const TEndereco &endTomador(C c) { return c.nfse.Tomador.Endereco; }

LayoutCampos montarRps()
{
    LayoutCampos l;
    l.push_back(ComDescricao(s("NumRps", 1, 10, 1, texto([](C c) { return c.nfse.IdentificacaoRps.Numero; })),
                             QStringLiteral("Numero do RPS")));
    l.push_back(s("CodVer", 1, 10, 1, texto([](C c) { return c.nfse.CodigoVerificacao; })));
    l.push_back(s("VrsImp", 1, 1, 1, texto([](C c) { return versao4(c) ? QStringLiteral("5") : QStringLiteral("3"); })));
    // The document is passed as stored, without extracting its digits, so the note has to hold it
    // unformatted: a CNPJ with punctuation has 18 characters and the field takes 14. The same goes
    // for CEPTmd, which takes exactly 8.
    l.push_back(s("NumDocTmd", 11, 14, 1, texto([](C c) { return c.nfse.Tomador.IdentificacaoTomador.CpfCnpj; })));
    l.push_back(s("InsEstTmd", 1, 20, 1, texto([](C c) { return c.nfse.Tomador.IdentificacaoTomador.InscricaoEstadual; })));
    l.push_back(s("TlfTmd", 1, 11, 1, texto([](C c) { return c.nfse.Tomador.Contato.Telefone; })));
    l.push_back(s("InsMunTmd", 1, 20, 1, texto([](C c) { return c.nfse.Tomador.IdentificacaoTomador.InscricaoMunicipal; })));
    l.push_back(s("NomTmd", 5, 100, 1, texto([](C c) { return c.nfse.Tomador.RazaoSocial; })));
    l.push_back(s("DesEndTmd", 5, 100, 1, texto([](C c) { return endTomador(c).Endereco; })));
    l.push_back(s("NomBaiTmd", 1, 60, 1, texto([](C c) { return endTomador(c).Bairro; })));
    l.push_back(s("NomCidTmd", 1, 60, 1, texto([](C c) { return endTomador(c).xMunicipio; })));
    l.push_back(s("CodEstTmd", 2, 2, 1, texto([](C c) { return endTomador(c).UF; })));
    l.push_back(s("CEPTmd", 8, 8, 1, texto([](C c) { return endTomador(c).CEP; })));
    l.push_back(s("EmlTmd", 1, 50, 1, texto([](C c) { return c.nfse.Tomador.Contato.Email; })));
    l.push_back(s("CodAti", 4, 10, 1, texto([](C c) { return c.nfse.Servico.CodigoTributacaoMunicipio; })));
    l.push_back(Campo("PerAlq", QString(), "PerAlq", tcDe2, 1, 15, 1, [](C c) { return QVariant(val(c).Aliquota); }));
    l.push_back(s("RegRec", 1, 1, 2, texto([](C c) { return NfseRegRecParaTexto(c.nfse.RegRec); }), comRegRec));
    l.push_back(s("FrmRec", 1, 1, 1, texto([](C c) { return NfseFrmRecParaTexto(c.nfse.FrmRec); }), comRegRec));
    // Year and month are both taken from CompetenciaGoverna(), so they belong to the same date
    // even when it falls back to the emission date. The month keeps its leading zero: March is 03,
    // which fills the required two characters.
    l.push_back(s("AnoCpt", 4, 4, 1, texto([](C c) { return CompetenciaGoverna(c.nfse).toString(QStringLiteral("yyyy")); }), comRegRec));
    l.push_back(s("MesCpt", 2, 2, 1, texto([](C c) { return CompetenciaGoverna(c.nfse).toString(QStringLiteral("MM")); }), comRegRec));
    l.push_back(s("FrmTrb", 1, 2, 1, texto([](C) { return QStringLiteral("11"); }), semRegRec));
    l.push_back(s("TipRec", 1, 1, 1, texto([](C c) { return c.nfse.TipoRecolhimento; }), semRegRec));
    l.push_back(s("DatEmsRps", 8, 8, 1, texto([](C c) { return c.nfse.DataEmissao.toString(QStringLiteral("yyyyMMdd")); })));
    // The NFS-e date is never known to the RPS: an empty element, which is no fault of the note.
    l.push_back(s("DatEmsNFSe", 0, 8, 1, texto([](C) { return QString(); })));
    l.push_back(d("VlrDed", 16, &TValores::ValorDeducoes));
    l.push_back(d("VlrDsc", 16, &TValores::DescontoCondicionado));
    // The array may be local because d() copies the tag into a string and the member pointer into
    // the row's value function. Its order is the order of the elements.
    const std::pair<const char *, Currency TValores::*> retencoes[] = {
        {"VlrPIS", &TValores::ValorPis}, {"VlrINSS", &TValores::ValorInss}, {"VlrCofins", &TValores::ValorCofins},
        {"VlrIR", &TValores::ValorIr}, {"VlrCSLL", &TValores::ValorCsll}, {"VlrOtrRtn", &TValores::valorOutrasRetencoes}};
    for (const auto &[tag, campo] : retencoes)
        l.push_back(d(tag, 16, campo));
    l.push_back(s("DesOtrRtn", 1, 16, 1, texto([](C c) { return val(c).DescricaoOutrasRetencoes; })));
    // A service without a state takes the taker's. MunSvc below applies the same rule to the
    // municipality, each deciding on its own field.
    l.push_back(s("EstServ", 2, 2, 2, texto([](C c) {
                      return c.nfse.Servico.UFPrestacao.isEmpty() ? endTomador(c).UF : c.nfse.Servico.UFPrestacao;
                  }),
                  comRegRec));
    l.push_back(s("MunSvc", 1, 7, 2, texto([](C c) {
                      return c.nfse.Servico.CodigoMunicipio.isEmpty() ? endTomador(c).CodigoMunicipio : c.nfse.Servico.CodigoMunicipio;
                  }),
                  comRegRec));
    l.push_back(d("VlrRep", 16, &TValores::ValorRepasse, comRegRec));
    l.push_back(s("Obs", 1, 16, 1, texto([](C c) { return c.nfse.OutrasInformacoes; })));
    return l;
}

LayoutCampos montarItem()
{
    LayoutCampos l;
    // The index in the context starts at 0 and the written sequence at 1, so the first item is 1.
    l.push_back(Campo("SeqItem", QString(), "SeqItem", tcInt, 1, 2, 1, [](C c) { return QVariant(c.item + 1); }));
    l.push_back(Campo("QdeSvc", QString(), "QdeSvc", tcDe2, 1, 9, 1, [](C c) { return Moeda(item(c).Quantidade); }));
    l.push_back(Campo("VlrUnt", QString(), "VlrUnt", tcDe2, 1, 16, 1, [](C c) { return Moeda(item(c).ValorUnitario); }));
    // The minimum of 0 accepts an item without a description.
    l.push_back(s("DesSvc", 0, 100, 1, texto([](C c) { return item(c).Descricao; })));
    return l;
}

} // namespace

QDateTime CompetenciaGoverna(const TNFSe &nfse)
{
    const QString t = nfse.Competencia.trimmed();
    // The formats are tried in this order and the first valid result wins. fromString() returns an
    // invalid value for text that does not fit, and a QDateTime made from an invalid date is
    // invalid as well, so the third attempt, a date alone taken at midnight, can fail like the
    // others. An empty text fails all three and leads to the emission date.
    for (const QDateTime &d : {QDateTime::fromString(t, Qt::ISODate), QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                               QDateTime(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0))})
        if (d.isValid())
            return d;
    return nfse.DataEmissao;
}

const LayoutCampos &LayoutGovernaRps()
{
    static const LayoutCampos layout = montarRps();
    return layout;
}

const LayoutCampos &LayoutGovernaItem()
{
    static const LayoutCampos layout = montarItem();
    return layout;
}

bool TNFSeW_Governa::GerarXml()
{
    IniciarGeracao();
    const OpcaoDaGeracao<QChar> virgula(Gerador.Opcoes.DecimalChar, QLatin1Char(','));
    const OpcaoDaGeracao<QString> prefixo(Gerador.Prefixo, Prefixo4);
    // Not const, unlike in the other writers here, because the item loop changes its index.
    ContextoEscrita contexto{*NFSe, Provedor, QuebradeLinha, Identificador, VersaoDados, {}};
    // Writes one table under the field prefix and goes back to the group prefix, which the wGrupo
    // calls that follow rely on. The context is captured by reference, so an index set just before
    // the call reaches the rows.
    const auto campos = [&](const LayoutCampos &linhas) {
        Gerador.Prefixo = Prefixo3;
        EscreverCampos(Gerador, linhas, contexto);
        Gerador.Prefixo = Prefixo4;
    };
    const TNFSe &n = *NFSe;
    Gerador.wGrupo(QStringLiteral("LoteRps"));
    Gerador.wCampo(tcStr, QString(), QStringLiteral("CodCadBic"), 1, 15, 1, n.Prestador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, QString(), QStringLiteral("VrsArq"), 1, 1, 1,
                   n.PrestadorServico.Endereco.CodigoMunicipio == kMunicipioVersao4 ? QStringLiteral("4") : QStringLiteral("1"));
    Gerador.wCampo(tcStr, QString(), QStringLiteral("ChvAcs"), 30, 30, 1, n.Prestador.ChaveAcesso);
    Gerador.wGrupo(QStringLiteral("Rps"));
    Gerador.wGrupo(QStringLiteral("InfRps"));
    campos(LayoutGovernaRps());
    Gerador.wGrupo(QStringLiteral("ItensRps"));
    // A note without items still gets its ItensRps group, with nothing in it.
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        // Must come before campos(): the rows of the item table dereference the item at this
        // index.
        contexto.item = i;
        Gerador.wGrupo(QStringLiteral("ItemRps"));
        campos(LayoutGovernaItem());
        Gerador.wGrupo(QStringLiteral("/ItemRps"));
    }
    Gerador.wGrupo(QStringLiteral("/ItensRps"));
    Gerador.wGrupo(QStringLiteral("/InfRps"));
    Gerador.wGrupo(QStringLiteral("/Rps"));
    Gerador.wGrupo(QStringLiteral("/LoteRps"));
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
