/*
 * Takes a sale from the confirm command to its issued or saved note. The counter and NF-e tabs
 * each run their own checks and dialogs, then meet in confirmarVenda, which takes the payment when
 * there is one, and in iniciarfinalizacaoNFE, which validates the sale and chooses between paper
 * note, restored note, service note and electronic sending. The last two run inside the window
 * opened by mostrarEnvio, which also clears the sale screen. The sale's state is passed along by
 * reference and changed on the way, so the order of the steps matters.
 */
#include "emission/sending/ServicosEnvio.h"

#include <QDate>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "platform/helpers/DigitosVerificadores.h"
#include "domain/model/ChavesInstalacao.h"
#include "emission/sending/ArquivosEmissao.h"
#include "emission/servicenote/EnvioServico.h"
#include "emission/sending/ConfirmacaoVenda.h"
#include "emission/sending/PassosConfirmacao.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

// Gives the date as dd/MM/yyyy, the format ReenvioOffLine parses back from dataServidorTexto.
// Without a connection, after a failed query or with an invalid result, the workstation's date is
// used, so the caller gets a date in any case.
QString ServicosEnvio::dataDoServidor() {
  QDate d;
  try {
    if (m_a.conexao) d = m_a.conexao->query(QStringLiteral("SELECT ") + m_a.conexao->dialect().today()).scalar().toDate();
  } catch (const std::exception&) {
  }
  return (d.isValid() ? d : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
}

TFrmAguardaNFe* ServicosEnvio::FrmAguardaNFe() const { return m_janela.data(); }

// m_estado is the state handed to the last confirmar; before that there is none, and the answer is
// false.
bool ServicosEnvio::offLineLigado() { return m_estado && m_estado->emissao.nfceOffline; }

void ServicosEnvio::desligarOffLineAutomatico() {
  if (m_estado) m_estado->emissao.cancelarTela();
}

// isNFC is set from the tab before anything else, because the later steps choose the model, the
// checks and the screen to clear by it. An empty item list or a missing recipient ends the command
// without a message.
void ServicosEnvio::confirmar(EstadoPrincipal& estado, int aba) {
  m_estado = &estado;
  estado.isNFC = aba == EstadoPrincipal::AbaNFC;
  if (estado.listaDeItensEstaVazia() || !estado.dest) return;
  // The confirm command stays off until this confirmation returns: a second F2 while the payment or
  // emission window is open starts nothing.
  if (m_confirmando) return;
  m_confirmando = true;
  // The destructor clears the flag on every way out, including the exception that confirmarVenda
  // throws again. Without it one failure would leave the confirm command dead.
  struct Religar {
    bool& f;
    ~Religar() { f = false; }
  } religar{m_confirmando};
  if (estado.isNFC) confirmarVendaNFCe(estado);
  else confirmarVendaNFe(estado);
}

// The counter's path: server date, item check, ticket observation, seller, then payment. A failed
// item check or an unconfirmed seller stops it before the payment. A sale without financial entry
// skips both the seller and the payment.
void ServicosEnvio::confirmarVendaNFCe(EstadoPrincipal& estado) {
  estado.emissao.dataServidorTexto = dataDoServidor();
  if (!conferirItensNFCe(estado)) return;
  // The call-ticket shop's counter sale asks the ticket's observation.
  const QStringList painel = TChavesInstalacao::instancia().cnpjs(QStringLiteral("painel"));
  // Only the first CNPJ of the painel list is compared with the issuer's; an empty list turns the
  // question off, and the test also guards the call to first().
  if (m_servicos.dialogos && !painel.isEmpty() && ClienteComRegraEspecial(estado.cnpjEmitente, painel.first()))
    m_servicos.dialogos->mostrarObservacaoNFCe(estado);
  const bool semFinanceiro = m_restante.lancamentoSemFinanceiro(estado);
  if (!semFinanceiro && m_a.tela && !confirmarVendedor(estado, *m_a.tela)) return;
  confirmarVenda(estado, semFinanceiro);
}

// The NF-e tab applies the prize and the discounts here, ahead of the additional-data dialog and
// the payment; confirmarVenda therefore leaves them out for this tab. Cancelling the dialog stops
// the confirmation before the payment.
void ServicosEnvio::confirmarVendaNFe(EstadoPrincipal& estado) {
  if (m_a.tela) aplicarPremioFidelidade(estado, *m_a.tela, true);
  const int natureza = m_servicos.dialogos ? m_servicos.dialogos->naturezaOperacao() : estado.cabecalho.natureza;
  // The two natures differ: the ICMS credit only prepares its items and goes on, while a
  // complementary note that fails its check ends the confirmation.
  if (natureza == kNaturezaCreditoICMS && m_a.tela) m_a.tela->prepararItensCreditoICMS();
  else if (natureza == kNaturezaComplementar && m_a.tela && !conferirNotaComplementar(estado, *m_a.tela)) return;
  estado.emissao.dataServidorTexto = dataDoServidor();
  if (m_a.tela) aplicarDescontosDoCliente(estado, *m_a.tela, true, natureza);
  mostrarDadosComplementaresCliente(estado);
  if (m_servicos.dialogos && !m_servicos.dialogos->mostrarDadosAdicionais(estado)) return;
  confirmarVenda(estado, m_restante.lancamentoSemFinanceiro(estado));
}

// Opens the hospital data only for activity H. Types 0, 1, 3 and 4 qualify with any nature, type 2
// only with nature 0: type 2 with nature 1 returns without a dialog.
void ServicosEnvio::mostrarDadosComplementaresCliente(EstadoPrincipal& estado) {
  ServicosDialogos* d = m_servicos.dialogos;
  if (!d || estado.tipoAtividade != QLatin1String("H")) return;
  // F5, F6, F8 and F9 notes, and an F7 note of the sales nature.
  const int tipo = d->tipoDeLancamento();
  if (tipo != 0 && tipo != 1 && tipo != 3 && tipo != 4 && !(tipo == 2 && d->naturezaOperacao() == 0)) return;
  const QString chave = TChavesInstalacao::instancia().chaveCliente(QStringLiteral("regraDadosHospitalares")).trimmed();
  // The flag needs a key that is not empty, otherwise a blank key would match a blank company
  // name.
  d->mostrarDadosHospitalares(estado, !chave.isEmpty() && chave.toUpper() == estado.vEmpresa.toUpper());
}

// A sale without financial entry goes straight to the issue; otherwise pagarVenda has to return
// true first. An exception in the discounts, the payment or the issue releases the payment before
// it is thrown on.
void ServicosEnvio::confirmarVenda(EstadoPrincipal& estado, bool semFinanceiro) {
  if (semFinanceiro) {
    iniciarfinalizacaoNFE(estado, true);
    return;
  }
  try {
    // The counter takes its prize and the customer's discounts right before the payment; the NF-e tab
    // did it first.
    if (estado.isNFC && m_a.tela) {
      aplicarPremioFidelidade(estado, *m_a.tela, false);
      aplicarDescontosDoCliente(estado, *m_a.tela, false, -1);
    }
    if (m_servicos.pagamento && m_servicos.pagamento->pagarVenda(estado)) iniciarfinalizacaoNFE(estado, true);
  } catch (...) {
    if (m_servicos.pagamento) m_servicos.pagamento->liberarPagamento();
    throw;
  }
}

// Validates first, then takes the first branch that fits, so the order of the tests decides. A
// restored NF-e with vTipoNF 0 goes to paper, not to the restored save, and a restored note is
// only saved, even for a service. When dllEnvio is neither 1 nor 2, the result is true and no
// window opens.
bool ServicosEnvio::iniciarfinalizacaoNFE(EstadoPrincipal& estado, bool) {
  if (!estado.dest) {
    ui::error(QStringLiteral("Por favor selecione um destinatário."), ui::captions::atencao());
    return false;
  }
  if (m_a.conexao && !conferirPrevendas(*m_a.conexao, estado)) return false;
  if (!validarItensParaEmissao(estado, estado.isNFC)) return false;
  if (!estado.isNFC && !conferirDatasNFe(estado)) return false;
  // A recipient abroad (UF EX) may have neither document, and the rule is not applied to the
  // NFC-e.
  if (!estado.isNFC && estado.dest->_CNPJ.trimmed().isEmpty() && estado.dest->_CPF.trimmed().isEmpty() &&
      estado.dest->_UF != QLatin1String("EX")) {
    ui::error(QStringLiteral("É obrigatório que o Remetente / Destinatário tenha um CNPJ ou CPF a ser impresso na nota "
                             "fiscal \"está na legislação\"."),
              ui::captions::atencao());
    return false;
  }
  ConfiguracaoEmissao& cfg = *m_a.cfg;
  // Without a factory the steps are all empty: the tests below then see no service, and the
  // missing ones are reported by name.
  const PassosDoEnvio passos = m_a.passos ? m_a.passos(estado) : PassosDoEnvio{};
  const bool servico = passos.servico && passos.servico->aNotaIsServico();
  if (!estado.isNFC && cfg.vTipoNF == QLatin1String("0") && !servico) return emitirNotaPapel(estado, passos.notaPapel);
  if (estado.notaCarregadaDoXML) return salvarNotaRestaurada(estado, passos.gravacaoImediata);
  if (servico) return emitirServico(estado, *passos.servico);
  // Only an NF-e or NFC-e carries the homologation name.
  if (cfg.dllEnvio != 1 && cfg.dllEnvio != 2) return true;
  // This overwrites the name in the sale's own recipient, so whatever reads estado.dest afterwards
  // sees the homologation text.
  if (cfg.modoEmissao == 2) estado.dest->_xNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
  // All the missing steps are gathered into one message: without saving and numbering it ends in
  // "falta a gravação da venda, a numeração." Past this check TEnviaNFe gets five steps that are
  // not null.
  QStringList faltam;
  if (!passos.construcao) faltam << QStringLiteral("a montagem da nota");
  if (!passos.gravacao) faltam << QStringLiteral("a gravação da venda");
  if (!passos.transmissor) faltam << QStringLiteral("o envio pelo componente configurado");
  if (!passos.numeracao) faltam << QStringLiteral("a numeração");
  if (!passos.registros) faltam << QStringLiteral("o diário de emissão");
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
  a.limparEspelho = m_a.limparEspelho;
  // The wait runs a local event loop instead of sleeping, so the window keeps repainting. Clicks
  // and keys are handled meanwhile too, which is why confirmar needs its m_confirmando guard.
  a.esperar = [](int ms) {
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec();
  };
  // The window exists only once mostrarEnvio has created it, so a.janela is filled in inside the
  // job, before TEnviaNFe is built from a.
  return mostrarEnvio(estado, QString(), [&](IJanelaEmissao& janela) {
    a.janela = &janela;
    estado.emissao.iniciarEnvio();
    return TEnviaNFe(a, passos).executarEnvio();
  });
}

// Saves first and prints afterwards. A failed save returns false and leaves the sale on screen; a
// failed print is only reported, since the note is already recorded.
bool ServicosEnvio::emitirNotaPapel(EstadoPrincipal& estado, INotaPapel* nota) {
  if (!nota) {
    ui::warning(QStringLiteral("A nota fiscal em papel não está disponível nesta versão."), ui::captions::aviso());
    return false;
  }
  if (!nota->salvarNasDuasFases()) return false;
  try {
    nota->ImprimeNotaVinteItens();
  } catch (const std::exception& e) {
    ui::error(QStringLiteral("A nota ") + estado.numeroDaNota + QStringLiteral(" foi gravada, mas não pôde ser impressa: ") +
                  QString::fromUtf8(e.what()),
              ui::captions::atencao());
  }
  // Saved either way: the sale leaves the screen, so that a second F2 cannot save it again.
  if (m_a.cancelarTela) m_a.cancelarTela(2);
  return true;
}

// Looks for the sale by recipient code, number and model; a missing recipient counts as code 0. A
// database error is not caught here, so a failed count cannot pass for a note that was never
// saved. Without a connection the answer is false.
bool ServicosEnvio::notaRestauradaJaGravada(const EstadoPrincipal& estado) const {
  // The sale row decides, as in the batch restore: an issued-XML row alone is what a restore rebuilds from.
  if (!m_a.conexao) return false;
  db::Query l(*m_a.conexao, QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE cdPessoa = :CODIGO AND dsLancamento = :NUMERO "
                                           "AND dsModelo = :MODELO"));
  l.bind(QStringLiteral("CODIGO"), estado.dest ? estado.dest->_CODIGO.toInt() : 0)
      .bind(QStringLiteral("NUMERO"), estado.numeroDaNota)
      .bind(QStringLiteral("MODELO"), estado.isNFC ? QStringLiteral("65") : QStringLiteral("55"));
  return l.scalar().toInt() > 0;
}

// Saves a note loaded from its XML without sending it. The check for an existing sale has to come
// before the save, and the screen is cleared only after the save succeeded.
bool ServicosEnvio::salvarNotaRestaurada(EstadoPrincipal& estado, IGravacaoImediata* gravacao) {
  if (!gravacao) {
    ui::warning(QStringLiteral("A gravação da nota restaurada não está disponível nesta versão."), ui::captions::aviso());
    return false;
  }
  // A note the books already hold is refused whole: saving it again would repeat its items.
  if (notaRestauradaJaGravada(estado)) {
    ui::warning(QStringLiteral("A nota ") + estado.numeroDaNota +
                    QStringLiteral(" restaurada do XML já está gravada no banco de dados. Ela não foi gravada novamente, "
                                   "para não repetir seus itens."),
                ui::captions::atencao());
    return false;
  }
  // Not saved: the save told why, and the sale stays on screen to be confirmed again.
  if (!gravacao->salvarNasDuasFases()) return false;
  // The argument tells which tab to clear: 1 for the NFC-e, 2 for the NF-e.
  if (m_a.cancelarTela) m_a.cancelarTela(estado.isNFC ? 1 : 2);
  return true;
}

// Pending service notes are consulted before the new one is saved or sent. With an own provider, a
// failed phase 1 stops here and the window does not open.
bool ServicosEnvio::emitirServico(EstadoPrincipal& estado, IEnvioServico& servico) {
  NfseSemInscricaoMunicipal(true, m_a.cfg->imEmitente);
  servico.consultarPendentes();
  // The own path saves phase 1 first; the NFS-e component's saves both phases once the NFS-e was issued.
  if (servico.provedorProprio() && !servico.salvarNotaFiscal_Fase1()) return false;
  return mostrarEnvio(estado, QStringLiteral("Monitoração do status da NFS-e número: ") + estado.numeroDaNota,
                      [&](IJanelaEmissao& janela) {
                        // The emission state borrows the window while enviarNFSe runs and gives it
                        // back afterwards, because the window belongs to mostrarEnvio.
                        estado.emissao.janela = &janela;
                        const bool emitida = servico.enviarNFSe(janela);
                        estado.emissao.janela = nullptr;
                        return emitida;
                      });
}

// Runs a job inside a new emission window and then clears the sale. True means that the window ran
// without an exception, not that the note was issued: that is told by the job's own result and the
// flags in estado.emissao.
bool ServicosEnvio::mostrarEnvio(EstadoPrincipal& estado, const QString& titulo,
                                 const std::function<bool(IJanelaEmissao&)>& trabalho) {
  bool tratada = false;
  try {
    // The window of the previous issue is kept until here, so FrmAguardaNFe can still hand it out
    // after the job; the old one goes before its replacement is made.
    delete m_janela.data();
    m_janela = new TFrmAguardaNFe(m_a.principal);
    if (!titulo.isEmpty()) m_janela->setWindowTitle(titulo);
    m_janela->arquivoXmlCriado = ArquivosEmissao(m_a.pastaDoPrograma, estado.emissao.pastaDoMes()).xmlTemp();
    m_janela->recarregarGrade = m_a.recarregarGrade;
    // The callback holds estado by reference, so the state has to live for as long as the window
    // can call it.
    m_janela->aoContinuar = [this, &estado] {
      if (m_a.continuar) m_a.continuar(estado);
    };
    // tratada is read right after this call and the job uses the caller's locals by reference, so
    // executarEnvio must not return before the job has ended.
    m_janela->executarEnvio([&](IJanelaEmissao& janela) {
      tratada = trabalho(janela);
      return tratada;
    });
  } catch (const std::exception& e) {
    // An exception skips the clearing below, so the sale stays on screen.
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  // The continue command, run as the job of a saved note ends, confirmed its cards; the clearing undoes
  // whatever is still unconfirmed. A note left pending is recorded: the screen is cleared so that it is
  // not issued twice.
  if ((tratada || estado.emissao.notaAutorizada || estado.emissao.notaPendente) && m_a.cancelarTela)
    m_a.cancelarTela(estado.isNFC ? 1 : 2);
  // The main window takes the keys back once the emission window closed.
  if (m_a.principal && m_a.principal->isVisible()) m_a.principal->activateWindow();
  return true;
}
