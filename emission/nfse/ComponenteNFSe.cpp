#include "emission/nfse/ComponenteNFSe.h"

#include "dfe/util/FxErros.h"
#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/component/TFxNFSe.h"

using namespace quelvar::nfse;

namespace {

QString mensagemDe(const std::exception &e) {
  const auto *fx = dynamic_cast<const EFxException *>(&e);
  return fx ? fx->Message() : QString::fromUtf8(e.what());
}

// After the request left: a fault the municipality wrote is a refusal; silence, a cut answer or a
// time-out may hide an issued note.
ResultadoEnvioNFSe depoisDoEnvio(TFxNFSe &c, const QString &mensagem) {
  const TNFSeWebService &envio = c.WebServices().UltimoEnvio();
  if (!envio.Protocolo.isEmpty()) return ResultadoEnvioNFSe::Pendente;
  const QByteArray &corpo = c.SSL()->SSLHttpClass()->DataResp;
  const bool falhaEscrita = c.SSL()->HTTPResultCode() == 500 &&
                            (corpo.contains("Fault>") || mensagem.contains(QLatin1String("Fault>")));
  const TretEnvLote *recibo = c.WebServices().ReciboDoUltimoEnvio();
  const bool mensagens = recibo && recibo->InfRec.MsgRetorno.Count() > 0;
  return falhaEscrita || mensagens ? ResultadoEnvioNFSe::Recusado : ResultadoEnvioNFSe::Pendente;
}

} // namespace

EnvioNFSe ComponenteNFSe::EnviarSincrono(const std::function<void(TNFSe &)> &preencherRps, const QString &lote) {
  EnvioNFSe r;
  r.lote = lote;
  TNotasFiscais &notas = m_nfse.NotasFiscais();
  notas.Clear();
  NotaFiscal &nota = notas.Add();
  preencherRps(nota.NFSe());
  try {
    m_nfse.EnviarSincrono(lote, true);  // prints only where a DANFS-e printer is linked; the shop links none
  } catch (const std::exception &e) {
    r.mensagem = mensagemDe(e);
    r.resultado = m_nfse.WebServices().UltimoEnvio().Transmitido ? depoisDoEnvio(m_nfse, r.mensagem)
                                                                  : ResultadoEnvioNFSe::NaoEnviado;
  }
  const TNFSeWebService &envio = m_nfse.WebServices().UltimoEnvio();
  r.protocolo = envio.Protocolo;
  if (!envio.NumeroLote.isEmpty()) r.lote = envio.NumeroLote;
  r.xmlRps = nota.XMLAssinado().isEmpty() ? nota.XMLOriginal() : nota.XMLAssinado();
  if (nota.Confirmada) emitida(nota, r);
  else if (r.mensagem.isEmpty()) r.resultado = ResultadoEnvioNFSe::Pendente; // accepted without a note: only the consultation will tell
  return r;
}

void ComponenteNFSe::emitida(const NotaFiscal &nota, EnvioNFSe &r) {
  r.resultado = ResultadoEnvioNFSe::Emitido;
  r.numero = nota.NFSe().Numero;
  r.codigoVerificacao = nota.NFSe().CodigoVerificacao;
  r.link = nota.NFSe().Link;
  r.xmlNFSe = nota.XMLNFSe;
  r.arquivoNFSe = nota.NomeArq;
}

EnvioNFSe ComponenteNFSe::ConsultarRps(const QString &xmlRps, const QString &numero, const QString &serie) {
  EnvioNFSe r;
  r.resultado = ResultadoEnvioNFSe::Pendente;
  r.xmlRps = xmlRps;
  TNotasFiscais &notas = m_nfse.NotasFiscais();
  notas.Clear();
  NotaFiscal &nota = notas.Add();
  // The provider's consultation may read more of the RPS than its identification.
  try {
    nota.LerXML(xmlRps);
  } catch (const std::exception &) {
  }
  nota.NFSe().IdentificacaoRps.Numero = numero;
  nota.NFSe().IdentificacaoRps.Serie = serie;
  nota.NFSe().IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
  try {
    m_nfse.ConsultarNFSeporRps(numero, serie, QStringLiteral("1"));
  } catch (const std::exception &e) {
    r.mensagem = mensagemDe(e); // not found yet, or unreachable: still pending
  }
  if (nota.Confirmada) emitida(nota, r);
  notas.Clear();
  return r;
}
