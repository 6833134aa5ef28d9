#pragma once
// The tax tables the program carries: the IBPT tables of the eight states the login loads, the
// older national IBPT table and the ANP fuel-product table. Each is written in the program's folder,
// byte for byte, only when no file of that name exists; an existing file is never touched. The
// states' tables are the IBPT's publication 25.1.E (expired) under the names the login reads; the
// national and ANP tables are samples in their publishers' formats. A shop replaces them with the
// IBPT's and ANP's current publications.
#include <QString>
#include <QStringList>

// The file names, in the order they are written.
QStringList tabelasDosRecursos();
// The built-in content of one of them.
QByteArray conteudoDaTabela(const QString& nome);
// Writes the missing ones into the folder; throws std::runtime_error when one cannot be written.
void gravarTabelasDosRecursos(const QString& pasta);
