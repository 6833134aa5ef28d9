/*
 * Fills r.NFSe from the XML of an ABRASF v2 receipt. LerRPS_ABRASFv2 finds the declaration first
 * and works out every deeper level from where it was found. The shared reader r.Leitor holds the
 * selected group, and field reads take their text from it, so each rExtrai has to come right
 * before the fields that depend on it. The value summary and item list are read before the service
 * group, because their presence decides whether that group's own amounts count.
 * CompetenciaABRASFv2 stays outside the unnamed namespace since the reader of issued notes calls
 * it too.
 */
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/util/FxTexto.h"
#include "platform/core/DataBr.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

// Membership test for the provider lists below; an empty list gives false.
bool em(P p, std::initializer_list<P> lista) { return std::find(lista.begin(), lista.end(), p) != lista.end(); }

// Value summary and item list, searched at the given level; true when the item list was there.
bool lerResumoELista(TNFSeR &r, int nivel)
{
    TLeitor &l = r.Leitor;
    TDadosServico &s = r.NFSe->Servico;
    // The summary is optional: without it the three amounts keep what they had.
    if (!l.rExtrai(nivel, QStringLiteral("ValoresServico")).isEmpty()) {
        s.Valores.ValorServicos = Decimal(l, QStringLiteral("ValorServicos"));
        s.Valores.ValorLiquidoNfse = Decimal(l, QStringLiteral("ValorLiquidoNfse"));
        s.Valores.ValorIss = Decimal(l, QStringLiteral("ValorIss"));
    }
    // Nothing of the list has been written at this point, and the false tells the caller to take
    // the amounts from the Valores group of Servico.
    if (l.rExtrai(nivel, QStringLiteral("ListaServicos")).isEmpty())
        return false;
    bool ok = false;
    // These belong to the note as a whole and are read while the full list is selected. The loop
    // below moves the reader to single items, so they can't be moved after it.
    s.Valores.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), P::proNenhum);
    s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, Texto(l, QStringLiteral("ResponsavelRetencao")));
    r.LerItemListaServico();
    s.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
    s.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
    s.ExigibilidadeISS = TextoParaNfseExigibilidadeISS(ok, Texto(l, QStringLiteral("ExigibilidadeISS")));
    s.MunicipioIncidencia = Inteiro(l, QStringLiteral("MunicipioIncidencia"));
    s.Valores.Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
    // A second read replaces the items instead of adding to them.
    s.ItemServico.Clear();
    // Items are numbered from 1, and the loop ends at the first number without an item or after
    // the tenth. With nivel 2 the items are looked for at level 3 and their Valores at level 4.
    for (int i = 1; i <= 10 && !l.rExtrai(nivel + 1, QStringLiteral("Servico"), QStringLiteral("Servico"), i).isEmpty();
         ++i) {
        auto *item = s.ItemServico.New();
        item->Descricao = Texto(l, QStringLiteral("Discriminacao"));
        // An item without Valores stays in the list with its description alone.
        if (!l.rExtrai(nivel + 2, QStringLiteral("Valores")).isEmpty()) {
            item->ValorServicos = Decimal(l, QStringLiteral("ValorServicos"));
            item->ValorDeducoes = Decimal(l, QStringLiteral("ValorDeducoes"));
            item->ValorIss = Decimal(l, QStringLiteral("ValorIss"));
            item->Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
            item->BaseCalculo = Decimal(l, QStringLiteral("BaseCalculo"));
        }
    }
    // True for a list without a single Servico as well: the group counts, not the number of items.
    return true;
}

// Month names in pt-BR whatever the machine's locale.
const char *const kMeses[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                              "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

} // namespace

// The competence text as each provider keeps it; an issued note of SigCorp carries "yyyymm".
QString CompetenciaABRASFv2(TNFSeR &r, bool nfse)
{
    // The field comes from the group the caller has selected, so the declaration or the note body
    // must be selected before the call. SigCorp is the one provider for which nfse matters.
    TLeitor &l = r.Leitor;
    switch (r.Provedor) {
    case P::ProTecnos: {
        // A date that can't be read gives an empty text here, not the raw one.
        const QDateTime d = l.rCampo(tcDatHor, "Competencia").toDateTime();
        return d.isValid() ? formatarDataHora(d) : QString();
    }
    case P::proSigCorp:
        if (nfse) {
            const QString t = Texto(l, QStringLiteral("Competencia"));
            const QString mes = t.mid(4, 2);
            // The month is padded to two digits: "202403" gives "2024/03", and so does "20243".
            return t.left(4) + QLatin1Char('/') + (mes.size() == 1 ? QStringLiteral("0") + mes : mes);
        }
        // A SigCorp receipt carries a plain date and is handled like SimplISS.
        [[fallthrough]];
    case P::proSimplISSv2: {
        const QDate d = l.rCampo(tcDat, "Competencia").toDate();
        return d.isValid() ? formatarData(d) : QString();
    }
    case P::proAdm: {
        QString t = Texto(l, QStringLiteral("Competencia"));
        QString br = t;
        // "2024-03-15" is turned into "15/03/2024", which parses and gives "março/2024". A text
        // already in day/month/year order skips the rearranging. One that is no full date, such as
        // "2024-03", fails to parse and is returned as it came.
        if (t.contains(QLatin1Char('-')))
            br = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
        const QDate d = QDate::fromString(br, QStringLiteral("dd/MM/yyyy"));
        // month() runs from 1 to 12 and the table from 0, hence the minus one. The names go
        // through fromUtf8 because "março" isn't plain ASCII.
        return d.isValid() ? QString::fromUtf8(kMeses[d.month() - 1]) + QLatin1Char('/') + QString::number(d.year()) : t;
    }
    default: break;
    }
    // The remaining providers keep the text untouched.
    return Texto(l, QStringLiteral("Competencia"));
}

// Returns true on each path: an absent group leaves its fields as they were and isn't an error.
bool LerRPS_ABRASFv2(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    bool ok = false;
    l.rExtrai(1, QStringLiteral("Rps"));
    // The summary and the item list are children of the declaration; without one they are looked for
    // in the receipt as it stands.
    if (ExtrairEm(l, 2, 1, QStringLiteral("InfDeclaracaoPrestacaoServico")).isEmpty()) {
        // The search above may have ended at level 1 and taken the place of the receipt there, so
        // Rps is selected again before level 2 is read.
        l.rExtrai(1, QStringLiteral("Rps"));
        lerResumoELista(r, 2);
        return true;
    }
    // The declaration sits at level 1 or 2; the levels below follow the level it was found at.
    const int d = l.rExtrai(1, QStringLiteral("InfDeclaracaoPrestacaoServico")).isEmpty() ? 2 : 1;
    if (d == 2)
        l.rExtrai(2, QStringLiteral("InfDeclaracaoPrestacaoServico"));
    // With an item list the first Servico is an item: the note's values stay the summary's.
    const bool listaDeItens = lerResumoELista(r, d + 1);
    // The summary and the list moved the reader into their own groups, so the declaration is
    // selected again for its direct fields.
    l.rExtrai(d, QStringLiteral("InfDeclaracaoPrestacaoServico"));
    // False marks a receipt, which sends SigCorp through the date form.
    n.Competencia = CompetenciaABRASFv2(r, false);
    if (r.Provedor == P::proAdm)
        n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, Texto(l, QStringLiteral("NaturezaOperacao")));
    n.RegimeEspecialTributacao =
        TextoParaNfseRegimeEspecialTributacao(ok, Texto(l, QStringLiteral("RegimeEspecialTributacao")));
    const auto simNao = [&r, &ok](const QString &t) {
        // For Adm any other text, an empty one included, is a no.
        if (r.Provedor == P::proAdm)  // Adm writes "0" for yes
            return t == QStringLiteral("0") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
        return TextoParaNfseSimNao(ok, t);
    };
    n.OptanteSimplesNacional = simNao(Texto(l, QStringLiteral("OptanteSimplesNacional")));
    n.IncentivadorCultural = simNao(
        Texto(l, r.Provedor == P::proAdm ? QStringLiteral("IncentivadorCultural") : QStringLiteral("IncentivoFiscal")));

    // The length of the text tells the two date forms apart: "2024-03-15" has 10 characters, a
    // date with a time more.
    if (l.rExtrai(d + 1, QStringLiteral("Rps")).isEmpty()) {
        // A declaration without the inner receipt (GerarNfse) is written again without it.
        n.IdentificacaoRps.Tipo = TnfseTipoRPS::trNone;
    } else {
        // A date and time keeps its time; a bare date is midnight.
        n.DataEmissaoRps = Texto(l, QStringLiteral("DataEmissao")).size() > 10
                               ? l.rCampo(tcDatHor, "DataEmissao").toDateTime()
                               : QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        // The receipt's date also stands as the date of the note.
        n.DataEmissao = n.DataEmissaoRps;
        n.Status = TextoParaNfseStatusRPS(ok, Texto(l, QStringLiteral("Status")));
        if (!l.rExtrai(d + 2, QStringLiteral("IdentificacaoRps")).isEmpty()) {
            n.IdentificacaoRps.Numero = Texto(l, QStringLiteral("Numero"));
            n.IdentificacaoRps.Serie = Texto(l, QStringLiteral("Serie"));
            n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, Texto(l, QStringLiteral("Tipo")));
            // Digits of the number followed by the series: "12" and "A1" give "12A1". An ID
            // already there is replaced.
            n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
        }
    }
    if (!l.rExtrai(d + 1, QStringLiteral("Servico")).isEmpty()) {
        TDadosServico &s = n.Servico;
        s.Valores.IssRetido = TextoParaNfseSituacaoTributaria(ok, Texto(l, QStringLiteral("IssRetido")), P::proNenhum);
        s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, Texto(l, QStringLiteral("ResponsavelRetencao")));
        s.CodigoCnae = Texto(l, QStringLiteral("CodigoCnae"));
        r.LerItemListaServico();
        s.Discriminacao = Texto(l, QStringLiteral("Discriminacao"));
        s.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
        s.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
        const QString exig = Texto(l, r.Provedor == P::proABase ? QStringLiteral("Exigibilidade")
                                                                : QStringLiteral("ExigibilidadeISS"));
        // An empty tag must not overwrite the value lerResumoELista may have taken from the item
        // list.
        if (!exig.isEmpty())
            s.ExigibilidadeISS = TextoParaNfseExigibilidadeISS(ok, exig);
        s.MunicipioIncidencia = Inteiro(l, QStringLiteral("MunicipioIncidencia"));
        s.CodigoTributacaoMunicipio = Texto(l, QStringLiteral("CodigoTributacaoMunicipio"));
        if (!listaDeItens && !l.rExtrai(d + 2, QStringLiteral("Valores")).isEmpty()) {
            TValores &v = s.Valores;
            const auto dec = [&l](const char *tag) { return Decimal(l, QString::fromLatin1(tag)); };
            v.ValorServicos = dec("ValorServicos");
            v.ValorDeducoes = dec("ValorDeducoes");
            v.ValorPis = dec("ValorPis");
            v.ValorIss = dec("ValorIss");
            v.Aliquota = l.rCampo(tcDe4, "Aliquota").toDouble();
            v.OutrasRetencoes = dec("OutrasRetencoes");
            v.ValorCofins = dec("ValorCofins");
            v.ValorInss = dec("ValorInss");
            v.ValorIr = dec("ValorIr");
            v.ValorCsll = dec("ValorCsll");
            v.DescontoIncondicionado = dec("DescontoIncondicionado");
            v.DescontoCondicionado = dec("DescontoCondicionado");
            // For these providers the withheld amount follows from the flag read above: with
            // ValorIss 50.00 it is 50.00 when withheld, else zero. The others send it in a tag of
            // its own.
            if (em(r.Provedor, {P::proISSe, P::proFiorilli, P::proEReceita, P::proNEAInformatica, P::proPronimv2,
                                P::proVersaTecnologia, P::proSigCorp}))
                v.ValorIssRetido = v.IssRetido == TnfseSituacaoTributaria::stRetencao ? v.ValorIss : Currency();
            else
                v.ValorIssRetido = dec("ValorIssRetido");
            // Comes last, once all the amounts above are in v.
            DerivarValores(v);
        }
    }
    if (!l.rExtrai(d + 1, QStringLiteral("Prestador")).isEmpty()) {
        auto &ip = n.PrestadorServico.IdentificacaoPrestador;
        ip.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
        n.Prestador.InscricaoMunicipal = ip.InscricaoMunicipal;
        QString doc;
        // Version 1.00 and Digifred wrap the document number in a CpfCnpj group; the others write
        // it directly in Prestador.
        if (r.VersaoNFSe == TVersaoNFSe::ve100 || r.Provedor == P::proDigifred) {
            if (!l.rExtrai(d + 2, QStringLiteral("CpfCnpj")).isEmpty())
                doc = CpfOuCnpj(l);
        } else {
            doc = Texto(l, QStringLiteral("Cnpj"));
            if (doc.isEmpty())
                doc = Texto(l, QStringLiteral("Cpf"));  // a provider identified by CPF keeps its number
        }
        ip.Cnpj = doc;
        n.Prestador.Cnpj = doc;
    }
    QString tomador = l.rExtrai(d + 1, QStringLiteral("Tomador"));
    if (tomador.isEmpty())
        tomador = l.rExtrai(d + 1, QStringLiteral("TomadorServico"));
    // t0 keeps the level at which the taker was found, since its subgroups are counted from there.
    // With d = 1 a taker at level 2 has its Contato at level 3, and one at level 1 has it at level
    // 2.
    int t0 = d + 1;
    if (tomador.isEmpty()) {
        t0 = d;
        tomador = l.rExtrai(d, QStringLiteral("Tomador"));
        if (tomador.isEmpty())
            tomador = l.rExtrai(d, QStringLiteral("TomadorServico"));
    }
    // Only taker fields follow, and a receipt without a taker is accepted.
    if (tomador.isEmpty())
        return true;
    TDadosTomador &t = n.Tomador;
    t.RazaoSocial = Texto(l, QStringLiteral("RazaoSocial"));
    t.IdentificacaoTomador.InscricaoEstadual = Texto(l, QStringLiteral("InscricaoEstadual"));
    TEndereco &e = t.Endereco;
    LerEnderecoParte(l, e, false, true, &n.PrestadorServico.Endereco.UF);
    // Has to follow the shared address read, which fills the same address.
    if (r.Provedor == P::proSigep)  // its street is Logradouro, after the street type
        e.Endereco = Texto(l, QStringLiteral("Logradouro"));
    e.CodigoPais = Inteiro(l, QStringLiteral("CodigoPais"));
    // Identification and contact are siblings at t0 + 1, so each is searched from the taker again
    // and not from the group before it.
    if (!l.rExtrai(t0 + 1, QStringLiteral("IdentificacaoTomador")).isEmpty()) {
        t.IdentificacaoTomador.InscricaoMunicipal = Texto(l, QStringLiteral("InscricaoMunicipal"));
        if (!l.rExtrai(t0 + 2, QStringLiteral("CpfCnpj")).isEmpty())
            t.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(l);
    }
    if (!l.rExtrai(t0 + 1, QStringLiteral("Contato")).isEmpty()) {
        t.Contato.Telefone = Texto(l, QStringLiteral("Telefone"));
        t.Contato.Email = Texto(l, QStringLiteral("Email"));
    }
    return true;
}

} // namespace quelvar::nfse
