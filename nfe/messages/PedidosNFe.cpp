/*
 * Writes the query and administration requests: service status, receipt, note status, taxpayer
 * registry, document distribution and CSC management. Each GerarXML opens its root through raiz,
 * writes its fields in layout order into the object's Gerador, closes the groups in reverse and
 * returns true only when the alert list is empty. The caller sets the fields first. Alerts do not
 * interrupt the writing, so the text is complete even when the result is false.
 */
#include "nfe/messages/PedidosNFe.h"

#include "dfe/validators/ChaveAcesso.h"
#include "nfe/messages/MensagensNFe.h"

namespace {

// Returns the content of an opening tag without angle brackets. The ns argument must be a whole
// attribute, such as the text from AtributoNamespaceNFe, because it is inserted as given; when
// empty, its separating space is left out too.
QString raiz(const QString &nome, const QString &ns, const QString &versao)
{
    QString r = nome;
    if (!ns.isEmpty())
        r += QLatin1Char(' ') + ns;
    return r + QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
}

// The field id is a parameter because each layout numbers its tpAmb differently, for example FP03
// for the service status and BP03 for the receipt.
void escreverAmbiente(TGerador &g, const QString &id, TpcnTipoAmbiente tpAmb)
{
    g.wCampo(tcStr, id, QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
}

}  // namespace

QString NSUComZeros(const QString &nsu)
{
    // The layout gives the NSU fifteen digits: a large one must never turn into 0 and restart the queries.
    bool ok = false;
    // Fifteen digits do not fit a 32-bit integer, hence the 64-bit parse. Accepted values run from
    // 0 to 999999999999999: " 123 " gives "000000000000123", while empty or non-numeric text gives
    // fifteen zeros.
    qint64 n = nsu.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 999999999999999LL)
        n = 0;
    return QString::number(n).rightJustified(15, QLatin1Char('0'));
}

// AtagGrupoMsg is a suffix of the root element name here, not an element of its own, and AGerarcUF
// decides whether the state code is written.
TConsStatServ::TConsStatServ(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                             bool AGerarcUF)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FGerarcUF(AGerarcUF)
{
}

bool TConsStatServ::GerarXML()
{
    Gerador.wGrupo(raiz(QStringLiteral("consStatServ") + FtagGrupoMsg, FNameSpace, FVersao));
    escreverAmbiente(Gerador, QStringLiteral("FP03"), tpAmb);
    if (FGerarcUF)
        Gerador.wCampo(tcInt, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                       QStringLiteral("Código do UF (Unidade da Federação)"));
    Gerador.wCampo(tcStr, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1, QStringLiteral("STATUS"),
                   QStringLiteral("Descrição do serviço"));
    // The closing name must carry the same suffix as the opening one, or the message would not be
    // well formed.
    Gerador.wGrupo(QStringLiteral("/consStatServ") + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

TConsReciDFe::TConsReciDFe(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg)
{
}

// The root name takes its suffix from the constructor, as in TConsStatServ, so one class can serve
// several document types. The receipt number is the only search field.
bool TConsReciDFe::GerarXML()
{
    Gerador.wGrupo(raiz(QStringLiteral("consReci") + FtagGrupoMsg, FNameSpace, FVersao));
    escreverAmbiente(Gerador, QStringLiteral("BP03"), tpAmb);
    Gerador.wCampo(tcEsp, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
                   QStringLiteral("Numero do recibo"));
    Gerador.wGrupo(QStringLiteral("/consReci") + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TConsSitNFe::GerarXML()
{
    Gerador.wGrupo(raiz(QStringLiteral("consSitNFe"), AtributoNamespaceNFe(), Versao));
    escreverAmbiente(Gerador, QStringLiteral("EP03"), tpAmb);
    Gerador.wCampo(tcStr, QStringLiteral("EP04"), QStringLiteral("xServ"), 9, 9, 1, QStringLiteral("CONSULTAR"));
    Gerador.wCampo(tcEsp, QStringLiteral("EP05"), QStringLiteral("chNFe"), 44, 44, 1, chNFe,
                   QStringLiteral("Chave da NFe"));
    Gerador.wGrupo(QStringLiteral("/consSitNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Unlike the other requests here, this one writes no tpAmb.
bool TConsCad::GerarXML()
{
    Gerador.wGrupo(raiz(QStringLiteral("ConsCad"), AtributoNamespaceNFe(), Versao));
    Gerador.wGrupo(QStringLiteral("infCons"));
    Gerador.wCampo(tcStr, QStringLiteral("GP04"), QStringLiteral("xServ"), 8, 8, 1, QStringLiteral("CONS-CAD"));
    Gerador.wCampo(tcStr, QStringLiteral("GP05"), QStringLiteral("UF"), 2, 2, 1, UF, QStringLiteral("Sigla da UF"));
    // At most one identifier is written, in the order IE, CNPJ, CPF. If IE and CNPJ are both
    // filled, the CNPJ is ignored.
    if (!IE.isEmpty())
        Gerador.wCampo(tcStr, QStringLiteral("GP06"), QStringLiteral("IE"), 2, 14, 1, IE,
                       QStringLiteral("Inscrição Estadual"));
    else if (!CNPJ.isEmpty())
        Gerador.wCampoCNPJCPF(QStringLiteral("GP07"), QStringLiteral("GP08"), CNPJ);
    else if (!CPF.isEmpty())
        Gerador.wCampoCNPJCPF(QStringLiteral("GP07"), QStringLiteral("GP08"), CPF);
    Gerador.wGrupo(QStringLiteral("/infCons"));
    Gerador.wGrupo(QStringLiteral("/ConsCad"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Here AtagGrupoMsg names an extra element wrapped around distDFeInt, not a suffix. The two key
// tags are parameters because their names depend on the document type being fetched.
TDistDFeInt::TDistDFeInt(const QString &AVersao, const QString &ANameSpace, const QString &AtagGrupoMsg,
                         const QString &AtagconsChDFe, const QString &AtagchDFe, bool AGerarcUFAutor)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FtagconsChDFe(AtagconsChDFe),
      FtagchDFe(AtagchDFe), FGerarcUFAutor(AGerarcUFAutor)
{
}

bool TDistDFeInt::GerarXML()
{
    // With an empty tag there is no wrapper and distDFeInt is the outermost element. The same test
    // at the end keeps opening and closing paired.
    if (!FtagGrupoMsg.isEmpty())
        Gerador.wGrupo(FtagGrupoMsg);
    Gerador.wGrupo(raiz(QStringLiteral("distDFeInt"), FNameSpace, FVersao));
    escreverAmbiente(Gerador, QStringLiteral("A03"), tpAmb);
    if (FGerarcUFAutor)
        Gerador.wCampo(tcInt, QStringLiteral("A04"), QStringLiteral("cUFAutor"), 2, 2, 0, cUFAutor,
                       QStringLiteral("Sigla da UF"));
    Gerador.wCampoCNPJCPF(QStringLiteral("A05"), QStringLiteral("A06"), CNPJCPF, true, true);
    // Exactly one query group is written. A specific NSU wins over an access key, and the key wins
    // over ultNSU. To continue from the last NSU received, both NSU and Chave must therefore be
    // empty; an empty ultNSU is then sent as fifteen zeros.
    if (!NSU.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("consNSU"));
        Gerador.wCampo(tcStr, QStringLiteral("A10"), QStringLiteral("NSU"), 1, 15, 1, NSUComZeros(NSU),
                       QStringLiteral("NSU específico"));
        Gerador.wGrupo(QStringLiteral("/consNSU"));
    } else if (!Chave.isEmpty()) {
        Gerador.wGrupo(FtagconsChDFe);
        Gerador.wCampo(tcStr, QStringLiteral("A12"), FtagchDFe, 44, 44, 1, Chave, QStringLiteral("Chave do DFe"));
        // The key is already written when it is checked, so a bad one still appears in the text
        // and only the alert makes the result false.
        if (!ChaveAcessoValida(Chave))
            Gerador.wAlerta(QStringLiteral("A12"), FtagchDFe, QStringLiteral("Chave do DFe"),
                            QStringLiteral("Chave do DFe inválida"));
        Gerador.wGrupo(QLatin1Char('/') + FtagconsChDFe);
    } else {
        Gerador.wGrupo(QStringLiteral("distNSU"));
        Gerador.wCampo(tcStr, QStringLiteral("A08"), QStringLiteral("ultNSU"), 1, 15, 1, NSUComZeros(ultNSU),
                       QStringLiteral("Último NSU recebido pela Empresa"));
        Gerador.wGrupo(QStringLiteral("/distNSU"));
    }
    Gerador.wGrupo(QStringLiteral("/distDFeInt"));
    if (!FtagGrupoMsg.isEmpty())
        Gerador.wGrupo(QLatin1Char('/') + FtagGrupoMsg);
    return Gerador.ListaDeAlertas.isEmpty();
}

bool TAdmCSCNFCe::GerarXML()
{
    Gerador.wGrupo(raiz(QStringLiteral("admCscNFCe"), AtributoNamespaceNFe(), Versao));
    escreverAmbiente(Gerador, QStringLiteral("AP03"), tpAmb);
    Gerador.wCampo(tcStr, QStringLiteral("AP04"), QStringLiteral("indOp"), 1, 1, 1, IndOperacaoParaTexto(indOP),
                   QStringLiteral("Indicador de Operação"));
    Gerador.wCampo(tcStr, QStringLiteral("AP05"), QStringLiteral("raizCNPJ"), 8, 8, 1, raizCNPJ,
                   QStringLiteral("Raiz do CNPJ"));
    // The CSC data goes out only when revoking, since that operation has to say which code it
    // ends; for other operations idCsc and codigoCsc are ignored. The id is padded to the six
    // characters of its field, so 1 becomes "000001".
    if (indOP == TpcnIndOperacao::ioRevogaCSC) {
        Gerador.wGrupo(QStringLiteral("dadosCsc"));
        Gerador.wCampo(tcStr, QStringLiteral("AP07"), QStringLiteral("idCsc"), 6, 6, 1,
                       QString::number(idCsc).rightJustified(6, QLatin1Char('0')),
                       QStringLiteral("Identificador do CSC"));
        Gerador.wCampo(tcStr, QStringLiteral("AP08"), QStringLiteral("codigoCsc"), 16, 16, 1, codigoCsc,
                       QStringLiteral("Código do CSC"));
        Gerador.wGrupo(QStringLiteral("/dadosCsc"));
    }
    Gerador.wGrupo(QStringLiteral("/admCscNFCe"));
    return Gerador.ListaDeAlertas.isEmpty();
}
