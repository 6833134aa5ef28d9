// RPS and issued NFS-e of the Agili layout in its two versions. Version 1.00 carries coded fields as
// groups with negative codes; version 2 as plain elements with the shared codes.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "nfse/conversao/ConversaoNFSe.h"
#include "nfse/conversao/DescricoesNFSe.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

namespace {

using R = TnfseRegimeEspecialTributacao;
using X = TnfseExigibilidadeISS;
using RR = TnfseResponsavelRetencao;

// The first row of each table is what a text outside it gives.
const LinhaEnum<TnfseSimNao> kSimNao[] = {{"1", TnfseSimNao::snSim}, {"0", TnfseSimNao::snNao}};
// An unknown code makes the taker responsible, as that is the first row; the order of the rows is
// therefore part of the behaviour.
const LinhaEnum<RR> kResponsavel[] = {{"-1", RR::ptTomador}, {"-2", RR::rtIntermediario}, {"-3", RR::rtPrestador}};
// There is no row for "-3", so that code gives retNenhum.
const LinhaEnum<R> kRegime[] = {{"-1", R::retNenhum}, {"-2", R::retEstimativa}, {"-4", R::retCooperativa},
                                {"-5", R::retMicroempresarioIndividual}, {"-6", R::retMicroempresarioEmpresaPP}};
const LinhaEnum<X> kExigibilidade[] = {{"-1", X::exiExigivel},  {"-2", X::exiNaoIncidencia},
                                       {"-3", X::exiIsencao},   {"-4", X::exiExportacao},
                                       {"-5", X::exiImunidade}, {"-6", X::exiSuspensaDecisaoJudicial},
                                       {"-7", X::exiSuspensaProcessoAdministrativo}, {"-8", X::exiISSFixo}};
// Unknown types come out as trRPS.
const LinhaEnum<TnfseTipoRPS> kTipoRps[] = {
    {"-2", TnfseTipoRPS::trRPS}, {"-4", TnfseTipoRPS::trNFConjugada}, {"-5", TnfseTipoRPS::trCupom}};

// The table is passed by reference to the array, so its length is deduced and a row can be added
// without touching the callers. The found flag is dropped because the first row is the wanted
// fallback.
template <typename E, std::size_t N>
E codigo(const QString &texto, const LinhaEnum<E> (&tabela)[N])
{
    bool ok = false;
    return BuscarEnumerado(ok, texto, tabela);
}

using leitura::t;
// Amounts use tcDe2 unless the caller names another field type, as for the quantity.
Currency d(TLeitor &l, const char *tag, TpcnTipoCampo tipo = tcDe2) { return Decimal(l, QString::fromLatin1(tag), tipo); }
// More than a test: a group that is found becomes the selected one, and t and d read from it
// afterwards. item picks the occurrence, counted from 1.
bool grupo(TLeitor &l, int nivel, const char *tag, int item = 1)
{
    return !l.rExtrai(nivel, QString::fromLatin1(tag), QString(), item).isEmpty();
}
// Looks at nivel first and at senao when the group isn't there, for groups that may sit at either
// of two levels.
bool grupoEm(TLeitor &l, int nivel, int senao, const char *tag) { return !ExtrairEm(l, nivel, senao, QString::fromLatin1(tag)).isEmpty(); }
// A text other than "1" or "0" gives yes, the first row of kSimNao; retido below treats a missing
// flag as no.
TnfseSimNao simNao(TLeitor &l, const char *tag) { return codigo(t(l, tag), kSimNao); }

// An absent or empty flag is not a withheld ISS.
bool retido(TLeitor &l, const char *tag)
{
    // The test for an empty text is needed because codigo would turn it into the table's first
    // row, which is yes.
    const QString texto = t(l, tag);
    return !texto.isEmpty() && codigo(texto, kSimNao) == TnfseSimNao::snSim;
}

// NN.NN from a service-list code: below 100 the item 01 of that group.
QString itemNNNN(const QString &texto)
{
    bool ok = false;
    // "7.02" becomes 702 and then "07.02". A text without digits fails to convert and counts as 0,
    // which gives "00.01".
    int n = ExtrairDigitos(texto).toInt(&ok);
    if (!ok)
        n = 0;
    // A bare group number has no item part: 7 becomes 701 and is written "07.01".
    if (n < 100)
        n = n * 100 + 1;
    const QString q = QString::number(n).rightJustified(4, QLatin1Char('0'));
    return q.left(2) + QLatin1Char('.') + q.mid(2, 2);
}

// The code is completed first, since the name is looked up by the completed code. A code that
// isn't a number is looked up as 0.
void completarMunicipio(TEndereco &e)
{
    e.CodigoMunicipio = CompletarCodigoMunicipio(e.CodigoMunicipio);
    bool ok = false;
    const int c = e.CodigoMunicipio.toInt(&ok);
    e.xMunicipio = tables::MunicipioIBGEToNome(ok ? c : 0);
}

// Needs ItemListaServico to be set already. The search uses its digits only, so "07.02" is looked
// up as "0702", and TabServicosExt chooses between the two sources.
void descreverServico(TNFSeR &r)
{
    TDadosServico &s = r.NFSe->Servico;
    const QString digitos = ExtrairDigitos(s.ItemListaServico);
    s.xItemListaServico = r.TabServicosExt ? DescricaoServicoTabServicos(digitos) : DescricaoItemListaServico(digitos);
}

// Carries what the items say about the whole note from lerItens to the place where the declaration
// is read. Both texts are empty when there was no list.
struct Lembrado {
    QString cnae, item116;
};

// The service items; the note's CNAE (1.00) and service-list code are the last item's.
Lembrado lerItens(TNFSeR &r, bool v1, bool formaNNNN)
{
    TLeitor &l = r.Leitor;
    Lembrado m;
    // Without the group the existing items stay and the result is empty; the list is cleared only
    // once a new one has been found.
    if (!grupo(l, 1, "ListaServico"))
        return m;
    auto &itens = r.NFSe->Servico.ItemServico;
    itens.Clear();  // a second read replaces the list
    // Runs without an upper limit until a number has no DadosServico.
    for (int i = 1; grupo(l, 2, "DadosServico", i); ++i) {
        auto *item = itens.New();
        item->Descricao = t(l, "Discriminacao");
        item->Discriminacao = item->Descricao;
        item->ValorServicos = d(l, "ValorServico");
        item->DescontoIncondicionado = d(l, "ValorDesconto");
        item->Quantidade = d(l, "Quantidade", tcDe6);
        // For the later version cnae stays empty, and the note's CNAE with it.
        if (v1)
            m.cnae = t(l, "CodigoCnae");
        m.item116 = t(l, "ItemLei116");
        // Only the item's code is reshaped; item116 keeps the text as written, and that is what
        // the note gets. Receipts ask for the NN.NN form, issued notes don't.
        item->CodLCServ = formaNNNN ? itemNNNN(m.item116) : m.item116;
    }
    return m;
}

// The place of incidence also serves as the municipality of the service. Version 1.00 gets the
// same pair from a group in lerGruposV1.
void lerIncidencia(TLeitor &l, TDadosServico &s)
{
    s.MunicipioIncidencia = l.rCampo(tcInt, "MunicipioIncidencia").toInt();
    s.CodigoMunicipio = QString::number(s.MunicipioIncidencia);
}

// The version 1.00 code groups of the whole text.
void lerGruposV1(TLeitor &l, TNFSe &n, bool rps)
{
    // Each group is searched at level 1, which moves the reader away from the declaration. Callers
    // therefore select the declaration after this call and not before it. A group that is absent
    // leaves its field unchanged.
    TDadosServico &s = n.Servico;
    if (grupo(l, 1, "ResponsavelISSQN"))
        s.ResponsavelRetencao = codigo(t(l, "Codigo"), kResponsavel);
    if (grupo(l, 1, "RegimeEspecialTributacao"))
        n.RegimeEspecialTributacao = codigo(t(l, "Codigo"), kRegime);
    if (grupo(l, 1, "ExigibilidadeISSQN"))
        s.ExigibilidadeISS = codigo(t(l, "Codigo"), kExigibilidade);
    if (grupo(l, 1, "MunicipioIncidencia")) {
        s.MunicipioIncidencia = l.rCampo(tcInt, "CodigoMunicipioIBGE").toInt();
        s.CodigoMunicipio = QString::number(s.MunicipioIncidencia);
        // A receipt gets the fixed country code 1058; for an issued note the field isn't touched.
        if (rps)
            s.CodigoPais = 1058;
    }
}

// The declaration's amounts, by the version's tags.
void lerValores(TLeitor &l, TValores &v, bool v1, TpcnTipoCampo tipoIss)
{
    // Pairs each tag that both versions share with the member it fills. An amount with the same
    // tag in both needs just one more row, while one whose tag differs by version belongs below.
    // The declaration must be the selected group.
    const std::pair<const char *, Currency TValores::*> comuns[] = {
        {"ValorServicos", &TValores::ValorServicos}, {"ValorDescontos", &TValores::DescontoIncondicionado},
        {"ValorPis", &TValores::ValorPis},           {"ValorCofins", &TValores::ValorCofins},
        {"ValorInss", &TValores::ValorInss},         {"ValorCsll", &TValores::ValorCsll},
        {"ValorOutrasRetencoes", &TValores::OutrasRetencoes}, {"ValorLiquido", &TValores::ValorLiquidoNfse}};
    for (const auto &[tag, campo] : comuns)
        v.*campo = d(l, tag);
    v.ValorIr = d(l, v1 ? "ValorIrrf" : "ValorIr");
    v.BaseCalculo = d(l, v1 ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss");
    // The rate is a double and not a Currency, so it can't be part of the table above.
    v.Aliquota = l.rCampo(tcDe3, v1 ? "AliquotaISSQN" : "Aliquota").toDouble();
    // tipoIss is the caller's choice: receipts read the ISS as tcDe3, issued notes as tcDe2.
    v.ValorIss = d(l, v1 ? "ValorISSQNCalculado" : "ValorIss", tipoIss);
}

// Expects IdentificacaoRps to be selected. Version 1.00 has its own negative type codes, the later
// one the shared codes.
void lerIdentificacaoRps(TNFSeR &r, bool v1)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    bool ok = false;
    n.IdentificacaoRps.Numero = t(l, "Numero");
    n.IdentificacaoRps.Serie = t(l, "Serie");
    n.IdentificacaoRps.Tipo = v1 ? codigo(t(l, "Tipo"), kTipoRps) : TextoParaNfseTipoRPS(ok, t(l, "Tipo"));
}

// Number "12" and series "A1" give "12A1"; both must have been read before.
QString idRps(const TNFSe &n) { return ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie; }

// The taker of the current DadosTomador group, its subgroups at `nivel` else `nivel` - 1.
void lerTomador(TNFSeR &r, bool v1, int nivel)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    TDadosTomador &tom = n.Tomador;
    using E = TEndereco;
    tom.RazaoSocial = t(l, "RazaoSocial");
    LerTextos<E>(l, tom.Endereco, {{"TipoLogradouro", &E::TipoLogradouro}, {"Logradouro", &E::Endereco}, {"Numero", &E::Numero},
                                   {"Complemento", &E::Complemento}, {"Bairro", &E::Bairro}, {"Uf", &E::UF}, {"Cep", &E::CEP}});
    tom.Endereco.CodigoMunicipio = t(l, v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
    // A taker without a state gets the provider's. LerNFSe_Agili reads the provider first for that
    // reason among others, so the taker has to stay behind it.
    if (tom.Endereco.UF.isEmpty())
        tom.Endereco.UF = n.PrestadorServico.Endereco.UF;
    completarMunicipio(tom.Endereco);
    // With nivel 4 the identification is looked for at level 4 and then 3, and its CpfCnpj at
    // level 5 and then 4.
    if (grupoEm(l, nivel, nivel - 1, "IdentificacaoTomador")) {
        tom.IdentificacaoTomador.InscricaoMunicipal = t(l, "InscricaoMunicipal");
        if (grupoEm(l, nivel + 1, nivel, "CpfCnpj"))
            tom.IdentificacaoTomador.CpfCnpj = CpfOuCnpj(l);
    }
    if (grupoEm(l, nivel, nivel - 1, "Contato")) {
        tom.Contato.Telefone = t(l, "Telefone");
        tom.Contato.Email = t(l, "Email");
    }
}

} // namespace

// Items and version 1.00 groups are read first because they move the reader. Then the declaration
// is selected, its direct fields are read, and only after those its subgroups. Returns true on
// both paths.
bool LerRPS_Agili(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    TDadosServico &s = n.Servico;
    const bool v1 = r.VersaoNFSe == TVersaoNFSe::ve100;
    const Lembrado m = lerItens(r, v1, true);
    if (v1)
        lerGruposV1(l, n, true);
    // Without a declaration the items and code groups already read stay in the note.
    if (!grupoEm(l, 2, 1, "InfDeclaracaoPrestacaoServico"))
        return true;
    bool ok = false;
    n.OptanteSimplesNacional = simNao(l, "OptanteSimplesNacional");
    if (v1) {
        n.NfseSubstituida = t(l, "NfseSubstituida");
        n.IncentivadorCultural = simNao(l, "IncentivoFiscal");
    } else {
        // The later version has these as plain fields of the declaration; for version 1.00
        // lerGruposV1 has already filled them.
        n.RegimeEspecialTributacao = TextoParaNfseRegimeEspecialTributacao(ok, t(l, "RegimeEspecialTributacao"));
        s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, t(l, "ResponsavelRetencao"));
        s.ExigibilidadeISS = TextoParaNfseExigibilidadeISS(ok, t(l, "ExigibilidadeIss"));
        lerIncidencia(l, s);
    }
    n.Producao = simNao(l, "Producao");
    s.CodigoTributacaoMunicipio = t(l, "CodigoAtividadeEconomica");
    s.CodigoCnae = v1 ? m.cnae : QString();
    // Must come before descreverServico, which builds the description from this code.
    s.ItemListaServico = m.item116;
    descreverServico(r);

    TValores &v = s.Valores;
    // The writer puts the process number in BeneficioProcesso in both versions.
    s.NumeroProcesso = v1 || t(l, "NumeroProcesso").isEmpty() ? t(l, "BeneficioProcesso") : t(l, "NumeroProcesso");
    // Must precede the withheld ISS below, which takes over the ValorIss read here.
    lerValores(l, v, v1, tcDe3);
    v.valorOutrasRetencoes = v.OutrasRetencoes;  // both: the writer writes OutrasRetencoes
    // The flag decides between all and nothing: with ValorIss 50.00 the withheld amount is 50.00
    // or zero.
    v.ValorIssRetido = retido(l, v1 ? "ISSQNRetido" : "IssRetido") ? v.ValorIss : Currency();
    if (v1)
        n.OutrasInformacoes = t(l, "Observacao");

    // From here on the reader leaves the declaration, so its direct fields have to be read above
    // this point.
    if (grupoEm(l, 3, 2, "Rps")) {
        n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        n.DataEmissao = n.DataEmissaoRps;
        if (grupo(l, 3, "IdentificacaoRps")) {
            lerIdentificacaoRps(r, v1);
            // Replaces an ID that was already there, unlike the issued note, which keeps it.
            n.InfID.ID = idRps(n);
        }
    }
    if (grupoEm(l, 3, 2, "IdentificacaoPrestador")) {
        auto &p = n.PrestadorServico.IdentificacaoPrestador;
        p.InscricaoMunicipal = t(l, "InscricaoMunicipal");
        p.ChaveAcesso = t(l, "ChaveDigital");
        // A provider identified by CPF.
        p.Cnpj = t(l, "Cnpj").isEmpty() ? t(l, "Cpf") : t(l, "Cnpj");
        // Receipts hold the provider in two places, and both get the same registration, key and
        // number.
        n.Prestador.InscricaoMunicipal = p.InscricaoMunicipal;
        n.Prestador.ChaveAcesso = p.ChaveAcesso;
        n.Prestador.Cnpj = p.Cnpj;
    }
    if (grupoEm(l, 3, 2, "DadosTomador")) {
        // Read before lerTomador, which moves on to the taker's subgroups.
        n.Tomador.IdentificacaoTomador.InscricaoEstadual = t(l, "InscricaoEstadual");
        lerTomador(r, v1, 4);
    }
    return true;
}

// The declaration is selected twice: at the start for the total that the item prices depend on,
// and later for the rest, after the groups in between have moved the reader. The provider comes
// before the taker, and the issue date before the competence derived from it.
bool LerNFSe_Agili(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    TDadosServico &s = n.Servico;
    TValores &v = s.Valores;
    const bool v1 = r.VersaoNFSe == TVersaoNFSe::ve100;
    // Selects the declaration under either of its two names and tells whether there was one.
    const auto declaracao = [&l] {
        return grupo(l, 1, "InfDeclaracaoPrestacaoServico") || grupo(l, 1, "DeclaracaoPrestacaoServico");
    };
    // Needed before the items are priced, since the total shows what their amounts mean.
    if (declaracao())
        v.ValorServicos = d(l, "ValorServicos");

    const Lembrado m = lerItens(r, v1, false);
    Currency soma;
    for (int i = 0; i < s.ItemServico.Count(); ++i)
        soma += s.ItemServico.Items(i)->ValorServicos;
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        auto *item = s.ItemServico.Items(i);
        // If the items don't add up to the total, their amounts are taken as unit prices: one item
        // of 50.00 with quantity 3 and a total of 150.00 gets ValorTotal 150.00. If they do add
        // up, they are line totals: 150.00 with quantity 3 gives a unit price of 50.00.
        if (v.ValorServicos != soma) {
            item->ValorUnitario = item->ValorServicos;
            item->ValorTotal = item->ValorUnitario * item->Quantidade;
        } else {
            item->ValorTotal = item->ValorServicos;
            // A quantity of zero gives a unit price of zero and avoids the division.
            item->ValorUnitario = item->Quantidade.isZero() ? Currency() : item->ValorServicos / item->Quantidade;
        }
    }

    if (grupo(l, 1, "Nfse")) {
        n.Numero = t(l, "Numero");
        n.CodigoVerificacao = t(l, "CodigoAutenticidade");
        n.DataEmissao = l.rCampo(tcDatHor, "DataEmissao").toDateTime();
        // Version 1.00 has these two in the declaration, where they are read further down.
        if (r.VersaoNFSe == TVersaoNFSe::ve200) {
            n.NfseSubstituida = t(l, "NfseSubstituida");
            n.OutrasInformacoes = t(l, "Observacao");
        }
    }
    if (grupo(l, 1, "SituacaoNfse")) {
        n.Situacao = t(l, "Codigo");
        bool ok = false;
        const int situacao = n.Situacao.trimmed().toInt(&ok);
        // A code that is no integer is reported and leaves Cancelada as it was. Of the integers
        // only -8 and -2 change it.
        if (!ok) {
            l.ErroDeCampo(u"Codigo", QStringLiteral("'%1' não é um valor inteiro válido").arg(n.Situacao));
        } else if (situacao == -8) {
            n.Cancelada = TnfseSimNao::snNao;
        } else if (situacao == -2) {
            n.Cancelada = TnfseSimNao::snSim;
            n.MotivoCancelamento = t(l, "MotivoCancelamento");
        }
    }
    if (grupo(l, 1, "IdentificacaoOrgaoGerador")) {
        n.OrgaoGerador.CodigoMunicipio = t(l, v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
        n.OrgaoGerador.Uf = t(l, "Uf");
    }
    TDadosPrestador &ps = n.PrestadorServico;
    if (grupo(l, 1, "DadosPrestador")) {
        using E = TEndereco;
        ps.RazaoSocial = t(l, "RazaoSocial");
        ps.NomeFantasia = t(l, "NomeFantasia");
        LerTextos<E>(l, ps.Endereco, {{"TipoLogradouro", &E::TipoLogradouro}, {"Logradouro", &E::Endereco}, {"Numero", &E::Numero},
                                      {"Complemento", &E::Complemento}, {"Bairro", &E::Bairro}, {"Uf", &E::UF}, {"Cep", &E::CEP}});
        ps.Endereco.CodigoMunicipio = t(l, v1 ? "CodigoMunicipioIBGE" : "CodigoMunicipio");
        ps.Endereco.CodigoPais = l.rCampo(tcInt, v1 ? "CodigoPaisBacen" : "CodigoPais").toInt();
        completarMunicipio(ps.Endereco);
        if (grupo(l, 2, "Contato")) {
            ps.Contato.Telefone = t(l, "Telefone");
            ps.Contato.Email = t(l, "Email");
        }
    }
    auto &ip = ps.IdentificacaoPrestador;
    if (grupo(l, 1, "IdentificacaoPrestador")) {
        ip.ChaveAcesso = QString(32, QLatin1Char('*'));  // the key never comes back from a note
        ip.InscricaoMunicipal = t(l, "InscricaoMunicipal");
        ip.Cnpj = t(l, "Cnpj");
        // The nested group is tried only when there is no Cnpj directly in the identification.
        if (ip.Cnpj.isEmpty() && grupo(l, 2, "CpfCnpj"))
            ip.Cnpj = CpfOuCnpj(l);
    }
    // Copied whether or not the group was found, so n.Prestador ends up with whatever ip holds,
    // the masked key included.
    TIdentificacaoPrestador &p = n.Prestador;
    p.Cnpj = ip.Cnpj;
    p.InscricaoMunicipal = ip.InscricaoMunicipal;
    p.Senha = ip.Senha;
    p.FraseSecreta = ip.FraseSecreta;
    p.cUF = ip.cUF;
    p.InscricaoEstadual = ip.InscricaoEstadual;
    p.ChaveAcesso = ip.ChaveAcesso;
    p.Key = ip.Key;
    p.Auth = ip.Auth;
    p.RequestId = ip.RequestId;
    p.Resposta = ip.Resposta;

    // Must come before the declaration is selected again, because these searches move the reader.
    if (v1)
        lerGruposV1(l, n, false);

    if (declaracao()) {
        bool ok = false;
        if (v1) {
            n.NfseSubstituida = t(l, "NfseSubstituida");
        } else {
            n.RegimeEspecialTributacao = TextoParaNfseRegimeEspecialTributacao(ok, t(l, "RegimeEspecialTributacao"));
            s.ResponsavelRetencao = TextoParaNfseResponsavelRetencao(ok, t(l, "ResponsavelRetencao"));
            s.ExigibilidadeISS = codigo(t(l, "ExigibilidadeIss"), kExigibilidade);
            lerIncidencia(l, s);
        }
        s.CodigoTributacaoMunicipio = t(l, "CodigoAtividadeEconomica");
        // Empty outside version 1.00, where lerItens doesn't collect the CNAE.
        s.CodigoCnae = m.cnae;
        s.ItemListaServico = m.item116;
        descreverServico(r);

        TValoresNfse &vn = n.ValoresNfse;
        s.NumeroProcesso = t(l, v1 ? "BeneficioProcesso" : "NumeroProcesso");
        vn.BaseCalculo = d(l, v1 ? "ValorBaseCalculoISSQN" : "ValorBaseCalculoIss");
        vn.Aliquota = l.rCampo(tcDe3, v1 ? "AliquotaISSQN" : "Aliquota").toDouble();
        // In version 1.00 this is the ISS to be paid, while lerValores puts the calculated one in
        // v.ValorIss; the later version has a single tag for both.
        vn.ValorIss = d(l, v1 ? "ValorISSQNRecolher" : "ValorIss");
        vn.ValorLiquidoNfse = d(l, "ValorLiquido");
        // lerItens reads no rate for the items, so they get the note's.
        for (int i = 0; i < s.ItemServico.Count(); ++i)
            s.ItemServico.Items(i)->Aliquota = vn.Aliquota;

        lerValores(l, v, v1, tcDe2);
        // Cleared before the formulas below use them, so that amounts from an earlier read can't
        // slip in.
        v.DescontoCondicionado = Currency();
        v.ValorDeducoes = Currency();
        v.ValorIssRetido = Currency();
        // A version other than 1.00 and 2.00 has no flag here, and its withheld ISS stays zero.
        const char *flag = v1 ? "ISSQNRetido" : r.VersaoNFSe == TVersaoNFSe::ve200 ? "IssRetido" : nullptr;
        if (flag && retido(l, flag))
            v.ValorIssRetido = v.ValorIss;
        // Computed only when the text gave zero, and after the withheld ISS is known: 1000.00 less
        // 6.50 PIS and 50.00 withheld ISS gives 943.50.
        if (v.ValorLiquidoNfse.isZero())
            v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis - v.ValorCofins -
                                 v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes - v.ValorIssRetido;
        // Same rule for the base: 1000.00 with a discount of 100.00 gives 900.00, the deductions
        // being zero at this point.
        if (v.BaseCalculo.isZero())
            v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
        // Derived from the issue date read from the Nfse group: 15 March 2024 gives "03/2024".
        n.Competencia = n.DataEmissao.toString(QStringLiteral("MM/yyyy"));
        n.OptanteSimplesNacional = simNao(l, "OptanteSimplesNacional");
        if (v1)
            n.OutrasInformacoes = t(l, "Observacao");
    }
    if (grupo(l, 2, "Rps")) {
        n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
        if (grupo(l, 3, "IdentificacaoRps")) {
            lerIdentificacaoRps(r, v1);
            // An ID the note already has is kept.
            if (n.InfID.ID.isEmpty())
                n.InfID.ID = idRps(n);
        }
    }
    // With level 3 the taker's identification and contact are looked for at level 3 and then 2.
    if (grupo(l, 2, "DadosTomador"))
        lerTomador(r, v1, 3);
    return true;
}

} // namespace quelvar::nfse
