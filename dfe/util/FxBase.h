#pragma once

// Base containers of the framework: the owning object list under every repeated group of the
// document models, the component base, HTTP header lines and a list of byte strings.

#include "dfe/util/FxErros.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

void FxLevantarErroIndice(qsizetype indice, qsizetype contagem);
void FxLevantarErroNaoOrdenada();

// Comparer for Sort and FindObject: must return exactly -1, 0 or 1.
template <class T>
using TFxComparador = std::function<int(const T *esquerda, const T *direita)>;

// List of objects. An owning list frees an object when it is removed, when the list is cleared and
// when the list is destroyed; an object is owned by at most one list at a time.
template <class T>
class TFxObjectList {
public:
    explicit TFxObjectList(bool FreeObjects = true) : m_dono(FreeObjects) {}
    virtual ~TFxObjectList() { limpar(); }

    TFxObjectList(const TFxObjectList &) = delete;
    TFxObjectList &operator=(const TFxObjectList &) = delete;
    TFxObjectList(TFxObjectList &&outra) noexcept : m_dono(outra.m_dono) { Assign(std::move(outra)); }

    bool OwnsObjects() const { return m_dono; }
    qsizetype Count() const { return m_itens.size(); }
    bool IsSorted() const { return m_ordenada; }

    T *Items(qsizetype indice) const
    {
        checar(indice);
        return m_itens.at(indice);
    }
    // Replaces an entry; an owning list frees the object it held.
    void SetItems(qsizetype indice, T *objeto)
    {
        checar(indice);
        T *antigo = m_itens.at(indice);
        m_itens[indice] = objeto;
        if (m_dono && antigo != objeto)
            delete antigo;
    }
    T *operator[](qsizetype indice) const { return Items(indice); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    qsizetype Add(T *objeto)
    {
        m_itens.append(objeto);
        m_ordenada = false;
        return m_itens.size() - 1;
    }
    void Insert(qsizetype indice, T *objeto)
    {
        if (indice < 0 || indice > Count())
            FxLevantarErroIndice(indice, Count());
        m_itens.insert(indice, objeto);
    }
    qsizetype IndexOf(const T *objeto) const { return m_itens.indexOf(const_cast<T *>(objeto)); }
    void Delete(qsizetype indice)
    {
        checar(indice);
        T *objeto = m_itens.takeAt(indice);
        if (m_dono)
            delete objeto;
    }
    qsizetype Remove(T *objeto)
    {
        const qsizetype i = IndexOf(objeto);
        if (i >= 0)
            Delete(i);
        return i;
    }
    // Takes an entry out without freeing it; the caller becomes its owner.
    T *Extract(qsizetype indice)
    {
        checar(indice);
        return m_itens.takeAt(indice);
    }

    virtual void Clear() { limpar(); }

    void Sort(const TFxComparador<T> &comparador)
    {
        std::stable_sort(m_itens.begin(), m_itens.end(),
                         [&](const T *a, const T *b) { return comparador(a, b) < 0; });
        m_ordenada = true;
    }

    // Binary search on a list sorted by Sort; the first of several equal entries is returned. Without
    // a match: -1, or with Nearest the position where Item would be inserted.
    qsizetype FindObject(const T *Item, const TFxComparador<T> &comparador, bool Nearest = false) const
    {
        if (!m_ordenada)
            FxLevantarErroNaoOrdenada();
        qsizetype baixo = 0, alto = Count() - 1, resultado = -1;
        while (resultado == -1 && alto >= baixo) {
            const qsizetype meio = (baixo + alto) / 2;
            const int c = comparador(Item, m_itens.at(meio));
            if (c == -1) {
                alto = meio - 1;
            } else if (c == 1) {
                baixo = meio + 1;
            } else {
                resultado = meio;
                while (baixo < resultado && comparador(Item, m_itens.at(resultado - 1)) == 0)
                    --resultado;
            }
        }
        if (resultado == -1 && Nearest)
            resultado = baixo;
        return resultado;
    }

    // Copies the source's entries into this list. An owning list gets its own copies of the objects
    // (so no object is ever owned twice); a list that does not own its objects refers to the source's.
    void Assign(const TFxObjectList &origem)
    {
        if (&origem == this)
            return;
        Clear();
        m_itens.reserve(origem.m_itens.capacity());
        for (T *objeto : origem.m_itens) {
            if (m_dono && objeto) {
                if constexpr (std::is_copy_constructible_v<T>)
                    Add(new T(*objeto));
                else
                    static_assert(std::is_copy_constructible_v<T>, "an owning list copies its objects");
            } else {
                Add(objeto);
            }
        }
        m_ordenada = false;
    }
    // Moves the source's entries into this list; the source is left empty. Ownership moves along
    // when this list owns its objects.
    void Assign(TFxObjectList &&origem)
    {
        if (&origem == this)
            return;
        Clear();
        if (m_dono && !origem.m_dono) {
            // A non-owning source only refers to objects that someone else owns.
            if constexpr (std::is_copy_constructible_v<T>) {
                for (T *objeto : origem.m_itens)
                    Add(objeto ? new T(*objeto) : nullptr);
                origem.m_itens.clear();
            } else {
                throw EFxException(QStringLiteral("Lista de Objetos não pode assumir objetos de outro dono"));
            }
        } else {
            m_itens = std::exchange(origem.m_itens, {});
        }
        origem.m_ordenada = false;
        m_ordenada = false;
    }

    auto begin() const { return m_itens.cbegin(); }
    auto end() const { return m_itens.cend(); }

private:
    void checar(qsizetype indice) const
    {
        if (indice < 0 || indice >= m_itens.size())
            FxLevantarErroIndice(indice, m_itens.size());
    }
    void limpar()
    {
        QList<T *> itens = std::exchange(m_itens, {});
        if (m_dono)
            qDeleteAll(itens);
    }

    QList<T *> m_itens;
    bool m_dono;
    bool m_ordenada = false;
};

// Informational property for designers; holds nothing the program reads.
struct TFxAboutInfo {};

// Base of the framework's components; the owner (parent) frees it.
class TFxComponent : public QObject {
    Q_OBJECT
public:
    explicit TFxComponent(QObject *owner = nullptr) : QObject(owner) {}
    TFxAboutInfo AboutFx;
};

// Header lines of an HTTP request, each "name: value".
class THttpHeader : public QStringList {
public:
    qsizetype GetHeaderIndex(const QString &AHeader) const;
    QString GetHeaderValue(const QString &AHeader) const;
    QString GetHeaderValue(qsizetype AIndex) const;
    qsizetype AddHeader(const QString &AHeader, const QString &AValue);
};

// Plain list of byte strings.
class TAnsiStringList {
public:
    void Clear() { FList.clear(); }
    qsizetype Add(const QByteArray &s)
    {
        FList.append(s);
        return FList.size() - 1;
    }
    qsizetype Count() const { return FList.size(); }
    const QByteArray &Items(qsizetype indice) const;
    QByteArray Text() const;

private:
    QList<QByteArray> FList;
};
