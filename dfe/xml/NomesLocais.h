#pragma once

#include <QString>

// The document with every element tag rewritten by its local name: the prefix dropped, the namespace
// declarations dropped, the blanks inside the tag reduced to one space before each attribute and none
// before ">" or "/>". Text, CDATA, comments and the form of each tag stay as written, so the tag-search
// readers find an element whatever prefix, inner default namespace or line breaks a provider wrote.
// A tag that is not well formed leaves the whole text as it came.
QString XmlComNomesLocais(const QString &xml);
