/*
 * Joins the cash and settlement classes to the running program. The constructor wires them with
 * callbacks that read the main form's state when they are called, so the object can be built
 * before that form exists. Once the state is handed over, the same callbacks deliver the operator,
 * server date and printer model, and open the card, cheque and interest windows. Until then they
 * fall back to empty values and the station's date.
 */
#include "app/program/CaixaNoPrograma.h"

#include <QApplication>
#include <QLabel>

#include "emission/receipts/ComprovanteCaixa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/VisualizadorComprovante.h"
#include "platform/helpers/RotinasTexto.h"
#include "payment/receivables/ReciboDaBaixa.h"
#include "payment/receivables/RelatorioJuros.h"
#include "payment/receivables/TFrmCdRecJuros.h"
#include "payment/receivables/TFrmRecebimentoCartao.h"
#include "payment/windows/TfrmCheque.h"
#include "payment/windows/Valores.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Saida.h"
#include "platform/core/DataBr.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

void indisponivel(const QString& funcao) {
  ui::warning(QStringLiteral("%1: função ainda não disponível nesta versão do Quelvar.").arg(funcao),
              ui::captions::atencao());
}

}  // namespace

// Needs its callback set beforehand, as the constructor of CaixaNoPrograma does; calling an empty
// std::function throws std::bad_function_call.
void BaixaNoPrograma::registrarCheques(Currency total, int cliente, const QString& linhaCliente) {
  cheques(total, cliente, linhaCliente);
}
void BaixaNoPrograma::receberCartao(Currency valor, const QString& lancamento) { cartao(valor, lancamento); }
void BaixaNoPrograma::imprimirRecibo(const ReciboBaixa& recibo, bool texto) {
  // The report path ends here. Only the text path below needs the impressora pointer and the login
  // callback, both set by the owner.
  if (!texto) return imprimirReciboParcelas(m_conexao, m_pasta, reciboRelatorio(m_conexao, recibo), SaidaRecibo::Visualizar);
  imprimirReciboTexto(m_conexao, *impressora, login(), recibo);
}
void BaixaNoPrograma::calcularJuros(int cliente, const QString& linhaCliente) {
  // An interest window that was never supplied leads to the "not available" warning instead of a
  // call to an empty function.
  if (juros) return juros(cliente, linhaCliente);
  indisponivel(QStringLiteral("Cálculo de juros"));
}

void SimulacaoJurosNoPrograma::imprimir(const SimulacaoJuros& simulacao) {
  db::Query q(m_conexao, QStringLiteral("SELECT nmEmpresa FROM configuracao") + m_conexao.dialect().noLock());
  q.exec();
  // Without a configuration row the report is still shown, with an empty company name.
  const QString empresa = q.next() ? q.text(QStringLiteral("nmEmpresa")) : QString();
  relatorio::Relatorio r = relatorioSimulacaoJuros(simulacao, empresa, QDateTime::currentDateTime());
  relatorio::visualizar(r.preparar(), r.impressao, r.titulo);
}

// Members are initialised in the order the header declares them: m_opcoes comes last because it
// takes the addresses of the others, and m_estado comes first so that the callbacks find null
// rather than garbage. The callbacks capture this object's address, so it must stay in one place
// for as long as they can run.
CaixaNoPrograma::CaixaNoPrograma(db::Connection& conexao, DireitosDoPagamento& direitos, const QString& pasta)
    : m_caixa({&conexao, [this] { return contexto(); }, this, {}}),
      m_baixa(conexao, pasta),
      m_simulacao(conexao),
      m_meios(estacaoImpressao(), [this] { return m_estado && m_estado->isECF; }),
      m_opcoes({&conexao, &m_caixa, &direitos, &m_baixa, [this] { return m_estado; }, [this] { return m_dono; }, &m_meios,
                [this] { return contextoMeios(); }}) {
  m_baixa.impressora = &m_meios;
  m_baixa.login = [this] {
    // Before the main form is handed over, the receipt gets an empty login.
    if (!m_estado) return LoginReciboTexto{};
    return LoginReciboTexto{m_estado->modeloImpressora, m_estado->vDataBanco, QString::number(m_estado->vCodigoOperador),
                            m_estado->cnpjEmitente};
  };
  m_baixa.cartao = [this, &conexao](Currency valor, const QString& lancamento) {
    // The server's date as read at login; a missing state or a text that does not parse gives the
    // station's date.
    const QDate servidor = m_estado ? lerData(m_estado->vDataBanco).value_or(QDate::currentDate()) : QDate::currentDate();
    TFrmRecebimentoCartao janela(m_dono, conexao, m_estado ? QString::number(m_estado->vCodigoOperador) : QString(), servidor);
    janela.lblValor->setText(mascara2(valor));
    janela.vLancamento = lancamento;
    ui::runModal(janela);
  };
  m_baixa.cheques = [this, &conexao](Currency total, int cliente, const QString& linhaCliente) {
    const QString data = m_estado ? m_estado->vDataBanco : QString();
    const QString usuario = m_estado ? QString::number(m_estado->vCodigoOperador) : QString();
    // Operator code and name are joined by a space: code 7 with the name "ANA" gives "7 ANA".
    // Without a name callback the trailing space remains.
    RegistroCheques r{cliente, linhaCliente, usuario + QLatin1Char(' ') + (m_nomeUsuario ? m_nomeUsuario() : QString()),
                      lerData(data).value_or(QDate::currentDate())};
    // The parent is whichever window is active, not the main form, so the cheque window opens over
    // the one that asked for it.
    TfrmCheque janela(QApplication::activeWindow(), conexao, total, data, r);
    ui::runModal(janela);
  };
  m_baixa.juros = [this, &conexao](int cliente, const QString& linhaCliente) {
    const QDate servidor = m_estado ? lerData(m_estado->vDataBanco).value_or(QDate::currentDate()) : QDate::currentDate();
    // m_simulacao is a member passed on to the window, which uses it for the duration of the modal
    // run.
    TFrmCdRecJuros janela(m_dono, conexao, m_simulacao, cliente, ExtrairCampoSeparado(linhaCliente, QStringLiteral("|"), 1),
                          servidor);
    ui::runModal(janela);
  };
}

void CaixaNoPrograma::definirPrincipal(const EstadoPrincipal& estado, QWidget* dono,
                                       std::function<QString()> nomeUsuario) {
  // Neither the state nor the window is copied or owned; both must outlive the last call made
  // through this object.
  m_estado = &estado;
  m_dono = dono;
  m_nomeUsuario = std::move(nomeUsuario);
}

ContextoCaixa CaixaNoPrograma::contexto() const {
  // Empty values stand for "no login yet"; callers that need a date replace the empty text
  // themselves.
  if (!m_estado) return {};
  const EstadoPrincipal& e = *m_estado;
  return {QString::number(e.vCodigoOperador), e.vDataBanco, e.numeroDoCaixaECF, e.vTurno, e.isECF, e.modeloImpressora,
          m_nomeUsuario ? m_nomeUsuario() : QString()};
}

// The leading :: on the call is needed: this method hides the free function of the same name. The
// movement goes to the station's printer setup together with the default preview.
void CaixaNoPrograma::impressaoSuprimSangriaAbertura(const QString& titulo, const QString& rotuloValor,
                                                     const QString& motivo, const QString& movimento, Currency valor) {
  ::impressaoSuprimSangriaAbertura(estacaoImpressao(), visualizadorPadrao(),
                                   {titulo, rotuloValor, motivo, movimento, valor.toDouble()});
}

// Combines the login values with the station's receipt settings, both read anew on each call, so a
// later change of operator or configuration is picked up. An unreadable server date becomes
// today's.
ContextoMeios CaixaNoPrograma::contextoMeios() const {
  const ContextoCaixa c = contexto();
  const ConfiguracaoRecibos r = estacaoImpressao().configuracao();
  return {lerData(c.dataServidor).value_or(QDate::currentDate()), c.operador, c.nomeUsuario, c.numeroDoCaixaECF,
          c.modeloImpressora, r.linhaContato, r.telefoneSuporte};
}
