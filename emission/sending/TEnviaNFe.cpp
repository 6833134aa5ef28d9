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

namespace {
QString numeroOuVazio(const QString& numero) { return numero.isEmpty() ? QString() : QStringLiteral(" de número ") + numero; }
}  // namespace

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

DiarioEmissao TEnviaNFe::diario() const {
  return DiarioEmissao(*m_a.conexao, m_a.estacao.isEmpty() ? DiarioEmissao::estacaoDaPasta(m_a.pastaDoPrograma) : m_a.estacao);
}

void TEnviaNFe::erroDeBanco(const QString& etapa, const std::exception& ex) {
  const QString t = QStringLiteral("Não foi possível %1 da nota fiscal%2: o banco de dados respondeu \"%3\". A venda continua "
                                   "na tela; tente novamente.")
                        .arg(etapa, numeroOuVazio(*m_a.numeroDaNota), QString::fromUtf8(ex.what()));
  informar(QStringLiteral("Processo interrompido"));
  erro(t);
  ui::error(t, QStringLiteral("Erro ao salvar a nota"));
}

AmbienteRecuperacao TEnviaNFe::ambienteRecuperacao(DiarioEmissao& d, EstadoEmissao& rascunho) {
  rascunho.dataServidorTexto = m_a.estado->dataServidorTexto;
  AmbienteRecuperacao a;
  a.diario = &d;
  a.conexao = m_a.conexao;
  a.registros = m_p.registros;
  a.transmissor = m_p.transmissor;
  a.estado = &rascunho;
  a.servico = [this](bool nfc) {
    return servicoDoEnvio(UsoServico::Envio, nfc, m_a.cfg->modoEmissao, m_a.cfg->siglaAutorizador, m_a.vEstado);
  };
  return a;
}

ResultadoRecuperacao TEnviaNFe::recuperar() {
  DiarioEmissao d = diario();
  EstadoEmissao rascunho;
  // The mirror now on disk is the sale on screen's: an earlier sale's was removed when its journal said
  // authorised, and the login's run removes what a stopped program left.
  return RecuperacaoEmissao(ambienteRecuperacao(d, rascunho)).recuperar();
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
    bool salva = false;
    try {
      salva = m_p.gravacao->salvarNotaFiscal_Fase2(e.notaDenegada);
    } catch (const std::exception& ex) {
      // The note stands at the authority and in the journal: the recovery completes its rows.
      erroDeBanco(QStringLiteral("gravar a segunda fase"), ex);
    }
    // Saved in full: the journal is done with it. A pending note stays "enviando" for its consultation,
    // an off-line one stays "contingencia" unless its issued-XML row is there.
    if (salva && m_idDiario && !m_pendente) {
      try {
        diario().marcar(m_idDiario, EstadoDiario::Gravado);
      } catch (const std::exception&) {
        // Left "autorizado": the next recovery finds the rows there and marks it.
      }
    }
    // The sale is in the books: a program stopped from here on (a DANFE still in preview) never offers it again.
    if (salva && m_a.limparEspelho) m_a.limparEspelho();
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

// The number and its journal row, committed together before anything is built or sent.
bool TEnviaNFe::reservarNumero() {
  QString& numero = *m_a.numeroDaNota;
  try {
    db::Transaction t(*m_a.conexao, db::Lock::Write);
    numero = m_p.numeracao->getNumeroNotaFiscal();
    if (numero.isEmpty()) return false;
    m_p.numeracao->salvarTabSequecial();
    m_idDiario = diario().reservar(modelo(), m_serie, numero, m_a.cfg->modoEmissao == 2 ? 2 : 1, m_a.cfg->modoEmissao,
                                   m_p.numeracao->senhaPainel());
    t.commit();
    return true;
  } catch (const std::exception& ex) {
    erroDeBanco(QStringLiteral("reservar o número"), ex);
    numero.clear();
    m_idDiario = 0;
    return false;
  }
}

// The header and the signed note, committed before the note leaves (or is kept off-line).
bool TEnviaNFe::registrarEnvio(Currency comissao, bool semEnvio) {
  EstadoEmissao& e = *m_a.estado;
  QString assinada;
  try {
    assinada = m_p.transmissor->notaAssinada(e);
  } catch (const std::exception& ex) {
    informar(QStringLiteral("Processo interrompido"));
    erro(QString::fromUtf8(ex.what()));
    desfazerNumero(QStringLiteral("nota não assinada"));
    return false;
  }
  try {
    db::Transaction t(*m_a.conexao, db::Lock::Write);
    m_p.gravacao->salvarTabLancto(comissao);
    const int pessoa = m_p.gravacao->codigoPessoa();
    const QString estoque = m_p.gravacao->estoqueDaNota(), financeiro = m_p.gravacao->financeiroDaNota();
    const QString origens = m_p.gravacao->origensDaNota();
    const QString complemento = m_p.gravacao->complementoDaNota();
    if (semEnvio) diario().contingencia(m_idDiario, e.chaveAcessoNF, assinada, pessoa, e.statusLancto, estoque, financeiro, origens, complemento);
    else diario().enviando(m_idDiario, e.chaveAcessoNF, assinada, pessoa, e.statusLancto, estoque, financeiro, origens, complemento);
    t.commit();
    // Kept unsent, the note is the books' from here on: the journal completes it, never the screen again.
    if (semEnvio && m_a.limparEspelho) m_a.limparEspelho();
    return true;
  } catch (const std::exception& ex) {
    erroDeBanco(QStringLiteral("registrar o envio"), ex);
    desfazerNumero(QStringLiteral("falha ao registrar o envio"));
    return false;
  }
}

// Nothing of the note stands at the authority: its number goes back by the journal's rule.
void TEnviaNFe::desfazerNumero(const QString& motivo) {
  if (!m_idDiario) return;
  try {
    DiarioEmissao d = diario();
    EstadoEmissao rascunho;
    if (const std::optional<LinhaDiario> l = d.linha(m_idDiario))
      RecuperacaoEmissao(ambienteRecuperacao(d, rascunho)).recusarNumero(*l, motivo);
  } catch (const std::exception&) {
    // Left as it was: the next recovery gives it back.
  }
}

bool TEnviaNFe::processarNota(int indice) {
  EstadoEmissao& e = *m_a.estado;
  Currency comissao;
  try {
    comissao = m_p.gravacao->calcularComissaoItens();
  } catch (const std::exception&) {
    comissao = Currency();
  }
  m_numeroGasto = false;
  m_idDiario = 0;
  try {
    m_serie = m_p.construcao->serieDaNota();
    const ResultadoRecuperacao r = recuperar();
    if (!r.avisos.isEmpty()) ui::information(r.avisos.join(QLatin1Char('\n')), ui::captions::informacao());
    const QString parado = r.bloqueio(modelo(), m_serie);
    if (!parado.isEmpty()) {
      informar(QStringLiteral("Processo interrompido"));
      erro(parado);
      return false;
    }
  } catch (const std::exception& ex) {
    erroDeBanco(QStringLiteral("conferir as notas anteriores"), ex);
    return false;
  }
  if (!reservarNumero()) return false;
  const QString& numero = *m_a.numeroDaNota;
  informar(m_a.isNFC ? QStringLiteral("Processo em andamento da NFC-e :") + numero
                     : QStringLiteral("Processo em andamento: da NF-e :") + numero);
  bool montada = false;
  try {
    montada = m_p.construcao->notaEletronicaFlexDocs() && m_p.transmissor->ValidarXML(e, m_a.janela);
  } catch (const std::exception& ex) {
    erro(QString::fromUtf8(ex.what()));
  }
  if (!montada) {
    desfazerNumero(QStringLiteral("nota não montada ou inválida"));
    return false;
  }
  const bool semEnvio = (m_a.cfg->modoEmissao == 4 && !m_a.isNFC) || (m_a.isNFC && e.nfceOffline);
  if (!registrarEnvio(comissao, semEnvio)) return false;

  Fim fim = Fim::Desfazer;
  if (m_a.cfg->modoEmissao == 4 && !m_a.isNFC) {
    fim = guardarSemEnvio(true);
  } else if (m_a.isNFC && e.nfceOffline) {
    fim = guardarSemEnvio(false);
  } else {
    RespostaEnvio r;
    bool enviada = false;
    try {
      r = m_p.transmissor->enviar(e, servico(), !(!m_a.isNFC && m_a.cfg->siglaAutorizador == QLatin1String("BA")));
      enviada = true;
    } catch (const std::exception& ex) {
      // It may have left: only a consultation tells.
      r.desfecho = Desfecho::Incerta;
      r.codigo = codigoDoTransporte(Desfecho::Incerta);
      r.motivo = QString::fromUtf8(ex.what());
    }
    try {
      fim = enviada ? tratar(r) : consultarAteSaber(r);
    } catch (const std::exception& ex) {
      erro(QString::fromUtf8(ex.what()));
      fim = deixarPendente(e.xmlEnviado);
    }
  }
  if (fim == Fim::Gravar) return true;
  if (m_numeroGasto) {
    // The number is another note's at the authority: spent, never given back.
    try {
      diario().marcar(m_idDiario, EstadoDiario::Rejeitado, QStringLiteral("duplicidade"));
      db::Transaction t(*m_a.conexao, db::Lock::Write);
      if (const std::optional<LinhaDiario> l = diario().linha(m_idDiario)) m_p.registros->excluirCabecalho(*l);
      t.commit();
    } catch (const std::exception&) {
    }
    return false;
  }
  desfazerNumero(QStringLiteral("recusada: %1").arg(m_codigo));
  return false;
}

TEnviaNFe::Fim TEnviaNFe::tratar(RespostaEnvio r) {
  m_codigo = r.codigo;
  switch (r.desfecho) {
    case Desfecho::Autorizada: return aceitar(r, false);
    case Desfecho::Denegada: return aceitar(r, true);
    case Desfecho::Recusada: return recusar(r);
    case Desfecho::OutraChave: return outraChave(r);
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
      // The number is another note's: spent, and this sale tries again with the next one.
      m_numeroGasto = true;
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
  try {
    diario().aceitar(m_idDiario, denegada, e.chaveAcessoNF, r.protocolo, e.xmlAutorizadoNF);
    if (m_a.limparEspelho) m_a.limparEspelho();
  } catch (const std::exception& ex) {
    // Accepted all the same: the row stays "enviando" and the next recovery consults the key.
    ui::error(QStringLiteral("A nota fiscal de número %1 foi autorizada pela SEFAZ, mas o banco de dados não registrou a "
                             "autorização (%2). Ela será gravada na recuperação, ao entrar de novo no sistema.")
                  .arg(*m_a.numeroDaNota, QString::fromUtf8(ex.what())),
              QStringLiteral("Erro ao salvar a nota"));
  }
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

// 539: the authority holds the number under another key. That note is settled; this sale's number is
// spent and the sale is issued again with the next one.
TEnviaNFe::Fim TEnviaNFe::outraChave(const RespostaEnvio& r) {
  ResultadoRecuperacao resultado;
  QString texto;
  try {
    DiarioEmissao d = diario();
    EstadoEmissao rascunho;
    if (const std::optional<LinhaDiario> l = d.linha(m_idDiario))
      texto = RecuperacaoEmissao(ambienteRecuperacao(d, rascunho)).resolverOutraChave(*l, r.motivo, resultado);
  } catch (const std::exception& ex) {
    texto = QString::fromUtf8(ex.what());
  }
  m_idDiario = 0;  // settled above: nothing to give back
  RespostaEnvio outra = r;
  outra.motivo = r.motivo + QStringLiteral(". ") + texto;
  return recusar(outra);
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
  try {
    diario().contingencia(m_idDiario, e.chaveAcessoNF, m_p.transmissor->notaAssinada(e), m_p.gravacao->codigoPessoa(),
                          e.statusLancto);
    if (m_a.limparEspelho) m_a.limparEspelho();
  } catch (const std::exception& ex) {
    // The first note never left: the number goes back and nothing is kept.
    erroDeBanco(QStringLiteral("registrar a contingência"), ex);
    return Fim::Desfazer;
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
