#pragma once
// The tax tables the program carries: the IBPT tables of the eight states the login loads, the
// older national IBPT table and the ANP fuel-product table. Each is written beside the program,
// byte for byte, only when no file of that name exists; an existing file is never touched. The
// tables shipped are samples in the publishers' formats: a shop replaces them with IBPT's and
// ANP's current publications.
#include <QString>
#include <QStringList>

// The file names, in the order they are written.
QStringList tabelasDosRecursos();
// The built-in content of one of them.
QByteArray conteudoDaTabela(const QString& nome);
// Writes the missing ones into the folder; throws std::runtime_error when one cannot be written.
void gravarTabelasDosRecursos(const QString& pasta);
