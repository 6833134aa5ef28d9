#pragma once

// A fixed-width remittance record described as a table of fields. Numbers are zero-filled on the
// left and must fit their slot; texts are blank-filled on the right and cut to their slot. Building
// checks that the fields cover the whole record with no gap or overlap, so a record can never come
// out shorter or longer than its layout.

#include <QList>
#include <QString>

enum class TipoCampoRegistro : quint8 { Numerico, Texto };

struct CampoRegistro {
    int inicio = 0;   // first position, from 1
    int largura = 0;
    TipoCampoRegistro tipo = TipoCampoRegistro::Texto;
    QString valor;
    QString nome;     // shown in the error message when the value does not fit
};

class RegistroFixo {
public:
    RegistroFixo(QString nomeRegistro, int tamanho);

    const QString &NomeRegistro() const { return m_nome; }
    int Tamanho() const { return m_tamanho; }
    const QList<CampoRegistro> &Campos() const { return m_campos; }

    // Sets a field; a field already at the same start is replaced, so a bank table is the
    // common table with its own differences applied on top.
    RegistroFixo &Num(int inicio, int largura, const QString &valor, const QString &nome = QString());
    RegistroFixo &Num(int inicio, int largura, qint64 valor, const QString &nome = QString());
    RegistroFixo &Txt(int inicio, int largura, const QString &valor, const QString &nome = QString());
    RegistroFixo &Brancos(int inicio, int largura);
    RegistroFixo &Zeros(int inicio, int largura);
    // Removes every field starting inside [inicio, inicio + largura).
    RegistroFixo &Remover(int inicio, int largura);

    // Empty when the table covers positions 1..Tamanho exactly, else what is wrong.
    QString ProblemaDeCobertura() const;
    // Pads every field and joins them; raises EFxException on a coverage fault or on a number wider
    // than its slot.
    QString Montar() const;

private:
    RegistroFixo &Definir(CampoRegistro campo);
    QString m_nome;
    int m_tamanho;
    QList<CampoRegistro> m_campos;
};

// Zero-filled number that must fit: raises EFxException naming the field otherwise.
QString NumeroNoCampo(const QString &valor, int largura, const QString &nome);
