/*
 * Reads typed values and address groups through TLeitor and completes what documents leave short:
 * municipality codes, net values, the case of tag names. The field helpers read the reader's
 * current group, so callers extract a group first, and a later extraction changes what they read.
 * An address completes its municipality code before looking up the municipality's name.
 */
#include "nfse/reader/LeituraComum.h"

#include "dfe/util/FxErros.h"
#include "tables/Municipios.h"

#include <QHash>
#include <QRegularExpression>

namespace quelvar::nfse {

QString Texto(TLeitor &l, const QString &tag)
{
    return l.rCampo(tcStr, tag).toString();
}

Currency Decimal(TLeitor &l, const QString &tag, TpcnTipoCampo tipo)
{
    return Currency::fromDouble(l.rCampo(tipo, tag).toDouble());
}

int Inteiro(TLeitor &l, const QString &tag)
{
    return l.rCampo(tcInt, tag).toInt();
}

QString ExtrairEm(TLeitor &l, int nivel, int senao, const QString &tag)
{
    QString g = l.rExtrai(nivel, tag);
    // A `senao` of 0 or less turns the second try off.
    if (g.isEmpty() && senao > 0)
        g = l.rExtrai(senao, tag);
    return g;
}

QString CompletarCodigoMunicipio(const QString &codigo)
{
    if (codigo.size() >= 7)
        return codigo;
    // "35123" splits into "35" and 123 and gives "3500123". A rest that is missing or no number
    // counts as 0, so an empty code comes out as "00000".
    bool ok = false;
    const int resto = codigo.mid(2, 5).toInt(&ok);
    return codigo.left(2) + QString::number(ok ? resto : 0).rightJustified(5, QLatin1Char('0'));
}

QString ibgeDoSiafi(const QString &siafi)
{
    const QString s = siafi.trimmed();
    if (s.isEmpty())
        return {};
    // The conversion only checks the form; the lookup gets the trimmed text, not the number.
    bool ok = false;
    s.toInt(&ok);
    if (!ok)
        throw EFxErroConversao(QStringLiteral("Código SIAFI de município inválido: \"%1\"").arg(siafi));
    return tables::MunicipioSiafiToIBGE(s);
}

QString RuaDoEndereco(const QString &lido)
{
    // The skipped 10 characters are the length of "<Endereco>"; only text with that prefix is cut
    // to 125.
    if (lido.startsWith(QStringLiteral("<Endereco>")))
        return lido.mid(10).left(125);
    return lido;
}

void LerEnderecoParte(TLeitor &l, TEndereco &e, bool descricao, bool codigoIbge, const QString *ufPadrao)
{
    e.Endereco = descricao ? Texto(l, QStringLiteral("EnderecoDescricao")) : QString();
    if (e.Endereco.isEmpty())
        e.Endereco = RuaDoEndereco(Texto(l, QStringLiteral("Endereco")));
    e.Numero = Texto(l, QStringLiteral("Numero"));
    e.Complemento = Texto(l, QStringLiteral("Complemento"));
    e.Bairro = Texto(l, QStringLiteral("Bairro"));
    e.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipio"));
    // The fallbacks test for an empty code, so they must run before the completion below, which
    // never returns an empty string.
    if (e.CodigoMunicipio.isEmpty())
        e.CodigoMunicipio = Texto(l, QStringLiteral("Cidade"));
    if (e.CodigoMunicipio.isEmpty() && codigoIbge)
        e.CodigoMunicipio = Texto(l, QStringLiteral("CodigoMunicipioIBGE"));
    e.UF = Texto(l, QStringLiteral("Uf"));
    if (e.UF.isEmpty())
        e.UF = Texto(l, QStringLiteral("Estado"));
    e.CEP = Texto(l, QStringLiteral("Cep"));
    e.CodigoMunicipio = CompletarCodigoMunicipio(e.CodigoMunicipio);
    if (ufPadrao && e.UF.isEmpty())
        e.UF = *ufPadrao;
    // A completed code that is still no number is looked up as 0.
    bool ok = false;
    const int codigo = e.CodigoMunicipio.toInt(&ok);
    e.xMunicipio = tables::MunicipioIBGEToNome(ok ? codigo : 0);
}

QString CpfOuCnpj(TLeitor &l)
{
    const QString cpf = Texto(l, QStringLiteral("Cpf"));
    return cpf.isEmpty() ? Texto(l, QStringLiteral("Cnpj")) : cpf;
}

void DerivarValores(TValores &v)
{
    // Only a zero is replaced, so a value from the document wins. Services of 1000 with an
    // unconditional discount of 50 and withheld ISS of 20 give a net of 930; with deductions of
    // 200 the base is 750. The conditional discount lowers the net value but not the base.
    if (v.ValorLiquidoNfse.isZero())
        v.ValorLiquidoNfse = v.ValorServicos - v.DescontoIncondicionado - v.DescontoCondicionado - v.ValorPis -
                             v.ValorCofins - v.ValorIr - v.ValorInss - v.ValorCsll - v.OutrasRetencoes -
                             v.ValorIssRetido;
    if (v.BaseCalculo.isZero())
        v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
}

} // namespace quelvar::nfse

namespace quelvar::nfse {

QString TagsComoNomes(const QString &xml, const QStringList &nomes)
{
    // Keyed by lower case; of two names that differ only in case, the later one wins.
    QHash<QString, QString> porMinusculas;
    for (const QString &n : nomes)
        porMinusculas.insert(n.toLower(), n);
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z_][A-Za-z0-9_.\\-]*)"));
    QString saida;
    saida.reserve(xml.size());
    qsizetype de = 0;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto achado = porMinusculas.constFind(m.captured(2).toLower());
        // `de` stays put, so the unlisted tag is copied unchanged with the next piece.
        if (achado == porMinusculas.constEnd())
            continue;
        // Copies everything since the last renamed tag, including "<" or "</". With "Numero"
        // listed, "<NUMERO>5</numero>" becomes "<Numero>5</Numero>".
        saida += QStringView(xml).mid(de, m.capturedStart(2) - de);
        saida += *achado;
        de = m.capturedEnd(2);
    }
    saida += QStringView(xml).mid(de);
    return saida;
}

} // namespace quelvar::nfse
