/*
 * Carries an issued sale through its follow-up: prints, card confirmation, bank slips and e-mail.
 * The sale, the payment and the login's settings are first condensed into a SituacaoContinuacao,
 * and ContinuacaoEmissao is then run with that situation and a PassosDoPrograma that does the real
 * work. The steps share the sale state, the station and the path of the last PDF made, so a step
 * that makes the PDF has to run before the e-mail that attaches it. Absent neighbours and missing
 * data are reported by exceptions, which pass through to the caller of continuar.
 */
#include "app/program/ContinuacaoNoPrograma.h"

#include <algorithm>

#include <QApplication>
#include <QDir>

#include <stdexcept>

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/principal/ComponentesFiscaisLogin.h"
#include "platform/helpers/RotinasTexto.h"
#include "app/program/BoletosNoPrograma.h"
#include "app/program/DanfeNoPrograma.h"
#include "app/program/EmailNoPrograma.h"
#include "app/program/ReciboRPSNoPrograma.h"
#include "app/program/RodapeNoPrograma.h"
#include "documents/issued/TFrmConsultaNFe.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "domain/neg/NEGQuelvar.h"
#include "emission/followup/ContinuacaoEmissao.h"
#include "emission/receipts/CupomTroca.h"
#include "emission/receipts/DanfceDaNota.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/ImpressaoDanfce.h"
#include "emission/sending/TFrmAguardaNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "nfe/reader/NFeR.h"
#include "payment/model/PagamentoAtual.h"
#include "platform/report/Saida.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// It always throws, so callers can test a callback, call this, and go on to use the callback
// without an else branch.
[[noreturn]] void indisponivel(const QString& oQue) {
  throw std::runtime_error((oQue + QStringLiteral(" não está disponível nesta versão.")).toStdString());
}

void chamar(const std::function<void()>& f, const QString& oQue) {
  if (!f) indisponivel(oQue);
  f();
}

// The test comes before the call because invoking an empty std::function would throw a
// bad_function_call, whose message tells the user nothing.
void comprovantesTEF(const VizinhosContinuacao& v, bool vinculado) {
  if (!v.imprimirComprovantesTEFVenda) indisponivel(QStringLiteral("A impressão dos comprovantes TEF"));
  v.imprimirComprovantesTEFVenda(vinculado);
}

// The issued-note list on screen: an A4 DANFC-e printed meanwhile keeps its PDF too.
bool listaDeNotasNaTela() {
  // Only visible windows count, so a list that was created but is hidden does not cause a PDF to
  // be written.
  const QWidgetList janelas = QApplication::topLevelWidgets();
  return std::any_of(janelas.cbegin(), janelas.cend(),
                     [](const QWidget* w) { return w->isVisible() && qobject_cast<const TFrmConsultaNFe*>(w); });
}

}  // namespace

// The note's DANFE or DANFC-e through the NF-e component's printers; the NF-e tab keeps its PDF too.
// The A4 DANFC-e's PDF goes to the customer's own folder, named by the code's digits only.
void imprimirPeloComponente(ComponentesFiscaisLogin* c, EstacaoImpressao& estacao, const EstadoPrincipal& e, const QString& pasta,
                            const QString& xml, bool nfe, bool forcarA4) {
  // Both checks come before the shared component is touched, so a call refused here leaves its
  // report and its loaded notes as they were.
  if (!c) throw std::runtime_error("O componente da NF-e não foi preparado pelo login.");
  if (xml.trimmed().isEmpty()) throw std::runtime_error("A nota não tem XML para imprimir.");
  if (e.dest)
    c->FxNFeDANFCeFortesA4.SetPathPDF(QDir(pasta).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/") +
                                                           ManterSomenteDigitos(e.dest->_CODIGO) + QLatin1Char('/')));
  const ConfiguracaoRecibos cfg = estacao.configuracao();
  // All four conditions must hold for the receipt printer. For example, a station with a model set
  // and tipoDanfNfc 0 gets the A4 report, and so does a forced A4 on a station with tipoDanfNfc 1.
  const bool naImpressoraDeRecibos = !nfe && !forcarA4 && !cfg.modeloImpressora.trimmed().isEmpty() && cfg.tipoDanfNfc != 0;
  if (naImpressoraDeRecibos) {
    // The station's channels are prepared from the same settings before its printer object is
    // attached to the report that will write through it.
    estacao.prepararCanais(cfg);
    c->FxNFeDANFeESCPOS.PosPrinter = &estacao.FxPosPrinter;
  }
  // The component keeps the report chosen here, so it is set on every call; otherwise the previous
  // note's choice would decide how this one prints. The casts give the branches of the conditional
  // a common type.
  c->FxNFe.SetDANFE(nfe ? static_cast<TFxDFeDANFeReport*>(&c->FxNFeDANFeRL)
                        : naImpressoraDeRecibos ? static_cast<TFxDFeDANFeReport*>(&c->FxNFeDANFeESCPOS)
                                                : &c->FxNFeDANFCeFortesA4);
  TNotasFiscais& notas = *c->FxNFe.NotasFiscais();
  // The component's list outlives this call, so it is emptied first; notes left from an earlier
  // print would be printed again.
  notas.Clear();
  if (!notas.LoadFromString(xml, false)) throw std::runtime_error("O XML não é de uma nota fiscal.");
  notas.Imprimir();
  // The receipt printer's report writes no PDF.
  if (nfe || (!naImpressoraDeRecibos && listaDeNotasNaTela())) notas.ImprimirPDF();
}

namespace {

// What the DANFC-e at emission asks of others.
class AposDanfce : public PassosAposDanfce {
 public:
  AposDanfce(ComponentesFiscaisLogin* c, EstacaoImpressao& s, EstadoPrincipal& e, const VizinhosContinuacao& v, const ApoioContinuacao& a)
      : m_c(c), m_s(s), m_e(e), m_v(v), m_a(a) {}
  // Passing false for nfe selects the DANFC-e reports; the XML is the authorized one held in the
  // sale state, not a file.
  void imprimeDanfeNFCeFX(bool forcarA4) override {
    imprimirPeloComponente(m_c, m_s, m_e, m_a.pastaDoPrograma, m_e.emissao.xmlAutorizadoNF, false, forcarA4);
  }
  // Here the receipts follow the DANFC-e and are asked for as linked, while the same step in
  // PassosDoPrograma passes false.
  void imprimirComprovantesTEFVenda() override { comprovantesTEF(m_v, true); }
  void imprimirDuplicatasLancamento() override {
    chamar(m_v.imprimirDuplicatasLancamento, QStringLiteral("A impressão das duplicatas"));
  }
  // The leading :: reaches the free function; without it the name would resolve to this method,
  // which takes no arguments.
  void enviarXmlNFCeEmail() override {
    ::enviarXmlNFCeEmail(m_e, m_a.configuracao ? m_a.configuracao() : nullptr, m_a.pastaDoPrograma, m_a.janela ? m_a.janela() : nullptr);
  }

 private:
  ComponentesFiscaisLogin* m_c;
  EstacaoImpressao& m_s;
  EstadoPrincipal& m_e;
  const VizinhosContinuacao& m_v;
  const ApoioContinuacao& m_a;
};

// One object serves one continue command. It holds its collaborators by reference and adds a
// single piece of state, the PDF path that passes from a printing step to the e-mail step.
class PassosDoPrograma : public PassosContinuacao {
 public:
  PassosDoPrograma(EstacaoImpressao& s, const ApoioContinuacao& a, const VizinhosContinuacao& v, EstadoPrincipal& e)
      : m_s(s), m_a(a), m_v(v), m_e(e) {}

  void confirmarCartoesDaVenda() override {
    chamar(m_v.confirmarCartoesDaVenda, QStringLiteral("A confirmação dos cartões TEF"));
  }
  void imprimirDanfce() override;
  void imprimirDanfceComPortaAberta();
  void imprimirReciboRPS() override;
  // Passing true for nfe makes this the DANFE by the component, in spite of the name. It does not
  // set m_caminhoPDFNota, so an e-mail after this step alone is given an empty path.
  void imprimeDanfeNFCeFX() override {
    imprimirPeloComponente(componentes(), m_s, m_e, m_a.pastaDoPrograma, m_e.emissao.xmlAutorizadoNF, true, false);
  }
  // The returned path is kept for enviaEmailFx, which therefore has to come after this step.
  void imprimirDanfeDoXML() override {
    m_caminhoPDFNota = imprimirDanfeDaNota(m_e, m_a.configuracao ? m_a.configuracao() : nullptr, m_a.pastaDoPrograma,
                                           m_a.especificacao && m_a.especificacao());
  }
  void enviaEmailFx() override {
    ::enviaEmailFx(m_e, m_a.configuracao ? m_a.configuracao() : nullptr, m_a.pastaDoPrograma, m_a.janela ? m_a.janela() : nullptr,
                   m_caminhoPDFNota);
  }
  void imprimirDuplicatasLancamento() override {
    chamar(m_v.imprimirDuplicatasLancamento, QStringLiteral("A impressão das duplicatas"));
  }
  void imprimirComprovantesTEFVenda() override { comprovantesTEF(m_v, false); }
  void imprimirComprovanteDevolucao(const DevolucaoContinuacao& d) override {
    if (!m_v.imprimirComprovanteDevolucao) indisponivel(QStringLiteral("O comprovante de devolução"));
    m_v.imprimirComprovanteDevolucao(d);
  }
  void imprimirCupomTroca() override;
  void imprimirReciboVenda(const ReciboContinuacao& r) override {
    if (!m_v.imprimirReciboVenda) indisponivel(QStringLiteral("O recibo da venda"));
    m_v.imprimirReciboVenda(r);
  }
  void emitirBoletos(const QDate& de, const QDate& ate) override {
    // The connection is optional in ApoioContinuacao, so its absence is caught here, before it is
    // dereferenced for the slips.
    if (!m_a.conexao) throw std::runtime_error("A emissão de boletos não tem a conexão com o banco de dados.");
    emitirBoletosDaVenda(*m_a.conexao, m_e, m_a.pastaDoPrograma, de, ate);
  }
  void esperar(int) override {}  // the component's print returns when its preview is closed

 private:
  ComponentesFiscaisLogin* componentes() const { return m_a.componentes ? m_a.componentes() : nullptr; }
  EstacaoImpressao& m_s;
  const ApoioContinuacao& m_a;
  const VizinhosContinuacao& m_v;
  EstadoPrincipal& m_e;
  QString m_caminhoPDFNota;  // the own DANFE's last page, for the e-mail of the same note
};

// The configuration is required because the receipt's data is built from it; the lambda shows the
// finished pages in the report preview.
void PassosDoPrograma::imprimirReciboRPS() {
  const TConfiguracaoPrincipal* cfg = m_a.configuracao ? m_a.configuracao() : nullptr;
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  // Its PDF is the note's, for the e-mail that follows.
  m_caminhoPDFNota = ImprimirReciboRPS(m_s, entradaReciboRPS(m_e, *cfg), m_a.pastaDoPrograma,
                                       [](const std::vector<relatorio::Pagina>& p, const QString& legenda) {
                                         relatorio::visualizar(p, {}, legenda);
                                       });
}

void PassosDoPrograma::imprimirDanfce() {
  const ConfiguracaoRecibos c = m_s.configuracao();
  m_s.prepararCanais(c);
  // The port is opened outside the try block: if opening itself throws, the closing calls below
  // are not reached.
  TNEGImpressorasNFC::abrirPortaImpressora(m_s, c.atendRequisito(), c.modeloImpressora, c.porta, c.velocidade);
  try {
    imprimirDanfceComPortaAberta();
  } catch (...) {
    // The port is closed on failure too, and the exception is then passed on, so a failed print
    // neither holds the printer nor goes unnoticed.
    TNEGImpressorasNFC::fecharPortaImpressora(m_s, true, c.modeloImpressora, c.porta);
    throw;
  }
  TNEGImpressorasNFC::fecharPortaImpressora(m_s, true, c.modeloImpressora, c.porta);
}

void PassosDoPrograma::imprimirDanfceComPortaAberta() {
  // The reader is bound to nota and fills it in LerXml, so nota holds usable data only after that
  // call succeeds.
  TNFe nota;
  TNFeR leitor(nota);
  leitor.Arquivo = m_e.emissao.xmlAutorizadoNF;
  if (!leitor.LerXml()) throw std::runtime_error("O XML da NFC-e não pôde ser lido.");
  ImpressaoDanfce d;
  d.venda = vendaDanfceDaVenda(nota, m_e, m_a.rodape ? m_a.rodape->texto(m_e, true) : QString());
  if (m_a.rodape) d.senha = m_a.rodape->senha(m_e);
  d.lancamentoSemFinanceiro = m_a.lancamentoSemFinanceiro && m_a.lancamentoSemFinanceiro(m_e);
  d.resumo.temPedidoImportado = !m_e.listaDePedidosEstaVazia();
  const TPagamentoComposto* p = pagamentoAtual();
  // A sale without a payment is still printed; the instalments and the amount paid at once are
  // then left at their defaults.
  d.temPagamento = p != nullptr;
  const TConfiguracaoPrincipal* cfg = m_a.configuracao ? m_a.configuracao() : nullptr;
  if (cfg) d.imprimirPromissoria = cfg->imprimirPromissoria;
  d.resumo.numeroDaNota = m_e.numeroDaNota;
  if (m_e.dest) d.resumo.codigoCliente = m_e.dest->_CODIGO, d.resumo.nomeCliente = m_e.dest->_xNome;
  if (p) {
    // The note's XML writes store credit as a bank slip (15), which reads as credit: the sale's own
    // payment says what was bought on credit, so its summary and promissory question follow.
    PagamentoDanfce& pg = d.venda.pagamento;
    // Taking the smaller value keeps credito from going below zero, and moving the same amount
    // leaves the total unchanged. With 50 in crediario and 80 of credit in the XML, 50 moves and
    // 30 stays as credit; with 100 and 80, all 80 moves and credito ends at zero.
    const Currency aPrazo = std::min(p->crediario.valor, pg.credito);
    pg.crediario += aPrazo;
    pg.credito -= aPrazo;
    d.resumo.quantidadeParcelas = p->crediario.numeroParcelas;
    d.resumo.valorPagoAvista = p->valorPagoAvista();
    for (const TParcelaPgto& parcela : p->crediario.parcelas) d.resumo.parcelas.push_back({parcela.dataVencimento, parcela.valor});
  }
  // The follow-up steps are handed to the printing routine, so whatever it runs from them happens
  // while the caller still has the receipt printer's port open.
  AposDanfce apos(componentes(), m_s, m_e, m_v, m_a);
  impressaoDanfNFCe(m_s, d, apos);
}

void PassosDoPrograma::imprimirCupomTroca() {
  CupomTroca t;
  t.numeroVenda = m_e.numeroDaNota;
  t.cnpjsTrocaSeteDias = TChavesInstalacao::instancia().cnpjs(QStringLiteral("trocaSeteDias"));
  // The item list may be absent and may hold null entries. Only items flagged for the exchange
  // slip are taken, and if none is, nothing is printed.
  if (m_e.listas.listaDeItensNF)
    for (const auto& i : *m_e.listas.listaDeItensNF)
      if (i && i->_imprimeCupomTroca) t.itens.push_back({i->_codigo, i->_descricao});
  if (!t.itens.empty()) ImprimirCupomTroca(m_s, t);
}

// Surrounding spaces are ignored and anything that is not a whole number gives 0: " 42 " gives 42,
// while "12A" and an empty text give 0.
int inteiro(const QString& t) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

SituacaoContinuacao situacaoDaVenda(const EstadoPrincipal& e, const TPagamentoComposto* p, const TConfiguracaoPrincipal* cfg,
                                    bool legendaImprimir, bool notaServico, bool abaNFC) {
  // This only reads its arguments. Without a payment or a configuration, the fields that depend on
  // them keep their defaults, so the command can be decided even when one is null.
  SituacaoContinuacao s;
  const EstadoEmissao& m = e.emissao;
  // An authorized note that is still pending does not count as concluded.
  s.emissaoConcluida = m.notaAutorizada && !m.notaPendente;
  s.legendaImprimir = legendaImprimir;
  s.isNFC = e.isNFC;
  // Being issued off-line is not enough: the note must also be an NFC-e and be marked as
  // authorized.
  s.nfceOffLine = e.isNFC && m.nfceOffline && m.notaAutorizada;
  s.notaDenegada = m.notaDenegada;
  s.notaServico = notaServico;
  s.abaNFC = abaNFC;
  s.numeroDaNota = e.numeroDaNota;
  // The program's own DANFE is portrait only: a station set to another form prints the component's.
  s.danfeSemLinhas = TNEGQuelvar::imprimirDanfSemLinhas(e.cnpjEmitente) ||
                     (cfg && cfg->tipoDANFE != TpcnTipoImpressao::tiRetrato);
  if (e.totaisNF) s.vICMSUFDest = e.totaisNF->_vICMSUFDest_Opc;
  // The brand the login set up for this station (the sale state's copy when no login ran).
  s.impressoraRecibos = !(cfg ? cfg->modeloImpressora : e.modeloImpressora).trimmed().isEmpty();
  if (cfg) s.imprimirPromissoria = cfg->imprimirPromissoria;
  if (p) {
    s.temPagamento = true;
    s.dinheiro = p->dinheiro.valor;
    s.cheque = p->cheque.valor;
    s.transferencia = p->transferencia.valor;
    s.credito = p->credito.valor;
    s.cartao = p->cartao.valor;
    s.crediario = p->crediario.valor;
    s.imprimirRecibo = p->imprimirRecibo;
    s.descricaoTipoCobranca = p->crediario.descricaoTipoCobranca;
    const auto& parcelas = p->crediario.parcelas;
    if (!parcelas.isEmpty()) {
      s.primeiroVencimento = parcelas.first().dataVencimento;
      const int n = p->crediario.numeroParcelas;
      // The due date is taken at the stated number of instalments when the list has that many,
      // else from the last entry. With five entries, a count of 3 reads index 2, while a count of
      // 0 or 7 reads index 4.
      s.ultimoVencimento = parcelas.at(n >= 1 && n <= parcelas.size() ? n - 1 : parcelas.size() - 1).dataVencimento;
    }
    s.recibo.numeroRecibo = p->dinheiro.numeroRecibo;
  }
  s.recibo.data = m.dataServidorTexto;
  s.recibo.statusLancto = m.statusLancto;
  const bool semDevolucoes = !e.listas.listaDeDevCliente;
  // The question is left out for an NFC-e, for a natureza other than 1, and whenever the sale
  // already has a customer return list, even an empty one, since only the pointer is tested.
  s.perguntarDevolucao = !e.isNFC && semDevolucoes && e.cabecalho.natureza == 1;
  DevolucaoContinuacao& d = s.devolucao;
  if (e.dest) {
    s.recibo.codigoCliente = e.dest->_CODIGO;
    // The return slip needs numeric codes while the sale holds them as text, so a code that does
    // not parse becomes 0; the receipt above keeps the text unchanged.
    d.codigoCliente = inteiro(e.dest->_CODIGO);
    d.codigoVendedor = inteiro(e.dest->_codigoVendedor);
    d.nomeCliente = e.dest->_xNome;
  }
  d.numeroNota = e.numeroDaNota;
  const auto& refs = e.listas.listaDeReferenciamento;
  // Only the first referenced document decides whether credit is generated; an absent list, an
  // empty one or a null first entry all mean no.
  d.gerarCredito = refs && !refs->empty() && refs->front() && refs->front()->_gerarCredito;
  d.data = e.cabecalho.emissao;
  if (e.totaisNF) d.total = e.totaisNF->_vTotalNF;
  return s;
}

void ContinuacaoNoPrograma::continuar(EstadoPrincipal& estado) {
  TFrmAguardaNFe* janela = m_apoio.janela ? m_apoio.janela() : nullptr;
  const TConfiguracaoPrincipal* cfg = m_apoio.configuracao ? m_apoio.configuracao() : nullptr;
  // The situation is a snapshot taken before any step runs, so changes the steps make to the sale
  // do not alter it. When no callback tells which tab is active, the sale's own isNFC stands in.
  const SituacaoContinuacao s =
      situacaoDaVenda(estado, pagamentoAtual(), cfg, janela && janela->legendaImprimir(), m_apoio.notaServico && m_apoio.notaServico(),
                      m_apoio.abaNFC ? m_apoio.abaNFC() : estado.isNFC);
  // The steps object holds references and lives only for this call, so the command must finish
  // with it before returning. The window may be null here and is passed on as such.
  PassosDoPrograma passos(m_estacao, m_apoio, vizinhos, estado);
  ContinuacaoEmissao(passos, janela).executar(s);
}
