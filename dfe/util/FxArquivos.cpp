/*
 * Collects file, path, log and shared-library helpers. Listing splits a mask into folder and
 * filter, then sorts by text keys. All writing passes through one routine, which replaces a file
 * whole or appends under an exclusive lock; the log variant swallows its errors. Loaded libraries
 * stay in a process-wide map until they are explicitly unloaded.
 */
#include "dfe/util/FxArquivos.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/Caminhos.h"
#include "platform/core/GravacaoArquivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <QTimeZone>

#include <sys/file.h>
#include <cerrno>
#include <memory>

namespace {

void separarMascara(const QString &mascara, QString &pasta, QString &filtro)
{
    const QFileInfo info(mascara);
    if (!mascara.contains(QLatin1Char('*')) && !mascara.contains(QLatin1Char('?')) && info.isDir()) {
        pasta = mascara;
        filtro = QStringLiteral("*");
        return;
    }
    pasta = info.path();
    filtro = info.fileName();
}

QMap<QString, std::shared_ptr<QLibrary>> &bibliotecas()
{
    // Created on first use and shared by the lookup and unload functions; it has no lock of its
    // own.
    static QMap<QString, std::shared_ptr<QLibrary>> mapa;
    return mapa;
}

}  // namespace

QString PastaDoAplicativo()
{
    return CaminhoComBarra(PastaDoPrograma());
}

QString CaminhoComBarra(const QString &caminho)
{
    const QString c = Aparar(caminho);
    // An empty path stays empty, because adding a slash would turn it into the root folder. A
    // trailing backslash also counts as a separator.
    if (c.isEmpty() || c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\')))
        return c;
    return c + QLatin1Char('/');
}

QString CaminhoSemBarra(const QString &caminho)
{
    QString c = Aparar(caminho);
    // Removes every trailing separator, so "notas//" becomes "notas".
    while (!c.isEmpty() && (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))))
        c.chop(1);
    return c;
}

bool ExistemArquivos(const QString &mascara)
{
    QStringList lista;
    // Subfolders and hidden entries count as well, since the listing includes them; the order is
    // irrelevant here, so sorting is skipped.
    ListarArquivos(mascara, lista, false, OrdenacaoArquivos::Sistema);
    return !lista.isEmpty();
}

void ListarArquivos(const QString &mascara, QStringList &lista, bool comCaminho, OrdenacaoArquivos ordenacao,
                    OrdemArquivos ordem)
{
    lista.clear();
    QString pasta, filtro;
    separarMascara(mascara, pasta, filtro);
    const QDir dir(pasta);
    const QFileInfoList entradas =
        dir.entryInfoList(QStringList{filtro}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::NoSort);
    QStringList chaves;
    for (const QFileInfo &e : entradas) {
        const QString nome = comCaminho ? CaminhoComBarra(pasta) + e.fileName() : e.fileName();
        // The time goes in front of the name so that a plain text sort orders by date, with the
        // name deciding between equal times.
        if (ordenacao == OrdenacaoArquivos::DataHora)
            chaves.append(DataHoraParaTextoCompacto(e.lastModified()) + QLatin1Char('|') + nome);
        else
            chaves.append(nome);
    }
    if (ordenacao == OrdenacaoArquivos::DataHora)
        chaves.sort(Qt::CaseSensitive);
    else if (ordenacao == OrdenacaoArquivos::Nome)
        chaves.sort(Qt::CaseInsensitive);
    // The system order is left as it came, even when descending order is requested.
    if (ordem == OrdemArquivos::Decrescente && ordenacao != OrdenacaoArquivos::Sistema)
        std::reverse(chaves.begin(), chaves.end());
    // Cuts at the first bar only, so a name that itself contains a bar, such as "a|b.xml", comes
    // back whole.
    for (QString &c : chaves)
        lista.append(ordenacao == OrdenacaoArquivos::DataHora ? c.mid(c.indexOf(QLatin1Char('|')) + 1) : c);
}

void GravarTextoEmArquivo(const QString &arquivo, const QByteArray &dados, bool acrescentar, bool quebraDeLinha,
                          bool criarPastas)
{
    if (arquivo.isEmpty())
        return;
    const QFileInfo info(arquivo);
    // Empty data never truncates an existing file, even when not appending; a file that does not
    // exist yet is still created.
    if (info.exists() && dados.isEmpty())
        return;
    if (!info.exists() && criarPastas && !QDir().mkpath(info.absolutePath()))
        throw EFxErroArquivo(QStringLiteral("Não foi possível criar a pasta %1").arg(info.absolutePath()));
    QByteArray tudo = dados;
    // Added after the empty-data test, so a line break alone is never appended to an existing
    // file.
    if (quebraDeLinha)
        tudo.append("\r\n");
    // A whole file takes its name only once written: a reader or a full disk never sees half of it.
    if (!acrescentar || !info.exists()) {
        if (const QString erro = gravarArquivoInteiro(arquivo, tudo); !erro.isEmpty())
            throw EFxErroArquivo(erro);
        return;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFxErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f.errorString()));
    // Other writers wait while this one appends.
    if (::flock(f.handle(), LOCK_EX) != 0)
        throw EFxErroArquivo(QStringLiteral("Não foi possível bloquear o arquivo %1").arg(arquivo));
    // The flush pushes the buffered bytes out while the lock is still held, so another writer
    // cannot slip in between. A short write counts as a failure, and the lock is released before
    // the error is raised.
    const bool ok = f.write(tudo) == tudo.size() && f.flush();
    ::flock(f.handle(), LOCK_UN);
    if (!ok)
        throw EFxErroArquivo(QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(arquivo, f.errorString()));
}

void GravarArquivo(const QString &arquivo, const QByteArray &dados, bool criarPastas)
{
    GravarTextoEmArquivo(arquivo, dados, false, false, criarPastas);
}

void GravarLog(const QString &arquivo, const QByteArray &texto, bool traduzir)
{
    if (arquivo.isEmpty())
        return;
    // A log that cannot be written must not interrupt the operation being logged, so every
    // exception ends here.
    try {
        const QByteArray linha = traduzir ? TextoParaBytesAnsi(TraduzirNaoImprimiveis(texto)) : texto;
        GravarTextoEmArquivo(arquivo, linha, true, true, true);
    } catch (...) {
    }
}

QString VersaoDoArquivo(const QString &arquivo)
{
    if (!QCoreApplication::instance())
        return QString();
    const QString proprio = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Canonical paths resolve symbolic links, so the program is recognized through a link too.
    // They are empty for missing files, and the first test keeps two empty paths from matching.
    if (!proprio.isEmpty() && QFileInfo(arquivo).canonicalFilePath() == proprio)
        return QCoreApplication::applicationVersion();
    return QString();
}

void *LocalizarFuncaoBiblioteca(const QString &biblioteca, const QString &funcao)
{
    auto &mapa = bibliotecas();
    auto it = mapa.find(biblioteca);
    // Only successful loads enter the map, so a library that failed is tried again on the next
    // call. The key is the name as given, so two spellings of one library make two entries.
    if (it == mapa.end()) {
        auto lib = std::make_shared<QLibrary>(biblioteca);
        if (!lib->load())
            return nullptr;
        it = mapa.insert(biblioteca, lib);
    }
    return reinterpret_cast<void *>(it.value()->resolve(funcao.toLatin1().constData()));
}

bool DescarregarBiblioteca(const QString &biblioteca)
{
    auto &mapa = bibliotecas();
    auto it = mapa.find(biblioteca);
    // A library that was never loaded counts as unloaded. Otherwise the entry goes even if unload
    // reports failure, and function pointers obtained from the library must no longer be used.
    if (it == mapa.end())
        return true;
    const bool ok = it.value()->unload();
    mapa.erase(it);
    return ok;
}

QString CodigoDeErroHexa(quint32 codigo)
{
    // Zero means "use the last system error", so errno must still be untouched by other calls.
    // Code 255 gives "000000FF", and 0 with errno at 2 gives "00000002".
    const quint32 c = codigo != 0 ? codigo : quint32(errno);
    return QString::number(c, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
