// What the authority checks in a note beyond its schema and signature: its published rules, its own
// database, and the store that keeps what it authorised across a restart.

#include "sefaz/SefazSimulada.h"

#include "sefaz/SefazXml.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace quelvar::testsupport {

namespace {

QString pastaNotas(const QString &dados) { return QDir(dados).filePath(QStringLiteral("sefaz-simulada/notas")); }
QString arquivoInutilizadas(const QString &dados) { return QDir(dados).filePath(QStringLiteral("sefaz-simulada/inutilizacoes.txt")); }

bool gravar(const QString &caminho, const QByteArray &conteudo)
{
    // QSaveFile does not create directories, so the folder is made first. The target is replaced
    // on commit, and a failed write leaves the previous content in place.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
}

}  // namespace

QDateTime SefazSimulada::relogio() const
{
    // The base time is the fixed clock from the options when one is set, otherwise the current UTC
    // time. FDeslocamento shifts either of them by seconds.
    return (FOpcoes.relogio.isValid() ? FOpcoes.relogio : QDateTime::currentDateTimeUtc()).addSecs(FDeslocamento);
}

ContextoRegras SefazSimulada::contexto() const
{
    ContextoRegras c;
    c.cUF = FOpcoes.cUF;
    c.tpAmb = FOpcoes.tpAmb;
    c.recebimento = relogio();
    c.csc = FOpcoes.csc;
    c.soChave = !FOpcoes.regrasPublicadas;
    return c;
}

Recusa SefazSimulada::conferirNota(const QString &nfe) const { return regraQuebrada(nfe, contexto()); }

// Refines the status found so far by what is stored: the state of an earlier note, the voided
// ranges and the deadline. Without the published rules the status passes unchanged.
int SefazSimulada::naBase(int natural, const QString &chave, const QString &numeroChave, const QString &nfe) const
{
    if (!FOpcoes.regrasPublicadas)
        return natural;
    // For 204 the stored note has this same key. For 539 another key holds the number, and
    // FNumeros tells which one.
    const QString guardada = natural == 204 ? chave : (natural == 539 ? FNumeros.value(numeroChave) : QString());
    if (!guardada.isEmpty()) {
        // A stored note with status 101 turns the answer into 218, and one with 110 or 301 to 303
        // into 205. Other states leave the duplicate status as it was.
        const int situacao = FNotas.value(guardada).cStat;
        if (situacao == 101)
            return 218;
        if (situacao == 110 || (situacao >= 301 && situacao <= 303))
            return 205;
        return natural;
    }
    // From here on only a note about to be authorised is of interest, and other statuses are
    // returned as they are.
    if (natural != 100)
        return natural;
    const QStringList n = numeroChave.split(QLatin1Char('|'));  // issuer|model|series|number
    for (const QString &faixa : FInutilizadas) {
        const QStringList f = faixa.split(QLatin1Char('|'));  // CNPJ|model|series|first|last
        // The size test comes first because the fields are then read by index. Series are compared
        // as numbers, so 001 equals 1, and both ends of the range count: number 20 in a range from
        // 10 to 20 gives 206.
        if (f.size() == 5 && f[0] == n[0] && f[1] == n[1] && f[2].toInt() == n[2].toInt() && n[3].toInt() >= f[3].toInt() &&
            n[3].toInt() <= f[4].toInt())
            return 206;
    }
    return foraDePrazo(nfe, contexto()) ? 150 : 100;
}

void SefazSimulada::carregar()
{
    // Without a data folder nothing is read or stored, and the state lives in memory only.
    if (FOpcoes.pastaDados.isEmpty())
        return;
    const QDir pasta(pastaNotas(FOpcoes.pastaDados));
    for (const QString &nome : pasta.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Nota n;
        n.chave = o.value(QStringLiteral("chave")).toString();
        n.emitente = o.value(QStringLiteral("emitente")).toString();
        n.serie = o.value(QStringLiteral("serie")).toInt();
        n.numero = o.value(QStringLiteral("numero")).toInt();
        n.cStat = o.value(QStringLiteral("cStat")).toInt();
        n.nProt = o.value(QStringLiteral("nProt")).toString();
        n.xml = o.value(QStringLiteral("xml")).toString().toUtf8();
        for (const QJsonValue &e : o.value(QStringLiteral("eventos")).toArray())
            n.eventos << e.toString();
        // A file that is not valid JSON gives an empty object and is dropped here too. The full
        // length is needed because the model is cut out of the key below.
        if (n.chave.size() != 44)
            continue;
        FNotas.insert(n.chave, n);
        // Rebuilds the index with the same issuer|model|series|number text that naBase splits. The
        // model is the two digits at position 20 of the key.
        FNumeros.insert(n.emitente + QLatin1Char('|') + n.chave.mid(20, 2) + QLatin1Char('|') + QString::number(n.serie) +
                            QLatin1Char('|') + QString::number(n.numero),
                        n.chave);
        // The sequence is the protocol number less its fixed base, so 135000000000007 gives 7, and
        // the largest one wins. A missing protocol counts as 0 and gives a negative value, which
        // changes nothing.
        FSequencia = std::max(FSequencia, n.nProt.toLongLong() - 135000000000000);
        // Events have protocols from the same sequence, so theirs must be counted as well.
        for (const QString &e : std::as_const(n.eventos))
            FSequencia = std::max(FSequencia, campo(e, QStringLiteral("nProt")).toLongLong() - 135000000000000);
    }
    QFile inut(arquivoInutilizadas(FOpcoes.pastaDados));
    // The range is the text before the first space of a line. A file that cannot be opened leaves
    // the set as it is.
    if (inut.open(QIODevice::ReadOnly))
        for (const QString &l : QString::fromUtf8(inut.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            FInutilizadas.insert(l.section(QLatin1Char(' '), 0, 0));
    // Protocols of voided ranges come after the notes' own: the next one is never one already given.
    FSequencia += FInutilizadas.size();
}

void SefazSimulada::guardar(const Nota &n) const
{
    if (FOpcoes.pastaDados.isEmpty())
        return;
    // The field names must stay the same as those carregar reads, or a note would come back
    // incomplete after a restart.
    QJsonObject o{{QStringLiteral("chave"), n.chave},   {QStringLiteral("emitente"), n.emitente},
                  {QStringLiteral("serie"), n.serie},   {QStringLiteral("numero"), n.numero},
                  {QStringLiteral("cStat"), n.cStat},   {QStringLiteral("nProt"), n.nProt},
                  {QStringLiteral("xml"), QString::fromUtf8(n.xml)}};
    o.insert(QStringLiteral("eventos"), QJsonArray::fromStringList(n.eventos));
    // The file is named after the key, so storing a note again replaces its earlier state. A
    // failed write gives a warning and the note remains in memory.
    if (!gravar(QDir(pastaNotas(FOpcoes.pastaDados)).filePath(n.chave + QStringLiteral(".json")), QJsonDocument(o).toJson()))
        qWarning("SEFAZ simulada: a nota %s não foi guardada", qPrintable(n.chave));
}

void SefazSimulada::guardarInutilizadas() const
{
    if (FOpcoes.pastaDados.isEmpty())
        return;
    QStringList faixas(FInutilizadas.begin(), FInutilizadas.end());
    // Sorting gives the file the same line order for the same ranges, whatever order the container
    // yields them in.
    faixas.sort();
    if (!gravar(arquivoInutilizadas(FOpcoes.pastaDados), (faixas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()))
        qWarning("SEFAZ simulada: as inutilizações não foram guardadas");
}

}  // namespace quelvar::testsupport
