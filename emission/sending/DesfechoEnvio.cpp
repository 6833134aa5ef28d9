#include "emission/sending/DesfechoEnvio.h"

#include <array>

namespace {

struct Faixa {
  int de, ate;
  Desfecho desfecho;
};

// First match wins; anything else the authority answered is a refusal.
constexpr std::array<Faixa, 9> kStatus{{
    {0, 0, Desfecho::NaoEnviada},
    {100, 100, Desfecho::Autorizada},
    {150, 150, Desfecho::Autorizada},
    {110, 110, Desfecho::Denegada},
    {301, 303, Desfecho::Denegada},
    {204, 204, Desfecho::Duplicada},
    {539, 539, Desfecho::OutraChave},
    {5006, 5006, Desfecho::NaoEnviada},  // no connection: nothing left
    {5001, 5016, Desfecho::Incerta},     // failed after the request may have left
}};

// libcurl codes of failures before any byte of the request reached the server.
constexpr std::array<int, 9> kAntesDoPedido{1, 3, 5, 6, 7, 35, 53, 58, 60};

}  // namespace

Desfecho desfechoDoStatus(int codigo) {
  for (const Faixa& f : kStatus)
    if (codigo >= f.de && codigo <= f.ate) return f.desfecho;
  return Desfecho::Recusada;
}

Desfecho desfechoDoTransporte(int codigoInterno, int codigoHttp) {
  if (codigoHttp != 0) return Desfecho::Incerta;
  for (int c : kAntesDoPedido)
    if (c == codigoInterno) return Desfecho::NaoEnviada;
  return codigoInterno == 0 ? Desfecho::NaoEnviada : Desfecho::Incerta;
}

int codigoDoTransporte(Desfecho desfecho) { return desfecho == Desfecho::NaoEnviada ? 5006 : 5013; }

QString servicoDoEnvio(UsoServico uso, bool isNFC, int modoEmissao, const QString& siglaAutorizador,
                       const QString& vEstado) {
  const QString sigla = siglaAutorizador.isEmpty() && uso != UsoServico::Envio ? QStringLiteral("SVRS") : siglaAutorizador;
  // An NFC-e always goes to its own state's service: the contingency services take no NFC-e.
  if (!isNFC && modoEmissao == 6) return QStringLiteral("SVC-AN");
  if (!isNFC && modoEmissao == 7) return QStringLiteral("SVC-RS");
  if (uso == UsoServico::Recibo) return sigla;
  QString codigo = isNFC && sigla == QLatin1String("BA") ? QStringLiteral("svrs")
                   : uso == UsoServico::Reenvio         ? sigla.toLower()
                                                        : sigla;
  if (isNFC && (codigo == QLatin1String("SVRS") || codigo == QLatin1String("RS") ||
                codigo.toUpper() == QLatin1String("PE") || vEstado == QLatin1String("RN")))
    codigo = QStringLiteral("svrs");
  return codigo;
}
