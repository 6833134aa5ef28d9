#include "dfe/util/FxTexto.h"

#include "dfe/util/FxCodificacao.h"
#include "platform/core/FiltroTexto.h"
#include "platform/core/PaginaCodigo.h"

#include <QList>

namespace {

// Covers tab, CR, LF and the other control codes, but not the no-break space (160).
inline bool ehBranco(QChar c) { return c.unicode() <= 32; }

// modo 0 fills on the right, 1 on the left, 2 on both sides (odd remainder on the right).
template <class Texto, class Caractere>
Texto completar(const Texto &texto, int largura, Caractere preenchimento, int modo)
{
    // A width of zero or less gives empty text, and longer text keeps its first characters in all
    // three modes, even when padding on the left. "abc" centred in 6 has 3 to fill: 1 before and 2
    // after.
    if (largura <= 0)
        return Texto();
    if (texto.size() >= largura)
        return texto.left(largura);
    const int falta = largura - int(texto.size());
    const int antes = modo == 1 ? falta : modo == 2 ? falta / 2 : 0;
    return Texto(antes, preenchimento) + texto + Texto(falta - antes, preenchimento);
}

// Empty text passes, as no character fails; callers that need content must test for it.
template <class Pred>
bool todos(const QString &texto, Pred pred)
{
    for (QChar c : texto)
        if (!pred(c))
            return false;
    return true;
}

}  // namespace

QString Aparar(const QString &texto)
{
    qsizetype i = 0, f = texto.size();
    while (i < f && ehBranco(texto.at(i)))
        ++i;
    while (f > i && ehBranco(texto.at(f - 1)))
        --f;
    // With nothing to trim, the original is returned and its data stays shared.
    if (i == 0 && f == texto.size())
        return texto;
    return texto.mid(i, f - i);
}

// All matches are located in the original text before anything changes, so a novo that contains
// antigo is not replaced again. Matches do not overlap: "aa" is found once in "aaa".
QString SubstituirOcorrencias(const QString &texto, const QString &antigo, const QString &novo,
                              OpcoesSubstituicao opcoes)
{
    if (texto.isEmpty())
        return QString();
    if (antigo.isEmpty())
        return texto;
    // Case is ignored only if antigo has letters whose case can differ; digits and signs use the
    // plain search.
    const bool semCaixa = opcoes.ignorarCaixa && antigo.toUpper() != antigo.toLower();
    const Qt::CaseSensitivity cs = semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QList<qsizetype> posicoes;
    posicoes.reserve(32);
    for (qsizetype p = texto.indexOf(antigo, 0, cs); p >= 0; p = texto.indexOf(antigo, p + antigo.size(), cs)) {
        posicoes.append(p);
        if (!opcoes.todas)
            break;
    }
    if (posicoes.isEmpty())
        return texto;
    QString r;
    // With equal lengths, overwriting leaves the remaining positions valid; otherwise the result
    // is assembled from the pieces between matches.
    if (antigo.size() == novo.size()) {
        r = texto;
        for (qsizetype p : posicoes)
            r.replace(p, novo.size(), novo);
        return r;
    }
    // The final size is known: each match changes it by the difference in length.
    r.reserve(texto.size() + (novo.size() - antigo.size()) * posicoes.size());
    qsizetype de = 0;
    for (qsizetype p : posicoes) {
        r.append(QStringView(texto).mid(de, p - de));
        r.append(novo);
        de = p + antigo.size();
    }
    r.append(QStringView(texto).mid(de));
    return r;
}

// A single pass, so removing "ab" from "aabb" leaves "ab".
QString RemoverOcorrencias(const QString &antigo, const QString &texto)
{
    return SubstituirOcorrencias(texto, antigo, QString());
}

QString SubstituirSeExistir(const QString &texto, const QString &antigo, const QString &novo)
{
    return SubstituirOcorrencias(texto, antigo, TextoNativo(novo));
}

// Advances one character at a time, so overlapping matches count: "aa" occurs twice in "aaa",
// unlike in SubstituirOcorrencias.
int ContarOcorrencias(const QString &texto, const QString &sub)
{
    if (sub.isEmpty())
        return 0;
    int n = 0;
    for (qsizetype p = texto.indexOf(sub); p >= 0; p = texto.indexOf(sub, p + 1))
        ++n;
    return n;
}

int PosicaoDaOcorrencia(const QByteArray &sub, const QByteArray &bytes, int n)
{
    if (sub.isEmpty())
        return 0;
    qsizetype p = bytes.indexOf(sub);
    // The search resumes one byte after the last match, so overlaps count here too. For "a" in
    // "banana" with n = 2, p goes from 1 to 3 and the result is 4. With n of 1 or less, the first
    // match is returned.
    for (int i = 1; i < n && p >= 0; ++i)
        p = bytes.indexOf(sub, p + 1);
    return int(p + 1);
}

int PosicaoDaUltimaOcorrencia(const QString &sub, const QString &texto)
{
    // Qt would find an empty text at the end; here it counts as not found.
    if (sub.isEmpty())
        return 0;
    return int(texto.lastIndexOf(sub) + 1);
}

int PosicaoEmBytes(const QByteArray &sub, const QByteArray &bytes, int inicio)
{
    if (sub.isEmpty())
        return 0;
    // A start below 1 means the beginning; the position returned counts from the start of bytes,
    // not from inicio.
    return int(bytes.indexOf(sub, qMax(0, inicio - 1)) + 1);
}

bool TextoEstaNaLista(const QString &texto, const QStringList &lista) { return lista.contains(texto); }

QString TextoOuPadrao(const QString &texto, const QString &padrao, bool aparar)
{
    const QString t = aparar ? Aparar(texto) : texto;
    // The trimmed copy serves only for the test: " x " comes back with its blanks.
    return t.isEmpty() ? padrao : texto;
}

bool SemConteudo(const QString &texto) { return texto.isEmpty(); }
bool ComConteudo(const QString &texto) { return !texto.isEmpty(); }

QString CompletarDireita(const QString &texto, int largura, QChar p) { return completar(texto, largura, p, 0); }
QString CompletarEsquerda(const QString &texto, int largura, QChar p) { return completar(texto, largura, p, 1); }
QString CompletarCentro(const QString &texto, int largura, QChar p) { return completar(texto, largura, p, 2); }
QByteArray CompletarDireitaBytes(const QByteArray &t, int l, char p) { return completar(t, l, p, 0); }
QByteArray CompletarEsquerdaBytes(const QByteArray &t, int l, char p) { return completar(t, l, p, 1); }
QByteArray CompletarCentroBytes(const QByteArray &t, int l, char p) { return completar(t, l, p, 2); }

// Trimming comes first, otherwise blanks would take up places meant for zeros. A text longer than
// the width keeps its leading digits: "12345" in 3 gives "123".
QString PreencherComZeros(const QString &texto, int largura)
{
    return CompletarEsquerda(Aparar(texto), largura, QLatin1Char('0'));
}

QString NumeroComZeros(qint64 numero, int largura) { return PreencherComZeros(QString::number(numero), largura); }
QString CodigoComZeros(qint64 numero, int largura) { return NumeroComZeros(numero, largura); }

QString RemoverZerosEsquerda(const QString &texto)
{
    qsizetype i = 0;
    // Stopping before the last character leaves "0" for "000"; for empty text the limit is -1 and
    // the loop does not run.
    while (i < texto.size() - 1 && texto.at(i) == QLatin1Char('0'))
        ++i;
    return texto.mid(i);
}

QString TextoDeEspacos(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }

// Spreads the free space over the separators, with the leftover going to the last gaps. "a b c" in
// 10 has 3 characters besides its 2 separators, so 7 to fill: q = 3, r = 1, and the gaps are 3 and
// 4 wide.
QString JustificarTexto(const QString &texto, int largura, const QString &separador, QChar preenchimento,
                        bool aparar)
{
    QString t = InicioDoTexto(texto, largura);
    QString sep = separador;
    // When separator and fill are the same, the gaps are marked with code 255. Aparar then leaves
    // them alone, so with blanks the count in b still matches the text.
    if (sep == QString(preenchimento)) {
        t.replace(sep, QString(QChar(255)));
        sep = QString(QChar(255));
    }
    // Without a separator there is no gap to widen, so the text is only padded on the right.
    if (sep.isEmpty())
        return CompletarDireita(t, largura, preenchimento);
    const int b = ContarOcorrencias(t, sep);
    if (b == 0)
        return CompletarDireita(t, largura, preenchimento);
    if (aparar)
        t = Aparar(t);
    const int semSeparadores = int(t.size()) - b * int(sep.size());
    const int fill = largura - semSeparadores;
    const int q = fill > 0 ? fill / b : 0;
    const int r = fill > 0 ? fill - q * b : 0;
    QString out;
    out.reserve(largura);
    int visto = 0;
    qsizetype de = 0;
    for (qsizetype p = t.indexOf(sep); p >= 0; p = t.indexOf(sep, de)) {
        out.append(QStringView(t).mid(de, p - de));
        ++visto;
        out.append(QString(q + (visto > b - r ? 1 : 0), preenchimento));
        de = p + sep.size();
    }
    out.append(QStringView(t).mid(de));
    return out;
}

QString InicioDoTexto(const QString &texto, int n) { return n <= 0 ? QString() : texto.left(n); }
int TamanhoDoTexto(const QString &texto) { return int(texto.size()); }

QString NormalizarQuebrasDeLinha(const QString &texto, const QString &terminador)
{
    // Text made only of blanks and line breaks is returned with its breaks untouched.
    if (Aparar(texto).isEmpty())
        return texto;
    QString r = texto;
    // CRLF must be joined before lone CRs are converted, or each pair would become two breaks.
    r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (terminador != QLatin1String("\n"))
        r.replace(QLatin1Char('\n'), terminador);
    return r;
}

// Works with LF inside and puts CRLF back at the end. "um dois tres" in 7 gives "um dois " and
// "tres": the separator right after the width stays on its line, which can then be one character
// longer than largura.
QString DividirEmLinhas(const QString &texto, int largura, QChar separador)
{
    QString t = NormalizarTextoAnsi(texto);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QChar lf = QLatin1Char('\n');
    if (largura <= 0) {
        t.replace(lf, QLatin1String("\r\n"));
        return TextoNativo(t);
    }
    // 1-based positions, as the rules are told.
    const int n = int(t.size());
    auto at = [&](int pos) { return t.at(pos - 1); };
    QString out;
    int p = 1;
    while (p <= n) {
        // The previous piece ended without its own break, so one is added.
        if (p > 1 && at(p - 1) != lf)
            out.append(lf);
        int e = p + largura - 1;
        if (e < n) {
            // A word that ends exactly at the width is not pushed to the next line; otherwise the
            // cut goes back to the nearest separator or break.
            if (at(e + 1) == lf || at(e + 1) == separador) {
                ++e;
            } else {
                while (e > p && at(e) != lf && at(e) != separador)
                    --e;
            }
            // No break point was found, so the word is cut at the full width.
            if (e == p)
                e = p + largura - 1;
        } else {
            e = n;
        }
        // A line break already inside the piece ends it there, before the width is reached.
        for (int q = p + 1; q < e; ++q) {
            if (at(q) == lf) {
                e = q;
                break;
            }
        }
        out.append(QStringView(t).mid(p - 1, e - p + 1));
        p = e + 1;
        // Separators after the cut are dropped, but breaks are copied, so blank lines survive.
        while (p <= n && (at(p) == separador || at(p) == lf)) {
            if (at(p) == lf)
                out.append(lf);
            ++p;
        }
    }
    out.replace(lf, QLatin1String("\r\n"));
    return TextoNativo(out);
}

// Cuts by byte count, not at words: "abcdef" in 4 gives "abcd" and "ef", each closed by LF. With a
// positive maximoDeLinhas, the text beyond that many lines is left out.
QByteArray QuebrarLinhasEmBytes(const QByteArray &bytes, int largura, int maximoDeLinhas, bool completar)
{
    QByteArray t = bytes;
    t.replace("\r\n", "\n");
    QByteArray out;
    int linhas = 0;
    qsizetype p = 0;
    auto fechar = [&](QByteArray linha) {
        if (completar)
            linha = CompletarDireitaBytes(linha, largura);
        out.append(linha).append('\n');
        ++linhas;
    };
    while (p < t.size() && (maximoDeLinhas <= 0 || linhas < maximoDeLinhas)) {
        const qsizetype lf = t.indexOf('\n', p);
        qsizetype fim = lf < 0 ? t.size() : lf;
        if (largura > 0 && fim - p > largura) {
            fim = p + largura;
            // A cut right after "<" or "</" moves up to two bytes forward, never past the line
            // end, so the "b>" of "<b>" or "</b>" stays with its opening.
            if (t.at(fim - 1) == '<' || (fim - p >= 2 && t.at(fim - 2) == '<' && t.at(fim - 1) == '/'))
                fim = qMin(fim + 2, lf < 0 ? t.size() : lf);
            fechar(t.mid(p, fim - p));
            p = fim;
        } else {
            fechar(t.mid(p, fim - p));
            // Steps over the LF; the cut above has no such byte to skip. A final LF therefore adds
            // no empty line.
            p = fim + 1;
        }
    }
    // Empty input still gives one line.
    if (out.isEmpty())
        out = completar ? CompletarDireitaBytes(QByteArray(), largura) + '\n' : QByteArray("\n");
    return out;
}

QString RemoverTerminadorFinal(const QString &texto, const QString &terminador)
{
    const QString term = terminador.isEmpty() ? QStringLiteral("\r\n") : terminador;
    // Removes one terminator only: two at the end leave one.
    if (texto.endsWith(term))
        return texto.left(texto.size() - term.size());
    return texto;
}

int DividirTexto(const QString &texto, QChar delimitador, QStringList &lista, QChar aspas)
{
    if (texto.isEmpty())
        return 0;
    int n = 0;
    qsizetype i = 0;
    const qsizetype tam = texto.size();
    while (true) {
        QString peca;
        // Quotes count only at the start of a piece, where they protect the delimiter: "a;b" in
        // quotes is one piece. A doubled quote inside gives one quote, and an unclosed one runs to
        // the end of the text.
        if (i < tam && texto.at(i) == aspas) {
            ++i;
            while (i < tam) {
                if (texto.at(i) == aspas) {
                    if (i + 1 < tam && texto.at(i + 1) == aspas) {
                        peca.append(aspas);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                peca.append(texto.at(i++));
            }
            // Characters between the closing quote and the delimiter are added to the same piece.
            while (i < tam && texto.at(i) != delimitador)
                peca.append(texto.at(i++));
        } else {
            while (i < tam && texto.at(i) != delimitador)
                peca.append(texto.at(i++));
        }
        lista.append(peca);
        ++n;
        // The test comes before the delimiter is skipped, so "a;" gives "a" and a final empty
        // piece.
        if (i >= tam)
            break;
        ++i;  // the delimiter
    }
    return n;
}

QChar DetectarSeparador(const QString &texto, const QString &candidatos)
{
    // The order of the candidates decides, not the place in the text: with ";,|", "a,b;c" gives
    // ";".
    for (QChar c : candidatos)
        if (texto.contains(c))
            return c;
    return QLatin1Char(' ');
}

QString ExtrairDigitos(const QString &texto) { return somenteDigitos(texto); }

QString FormatarChaveEmBlocos(const QString &chave)
{
    const QString digitos = ExtrairDigitos(chave);
    QStringList blocos;
    // The last group is shorter when the digits are not a multiple of four; the length is not
    // checked.
    for (qsizetype i = 0; i < digitos.size(); i += 4)
        blocos << digitos.mid(i, 4);
    return blocos.join(QLatin1Char(' ')).trimmed();
}
QString ExtrairAlfanumericos(const QString &texto) { return filtrarCaracteres(texto, CaractereEhAlfanumerico); }

QString ExtrairCaracteresDoConjunto(const QString &texto, const QByteArray &conjunto)
{
    // The limit must come before the narrowing to char: code 0x141 would otherwise become 0x41 and
    // match "A".
    return filtrarCaracteres(texto, [&](QChar c) { return c.unicode() <= 255 && conjunto.contains(char(c.unicode())); });
}

QString RemoverMascaraDocumento(const QString &texto)
{
    static const QString mascara = QStringLiteral(" (),-./");
    return filtrarCaracteres(texto, [](QChar c) { return !mascara.contains(c); });
}

// The table has 64 entries, one for each code from 192 to 255, and code 192 is entry 0. Lower
// codes pass unchanged. The unsigned parameter keeps the index from going negative.
char LetraSemAcento(unsigned char c)
{
    static const char tabela[] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
    if (c < 192)
        return char(c);
    return tabela[c - 192];
}

QString TextoSemAcentos(const QString &texto)
{
    bool simples = true;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Text with only codes 32 to 126, backspace, LF and CR needs no conversion and takes the
        // short way out.
        if (u > 126 || (u < 32 && u != 8 && u != 10 && u != 13)) {
            simples = false;
            break;
        }
    }
    if (simples)
        return TextoNativo(texto);
    const QByteArray ansi = paraWindows1252(texto);
    // The buffer starts uninitialized; the loop below writes every position, one character per
    // Windows-1252 byte.
    QString r(ansi.size(), Qt::Uninitialized);
    QChar *saida = r.data();
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const auto s = static_cast<unsigned char>(LetraSemAcento(static_cast<unsigned char>(ansi.at(i))));
        // What is still outside the accepted codes becomes a blank, tab included, so the length is
        // kept.
        const bool mantido = s == 8 || s == 10 || s == 13 || (s >= 32 && s <= 126);
        saida[i] = QChar(mantido ? s : ' ');
    }
    return TextoNativo(r);
}

// Empty text is not numeric, but it passes the three tests below.
bool TextoEhNumerico(const QString &texto) { return !texto.isEmpty() && todos(texto, CaractereEhDigito); }
bool TextoEhAlfanumerico(const QString &texto) { return todos(texto, CaractereEhAlfanumerico); }
bool TextoEhHexadecimal(const QString &texto) { return todos(texto, CaractereEhHexadecimal); }
bool TextoEhBinario(const QString &texto) { return todos(texto, CaractereEhBinario); }

bool TextoEhBase64(const QString &texto)
{
    // Only whole groups of four pass, with at most two "=" at the end; one further in is refused
    // by CaractereEhBase64, as are line breaks.
    if (texto.isEmpty() || texto.size() % 4 != 0)
        return false;
    qsizetype f = texto.size();
    while (f > 0 && texto.at(f - 1) == QLatin1Char('='))
        --f;
    if (texto.size() - f > 2)
        return false;
    return todos(QString(texto.left(f)), CaractereEhBase64);
}

// Unaccented ASCII letters only; accented ones fail this test and those built on it.
bool CaractereEhLetra(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool CaractereEhDigito(QChar c) { return ehDigitoAscii(c); }
bool CaractereEhAlfanumerico(QChar c) { return CaractereEhLetra(c) || CaractereEhDigito(c); }
bool CaractereEhHexadecimal(QChar c)
{
    const char16_t u = c.unicode();
    return CaractereEhDigito(c) || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}
bool CaractereEhBinario(QChar c) { return c.unicode() == '0' || c.unicode() == '1'; }
bool CaractereEhBase64(QChar c)
{
    return CaractereEhAlfanumerico(c) || c.unicode() == '+' || c.unicode() == '/';
}
