#pragma once
#include <QString>

// The QR-code address inside a signed NFC-e (its infNFeSupl), empty when it has none.
QString qrCodeDaNota(const QString& xml);
