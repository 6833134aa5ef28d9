#pragma once
// Windows-1252 and code page 850 (the DOS Latin-1 of receipt printers), our own tables.
// Every byte decodes to one character and encodes back to itself; a character outside the page
// becomes the substitute byte.

#include <QByteArray>
#include <QString>

enum class PaginaCodigo { Windows1252, Cp850 };

QString decodificar(PaginaCodigo pagina, const QByteArray &bytes);
QByteArray codificar(PaginaCodigo pagina, const QString &texto, char substituto = '?');
// True when every character of the text exists in the page.
bool cabeNaPagina(PaginaCodigo pagina, const QString &texto);

inline QString deWindows1252(const QByteArray &b) { return decodificar(PaginaCodigo::Windows1252, b); }
inline QByteArray paraWindows1252(const QString &t) { return codificar(PaginaCodigo::Windows1252, t); }
inline QString deCp850(const QByteArray &b) { return decodificar(PaginaCodigo::Cp850, b); }
inline QByteArray paraCp850(const QString &t) { return codificar(PaginaCodigo::Cp850, t); }
