#include "emission/sending/ServicosEnvio.h"

#include <QDate>
#include <QEventLoop>
#include <QTimer>

#include "emission/sending/ArquivosEmissao.h"
#include "emission/servicenote/EnvioServico.h"
#include "emission/sending/ConfirmacaoVenda.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

QString ServicosEnvio::dataDoServidor() {
  QDate d;
  try {
    if (m_a.conexao) d = m_a.conexao->query(QStringLiteral("SELECT ") + m_a.conexao->dialect().today()).scalar().toDate();
  } catch (const std::exception&) {
  }
  return (d.isValid() ? d : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
}

TFrmAguardaNFe* ServicosEnvio::FrmAguardaNFe() const { return m_janela.data(); }

bool ServicosEnvio::offLineLigado() { return m_estado && m_estado->emissao.nfceOffline; }

void ServicosEnvio::desligarOffLineAutomatico() {
  if (m_estado) m_estado->emissao.cancelarTela();
}

void ServicosEnvio::confirmar(EstadoPrincipal& estado, int aba) {
  m_estado = &estado;
  estado.isNFC = aba == EstadoPrincipal::AbaNFC;
  if (estado.listaDeItensEstaVazia() || !estado.dest) return;
  estado.emissao.dataServidorTexto = dataDoServidor();
  if (estado.isNFC && !conferirItensNFCe(estado)) return;
  confirmarVenda(estado);
}

void ServicosEnvio::confirmarVenda(EstadoPrincipal& estado) {
  if (m_restante.lancamentoSemFinanceiro(estado)) {
    iniciarfinalizacaoNFE(estado, true);
    return;
  }
  try {
    if (m_servicos.pagamento && m_servicos.pagamento->pagarVenda(estado)) iniciarfinalizacaoNFE(estado, true);
  } catch (...) {
    if (m_servicos.pagamento) m_servicos.pagamento->liberarPagamento();
    throw;
  }
}

bool ServicosEnvio::iniciarfinalizacaoNFE(EstadoPrincipal& estado, bool) {
  if (!estado.dest) {
    ui::error(QStringLiteral("Por favor selecione um destinatário."), ui::captions::atencao());
    return false;
  }
  if (!validarItensParaEmissao(estado, estado.isNFC)) return false;
  if (!estado.isNFC && estado.dest->_CNPJ.trimmed().isEmpty() && estado.dest->_CPF.trimmed().isEmpty() &&
      estado.dest->_UF != QLatin1String("EX")) {
    ui::error(QStringLiteral("É obrigatório que o Remetente / Destinatário tenha um CNPJ ou CPF a ser impresso na nota "
                             "fiscal \"está na legislação\"."),
              ui::captions::atencao());
    return false;
  }
  ConfiguracaoEmissao& cfg = *m_a.cfg;
  if (cfg.dllEnvio != 1 && cfg.dllEnvio != 2) return true;
  if (cfg.modoEmissao == 2) estado.dest->_xNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  const PassosDoEnvio passos = m_a.passos ? m_a.passos(estado) : PassosDoEnvio{};
  if (passos.servico && passos.servico->aNotaIsServico()) return emitirServico(estado, *passos.servico);
  QStringList faltam;
  if (!passos.construcao) faltam << QStringLiteral("a montagem da nota");
  if (!passos.gravacao) faltam << QStringLiteral("a gravação da venda");
  if (!passos.transmissor) faltam << QStringLiteral("o envio pelo componente configurado");
  if (!passos.numeracao) faltam << QStringLiteral("a numeração");
  if (!faltam.isEmpty()) {
    ui::warning(QStringLiteral("A emissão da nota fiscal não está disponível nesta versão: falta ") +
                    faltam.join(QStringLiteral(", ")) + QLatin1Char('.'),
                ui::captions::aviso());
    return false;
  }
  AmbienteEnvio a;
  a.conexao = m_a.conexao;
  a.estado = &estado.emissao;
  a.cfg = m_a.cfg;
  a.pastaDoPrograma = m_a.pastaDoPrograma;
  a.isNFC = estado.isNFC;
  a.vEstado = estado.vEstado;
  a.numeroDaNota = &estado.numeroDaNota;
  a.esperar = [](int ms) {
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec();
  };
  return mostrarEnvio(estado, QString(), [&](IJanelaEmissao& janela) {
    a.janela = &janela;
    estado.emissao.iniciarEnvio();
    return TEnviaNFe(a, passos).executarEnvio();
  });
}

bool ServicosEnvio::emitirServico(EstadoPrincipal& estado, IEnvioServico& servico) {
  NfseSemInscricaoMunicipal(true, m_a.cfg->imEmitente);
  servico.consultarPendentes();
  // The own path saves phase 1 first; the NFS-e component's saves both phases once the NFS-e was issued.
  if (servico.provedorProprio() && !servico.salvarNotaFiscal_Fase1()) return false;
  return mostrarEnvio(estado, QStringLiteral("Monitoração do status da NFS-e número: ") + estado.numeroDaNota,
                      [&](IJanelaEmissao& janela) {
                        estado.emissao.janela = &janela;
                        const bool emitida = servico.enviarNFSe(janela);
                        estado.emissao.janela = nullptr;
                        return emitida;
                      });
}

bool ServicosEnvio::mostrarEnvio(EstadoPrincipal& estado, const QString& titulo,
                                 const std::function<bool(IJanelaEmissao&)>& trabalho) {
  bool tratada = false;
  try {
    delete m_janela.data();
    m_janela = new TFrmAguardaNFe(m_a.principal);
    if (!titulo.isEmpty()) m_janela->setWindowTitle(titulo);
    m_janela->arquivoXmlCriado = ArquivosEmissao(m_a.pastaDoPrograma, estado.emissao.pastaDoMes()).xmlTemp();
    m_janela->aoContinuar = [this, &estado] {
      if (m_a.continuar) m_a.continuar(estado);
    };
    m_janela->executarEnvio([&](IJanelaEmissao& janela) {
      tratada = trabalho(janela);
      return tratada;
    });
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  // The continue command, run as the job of a saved note ends, confirmed its cards; the clearing undoes
  // whatever is still unconfirmed. A note left pending is recorded: the screen is cleared so that it is
  // not issued twice.
  if ((tratada || estado.emissao.notaAutorizada || estado.emissao.notaPendente) && m_a.cancelarTela)
    m_a.cancelarTela(estado.isNFC ? 1 : 2);
  return true;
}
