#pragma once

#include "nfe/model/NoXml.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A field's name with its hash in any case, worked out when the program is compiled.
class TNomeCampo {
public:
    consteval TNomeCampo(const char *nome) : FNome(nome), FHash(Hash(nome)) {}
    static constexpr std::size_t Hash(const char *s)
    {
        std::size_t h = 1469598103934665603ull;
        for (; *s; ++s)
            h = (h ^ std::size_t(static_cast<unsigned char>(*s) | 0x20)) * 1099511628211ull;
        return h;
    }
    // A name known only when running, read from a document.
    static TNomeCampo DoTexto(const char *nome) { return TNomeCampo(nome, Hash(nome)); }
    const char *Nome() const { return FNome; }
    std::size_t Hash() const { return FHash; }

private:
    constexpr TNomeCampo(const char *nome, std::size_t hash) : FNome(nome), FHash(hash) {}
    const char *FNome;
    std::size_t FHash;
};

// First element of each name (compared in any case) below a group, found by one walk of the group.
class TIndiceNos {
public:
    explicit TIndiceNos(_xmlNode *raiz);
    _xmlNode *Procurar(TNomeCampo nome) const;

private:
    struct Entrada {
        const char *nome = nullptr;
        std::size_t hash = 0;
        _xmlNode *no = nullptr;
    };
    std::vector<Entrada> FTabela;
    std::size_t FMascara = 0;
};

// A field's own bytes read as a number without going through text, when they are plain enough to
// read as the general conversion would (digits; a decimal with at most one point); false otherwise.
bool LerInteiroSimples(const char *bytes, int &valor);
bool LerRealSimples(const char *bytes, double &valor);

// Typed reading of the fields of one group. A missing field reads as the empty value of its kind;
// a date or time that is present but malformed raises EFxErroConversao.
class TCamposXml {
public:
    TCamposXml(TNoXml no) : FNo(no) {}

    bool Existe() const { return FNo.Existe(); }
    bool Tem(TNomeCampo tag) const { return campo(tag).Existe(); }
    TNoXml No() const { return FNo; }
    // The first child, else grandchild, with exactly this name.
    TCamposXml Grupo(const char *tag) const;
    // Text of a child element of this name; empty when there is none.
    QString TextoDoFilho(const char *tag) const;

    QString Texto(TNomeCampo tag) const { return campo(tag).Conteudo(); }
    int Inteiro(TNomeCampo tag) const;
    Currency Valor(TNomeCampo tag) const;
    double Real(TNomeCampo tag) const;
    QDateTime Data(TNomeCampo tag) const;
    QDateTime DataHora(TNomeCampo tag) const;
    QDateTime Hora(TNomeCampo tag) const;
    // CNPJ, else CPF.
    QString Documento() const;

    // Converter of a layout code; the converter's fallback when the code is unknown.
    template <class E>
    E Codigo(TNomeCampo tag, E (*conversor)(bool &, const QString &)) const
    {
        bool ok = false;
        return conversor(ok, Texto(tag));
    }
    // The same, but a missing element keeps the value given.
    template <class E>
    E CodigoOu(TNomeCampo tag, E (*conversor)(bool &, const QString &), E seAusente) const
    {
        return Tem(tag) ? Codigo(tag, conversor) : seAusente;
    }
    // Integer field whose decimal text is converted (codes written with leading zeros).
    template <class E>
    E CodigoInteiro(TNomeCampo tag, E (*conversor)(bool &, const QString &)) const
    {
        bool ok = false;
        return conversor(ok, QString::number(Inteiro(tag)));
    }

private:
    TNoXml campo(TNomeCampo tag) const;

    TNoXml FNo;
    mutable std::shared_ptr<TIndiceNos> FIndice; // built on the first field read

};
