/*
 * Fills a TNFSe from an ABRASF version 1 document, with one reader for the RPS and one for the
 * issued NFS-e. Both walk the document group by group through the TLeitor held by TNFSeR:
 * extracting a group makes it current, and the field reads that follow take their text from it.
 * Fields of an outer group are therefore read before an inner one is extracted, or the outer group
 * is made current again. An absent group leaves its part of the model as it was. Differences
 * between providers are handled inline by testing r.Provedor.
 */
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

// The construction group, also as the national 1.00 schema spells it.
QString ExtrairConstrucao(TLeitor &l, int nivel)
{
    // The second spelling is tried at the same level, and only when the first finds nothing, so a
    // group already found stays current.
    const QString g = l.rExtrai(nivel, QStringLiteral("ConstrucaoCivil"));
    return g.isEmpty() ? l.rExtrai(nivel, QStringLiteral("ContrucaoCivil")) : g;
}

bool em(P p, std::initializer_list<P> lista) { return std::find(lista.begin(), lista.end(), p) != lista.end(); }

// Expects the Valores group to be current. Net value, withheld ISS and discounts are left to
// lerValoresFinais, which reads the same group, so no other group may be extracted between the two
// calls. Without `comTotalRecebido` the total received keeps its earlier value.
void lerValores(TLeitor &l, TValores &v, bool comTotalRecebido)
{
    const auto d = [&l](const char *tag) { return Decimal(l, QString::fromLatin1(tag)); };
    v.ValorServicos = d("ValorServicos");
    v.ValorDeducoes = d("ValorDeducoes");
    if (comTotalRecebido)
        v.ValorTotalRecebido = d("ValorTotalRecebido");
    v.ValorPis = d("ValorPis");
    v.ValorCofins = d("ValorCofins");
    v.ValorInss = d("ValorInss");
    v.ValorIr = d("ValorIr");
    v.ValorCsll = d("ValorCsll");
    bool ok = false;
    // The converter is given proNenhum, not the document's provider, so this code is read the same
    // way whatever r.Provedor is.
    v.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), P::proNenhum);
    v.ValorIss = d("ValorIss");
    v.OutrasRetencoes = d("OutrasRetencoes");
    v.BaseCalculo = d("BaseCalculo");
    v.Aliquota = l.rCampo(tcDe3, "Aliquota").toDouble();
}

void lerValoresFinais(TLeitor &l, TValores &v)
{
    v.ValorLiquidoNfse = Decimal(l, QStringLiteral("ValorLiquidoNfse"));
    v.ValorIssRetido = Decimal(l, QStringLiteral("ValorIssRetido"));
    v.DescontoCondicionado = Decimal(l, QStringLiteral("DescontoCondicionado"));
    v.DescontoIncondicionado = Decimal(l, QStringLiteral("DescontoIncondicionado"));
}

} // namespace

// Works at fixed levels: Rps at 1, InfRps at 2, its parts at 3 and their inner groups from 4 on.
// The result is true even when Rps or InfRps is absent and nothing was read, so callers cannot
// tell the two cases apart by it. Amounts stay as read; unlike the NFS-e reader, this one derives
// no net value or base.
bool LerRPS_ABRASFv1(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    if (l.rExtrai(1, QStringLiteral("Rps")).isEmpty() || l.rExtrai(2, QStringLiteral("InfRps")).isEmpty())
        return true;
    bool ok = false;
    // One element feeds both fields: an issue time of 14:30 is kept in DataEmissao, while
    // DataEmissaoRps holds the same day at 00:00.
    n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
    n.DataEmissao = l.rCampo(tcDatHor, "DataEmissao").toDateTime();
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, Texto(l, QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao =
        TextoParaNfseRegimeEspecialTributacao(ok, Texto(l, QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = TextoParaNfseSimNao(ok, Texto(l, QStringLiteral("OptanteSimplesNacional")));
    n.IncentivadorCultural = TextoParaNfseSimNao(ok, Texto(l, QStringLiteral("IncentivadorCultural")));
    n.Status = TextoParaNfseStatusRPS(ok, Texto(l, QStringLiteral("Status")));
    n.OutrasInformacoes = Texto(l, QStringLiteral("OutrasInformacoes"));

    if (!l.rExtrai(3, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("Numero"));
        n.IdentificacaoRps.Serie = Texto(l, QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
        // Number "45" with series "A" gives the ID "45A". It is set only when the identification
        // group is present, and replaces an ID the model already had.
        n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!l.rExtrai(3, QStringLiteral("RpsSubstituido")).isEmpty()) {
        n.RpsSubstituido.Numero = Texto(l, QStringLiteral("Numero"));
        n.RpsSubstituido.Serie = Texto(l, QStringLiteral("Serie"));
        n.RpsSubstituido.Tipo = TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
    }
    if (!l.rExtrai(3, QStringLiteral("Servico")).isEmpty()) {
        TDadosServico &s = n.Servico;
        s.CodigoCnae = Texto(l, QStringLiteral("CodigoCnae"));
        s.CodigoTributacaoMunicipio = Texto(l, QStringLiteral("CodigoTributacaoMunicipio"));
        s.Discriminacao = Texto(l, QStringLiteral("Discriminacao"));
        s.CodigoMunicipio = Texto(l, QStringLiteral("MunicipioPrestacaoServico"));
        // The place of service is preferred. This test has to come before the code is completed
        // below, because completion turns an empty code into "00000" and the fallback would no
        // longer run.
        if (s.CodigoMunicipio.isEmpty())
            s.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
        // Called while Servico is still the current group, before Valores is extracted.
        r.LerItemListaServico();
        s.CodigoMunicipio = CompletarCodigoMunicipio(s.CodigoMunicipio);
        if (!l.rExtrai(4, QStringLiteral("Valores")).isEmpty()) {
            lerValores(l, s.Valores, true);
            // For these providers the rate is taken as a fraction, so 0.05 becomes 5; for the
            // others the number stays as read. The NFS-e reader has its own list, with proWebISS
            // in place of proGINFES, so a change here does not reach it.
            if (em(r.Provedor, {P::proGINFES, P::proAbaco, P::proThema, P::proRJ, P::proPublica, P::proBHISS}))
                s.Valores.Aliquota *= 100;
            lerValoresFinais(l, s.Valores);
        }
        if (r.Provedor == P::proSimplISS) {
            // A second read replaces the items instead of adding to them.
            s.ItemServico.Clear();
            // Extracting Valores moved the current group, so Servico is extracted again before its
            // items are looked up.
            l.rExtrai(3, QStringLiteral("Servico"));
            // Items are counted from 1, and the first number with no ItensServico group ends the
            // loop.
            for (int i = 1; !l.rExtrai(4, QStringLiteral("ItensServico"), QString(), i).isEmpty(); ++i) {
                auto *item = s.ItemServico.New();
                item->Descricao = Texto(l, QStringLiteral("Descricao"));
                item->Quantidade = Decimal(l, QStringLiteral("Quantidade"));
                item->ValorUnitario = Decimal(l, QStringLiteral("ValorUnitario"));
                item->ValorTotal = Decimal(l, QStringLiteral("ValorTotal"));
                // A total that is absent or zero is worked out: 3 units at 2.50 give 7.50.
                if (item->ValorTotal.isZero())
                    item->ValorTotal = item->Quantidade * item->ValorUnitario;
            }
        }
    }
    if (!l.rExtrai(3, QStringLiteral("Prestador")).isEmpty()) {
        QString cnpj = Texto(l, QStringLiteral("Cnpj"));
        if (cnpj.isEmpty())
            cnpj = Texto(l, QStringLiteral("Cpf"));  // a provider identified by CPF keeps its number
        // The same number goes to both provider records, Prestador and PrestadorServico; the
        // municipal registration below goes to Prestador only.
        n.Prestador.Cnpj = cnpj;
        n.PrestadorServico.IdentificacaoPrestador.Cnpj = cnpj;
        n.Prestador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
    }
    // TomadorServico is tried only when Tomador is not found, so whichever group matched is the
    // current one for the reads below.
    if (!ExtrairEm(l, 3, 3, QStringLiteral("Tomador")).isEmpty() ||
        !l.rExtrai(3, QStringLiteral("TomadorServico")).isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(l, QStringLiteral("InscricaoEstadual"));
        // Must run before IdentificacaoTomador is extracted, since it reads from the taker's own
        // group. The default state is whatever the model already holds for PrestadorServico; this
        // reader does not fill that address itself.
        LerEnderecoParte(l, t.Endereco, false, false, &n.PrestadorServico.Endereco.UF);
        if (!l.rExtrai(4, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
            // The document number sits one level deeper, inside CpfCnpj; without that group the
            // taker's number is left alone.
            if (!l.rExtrai(5, QStringLiteral("CpfCnpj")).isEmpty())
                t.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(l);
        }
        if (!l.rExtrai(4, QStringLiteral("Contato")).isEmpty()) {
            t.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
            t.Contato.Email = Texto(l, QStringLiteral("Email"));
        }
    }
    if (!l.rExtrai(3, QStringLiteral("IntermediarioServico")).isEmpty()) {
        auto &i = n.IntermediarioServico;
        // Name and registration are read first, because extracting CpfCnpj narrows the current
        // group to the document number.
        i.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        i.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
        if (!l.rExtrai(4, QStringLiteral("CpfCnpj")).isEmpty())
            i.CpfCnpj = CpfOuCnpj(l);
    }
    if (!ExtrairConstrucao(l, 3).isEmpty()) {
        n.ConstrucaoCivil.CodigoObra = Texto(l, QStringLiteral("CodigoObra"));
        n.ConstrucaoCivil.Art = Texto(l, QStringLiteral("Art"));
    }
    return true;
}

// Takes its base level from r.Nivel(): the parts of the note are one level below it and their
// inner groups two or three. A level of 0 means there is nothing to read, and the result is still
// true. The provider has to be read before the taker, whose address can borrow the provider's
// state.
bool LerNFSe_ABRASFv1(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    const int b = r.Nivel();
    if (b == 0)
        return true;
    bool ok = false;
    // For this provider the RPS number is read straight from the current group as NumeroRps, and
    // series and type keep their values.
    if (r.Provedor == P::proNFSeBrasil) {
        n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("NumeroRps"));
    } else if (!l.rExtrai(b + 1, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("Numero"));
        n.IdentificacaoRps.Serie = Texto(l, QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
    }
    // An ID that is already set is kept; otherwise number "45" and series "A" give "45A".
    if (n.InfID.ID.isEmpty())
        n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;

    if (!l.rExtrai(b + 1, QStringLiteral("Servico")).isEmpty()) {
        TDadosServico &s = n.Servico;
        // Runs while Servico is current, before the extraction of Valores narrows the group.
        r.LerItemListaServico();
        s.CodigoCnae = Texto(l, QStringLiteral("CodigoCnae"));
        s.CodigoTributacaoMunicipio = Texto(l, QStringLiteral("CodigoTributacaoMunicipio"));
        s.Discriminacao = Texto(l, QStringLiteral("Discriminacao"));
        s.CodigoMunicipio = Texto(l, r.Provedor == P::proISSNet ? QStringLiteral("MunicipioPrestacaoServico")
                                                               : QStringLiteral("CodigoMunicipio"));
        if (!l.rExtrai(b + 2, QStringLiteral("Valores")).isEmpty()) {
            lerValores(l, s.Valores, false);
            // A rate written as a fraction is turned into a percentage here, 0.02 into 2. The list
            // is separate from the one in LerRPS_ABRASFv1.
            if (em(r.Provedor, {P::proWebISS, P::proAbaco, P::proThema, P::proRJ, P::proPublica, P::proBHISS}))
                s.Valores.Aliquota *= 100;
            // Used when Aliquota is absent or zero. It comes after the multiplication, so a rate
            // from AliquotaServicos is kept as written for every provider; moved above it, the
            // rate would be scaled by 100 for those listed.
            if (s.Valores.Aliquota == 0)
                s.Valores.Aliquota = l.rCampo(tcDe3, "AliquotaServicos").toDouble();
            lerValoresFinais(l, s.Valores);
            // Has to follow lerValoresFinais: the derivation subtracts the discounts and withheld
            // ISS read there, and leaves a net value the document did give.
            DerivarValores(s.Valores);
        }
    }
    if (!l.rExtrai(b + 1, QStringLiteral("PrestadorServico")).isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        p.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        p.NomeFantasia = Texto(l, QStringLiteral("NomeFantasia"));
        // With a null default, a provider address without a state stays without one. The state
        // stored here is the one the taker's address falls back on.
        LerEnderecoParte(l, p.Endereco, true, false, nullptr);
        if (!l.rExtrai(b + 2, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
            p.IdentificacaoPrestador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
            p.IdentificacaoPrestador.Cnpj = ExtrairDigitos(Texto(l, QStringLiteral("Cnpj")));
            // CpfCnpj is extracted only when no Cnpj was found directly in the identification, so
            // the group moves only if it must.
            if (p.IdentificacaoPrestador.Cnpj.isEmpty() && !l.rExtrai(b + 3, QStringLiteral("CpfCnpj")).isEmpty())
                p.IdentificacaoPrestador.Cnpj = ExtrairDigitos(CpfOuCnpj(l));
        }
        // The identification reads left an inner group current; the provider's group is extracted
        // again so that Contato is looked up from there.
        l.rExtrai(b + 1, QStringLiteral("PrestadorServico"));
        if (!l.rExtrai(b + 2, QStringLiteral("Contato")).isEmpty()) {
            p.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
            p.Contato.Email = Texto(l, QStringLiteral("Email"));
        }
    }
    // The second tag is tried only if the first is absent, which leaves the matching group
    // current.
    const bool tomador = !l.rExtrai(b + 1, QStringLiteral("Tomador")).isEmpty() ||
                         !l.rExtrai(b + 1, QStringLiteral("TomadorServico")).isEmpty();
    if (tomador) {
        TDadosTomador &t = n.Tomador;
        // Kept so the taker's group can be restored later without knowing which of the two tags
        // matched.
        const QString grupo = l.Grupo;
        t.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        t.IdentificacaoTomador.InscricaoEstadual = Texto(l, QStringLiteral("InscricaoEstadual"));
        LerEnderecoParte(l, t.Endereco, true, false, &n.PrestadorServico.Endereco.UF);
        if (!l.rExtrai(b + 2, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
            if (!l.rExtrai(b + 3, QStringLiteral("CpfCnpj")).isEmpty()) {
                QString doc = CpfOuCnpj(l);
                // When CpfCnpj has neither a Cpf nor a Cnpj inside, the number is taken from the
                // group's own text, and ExtrairDigitos is applied to it just as to a number from
                // an inner element.
                if (doc.isEmpty())
                    doc = l.Grupo;
                t.IdentificacaoTomador.CpfCnpj = ExtrairDigitos(doc);
            }
        }
        // Makes the taker's group current again after the identification reads, before Contato is
        // looked up.
        l.Grupo = grupo;
        if (!l.rExtrai(b + 2, QStringLiteral("Contato")).isEmpty()) {
            t.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
            t.Contato.Email = Texto(l, QStringLiteral("Email"));
        }
    }
    if (!l.rExtrai(b + 1, QStringLiteral("IntermediarioServico")).isEmpty()) {
        auto &i = n.IntermediarioServico;
        i.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        i.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
        // Here the number passes through ExtrairDigitos, while the RPS reader stores the
        // intermediary's number as written.
        if (!l.rExtrai(b + 2, QStringLiteral("CpfCnpj")).isEmpty())
            i.CpfCnpj = ExtrairDigitos(CpfOuCnpj(l));
    }
    if (!l.rExtrai(b + 1, QStringLiteral("OrgaoGerador")).isEmpty()) {
        n.OrgaoGerador.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
        n.OrgaoGerador.Uf = Texto(l, QStringLiteral("Uf"));
    }
    if (!ExtrairConstrucao(l, b + 1).isEmpty()) {
        n.ConstrucaoCivil.CodigoObra = Texto(l, QStringLiteral("CodigoObra"));
        n.ConstrucaoCivil.Art = Texto(l, QStringLiteral("Art"));
    }
    // The provider is tested first, so for others the group is not even extracted and the payment
    // condition keeps its values.
    if (r.Provedor == P::proBetha && !l.rExtrai(b + 1, QStringLiteral("CondicaoPagamento")).isEmpty()) {
        TCondicaoPagamento &cp = n.CondicaoPagamento;
        cp.Condicao = TextoParaNfseCondicaoPagamento(ok, Texto(l, QStringLiteral("Condicao")));
        // The stated number of instalments is stored as read and is not compared with the entries
        // found below.
        cp.QtdParcela = Inteiro(l, QStringLiteral("QtdParcela"));
        // Emptied first, so reading into the same model twice does not double the instalments.
        cp.Parcelas.Clear();
        // Each instalment is its own Parcelas group, numbered from 1; the first number that finds
        // none ends the loop. Condicao and QtdParcela are read before it because each extraction
        // here moves the current group.
        for (int i = 1; !l.rExtrai(b + 2, QStringLiteral("Parcelas"), QString(), i).isEmpty(); ++i) {
            auto *p = cp.Parcelas.New();
            p->Parcela = Inteiro(l, QStringLiteral("Parcela"));
            p->DataVencimento = l.rCampo(tcDatHor, "DataVencimento").toDateTime();
            p->Valor = Decimal(l, QStringLiteral("Valor"));
        }
    }
    return true;
}

} // namespace quelvar::nfse
