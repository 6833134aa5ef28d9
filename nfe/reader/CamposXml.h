#pragma once

#include "nfe/model/NoXml.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// First element of each name (compared in any case) below a group, found by one walk of the group.
class TIndiceNos {
public:
    explicit TIndiceNos(_xmlNode *raiz);
    _xmlNode *Procurar(const char *nome) const;

private:
    std::vector<std::pair<const char *, _xmlNode *>> FTabela;
    std::size_t FMascara = 0;
};

// Typed reading of the fields of one group. A missing field reads as the empty value of its kind;
// a date or time that is present but malformed raises EFxErroConversao.
class TCamposXml {
public:
    TCamposXml(TNoXml no) : FNo(no) {}

    bool Existe() const { return FNo.Existe(); }
    bool Tem(const char *tag) const { return campo(tag).Existe(); }
    TNoXml No() const { return FNo; }
    // The first child, else grandchild, with exactly this name.
    TCamposXml Grupo(const char *tag) const;
    // Text of a child element of this name; empty when there is none.
    QString TextoDoFilho(const char *tag) const;

    QString Texto(const char *tag) const { return campo(tag).Conteudo(); }
    int Inteiro(const char *tag) const;
    Currency Valor(const char *tag) const;
    double Real(const char *tag) const;
    QDateTime Data(const char *tag) const;
    QDateTime DataHora(const char *tag) const;
    QDateTime Hora(const char *tag) const;
    // CNPJ, else CPF.
    QString Documento() const;

    // Converter of a layout code; the converter's fallback when the code is unknown.
    template <class E>
    E Codigo(const char *tag, E (*conversor)(bool &, const QString &)) const
    {
        bool ok = false;
        return conversor(ok, Texto(tag));
    }
    // The same, but a missing element keeps the value given.
    template <class E>
    E CodigoOu(const char *tag, E (*conversor)(bool &, const QString &), E seAusente) const
    {
        return Tem(tag) ? Codigo(tag, conversor) : seAusente;
    }
    // Integer field whose decimal text is converted (codes written with leading zeros).
    template <class E>
    E CodigoInteiro(const char *tag, E (*conversor)(bool &, const QString &)) const
    {
        bool ok = false;
        return conversor(ok, QString::number(Inteiro(tag)));
    }

private:
    TNoXml campo(const char *tag) const;

    TNoXml FNo;
    mutable std::shared_ptr<TIndiceNos> FIndice; // built on the first field read

};
