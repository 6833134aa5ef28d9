/*
 * Declares the text toolbox that number formatting and version comparison also draw on. Functions
 * return a new value and leave their arguments alone, except DividirTexto, which adds to the list
 * it is given. Variants ending in Bytes measure in bytes, the others in UTF-16 units, so the same
 * accented text can have two widths. Passing the wrong kind of width misaligns fixed columns.
 */
#pragma once

// Plain text routines of the fiscal framework. Text is QString (UTF-16), byte strings are QByteArray.
// Positions count from 1 and 0 means not found.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct OpcoesSubstituicao {
    // When false, only the first match is replaced.
    bool todas = true;
    // Has no effect if the searched text has no letters with case.
    bool ignorarCaixa = false;
};

// Replacing and searching
QString SubstituirOcorrencias(const QString &texto, const QString &antigo, const QString &novo,
                              OpcoesSubstituicao opcoes = {});
// The text to remove comes first here, while SubstituirOcorrencias takes the full text first.
QString RemoverOcorrencias(const QString &antigo, const QString &texto);
// Unlike SubstituirOcorrencias, it passes novo through TextoNativo before replacing, and it always
// replaces every match with case respected.
QString SubstituirSeExistir(const QString &texto, const QString &antigo, const QString &novo);
int ContarOcorrencias(const QString &texto, const QString &sub);
// The three position functions take the searched part first and the full text second.
int PosicaoDaOcorrencia(const QByteArray &sub, const QByteArray &bytes, int n);
int PosicaoDaUltimaOcorrencia(const QString &sub, const QString &texto);
int PosicaoEmBytes(const QByteArray &sub, const QByteArray &bytes, int inicio);
bool TextoEstaNaLista(const QString &texto, const QStringList &lista);
// With aparar, a text of blanks counts as empty and gives the default.
QString TextoOuPadrao(const QString &texto, const QString &padrao, bool aparar = true);
bool SemConteudo(const QString &texto);
bool ComConteudo(const QString &texto);

// Padding, cutting and justification
QString CompletarDireita(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
// Padding functions also cut, so the result has exactly largura positions whenever it is positive.
QString CompletarEsquerda(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
QString CompletarCentro(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
QByteArray CompletarDireitaBytes(const QByteArray &texto, int largura, char preenchimento = ' ');
QByteArray CompletarEsquerdaBytes(const QByteArray &texto, int largura, char preenchimento = ' ');
QByteArray CompletarCentroBytes(const QByteArray &texto, int largura, char preenchimento = ' ');
QString PreencherComZeros(const QString &texto, int largura);
QString NumeroComZeros(qint64 numero, int largura);
// Same result as NumeroComZeros.
QString CodigoComZeros(qint64 numero, int largura);
QString RemoverZerosEsquerda(const QString &texto);
QString TextoDeEspacos(int n);
// The text is first cut to largura; without any separator it is padded like CompletarDireita.
QString JustificarTexto(const QString &texto, int largura, const QString &separador = QStringLiteral(" "),
                        QChar preenchimento = QLatin1Char(' '), bool aparar = true);
QString InicioDoTexto(const QString &texto, int n);
int TamanhoDoTexto(const QString &texto);

// Lines
QString NormalizarQuebrasDeLinha(const QString &texto, const QString &terminador = QStringLiteral("\r\n"));
QString DividirEmLinhas(const QString &texto, int largura, QChar separador = QLatin1Char(' '));
// Breaks are LF here, while DividirEmLinhas returns CRLF.
QByteArray QuebrarLinhasEmBytes(const QByteArray &bytes, int largura, int maximoDeLinhas = 0,
                                bool completar = false);
QString RemoverTerminadorFinal(const QString &texto, const QString &terminador = QStringLiteral("\r\n"));
// Returns how many pieces this call added; lista is not cleared, so earlier items stay. Empty text
// adds none.
int DividirTexto(const QString &texto, QChar delimitador, QStringList &lista, QChar aspas = QLatin1Char('"'));
// Gives a blank when no candidate occurs.
QChar DetectarSeparador(const QString &texto, const QString &candidatos = QStringLiteral(";,|"));

// Character filters and tests
QString ExtrairDigitos(const QString &texto);
// The digits of an access key in groups of four, as printed.
QString FormatarChaveEmBlocos(const QString &chave);
QString ExtrairAlfanumericos(const QString &texto);
QString ExtrairCaracteresDoConjunto(const QString &texto, const QByteArray &conjunto);
QString RemoverMascaraDocumento(const QString &texto);
QString TextoSemAcentos(const QString &texto);
// Expects a single-byte code, as TextoSemAcentos supplies from Windows-1252, not a UTF-16 unit.
char LetraSemAcento(unsigned char codigo);
bool TextoEhNumerico(const QString &texto);
bool TextoEhAlfanumerico(const QString &texto);
bool TextoEhHexadecimal(const QString &texto);
bool TextoEhBinario(const QString &texto);
// Checks the form only; nothing is decoded.
bool TextoEhBase64(const QString &texto);
bool CaractereEhLetra(QChar c);
bool CaractereEhDigito(QChar c);
bool CaractereEhAlfanumerico(QChar c);
bool CaractereEhHexadecimal(QChar c);
bool CaractereEhBinario(QChar c);
bool CaractereEhBase64(QChar c);

// Trims blanks and control characters (codes up to 32) at both ends.
QString Aparar(const QString &texto);
