// RPS and issued NFS-e of the SP layout (Sao Paulo and Blumenau). Sao Paulo carries the ISS rate as a
// fraction; the model keeps a percentage.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/enums/BuscaEnumerado.h"
#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

namespace {

using P = TnfseProvedor;
using ST = TnfseSituacaoTributaria;

// The first row of each table is the default.
const LinhaEnum<TnfseStatusRPS> kStatus[] = {{"N", TnfseStatusRPS::srNormal}, {"C", TnfseStatusRPS::srCancelado}};
const LinhaEnum<ST> kRetido[] = {{"false", ST::stNormal}, {"true", ST::stRetencao}};

// What the rate read is multiplied by.
const struct {
    // A provider with no row here keeps the factor 1.0 that aliquota starts from, so a row is
    // needed only where the rate must be rescaled. The proNotaBlu row states that its rate already
    // arrives as a percentage.
    P provedor;
    double fator;
} kEscalaAliquota[] = {{P::proSP, 100.0}, {P::proNotaBlu, 1.0}};

using leitura::t;
Currency d(TLeitor &l, const char *tag) { return Decimal(l, QString::fromLatin1(tag)); }

// Reads AliquotaServicos from the current group and scales it by the row of r.Provedor. For proSP
// a rate of 0.05 becomes 0.05 * 100 = 5, while for proNotaBlu a rate of 5 stays 5. Provedor must
// be settled before this runs, which ProcurarProvedor does ahead of the layout readers.
double aliquota(TNFSeR &r, TpcnTipoCampo tipo)
{
    double fator = 1.0;
    for (const auto &e : kEscalaAliquota)
        if (e.provedor == r.Provedor)
            fator = e.fator;
    return r.Leitor.rCampo(tipo, "AliquotaServicos").toDouble() * fator;
}

// CNPJ of the current group, else its CPF.
QString cnpjOuCpf(TLeitor &l)
{
    // Both tags are looked up in whatever group was extracted last, so the caller must first
    // extract the taker's group.
    const QString cnpj = t(l, "CNPJ");
    return cnpj.isEmpty() ? t(l, "CPF") : cnpj;
}

// The RPS and the issued note spell these tags differently: maiusculas true reads ValorPIS, as
// lerCorpoRps needs, and false reads ValorPis, as lerValoresNFSe needs.
void lerRetencoes(TLeitor &l, TValores &v, bool maiusculas)
{
    v.ValorPis = d(l, maiusculas ? "ValorPIS" : "ValorPis");
    v.ValorCofins = d(l, maiusculas ? "ValorCOFINS" : "ValorCofins");
    v.ValorInss = d(l, maiusculas ? "ValorINSS" : "ValorInss");
    v.ValorIr = d(l, maiusculas ? "ValorIR" : "ValorIr");
    v.ValorCsll = d(l, maiusculas ? "ValorCSLL" : "ValorCsll");
}

// Fills the note from the RPS group, which LerRPS_SP must have made current. The item of the
// service list is not set here: LerRPS_SP gets it afterwards through LerItemListaServico.
void lerCorpoRps(TNFSeR &r, TNFSe &n)
{
    TLeitor &l = r.Leitor;
    // The writer takes the date from DataEmissao: both dates read it.
    n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissao").toDate(), QTime(0, 0));
    n.DataEmissao = n.DataEmissaoRps;
    // One flag serves the three lookups below and is not examined, so an unknown code does not
    // stop the reading.
    bool ok = false;
    n.Status = BuscarEnumerado(ok, t(l, "StatusRPS"), kStatus);
    n.TipoTributacaoRPS = TextoParaNfseTTributacaoRPS(ok, t(l, "TributacaoRPS"));
    TDadosServico &s = n.Servico;
    s.Discriminacao = t(l, "Discriminacao");
    s.CodigoTributacaoMunicipio = t(l, "CodigoServico");
    s.Valores.ValorServicos = d(l, "ValorServicos");
    s.Valores.ValorDeducoes = d(l, "ValorDeducoes");
    s.Valores.Aliquota = aliquota(r, tcDe3);
    s.Valores.IssRetido = BuscarEnumerado(ok, t(l, "ISSRetido"), kRetido);
    lerRetencoes(l, s.Valores, true);
    s.Valores.AliquotaPis = d(l, "AliquotaPIS");
    s.Valores.AliquotaCofins = d(l, "AliquotaCOFINS");
    s.Valores.AliquotaInss = d(l, "AliquotaINSS");
    s.Valores.AliquotaIr = d(l, "AliquotaIR");
    s.Valores.AliquotaCsll = d(l, "AliquotaCSLL");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = t(l, "InscricaoMunicipalTomador");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = t(l, "InscricaoEstadualTomador");
    n.Tomador.RazaoSocial = t(l, "RazaoSocialTomador");
    n.Tomador.Contato.Email = t(l, "EmailTomador");
    // The model's free text repeats the service description, so this line has to come after
    // Discriminacao is read.
    n.OutrasInformacoes = s.Discriminacao;
}

// Reads an address from the current group. tipoLogradouro is true just for the issuer of a note,
// and nome is true for both addresses of a note; the RPS passes false twice and leaves xMunicipio
// as it was.
void lerEndereco(TLeitor &l, TEndereco &e, bool tipoLogradouro, bool nome)
{
    using E = TEndereco;
    if (tipoLogradouro)
        e.TipoLogradouro = t(l, "TipoLogradouro");
    // Cidade carries the municipality's code and not its name, so it goes to CodigoMunicipio. The
    // name lookup below depends on it having been read first; an empty or non-numeric code reaches
    // that lookup as 0.
    LerTextos<E>(l, e, {{"Logradouro", &E::Endereco}, {"NumeroEndereco", &E::Numero}, {"ComplementoEndereco", &E::Complemento},
                        {"Bairro", &E::Bairro}, {"Cidade", &E::CodigoMunicipio}, {"UF", &E::UF}, {"CEP", &E::CEP}});
    if (nome)
        e.xMunicipio = tables::MunicipioIBGEToNome(e.CodigoMunicipio.toInt());
}

// Reads the amounts while the note's own group is current and stores them twice, in ValoresNfse
// and in Servico.Valores. The two net values differ: ValoresNfse gets the full service amount,
// while Servico.Valores gets the amount after deductions.
void lerValoresNFSe(TNFSeR &r, TNFSe &n)
{
    TLeitor &l = r.Leitor;
    const Currency servicos = d(l, "ValorServicos");
    const double taxa = aliquota(r, tcDe2);
    const Currency iss = d(l, "ValorISS");
    n.ValoresNfse.ValorLiquidoNfse = servicos;
    n.ValoresNfse.BaseCalculo = servicos;
    n.ValoresNfse.Aliquota = taxa;
    n.ValoresNfse.ValorIss = iss;
    TDadosServico &s = n.Servico;
    s.Discriminacao = t(l, "Discriminacao");
    s.ItemListaServico = t(l, "CodigoServico");
    // Replaces the raw code stored just above with the formatted item and adds its description. It
    // reads the tags again from the current group, so a CodigoServico of 2919 ends as 29.19.
    r.LerItemListaServico();
    TValores &v = s.Valores;
    v.ValorServicos = servicos;
    v.BaseCalculo = servicos;
    v.Aliquota = taxa;
    v.ValorIss = iss;
    lerRetencoes(l, v, false);
    // An absent flag is not a withheld ISS.
    const QString retido = t(l, "ISSRetido");
    // Any text other than "false" counts as withheld, as long as the tag is not empty.
    v.IssRetido = retido.isEmpty() || retido == QLatin1String("false") ? ST::stNormal : ST::stRetencao;
    // Must follow lerRetencoes, which supplies the withheld taxes. With services of 1000.00, PIS
    // 6.50, COFINS 30.00, CSLL 10.00 and the other terms zero, the net value is 953.50.
    v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll +
                                            v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado +
                                            v.ValorIssRetido);
}

// Reads the nested groups of the note. Each one is optional, and the fields of a missing group
// keep their earlier value. A successful rExtrai moves the current group, so the reads that belong
// to it must follow at once.
void lerGruposNFSe(TLeitor &l, TNFSe &n)
{
    auto &prestador = n.PrestadorServico.IdentificacaoPrestador;
    if (!l.rExtrai(2, QStringLiteral("ChaveNFe")).isEmpty()) {
        prestador.InscricaoMunicipal = t(l, "InscricaoPrestador");
        n.Numero = t(l, "NumeroNFe");
        n.CodigoVerificacao = t(l, "CodigoVerificacao");
    }
    if (!l.rExtrai(2, QStringLiteral("ChaveRPS")).isEmpty()) {
        // With both keys present, this registration replaces the one taken from ChaveNFe.
        prestador.InscricaoMunicipal = t(l, "InscricaoPrestador");
        n.IdentificacaoRps.Numero = t(l, "NumeroRPS");
        n.IdentificacaoRps.Serie = t(l, "SerieRPS");
        n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
        // An ID already set, for instance by LerCabecalhoNFSe, is kept. Otherwise number 123 of
        // series A gives 123A.
        if (n.InfID.ID.isEmpty())
            n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    }
    if (!l.rExtrai(2, QStringLiteral("CPFCNPJPrestador")).isEmpty())
        prestador.Cnpj = t(l, "CNPJ");
    if (!l.rExtrai(2, QStringLiteral("EnderecoPrestador")).isEmpty())
        lerEndereco(l, n.PrestadorServico.Endereco, true, true);
    if (!l.rExtrai(2, QStringLiteral("CPFCNPJTomador")).isEmpty())
        n.Tomador.IdentificacaoTomador.CpfCnpj = cnpjOuCpf(l);
    if (!l.rExtrai(2, QStringLiteral("EnderecoTomador")).isEmpty())
        lerEndereco(l, n.Tomador.Endereco, false, true);
}

} // namespace

// Reads each group of the RPS if it is there and returns true even when none is found.
bool LerRPS_SP(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    if (!l.rExtrai(1, QStringLiteral("RPS")).isEmpty())
        lerCorpoRps(r, n);
    // Has to run before the next rExtrai, while the RPS group that holds CodigoServico is still
    // current.
    r.LerItemListaServico();
    if (!l.rExtrai(2, QStringLiteral("EnderecoTomador")).isEmpty())
        lerEndereco(l, n.Tomador.Endereco, false, false);
    if (!l.rExtrai(1, QStringLiteral("ChaveRPS")).isEmpty()) {
        n.Prestador.InscricaoMunicipal = t(l, "InscricaoPrestador");
        n.IdentificacaoRps.Serie = t(l, "SerieRPS");
        n.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
        n.IdentificacaoRps.Numero = t(l, "NumeroRPS");
        // Unlike the issued note, the RPS replaces an earlier ID and uses the number's digits
        // without the series.
        n.InfID.ID = ExtrairDigitos(n.IdentificacaoRps.Numero);
    }
    if (!l.rExtrai(1, QStringLiteral("CPFCNPJTomador")).isEmpty())
        n.Tomador.IdentificacaoTomador.CpfCnpj = cnpjOuCpf(l);
    return true;
}

// Reads the issued note from the NFe group or, failing that, from CompNfse. With neither it
// returns false before it touches the model.
bool LerNFSe_SP(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    if (l.rExtrai(1, QStringLiteral("NFe")).isEmpty() && l.rExtrai(1, QStringLiteral("CompNfse")).isEmpty())
        return false;
    // Kept so that lerGruposNFSe starts from the note's group, whatever the reads in between leave
    // in Grupo.
    const QString grupo = l.Grupo;
    // The time of reading, not a value from the XML: reading the same text twice gives two
    // different times.
    n.dhRecebimento = QDateTime::currentDateTime();
    n.NumeroLote = t(l, "NumeroLote");
    n.Protocolo = n.NumeroLote;
    n.DataEmissao = l.rCampo(tcDatHor, "DataEmissaoNFe").toDateTime();
    n.DataEmissaoRps = QDateTime(l.rCampo(tcDat, "DataEmissaoRPS").toDate(), QTime(0, 0));
    // Just "C" cancels; an absent or different status is a normal note.
    // LerCancelamentoESubstituicao runs later and can still mark the note as cancelled, but does
    // not undo a cancellation found here.
    const bool cancelada = t(l, "StatusNFe") == QLatin1String("C");
    n.Status = cancelada ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.Cancelada = cancelada ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    bool ok = false;
    n.TipoTributacaoRPS = TextoParaNfseTTributacaoRPS(ok, t(l, "TributacaoNFe"));
    // Just "0" gives snNao; any other text, an absent tag included, gives snSim.
    n.OptanteSimplesNacional = t(l, "OpcaoSimples") == QLatin1String("0") ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    lerValoresNFSe(r, n);
    n.PrestadorServico.RazaoSocial = t(l, "RazaoSocialPrestador");
    n.PrestadorServico.Contato.Email = t(l, "EmailPrestador");
    n.Tomador.RazaoSocial = t(l, "RazaoSocialTomador");
    n.Tomador.Contato.Email = t(l, "EmailTomador");
    l.Grupo = grupo;
    lerGruposNFSe(l, n);
    return true;
}

} // namespace quelvar::nfse
