#pragma once

// Small XML and HTML text operations done by string search, and the preparation and decoding of
// field texts used by the XML writer and reader.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString ExtrairConteudoTag(const QString &xml, const QString &tag, bool elementoInteiro = false,
                           bool tentarPrefixo = true, bool ignorarCaixa = false);
QString ExtrairConteudoTagComPrefixo(const QString &xml, const QString &tag, bool ignorarCaixa = false);
QString ExtrairConteudoPrimeiraTag(const QStringList &tags, const QString &xml, bool elementoInteiro = false,
                                   bool tentarPrefixo = true, bool ignorarCaixa = false);
QString TextoEntreMarcadores(const QString &texto, const QString &inicio, const QString &fim,
                             bool incluirMarcadores = false);
QString RemoverMarcacoes(const QString &texto);

// Decoding replaces the HTML entities of the table in order (so "&amp;lt;" ends as "<");
// encoding escapes & < > " and the apostrophe.
QString ConverterEntidadesHTML(const QByteArray &bytes, bool decodificar = true, bool utf8 = true);
// The XML of an authority's answer. An answer that came as escaped text ("&lt;retConsSitNFe...") is
// decoded whole; in one that is already XML only the HTML letter entities some authorities use are
// replaced, so an escaped character of a text ("A &amp; B") stays escaped and the XML well formed.
QString XmlDaResposta(const QString &resposta);

bool XmlDeclaraUTF8(const QString &xml);
bool XmlDeclaraLatin1(const QString &xml);
// An XML text in ISO-8859-1 bytes: a character outside it goes as a character reference (in text and
// attribute values, the only places such a character can be).
QByteArray XmlEmLatin1(const QString &xml);
QString GarantirXmlUTF8(const QString &xml);
QString DecodificarXmlUTF8(const QString &xml);
QString ObterDeclaracaoXml(const QString &xml);
QString ApagarDeclaracaoXml(const QString &xml);
QString IncluirDeclaracaoXmlSeFaltar(const QString &xml, const QString &declaracao);

// Field text made safe for XML: accents removed (optional), passed through Windows-1252, the five
// special characters escaped, runs of blanks collapsed (optional), line breaks replaced (optional),
// trimmed.
QString PrepararTextoXml(bool retirarEspacos, const QString &texto, bool retirarAcentos = true,
                         bool substituirQuebras = true, const QString &quebraLinha = QString());

// Field or attribute content as it stands in an XML document, decoded exactly once: "&amp;lt;"
// gives "&lt;", character references give their characters. Content with markup or CDATA goes
// through the XML parser (libxml2, no network, no DTD, no entity expansion); plain character data
// is decoded by one pass over the predefined entities and character references, as the parser
// would, keeping unknown or malformed references as written (also the fallback for content that
// does not parse). Content holding elements keeps its tags. The result is trimmed.
QString DecodificarTextoXml(const QString &texto);
