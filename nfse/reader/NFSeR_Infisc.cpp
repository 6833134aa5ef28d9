// Issued Infisc notes (root NFS-e) of version 1.00 and 1.1; the provider decides the version. A date
// or a whole number that is present but malformed raises EFxErroConversao; an absent number reads 0.
// A second read replaces the lists and the free text the note carries.

#include "nfse/reader/LeituraInfisc.h"
#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

namespace {

using ST = TnfseSituacaoTributaria;
using I = TItemServicoCollectionItem;
using E = TEndereco;

using leitura::t;
Currency d(TLeitor &l, const char *tag) { return Decimal(l, QString::fromLatin1(tag)); }

// Strict conversion: surrounding blanks are dropped, but empty text, letters or a value beyond int
// raise with the field name and the raw text in the message. Callers that accept an absent number
// must test for blank first, as inteiro does.
int numero(const QString &texto, const char *campo)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw EFxErroConversao(QStringLiteral("Valor inteiro inválido em %1: \"%2\"").arg(QString::fromLatin1(campo), texto));
    return n;
}

// Absent reads 0.
int inteiro(TLeitor &l, const char *tag)
{
    const QString s = t(l, tag);
    return s.trimmed().isEmpty() ? 0 : numero(s, tag);
}

// The lenient counterpart of numero, used for municipality and country codes: blank, non-numeric
// or overflowing text gives 0 instead of stopping the read.
int codigoOuZero(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Joins the separate dEmi and hEmi into one timestamp. Competencia receives the raw date text
// before any check, so it is already set when a bad date raises.
void lerEmissao(TLeitor &l, TNFSe &n)
{
    const QString dia = t(l, "dEmi");
    const QString hora = t(l, "hEmi");
    n.Competencia = dia;
    // Checks the layout first, so the fixed offsets used below exist: ten characters as
    // yyyy-MM-dd, and a time of at least hh:mm. Anything after the minutes is ignored, so 14:30:59
    // is stored as 14:30.
    const bool forma = dia.size() == 10 && dia.at(4) == u'-' && dia.at(7) == u'-' && hora.size() >= 5 && hora.at(2) == u':';
    if (!forma)
        throw EFxErroConversao(QStringLiteral("Data inválida: \"%1 %2\"").arg(dia, hora));
    const QDate data(numero(dia.mid(0, 4), "dEmi"), numero(dia.mid(5, 2), "dEmi"), numero(dia.mid(8, 2), "dEmi"));
    const QTime horario(numero(hora.mid(0, 2), "hEmi"), numero(hora.mid(3, 2), "hEmi"));
    // The layout test lets through impossible values such as 2024-02-30 or 25:10; they convert to
    // numbers and are caught here.
    if (!data.isValid() || !horario.isValid())
        throw EFxErroConversao(QStringLiteral("Data inválida: \"%1 %2\"").arg(dia, hora));
    n.DataEmissao = QDateTime(data, horario);
}

// Fills the address from the group currently selected. With pais false the country fields keep
// what they held, which is how the version 1.00 path calls it.
void lerEndereco(TLeitor &l, TEndereco &e, bool pais)
{
    LerTextos<E>(l, e, {{"xLgr", &E::Endereco}, {"nro", &E::Numero}, {"xCpl", &E::Complemento}, {"xBairro", &E::Bairro},
                        {"cMun", &E::CodigoMunicipio}, {"UF", &E::UF}, {"CEP", &E::CEP}});
    // The city name is looked up from the code just read, so this must follow LerTextos. An
    // unusable code is looked up as 0.
    e.xMunicipio = tables::MunicipioIBGEToNome(codigoOuZero(e.CodigoMunicipio));
    if (pais) {
        e.CodigoPais = codigoOuZero(t(l, "cPais"));
        e.xPais = t(l, "xPais");
    }
}

// A CNPJ tag that is present but blank counts as absent, and the CPF is taken instead.
QString cnpjOuCpf(TLeitor &l)
{
    const QString cnpj = t(l, "CNPJ");
    return cnpj.trimmed().isEmpty() ? t(l, "CPF") : cnpj;
}

bool anulada(TLeitor &l) { return t(l, "anulada").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

void lerIdV10(TLeitor &l, TNFSe &n)
{
    // Without an Id group the function leaves before touching the model, so identification and
    // status keep their earlier values.
    if (l.rExtrai(1, QStringLiteral("Id")).isEmpty())
        return;
    n.CodigoVerificacao = t(l, "cNFS-e");
    bool ok = false;
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, t(l, "natOp"));
    n.SeriePrestacao = t(l, "serie");
    n.Numero = t(l, "nNFS-e");
    lerEmissao(l, n);
    n.Servico.CodigoMunicipio = t(l, "cMunFG");
    n.ChaveNFSe = t(l, "refNF");
    n.Status = anulada(l) ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal;
    n.InfID.ID = ExtrairDigitos(n.CodigoVerificacao);
    // Provisional place of incidence, the municipality of cMunFG; lerIssTotal replaces it later
    // when the tax is withheld.
    n.Servico.MunicipioIncidencia = codigoOuZero(n.Servico.CodigoMunicipio);
}

// Reads issuer and customer. Field reads follow the group last selected, so the fields of the
// party itself are taken before its nested address group is opened.
void lerPartesV10(TLeitor &l, TNFSe &n)
{
    auto &ps = n.PrestadorServico;
    if (!l.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        n.Prestador.Cnpj = t(l, "CNPJ");
        ps.IdentificacaoPrestador.Cnpj = n.Prestador.Cnpj;
        ps.RazaoSocial = t(l, "xNome");
        n.Prestador.InscricaoMunicipal = t(l, "IM");
        ps.IdentificacaoPrestador.InscricaoMunicipal = n.Prestador.InscricaoMunicipal;
        ps.NomeFantasia = t(l, "xFant");
        // Here phone and e-mail are read after the address group is selected, so without that
        // group they are left alone. The version 1.1 reader takes them from the party group
        // instead.
        if (!l.rExtrai(2, QStringLiteral("end")).isEmpty()) {
            lerEndereco(l, ps.Endereco, false);
            ps.Contato.Telefone = t(l, "fone");
            ps.Contato.Email = t(l, "xEmail");
        }
    }
    if (!l.rExtrai(1, QStringLiteral("TomS")).isEmpty()) {
        n.Tomador.IdentificacaoTomador.CpfCnpj = cnpjOuCpf(l);
        n.Tomador.RazaoSocial = t(l, "xNome");
        n.Tomador.IdentificacaoTomador.InscricaoMunicipal = t(l, "IM");
        if (!l.rExtrai(2, QStringLiteral("ender")).isEmpty()) {
            lerEndereco(l, n.Tomador.Endereco, false);
            n.Tomador.Contato.Telefone = t(l, "fone");
            n.Tomador.Contato.Email = t(l, "xEmail");
        }
    }
}

// Both versions fill the same model fields; v11 only picks the tag names of the withheld taxes, so
// a new tax needs both spellings.
void lerValoresItem(TLeitor &l, I &i, bool v11)
{
    i.Quantidade = d(l, "qTrib");
    i.ValorUnitario = d(l, "vUnit");
    i.ValorServicos = d(l, "vServ");
    i.DescontoIncondicionado = d(l, "vDesc");
    i.BaseCalculo = d(l, "vBCISS");
    i.Aliquota = l.rCampo(tcDe2, "pISS").toDouble();
    i.ValorIss = d(l, "vISS");
    i.ValorIr = d(l, v11 ? "vRetIR" : "vRetIRF");
    i.ValorPis = d(l, v11 ? "vRetPISPASEP" : "vRetLei10833-PIS-PASEP");
    i.ValorCofins = d(l, v11 ? "vRetCOFINS" : "vRetLei10833-COFINS");
    i.ValorCsll = d(l, v11 ? "vRetCSLL" : "vRetLei10833-CSLL");
    i.ValorInss = d(l, "vRetINSS");
}

// Each det with a serv group is one item; the list is the note's.
void lerItens(TLeitor &l, TNFSe &n, bool v11)
{
    auto &itens = n.Servico.ItemServico;
    for (int k = 1; !l.rExtrai(1, QStringLiteral("det"), QString(), k).isEmpty(); ++k) {
        // Clearing waits for the first det, so a document with no det leaves the existing list in
        // place.
        if (k == 1)
            itens.Clear();
        // A det without serv is skipped, yet k still advances, so the det groups after it are
        // read.
        if (l.rExtrai(2, QStringLiteral("serv")).isEmpty())
            continue;
        // The first item with a non-zero localTributacao sets the place for the whole note. This
        // works only because LerNFSe_Infisc_v11 resets the field to 0 before calling.
        if (v11 && n.Servico.MunicipioIncidencia == 0)
            n.Servico.MunicipioIncidencia = inteiro(l, "localTributacao");
        I *i = itens.New();
        const QString codigo = t(l, "cServ");
        i->Descricao = t(l, "xServ");
        // Code and description are joined, so code 1401 with text Reparo gives "1401 - Reparo".
        i->Discriminacao = codigo + QStringLiteral(" - ") + i->Descricao;
        if (v11) {
            i->CodServ = codigo;
            i->CodLCServ = t(l, "cLCServ");
        } else {
            i->Codigo = codigo;
        }
        lerValoresItem(l, *i, v11);
        if (v11)
            i->ValorTotal = i->ValorServicos;
        // Selecting ISSST moves the reads to that nested group, so it has to come after every
        // value taken from serv.
        if (v11 && !l.rExtrai(2, QStringLiteral("ISSST")).isEmpty()) {
            i->AlicotaISSST = d(l, "pISSST");
            i->ValorISSST = d(l, "vISSST");
        }
    }
}

void lerIssTotal(TLeitor &l, TNFSe &n, bool v11)
{
    TValores &v = n.Servico.Valores;
    if (l.rExtrai(2, QStringLiteral("ISS")).isEmpty())
        return;
    v.BaseCalculo = d(l, "vBCISS");
    v.ValorIss = d(l, "vISS");
    v.ValorIssRetido = d(l, "vSTISS");
    // A positive vSTISS marks the tax as withheld. In version 1.00 it also moves the incidence to
    // the customer's municipality: with 50.00 withheld and customer code 4314902, the incidence
    // becomes 4314902. The customer must therefore have been read already.
    if (v.ValorIssRetido > Currency()) {
        v.IssRetido = ST::stRetencao;
        if (!v11)
            n.Servico.MunicipioIncidencia = codigoOuZero(n.Tomador.Endereco.CodigoMunicipio);
    }
}

void lerTotal(TLeitor &l, TNFSe &n, bool v11)
{
    TValores &v = n.Servico.Valores;
    if (l.rExtrai(1, QStringLiteral("total")).isEmpty())
        return;
    v.ValorServicos = d(l, "vServ");
    v.DescontoIncondicionado = d(l, "vDesc");
    v.ValorLiquidoNfse = d(l, "vtLiq");
    if (v11)
        v.ValorDespesasNaoTributaveis = d(l, "vtDespesas");
    // The fields of total itself are read above because lerIssTotal selects the nested ISS group;
    // Ret is then selected as another second-level group.
    lerIssTotal(l, n, v11);
    if (v11 && !l.rExtrai(2, QStringLiteral("Ret")).isEmpty()) {
        v.ValorIr = d(l, "vRetIR");
        v.ValorPis = d(l, "vRetPISPASEP");
        v.ValorCofins = d(l, "vRetCOFINS");
        v.ValorCsll = d(l, "vRetCSLL");
        v.ValorInss = d(l, "vRetINSS");
    }
}

// The order matters: identification sets the incidence, the parties supply the customer's
// municipality, and the total may then replace the first with the second.
bool lerV10(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    r.VersaoXML = QStringLiteral("1");
    lerIdV10(l, n);
    lerPartesV10(l, n);
    lerItens(l, n, false);
    lerTotal(l, n, false);
    if (!l.rExtrai(1, QStringLiteral("Observacoes")).isEmpty())
        n.OutrasInformacoes = t(l, "xInf");
    return true;
}

} // namespace

bool LerNFSe_Infisc(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    l.Grupo = l.Arquivo;
    // Accepts either root marker. The blank after infNFSe means that tag matches only when
    // attributes follow it. On a mismatch the note is untouched and only Grupo has been set.
    if (!l.Arquivo.contains(QStringLiteral("<NFS-e>")) && !l.Arquivo.contains(QStringLiteral("<infNFSe ")))
        return false;
    // Only ve110 selects the 1.1 reader; every other version value is read as 1.00.
    return r.VersaoNFSe == TVersaoNFSe::ve110 ? LerNFSe_Infisc_v11(r) : lerV10(r);
}

// Shared with the version 1.1 reader.
void LerItensInfisc(TLeitor &l, TNFSe &n, bool v11) { lerItens(l, n, v11); }
void LerTotalInfisc(TLeitor &l, TNFSe &n, bool v11) { lerTotal(l, n, v11); }
void LerEmissaoInfisc(TLeitor &l, TNFSe &n) { lerEmissao(l, n); }
// The version 1.1 reader gets the country as well, since pais is fixed to true here.
void LerEnderecoInfisc(TLeitor &l, TEndereco &e) { lerEndereco(l, e, true); }
int InteiroInfisc(TLeitor &l, const char *tag) { return inteiro(l, tag); }
QString CnpjOuCpfInfisc(TLeitor &l) { return cnpjOuCpf(l); }

} // namespace quelvar::nfse
