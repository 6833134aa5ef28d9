/*
 * Turns the cards of the current payment into receipts and hands them to the station's printing
 * routines. Each run first reads its settings anew through the callbacks in OrigemComprovantesTEF,
 * then attaches a fiscal-printer environment that exists only while the printing call runs. The
 * sale's path needs both a current payment and a station and returns silently without them. The
 * administrative path, which the Banese one reuses with just a file and a network name, needs only
 * the station.
 */
#include "app/program/ComprovantesTEFNoPrograma.h"

#include <QEventLoop>
#include <QTimer>

#include "app/login/ConfiguracaoPrincipal.h"
#include "emission/ecf/DriverECF.h"
#include "emission/ecf/FuncoesECF.h"
#include "payment/model/Pagamento.h"
#include "payment/model/PagamentoAtual.h"

namespace {

void esperarNaTela(int ms) {
  // The nested loop keeps events flowing during the pause, so user input may also be handled
  // before this returns.
  QEventLoop espera;
  QTimer::singleShot(ms, &espera, &QEventLoop::quit);
  espera.exec();
}

}  // namespace

QList<CartaoComprovante> cartoesDoComprovante(const TPagamentoComposto& p) {
  QList<CartaoComprovante> l;
  for (const TCartao& c : p.cartao.cartoes) {
    // A card is dropped only when all three tests hold; it then stays in the list with an empty
    // file name, so the list still has one entry for each card of the payment.
    const bool desfeito = !c.identificacao.isEmpty() && !c.confirmado && c.nomeRede != QLatin1String("BANESECARD");
    l.push_back({desfeito ? QString() : c.nomeArquivoRetorno, c.nomeRede, c.numeroTransacaoNSU, c.identificacao,
                 c.tipoTransacao, c.finalizacao});
  }
  return l;
}

AmbienteComprovanteTEF ambienteComprovanteTEF(const OrigemComprovantesTEF& o, const TPagamentoComposto& p) {
  AmbienteComprovanteTEF a;
  a.estacao = o.estacao;
  a.visualizador = o.visualizador;
  if (const TConfiguracaoPrincipal* cfg = o.configuracao ? o.configuracao() : nullptr) {
    a.numeroDeViasTEF = cfg->numeroDeViasTEF;
    a.tipoTEF = cfg->tipo_TEF;
  }
  a.numeroDaNota = o.numeroDaNota ? o.numeroDaNota() : QString();
  a.valorCartao = p.cartao.valor.toString();
  a.esperar = o.esperar ? o.esperar : std::function<void(int)>(esperarNaTela);
  a.cancelarCartoesTEF = o.cancelarCartoesTEF;
  return a;
}

namespace {
// No fiscal printer is ever set up here: a brand named "ECF..." meets the driver that has none.
template <typename F>
void naEstacao(AmbienteComprovanteTEF& a, F imprimir) {
  // This object lives on this function's stack and the environment points at it, so the printing
  // must finish inside imprimir, and a.ecf must not be followed afterwards.
  AmbienteECF ecf;
  ecf.driver = &driverECF();
  ecf.esperar = a.esperar;
  a.ecf = &ecf;
  imprimir();
}
}  // namespace

void imprimirComprovantesTEFDaVenda(const OrigemComprovantesTEF& o, bool vinculado) {
  const TPagamentoComposto* p = pagamentoAtual();
  if (!p || !o.estacao) return;
  AmbienteComprovanteTEF a = ambienteComprovanteTEF(o, *p);
  naEstacao(a, [&] { ImprimirComprovantesTEFVenda(a, cartoesDoComprovante(*p), vinculado); });
}

void imprimirComprovanteAdm(const OrigemComprovantesTEF& o, const CartaoComprovante& c) {
  if (!o.estacao) return;
  AmbienteComprovanteTEF a = ambienteComprovanteTEF(o, TPagamentoComposto(nullptr));
  naEstacao(a, [&] { ImprimirComprovanteTEF(a, c, false, false, true, true); });
}

void imprimirComprovanteBanese(const OrigemComprovantesTEF& o, const QString& arquivo) {
  imprimirComprovanteAdm(o, {arquivo, QStringLiteral("BANESECARD"), {}, {}, {}, {}});
}
