// Issued Infisc notes of version 1.1: identification with cancellation and environment, issuer with its
// regime, expenses, carrier, invoices and the free text in pieces.

#include "nfse/reader/LeituraInfisc.h"
#include "nfse/reader/LeituraComum.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

namespace {

using R = TnfseRegimeEspecialTributacao;

using leitura::t;
// Compares a flag without regard to case, so "s" and "S" both match; an absent flag, reading as
// empty text, does not.
bool letra(TLeitor &l, const char *tag, const char *valor)
{
    return t(l, tag).compare(QLatin1String(valor), Qt::CaseInsensitive) == 0;
}

// Without an Id group nothing here is changed, and a malformed emission date raises out of
// LerEmissaoInfisc before the status fields are set.
void lerId(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("Id")).isEmpty())
        return;
    n.Numero = t(l, "nNFS-e");
    n.CodigoVerificacao = t(l, "cNFS-e");
    n.SeriePrestacao = t(l, "serie");
    n.ModeloNFSe = t(l, "mod");
    LerEmissaoInfisc(l, n);
    // Two separate flags: anulada decides Status and cancelada decides Cancelada, so one can be
    // set without the other.
    n.Status = letra(l, "anulada", "S") ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.Cancelada = letra(l, "cancelada", "S") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    n.MotivoCancelamento = t(l, "motCanc");
    n.InfID.ID = ExtrairDigitos(n.CodigoVerificacao);
    n.ChaveNFSe = t(l, "refNF");
    // Only the exact value 2 marks the note as not being production; any other value, an absent
    // tag included, gives snSim.
    n.Producao = t(l, "ambienteEmi") == QLatin1String("2") ? TnfseSimNao::snNao : TnfseSimNao::snSim;
}

// Contact data comes from the prest group itself, so it is read before the address group is
// selected at the end.
void lerPrestador(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("prest")).isEmpty())
        return;
    auto &p = n.Prestador;
    auto &ps = n.PrestadorServico;
    p.Cnpj = t(l, "CNPJ");
    p.InscricaoEstadual = t(l, "IE");
    ps.RazaoSocial = t(l, "xNome");
    ps.NomeFantasia = t(l, "xFant");
    p.InscricaoMunicipal = t(l, "IM");
    // The same identification is held in Prestador and in PrestadorServico; keep the two in step
    // when adding a field.
    ps.IdentificacaoPrestador.Cnpj = p.Cnpj;
    ps.IdentificacaoPrestador.InscricaoMunicipal = p.InscricaoMunicipal;
    ps.IdentificacaoPrestador.InscricaoEstadual = p.InscricaoEstadual;
    ps.Contato.Telefone = t(l, "fone");
    ps.Contato.Email = t(l, "xEmail");
    // Only 1, 2 and 3 are mapped. Any other value or an absent tag leaves the regime the model
    // already had.
    const QString regime = t(l, "regimeTrib");
    if (regime == QLatin1String("1"))
        n.RegimeEspecialTributacao = R::retSimplesNacional;
    else if (regime == QLatin1String("2"))
        n.RegimeEspecialTributacao = R::retMicroempresarioEmpresaPP;
    else if (regime == QLatin1String("3"))
        n.RegimeEspecialTributacao = R::retLucroReal;
    if (!l.rExtrai(2, QStringLiteral("end")).isEmpty())
        LerEnderecoInfisc(l, ps.Endereco);
}

// As with the issuer, all fields of TomS are read before ender is selected, because later reads
// would look inside the address.
void lerTomador(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("TomS")).isEmpty())
        return;
    auto &tom = n.Tomador;
    tom.IdentificacaoTomador.CpfCnpj = CnpjOuCpfInfisc(l);
    tom.RazaoSocial = t(l, "xNome");
    tom.Contato.Email = t(l, "xEmail");
    tom.IdentificacaoTomador.InscricaoEstadual = t(l, "IE");
    tom.IdentificacaoTomador.InscricaoMunicipal = t(l, "IM");
    tom.Contato.Telefone = t(l, "fone");
    if (!l.rExtrai(2, QStringLiteral("ender")).isEmpty())
        LerEnderecoInfisc(l, tom.Endereco);
}

// Every despesa of every despesas group is one entry.
void lerDespesas(TLeitor &l, TNFSe &n)
{
    // Walks two nested counters: g over the groups, k over the entries, restarting at 1 in each
    // group. Two groups holding two and one entries give a list of three.
    for (int g = 1; !l.rExtrai(1, QStringLiteral("despesas"), QString(), g).isEmpty(); ++g) {
        // The list is cleared only at the first group; clearing at each would lose the entries of
        // the groups before it.
        if (g == 1)
            n.Despesa().Clear();
        for (int k = 1; !l.rExtrai(2, QStringLiteral("despesa"), QString(), k).isEmpty(); ++k) {
            auto *e = n.Despesa().New();
            e->nItemDesp = t(l, "nItemDesp");
            e->xDesp = t(l, "xDesp");
            // The document gives a date only, so the time is fixed at midnight.
            e->dDesp = QDateTime(l.rCampo(tcDat, "dDesp").toDate(), QTime(0, 0));
            e->vDesp = Decimal(l, QStringLiteral("vDesp"));
        }
    }
}

void lerTransportadora(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("transportadora")).isEmpty())
        return;
    using T = TDadosTransportadora;
    T &tr = n.Transportadora;
    // The state's tag is xUfTrans while the model field is xUFTrans; the tag spelling must match
    // the document.
    LerTextos<T>(l, tr, {{"xNomeTrans", &T::xNomeTrans}, {"xCpfCnpjTrans", &T::xCpfCnpjTrans},
                         {"xInscEstTrans", &T::xInscEstTrans}, {"xPlacaTrans", &T::xPlacaTrans},
                         {"xEndTrans", &T::xEndTrans}, {"xMunTrans", &T::xMunTrans}, {"xUfTrans", &T::xUFTrans}});
    tr.cMunTrans = InteiroInfisc(l, "cMunTrans");
    tr.cPaisTrans = InteiroInfisc(l, "cPaisTrans");
    // Only 1 puts the freight on the customer. An absent tag reads 0 and so means the issuer,
    // while malformed text raises.
    tr.vTipoFreteTrans = InteiroInfisc(l, "vTipoFreteTrans") == 1 ? TnfseFrete::tfTomador : TnfseFrete::tfPrestador;
}

void lerFaturas(TLeitor &l, TNFSe &n)
{
    if (l.rExtrai(1, QStringLiteral("faturas")).isEmpty())
        return;
    auto &parcelas = n.CondicaoPagamento.Parcelas;
    // Unlike the item list, this one is emptied as soon as the faturas group exists, even if it
    // holds no fat.
    parcelas.Clear();
    for (int k = 1; !l.rExtrai(2, QStringLiteral("fat"), QString(), k).isEmpty(); ++k) {
        auto *p = parcelas.New();
        p->Parcela = InteiroInfisc(l, "nFat");
        p->DataVencimento = QDateTime(l.rCampo(tcDat, "dVenc").toDate(), QTime(0, 0));
        p->Valor = Decimal(l, QStringLiteral("vFat"));
    }
}

// The pieces joined in order; the text is the note's, not added to what the model held.
void lerInfAdic(TLeitor &l, TNFSe &n)
{
    // Pieces are joined with no separator, so "abc" and "def" become "abcdef"; any blank between
    // them must be in the document. With no infAdic at all, the earlier text stays.
    for (int k = 1; !l.rExtrai(1, QStringLiteral("infAdic"), QString(), k).isEmpty(); ++k) {
        if (k == 1)
            n.OutrasInformacoes.clear();
        n.OutrasInformacoes += t(l, "infAdic");
    }
}

} // namespace

// Runs the sections in document terms, each selecting its own first-level group, so a missing
// section does not stop the others.
bool LerNFSe_Infisc_v11(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    r.VersaoXML = QStringLiteral("1.1");
    l.Grupo = l.Arquivo;
    // Read while Grupo is still the whole document, before lerId selects a narrower group.
    n.Servico.CodigoMunicipio = t(l, "infAdicLT");
    lerId(l, n);
    lerPrestador(l, n);
    lerTomador(l, n);
    // The item loop fills the incidence only while it is 0, so a value left from an earlier read
    // would otherwise survive.
    n.Servico.MunicipioIncidencia = 0;
    LerItensInfisc(l, n, true);
    lerDespesas(l, n);
    LerTotalInfisc(l, n, true);
    lerTransportadora(l, n);
    lerFaturas(l, n);
    lerInfAdic(l, n);
    return true;
}

} // namespace quelvar::nfse
