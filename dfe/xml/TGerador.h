#pragma once

#include "dfe/xml/TipoCampo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Options of the XML writer; the document writers copy the component's settings into them.
class TGeradorOpcoes {
public:
    QChar DecimalChar = QLatin1Char('.');
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int NivelIdentacao = 0;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha;
};

// Writes XML field by field under the layout's size and occurrence rules. It never stops on a bad
// value: every breach becomes an alert in ListaDeAlertas and the element is still written.
//
// Values (QVariant): text, integers, double (or anything convertible to double), QDate, QTime,
// QDateTime (its own date and time fields are written, no offset) and bool.
class TGerador {
public:
    TGerador() = default;

    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QStringList LayoutArquivoTXT;  // empty: no TXT output
    QStringList ListaDeAlertas;
    QString TagNivel;
    QString IDNivel;
    TGeradorOpcoes Opcoes;
    QString Prefixo;
    QString IgnorarTagNivel;       // "|item|item|"
    QString IgnorarTagIdentacao;   // "|item|item|"

    void wGrupo(const QString &TAG, const QString &ID = QString(), bool Identar = true);
    void wCampo(TpcnTipoCampo Tipo, const QString &ID, const QString &TAG, qint16 min, qint16 max,
                qint16 ocorrencias, const QVariant &valor, const QString &Descricao = QString(),
                bool ParseTextoXML = true, const QString &Atributo = QString());
    void wCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                       bool obrigatorio = true, bool PreencheZeros = true);
    void wCampoCNPJ(const QString &ID, const QString &CNPJ, int cPais, bool obrigatorio);
    void wAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta);
    void wTexto(const QString &Texto);

    // TXT layout mode (active only while LayoutArquivoTXT holds lines).
    void gtNivel(const QString &ID);
    void gtCampo(const QString &Tag, const QString &ConteudoProcessado);
    void gtAjustarRegistros(const QString &ID);

private:
    struct ListaCache {
        QString texto;
        QStringList itens;
    };
    static const QStringList &itensDaLista(const QString &lista, ListaCache &cache);
    void acrescentarIndentacao();
    ListaCache m_listaNivel;
    ListaCache m_listaIdentacao;
};
