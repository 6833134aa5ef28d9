#include "emission/nfse/ComponenteNFSe.h"

#include "dfe/util/FxErros.h"
#include "nfse/component/OperacoesEnvioNFSe.h"
#include "nfse/component/TFxNFSe.h"

#include <QRegularExpression>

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

// The providers whose RPS carries the issuer's portal login (SigISS's ccm and senha, ISSDigital's Senha,
// WebFisco's usuario and pass): the station's login fills what the screen leaves empty. Without a password
// the municipality would only refuse the note, so it does not leave; the Portuguese reason says where to set it.
QString credenciaisDoPrestador(const TFxNFSe &c, TIdentificacaoPrestador &p) {
  const TGeralConfNFSe &g = *c.Configuracoes()->Geral();
  const auto ou = [](const QString &a, const QString &b) { return a.trimmed().isEmpty() ? b.trimmed() : a.trimmed(); };
  if (p.Usuario == 0) p.Usuario = ou(g.Emitente().WebUser, g.UserWeb).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt();
  if (p.Senha.isEmpty()) p.Senha = ou(g.Emitente().WebSenha, g.SenhaWeb);
  using P = TnfseProvedor;
  const P prov = g.Provedor();
  if (prov != P::proSigIss && prov != P::proISSDigital && prov != P::proWebFisco) return {};
  if (!p.Senha.isEmpty()) return {};
  return QStringLiteral("A prefeitura (provedor %1) exige o usuário e a senha do portal da NFS-e, que não estão "
                        "configurados nesta estação. Informe-os em \"Certificado, CSC e serviços...\", no menu da tela de entrada (Shift+F10).")
      .arg(g.xProvedor());
}

const QString kMascara = QStringLiteral("********");

// The RPS as the emission keeps it (files, the pending note's row): the portal password does not go with it.
QString semSenha(const QString &xml, const TIdentificacaoPrestador &p) {
  if (p.Senha.isEmpty()) return xml;
  QString r = xml;
  return r.replace(p.Senha.toHtmlEscaped(), kMascara).replace(p.Senha, kMascara);
}

} // namespace

EnvioNFSe ComponenteNFSe::EnviarSincrono(const std::function<void(TNFSe &)> &preencherRps, const QString &lote) {
  EnvioNFSe r;
  r.lote = lote;
  TNotasFiscais &notas = m_nfse.NotasFiscais();
  notas.Clear();
  NotaFiscal &nota = notas.Add();
  preencherRps(nota.NFSe());
  r.mensagem = credenciaisDoPrestador(m_nfse, nota.NFSe().Prestador);
  if (!r.mensagem.isEmpty()) return r;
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
  r.xmlRps = semSenha(nota.XMLAssinado().isEmpty() ? nota.XMLOriginal() : nota.XMLAssinado(), nota.NFSe().Prestador);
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
  // The password was kept out of the stored RPS: the station's login stands in for it again.
  if (nota.NFSe().Prestador.Senha == kMascara) nota.NFSe().Prestador.Senha.clear();
  credenciaisDoPrestador(m_nfse, nota.NFSe().Prestador);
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
