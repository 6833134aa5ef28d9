/*
 * Works out and creates the folders where documents are saved, starting from a base folder and
 * adding levels for CNPJ, IE, model, date and a literal. GetPath does the main work: the
 * separation flags fill OrdenacaoPath when it is empty, and the list then gives the order of the
 * levels. The two download methods pick another base through baseDownload and hand it to GetPath.
 * The folder getters supply defaults under the program folder, and Assign and GravarIni go through
 * them, so they carry those folders resolved. Reading and writing settings needs a session name in
 * TConfiguracoes.
 */
#include "dfe/config/TArquivosConf.h"

#include "dfe/config/TConfiguracoes.h"
#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/ArquivoIni.h"

#include <QDir>

QString TOrdenacaoPathItem::GetDisplayName() const
{
    switch (Item) {
    case TTagOrdenacaoPath::opNenhum: return QStringLiteral("(nenhum)");
    case TTagOrdenacaoPath::opCNPJ: return QStringLiteral("CNPJ");
    case TTagOrdenacaoPath::opModelo: return QStringLiteral("Modelo");
    case TTagOrdenacaoPath::opData: return QStringLiteral("Data");
    case TTagOrdenacaoPath::opLiteral: return QStringLiteral("Literal");
    case TTagOrdenacaoPath::opIE: return QStringLiteral("IE");
    }
    // Reached only by a value outside the enumeration, such as one cast from a number; the result
    // is then a null string.
    return {};
}

// Writes the result back into armazenado, so the first read with an owner fixes the default.
// Without an owner a blank setting gets no default folder. A value that is set is trimmed and
// passed through CaminhoComBarra on each read.
QString TArquivosConf::pastaPadrao(QString& armazenado, const QString& nome) const
{
    if (armazenado.trimmed().isEmpty() && FConfiguracoes->Dono())
        armazenado = PastaDoAplicativo() + nome;
    armazenado = CaminhoComBarra(armazenado.trimmed());
    return armazenado;
}

QString TArquivosConf::PathSalvar() const { return pastaPadrao(FPathSalvar, QStringLiteral("Docs")); }
QString TArquivosConf::PathSchemas() const { return pastaPadrao(FPathSchemas, QStringLiteral("Schemas")); }

// Unlike the folders, the default is not stored here, so it follows WebServices()->ResourceName
// until a path is set. Assign stores what this returns, and from then on the path of the copy is
// fixed.
QString TArquivosConf::IniServicos() const
{
    if (FIniServicos.isEmpty())
        return PastaDoAplicativo() + FConfiguracoes->WebServices()->ResourceName + QStringLiteral(".ini");
    return FIniServicos;
}

// Day separation implies month separation, because the day folder is nested in the month folder;
// turning the month off therefore turns the day off too.
void TArquivosConf::SetSepararPorMes(bool valor)
{
    FSepararPorMes = valor;
    if (!valor)
        FSepararPorDia = false;
}

// The other half of the rule: turning the day on also turns the month on, while turning it off
// leaves the month as it was.
void TArquivosConf::SetSepararPorDia(bool valor)
{
    FSepararPorDia = valor;
    if (valor)
        FSepararPorMes = true;
}

// Returns the folder for one document after creating it on disk. With base /Docs, CNPJ, month and
// literal separation on, the CNPJ 12.345.678/0001-95, a date in March 2024 and the literal NFe,
// the result is /Docs/12345678000195/202403/NFe.
QString TArquivosConf::GetPath(const QString& aPath, const QString& literal, const QString& cnpj, const QString& ie,
                               const QDateTime& data, const QString& modeloDescr)
{
    QString pasta = aPath.isEmpty() ? PathSalvar() : aPath;
    // The list derived from the flags stays in OrdenacaoPath, so later calls use it as it is;
    // clearing it makes the next call derive it again. A list filled by the caller takes
    // precedence over this default order.
    if (OrdenacaoPath.Count() == 0) {
        if (SepararPorCNPJ)
            OrdenacaoPath.Add()->Item = TTagOrdenacaoPath::opCNPJ;
        if (SepararPorIE)
            OrdenacaoPath.Add()->Item = TTagOrdenacaoPath::opIE;
        if (SepararPorModelo)
            OrdenacaoPath.Add()->Item = TTagOrdenacaoPath::opModelo;
        if (SepararPorAno || FSepararPorMes || FSepararPorDia)
            OrdenacaoPath.Add()->Item = TTagOrdenacaoPath::opData;
        if (AdicionarLiteral)
            OrdenacaoPath.Add()->Item = TTagOrdenacaoPath::opLiteral;
    }
    auto acrescentar = [&](const QString& parte) { pasta = CaminhoComBarra(pasta) + parte; };
    for (const TOrdenacaoPathItem& item : OrdenacaoPath) {
        switch (item.Item) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString digitos = ExtrairDigitos(cnpj);
            // When the argument has no digits, the CNPJ of the certificate in the owner's facade
            // is used; if that gives none either, the level is left out.
            if (digitos.isEmpty() && FConfiguracoes->SSLDoDono())
                digitos = ExtrairDigitos(FConfiguracoes->SSLDoDono()->CertCNPJ());
            if (!digitos.isEmpty())
                acrescentar(digitos);
            break;
        }
        case TTagOrdenacaoPath::opModelo: {
            QString modelo = modeloDescr;
            if (modelo.isEmpty() && FConfiguracoes->Dono())
                modelo = FConfiguracoes->Dono()->GetNomeModeloDFe();
            acrescentar(modelo);
            break;
        }
        case TTagOrdenacaoPath::opData: {
            // An invalid date means today. For 5 March 2024, year, month and day give 2024/03/05.
            // Month and day without the year give 202403/05, the year being joined to the month so
            // that the same month of two years stays apart. The day is looked at only inside the
            // month branch, which relies on the setters keeping the month on.
            const QDate dia = (data.isValid() ? data : QDateTime::currentDateTime()).date();
            const QString ano = QString::number(dia.year()).rightJustified(4, QLatin1Char('0'));
            const QString mes = QString::number(dia.month()).rightJustified(2, QLatin1Char('0'));
            if (SepararPorAno)
                acrescentar(ano);
            if (FSepararPorMes) {
                acrescentar(SepararPorAno ? mes : ano + mes);
                if (FSepararPorDia)
                    acrescentar(QString::number(dia.day()).rightJustified(2, QLatin1Char('0')));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral:
            // Avoids a doubled level: a path that already ends in /Down stays as it is when the
            // literal is Down.
            if (!literal.isEmpty() && !CaminhoSemBarra(pasta).endsWith(literal))
                acrescentar(literal);
            break;
        case TTagOrdenacaoPath::opIE: {
            const QString digitos = ExtrairDigitos(ie);
            if (!digitos.isEmpty())
                acrescentar(digitos);
            break;
        }
        case TTagOrdenacaoPath::opNenhum: break;
        }
    }
    // mkpath also creates missing parents and succeeds when the folder already exists, so repeated
    // calls for the same folder work.
    if (!QDir().mkpath(pasta))
        throw EFxDFeException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    return pasta;
}

// An empty PathDownload is filled from PathSalvar() and kept, so a later change of PathSalvar does
// not move the downloads. The name folder comes before the levels that GetPath adds.
QString TArquivosConf::baseDownload(const QString& xNome)
{
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    if (DownloadDFe.SepararPorNome && !xNome.isEmpty())
        return CaminhoComBarra(DownloadDFe.PathDownload) + ExtrairAlfanumericos(xNome);
    return DownloadDFe.PathDownload;
}

QString TArquivosConf::GetPathDownload(const QString& xNome, const QString& cnpj, const QString& ie, const QDateTime& data)
{
    return GetPath(baseDownload(xNome), QStringLiteral("Down"), cnpj, ie, data, QString());
}

QString TArquivosConf::GetPathDownloadEvento(TpcnTpEvento tipoEvento, const QString& xNome, const QString& cnpj,
                                             const QString& ie, const QDateTime& data)
{
    QString pasta = GetPath(baseDownload(xNome), QStringLiteral("Evento"), cnpj, ie, data, QString());
    // The event type goes below everything GetPath has already created, so this last level needs
    // its own mkpath.
    if (AdicionarLiteral)
        pasta = CaminhoComBarra(pasta) + TipoEventoParaNome(tipoEvento);
    if (!QDir().mkpath(pasta))
        throw EFxDFeException(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    return pasta;
}

void TArquivosConf::Assign(const TArquivosConf& origem)
{
    FPathSalvar = origem.PathSalvar();
    FPathSchemas = origem.PathSchemas();
    FIniServicos = origem.IniServicos();
    Salvar = origem.Salvar;
    AdicionarLiteral = origem.AdicionarLiteral;
    SepararPorCNPJ = origem.SepararPorCNPJ;
    SepararPorIE = origem.SepararPorIE;
    SepararPorModelo = origem.SepararPorModelo;
    SepararPorAno = origem.SepararPorAno;
    SetSepararPorMes(origem.FSepararPorMes);
    SetSepararPorDia(origem.FSepararPorDia);
    // The target's list is replaced, not merged, so levels it had before do not mix with the
    // copied order.
    OrdenacaoPath.Clear();
    for (const TOrdenacaoPathItem& item : origem.OrdenacaoPath)
        OrdenacaoPath.Add()->Assign(item);
    DownloadDFe.Assign(origem.DownloadDFe);
}

// OrdenacaoPath is not written; only the flags are, and GetPath can derive the list from them.
void TArquivosConf::GravarIni(ArquivoIni& ini) const
{
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    ini.gravarTexto(s, QStringLiteral("PathSalvar"), PathSalvar());
    ini.gravarTexto(s, QStringLiteral("PathSchemas"), PathSchemas());
    ini.gravarTexto(s, QStringLiteral("IniServicos"), IniServicos());
    // TGeralConf and TWebServicesConf keep their own Salvar in the same section, as SalvarGer and
    // SalvarWS, so the three keys must stay different.
    ini.gravarInteiro(s, QStringLiteral("SalvarArq"), Salvar);
    ini.gravarInteiro(s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    ini.gravarInteiro(s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    ini.gravarInteiro(s, QStringLiteral("SepararPorIE"), SepararPorIE);
    ini.gravarInteiro(s, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    ini.gravarInteiro(s, QStringLiteral("SepararPorAno"), SepararPorAno);
    ini.gravarInteiro(s, QStringLiteral("SepararPorMes"), FSepararPorMes);
    ini.gravarInteiro(s, QStringLiteral("SepararPorDia"), FSepararPorDia);
    ini.gravarTexto(s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    ini.gravarInteiro(s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const ArquivoIni& ini)
{
    const QString s = FConfiguracoes->SessaoIni();
    if (s.isEmpty())
        return;
    FPathSalvar = ini.lerTexto(s, QStringLiteral("PathSalvar"), PathSalvar());
    FPathSchemas = ini.lerTexto(s, QStringLiteral("PathSchemas"), PathSchemas());
    FIniServicos = ini.lerTexto(s, QStringLiteral("IniServicos"), IniServicos());
    Salvar = ini.lerInteiro(s, QStringLiteral("SalvarArq"), Salvar) != 0;
    AdicionarLiteral = ini.lerInteiro(s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral) != 0;
    SepararPorCNPJ = ini.lerInteiro(s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ) != 0;
    SepararPorIE = ini.lerInteiro(s, QStringLiteral("SepararPorIE"), SepararPorIE) != 0;
    SepararPorModelo = ini.lerInteiro(s, QStringLiteral("SepararPorModelo"), SepararPorModelo) != 0;
    SepararPorAno = ini.lerInteiro(s, QStringLiteral("SepararPorAno"), SepararPorAno) != 0;
    // The month is applied before the day, which settles a contradictory file: with
    // SepararPorMes=0 and SepararPorDia=1 the first call turns both off and the second turns both
    // on.
    SetSepararPorMes(ini.lerInteiro(s, QStringLiteral("SepararPorMes"), FSepararPorMes) != 0);
    SetSepararPorDia(ini.lerInteiro(s, QStringLiteral("SepararPorDia"), FSepararPorDia) != 0);
    DownloadDFe.PathDownload = ini.lerTexto(s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = ini.lerInteiro(s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome) != 0;
}
