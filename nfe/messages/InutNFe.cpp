/*
 * Builds the request that voids a range of unused note numbers and the identifier that names it.
 * GerarXML first derives ID from the fields through MontarID, then writes the groups and fields
 * into Gerador in layout order, raising alerts for bad values without stopping. The caller fills
 * the fields beforehand, and the signature block is added only when its URI is already set.
 */
#include "nfe/messages/InutNFe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/MensagensNFe.h"

namespace {

// Left-filled to the width; a longer number keeps its first digits.
QString fixo(qint64 n, int largura) { return QString::number(n).rightJustified(largura, QLatin1Char('0')).left(largura); }

}  // namespace

// The year is padded to four digits and cut to its last two, so 2024 and 24 both give "24". With a
// 14-digit CNPJ the result has 2+2+2+14+2+3+9+9 = 43 characters; for example model 55, series 1,
// numbers 10 to 12 end it with "55001000000010000000012".
QString TinutNFe::MontarID(int cUF, int ano, const QString &CNPJ, int modelo, int serie, int nNFIni, int nNFFin)
{
    return QStringLiteral("ID") + fixo(cUF, 2) + fixo(ano, 4).right(2) + ExtrairDigitos(CNPJ) + fixo(modelo, 2) +
           fixo(serie, 3) + fixo(nNFIni, 9) + fixo(nNFFin, 9);
}

bool TinutNFe::GerarXML()
{
    ID = MontarID(cUF, ano, CNPJ, modelo, serie, nNFIni, nNFFin);
    Gerador.wGrupo(QStringLiteral("inutNFe ") + AtributoNamespaceNFe() + QStringLiteral(" versao=\"") + Versao +
                   QLatin1Char('"'));
    Gerador.wGrupo(QStringLiteral("infInut Id=\"") + ID + QLatin1Char('"'));
    // The numeric parts are padded to fixed widths, so only a CNPJ with fewer than 14 digits can
    // make the ID shorter than 43.
    if (ID.size() < 43)
        Gerador.wAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                        QStringLiteral("ID de inutilização inválido"));
    Gerador.wCampo(tcStr, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    Gerador.wCampo(tcStr, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"));
    Gerador.wCampo(tcInt, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                   QStringLiteral("Código do UF (Unidade da Federação)"));
    if (!CodigoUFValido(cUF))
        Gerador.wAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Código do UF (Unidade da Federação)"),
                        QStringLiteral("Conteúdo inválido"));
    // The tag holds two digits, so 2024 becomes 24. This changes the member itself; a second call
    // finds 24, skips the subtraction and still builds the same ID.
    if (ano > 2000)
        ano -= 2000;
    Gerador.wCampo(tcInt, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano, QStringLiteral("Ano"));
    const QString cnpj = ExtrairDigitos(CNPJ);
    Gerador.wCampo(tcStr, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj, QStringLiteral("CNPJ(MF)"));
    if (!CNPJValido(cnpj))
        Gerador.wAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                        QStringLiteral("Conteúdo inválido"));
    Gerador.wCampo(tcInt, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo, QStringLiteral("Modelo"));
    Gerador.wCampo(tcInt, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
                   QStringLiteral("Série do Documento Fiscal"));
    Gerador.wCampo(tcInt, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni, QStringLiteral("Numero inicial"));
    Gerador.wCampo(tcInt, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin, QStringLiteral("Numero final"));
    if (nNFFin < nNFIni)
        Gerador.wAlerta(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QStringLiteral("Numero final"),
                        QStringLiteral("O numero final não pode ser menor que o inicial"));
    QString just = xJust;
    // The pair goes first so that a Windows line break becomes one semicolon; replacing the single
    // characters first would give two. Only the local copy changes, and xJust keeps its line
    // breaks.
    just.replace(QLatin1String("\r\n"), QLatin1String(";"));
    just.replace(QLatin1Char('\n'), QLatin1Char(';'));
    just.replace(QLatin1Char('\r'), QLatin1Char(';'));
    Gerador.wCampo(tcStr, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, just,
                   QStringLiteral("Justificativa"));
    Gerador.wGrupo(QStringLiteral("/infInut"));
    // The signature has its own generator, so the indentation option is copied before its text is
    // built. The block goes after infInut is closed and before inutNFe is closed, making it a
    // sibling of the group it signs.
    if (!signature.URI.isEmpty()) {
        signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
        signature.GerarXML();
        Gerador.wTexto(signature.Gerador.ArquivoFormatoXML);
    }
    Gerador.wGrupo(QStringLiteral("/inutNFe"));
    return Gerador.ListaDeAlertas.isEmpty();
}
