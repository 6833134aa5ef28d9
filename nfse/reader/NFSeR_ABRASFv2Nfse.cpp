/*
 * Fills r.NFSe from an issued ABRASF v2 note. LerNFSe_ABRASFv2 starts at the level r.Nivel()
 * reports, reads the groups of the note body one level below it, then settles the level D at which
 * service, receipt, provider and taker are found. All functions share the reader in r.Leitor,
 * whose selected group is the source of the field reads, so a selection and its fields belong
 * together. The order also decides which amounts win: the computed values come first and
 * lerServicos respects some of them, while the ValoresServico summary is read last and replaces
 * what it covers.
 */
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

// Defined in NFSeR_ABRASFv2.cpp and declared here by hand. A change of its parameters has to be
// made in both places, or the program no longer links.
QString CompetenciaABRASFv2(TNFSeR &r, bool nfse);

namespace {

// SigCorp writes the month first and a 12-hour clock with AM/PM.
QDateTime DataHoraAmPm(const QString &texto)
{
    // Upper case lets "pm" and "PM" match alike.
    QString t = texto.trimmed().toUpper();
    // The marker is noted and then cut off, because the mask used for parsing has no place for it.
    const bool pm = t.endsWith(QStringLiteral("PM"));
    const bool am = t.endsWith(QStringLiteral("AM"));
    if (pm || am)
        t = t.left(t.size() - 2).trimmed();
    QDateTime d = TextoParaDataHora(t, QStringLiteral("MM/DD/YYYY hh:nn:ss"));
    const int hora = d.time().hour();
    // "02:05:00 PM" becomes 14:05:00, and "12:10:00 AM" wraps past midnight to 00:10:00. 12 PM and
    // the other AM hours are already right on a 24-hour clock.
    if ((pm && hora < 12) || (am && hora == 12))
        d.setTime(d.time().addSecs(12 * 3600));  // the time of day only, never across a clock change
    return d;
}

// Same helper as in the receipt reader; the unnamed namespaces keep the two from clashing at link
// time.
bool em(P p, std::initializer_list<P> lista) { return std::find(lista.begin(), lista.end(), p) != lista.end(); }

// For Adm "0" or "sim" in any case is a yes and everything else, an empty text included, a no. The
// other providers go through the shared conversion.
TnfseSimNao simNao(TNFSeR &r, const QString &texto)
{
    if (r.Provedor == P::proAdm)
        return texto == QStringLiteral("0") || texto.toUpper() == QStringLiteral("SIM") ? TnfseSimNao::snSim
                                                                                        : TnfseSimNao::snNao;
    bool ok = false;
    return TextoParaNfseSimNao(ok, texto);
}

// Reads the receipt's number and that of the receipt it replaces, two sibling groups at nivel.
// With sempreRps the type is fixed as trRPS and its tag isn't looked at.
void lerIdentificacaoRps(TLeitor &l, TNFSe &n, int nivel, bool sempreRps)
{
    bool ok = false;
    if (!l.rExtrai(nivel, QStringLiteral("IdentificacaoRps")).isEmpty()) {
        n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("Numero"));
        n.IdentificacaoRps.Serie = Texto(l, QStringLiteral("Serie"));
        n.IdentificacaoRps.Tipo =
            sempreRps ? TnfseTipoRPS::trRPS : TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
        // An ID that is already set stays, such as the attribute taken for SystemPro. Otherwise
        // number "12" and series "A1" give "12A1".
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!l.rExtrai(nivel, QStringLiteral("RpsSubstituido")).isEmpty()) {
        n.RpsSubstituido.Numero = Texto(l, QStringLiteral("Numero"));
        n.RpsSubstituido.Serie = Texto(l, QStringLiteral("Serie"));
        n.RpsSubstituido.Tipo = TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
    }
}

// Reads the service at level D. SystemPro repeats the Servico group once per item, while the
// others have one group for the note. It must run after ValoresNfse has been read, because ISS and
// rate that are already set are kept.
void lerServicos(TNFSeR &r, int D)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    bool ok = false;
    if (r.Provedor == P::proSystemPro) {
        // Each item replaces the list and the totals come from the text alone, so reading twice gives the same.
        s.ItemServico.Clear();
        Currency deducoes, pis, cofins, ir, csll, inss;
        // Items are numbered from 1 and the loop has no upper limit; it ends at the first number
        // without a Servico.
        for (int i = 1; !l.rExtrai(D, QStringLiteral("Servico"), QStringLiteral("Servico"), i).isEmpty(); ++i) {
            r.LerItemListaServico();
            auto *item = s.ItemServico.New();
            // The fields written to v and s in this loop belong to the note, so with several items
            // the last one's values remain.
            v.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), r.Provedor);
            item->Descricao = Texto(l, QStringLiteral("Discriminacao"));
            s.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
            s.ExigibilidadeISS = TextoParaNfseExigibilidadeISS(ok, Texto(l, QStringLiteral("ExigibilidadeISS")));
            s.MunicipioIncidencia = Inteiro(l, QStringLiteral("MunicipioIncidencia"));
            s.CodigoCnae = Texto(l, QStringLiteral("CodigoCnae"));
            s.CodigoTributacaoMunicipio = Texto(l, QStringLiteral("CodigoTributacaoMunicipio"));
            s.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
            s.NumeroProcesso = Texto(l, QStringLiteral("NumeroProcesso"));
            s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, Texto(l, QStringLiteral("ResponsavelRetencao")));
            if (!l.rExtrai(D + 1, QStringLiteral("Valores")).isEmpty()) {
                const auto d = [&l](const char *tag) { return Decimal(l, QString::fromLatin1(tag)); };
                // The quantity is fixed at 1, which is why unit price, total and service amount
                // can all take the same figure in the next step.
                item->Quantidade = Currency::fromInt(1);
                item->ValorUnitario = item->ValorTotal = item->ValorServicos = d("ValorServicos");
                item->ValorDeducoes = d("ValorDeducoes");
                item->ValorIss = d("ValorIss");
                item->Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
                item->BaseCalculo = d("BaseCalculo");
                item->DescontoIncondicionado = d("DescontoIncondicionado");
                item->DescontoCondicionado = d("DescontoCondicionado");
                item->ValorPis = d("ValorPis");
                item->ValorCofins = d("ValorCofins");
                item->ValorInss = d("ValorInss");
                item->ValorIr = d("ValorIr");
                item->ValorCsll = d("ValorCsll");
                item->ValorTaxaTurismo = d("ValorTTS");
                item->QuantidadeDiaria = d("QuantDiarias");
                // The sums grow only from items that have a Valores group.
                deducoes += item->ValorDeducoes;
                pis += item->ValorPis;
                cofins += item->ValorCofins;
                ir += item->ValorIr;
                csll += item->ValorCsll;
                inss += item->ValorInss;
            }
        }
        // Two items with ValorPis 1.00 and 2.00 give 3.00 here. ValorServicos and ValorIss aren't
        // summed: for this provider they come from ValoresNfse, where the note has that group.
        v.ValorDeducoes = deducoes;
        v.ValorPis = pis;
        v.ValorCofins = cofins;
        v.ValorIr = ir;
        v.ValorCsll = csll;
        v.ValorInss = inss;
        // SystemPro ends here, so neither the withheld ISS nor DerivarValores below applies to it.
        return;
    }
    if (l.rExtrai(D, QStringLiteral("Servico")).isEmpty())
        return;
    if (r.Provedor == P::proAdm) {
        // Adm's responsible party is derived from the flag and not read: the taker when the ISS is
        // withheld, else the provider.
        v.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), P::proNenhum);
        s.ResponsavelRetencao = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? TnfseResponsavelRetencao::ptTomador
                                                                                   : TnfseResponsavelRetencao::rtPrestador;
    } else if (r.Provedor != P::proCenti) {
        // For Centi neither field is read, and both keep the value they had.
        v.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), P::proNenhum);
        s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, Texto(l, QStringLiteral("ResponsavelRetencao")));
    }
    r.LerItemListaServico();
    s.CodigoCnae = Texto(l, QStringLiteral("CodigoCnae"));
    s.CodigoTributacaoMunicipio = Texto(l, QStringLiteral("CodigoTributacaoMunicipio"));
    s.Discriminacao = Texto(l, QStringLiteral("Discriminacao"));
    s.Descricao = Texto(l, QStringLiteral("Descricao"));
    s.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
    s.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
    s.ExigibilidadeISS = TextoParaNfseExigibilidadeISS(
        ok, Texto(l, r.Provedor == P::proABase ? QStringLiteral("Exigibilidade") : QStringLiteral("ExigibilidadeISS")));
    s.MunicipioIncidencia = Inteiro(l, QStringLiteral("MunicipioIncidencia"));
    // A zero place of incidence falls back to the municipality of the service. Both tags are in
    // Servico, so this must come before Valores is selected.
    if (s.MunicipioIncidencia == 0)
        s.MunicipioIncidencia = Inteiro(l, QStringLiteral("CodigoMunicipio"));
    // Without Valores the amounts set earlier from ValoresNfse stay as they are.
    if (l.rExtrai(D + 1, QStringLiteral("Valores")).isEmpty())
        return;
    const auto d = [&l](const char *tag) { return Decimal(l, QString::fromLatin1(tag)); };
    v.ValorServicos = d("ValorServicos");
    v.ValorDeducoes = d("ValorDeducoes");
    v.ValorPis = d("ValorPis");
    v.ValorCofins = d("ValorCofins");
    v.ValorInss = d("ValorInss");
    v.ValorIr = d("ValorIr");
    v.ValorCsll = d("ValorCsll");
    v.OutrasRetencoes = d("OutrasRetencoes");
    // Only a zero is filled in, so the ISS computed by the city and copied from ValoresNfse has
    // priority over the declared one.
    if (v.ValorIss.isZero())
        v.ValorIss = d("ValorIss");
    // The rate is settled in three steps: the one already set, then Aliquota, then
    // AliquotaServicos; the first that isn't zero is used.
    if (v.Aliquota == 0)
        v.Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
    if (v.Aliquota == 0)
        v.Aliquota = l.rCampo(tcDe4, "AliquotaServicos").toDouble();
    // This provider's rate is scaled from a fraction to a percentage: 0.05 becomes 5.
    if (r.Provedor == P::proActconv202)
        v.Aliquota *= 100;
    const bool retido = v.IssRetido == TnfseSituacaoTributaria::stRetencao;
    // For these providers the withheld amount is the ISS of the text when the flag says so, else
    // zero. The others send it in ValorIssRetido.
    if (em(r.Provedor, {P::profintelISS, P::proSaatri, P::proISSe, P::proGovDigital, P::proFiorilli, P::proVitoria,
                        P::ProTecnos, P::proNEAInformatica, P::proPronimv2, P::proVersaTecnologia,
                        P::proSmarAPDABRASF, P::proActconv202, P::proSH3, P::proDataSmart, P::proRLZ, P::proSigCorp}))
        v.ValorIssRetido = retido ? d("ValorIss") : Currency();
    else
        v.ValorIssRetido = d("ValorIssRetido");
    v.DescontoCondicionado = d("DescontoCondicionado");
    v.DescontoIncondicionado = d("DescontoIncondicionado");
    // Reached when the ISS is withheld but no withheld amount was found. With ValorIss 50.00 the
    // result is 50.00 withheld and zero left as ValorIss.
    if (v.ValorIssRetido.isZero() && retido) {
        // The withheld amount moves out of ValorIss for every provider, so the note keeps it.
        v.ValorIssRetido = r.Provedor == P::proGoiania ? (v.ValorServicos * v.Aliquota) * 0.01 : v.ValorIss;
        // Must follow the assignment above, which still needs the old ValorIss.
        v.ValorIss = Currency();
    }
    // Runs after the ISS has been split into withheld and own part, as both may still change
    // above.
    DerivarValores(v);
}

} // namespace

// Returns true on both paths; groups that are absent leave their fields untouched.
bool LerNFSe_ABRASFv2(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    const int b = r.Nivel();
    // With level 0 nothing is read and the note stays as it was.
    if (b == 0)
        return true;
    const int c = b + 1;  // children of the note body
    bool ok = false;
    if (!l.rExtrai(c, QStringLiteral("ValoresNfse")).isEmpty()) {
        n.ValoresNfse.BaseCalculo = Decimal(l, QStringLiteral("BaseCalculo"));
        n.ValoresNfse.Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
        n.ValoresNfse.ValorIss = Decimal(l, QStringLiteral("ValorIss"));
        n.ValoresNfse.ValorLiquidoNfse = Decimal(l, QStringLiteral("ValorLiquidoNfse"));
        // Only for these providers do the computed values also become the service's values. This
        // has to happen before lerServicos, which keeps an ISS and a rate that aren't zero.
        if (em(r.Provedor, {P::proWebISSv2, P::proCoplan, P::proSystemPro, P::proTiplanv2, P::proCenti, P::proRLZ})) {
            n.Servico.Valores.BaseCalculo = n.ValoresNfse.BaseCalculo;
            n.Servico.Valores.Aliquota = n.ValoresNfse.Aliquota;
            n.Servico.Valores.ValorIss = n.ValoresNfse.ValorIss;
            n.Servico.Valores.ValorLiquidoNfse = n.ValoresNfse.ValorLiquidoNfse;
            // For SystemPro the net amount also serves as the total of the services.
            if (r.Provedor == P::proSystemPro)
                n.Servico.Valores.ValorServicos = n.ValoresNfse.ValorLiquidoNfse;
        }
    }
    // The first of the three names that is found is used. The test inside the loop also stops
    // further searches, which would move the reader away from the group just found.
    QString prestador;
    for (const char *tag : {"PrestadorServico", "DadosPrestador", "Prestador"})
        if (prestador.isEmpty())
            prestador = l.rExtrai(c, QString::fromLatin1(tag));
    if (!prestador.isEmpty()) {
        TDadosPrestador &p = n.PrestadorServico;
        p.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        p.NomeFantasia = Texto(l, QStringLiteral("NomeFantasia"));
        // Tested while the whole provider group is selected. If it gives neither a code nor a
        // city, the municipality code is cleared after the shared address read, whatever that left
        // there.
        const bool vazio = Texto(l, QStringLiteral("CodigoMunicipio")).isEmpty() && Texto(l, QStringLiteral("Cidade")).isEmpty();
        LerEnderecoParte(l, p.Endereco, true, false, nullptr);
        if (vazio)
            p.Endereco.CodigoMunicipio.clear();
        p.Endereco.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
        if (!l.rExtrai(c + 1, QStringLiteral("IdentificacaoPrestador")).isEmpty()) {
            p.IdentificacaoPrestador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
            p.IdentificacaoPrestador.Cnpj = Texto(l, QStringLiteral("Cnpj"));
            // A Cnpj written directly in the identification comes first; the nested CpfCnpj group
            // is tried only when that is empty.
            if (p.IdentificacaoPrestador.Cnpj.isEmpty() && !l.rExtrai(c + 2, QStringLiteral("CpfCnpj")).isEmpty())
                p.IdentificacaoPrestador.Cnpj = CpfOuCnpj(l);
        }
        if (!l.rExtrai(c + 1, QStringLiteral("Contato")).isEmpty()) {
            p.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
            p.Contato.Email = Texto(l, QStringLiteral("Email"));
        }
    }
    if (!l.rExtrai(c, QStringLiteral("EnderecoPrestadorServico")).isEmpty())
        LerEnderecoParte(l, n.PrestadorServico.Endereco, true, false, nullptr);
    // Read after the provider group, so its phone and e-mail replace the ones found there.
    if (!l.rExtrai(c, QStringLiteral("ContatoPrestadorServico")).isEmpty()) {
        n.PrestadorServico.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
        n.PrestadorServico.Contato.Email = Texto(l, QStringLiteral("Email"));
    }
    if (!l.rExtrai(c, QStringLiteral("OrgaoGerador")).isEmpty()) {
        n.OrgaoGerador.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
        n.OrgaoGerador.Uf = Texto(l, QStringLiteral("Uf"));
    }
    if (!l.rExtrai(c, QStringLiteral("ConstrucaoCivil")).isEmpty()) {
        n.ConstrucaoCivil.CodigoObra = Texto(l, QStringLiteral("CodigoObra"));
        n.ConstrucaoCivil.Art = Texto(l, QStringLiteral("Art"));
    }
    if (!l.rExtrai(c, QStringLiteral("Intermediario")).isEmpty())
        n.IntermediarioServico.CpfCnpj = Texto(l, QStringLiteral("Cnpj"));

    // The declaration's groups sit one level below it when the note carries it, else in the body.
    int D = c;
    if (!l.rExtrai(c, QStringLiteral("InfDeclaracaoPrestacaoServico")).isEmpty() ||
        !l.rExtrai(c, QStringLiteral("DeclaracaoPrestacaoServico")).isEmpty())
        D = c + 1;
    else
        l.rExtrai(b, QStringLiteral("InfNfse"));
    // Taken while the declaration or the body is selected, and before the receipt is read, so that
    // lerIdentificacaoRps finds the ID set and doesn't build one from number and series.
    if (r.Provedor == P::proSystemPro) {
        n.InfID.ID = l.rAtributo(QStringLiteral("Id=")).toString();
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = l.rAtributo(QStringLiteral("id=")).toString();
    }
    // True marks an issued note, which gives SigCorp its year/month form. This and the next three
    // fields need the declaration or the body still selected.
    n.Competencia = CompetenciaABRASFv2(r, true);
    n.RegimeEspecialTributacao =
        TextoParaNfseRegimeEspecialTributacao(ok, Texto(l, QStringLiteral("RegimeEspecialTributacao")));
    n.OptanteSimplesNacional = simNao(r, Texto(l, QStringLiteral("OptanteSimplesNacional")));
    n.IncentivadorCultural = simNao(r, Texto(l, QStringLiteral("IncentivoFiscal")));
    // The selected group is kept because the search for Rps may move the reader, and the other
    // branch needs to read from this text again.
    const QString declaracao = l.Grupo;
    if (r.Provedor != P::proABase && !l.rExtrai(D, QStringLiteral("Rps")).isEmpty()) {
        const QString data = Texto(l, QStringLiteral("DataEmissao"));
        // The letter M can only come from the AM/PM marker; a SigCorp date without it goes on to
        // the general rules by length.
        if (r.Provedor == P::proSigCorp && data.contains(QLatin1Char('M')))
            n.DataEmissaoRps = DataHoraAmPm(data);
        else if (r.Provedor == P::proAEG)
            n.DataEmissaoRps = QDateTime(l.rCampo(tcDatVcto, "DataEmissao").toDate(), QTime(0, 0));
        else if (data.size() > 10)
            n.DataEmissaoRps = l.rCampo(tcDatHor, "DataEmissao").toDateTime();
        else if (!data.isEmpty())
            n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        n.Status = TextoParaNfseStatusRPS(ok, Texto(l, QStringLiteral("Status")));
        // Inside Rps the identification is one level deeper than in the branch below, hence D + 1.
        lerIdentificacaoRps(l, n, D + 1, r.Provedor == P::proSigCorp);
    } else {
        // Without an Rps group, and for ABase in any case, date and status are fields of the
        // declaration itself.
        l.Grupo = declaracao;
        n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        n.Status = TextoParaNfseStatusRPS(ok, Texto(l, QStringLiteral("Status")));
        // Joinville gives the receipt's number as a plain field, so series and type aren't filled
        // on this path.
        if (r.Provedor == P::proISSJoinville && !l.rExtrai(D, QStringLiteral("InfNfse")).isEmpty())
            n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("NumeroRps"));
        else
            lerIdentificacaoRps(l, n, D, false);
    }
    // Both branches above set Status, so the flag can be derived only after them.
    n.Cancelada = n.Status == TnfseStatusRPS::srCancelado ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    lerServicos(r, D);
    if (!l.rExtrai(D, QStringLiteral("Prestador")).isEmpty()) {
        n.Prestador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
        auto &ip = n.PrestadorServico.IdentificacaoPrestador;
        // This group has the last word on the provider's identification. Here the number is in a
        // nested CpfCnpj; if that is absent, the one read from the note body stays and is copied
        // to n.Prestador.
        if (r.VersaoNFSe == TVersaoNFSe::ve100 ||
            em(r.Provedor, {P::proDigifred, P::proGoiania, P::proFiorilli, P::proVirtual, P::ProTecnos,
                            P::proNEAInformatica})) {
            ip.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
            // Read before CpfCnpj is selected, while the provider group is still the current one.
            if (r.Provedor == P::ProTecnos)
                n.PrestadorServico.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
            if (!l.rExtrai(D + 1, QStringLiteral("CpfCnpj")).isEmpty())
                ip.Cnpj = CpfOuCnpj(l);
            n.Prestador.Cnpj = ip.Cnpj;
        } else {
            n.Prestador.Cnpj = Texto(l, QStringLiteral("Cnpj"));
            if (n.Prestador.Cnpj.isEmpty())
                n.Prestador.Cnpj = Texto(l, QStringLiteral("Cpf"));  // a provider identified by CPF keeps its number
            // Copied even when both tags are empty, which then clears the number read from the
            // note body.
            ip.Cnpj = n.Prestador.Cnpj;
            ip.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
        }
    }
    // Both names of the taker are looked for at level D only; without either the taker's fields
    // aren't touched.
    QString tomador = l.rExtrai(D, QStringLiteral("TomadorServico"));
    if (tomador.isEmpty())
        tomador = l.rExtrai(D, QStringLiteral("Tomador"));
    if (!tomador.isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
        LerEnderecoParte(l, t.Endereco, true, false, &n.PrestadorServico.Endereco.UF);
        if (!l.rExtrai(D + 1, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
            t.IdentificacaoTomador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
            if (!l.rExtrai(D + 2, QStringLiteral("CpfCnpj")).isEmpty())
                t.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(l);
        }
        if (!l.rExtrai(D + 1, QStringLiteral("Contato")).isEmpty()) {
            t.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
            t.Contato.Email = Texto(l, QStringLiteral("Email"));
        }
    }
    // Must stay after lerServicos: these amounts replace the ones set there and those copied from
    // ValoresNfse. ValorServicos, ValorDeducoes and ValorIssRetido aren't read here and keep their
    // values.
    if (!l.rExtrai(D, QStringLiteral("ValoresServico")).isEmpty()) {
        TValores &v = n.Servico.Valores;
        const auto d = [&l](const char *tag) { return Decimal(l, QString::fromLatin1(tag)); };
        v.ValorPis = d("ValorPis");
        v.ValorCofins = d("ValorCofins");
        v.ValorInss = d("ValorInss");
        v.ValorIr = d("ValorIr");
        v.ValorCsll = d("ValorCsll");
        v.ValorIss = d("ValorIss");
        v.ValorLiquidoNfse = d("ValorLiquidoNfse");
        v.DescontoIncondicionado = d("DescontoIncondicionado");
        v.DescontoCondicionado = d("DescontoCondicionado");
    }
    return true;
}

} // namespace quelvar::nfse
