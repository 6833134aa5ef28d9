#include "emission/sending/TEnviaNFe.h"

#include <QDateTime>

#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/sending/QRCodeNota.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

QString TEnviaNFe::mensagemPendente(const QString& numero) {
  return QStringLiteral("A SEFAZ não confirmou a autorização da nota fiscal de número %1. A venda foi gravada e a nota "
                        "ficou pendente; ela será consultada e reenviada, sem gerar outra.")
      .arg(numero);
}

void TEnviaNFe::informar(const QString& t) {
  if (m_a.janela) m_a.janela->informar(t);
}

void TEnviaNFe::erro(const QString& t) {
  if (!m_a.janela) return;
  m_a.janela->adicionarErro(t);
  m_a.janela->mostrarRelatorio();
}

QString TEnviaNFe::servico() const {
  ConfiguracaoEmissao& c = *m_a.cfg;
  // An issuer in PA sends its NF-e to the shared service from then on.
  if (!m_a.isNFC && m_a.vEstado == QLatin1String("PA")) c.siglaAutorizador = QStringLiteral("SVRS");
  return servicoDoEnvio(UsoServico::Envio, m_a.isNFC, c.modoEmissao, c.siglaAutorizador, m_a.vEstado);
}

bool TEnviaNFe::executarEnvio() {
  EstadoEmissao& e = *m_a.estado;
  e.notaAutorizada = false;
  e.notaPendente = false;
  e.totalErrosValidacao = 0;
  m_pendente = false;
  const bool gravada = processarNota(0);
  if (!gravada) {
    informar(QStringLiteral("Processo interrompido. Tente novamente!"));
    if (m_a.janela) m_a.janela->mostrarRelatorio();
    e.falhaRetorno = false;
    e.notaAutorizada = false;
  } else {
    const bool salva = m_p.gravacao->salvarNotaFiscal_Fase2(e.notaDenegada);
    if (salva && m_a.janela) {
      m_a.janela->informar(QStringLiteral("Processo finalizado"));
      m_a.janela->marcarEtapa(EtapaEmissao::GravacaoBanco);
    }
    if (e.notaDenegada) {
      ui::warning(QStringLiteral("Esta nota fiscal foi denegada pela Sefaz."), ui::captions::atencao());
    } else {
      if (m_a.isNFC && m_a.janela) {
        const QString url = qrCodeDaNota(e.xmlAutorizadoNF.isEmpty() ? e.xmlEnviado : e.xmlAutorizadoNF);
        m_a.janela->definirUrlConsulta(url);
      }
    }
    if (m_pendente) ui::warning(mensagemPendente(*m_a.numeroDaNota), ui::captions::aviso());
  }
  if (m_a.janela) m_a.janela->habilitarContinuar(true);
  return gravada;
}

bool TEnviaNFe::processarNota(int indice) {
  EstadoEmissao& e = *m_a.estado;
  QString& numero = *m_a.numeroDaNota;
  Currency comissao;
  try {
    comissao = m_p.gravacao->calcularComissaoItens();
  } catch (const std::exception&) {
    comissao = Currency();
  }
  m_pularNumero = false;
  db::Transaction t(*m_a.conexao, db::Lock::Write);
  try {
    numero = m_p.numeracao->getNumeroNotaFiscal();
    if (numero.isEmpty()) return false;
    informar(m_a.isNFC ? QStringLiteral("Processo em andamento da NFC-e :") + numero
                       : QStringLiteral("Processo em andamento: da NF-e :") + numero);
    if (!m_p.construcao->notaEletronicaFlexDocs() || !m_p.transmissor->ValidarXML(e, m_a.janela)) return false;
    m_p.numeracao->salvarTabSequecial();
    m_p.gravacao->salvarTabLancto(comissao);

    Fim fim = Fim::Desfazer;
    try {
      if (m_a.cfg->modoEmissao == 4 && !m_a.isNFC)
        fim = guardarSemEnvio(true);
      else if (m_a.isNFC && e.nfceOffline)
        fim = guardarSemEnvio(false);
      else
        fim = tratar(m_p.transmissor->enviar(e, servico(), !(!m_a.isNFC && m_a.cfg->siglaAutorizador == QLatin1String("BA"))));
    } catch (const std::exception& ex) {
      erro(QString::fromUtf8(ex.what()));
      fim = Fim::Desfazer;
    }
    if (fim == Fim::Gravar) {
      t.commit();
      return true;
    }
    t.rollback();
    if (m_pularNumero && indice == 0) m_p.numeracao->pularNumero(m_p.construcao->serieDaNota());
    return false;
  } catch (const std::exception& ex) {
    if (t.isActive()) t.rollback();
    ui::error(QStringLiteral("Não foi possível salvar esta nota fiscal de número: ") + numero + QStringLiteral(". Motivo: ") +
                  QString::fromUtf8(ex.what()),
              QStringLiteral("Erro ao salvar a nota"));
    return false;
  }
}

TEnviaNFe::Fim TEnviaNFe::tratar(RespostaEnvio r) {
  m_codigo = r.codigo;
  switch (r.desfecho) {
    case Desfecho::Autorizada: return aceitar(r, false);
    case Desfecho::Denegada: return aceitar(r, true);
    case Desfecho::Recusada: return recusar(r);
    case Desfecho::NaoEnviada:
      // Nothing left: an NFC-e goes off-line at once, anything else is tried again later.
      if (m_a.isNFC && !m_a.estado->nfceOffline) return entrarOffLine();
      return recusar(r);
    case Desfecho::Duplicada:
    case Desfecho::Incerta: return consultarAteSaber(r);
  }
  return Fim::Desfazer;
}

// Authorised or denied only when the protocol the consultation gives is this very note's (its digest);
// a duplicate answer about another note's key leaves that number to the other note.
TEnviaNFe::Fim TEnviaNFe::consultarAteSaber(const RespostaEnvio& r) {
  EstadoEmissao& e = *m_a.estado;
  const bool duplicada = r.desfecho == Desfecho::Duplicada;
  for (int i = 0; i < m_a.consultas; ++i) {
    if (i > 0 && m_a.esperar) m_a.esperar(m_a.intervaloConsultaMs);
    const RespostaConsulta c = m_p.transmissor->consultar(e, servico());
    if (!c.respondeu) continue;
    const Desfecho d = desfechoDoStatus(c.cStat);
    if ((d == Desfecho::Autorizada || d == Desfecho::Denegada) && c.digestConfere) {
      RespostaEnvio aceita = r;
      aceita.codigo = c.cStat;
      aceita.protocolo = c.protocolo;
      aceita.dhRecbto = c.dhRecbto;
      aceita.xmlAutorizado = c.xmlAutorizado;
      aceita.motivo = c.motivo;
      if (duplicada) {
        const ArquivosEmissao arq(m_a.pastaDoPrograma, e.pastaDoMes());
        ArquivosEmissao::gravar(arq.duplicidade(c.protocolo), c.xmlAutorizado);
      }
      return aceitar(aceita, d == Desfecho::Denegada);
    }
    if (duplicada) {
      // The number is another note's: skipped, and this sale tries again with the next one.
      m_pularNumero = true;
      RespostaEnvio outra = r;
      outra.motivo = QStringLiteral("O número %1 já pertence a outra nota (chave %2).").arg(*m_a.numeroDaNota, e.chaveAcessoNF);
      return recusar(outra);
    }
    if (c.cStat == 217) {
      // The authority never got it: as if nothing had left.
      RespostaEnvio ausente = r;
      ausente.desfecho = Desfecho::NaoEnviada;
      return tratar(ausente);
    }
  }
  return deixarPendente(r.xmlAssinado.isEmpty() ? m_p.transmissor->notaAssinada(e) : r.xmlAssinado);
}

TEnviaNFe::Fim TEnviaNFe::aceitar(const RespostaEnvio& r, bool denegada) {
  EstadoEmissao& e = *m_a.estado;
  e.notaDenegada = denegada;
  e.notaAutorizada = true;
  e.falhaRetorno = false;
  e.protocoloNF = r.protocolo;
  e.dataHoraRecebimento = r.dhRecbto;
  if (!r.xmlAssinado.isEmpty()) e.xmlEnviado = r.xmlAssinado;
  e.xmlAutorizadoNF = r.xmlAutorizado.isEmpty() ? e.xmlEnviado : r.xmlAutorizado;
  const ArquivosEmissao arq(m_a.pastaDoPrograma, e.pastaDoMes());
  arq.criarPastasDoMes();
  ArquivosEmissao::gravar(arq.log(e.chaveAcessoNF), QStringLiteral(" \n"));
  ArquivosEmissao::gravar(arq.xmlDoMes(*m_a.numeroDaNota), e.xmlEnviado);
  if (m_a.janela) {
    m_a.janela->marcarEtapa(EtapaEmissao::Assinatura);
    m_a.janela->marcarEtapa(EtapaEmissao::Transmissao);
  }
  e.caminhoXmlDistribuicao = arq.distribuicao(*m_a.numeroDaNota);
  if (ArquivosEmissao::gravarConferindo(e.caminhoXmlDistribuicao, e.xmlAutorizadoNF) && m_a.janela)
    m_a.janela->marcarEtapa(EtapaEmissao::Retorno);
  return Fim::Gravar;
}

TEnviaNFe::Fim TEnviaNFe::recusar(const RespostaEnvio& r) {
  EstadoEmissao& e = *m_a.estado;
  e.falhaRetorno = true;
  e.notaAutorizada = false;
  const ArquivosEmissao arq(m_a.pastaDoPrograma, e.pastaDoMes());
  const QString xml = r.xmlAssinado.isEmpty() ? e.xmlNotaGerada : r.xmlAssinado;
  if (!xml.isEmpty()) ArquivosEmissao::gravar(arq.xmlTemp(), xml);
  informar(QStringLiteral("Processo interrompido"));
  erro(r.codigo ? QStringLiteral("%1 - %2").arg(r.codigo).arg(r.motivo) : r.motivo);
  return Fim::Desfazer;
}

// NFC-e off-line, or an NF-e on security form: signed and committed unsent, to be sent later.
TEnviaNFe::Fim TEnviaNFe::guardarSemEnvio(bool contingenciaFSDA) {
  EstadoEmissao& e = *m_a.estado;
  const QString assinada = m_p.transmissor->notaAssinada(e);
  e.notaAutorizada = true;
  e.falhaRetorno = false;
  e.xmlEnviado = assinada;
  e.xmlAutorizadoNF = assinada;
  e.protocoloNF.clear();
  const ArquivosEmissao arq(m_a.pastaDoPrograma, e.pastaDoMes());
  arq.criarPastasDoMes();
  ArquivosEmissao::gravar(contingenciaFSDA ? arq.contingencia(e.chaveAcessoNF) : arq.xmlDoMes(*m_a.numeroDaNota), assinada);
  if (m_a.janela) m_a.janela->marcarEtapa(EtapaEmissao::Assinatura);
  return Fim::Gravar;
}

TEnviaNFe::Fim TEnviaNFe::entrarOffLine() {
  EstadoEmissao& e = *m_a.estado;
  e.offLineAutomatico = true;
  e.nfceOffline = true;
  // The off-line note states when the contingency began: now.
  e.dataEntradaContingencia = QDateTime::currentDateTime();
  // Built again with the off-line form of emission (a new key), then signed and validated.
  if (!m_p.construcao->notaEletronicaFlexDocs() || !m_p.transmissor->ValidarXML(e, m_a.janela)) {
    RespostaEnvio r;
    r.motivo = QStringLiteral("Não foi possível gerar a NFC-e em contingência off-line.");
    return recusar(r);
  }
  return guardarSemEnvio(false);
}

TEnviaNFe::Fim TEnviaNFe::deixarPendente(const QString& xmlAssinado) {
  EstadoEmissao& e = *m_a.estado;
  m_pendente = true;
  e.notaPendente = true;
  e.notaAutorizada = true;
  e.falhaRetorno = false;
  e.protocoloNF.clear();
  e.xmlEnviado = xmlAssinado;
  e.xmlAutorizadoNF = xmlAssinado;
  const ArquivosEmissao arq(m_a.pastaDoPrograma, e.pastaDoMes());
  arq.criarPastasDoMes();
  ArquivosEmissao::gravar(arq.xmlDoMes(*m_a.numeroDaNota), xmlAssinado);
  return Fim::Gravar;
}
