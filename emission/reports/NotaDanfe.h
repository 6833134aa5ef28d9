#pragma once
// The note's XML read once for a DANFE run: the document, the groups every page reads and the item
// elements. Elements are looked up by name among the direct children; an absent one reads empty.
#include <QList>
#include <QString>

#include <memory>

#include "nfe/model/NoXml.h"

struct NotaDanfe {
  std::unique_ptr<TDocumentoXml> doc;
  QString texto;  // the XML as read
  TNoXml raiz, inf, ide, emitente, dest, total, icmsTot, transp, cobr, infAdic, infProt;
  QList<TNoXml> dets;
  QString versao;  // "4.00" for a pre-view, else infNFe's own
};

// The first child element of that name; none when absent.
TNoXml filho(const TNoXml& no, const char* nome);
// The text of the path of children ("enderDest/fone"); empty when any step is absent.
QString texto(const TNoXml& no, const char* caminho);

// Reads and checks the note (the file read by its declared encoding when `textoXML` is empty).
// Raises std::runtime_error naming the note and what is missing.
NotaDanfe lerNotaDanfe(const QString& arquivoXML, const QString& textoXML, bool previa);
