// The AssessorPublico note document (its NOTA record) read into the model. "S" in RETIDO is a withheld
// note, "N" or nothing a note without retention; items replace those the model held.

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxTexto.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

namespace quelvar::nfse {

namespace {

// The provider does not keep one case in its tags.
const QStringList kTags = {
    QStringLiteral("ALIQUOTA"), QStringLiteral("ANOCOMP"), QStringLiteral("ATIVCOD"), QStringLiteral("ATIVDESC"),
    QStringLiteral("BASECALC"), QStringLiteral("CIDE"), QStringLiteral("COD"), QStringLiteral("CODIGO"),
    QStringLiteral("COFINS"), QStringLiteral("CSLL"), QStringLiteral("DATA"), QStringLiteral("DEDUCAO"),
    QStringLiteral("DESCONTO"), QStringLiteral("DESCRICAO"), QStringLiteral("HORA"), QStringLiteral("ICMS"),
    QStringLiteral("IMPOSTO"), QStringLiteral("INSS"), QStringLiteral("IOF"), QStringLiteral("IPI"),
    QStringLiteral("IR"), QStringLiteral("LINK"), QStringLiteral("LOTE"), QStringLiteral("MESCOMP"),
    QStringLiteral("NOTA"), QStringLiteral("OBSSERVICO"), QStringLiteral("OUTRASRETENCOES"),
    QStringLiteral("OUTROSTRIBUTOS"), QStringLiteral("PIS"), QStringLiteral("PRESTBAIRRODESC"),
    QStringLiteral("PRESTCEP"), QStringLiteral("PRESTCODMOBILIARIO"), QStringLiteral("PRESTCPFCNPJ"),
    QStringLiteral("PRESTLOGDESC"), QStringLiteral("PRESTMUNICIPIOCOD"), QStringLiteral("PRESTMUNICIPIODESC"),
    QStringLiteral("PRESTMUNICIPIOUF"), QStringLiteral("PRESTNOMERAZAO"), QStringLiteral("PRESTNUMERO"),
    QStringLiteral("PRESTPREFIXODESC"), QStringLiteral("PRESTSUPERSIMP"), QStringLiteral("QUANTIDADE"),
    QStringLiteral("RETENCAO"), QStringLiteral("RETIDO"), QStringLiteral("RPS"), QStringLiteral("SEQUENCIA"),
    QStringLiteral("SERVICO"), QStringLiteral("SERVICOS"), QStringLiteral("TOMBAIRRODESC"),
    QStringLiteral("TOMCEP"), QStringLiteral("TOMCPFCNPJ"), QStringLiteral("TOMINSCRICAOMUN"),
    QStringLiteral("TOMLOGDESC"), QStringLiteral("TOMMUNICIPIOCOD"), QStringLiteral("TOMMUNICIPIOUF"),
    QStringLiteral("TOMNOMERAZAO"), QStringLiteral("TOMNUMERO"), QStringLiteral("VALOR"),
    QStringLiteral("VALORTOTALSERVICOS"),
};

using leitura::t;
using leitura::dec;

// Expects l.Grupo to hold the NOTA block and does not move it. It has to run before the net value
// is computed in LerRPS_AssessorPublico, which uses ValorServicos and ValorDeducoes from here.
void lerValores(TLeitor &l, TNFSe &n)
{
    TValores &v = n.Servico.Valores;
    const QString retido = t(l, "RETIDO");
    // The comparison is exact: a lower-case "s" or an empty tag counts as not withheld.
    v.IssRetido = retido == QLatin1String("S") ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    v.BaseCalculo = dec(l, "BASECALC");
    v.ValorServicos = dec(l, "VALORTOTALSERVICOS");
    v.ValorIss = dec(l, "IMPOSTO");
    v.ValorDeducoes = dec(l, "DEDUCAO");
    // valorOutrasRetencoes takes the RETENCAO tag alone; OutrasRetencoes, set further down, is a
    // separate field with its own sum.
    v.valorOutrasRetencoes = dec(l, "RETENCAO");
    v.ValorPis = dec(l, "PIS");
    v.ValorCofins = dec(l, "COFINS");
    v.ValorInss = dec(l, "INSS");
    v.ValorIr = dec(l, "IR");
    v.ValorCsll = dec(l, "CSLL");
    // Summed from the text alone: a second read does not add to the first.
    v.OutrasRetencoes = Currency();
    // With ICMS 1.50, IOF 0.50 and zero in the other four tags, the sum is 2.00.
    for (const char *tag : {"ICMS", "IOF", "CIDE", "OUTROSTRIBUTOS", "OUTRASRETENCOES", "IPI"})
        v.OutrasRetencoes += dec(l, tag);
    // Read as a four-decimal field and stored without scaling, so the number in the tag is the
    // number in the model.
    v.Aliquota = l.rCampo(tcDe4, "ALIQUOTA").toDouble();
}

// Works on the NOTA block as it stands, since provider and customer are told apart by the PREST
// and TOM prefixes and not by nested groups.
void lerPartes(TLeitor &l, TNFSe &n)
{
    TDadosPrestador &p = n.PrestadorServico;
    // The provider's registration and document go to both n.Prestador and n.PrestadorServico, so
    // the two places agree after a read.
    n.Prestador.InscricaoMunicipal = p.IdentificacaoPrestador.InscricaoMunicipal = t(l, "PRESTCODMOBILIARIO");
    n.Prestador.Cnpj = p.IdentificacaoPrestador.Cnpj = t(l, "PRESTCPFCNPJ");
    p.RazaoSocial = p.NomeFantasia = t(l, "PRESTNOMERAZAO");
    // Prefix "RUA", street "DAS FLORES" and number "10" become "RUA DAS FLORES, 10". The number is
    // part of this text, while the customer's goes to its own Numero field. The separators are
    // added even when the parts are empty.
    p.Endereco.Endereco = t(l, "PRESTPREFIXODESC") + QLatin1Char(' ') + t(l, "PRESTLOGDESC") + QStringLiteral(", ") + t(l, "PRESTNUMERO");
    p.Endereco.Bairro = t(l, "PRESTBAIRRODESC");
    p.Endereco.CodigoMunicipio = t(l, "PRESTMUNICIPIOCOD");
    p.Endereco.xMunicipio = t(l, "PRESTMUNICIPIODESC");
    p.Endereco.UF = t(l, "PRESTMUNICIPIOUF");
    p.Endereco.CEP = t(l, "PRESTCEP");
    n.OptanteSimplesNacional = t(l, "PRESTSUPERSIMP") == QLatin1String("S") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    TDadosTomador &o = n.Tomador;
    o.IdentificacaoTomador.CpfCnpj = t(l, "TOMCPFCNPJ");
    o.IdentificacaoTomador.InscricaoMunicipal = t(l, "TOMINSCRICAOMUN");
    o.RazaoSocial = t(l, "TOMNOMERAZAO");
    o.Endereco.Endereco = t(l, "TOMLOGDESC");
    o.Endereco.Numero = t(l, "TOMNUMERO");
    o.Endereco.Bairro = t(l, "TOMBAIRRODESC");
    o.Endereco.CodigoMunicipio = t(l, "TOMMUNICIPIOCOD");
    o.Endereco.UF = t(l, "TOMMUNICIPIOUF");
    o.Endereco.CEP = t(l, "TOMCEP");
}

// Walks SERVICOS and its SERVICO blocks by moving l.Grupo, which it saves on entry and puts back
// at the end.
void lerItens(TLeitor &l, TNFSe &n)
{
    // Cleared before SERVICOS is looked for, so a note without that block ends with no items.
    n.Servico.ItemServico.Clear();
    const QString nota = l.Grupo;
    if (!l.rExtrai(1, QStringLiteral("SERVICOS")).isEmpty()) {
        const QString servicos = l.Grupo;
        // Occurrences are numbered from 1, and the first number that finds nothing ends the list.
        for (int i = 1;; ++i) {
            // The extraction below leaves l.Grupo on a single SERVICO. Without this reset the next
            // occurrence would be searched for inside the previous item.
            l.Grupo = servicos;
            if (l.rExtrai(1, QStringLiteral("SERVICO"), QString(), i).isEmpty())
                break;
            // Created after the extraction has succeeded, so the pass that ends the loop adds no
            // blank item.
            auto *item = n.Servico.ItemServico.New();
            item->Codigo = t(l, "CODIGO");
            item->Descricao = t(l, "DESCRICAO");
            item->Quantidade = dec(l, "QUANTIDADE", tcDe4);
            item->ValorUnitario = dec(l, "VALOR");
            // The total is computed, not read: 10.00 times 2.5 gives 25.00. The item's discount is
            // kept in its own field and not taken off here.
            item->ValorTotal = Currency::fromDouble(item->ValorUnitario.toDouble() * item->Quantidade.toDouble());
            item->DescontoIncondicionado = dec(l, "DESCONTO");
            item->Tributavel = TnfseSimNao::snSim;
        }
    }
    l.Grupo = nota;
}

} // namespace

// Normalises the tags, narrows the reader to NOTA, then fills the model from that block. The
// result is true on every path, so a caller can't use it to tell whether a NOTA was found.
bool LerRPS_AssessorPublico(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    // Has to come before the first lookup, because the lookups use the spellings in kTags. A tag
    // newly read in this reader belongs in that list too.
    l.Arquivo = TagsComoNomes(l.Arquivo, kTags);
    l.Grupo = l.Arquivo;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.rExtrai(1, QStringLiteral("NOTA"));
    n.Link = t(l, "LINK");
    n.NumeroLote = t(l, "LOTE");
    n.Numero = t(l, "COD");
    // One RPS tag supplies both the RPS number and the verification code.
    n.IdentificacaoRps.Numero = n.CodigoVerificacao = t(l, "RPS");
    n.IdentificacaoRps.Serie = t(l, "SEQUENCIA");
    // Month and year are joined as written, without padding: "3" and "2024" give "3/2024".
    n.Competencia = t(l, "MESCOMP") + QLatin1Char('/') + t(l, "ANOCOMP");
    const QString data = t(l, "DATA");
    // Empty and "0" both mean no date and give a null QDateTime. Otherwise date and time are
    // joined to fit the mask, as in "15/03/2024 10:20:30", where nn stands for the minutes.
    n.DataEmissao = data.isEmpty() || data == QLatin1String("0")
                        ? QDateTime()
                        : TextoParaDataHora(data + QLatin1Char(' ') + t(l, "HORA"), QStringLiteral("DD/MM/YYYY hh:nn:ss"));
    n.Servico.Discriminacao = t(l, "OBSSERVICO");
    n.Servico.ItemListaServico = t(l, "ATIVCOD");
    n.Servico.xItemListaServico = t(l, "ATIVDESC");
    lerValores(l, n);
    n.Servico.CodigoMunicipio = t(l, "TOMMUNICIPIOCOD");
    // Punctuation is dropped before the conversion, so "12-345" becomes 12345; a code without
    // digits gives 0.
    n.Servico.MunicipioIncidencia = ExtrairDigitos(n.Servico.CodigoMunicipio).toInt();
    lerPartes(l, n);
    lerItens(l, n);
    TValores &v = n.Servico.Valores;
    // Needs the amounts lerValores has stored. Services of 1000.00 with deductions of 100.00 and
    // zero in the other three terms leave 900.00.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    return true;
}

} // namespace quelvar::nfse
