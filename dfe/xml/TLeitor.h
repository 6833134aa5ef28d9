#pragma once

#include "dfe/xml/TipoCampo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Reads fiscal XML by tag search: cut a group out with rExtrai (it becomes Grupo), then read its
// fields with rCampo and its attributes with rAtributo. Deeper groups are cut out of shallower ones by
// level (level n searches the group last extracted at level n - 1; level 0 is Arquivo).
//
// rCampo results (QVariant): tcStr/tcEsp QString; tcInt int; decimal kinds double; tcDat, tcDatCFe,
// tcDatVcto QDate; tcHor, tcHorCFe QTime; tcDatHor, tcDatHorCFe QDateTime holding the wall-clock time
// as written (Qt::LocalTime, no offset applied). A missing field gives the empty
// value of its kind: empty text, 0, 0.0 or a null date/time.
//
// Errors: tcBoolStr, tcStrOrig and tcNumStr raise EFxException; malformed dates raise
// EFxErroConversao, impossible dates EFxErroDataHora; a level outside 1..10 raises EFxErroIndice.
// With AnotarErrosDeCampo a malformed date or time is noted in ErrosDeCampo, named by its tag, and the
// field gives its empty value, so one bad field does not lose the rest of the document.
class TLeitor {
public:
    TLeitor();

    QString Arquivo;
    QString Grupo;
    bool AnotarErrosDeCampo = false;
    QStringList ErrosDeCampo;
    // Notes a field's fault when faults are noted; raises EFxErroConversao with `mensagem` otherwise.
    void ErroDeCampo(QStringView TAG, const QString &mensagem);

    // Loads a file (a byte-order mark selects the encoding, else Windows-1252), lines joined by CR LF.
    // Raises EFxErroArquivo when it cannot be read; Arquivo then keeps its value.
    bool CarregarArquivo(const QString &CaminhoArquivo);

    QString rExtrai(int nivel, const QString &TagInicio, const QString &TagFim = QString(), int item = 1);
    QVariant rCampo(TpcnTipoCampo Tipo, const QString &TAG, const QString &TAGparada = QString());
    // Literal tag names are read in place, without building a QString for each field.
    template <qsizetype N>
    QVariant rCampo(TpcnTipoCampo Tipo, const char (&TAG)[N], const QString &TAGparada = QString())
    {
        char16_t nome[N];
        for (qsizetype i = 0; i < N; ++i) {
            if (static_cast<unsigned char>(TAG[i]) > 127)
                return rCampo(Tipo, QString::fromUtf8(TAG), TAGparada);
            nome[i] = static_cast<unsigned char>(TAG[i]);
        }
        return lerCampo(Tipo, QStringView(nome, N - 1), TAGparada);
    }
    QString rCampoCNPJCPF(const QString &TAGparada = QString());
    QVariant rAtributo(const QString &Atributo, const QString &Tag = QString());

    static int PosLast(const QString &SubStr, const QString &S);

    const QStringList &Nivel() const { return FNivel; }

private:
    QVariant lerCampo(TpcnTipoCampo Tipo, QStringView TAG, QStringView TAGparada);
    QStringList FNivel;
};
