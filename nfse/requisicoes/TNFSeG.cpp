/*
 * Holds the state and the common steps from which the request bodies are built. A public generator
 * passes gerarCorpo a routine chosen by provider; gerarCorpo first works out the identifiers and
 * attribute texts and empties the XML buffer, then lets the routine write into it through campo,
 * grupo and texto, and returns the buffer. The routines share the prefixes, the attribute texts
 * and IdLote, so the caller must fill in provider, version, documents and numbers before asking
 * for a body.
 */
#include "nfse/requisicoes/TNFSeG.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/Mascaras.h"
#include "nfse/requisicoes/ConjuntosProvedores.h"
#include "tables/Municipios.h"

#include <QLocale>

namespace quelvar::nfse {

using P = TnfseProvedor;

// Works character by character over the input, so the ampersands it adds are not escaped again.
// Text that already holds entities would be escaped twice, so it must receive the raw value.
QString EscaparValorXml(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    for (QChar c : valor) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

// The documents are stored as digits only, so 12.345.678/0001-95 becomes 12345678000195. Code that
// tells a CPF from a CNPJ by length depends on this.
void TNFSeG::setCNPJ(const QString &v) { m_cnpj = ExtrairDigitos(v); }
void TNFSeG::setCNPJTomador(const QString &v) { m_cnpjTomador = ExtrairDigitos(v); }
void TNFSeG::setCNPJInter(const QString &v) { m_cnpjInter = ExtrairDigitos(v); }
void TNFSeG::setCNPJPrefeitura(const QString &v) { m_cnpjPrefeitura = ExtrairDigitos(v); }

// The text follows the default locale's short formats: where these are dd/MM/yyyy and HH:mm,
// 31/12/2024 14:05 gives 31122024_1405. It has no seconds unless the locale shows them.
QString TNFSeG::marcaTempo() const
{
    const QLocale local;
    const QDateTime agora = QDateTime::currentDateTime();
    QString t = local.toString(agora.date(), QLocale::ShortFormat) + QLatin1Char('_')
        + local.toString(agora.time(), QLocale::ShortFormat);
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char(':'));
    return t;
}

namespace {

// Joins 1, the current year, the CNPJ and the batch number in 16 digits: batch 27 ends in
// 0000000000000027. With a 14-digit CNPJ the whole has 35 characters. A batch number that is not
// numeric counts as 1.
QString idLoteTecnos(const QString &cnpj, const QString &numeroLote)
{
    bool ok = false;
    qint64 n = numeroLote.trimmed().toLongLong(&ok);
    if (!ok)
        n = 1;
    return QStringLiteral("1") + QString::number(QDate::currentDate().year()) + cnpj + CodigoComZeros(n, 16);
}

QString atributo(const QString &nome, const QString &valor)
{
    return QLatin1Char(' ') + nome + QStringLiteral("=\"") + valor + QLatin1Char('"');
}

} // namespace

// Runs at the start of every body and overwrites IdLote, so a value set by the caller does not
// survive. The attributes come out with a leading space or empty, ready to be appended to a tag
// name.
void TNFSeG::Gera_Identificadores()
{
    const QString tempo = marcaTempo();

    m_aVersao.clear();
    if (!VersaoDados.isEmpty()) {
        const bool maiuscula = Provedor == P::proSP || Provedor == P::proNotaBlu;
        m_aVersao = atributo(maiuscula ? QStringLiteral("Versao") : QStringLiteral("versao"), VersaoDados);
    }
    // Comes after the attribute is built in order to override it: fintelISS keeps the version only
    // in municipality 3136702.
    if ((Provedor == P::profintelISS && CodMunicipio != 3136702) || provedores::SemAtributoVersao().contem(Provedor))
        m_aVersao.clear();

    m_aNameSpace = provedores::ComNameSpaceDados().contem(Provedor) ? QLatin1Char(' ') + NameSpaceDad : QString();

    static const ConjuntoProvedores loteMinusculo{P::proIssDSF, P::proActcon, P::proSalvador, P::proTinus,
        P::proBethav2, P::proSIAPNet, P::proBelford, P::proGiss, P::proRLZ, P::proSimplISSv2, P::proSiat,
        P::proSmarAPDv1};
    // The first matching provider decides the format; the rest use the plain batch number. EL
    // takes the last 15 characters of zeros, RPS digits and series: RPS 123 of series A gives
    // 00000000000123A.
    if (Provedor == P::proWebISS || Provedor == P::proWebISSv2)
        IdLote = QStringLiteral("Lote") + m_cnpj + IM + NumeroLote;
    else if (loteMinusculo.contem(Provedor))
        IdLote = QStringLiteral("lote") + NumeroLote;
    else if (Provedor == P::proAbaco)
        IdLote = CodMunicipio == 1302603 ? QStringLiteral("L") + NumeroLote : NumeroLote;
    else if (Provedor == P::proSaatri)
        IdLote = QStringLiteral("Lote_") + NumeroLote + QLatin1Char('_') + m_cnpj;
    else if (Provedor == P::ProTecnos)
        IdLote = idLoteTecnos(m_cnpj, NumeroLote);
    else if (Provedor == P::proEL)
        IdLote = (QString(15, QLatin1Char('0')) + ExtrairDigitos(NumeroRps) + SerieRps).right(15);
    else if (Provedor == P::proSiam)
        IdLote = QStringLiteral("Lote_") + NumeroLote + QLatin1Char('_') + tempo;
    else
        IdLote = NumeroLote;

    // Must follow the choice of IdLote, whose value it copies. SemIdentificadorLote affects only
    // the batch; the cancellation identifier depends just on Identificador being filled in.
    m_aIdentificador = Identificador.isEmpty() || provedores::SemIdentificadorLote().contem(Provedor)
        ? QString() : atributo(Identificador, IdLote);
    m_aIdentificadorCanc = Identificador.isEmpty() ? QString() : atributo(Identificador, IdCanc);

    if (Provedor == P::proBetha || Provedor == P::proBethav2)
        Prefixo3.clear();
}

// Without the group the document goes out as Cnpj whatever its length. With it, more than 11
// digits means Cnpj and the rest, including an empty document, Cpf. Adm gets the value masked,
// which is why the Cnpj may reach 18 characters.
void TNFSeG::Gera_CPFCNPJ(const QString &documento, bool comGrupo, bool grupoCnpj)
{
    if (!comGrupo) {
        campo(QStringLiteral("Cnpj"), 14, 14, documento);
        return;
    }
    const QString g = grupoCnpj ? QStringLiteral("Cnpj") : QStringLiteral("CpfCnpj");
    grupo(g);
    if (documento.size() > 11)
        campo(QStringLiteral("Cnpj"), 14, 18, Provedor == P::proAdm ? MascararCNPJouCPF(documento) : documento);
    else
        campo(QStringLiteral("Cpf"), 11, 11, Provedor == P::proAdm ? MascararCNPJouCPF(documento) : documento);
    grupo(QLatin1Char('/') + g);
}

void TNFSeG::Gera_ChaveAutorizacao()
{
    campo(QStringLiteral("Key"), 6, 80, Key);
    campo(QStringLiteral("Auth"), 6, 50, Auth);
    campo(QStringLiteral("RequestId"), 6, 50, RequestId);
}

QString TNFSeG::CodigoEntidadeMunicipio(int codigoIBGE)
{
    static const QHash<int, QString> entidades{{4102307, "23"}, {4104451, "51"}, {4104501, "50"},
        {4104659, "141"}, {4107207, "68"}, {4120606, "28"}, {4107736, "140"}, {4108403, "35"},
        {4109807, "332"}, {4113304, "53"}, {4119608, "104"}, {4122008, "19"}, {4123501, "54"},
        {4125209, "163"}, {4126306, "61"}, {4127106, "260"}, {4127700, "136"}};
    return entidades.value(codigoIBGE);
}

void TNFSeG::iniciar()
{
    Gera_Identificadores();
    Gerador.ArquivoFormatoXML.clear();
}

// The identifiers are refreshed and the buffer emptied even when the request is not offered, so
// nothing from an earlier body remains in it.
QString TNFSeG::gerarCorpo(bool oferecido, FormaRequisicao forma)
{
    iniciar();
    if (!oferecido)
        return semCorpo();
    forma(*this);
    return concluir();
}

QString TNFSeG::concluir()
{
    PossuiAlertas = !Gerador.ListaDeAlertas.isEmpty();
    return Gerador.ArquivoFormatoXML;
}

void TNFSeG::campo(const QString &tag, qint16 min, qint16 max, const QVariant &valor, qint16 ocorr,
                   TpcnTipoCampo tipo, const QString &atributoTexto)
{
    Gerador.wCampo(tipo, QString(), tag, min, max, ocorr, valor, QString(), true, atributoTexto);
}

// Passes wGrupo a name that already contains the end of the opening tag, the escaped value and the
// start of the closing tag, so the brackets wGrupo puts around it complete the element. The prefix
// is added by hand only to the closing name.
void TNFSeG::bruto(const QString &tag, const QString &valor)
{
    Gerador.wGrupo(tag + QLatin1Char('>') + EscaparValorXml(valor) + QStringLiteral("</") + Gerador.Prefixo + tag);
}

QString TNFSeG::siafi() const { return tables::MunicipioIBGEToSiafi(CodMunicipio); }

// A valid date up to 30 December 1899 counts as not filled in; the first one accepted is the 31st.
bool TNFSeG::temData(const QDateTime &d) const
{
    return d.isValid() && d.date() > QDate(1899, 12, 30);
}

} // namespace quelvar::nfse
