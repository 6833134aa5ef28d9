/*
 * Writes the closing groups of the note, from the totals to the technical contact, by reading the
 * model and appending to FGerador. An optional group is first tested for content and skipped whole
 * when it has none, because an empty group would not fit the schema. Fields inside carry an
 * occurrence of 1 when the layout demands them and 0 when an empty value may be left out. The
 * amounts are taken from the model as they stand; none is summed or checked against the items
 * here. Wrong content raises an alert, while impossible combinations and excess entries go through
 * rejeitar or limite and refuse the note.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/model/TextoXml.h"

#include "dfe/signature/FxDFeUtil.h"

namespace {
const QString kInvalido = QStringLiteral("Conteúdo inválido");
// Zero and negative amounts both count as absent when a group is tested for content.
bool pos(Currency c) { return c > Currency(); }
// Text made only of spaces counts as empty, so it does not open a group.
bool preenchido(const QString &t) { return !t.trimmed().isEmpty(); }
} // namespace

// Each block follows the field order of the schema, which is why the version tests sit between the
// fields instead of being gathered in one place. ICMSTot is written for each note, while ISSQNtot
// and retTrib need a positive amount.
void TNFeW::GerarTotal()
{
    const double v = versao();
    const TICMSTot &t = FNFe.Total.ICMSTot;
    FGerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    FGerador.wGrupo(QStringLiteral("ICMSTot"), QStringLiteral("W02"));
    // Tags and ids are plain ASCII, so Latin-1 is enough for them; the descriptions have accents
    // and must be read as UTF-8 to show correctly in alerts.
    const auto w = [&](const char *id, const char *tag, Currency x, int occ, const char *desc) {
        valor(QLatin1String(id), QLatin1String(tag), x, occ, QString::fromUtf8(desc));
    };
    w("W03", "vBC", t.vBC, 1, "Valor da BC do ICMS");
    w("W04", "vICMS", t.vICMS, 1, "Valor do ICMS");
    // These fields came with layout 3.10. The exemption total is demanded, while the three
    // interstate sharing totals may be left out when empty.
    if (v >= 3.10) {
        w("W04a", "vICMSDeson", t.vICMSDeson, 1, "Valor do ICMS Desoneração");
        w("W04c", "vFCPUFDest", t.vFCPUFDest, 0, "Valor do ICMS");
        w("W04e", "vICMSUFDest", t.vICMSUFDest, 0, "Valor do ICMS");
        w("W04g", "vICMSUFRemet", t.vICMSUFRemet, 0, "Valor do ICMS");
    }
    if (v >= 4.0)
        w("W04h", "vFCP", t.vFCP, 1, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    w("W05", "vBCST", t.vBCST, 1, "Valor da BC do ICMS ST");
    w("W06", "vST", t.vST, 1, "Valor TOTAL Icms substituição Tributária");
    // The two FCP amounts for tax substitution belong right after vST, so they cannot be joined
    // with the vFCP test above.
    if (v >= 4.0) {
        w("W06a", "vFCPST", t.vFCPST, 1, "Valor do FCP retido por Substituição Tributária");
        w("W06b", "vFCPSTRet", t.vFCPSTRet, 1, "Valor do FCP retido por Substituição Tributária");
    }
    w("W07", "vProd", t.vProd, 1, "Valor Total Bruto dos Produtos ou Serviços");
    w("W08", "vFrete", t.vFrete, 1, "Valor Total do Frete");
    w("W09", "vSeg", t.vSeg, 1, "Valor Total do Seguro");
    w("W10", "vDesc", t.vDesc, 1, "Valor do desconto");
    w("W11", "vII", t.vII, 1, "Valor do Imposto de Importação");
    w("W12", "vIPI", t.vIPI, 1, "Valor do Imposto sobre Produtos Industrializados");
    if (v >= 4.0)
        w("W12a", "vIPIDevol", t.vIPIDevol, 1, "Valor do IPI Devolvido");
    w("W13", "vPIS", t.vPIS, 1, "Valor do PIS");
    w("W14", "vCOFINS", t.vCOFINS, 1, "Valor do COFINS");
    w("W15", "vOutro", t.vOutro, 1, "Outras Despesas Acessórias");
    w("W16", "vNF", t.vNF, 1, "Valor Total do DF-e");
    w("W16a", "vTotTrib", t.vTotTrib, 0, "Valor Aproximado Total de Tributos");
    FGerador.wGrupo(QStringLiteral("/ICMSTot"));

    const TISSQNtot &s = FNFe.Total.ISSQNtot;
    // Only these five amounts open the group. Deductions, discounts or withheld ISS filled in
    // alone do not.
    if (pos(s.vServ) || pos(s.vBC) || pos(s.vISS) || pos(s.vPIS) || pos(s.vCOFINS)) {
        FGerador.wGrupo(QStringLiteral("ISSQNtot"), QStringLiteral("W17"));
        w("W18", "vServ", s.vServ, 0, "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
        w("W19", "vBC", s.vBC, 0, "Valor da BC do ICMS");
        w("W20", "vISS", s.vISS, 0, "Valor do Imposto sobre Serviço");
        w("W21", "vPIS", s.vPIS, 0, "Valor do PIS");
        w("W22", "vCOFINS", s.vCOFINS, 0, "Valor do COFINS");
        // Once the group is open, layout 3.10 demands the date of the service, while the other
        // additions stay optional.
        if (v >= 3.10) {
            campo(tcDat, QStringLiteral("W22a"), QStringLiteral("dCompet"), 10, 10, 1, s.dCompet,
                  QStringLiteral("Data da Prestação do Serviço"));
            w("W22b", "vDeducao", s.vDeducao, 0, "Valor da Dedução");
            w("W22c", "vOutro", s.vOutro, 0, "Valor Outras Deduções");
            w("W22d", "vDescIncond", s.vDescIncond, 0, "Valor Desconto Incondicionado");
            w("W22e", "vDescCond", s.vDescCond, 0, "Valor Desconto Condicionado");
            w("W22f", "vISSRet", s.vISSRet, 0, "Valor Retenção ISS");
            // The value for no special regime has no field in the XML, so it is filtered out
            // before the conversion to text.
            if (s.cRegTrib != TpcnRegTribISSQN::RTISSNenhum)
                campo(tcStr, QStringLiteral("W22g"), QStringLiteral("cRegTrib"), 1, 1, 0, RegTribISSQNParaTexto(s.cRegTrib),
                      QStringLiteral("Código do Regime Especial de Tributação"));
        }
        FGerador.wGrupo(QStringLiteral("/ISSQNtot"));
    }

    const TretTrib &r = FNFe.Total.retTrib;
    // One positive amount is enough: with only vRetPIS at 10.00 the group opens, and the other six
    // are offered as optional fields.
    if (pos(r.vRetPIS) || pos(r.vRetCOFINS) || pos(r.vRetCSLL) || pos(r.vBCIRRF) || pos(r.vIRRF) || pos(r.vBCRetPrev) ||
        pos(r.vRetPrev)) {
        FGerador.wGrupo(QStringLiteral("retTrib"), QStringLiteral("W23"));
        w("W24", "vRetPIS", r.vRetPIS, 0, "Valor Retido do PIS");
        w("W25", "vRetCOFINS", r.vRetCOFINS, 0, "Valor Retido do COFINS");
        w("W26", "vRetCSLL", r.vRetCSLL, 0, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
        w("W27", "vBCIRRF", r.vBCIRRF, 0, "Base de Cálculo do IRRF");
        w("W28", "vIRRF", r.vIRRF, 0, "Valor do Imposto de Renda Retido na Fonte");
        w("W29", "vBCRetPrev", r.vBCRetPrev, 0, "Base de Cálculo da Retenção da Previdência Social");
        w("W30", "vRetPrev", r.vRetPrev, 0, "Valor da Retenção da Previdência Social");
        FGerador.wGrupo(QStringLiteral("/retTrib"));
    }
    FGerador.wGrupo(QStringLiteral("/total"));
}

// The transp group and its modFrete are written for each note, even without a carrier; the parts
// below are added as the model has them. The order carrier, withheld ICMS, vehicle, trailers,
// wagon, ferry and volumes is the schema's.
void TNFeW::GerarTransp()
{
    const TTransp &t = FNFe.Transp;
    FGerador.wGrupo(QStringLiteral("transp"), QStringLiteral("X01"));
    campo(tcStr, QStringLiteral("X02"), QStringLiteral("modFrete"), 1, 1, 1, ModalidadeFreteParaTexto(t.modFrete),
          QStringLiteral("Modalidade do Frete"));
    const TTransporta &c = t.Transporta;
    // Any one of the six fields opens the group, since all of its fields are optional and a
    // carrier may be known by name alone.
    if (preenchido(c.CNPJCPF) || preenchido(c.xNome) || preenchido(c.IE) || preenchido(c.xEnder) || preenchido(c.xMun) ||
        preenchido(c.UF)) {
        FGerador.wGrupo(QStringLiteral("transporta"), QStringLiteral("X03"));
        // Two ids are passed because the document is written as CNPJ or as CPF. The test keeps a
        // carrier without a document from reaching that check.
        if (preenchido(c.CNPJCPF))
            FGerador.wCampoCNPJCPF(QStringLiteral("X04"), QStringLiteral("X05"), c.CNPJCPF, true, true);
        campo(tcStr, QStringLiteral("X06"), QStringLiteral("xNome"), 1, 60, 0, c.xNome, QStringLiteral("Razão Social ou Nome"));
        // ISENTO is a legal value for an exempt carrier and must be tested first, as keeping only
        // the digits would lose it. Other registrations lose their punctuation: 12.345-6 becomes
        // 123456.
        const QString ie = c.IE.trimmed() == QLatin1String("ISENTO") ? c.IE : ExtrairDigitos(c.IE);
        campo(tcStr, QStringLiteral("X07"), QStringLiteral("IE"), 2, 14, 0, ie, QStringLiteral("Inscrição Estadual"));
        // The check needs the carrier's state, because each state has its own rule for the number.
        // It runs only when the option asks for it and raises an alert, not a refusal.
        if (Opcoes.ValidarInscricoes && !c.IE.isEmpty() && ie != QLatin1String("ISENTO") && !InscricaoEstadualValida(ie, c.UF))
            alerta(QStringLiteral("X07"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"), kInvalido);
        campo(tcStr, QStringLiteral("X08"), QStringLiteral("xEnder"), 1, 60, 0, c.xEnder, QStringLiteral("Endereço Completo"));
        campo(tcStr, QStringLiteral("X09"), QStringLiteral("xMun"), 1, 60, 0, c.xMun, QStringLiteral("Nome do Município"));
        if (preenchido(c.UF)) {
            campo(tcStr, QStringLiteral("X10"), QStringLiteral("UF"), 1, 2, 0, c.UF, QStringLiteral("Sigla da UF"));
            // The field is already written at this point; an unknown state adds an alert and the
            // XML is kept.
            if (!SiglaUFValida(c.UF))
                alerta(QStringLiteral("X10"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), kInvalido);
        }
        FGerador.wGrupo(QStringLiteral("/transporta"));
    }
    const TretTransp &r = t.retTransp;
    // Any one of the six values opens the group, but inside it all six are demanded, so a partly
    // filled retention still writes or reports the rest.
    if (pos(r.vServ) || pos(r.vBCRet) || pos(r.pICMSRet) || pos(r.vICMSRet) || preenchido(r.CFOP) || r.cMunFG > 0) {
        FGerador.wGrupo(QStringLiteral("retTransp"), QStringLiteral("X11"));
        valor(QStringLiteral("X12"), QStringLiteral("vServ"), r.vServ, 1,
              QStringLiteral("Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"));
        valor(QStringLiteral("X13"), QStringLiteral("vBCRet"), r.vBCRet, 1, QStringLiteral("BC da Retenção do ICMS"));
        taxa2(QStringLiteral("X14"), QStringLiteral("pICMSRet"), r.pICMSRet, 1, QStringLiteral("Alíquota da Retenção"));
        valor(QStringLiteral("X15"), QStringLiteral("vICMSRet"), r.vICMSRet, 1, QStringLiteral("Valor do ICMS Retido"));
        campo(tcEsp, QStringLiteral("X16"), QStringLiteral("CFOP"), 4, 4, 1, ExtrairDigitos(r.CFOP), QStringLiteral("CFOP"));
        // The code goes as text so that the limits of 7 and 7 apply to its digits.
        campo(tcStr, QStringLiteral("X17"), QStringLiteral("cMunFG"), 7, 7, 1, QString::number(r.cMunFG),
              QStringLiteral("Código do Município FG"));
        if (!CodigoMunicipioValido(r.cMunFG))
            alerta(QStringLiteral("X17"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"), kInvalido);
        FGerador.wGrupo(QStringLiteral("/retTransp"));
    }
    // The towing vehicle and the trailers have the same three fields under different ids. The
    // array must give the ids in the order plate, state and RNTC.
    const auto veiculo = [&](const TveicTransp &x, const QString &grupo, const QString &idG, const char *ids[3]) {
        FGerador.wGrupo(grupo, idG);
        campo(tcStr, QLatin1String(ids[0]), QStringLiteral("placa"), 6, 7, 1, x.placa, QStringLiteral("Placa do Veículo"));
        campo(tcStr, QLatin1String(ids[1]), QStringLiteral("UF"), 2, 2, 0, x.UF, QStringLiteral("Sigla da UF"));
        // The state is optional here, so only a given one is checked.
        if (!x.UF.isEmpty() && !SiglaUFValida(x.UF))
            alerta(QLatin1String(ids[1]), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), kInvalido);
        campo(tcStr, QLatin1String(ids[2]), QStringLiteral("RNTC"), 1, 20, 0, x.RNTC,
              QStringLiteral("Registro Nacional de Transportador de Carga (ANTT)"));
        FGerador.wGrupo(QLatin1Char('/') + grupo);
    };
    const bool temVeiculo = preenchido(t.veicTransp.placa) || preenchido(t.veicTransp.UF) || preenchido(t.veicTransp.RNTC);
    // A vehicle and its trailers count as one alternative, since they travel together. A truck
    // with two trailers gives 1 and passes; a truck and a ferry give 1 + 0 + 1 = 2 and the note is
    // refused.
    const int alternativas = int(temVeiculo || t.Reboque.Count() > 0) + int(!t.vagao.isEmpty()) + int(!t.balsa.isEmpty());
    if (alternativas > 1)
        rejeitar(QStringLiteral("X18"), QStringLiteral("transp"), QStringLiteral("Transporte"),
                 QStringLiteral("informe só um entre veículo/reboque, vagão e balsa"));
    // Trailers do not depend on this test, so a note may list them without a towing vehicle.
    if (temVeiculo) {
        const char *ids[3] = {"X19", "X20", "X21"};
        veiculo(t.veicTransp, QStringLiteral("veicTransp"), QStringLiteral("X18"), ids);
    }
    // Five trailers pass and a sixth refuses the note. The loop still writes them all, which does
    // no harm because the XML of a refused note is discarded.
    if (t.Reboque.Count() > 5)
        rejeitar(QStringLiteral("X22"), QStringLiteral("reboque"), QStringLiteral("Reboque"),
                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 5"));
    for (const TreboqueCollectionItem *rb : t.Reboque) {
        const char *ids[3] = {"X23", "X24", "X25"};
        veiculo(*rb, QStringLiteral("reboque"), QStringLiteral("X22"), ids);
    }
    // Both fields are offered without a test because occurrence 0 lets the empty one out.
    campo(tcStr, QStringLiteral("X25a"), QStringLiteral("vagao"), 1, 20, 0, t.vagao, QStringLiteral("Identificação do vagão"));
    campo(tcStr, QStringLiteral("X25b"), QStringLiteral("balsa"), 1, 20, 0, t.balsa, QStringLiteral("Identificação da balsa"));
    // The quantity is the one field demanded of a volume; kind, brand, numbering and weights may
    // be missing.
    for (const TVolCollectionItem *vol : t.Vol) {
        FGerador.wGrupo(QStringLiteral("vol"), QStringLiteral("X26"));
        campo(tcInt, QStringLiteral("X27"), QStringLiteral("qVol"), 1, 15, 1, vol->qVol,
              QStringLiteral("Quantidade de volumes transportados"));
        campo(tcStr, QStringLiteral("X28"), QStringLiteral("esp"), 1, 60, 0, vol->esp, QStringLiteral("Espécie dos volumes transportados"));
        campo(tcStr, QStringLiteral("X29"), QStringLiteral("marca"), 1, 60, 0, vol->marca, QStringLiteral("Marca dos volumes transportados"));
        campo(tcStr, QStringLiteral("X30"), QStringLiteral("nVol"), 1, 60, 0, vol->nVol,
              QStringLiteral("Numeração dos volumes transportados"));
        campo(tcDe3, QStringLiteral("X31"), QStringLiteral("pesoL"), 1, 15, 0, QVariant::fromValue(vol->pesoL),
              QStringLiteral("Peso Líquido (em kg)"));
        campo(tcDe3, QStringLiteral("X32"), QStringLiteral("pesoB"), 1, 15, 0, QVariant::fromValue(vol->pesoB),
              QStringLiteral("Peso Bruto (em kg)"));
        // Each seal has a lacres group of its own, nested in its volume, so the loop must end
        // before vol is closed.
        for (const TLacresCollectionItem *l : vol->Lacres) {
            FGerador.wGrupo(QStringLiteral("lacres"), QStringLiteral("X33"));
            campo(tcStr, QStringLiteral("X34"), QStringLiteral("nLacre"), 1, 60, 1, l->nLacre, QStringLiteral("Número dos Lacres"));
            FGerador.wGrupo(QStringLiteral("/lacres"));
        }
        FGerador.wGrupo(QStringLiteral("/vol"));
    }
    FGerador.wGrupo(QStringLiteral("/transp"));
}

// Writes the invoice and its instalments. Either part may exist without the other, and without
// both there is no cobr group at all.
void TNFeW::GerarCobr()
{
    const TCobr &c = FNFe.Cobr;
    const TFat &f = c.Fat;
    // A number alone, or a single positive amount, is enough for the invoice to be written.
    const bool fat = preenchido(f.nFat) || pos(f.vOrig) || pos(f.vDesc) || pos(f.vLiq);
    if (!fat && c.Dup.Count() == 0)
        return;
    const bool v4 = versao() >= 4.0;
    FGerador.wGrupo(QStringLiteral("cobr"), QStringLiteral("Y01"));
    if (fat) {
        // The amounts are demanded only when the option is on and the layout is 4.00 or later.
        // With vOrig 100.00 and vDesc 0, the zero discount is then still demanded; in layout 3.10,
        // or with the option off, occ is 0 and it may be left out.
        const int occ = Opcoes.CamposFatObrigatorios && v4 ? 1 : 0;
        FGerador.wGrupo(QStringLiteral("fat"), QStringLiteral("Y02"));
        // The schema takes no empty nFat: an empty one is left out whatever the settings.
        campo(tcStr, QStringLiteral("Y03"), QStringLiteral("nFat"), 1, 60, 0, f.nFat, QStringLiteral("Número da fatura"));
        valor(QStringLiteral("Y04"), QStringLiteral("vOrig"), f.vOrig, occ, QStringLiteral("Valor Original da Fatura"));
        valor(QStringLiteral("Y05"), QStringLiteral("vDesc"), f.vDesc, occ, QStringLiteral("Valor do desconto"));
        valor(QStringLiteral("Y06"), QStringLiteral("vLiq"), f.vLiq, occ, QStringLiteral("Valor Líquido da Fatura"));
        FGerador.wGrupo(QStringLiteral("/fat"));
    }
    for (const TDupCollectionItem *d : c.Dup) {
        FGerador.wGrupo(QStringLiteral("dup"), QStringLiteral("Y07"));
        // Number and due date are optional before layout 4.00 and demanded from it on, while the
        // amount of the instalment is demanded in both.
        campo(tcStr, QStringLiteral("Y08"), QStringLiteral("nDup"), 1, 60, v4 ? 1 : 0, d->nDup, QStringLiteral("Número da duplicata"));
        campo(tcDat, QStringLiteral("Y09"), QStringLiteral("dVenc"), 10, 10, v4 ? 1 : 0, d->dVenc, QStringLiteral("Data de vencimento"));
        valor(QStringLiteral("Y10"), QStringLiteral("vDup"), d->vDup, 1, QStringLiteral("Valor da duplicata"));
        FGerador.wGrupo(QStringLiteral("/dup"));
    }
    // The check may follow the loop because a refusal only sets the flag; 120 instalments pass and
    // 121 do not.
    limite(c.Dup.Count(), 120, QStringLiteral("Y07"), QStringLiteral("dup"), QStringLiteral("Numero do item"));
    FGerador.wGrupo(QStringLiteral("/cobr"));
}

// The nesting depends on the layout. Two payments become one pag with two detPag from 4.00 on, and
// two separate pag groups before it.
void TNFeW::GerarPag()
{
    const bool v4 = versao() >= 4.0;
    // Writes only the fields of one payment. The caller opens and closes the surrounding group,
    // whose name differs between the layouts.
    const auto pagamento = [&](const TpagCollectionItem &p) {
        // The indicator has a place in the payment only from layout 4.00 on.
        if (v4)
            campo(tcStr, QStringLiteral("YA01b"), QStringLiteral("indPag"), 1, 1, 0, IndicadorPagamentoParaTexto(p.indPag),
                  QStringLiteral("Indicador da forma de pagamento"));
        campo(tcStr, QStringLiteral("YA02"), QStringLiteral("tPag"), 2, 2, 1, FormaPagamentoParaTexto(p.tPag),
              QStringLiteral("Forma de Pagamento"));
        campo(tcStr, QStringLiteral("YA02a"), QStringLiteral("xPag"), 2, 60, 0, p.xPag,
              QStringLiteral("Descrição da forma de Pagamento"));
        valor(QStringLiteral("YA03"), QStringLiteral("vPag"), p.vPag, 1, QStringLiteral("Valor do Pagamento"));
        const bool cartao = p.tPag == TpcnFormaPagamento::fpCartaoCredito || p.tPag == TpcnFormaPagamento::fpCartaoDebito;
        // An instant payment (PIX) has the card group as well, at least its kind of integration.
        const bool instantaneo = p.tPag == TpcnFormaPagamento::fpPagamentoInstantaneo;
        // The group needs both a fitting payment form and some card data. A credit card with
        // neither CNPJ nor kind of integration gets no card group, and a cash payment gets none
        // even if its CNPJ is filled.
        if ((cartao || instantaneo) && (!p.CNPJ.isEmpty() || p.tpIntegra != TtpIntegra::tiNaoInformado)) {
            FGerador.wGrupo(QStringLiteral("card"), QStringLiteral("YA04"));
            campo(tcStr, QStringLiteral("YA04a"), QStringLiteral("tpIntegra"), 1, 1, 1, TpIntegraParaTexto(p.tpIntegra),
                  QStringLiteral("Tipo de Integração para pagamento"));
            campo(tcStr, QStringLiteral("YA05"), QStringLiteral("CNPJ"), 14, 14, 0, p.CNPJ, QStringLiteral("CNPJ(MF)"));
            campo(tcStr, QStringLiteral("YA06"), QStringLiteral("tBand"), 2, 2, 0, BandeiraCartaoParaTexto(p.tBand),
                  QStringLiteral("Bandeira da Operadora de Cartão"));
            campo(tcStr, QStringLiteral("YA07"), QStringLiteral("cAut"), 1, 20, 0, p.cAut, QStringLiteral("Número da Autorização"));
            FGerador.wGrupo(QStringLiteral("/card"));
        }
    };
    if (v4) {
        // From 4.00 on pag may not be empty, so a sale without payment must still carry one entry,
        // with tPag 90. Before 4.00 an empty list writes nothing.
        if (FNFe.pag.Count() == 0)
            rejeitar(QStringLiteral("YA01a"), QStringLiteral("detPag"), QStringLiteral("Grupo Detalhamento do Pagamento"),
                     QStringLiteral("informe ao menos um pagamento (detPag); sem pagamento use tPag 90"));
        FGerador.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
        for (const TpagCollectionItem *p : FNFe.pag) {
            FGerador.wGrupo(QStringLiteral("detPag"), QStringLiteral("YA01a"));
            pagamento(*p);
            FGerador.wGrupo(QStringLiteral("/detPag"));
        }
        // The change belongs to the whole sale, so it follows the last detPag and exists only in
        // this layout.
        valor(QStringLiteral("YA09"), QStringLiteral("vTroco"), FNFe.pag.vTroco, 0, QStringLiteral("Valor do Pagamento"));
        FGerador.wGrupo(QStringLiteral("/pag"));
    } else {
        for (const TpagCollectionItem *p : FNFe.pag) {
            FGerador.wGrupo(QStringLiteral("pag"), QStringLiteral("YA01"));
            pagamento(*p);
            FGerador.wGrupo(QStringLiteral("/pag"));
        }
    }
    // The payments are counted in both layouts, whichever group holds them: 100 pass and 101
    // refuse the note.
    limite(FNFe.pag.Count(), 100, QStringLiteral("YA01"), QStringLiteral("pag"), QString());
}

// Either field opens the group, and inside it both are demanded, so a CNPJ without the seller's
// identification is still asked for the latter. The caller restricts the group to layout 4.00 and
// later.
void TNFeW::GerarInfIntermed()
{
    const TinfIntermed &i = FNFe.infIntermed;
    if (!preenchido(i.CNPJ) && !preenchido(i.idCadIntTran))
        return;
    FGerador.wGrupo(QStringLiteral("infIntermed"), QStringLiteral("YB01"));
    campo(tcStr, QStringLiteral("YB02"), QStringLiteral("CNPJ"), 14, 14, 1, i.CNPJ, QStringLiteral("CNPJ do Intermediador da Transação"));
    campo(tcStr, QStringLiteral("YB03"), QStringLiteral("idCadIntTran"), 2, 60, 1, i.idCadIntTran,
          QStringLiteral("Nome do usuário ou identificação do perfil do vendedor no site do intermediador"));
    FGerador.wGrupo(QStringLiteral("/infIntermed"));
}

// Writes the free texts, the named remarks and the referenced processes. The group appears as soon
// as one of the five has content, and the order inside it is fixed by the schema.
void TNFeW::GerarInfAdic()
{
    const TInfAdic &a = FNFe.InfAdic;
    if (!preenchido(a.infAdFisco) && !preenchido(a.infCpl) && a.obsCont.Count() == 0 && a.obsFisco.Count() == 0 &&
        a.procRef.Count() == 0)
        return;
    FGerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    campo(tcStr, QStringLiteral("Z02"), QStringLiteral("infAdFisco"), 1, 2000, 0, a.infAdFisco,
          QStringLiteral("Informações adicionais de interesse do Fisco"));
    campo(tcStr, QStringLiteral("Z03"), QStringLiteral("infCpl"), 1, 5000, 0, a.infCpl,
          QStringLiteral("Informações complementares de interesse do contribuinte"));
    // Serves both lists of remarks, which differ in group name, ids and trimming. The field name
    // is an attribute of the opening tag, so it goes into the text given to wGrupo, and the
    // closing tag uses the bare group name.
    const auto observacao = [&](const TobsContCollectionItem &o, const QString &grupo, const QString &id,
                                const QString &idCampo, const QString &idTexto, bool aparar) {
        // The attribute value is escaped like every other text of the note.
        const QString xCampo = aparar ? o.xCampo.trimmed() : o.xCampo;
        FGerador.wGrupo(grupo + QStringLiteral(" xCampo=\"") + EscaparXml(xCampo) + QLatin1Char('"'), id);
        // The length is measured without the outer spaces: a name of 20 characters passes and one
        // of 21 refuses the note. A name of spaces only is refused as missing.
        if (o.xCampo.trimmed().size() > 20)
            rejeitar(idCampo, QStringLiteral("xCampo"), QStringLiteral("Identificação do Campo"),
                     QStringLiteral("Tamanho maior que o máximo permitido"));
        else if (o.xCampo.trimmed().isEmpty())
            rejeitar(idCampo, QStringLiteral("xCampo"), QStringLiteral("Identificação do Campo"),
                     QStringLiteral("Nenhum valor informado"));
        campo(tcStr, idTexto, QStringLiteral("xTexto"), 1, 60, 1, o.xTexto, QStringLiteral("Conteúdo do Campo"));
        FGerador.wGrupo(QLatin1Char('/') + grupo);
    };
    // Each list has its own limit, so 10 remarks for the taxpayer and 10 for the tax office can
    // stand together.
    limite(a.obsCont.Count(), 10, QStringLiteral("Z04"), QStringLiteral("obsCont"),
           QStringLiteral("Observações de interesse do contribuite"));
    for (const TobsContCollectionItem *o : a.obsCont)
        observacao(*o, QStringLiteral("obsCont"), QStringLiteral("Z04"), QStringLiteral("ZO5"), QStringLiteral("Z06"), false);
    limite(a.obsFisco.Count(), 10, QStringLiteral("Z07"), QStringLiteral("obsFisco"),
           QStringLiteral("Observações de interesse do fisco"));
    // Outer spaces of the name are removed here, while a taxpayer's remark keeps them as typed.
    for (const TobsFiscoCollectionItem *o : a.obsFisco)
        observacao(*o, QStringLiteral("obsFisco"), QStringLiteral("Z07"), QStringLiteral("ZO8"), QStringLiteral("Z09"), true);
    // A referenced process needs both its number and its origin, so neither field is optional.
    for (const TprocRefCollectionItem *p : a.procRef) {
        FGerador.wGrupo(QStringLiteral("procRef"), QStringLiteral("Z10"));
        campo(tcStr, QStringLiteral("Z11"), QStringLiteral("nProc"), 1, 60, 1, p->nProc,
              QStringLiteral("Identificador do processo ou ato concessório"));
        campo(tcStr, QStringLiteral("Z12"), QStringLiteral("indProc"), 1, 1, 1, IndicadorProcessoParaTexto(p->indProc),
              QStringLiteral("Indicador da origem do processo"));
        FGerador.wGrupo(QStringLiteral("/procRef"));
    }
    FGerador.wGrupo(QStringLiteral("/infAdic"));
}

// The fields changed names with layout 3.10, and each branch looks only at its own pair in the
// model. A 3.10 note with only UFembarq and xLocEmbarq filled therefore writes no exporta group.
void TNFeW::GerarExporta()
{
    const TExporta &e = FNFe.exporta;
    const QString desc = QStringLiteral("Sigla da UF onde ocorrerá o embarque dos produtos");
    if (versao() < 3.10) {
        if (!preenchido(e.UFembarq) && !preenchido(e.xLocEmbarq))
            return;
        FGerador.wGrupo(QStringLiteral("exporta"), QStringLiteral("ZA01"));
        campo(tcStr, QStringLiteral("ZA02"), QStringLiteral("UFEmbarq"), 2, 2, 1, e.UFembarq, desc);
        // The group may have been opened by the place alone, so the state is checked even when it
        // is blank.
        if (!SiglaUFValida(e.UFembarq))
            alerta(QStringLiteral("ZA02"), QStringLiteral("UFEmbarq"), desc, kInvalido);
        campo(tcStr, QStringLiteral("ZA03"), QStringLiteral("xLocEmbarq"), 1, 60, 1, e.xLocEmbarq,
              QStringLiteral("Local onde ocorrerá o embarque dos produtos"));
    } else {
        if (!preenchido(e.UFSaidaPais) && !preenchido(e.xLocExporta))
            return;
        FGerador.wGrupo(QStringLiteral("exporta"), QStringLiteral("ZA01"));
        campo(tcStr, QStringLiteral("ZA02"), QStringLiteral("UFSaidaPais"), 2, 2, 1, e.UFSaidaPais, desc);
        if (!SiglaUFValida(e.UFSaidaPais))
            alerta(QStringLiteral("ZA02"), QStringLiteral("UFSaidaPais"), desc, kInvalido);
        campo(tcStr, QStringLiteral("ZA03"), QStringLiteral("xLocExporta"), 1, 60, 1, e.xLocExporta,
              QStringLiteral("Local onde ocorrerá o embarque dos produtos"));
        // The place of dispatch is optional and does not open the group by itself.
        campo(tcStr, QStringLiteral("ZA04"), QStringLiteral("xLocDespacho"), 1, 60, 0, e.xLocDespacho,
              QStringLiteral("Local de Despacho"));
    }
    FGerador.wGrupo(QStringLiteral("/exporta"));
}

// Any of the three references opens the group, and each stays optional inside it.
void TNFeW::GerarCompra()
{
    const TCompra &c = FNFe.compra;
    if (!preenchido(c.xNEmp) && !preenchido(c.xPed) && !preenchido(c.xCont))
        return;
    FGerador.wGrupo(QStringLiteral("compra"), QStringLiteral("ZB01"));
    campo(tcStr, QStringLiteral("ZB02"), QStringLiteral("xNEmp"), 1, 22, 0, c.xNEmp, QStringLiteral("Nota de Empenho"));
    campo(tcStr, QStringLiteral("ZB03"), QStringLiteral("xPed"), 1, 60, 0, c.xPed, QStringLiteral("Pedido"));
    campo(tcStr, QStringLiteral("ZB04"), QStringLiteral("xCont"), 1, 60, 0, c.xCont, QStringLiteral("Contrato"));
    FGerador.wGrupo(QStringLiteral("/compra"));
}

// Writes the sugar cane supply: season and month, daily quantities, month totals, deductions and
// final amounts. The group is skipped only when both texts and both lists are empty, so totals
// filled in alone do not open it.
void TNFeW::GerarCana()
{
    const TCana &c = FNFe.cana;
    if (!preenchido(c.safra) && !preenchido(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    FGerador.wGrupo(QStringLiteral("cana"), QStringLiteral("ZC01"));
    campo(tcStr, QStringLiteral("ZC02"), QStringLiteral("safra"), 4, 9, 0, c.safra, QStringLiteral("Identificação da safra"));
    campo(tcStr, QStringLiteral("ZC03"), QStringLiteral("ref"), 4, 9, 0, c.ref, QStringLiteral("Mês e ano de referência"));
    // One entry per day allows at most 31. A refusal here does not stop the loop below, so the
    // later checks still add their alerts.
    limite(c.fordia.Count(), 31, QStringLiteral("ZC04"), QStringLiteral("forDia"),
           QStringLiteral("Grupo de Fornecimento diário de cana"));
    for (const TForDiaCollectionItem *f : c.fordia) {
        // The day is an attribute of the opening tag, which is why the closing tag has only the
        // bare name.
        FGerador.wGrupo(QStringLiteral("forDia dia=\"%1\"").arg(f->dia), QStringLiteral("ZC04"));
        campo(tcDe10, QStringLiteral("ZC06"), QStringLiteral("qtde"), 11, 21, 1, QVariant::fromValue(f->qtde), QStringLiteral("Quantidade"));
        FGerador.wGrupo(QStringLiteral("/forDia"));
    }
    // The three totals come from the model and are demanded once the group is open. They are not
    // added up from the days above, so the caller must keep them consistent.
    campo(tcDe10, QStringLiteral("ZC07"), QStringLiteral("qTotMes"), 1, 21, 1, c.qTotMes, QStringLiteral("Quantidade Total do Mês"));
    campo(tcDe10, QStringLiteral("ZC08"), QStringLiteral("qTotAnt"), 1, 21, 1, c.qTotAnt, QStringLiteral("Quantidade Total Anterior"));
    campo(tcDe10, QStringLiteral("ZC09"), QStringLiteral("qTotGer"), 1, 21, 1, c.qTotGer, QStringLiteral("Quantidade Total Geral"));
    // Up to 10 deductions are accepted; the eleventh refuses the note.
    limite(c.deduc.Count(), 10, QStringLiteral("ZC10"), QStringLiteral("deduc"),
           QStringLiteral("Grupo de Deduções – Taxas e Contribuições"));
    for (const TDeducCollectionItem *d : c.deduc) {
        FGerador.wGrupo(QStringLiteral("deduc"), QStringLiteral("ZC10"));
        campo(tcStr, QStringLiteral("ZC11"), QStringLiteral("xDed"), 1, 60, 1, d->xDed, QStringLiteral("Descrição da Dedução"));
        valor(QStringLiteral("ZC12"), QStringLiteral("vDed"), d->vDed, 1, QStringLiteral("Valor da Dedução"));
        FGerador.wGrupo(QStringLiteral("/deduc"));
    }
    // These amounts are also taken as given: vLiqFor is not calculated here from vFor and vTotDed.
    valor(QStringLiteral("ZC13"), QStringLiteral("vFor"), c.vFor, 1, QStringLiteral("Valor dos Fornecimentos"));
    valor(QStringLiteral("ZC14"), QStringLiteral("vTotDed"), c.vTotDed, 1, QStringLiteral("Valor Total da Dedução"));
    valor(QStringLiteral("ZC15"), QStringLiteral("vLiqFor"), c.vLiqFor, 1, QStringLiteral("Valor Líquido dos Fornecimentos"));
    FGerador.wGrupo(QStringLiteral("/cana"));
}

// The CNPJ alone decides whether the technical contact is written; once it is there, name, e-mail
// and telephone are demanded. FChaveNFe must already be set, which GerarXml does through
// montarChave and GerarGrupo from the Id.
void TNFeW::GerarInfRespTec()
{
    const TinfRespTec &r = FNFe.infRespTec;
    if (r.CNPJ.isEmpty())
        return;
    FGerador.wGrupo(QStringLiteral("infRespTec"), QStringLiteral("#081"));
    FGerador.wCampoCNPJ(QStringLiteral("#82"), r.CNPJ, 1058, true);
    campo(tcStr, QStringLiteral("#083"), QStringLiteral("xContato"), 2, 60, 1, r.xContato, QStringLiteral("Nome do Contato"));
    campo(tcStr, QStringLiteral("#084"), QStringLiteral("email"), 6, 60, 1, r.email, QStringLiteral("Endereço de Email"));
    campo(tcStr, QStringLiteral("#085"), QStringLiteral("fone"), 7, 12, 1, r.fone, QStringLiteral("Telefone"));
    // The identifier and the hash go together or not at all, so both settings must be filled.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        campo(tcInt, QStringLiteral("#086"), QStringLiteral("idCSRT"), 2, 2, 1, IdCSRT,
              QStringLiteral("Identificador CSRT - Código de Segurança do Responsável Técnico"));
        // The hash covers the access key, so it holds for this note only and must be made again
        // whenever the key changes. Its length is fixed at 28 characters.
        campo(tcStr, QStringLiteral("#087"), QStringLiteral("hashCSRT"), 28, 28, 1, ResumoCSRT(CSRT, FChaveNFe),
              QStringLiteral("Hash do CSRT - Código de Segurança do Responsável Técnico"));
    }
    FGerador.wGrupo(QStringLiteral("/infRespTec"));
}
