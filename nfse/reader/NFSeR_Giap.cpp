// The Giap notaFiscal document (an issued note, or an RPS written by this program) read into the model.
// An absent group leaves its fields; the derived values are computed from what the model then holds.

#include "dfe/util/FxTexto.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

using leitura::t;
using leitura::dec;

// The group inside the note, at the second level; the current group when found.
bool grupo(TLeitor &l, const QString &nota, int nivel, const char *tag)
{
    // Going back to the whole note before each search keeps a group from being looked for inside
    // the one read before it, so the order of the groups in the document does not matter.
    l.Grupo = nota;
    return !l.rExtrai(nivel, QString::fromLatin1(tag)).isEmpty();
}

void lerEndereco(TLeitor &l, TEndereco &e)
{
    e.Endereco = t(l, "logradouro");
    e.Numero = t(l, "numero");
    e.Bairro = t(l, "bairro");
    e.Complemento = t(l, "complemento");
    e.xMunicipio = t(l, "cidade");
    e.UF = t(l, "uf");
    e.CEP = t(l, "cep");
}

// Reads the taxes and discounts of the detail group, then one item inside it. The item's rate
// replaces the detail's when an item exists, so the order of the two reads decides which one
// stays.
void lerDetalhe(TLeitor &l, TNFSe &n, const QString &nota)
{
    if (!grupo(l, nota, 2, "detalheServico"))
        return;
    TValores &v = n.Servico.Valores;
    v.Aliquota = l.rCampo(tcDe3, "aliquota").toDouble();
    v.ValorPis = dec(l, "pisPasep");
    v.ValorCofins = dec(l, "cofins");
    v.ValorInss = dec(l, "inss");
    v.ValorIr = dec(l, "ir");
    v.ValorCsll = dec(l, "csll");
    v.ValorIssRetido = dec(l, "issRetido");
    v.ValorDeducoes = dec(l, "deducaoMaterial");
    v.DescontoIncondicionado = dec(l, "descontoIncondicional");
    // The document has no retention flag, so it is derived from the amount: an issRetido of 12.00
    // gives stRetencao, and zero gives stNormal.
    v.IssRetido = v.ValorIssRetido > Currency() ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    n.OutrasInformacoes = t(l, "obs");
    const QString detalhe = l.Grupo;
    if (!l.rExtrai(3, QStringLiteral("item")).isEmpty()) {
        n.Servico.CodigoCnae = t(l, "cnae");
        n.Servico.ItemListaServico = t(l, "codigo");
        n.Servico.Discriminacao = t(l, "descricao");
        v.Aliquota = l.rCampo(tcDe3, "aliquota").toDouble();
        v.ValorServicos = dec(l, "valor");
    }
    // The item search moved the current group, so the detail group is put back before returning.
    l.Grupo = detalhe;
}

} // namespace

// Reads the groups of the note one by one and then computes the ISS, the net value and the base.
// It returns false when there is no notaFiscal group.
bool LerNFSe_Giap(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    r.VersaoXML = QStringLiteral("1");
    const QString nota = l.rExtrai(1, QStringLiteral("notaFiscal"));
    if (nota.isEmpty())
        return false;
    if (grupo(l, nota, 2, "dadosPrestador")) {
        n.DataEmissao = n.DataEmissaoRps = QDateTime(l.rCampo(tcDatVcto, "dataEmissao").toDate(), QTime(0, 0));
        // The period comes from the issue date: 15 March 2024 gives "03/2024". A date that could
        // not be read gives an empty text.
        n.Competencia = n.DataEmissao.date().toString(QStringLiteral("MM/yyyy"));
        n.Numero = t(l, "numeroNota");
        n.IdentificacaoRps.Numero = t(l, "numeroRps");
        n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
        n.Status = TnfseStatusRPS::srNormal;
        n.Cancelada = TnfseSimNao::snNao;
        n.CodigoVerificacao = t(l, "codigoVerificacao");
        n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = t(l, "im");
    }
    // This runs even without dadosPrestador, in which case the identifier comes from the number
    // that the model already held.
    n.InfID.ID = ExtrairDigitos(n.Numero);
    if (grupo(l, nota, 2, "dadosServico"))
        lerEndereco(l, n.PrestadorServico.Endereco), n.PrestadorServico.Endereco.xPais = t(l, "pais");
    if (grupo(l, nota, 2, "dadosTomador")) {
        TDadosTomador &o = n.Tomador;
        o.IdentificacaoTomador.CpfCnpj = t(l, "documento");
        o.IdentificacaoTomador.InscricaoEstadual = t(l, "ie");
        o.RazaoSocial = t(l, "nomeTomador");
        lerEndereco(l, o.Endereco);
        // The group gives the city by name alone, so the code is set to a fixed "0" and a code
        // from an earlier read does not stay beside the new address.
        o.Endereco.CodigoMunicipio = QStringLiteral("0");
        o.Contato.Email = t(l, "email");
    }
    lerDetalhe(l, n, nota);
    // These values need the amounts from lerDetalhe, so they come last. With a service value of
    // 1000.00, a rate of 5, deductions of 100.00 and 50.00 of retained ISS, ValorIss is 50.00 and
    // the net value is 850.00, which is also stored as the base.
    TValores &v = n.Servico.Valores;
    v.ValorIss = Currency::fromDouble(v.ValorServicos.toDouble() * v.Aliquota / 100.0);
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorLiquidoNfse;
    return true;
}

} // namespace quelvar::nfse
