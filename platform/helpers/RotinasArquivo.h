#pragma once
// Date, file and ini helpers.

#include <QDateTime>
#include <QString>

// Second minus first, in days (with the fraction of a day).
double DiasEntreDatas(const QDateTime &primeira, const QDateTime &segunda);
// The file's modification date and time; 01/01/1999 00:00 when it cannot be read. Never raises.
QDateTime DataDoArquivo(const QString &arquivo);
// True when the file exists and is not empty. An existing file that cannot be read raises as
// TamanhoArquivoMB does.
bool ArquivoExisteComConteudo(const QString &arquivo);
// The file's size in megabytes (bytes / 1024 / 1024, not rounded); throws std::runtime_error with the
// system's words when the file cannot be opened for reading.
double TamanhoArquivoMB(const QString &arquivo);
// When the folder exists, moves its contents (every entry) or the folder itself to the trash, without
// asking; true when everything went there.
bool ApagarPasta(const QString &pasta, bool somenteConteudo);
// Writes one text into an ini file (looked up without regard to case); throws ErroIni when it cannot.
void GravarValorIni(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo);
// Reads one text from "Vandrel.ini" in the program's folder.
QString LerIniVandrel(const QString &secao, const QString &chave, const QString &padrao);
