#pragma once
// A receipt as the brand's channel takes it: text blocks (with BEMATECH's letter type and bold),
// its QR code and its cut, in order. The composers build it; one sender prints it on any brand
// and answers the result of the channel (1 printed).
#include <QString>

#include <vector>

class EstacaoImpressao;

struct BlocoRecibo {
  enum class Tipo { Texto, QRCode, Corte };
  Tipo tipo = Tipo::Texto;
  QString texto;
  int letra = 2;  // BEMATECH: 1 condensed, 2 normal
  int negrito = 0;
};

struct ReciboComposto {
  std::vector<BlocoRecibo> blocos;

  void texto(const QString& t, int letra = 2, int negrito = 0) { blocos.push_back({BlocoRecibo::Tipo::Texto, t, letra, negrito}); }
  void qrcode(const QString& dados) { blocos.push_back({BlocoRecibo::Tipo::QRCode, dados}); }
  void corte() { blocos.push_back({BlocoRecibo::Tipo::Corte, {}}); }
  bool vazio() const { return blocos.empty(); }
  // Every text block joined, as the markup stands (QR codes and cuts left out).
  QString juntar() const;
};

// Sends every block through `marca`'s channel. A text block is one call of the brand's print
// function (DARUMA iImprimirTexto, EPSON ImprimeTextoTag, BEMATECH FormataTX, ELGINI9 and
// SPOOLER the component's whole buffer); the result is that of the last call, 0 at the first
// failure (nothing after it is sent). A brand without a channel answers 0 and sends nothing.
int enviarRecibo(EstacaoImpressao& e, const QString& marca, const ReciboComposto& r);
