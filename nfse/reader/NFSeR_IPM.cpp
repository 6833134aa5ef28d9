// An IPM note (the request's own groups plus number, series, date and authenticity code) read into the
// model. Dates are day/month/year and decimals carry a comma whatever the machine's locale.

#include "dfe/util/FxTexto.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"
#include "platform/core/DataBr.h"

namespace quelvar::nfse {

namespace {

using leitura::dec;
using leitura::t;

// A text that is no date and time gives zero.
QDateTime dataHora(TLeitor &l, const char *data, const char *hora)
{
    // The two tags are joined with one space, as in "05/03/2024 14:30:00", because the parser
    // takes date and time as one text.
    return lerDataHora(t(l, data) + QLatin1Char(' ') + t(l, hora)).value_or(QDateTime());
}

// Pads with zeros on the left and, because of the last argument, cuts a longer text on the right.
// With width 4, "702" becomes "0702", "71001" becomes "7100" and an empty text becomes "0000".
QString preencher(const QString &s, int largura) { return s.rightJustified(largura, QLatin1Char('0'), true); }


void lerNota(TLeitor &l, TNFSe &n)
{
    n.Numero = t(l, "numero");
    n.CodigoVerificacao = t(l, "codigo_autenticidade");
    // The second set of names is used when numero is empty. The series and the issue date are read
    // in this branch alone, so a document that fills numero leaves both as the model had them.
    if (n.Numero.isEmpty()) {
        n.Numero = t(l, "numero_nfse");
        n.SeriePrestacao = t(l, "serie_nfse");
        n.DataEmissao = dataHora(l, "data_nfse", "hora_nfse");
    }
    // Only the exact letter C means cancelled. Any other value, an empty one included, writes the
    // normal status, so a second read can also undo an earlier cancellation.
    const bool cancelada = t(l, "situacao") == QLatin1String("C");
    n.Status = cancelada ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.Cancelada = cancelada ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    TValores &v = n.Servico.Valores;
    v.ValorServicos = dec(l, "valor_total");
    v.DescontoIncondicionado = dec(l, "valor_desconto");
    v.ValorIr = dec(l, "valor_ir");
    v.ValorInss = dec(l, "valor_inss");
    v.ValorCsll = dec(l, "valor_contribuicao_social");
    v.ValorPis = dec(l, "valor_pis");
    v.ValorCofins = dec(l, "valor_cofins");
    n.OutrasInformacoes = t(l, "observacao");
}

void lerTomador(TLeitor &l, TDadosTomador &o)
{
    // The person type decides the width: J gives the 14 digits of a CNPJ, anything else the 11 of
    // a CPF. This restores leading zeros that the document may have dropped.
    o.IdentificacaoTomador.CpfCnpj = preencher(t(l, "cpfcnpj"), t(l, "tipo") == QLatin1String("J") ? 14 : 11);
    o.IdentificacaoTomador.InscricaoEstadual = t(l, "ie");
    o.RazaoSocial = t(l, "nome_razao_social");
    LerTextos(l, o.Endereco, {{"logradouro", &TEndereco::Endereco}, {"numero_residencia", &TEndereco::Numero},
                              {"complemento", &TEndereco::Complemento}, {"bairro", &TEndereco::Bairro},
                              {"cidade", &TEndereco::CodigoMunicipio}, {"cep", &TEndereco::CEP}});
    o.Contato.Email = t(l, "email");
    // Area code and number are joined without a separator, so "11" and "33334444" give
    // "1133334444".
    o.Contato.Telefone = t(l, "ddd_fone_comercial") + t(l, "fone_comercial");
}

// Adds one model item per lista group and sums base, ISS and retained ISS into the note. The
// caller has emptied the item list beforehand.
void lerItens(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    // The three totals are sums built in the loop, so they start from zero; otherwise a second
    // read of the same model would count them twice.
    v.ValorIssRetido = v.BaseCalculo = v.ValorIss = Currency();
    bool ok = false;
    for (int i = 1; !l.rExtrai(3, QStringLiteral("lista"), QString(), i).isEmpty(); ++i) {
        const QString tributa = t(l, "tributa_municipio_prestador");
        // The document's flag is turned into the code that the converter expects: "1" stays "1",
        // "0" becomes "2", and anything else becomes "0".
        const char *natureza = tributa == QLatin1String("1") ? "1" : tributa == QLatin1String("0") ? "2" : "0";
        // The nature, the place of service, the tax code and IssRetido belong to the note but are
        // written for each item, so the last item decides them.
        n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, QString::fromLatin1(natureza));
        n.Servico.CodigoMunicipio = t(l, "codigo_local_prestacao_servico");
        const QString situacao = t(l, "situacao_tributaria");
        n.Servico.CodigoTributacaoMunicipio = situacao;
        TItemServicoCollectionItem &it = *n.Servico.ItemServico.New();
        it.ItemListaServico = preencher(t(l, "codigo_item_lista_servico"), 4);
        it.TipoUnidade = TextoParaNfseUnidade(ok, t(l, "unidade_codigo"));
        it.Quantidade = dec(l, "unidade_quantidade", tcDe3);
        it.ValorUnitario = dec(l, "unidade_valor_unitario");
        it.Descricao = t(l, "descritivo");
        it.Aliquota = l.rCampo(tcDe2, "aliquota_item_lista_servico").toDouble();
        it.ValorServicos = it.BaseCalculo = dec(l, "valor_tributavel");
        it.ValorDeducoes = dec(l, "valor_deducao");
        // The item's ISS is computed from the taxable value and the rate: 200.00 at 3 gives 6.00.
        // The deduction is stored beside it and does not lower this base.
        it.ValorIss = Currency::fromDouble(it.BaseCalculo.toDouble() * it.Aliquota / 100.0);
        // Retained ISS is summed on the note and is not kept on the item.
        v.ValorIssRetido += dec(l, "valor_issrf");
        v.BaseCalculo += it.BaseCalculo;
        v.ValorIss += it.ValorIss;
        // Read directly: the converter's fallback for an unknown code is "retained", which a code this
        // layout does not know is not.
        v.IssRetido = situacao == QLatin1String("1")   ? TnfseSituacaoTributaria::stRetencao
                      : situacao == QLatin1String("2") ? TnfseSituacaoTributaria::stSubstituicao
                                                       : TnfseSituacaoTributaria::stNormal;
    }
}

} // namespace

// Reads each group if it is present and computes the net value at the end. A document without an
// nfse group returns true with the version set and nothing else changed.
bool LerNFSe_IPM(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    r.VersaoXML = QStringLiteral("1");
    if (l.rExtrai(1, QStringLiteral("nfse")).isEmpty())
        return true;
    // A second read of the same model starts from an empty item list.
    n.Servico.ItemServico.Clear();
    if (!l.rExtrai(2, QStringLiteral("rps")).isEmpty()) {
        n.IdentificacaoRps.Numero = t(l, "nro_recibo_provisorio");
        n.IdentificacaoRps.Serie = t(l, "serie_recibo_provisorio");
        n.DataEmissaoRps = dataHora(l, "data_emissao_recibo_provisorio", "hora_emissao_recibo_provisorio");
    }
    if (!l.rExtrai(2, QStringLiteral("nf")).isEmpty())
        lerNota(l, n);
    if (!l.rExtrai(2, QStringLiteral("prestador")).isEmpty()) {
        const QString cnpj = t(l, "cpfcnpj");
        // The same text is stored twice: as it stands in Prestador, and padded to 14 digits in
        // PrestadorServico.
        n.Prestador.Cnpj = cnpj;
        n.PrestadorServico.IdentificacaoPrestador.Cnpj = preencher(cnpj, 14);
        n.PrestadorServico.Endereco.CodigoMunicipio = t(l, "cidade");
    }
    if (!l.rExtrai(2, QStringLiteral("tomador")).isEmpty())
        lerTomador(l, n.Tomador);
    if (!l.rExtrai(2, QStringLiteral("itens")).isEmpty())
        lerItens(l, n);
    // After the items, so that their retained ISS is subtracted too.
    TValores &v = n.Servico.Valores;
    // Everything withheld or discounted comes off the service value. For 1000.00 with PIS 6.50,
    // COFINS 30.00 and retained ISS 50.00, the net value is 913.50.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll +
                                            v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                            v.ValorIssRetido);
    return true;
}

} // namespace quelvar::nfse
