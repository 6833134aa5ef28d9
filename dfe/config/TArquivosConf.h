/*
 * Holds the settings that decide where files go, together with the ordered list of folder levels
 * used to build a path. The flags say which levels are wanted and TOrdenacaoPath gives their
 * order; GetPath fills the list from the flags when it finds it empty. Month and day separation
 * sit behind setters because each can change the other.
 */
#pragma once

#include "dfe/enums/ConversaoEventos.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ArquivoIni;
class TConfiguracoes;

enum class TTagOrdenacaoPath : quint8 { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

class TOrdenacaoPathItem {
public:
    TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
    void Assign(const TOrdenacaoPathItem& origem) { Item = origem.Item; }
    QString GetDisplayName() const;
};

class TOrdenacaoPath {
public:
    // The pointer goes into the list's own storage, so use it at once: the next Add or a Clear can
    // invalidate it.
    TOrdenacaoPathItem* Add()
    {
        FItens.append(TOrdenacaoPathItem());
        return &FItens.last();
    }
    // indice must be from 0 to Count() - 1.
    TOrdenacaoPathItem& Items(qsizetype indice) { return FItens[indice]; }
    qsizetype Count() const { return FItens.size(); }
    void Clear() { FItens.clear(); }
    // Constant iterators keep a range loop from detaching a QList whose data is shared.
    auto begin() const { return FItens.cbegin(); }
    auto end() const { return FItens.cend(); }

private:
    QList<TOrdenacaoPathItem> FItens;
};

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
    void Assign(const TDownloadConf& origem) { *this = origem; }
};

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes* dono) : FConfiguracoes(dono) {}
    virtual ~TArquivosConf() = default;

    // Empty settings read as the program folder + "Docs" / "Schemas" / the table's name + ".ini".
    QString PathSalvar() const;
    void SetPathSalvar(const QString& valor) { FPathSalvar = valor; }
    QString PathSchemas() const;
    void SetPathSchemas(const QString& valor) { FPathSchemas = valor; }
    QString IniServicos() const;
    void SetIniServicos(const QString& valor) { FIniServicos = valor; }
    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return FSepararPorMes; }
    void SetSepararPorMes(bool valor);
    bool SepararPorDia() const { return FSepararPorDia; }
    void SetSepararPorDia(bool valor);
    TOrdenacaoPath OrdenacaoPath;
    TDownloadConf DownloadDFe;

    // Not const, since it can fill OrdenacaoPath. It also creates the folder on disk and raises
    // EFxDFeException when that fails.
    virtual QString GetPath(const QString& aPath, const QString& literal, const QString& cnpj = QString(),
                            const QString& ie = QString(), const QDateTime& data = QDateTime(),
                            const QString& modeloDescr = QString());
    QString GetPathDownload(const QString& xNome = QString(), const QString& cnpj = QString(),
                            const QString& ie = QString(), const QDateTime& data = QDateTime());
    QString GetPathDownloadEvento(TpcnTpEvento tipoEvento, const QString& xNome = QString(),
                                  const QString& cnpj = QString(), const QString& ie = QString(),
                                  const QDateTime& data = QDateTime());

    virtual void Assign(const TArquivosConf& origem);
    virtual void GravarIni(ArquivoIni& ini) const;
    virtual void LerIni(const ArquivoIni& ini);

protected:
    // Not owned, and used without a null check, so it must stay valid while this object is in use.
    TConfiguracoes* FConfiguracoes;

private:
    QString pastaPadrao(QString& armazenado, const QString& nome) const;
    QString baseDownload(const QString& xNome);
    // Mutable because the const getters write the resolved folder back.
    mutable QString FPathSalvar, FPathSchemas;
    QString FIniServicos;
    bool FSepararPorMes = false;
    bool FSepararPorDia = false;
};
