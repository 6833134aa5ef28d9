#include "emission/sending/TransmissorFxNFe.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>
#include <thread>

#include "dfe/ssl/TDFeSSL.h"
#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NFeRecepcao.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/component/WebServicesNFe.h"

void executarForaDaTela(const std::function<void()>& trabalho) {
  if (!QCoreApplication::instance()) {
    trabalho();
    return;
  }
  std::exception_ptr falha;
  QEventLoop espera;
  std::thread t([&] {
    try {
      trabalho();
    } catch (...) {
      falha = std::current_exception();
    }
    QMetaObject::invokeMethod(&espera, "quit", Qt::QueuedConnection);
  });
  espera.exec();
  t.join();
  if (falha) std::rethrow_exception(falha);
}

namespace {
NotaFiscal& notaZero(TFxNFe& nfe) {
  NotaFiscal* n = nfe.NotasFiscais()->Count() > 0 ? nfe.NotasFiscais()->Items(0) : nullptr;
  if (!n) throw std::runtime_error("Nenhuma nota carregada no componente");
  return *n;
}

// The component addresses a virtual contingency authority by its emission form, in production as the
// note itself says (the other back-end passes environment 1 there too). Set for this call only: the shared
// component serves the other notes and services as the login left it.
class FormaDoServico {
 public:
  FormaDoServico(TFxNFe& nfe, const QString& servico)
      : m_geral(*nfe.Configuracoes()->Geral()), m_ws(*nfe.Configuracoes()->WebServices()), m_forma(m_geral.FormaEmissao),
        m_ambiente(m_ws.Ambiente) {
    const bool an = servico == QLatin1String("SVC-AN");
    if (!an && servico != QLatin1String("SVC-RS")) return;
    m_geral.FormaEmissao = an ? TpcnTipoEmissao::teSVCAN : TpcnTipoEmissao::teSVCRS;
    m_ws.Ambiente = TpcnTipoAmbiente::taProducao;
  }
  ~FormaDoServico() {
    m_geral.FormaEmissao = m_forma;
    m_ws.Ambiente = m_ambiente;
  }
  FormaDoServico(const FormaDoServico&) = delete;
  FormaDoServico& operator=(const FormaDoServico&) = delete;

 private:
  TGeralConfNFe& m_geral;
  TWebServicesConf& m_ws;
  TpcnTipoEmissao m_forma;
  TpcnTipoAmbiente m_ambiente;
};
}  // namespace

bool TransmissorFxNFe::ValidarXML(EstadoEmissao& estado, IJanelaEmissao* janela) {
  const ArquivosEmissao arq(m_pasta, estado.pastaDoMes());
  m_conferida = {};
  bool assinada = false;
  try {
    NotaFiscal& n = notaZero(m_nfe);
    n.Assinar();
    assinada = true;
    if (janela) janela->marcarEtapa(EtapaEmissao::Validacao);
    n.Validar();
    if (janela) janela->marcarEtapa(EtapaEmissao::Assinatura);
    estado.xmlEnviado = n.XMLAssinado();
    estado.chaveAcessoNF = n.NumID();
    m_conferida = {&n, estado.xmlEnviado};
    return true;
  } catch (const std::exception& e) {
    if (janela) {
      janela->adicionarErro(QString::fromUtf8(e.what()));
      janela->mostrarRelatorio();
    }
    (void)assinada;
    ArquivosEmissao::gravar(arq.xmlTemp(), estado.xmlNotaGerada);
    return false;
  }
}

RespostaEnvio TransmissorFxNFe::enviar(EstadoEmissao& estado, const QString& servico, bool sincrono) {
  const FormaDoServico forma(m_nfe, servico);
  RespostaEnvio r;
  TNotasFiscais& notas = *m_nfe.NotasFiscais();
  r.xmlAssinado = notas.Count() > 0 ? notas.Items(0)->XMLAssinado() : QString();
  QString textoFalha;
  // The component's own send: it refuses an empty batch or one over its limit and sends it, no DANFE. The
  // note the validation has just signed and checked goes as it stands; any other (a note read back from
  // its text) is signed and validated again first.
  const bool conferida =
      notas.Count() == 1 && notas.Items(0) == m_conferida.nota && r.xmlAssinado == m_conferida.assinada;
  m_conferida = {};
  TNFeRecepcao& envio = m_nfe.WebServices()->Enviar;
  envio.Lote.clear();
  try {
    executarForaDaTela([&] {
      if (conferida)
        m_nfe.EnviarAssinadas(QStringLiteral("1"), sincrono, false);
      else
        m_nfe.Enviar(QStringLiteral("1"), false, sincrono, false);
    });
  } catch (const std::exception& e) {
    textoFalha = QString::fromUtf8(e.what());
  }
  if (envio.Lote.isEmpty()) {
    // Refused before any request left: the batch's own checks, its signature or its validation.
    r.desfecho = Desfecho::NaoEnviada;
    r.codigo = codigoDoTransporte(r.desfecho);
    r.motivo = textoFalha.isEmpty() ? QStringLiteral("O lote da NF-e não foi enviado.") : textoFalha;
    return r;
  }
  NotaFiscal& n = notaZero(m_nfe);
  const TProcNFe& p = n.NFe.procNFe;
  const int lote = envio.cStat;
  r.codigo = p.cStat != 0 ? p.cStat : (lote > 104 ? lote : 0);
  r.motivo = p.cStat != 0 ? p.xMotivo : envio.xMotivo;
  if (r.codigo != 0) {
    r.desfecho = desfechoDoStatus(r.codigo);
  } else {
    // No answer of the authority about the note: whether the request left decides.
    r.desfecho = desfechoDoTransporte(m_nfe.SSL()->InternalErrorCode(), m_nfe.SSL()->HTTPResultCode());
    if (textoFalha.isEmpty()) r.desfecho = Desfecho::Incerta;
    r.codigo = codigoDoTransporte(r.desfecho);
    r.motivo = textoFalha;
  }
  if (r.desfecho == Desfecho::Autorizada || r.desfecho == Desfecho::Denegada) {
    r.protocolo = p.nProt;
    r.dhRecbto = p.dhRecbto.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    r.xmlAutorizado = n.XMLOriginal();
    estado.chaveAcessoNF = p.chNFe.isEmpty() ? estado.chaveAcessoNF : p.chNFe;
  }
  return r;
}

// The consultation of one key; `falhou` when the exchange threw after an answer was read.
RespostaConsulta TransmissorFxNFe::consultarNaSefaz(const QString& servico, const QString& chave, bool& falhou) {
  const FormaDoServico forma(m_nfe, servico);
  RespostaConsulta c;
  TNFeConsulta& consulta = m_nfe.WebServices()->Consulta;
  consulta.Clear();
  consulta.SetNFeChave(chave);
  falhou = false;
  try {
    executarForaDaTela([&] { consulta.Executar(); });
  } catch (const std::exception&) {
    falhou = true;
  }
  if (consulta.cStat == 0) return c;
  c.respondeu = true;
  c.cStat = consulta.cStat;
  c.motivo = consulta.XMotivo;
  c.protocolo = consulta.Protocolo;
  c.dhRecbto = consulta.DhRecbto.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  return c;
}

RespostaConsulta TransmissorFxNFe::consultar(EstadoEmissao& estado, const QString& servico) {
  NotaFiscal& n = notaZero(m_nfe);
  bool falhou = false;
  RespostaConsulta c = consultarNaSefaz(servico, n.NumID(), falhou);
  if (!c.respondeu) return c;
  const QString digest = m_nfe.WebServices()->Consulta.protNFe.digVal;
  c.digestConfere = !falhou && !digest.isEmpty() && digest.compare(n.NFe.signature.DigestValue, Qt::CaseInsensitive) == 0;
  if (c.digestConfere) c.xmlAutorizado = n.XMLOriginal();
  estado.chaveAcessoNF = n.NumID();
  return c;
}

RespostaConsulta TransmissorFxNFe::consultarChave(EstadoEmissao&, const QString& servico, const QString& chave) {
  bool falhou = false;
  return consultarNaSefaz(servico, chave, falhou);
}

QString TransmissorFxNFe::notaAssinada(EstadoEmissao& estado) {
  NotaFiscal& n = notaZero(m_nfe);
  estado.xmlEnviado = n.XMLAssinado();
  return estado.xmlEnviado;
}

bool TransmissorFxNFe::carregarNota(EstadoEmissao& estado, const QString& xml) {
  m_conferida = {};
  m_nfe.NotasFiscais()->Clear();
  if (!m_nfe.NotasFiscais()->LoadFromString(xml)) return false;
  NotaFiscal& n = notaZero(m_nfe);
  estado.chaveAcessoNF = n.NumID();
  estado.xmlEnviado = n.XMLAssinado();
  return true;
}
