/*
 * Finds groups, fields and attributes by searching for tag text, without building a tree.
 * CarregarArquivo normalises a file into Arquivo; rExtrai cuts a group from the text one level up
 * and leaves it in FNivel and Grupo; rCampo and rAtributo then read from Grupo alone. A parent's
 * fields must therefore be read before a child group is cut out, or the parent extracted again.
 * Positions are 1-based with 0 for absent, while Qt counts from 0, hence the many + 1 and - 1.
 * Field text ends in converter, which gives it its type.
 */
#include "dfe/xml/TLeitor.h"

#include "dfe/util/LimitesDocumento.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"

#include <QFile>
#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kNiveis = 11;

inline char16_t maiusculaAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }

// Whether "<" + nome + ">" (or "</" + nome + ">") starts at p, letters compared in ASCII upper case.
inline bool tagEm(const char16_t *t, qsizetype tamanho, qsizetype p, QStringView nome, bool fechamento)
{
    const qsizetype n = nome.size();
    qsizetype q = p + 1;
    if (fechamento) {
        if (q >= tamanho || t[q] != '/')
            return false;
        ++q;
    }
    // The name needs n characters and a '>' after them, so index q + n has to exist. This one test
    // covers both the loop and the last read.
    if (q + n >= tamanho)
        return false;
    const char16_t *a = nome.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (maiusculaAscii(t[q + i]) != maiusculaAscii(a[i]))
            return false;
    // The '>' must follow the name at once, so an opening with attributes does not match here;
    // lerCampo deals with that case.
    return t[q + n] == '>';
}

// Index of the next '<' at or after p, or n; eight characters at a time where SSE2 exists.
inline qsizetype proximoMenor(const char16_t *t, qsizetype p, qsizetype n)
{
#ifdef __SSE2__
    const __m128i menor = _mm_set1_epi16('<');
    for (; p + 8 <= n; p += 8) {
        const __m128i bloco = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + p));
        const int mascara = _mm_movemask_epi8(_mm_cmpeq_epi16(bloco, menor));
        // The byte mask holds two bits for each character, so the bit index is halved. A '<' in
        // the third character sets bits 4 and 5; the lowest is 4, which gives index 2.
        if (mascara != 0)
            return p + (__builtin_ctz(unsigned(mascara)) >> 1);
    }
#endif
    // Handles the last characters that do not fill a block of eight, or the whole text where there
    // is no SSE2.
    while (p < n && t[p] != '<')
        ++p;
    return p;
}

// One pass over the group for the first opening and closing of a field and the first opening of
// the stop group (when there is one); 1-based positions, 0 when absent.
void posicoesDoCampo(QStringView texto, QStringView nome, QStringView parada, int &abre, int &fecha, int &abreParada)
{
    abre = fecha = abreParada = 0;
    const char16_t *t = texto.utf16();
    const qsizetype tamanho = texto.size();
    const bool comParada = !parada.isEmpty();
    for (qsizetype p = proximoMenor(t, 0, tamanho); p < tamanho; p = proximoMenor(t, p + 1, tamanho)) {
        if (!abre && tagEm(t, tamanho, p, nome, false))
            abre = int(p + 1);
        else if (!fecha && tagEm(t, tamanho, p, nome, true))
            fecha = int(p + 1);
        // Not part of the else chain above, because the stop group may bear the same name as the
        // field.
        if (comParada && !abreParada && tagEm(t, tamanho, p, parada, false))
            abreParada = int(p + 1);
        if (abre && fecha && (!comParada || abreParada))
            return;
    }
}

// Long searches run over the bytes with memmem; a hit that is not on a character boundary is skipped.
qsizetype buscaLonga(const char16_t *h, qsizetype hn, const char16_t *agulha, qsizetype n)
{
    const char *base = reinterpret_cast<const char *>(h);
    const size_t total = size_t(hn) * sizeof(char16_t), tamanho = size_t(n) * sizeof(char16_t);
    size_t de = 0;
    while (de + tamanho <= total) {
        const void *achado = memmem(base + de, total - de, agulha, tamanho);
        if (!achado)
            return -1;
        const size_t deslocamento = size_t(static_cast<const char *>(achado) - base);
        // An odd byte offset means the match straddles two characters. The search then resumes one
        // byte further on, so a true match that overlaps it is still found.
        if (deslocamento % sizeof(char16_t) == 0)
            return qsizetype(deslocamento / sizeof(char16_t));
        de = deslocamento + 1;
    }
    return -1;
}

// 1-based position of `sub` in `s` from 1-based `de`; 0 when absent.
int pos(QStringView sub, QStringView s, int de = 1)
{
    const qsizetype inicio = qMax(0, de - 1);
    // Short needles and short texts go to indexOf, the rest to buscaLonga. Both compare exactly,
    // so case matters here, unlike in posicoesDoCampo.
    if (sub.size() < 3 || s.size() - inicio < 256)
        return int(s.indexOf(sub, inicio) + 1);
    const qsizetype r = buscaLonga(s.utf16() + inicio, s.size() - inicio, sub.utf16(), sub.size());
    return r < 0 ? 0 : int(inicio + r + 1);
}

// Returns where the attribute's name starts, looking first for "name=" and then for "name " to
// allow a blank before the equals sign. A name passed with its own "=" is searched as it is.
int posAtributo(const QString &nome, const QString &texto, int deslocamento)
{
    if (nome.endsWith(QLatin1Char('=')))
        return pos(nome, texto, deslocamento);
    int p = pos(QString(nome + QLatin1Char('=')), texto, deslocamento);
    if (p == 0)
        p = pos(QString(nome + QLatin1Char(' ')), texto, deslocamento);
    return p;
}

// Cuts every character up to code 32 from both ends without copying. The result points into the
// caller's text and must not outlive it.
QStringView apararView(QStringView s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s.at(i).unicode() <= 32)
        ++i;
    while (f > i && s.at(f - 1).unicode() <= 32)
        --f;
    return s.mid(i, f - i);
}

QString aparaDireita(QStringView s)
{
    qsizetype f = s.size();
    while (f > 0 && s.at(f - 1).unicode() <= 32)
        --f;
    return s.left(f).toString();
}

[[noreturn]] void naoEhNumero(const QString &parte)
{
    throw EFxErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(parte));
}

// A date or time part, 1-based from `de` with `n` characters; must be a number.
int parte(const QString &t, int de, int n)
{
    const QString s = t.mid(de - 1, n);
    bool ok = false;
    const int v = s.toInt(&ok);
    // toInt accepts blanks around a number, so they are refused here; otherwise a shifted date
    // such as " 5" for a month would pass.
    if (!ok || s.isEmpty() || s.at(0).isSpace() || s.back().isSpace())
        naoEhNumero(s);
    return v;
}

// Seconds: 0 when missing or not a number.
int segundos(const QString &t, int de)
{
    // More lenient than parte, so "10:30" reads as 10:30:00 instead of raising.
    bool ok = false;
    const int v = t.mid(de - 1, 2).toInt(&ok);
    return ok ? v : 0;
}

QDate data(int ano, int mes, int dia)
{
    const QDate d(ano, mes, dia);
    // Catches numbers that are well formed but no real date: 2024-02-30 passes parte and fails
    // here.
    if (!d.isValid())
        throw EFxErroDataHora(QStringLiteral("Data inválida: %1/%2/%3").arg(dia).arg(mes).arg(ano));
    return d;
}

QTime hora(int h, int m, int s)
{
    const QTime t(h, m, s);
    if (!t.isValid())
        throw EFxErroDataHora(QStringLiteral("Hora inválida: %1:%2:%3").arg(h).arg(m).arg(s));
    return t;
}

// Turns field text into the QVariant of its kind. Text and number kinds do not raise for bad
// content here; date and time kinds do, through parte, data and hora, and lerCampo decides whether
// that reaches the caller.
QVariant converter(TpcnTipoCampo tipo, const QString &c)
{
    switch (tipo) {
    case tcStr:
        return DecodificarTextoXml(c);
    case tcEsp:
        return c;
    case tcInt: {
        const QString d = ExtrairDigitos(c);
        bool ok = false;
        const int v = d.toInt(&ok);
        // Text without a usable number, or one too large for int, gives 0.
        return ok ? v : 0;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe8:
    case tcDe10:
        return TextoParaNumeroOuPadrao(c, 0.0);
    default:
        break;
    }
    // Must come before the date parsing below, which would raise on empty text. lerCampo also
    // relies on it to get the empty value of a kind after a fault.
    if (c.isEmpty()) {
        if (tipo == tcDat || tipo == tcDatCFe || tipo == tcDatVcto)
            return QDate();
        if (tipo == tcHor || tipo == tcHorCFe)
            return QTime();
        return QDateTime();
    }
    switch (tipo) {
    case tcDat:
        // Parts are taken by position and the separators are not checked: in 2024-03-15 the year
        // starts at 1, the month at 6 and the day at 9.
        return data(parte(c, 1, 4), parte(c, 6, 2), parte(c, 9, 2));
    case tcDatCFe:
        return data(parte(c, 1, 4), parte(c, 5, 2), parte(c, 7, 2));
    case tcDatVcto:
        // Day first: in 15/03/2024 the year starts at 7, the month at 4 and the day at 1.
        return data(parte(c, 7, 4), parte(c, 4, 2), parte(c, 1, 2));
    case tcHor:
        return hora(parte(c, 1, 2), parte(c, 4, 2), segundos(c, 7));
    case tcHorCFe:
        return hora(parte(c, 1, 2), parte(c, 3, 2), segundos(c, 5));
    case tcDatHorCFe:
        return DataHoraLocal(data(parte(c, 1, 4), parte(c, 5, 2), parte(c, 7, 2)),
                             hora(parte(c, 9, 2), parte(c, 11, 2), parte(c, 13, 2)));
    case tcDatHor: {
        // Without a slash the text is read as 2024-03-15T10:20:30. Whatever follows the seconds,
        // such as -03:00, is ignored.
        if (!c.contains(QLatin1Char('/')))
            return DataHoraLocal(data(parte(c, 1, 4), parte(c, 6, 2), parte(c, 9, 2)),
                                 hora(parte(c, 12, 2), parte(c, 15, 2), segundos(c, 18)));
        const QDate d = data(parte(c, 7, 4), parte(c, 4, 2), parte(c, 1, 2));
        // With slashes the time may follow the date directly. A 'T' or blank as 11th character
        // puts the hour at 12; otherwise, as in 15/03/202410:20:30, the hour starts at 11.
        const QChar s11 = c.size() >= 11 ? c.at(10) : QChar();
        if (s11 == QLatin1Char('T') || s11 == QLatin1Char(' '))
            return DataHoraLocal(d, hora(parte(c, 12, 2), parte(c, 15, 2), segundos(c, 18)));
        return DataHoraLocal(d, hora(parte(c, 11, 2), parte(c, 14, 2), segundos(c, 17)));
    }
    default:
        return QVariant();
    }
}

}  // namespace

TLeitor::TLeitor()
{
    // Creates slots 0 to 10 up front, since rExtrai assigns by index and does not append.
    for (int i = 0; i < kNiveis; ++i)
        FNivel.append(QString());
}

bool TLeitor::CarregarArquivo(const QString &CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFxErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(CaminhoArquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        texto = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        texto = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    else if (bytes.startsWith("\xFE\xFF")) {
        // The bytes of each pair are swapped so that big-endian text can be read by the same call
        // as little-endian text. An odd last byte is left out by the division.
        QByteArray troca = bytes.mid(2);
        for (qsizetype i = 0; i + 1 < troca.size(); i += 2)
            std::swap(troca[i], troca[i + 1]);
        texto = QString::fromUtf16(reinterpret_cast<const char16_t *>(troca.constData()), troca.size() / 2);
    } else
        texto = BytesAnsiParaTexto(bytes);
    // The pair has to go first; replacing lone CRs before it would turn each CR LF into two line
    // breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // Drops the empty item after a final line break, so a file gives the same text with or without
    // one.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QString r;
    r.reserve(texto.size() + linhas.size());
    for (const QString &l : std::as_const(linhas))
        r += l + QLatin1String("\r\n");
    Arquivo = r;
    return true;
}

// Cuts the item-th group out of the text of level nivel - 1. It looks for the closing tag first,
// trims the text there, and then looks for the opening in what is left. An empty TagFim means the
// same name as TagInicio. Returns empty text when either end is absent.
QString TLeitor::rExtrai(int nivel, const QString &TagInicio, const QString &TagFim, int item)
{
    if (nivel < 1 || nivel > kNiveis)
        throw EFxErroIndice(QStringLiteral("Índice da lista fora dos limites (%1)").arg(nivel));
    if (nivel == 1)
        conferirTamanhoDocumento(Arquivo.size(), kLimiteResposta, QStringLiteral("Documento XML"));
    // Refreshed on each call, so a newly assigned Arquivo is used even though nothing else
    // announces the change.
    FNivel[0] = Arquivo;
    const QStringView ti = apararView(TagInicio);
    QStringView tf = apararView(TagFim);
    if (tf.isEmpty())
        tf = ti;
    const int l = int(tf.size());
    QVarLengthArray<char16_t, 64> fechaBuf;
    fechaBuf.append(u'<');
    fechaBuf.append(u'/');
    fechaBuf.append(tf.utf16(), tf.size());
    fechaBuf.append(u'>');
    const QStringView fecha(fechaBuf.constData(), fechaBuf.size());
    QVarLengthArray<char16_t, 64> fechaPrefixoBuf = fechaBuf;
    // Second form of the closing, "</name:", tried only when "</name>" is not found.
    fechaPrefixoBuf.back() = u':';
    const QStringView fechaPrefixo(fechaPrefixoBuf.constData(), fechaPrefixoBuf.size());

    QStringView s = FNivel.at(nivel - 1);
    // Cleared before the search, so after a failure Grupo is empty. The slot of this level keeps
    // its earlier text, so check the result before going a level deeper.
    Grupo.clear();
    for (int i = 1; i < item; ++i) {
        const int p = pos(fecha, s);
        // Skips one earlier item by moving just past its closing. For det, l is 3: a closing at 10
        // fills 10 to 15, and mid(15) starts at position 16.
        s = s.mid(qMin<qsizetype>(s.size(), p + l + 2));
    }
    int p = pos(fecha, s);
    if (p == 0)
        p = pos(fechaPrefixo, s);
    s = s.left(qMin<qsizetype>(s.size(), p + l + 3));

    QVarLengthArray<char16_t, 64> abreBuf;
    abreBuf.append(u'<');
    abreBuf.append(ti.utf16(), ti.size());
    abreBuf.append(u'>');
    const QStringView abre(abreBuf.constData(), abreBuf.size());
    int q = pos(abre, s);
    // The plain "<name>" was tried first; now "<name " for a tag with attributes, then "<name:".
    for (const char16_t alternativa : {u' ', u':'}) {
        if (q != 0)
            break;
        abreBuf.back() = alternativa;
        q = pos(abre, s);
    }
    if (q == 0)
        return QString();
    // The text now starts at the opening, so the closing found earlier shifts with it: q = 5 and p
    // = 20 give e = 16.
    s = s.mid(q - 1);
    // The first closing after the opening is the one found above when the opening precedes it.
    int e = (p > 0 && q <= p) ? p - q + 1 : 0;
    if (e == 0)
        e = pos(fecha, s);
    if (e == 0)
        e = pos(fechaPrefixo, s);
    if (e == 0)
        return QString();  // an opening without its closing is no group
    const QString grupo = aparaDireita(s.left(qMin<qsizetype>(s.size(), e + l + 2)));
    // The slots end at 10, so level 11 can search slot 10 but has nowhere to store a group.
    if (nivel >= kNiveis)
        throw EFxErroIndice(QStringLiteral("Índice da lista fora dos limites (%1)").arg(nivel));
    FNivel[nivel] = grupo;
    Grupo = grupo;
    return grupo;
}

QVariant TLeitor::rCampo(TpcnTipoCampo Tipo, const QString &TAG, const QString &TAGparada)
{
    return lerCampo(Tipo, TAG, TAGparada);
}

// Reads one field of Grupo in a single scan. Tag names match without regard to ASCII case. A field
// that is absent, or that opens after the stop group, leaves conteudo empty and so gives the empty
// value of its kind.
QVariant TLeitor::lerCampo(TpcnTipoCampo Tipo, QStringView TAG, QStringView TAGparada)
{
    const QStringView t = apararView(TAG);
    const QStringView parada = apararView(TAGparada);
    int b, fechamento, abreParada;
    posicoesDoCampo(Grupo, t, parada, b, fechamento, abreParada);
    int c;
    // c is the limit the opening may not pass: the stop group's opening if there is one, else the
    // field's closing. If the stop group is absent, c equals b and the field is accepted.
    if (!parada.isEmpty())
        c = abreParada != 0 ? abreParada : b;
    else
        c = fechamento;
    QString conteudo;
    if (c >= b) {
        // In <nNF>123</nNF>, b is 1 and the content starts at 1 + 3 + 2 = 6; the closing is at 9,
        // so three characters are taken. When b is 0 because the opening has attributes, the
        // content starts after the last '>' before c.
        const int inicio = b > 0 ? b + int(t.size()) + 2 : int(QStringView(Grupo).left(c).lastIndexOf(QLatin1Char('>'))) + 2;
        const int d = fechamento;
        if (d > inicio)
            conteudo = apararView(QStringView(Grupo).mid(inicio - 1, d - inicio)).toString();
    }
    // Relies on the enum's order: the kinds from tcBoolStr on cannot be read. This raises even
    // when field faults are being noted.
    if (Tipo >= tcBoolStr) {
        QString nome = t.toString();
        for (QChar &ch : nome)
            ch = QChar(maiusculaAscii(ch.unicode()));
        throw EFxException(QStringLiteral("Tag <") + nome + QStringLiteral("> com conteúdo inválido. ") + conteudo);
    }
    if (!AnotarErrosDeCampo)
        return converter(Tipo, conteudo);
    try {
        return converter(Tipo, conteudo);
    } catch (const EFxErroConversao &e) {
        ErroDeCampo(t, e.Message());
    } catch (const EFxErroDataHora &e) {
        ErroDeCampo(t, e.Message());
    }
    // After a noted fault, empty text yields the empty value of the kind and cannot raise again.
    return converter(Tipo, QString());
}

void TLeitor::ErroDeCampo(QStringView TAG, const QString &mensagem)
{
    if (!AnotarErrosDeCampo)
        throw EFxErroConversao(mensagem);
    ErrosDeCampo.append(QStringLiteral("<%1>: %2").arg(TAG, mensagem));
}

QString TLeitor::rCampoCNPJCPF(const QString &TAGparada)
{
    // The CPF is read only when the CNPJ is blank. The stop group keeps both reads from taking the
    // number of a later party in the same group.
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (!Aparar(cnpj).isEmpty())
        return cnpj;
    return rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
}

QVariant TLeitor::rAtributo(const QString &Atributo, const QString &Tag)
{
    const QString atributo = Aparar(Atributo);
    if (atributo.isEmpty())
        return QString();
    const QString tag = Aparar(Tag);
    const int a = tag.isEmpty() ? 0 : pos(tag, Grupo);
    int b = posAtributo(atributo, Grupo, 1);
    // The first hit may belong to an earlier element, so when the tag lies beyond it the search is
    // repeated from the tag. A tag that is not found leaves a at 0 and the first hit stands.
    if (a > 0 && a > b)
        b = posAtributo(atributo, Grupo, a);
    if (b <= 0)
        return QString();
    // Views only: the group may be the whole document.
    QStringView v = apararView(QStringView(Grupo).mid(qMin<qsizetype>(Grupo.size(), b - 1 + atributo.size())));
    const qsizetype aspas = v.indexOf(QLatin1Char('"'));
    // Whichever quote comes first delimits the value, so the apostrophe is sought only before the
    // first double quote. Id='a"b' gives a"b.
    const qsizetype apostrofo = (aspas < 0 ? v : v.left(aspas)).indexOf(QLatin1Char('\''));
    const QChar marca = apostrofo >= 0 ? QLatin1Char('\'') : QLatin1Char('"');
    const qsizetype abre = apostrofo >= 0 ? apostrofo : aspas;
    if (abre < 0)
        return QString();
    v = apararView(v.mid(abre + 1));
    const qsizetype fecha = v.indexOf(marca);
    // Covers both a missing closing quote (-1) and an empty value (0).
    if (fecha <= 0)
        return QString();
    return DecodificarTextoXml(v.left(fecha).toString());
}

int TLeitor::PosLast(const QString &SubStr, const QString &S)
{
    // lastIndexOf would report empty text as found, so it is answered with 0 here.
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr) + 1);
}
