#pragma once

#include <QString>

// Text or attribute value made safe for XML: & < > " and the apostrophe become references, and
// characters XML 1.0 cannot carry (control codes other than tab and line breaks) are dropped.
QString EscaparXml(const QString &texto);
