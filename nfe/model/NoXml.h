#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

// An element of a parsed document, searched the way the fiscal readers search: a group by its exact
// name anywhere below, a field by its name in any case. Text is decoded once, by the parser.
class TNoXml {
public:
    TNoXml() = default;
    explicit TNoXml(_xmlNode *no) : FNo(no) {}

    bool Existe() const { return FNo != nullptr; }
    QString Nome() const;
    // First element below with exactly this local name (document order).
    TNoXml Grupo(const QString &nome) const;
    // Every element below with exactly this name, in document order, not looking inside a match.
    QList<TNoXml> Grupos(const QString &nome) const;
    // The child elements with exactly this name, in document order.
    QList<TNoXml> Filhos(const QString &nome) const;
    // First element below whose name matches in any case; itself excluded.
    TNoXml Campo(const QString &nome) const;
    // Trimmed text of the first matching field; empty when absent.
    QString Texto(const QString &campo) const;
    // The element's own text content, trimmed.
    QString Conteudo() const;
    QString Atributo(const QString &nome) const;
    bool TemFilhoElemento(const QString &nome) const;
    _xmlNode *Ptr() const { return FNo; }

private:
    _xmlNode *FNo = nullptr;
};

// A document parsed without network, DTD or entity expansion. A document type declaration is refused,
// so no entity of the text can stand for other text.
class TDocumentoXml {
public:
    ~TDocumentoXml();
    TDocumentoXml(const TDocumentoXml &) = delete;
    TDocumentoXml &operator=(const TDocumentoXml &) = delete;

    // Null with a message in Portuguese when the text is not well-formed XML.
    static std::unique_ptr<TDocumentoXml> Ler(const QString &texto, QString &erro);
    // The same from the file's own UTF-8 bytes, which the parser reads as they are.
    static std::unique_ptr<TDocumentoXml> Ler(const QByteArray &utf8, QString &erro);
    TNoXml Raiz() const;

private:
    explicit TDocumentoXml(_xmlDoc *doc) : FDoc(doc) {}
    // `linhasAntes`: the lines cut before the text, counted in the messages.
    static std::unique_ptr<TDocumentoXml> analisar(const char *dados, qsizetype tamanho, qsizetype linhasAntes, QString &erro);
    _xmlDoc *FDoc;
};
