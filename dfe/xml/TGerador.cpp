/*
 * Builds XML text by appending to ArquivoFormatoXML, checking each field on the way. wGrupo opens
 * and closes groups and keeps two running states: the path in TagNivel, which alerts quote, and
 * the indentation level. wCampo turns a value into text by its type, decides whether it counts as
 * empty, reports size breaches through wAlerta and then writes the element. The CNPJ and CPF
 * methods choose the tag and delegate to wCampo. Groups must be closed in the reverse order of
 * opening, since nothing here checks the pairing.
 */
#include "dfe/xml/TGerador.h"

#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "dfe/xml/ValorXml.h"
#include "platform/core/Currency.h"

namespace {

const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kInvalido = QStringLiteral("Conteúdo inválido");
// The zero day of the Delphi date type; wCampo treats a date on it as no date.
const QDate kDataZero(1899, 12, 30);

// The -1 is for types without decimals; wCampo calls this only for the six decimal types.
int casasDoTipo(TpcnTipoCampo tipo)
{
    switch (tipo) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe6: return 6;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

QString doisDigitos(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString textoData(const QDate &d, const QString &sep, bool diaPrimeiro)
{
    const QString ano = QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
    if (diaPrimeiro)
        return doisDigitos(d.day()) + sep + doisDigitos(d.month()) + sep + ano;
    return ano + sep + doisDigitos(d.month()) + sep + doisDigitos(d.day());
}

QString textoHora(const QTime &t, const QString &sep)
{
    return doisDigitos(t.hour()) + sep + doisDigitos(t.minute()) + sep + doisDigitos(t.second());
}

// Decimal text of a number field with `casas` decimals and the given separator.
QString textoDecimal(const QVariant &valor, int casas, QChar separador, bool suprimir, bool &zero)
{
    // A Currency is formatted from its own value, without passing through double, for up to four
    // decimals. With more decimals it goes on to the double path below.
    if (valor.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = valor.value<Currency>();
        zero = c.isZero();
        // Only a whole amount loses its decimals: with suppression on, 7 is written "7", while 7.5
        // keeps the full number of decimals.
        if (suprimir && c.raw() % Currency::Escala == 0)
            return QString::number(c.raw() / Currency::Escala);
        if (casas <= 4) {
            QString t = c.toXml(casas);
            t.replace(QLatin1Char('.'), separador);
            return t;
        }
    }
    bool ok = false;
    double v = ValorXml::paraDouble(valor, &ok);
    // A value that can't be read as a number counts as zero, so wCampo leaves out an optional
    // field and writes a required one as zero.
    if (!ok) {
        zero = true;
        return QStringLiteral("0") + separador + QStringLiteral("00");
    }
    zero = v == 0.0;
    if (suprimir && v == double(qint64(v)))
        return QString::number(qint64(v));
    QString t;
    if (formatarCasasFixas(v, casas, separador, t))
        return t;
    // Reached only when formatarCasasFixas refuses the value.
    return NumeroParaTextoComSeparador(v, separador, MascaraDecimais(casas, false));
}

}  // namespace

// The non-empty items of a "|a|b|" list, split again only when the list text changes. A writer made
// for one group starts with an empty cache: the thread's last lists serve it, so that a note written
// group by group does not split the same list for every group.
const QStringList &TGerador::itensDaLista(const QString &lista, ListaCache &cache)
{
    // An empty list matches a new cache at once and gives no items. The returned reference points
    // into the caller's cache and holds until that cache is given another list.
    if (cache.texto == lista)
        return cache.itens;
    // Two slots, because wGrupo consults two lists per call; they are replaced in turn, so both
    // lists can stay at hand.
    thread_local ListaCache recentes[2];
    thread_local int proxima = 0;
    for (const ListaCache &r : recentes) {
        if (r.texto == lista) {
            cache = r;
            return cache.itens;
        }
    }
    cache.texto = lista;
    cache.itens = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    recentes[proxima] = cache;
    proxima = 1 - proxima;
    return cache.itens;
}

void TGerador::acrescentarIndentacao()
{
    // A level below zero gives no blanks, since wGrupo can lower the level without a matching
    // rise.
    const int n = qMax(0, Opcoes.TamanhoIdentacao * Opcoes.NivelIdentacao);
    for (int i = 0; i < n; ++i)
        ArquivoFormatoXML.append(QLatin1Char(' '));
}

// TAG comes without angle brackets and may carry attributes; a leading "/" makes it a closing tag.
// The group is written even when it ends up empty.
void TGerador::wGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fechamento = TAG.startsWith(QLatin1Char('/'));
    // The prefix goes after the slash: "/det" with prefix "ns:" becomes "/ns:det".
    const QString tag = Prefixo.isEmpty() ? TAG : fechamento ? QLatin1Char('/') + Prefixo + TAG.mid(1) : Prefixo + TAG;

    if (!LayoutArquivoTXT.isEmpty()) {
        gtNivel(ID);
        const qsizetype igual = tag.indexOf(QLatin1Char('='));
        // In TXT mode an attribute is recorded as a field: for infNFe Id="X1" the blank is at 6
        // and the "=" at 9, so the name is the two characters from 7, "Id", and the value is X1.
        if (igual >= 0 && (tag.mid(igual + 1, 1) == QLatin1String("\"") || tag.mid(igual + 1, 2) == QLatin1String(" \""))) {
            const qsizetype branco = tag.indexOf(QLatin1Char(' '));
            const qsizetype igualAposBranco = tag.indexOf(QLatin1Char('='), branco + 1);
            const QString nome = tag.mid(branco + 1, igualAposBranco - branco - 1);
            gtCampo(nome, TextoEntreMarcadores(tag, QStringLiteral("\""), QStringLiteral("\"")));
        }
    }

    if (!TagNaLista(tag, itensDaLista(IgnorarTagNivel, m_listaNivel))) {
        if (!fechamento) {
            TagNivel.append(QLatin1Char('<')).append(tag).append(QLatin1Char('>'));
        } else {
            const QStringView nome = QStringView(tag).mid(1);
            // A closing name that starts with "det" cuts the path at the first "<det", whatever
            // follows it, because the opening tag may carry attributes: <infNFe><det
            // nItem="1"><prod> goes back to <infNFe>. Nested groups left in the path go with it.
            if (nome.startsWith(QLatin1String("det"))) {
                const qsizetype p = TagNivel.indexOf(QLatin1String("<det"));
                if (p < 0)
                    TagNivel.clear();
                else
                    TagNivel.truncate(p);
            } else {
                // The first "<" + name + ">" goes.
                for (qsizetype p = TagNivel.indexOf(nome); p >= 0; p = TagNivel.indexOf(nome, p + 1)) {
                    // The brackets on both sides are checked so that a name found inside a longer
                    // one is passed over: closing "prod" must not remove part of "<prodX>".
                    const qsizetype f = p + nome.size();
                    if (p > 0 && TagNivel.at(p - 1) == QLatin1Char('<') && f < TagNivel.size() &&
                        TagNivel.at(f) == QLatin1Char('>')) {
                        TagNivel.remove(p - 1, nome.size() + 2);
                        break;
                    }
                }
            }
        }
    }

    // The level drops before the closing tag is indented and rises after the opening tag is
    // written, so both tags line up. At level 1 with size 3, both get three blanks and the content
    // between them six. Identar must be the same for the opening and the closing, or the level
    // drifts.
    if (fechamento && Identar)
        --Opcoes.NivelIdentacao;
    if (TagNaLista(tag, itensDaLista(IgnorarTagIdentacao, m_listaIdentacao)))
        --Opcoes.NivelIdentacao;

    if (Opcoes.IdentarXML)
        acrescentarIndentacao();
    ArquivoFormatoXML.append(QLatin1Char('<')).append(tag).append(QLatin1Char('>'));
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML.append(QLatin1String("\r\n"));

    if (!fechamento && Identar)
        ++Opcoes.NivelIdentacao;
}

// The occurrence rule: below 0 nothing happens, at 1 the element is written even when empty, and
// at 0 it is left out when empty. Zero counts as empty for numbers only when the field is
// optional, so a required zero is written as a number.
void TGerador::wCampo(TpcnTipoCampo Tipo, const QString &ID, const QString &TAG, qint16 min, qint16 max,
                      qint16 ocorrencias, const QVariant &valor, const QString &Descricao, bool ParseTextoXML,
                      const QString &Atributo)
{
    if (ocorrencias < 0)
        return;
    const QString id = Aparar(ID);
    QString atributo = Aparar(Atributo);
    const QString tag = Prefixo.isEmpty() ? Aparar(TAG) : Prefixo + Aparar(TAG);
    int minimo = min, maximo = max;

    QString conteudo;
    bool vazio = false;
    switch (Tipo) {
    case tcStr:
        conteudo = Aparar(ValorXml::paraTexto(valor));
        vazio = conteudo.isEmpty();
        break;
    case tcStrOrig:
        conteudo = ValorXml::paraTexto(valor);
        vazio = conteudo.isEmpty();
        break;
    case tcNumStr: {
        const QString t = Aparar(ValorXml::paraTexto(valor));
        // The zeros fill even an empty text, but vazio is taken from the text before filling, so
        // the padded result is not written.
        conteudo = t.rightJustified(minimo, QLatin1Char('0'));
        vazio = t.isEmpty();
        break;
    }
    case tcInt: {
        bool ok = false;
        qint64 n = ValorXml::paraInteiro(valor, &ok);
        if (!ok)
            n = 0;
        conteudo = QString::number(n).rightJustified(minimo, QLatin1Char('0'));
        vazio = n == 0 && ocorrencias == 0;
        break;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe8:
    case tcDe10: {
        // The limits count digits, so the separator adds one to both. With min 4, 5.5 at two
        // decimals is "5.50", and a minimum of 5 makes it "05.50". With decimals suppressed, the
        // limits stay as given.
        if (!Opcoes.SuprimirDecimais) {
            ++minimo;
            ++maximo;
        }
        bool zero = false;
        conteudo = textoDecimal(valor, casasDoTipo(Tipo), Opcoes.DecimalChar, Opcoes.SuprimirDecimais, zero);
        conteudo = conteudo.rightJustified(minimo, QLatin1Char('0'));
        vazio = zero && ocorrencias == 0;
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatHor:
    case tcDatHorCFe: {
        const QDateTime dh = ValorXml::paraDataHora(valor);
        // The break leaves conteudo empty, so no date text is built from an invalid or zero date.
        vazio = !dh.isValid() || dh.date() == kDataZero;
        if (vazio)
            break;
        if (Tipo == tcDat)
            conteudo = textoData(dh.date(), QStringLiteral("-"), false);
        else if (Tipo == tcDatCFe)
            conteudo = textoData(dh.date(), QString(), false);
        else if (Tipo == tcDatVcto)
            conteudo = textoData(dh.date(), QStringLiteral("/"), true);
        else if (Tipo == tcDatHor)
            conteudo = textoData(dh.date(), QStringLiteral("-"), false) + QLatin1Char('T') + textoHora(dh.time(), QStringLiteral(":"));
        else
            conteudo = textoData(dh.date(), QString(), false) + textoHora(dh.time(), QString());
        break;
    }
    case tcHor:
    case tcHorCFe: {
        const QTime t = ValorXml::paraHora(valor);
        // Midnight counts as no time: a required field becomes an empty element and an optional
        // one is left out.
        vazio = !t.isValid() || (t.hour() == 0 && t.minute() == 0 && t.second() == 0);
        if (!vazio)
            conteudo = textoHora(t, Tipo == tcHor ? QStringLiteral(":") : QString());
        break;
    }
    // A boolean never counts as empty, so false is written even in an optional field.
    case tcBoolStr:
        conteudo = ValorXml::paraBooleano(valor) ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case tcEsp: {
        const QString t = ValorXml::paraTexto(valor);
        conteudo = Aparar(t);
        if (!TextoEhNumerico(conteudo))
            wAlerta(id, tag, Descricao, kInvalido);
        vazio = t.isEmpty();
        break;
    }
    }

    QString alerta;
    // Required emptiness is reported only if the layout asks for at least one character. The
    // maximum is tested last and replaces an earlier message, so these checks give one alert at
    // most. Sizes are measured on the text before PrepararTextoXml changes it.
    if (ocorrencias == 1 && vazio && minimo > 0)
        alerta = kNenhumValor;
    else if (conteudo.size() < minimo && !conteudo.isEmpty())
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    if (conteudo.size() > maximo)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    // The original value is quoted after a size message, but not when there is no value to show.
    if (!alerta.isEmpty() && !alerta.contains(kNenhumValor) && !vazio)
        alerta += QStringLiteral(" [") + ValorXml::paraTexto(valor) + QLatin1Char(']');
    wAlerta(id, tag, Descricao, alerta);

    // The checks are complete at this point, so validation gives the same alerts as writing but
    // adds no element and no TXT field.
    if (Opcoes.SomenteValidar)
        return;
    // The TXT layout gets the field even when the XML leaves it out; an empty value is passed as
    // empty text, not as padded zeros.
    if (!LayoutArquivoTXT.isEmpty())
        gtCampo(tag, vazio ? QString() : conteudo);
    if (!atributo.isEmpty())
        atributo.prepend(QLatin1Char(' '));

    // Appended piece by piece: the document grows in place.
    QString &xml = ArquivoFormatoXML;
    if (ocorrencias == 1 && vazio) {
        if (Opcoes.IdentarXML)
            acrescentarIndentacao();
        xml.append(QLatin1Char('<')).append(tag);
        if (!Opcoes.IdentarXML)
            xml.append(atributo);
        if (Opcoes.TagVaziaNoFormatoResumido)
            xml.append(QLatin1String("/>"));
        else
            xml.append(QLatin1String("></")).append(tag).append(QLatin1Char('>'));
        if (Opcoes.IdentarXML)
            xml.append(QLatin1String("\r\n"));
    } else if (ocorrencias == 1 || !vazio) {
        if (Opcoes.IdentarXML)
            acrescentarIndentacao();
        xml.append(QLatin1Char('<')).append(tag).append(atributo).append(QLatin1Char('>'));
        // With ParseTextoXML off the content goes in untouched, so the caller must supply text
        // that is already valid inside an element.
        xml.append(ParseTextoXML ? PrepararTextoXml(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos, true,
                                                    Opcoes.QuebraLinha)
                                 : conteudo);
        xml.append(QLatin1String("</")).append(tag).append(QLatin1Char('>'));
        if (Opcoes.IdentarXML)
            xml.append(QLatin1String("\r\n"));
    }
}

// The number of digits picks the tag: 1 to 11 give CPF, while none or 12 and more give CNPJ. The
// minimum passed to wCampo is 0, so a short number is reported by the checks here and not by its
// size rule.
void TGerador::wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString numero = ExtrairDigitos(Aparar(CNPJCPF));
    qsizetype l = numero.size();
    const qint16 ocorrencia = obrigatorio ? 1 : 0;
    if (l >= 1 && l <= 11) {
        // Nine digits such as 123456789 become 00123456789. Updating l with the text keeps the
        // length check at the end from reporting a number that was filled.
        if (PreencheZeros && l != 11) {
            numero = numero.rightJustified(11, QLatin1Char('0'));
            l = 11;
        }
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencia, numero);
        if (!CPFValido(numero))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), kInvalido);
    } else {
        // Only shorter numbers are filled: a longer one is written whole and reported.
        if (PreencheZeros && l < 14 && (obrigatorio || l > 0)) {
            numero = numero.rightJustified(14, QLatin1Char('0'));
            l = 14;
        }
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencia, numero);
        if (l > 0 && !CNPJValido(numero))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kInvalido);
    }
    // Still reached by a number longer than 14, or by a short one when filling is off. It uses
    // both IDs because the length fits neither document.
    if (l != 0 && l != 11 && l != 14)
        wAlerta(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"), kInvalido);
}

void TGerador::wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio)
{
    if (cPais == 1058) {
        const QString numero = ExtrairDigitos(Aparar(CNPJ));
        wCampo(tcEsp, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, numero, QStringLiteral("CNPJ(MF)"));
        if (!CNPJValido(numero))
            wAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), kInvalido);
    } else {
        // For another country the element is required but empty; the minimum of 0 keeps wCampo
        // from raising an alert, and the CNPJ received is ignored.
        wCampo(tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    }
}

// An empty message adds nothing, which lets wCampo call this without a test. With the default
// format, TagNivel "<ide>", ID "B02", tag "cUF" and no description give "TAG:<ide> ID:B02/cUF() -
// Nenhum valor informado."
void TGerador::wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (Aparar(Alerta).isEmpty())
        return;
    QString s = Opcoes.FormatoAlerta;
    s.replace(QLatin1String("%TAGNIVEL%"), TagNivel);
    s.replace(QLatin1String("%TAG%"), TAG);
    s.replace(QLatin1String("%ID%"), ID);
    s.replace(QLatin1String("%MSG%"), Alerta);
    s.replace(QLatin1String("%DESCRICAO%"), Aparar(Descricao));
    ListaDeAlertas.append(s);
}

// Appends the text as it is, with no escaping, indentation or checks, so it must already be valid
// at this place in the document.
void TGerador::wTexto(const QString &Texto) { ArquivoFormatoXML += Texto; }
