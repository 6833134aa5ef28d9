#include "documents/events/DestinoEvento.h"

#include <QStringList>

namespace {

struct RegraDestino {
  EventoFiscal evento;
  bool paPeloSvrs;       // the issuer of PA goes to SVRS
  bool contingencia;     // modes 6 and 7 go to SVC-AN / SVC-RS in production
  bool nfceNaContingencia;  // an NFC-e follows the contingency too
  const char* estadosSvrsNFCe;  // issuer states whose NFC-e go to "svrs" whatever the letters
};

const RegraDestino kRegras[] = {
    {EventoFiscal::Cancelamento, true, true, false, "RN,BA"},
    {EventoFiscal::Inutilizacao, true, true, true, "RN"},
    {EventoFiscal::CartaCorrecao, false, false, false, ""},
};

const RegraDestino& regra(EventoFiscal e) {
  for (const RegraDestino& r : kRegras)
    if (r.evento == e) return r;
  return kRegras[0];
}

}  // namespace

DestinoEvento destinoDoEvento(EventoFiscal evento, bool nfce, int ambienteEmissao, const QString& ufWebService,
                              const QString& vEstado) {
  const RegraDestino& r = regra(evento);
  const QString estado = vEstado.trimmed().toUpper();
  QString sigla = ufWebService.trimmed();
  if (sigla.isEmpty() || (r.paPeloSvrs && estado == QLatin1String("PA"))) sigla = QStringLiteral("SVRS");
  // Both contingency modes are production: no event of theirs goes to homologation.
  const bool svc = ambienteEmissao == 6 || ambienteEmissao == 7;
  DestinoEvento d{sigla, svc ? 1 : ambienteEmissao};
  if (r.contingencia && (!nfce || r.nfceNaContingencia) && svc)
    d.sigla = ambienteEmissao == 6 ? QStringLiteral("SVC-AN") : QStringLiteral("SVC-RS");
  const QStringList estados = QString::fromLatin1(r.estadosSvrsNFCe).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (nfce && (d.sigla == QLatin1String("SVRS") || d.sigla == QLatin1String("RS") ||
               d.sigla.toUpper() == QLatin1String("PE") || estados.contains(estado)))
    d.sigla = QStringLiteral("svrs");
  return d;
}
