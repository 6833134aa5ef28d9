#pragma once

// Small file-system services: the program's folder, path slashes, listing, writing and logging.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString PastaDoAplicativo();  // ends with "/"
QString CaminhoComBarra(const QString &caminho);
QString CaminhoSemBarra(const QString &caminho);
bool ExistemArquivos(const QString &mascara);

enum class OrdenacaoArquivos { Sistema = 0, DataHora = 1, Nome = 2 };
enum class OrdemArquivos { Crescente = 1, Decrescente = 2 };
void ListarArquivos(const QString &mascara, QStringList &lista, bool comCaminho = true,
                    OrdenacaoArquivos ordenacao = OrdenacaoArquivos::Nome,
                    OrdemArquivos ordem = OrdemArquivos::Crescente);

// Raises EFxErroArquivo on file-system errors. Empty data on an existing file leaves it untouched.
void GravarTextoEmArquivo(const QString &arquivo, const QByteArray &dados, bool acrescentar = false,
                          bool quebraDeLinha = true, bool criarPastas = true);
void GravarArquivo(const QString &arquivo, const QByteArray &dados, bool criarPastas = true);
// Never raises.
void GravarLog(const QString &arquivo, const QByteArray &texto, bool traduzir = false);

// Linux executables carry no version resource: the version of the running program is given for its
// own file, an empty text for any other.
QString VersaoDoArquivo(const QString &arquivo);

// Loads a shared library by name and looks up a function; nullptr when either fails.
void *LocalizarFuncaoBiblioteca(const QString &biblioteca, const QString &funcao);
bool DescarregarBiblioteca(const QString &biblioteca);
QString CodigoDeErroHexa(quint32 codigo);
