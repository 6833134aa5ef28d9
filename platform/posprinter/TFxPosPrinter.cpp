/*
 * Drives the receipt printer: markup or ready operations are encoded for the current command set
 * and sent through a device channel. The Imprimir calls and the drawer pulse end in enviar, which
 * checks the status, writes, waits for the channel to finish and checks again. SessaoTemporaria
 * lets these calls nest: the outermost one that finds the port closed opens it and closes it at
 * the end. m_inicializado belongs to an open session and decides whether the next encoded job
 * starts with the printer's initialisation.
 */
#include "platform/posprinter/TFxPosPrinter.h"

#include <algorithm>

#include "platform/device/TabelaPortas.h"

namespace posprinter {

namespace {

// Wait for one status reply. A check reads up to two and a job is checked twice, so a slow printer
// can hold the caller for several times this long.
constexpr int kStatusMs = 1500;

// The job's own session when the component was not active: opened here, closed on every exit.
class SessaoTemporaria {
 public:
  // m_abriu is taken before opening, so an inner session sees the port active and leaves closing
  // to the outer one. If Ativar throws, the destructor does not run, and there is no channel to
  // close.
  explicit SessaoTemporaria(TFxPosPrinter& p) : m_p(p), m_abriu(!p.Ativo()) {
    if (m_abriu) m_p.Ativar();
  }
  ~SessaoTemporaria() {
    if (m_abriu) m_p.Desativar();
  }

 private:
  TFxPosPrinter& m_p;
  bool m_abriu;
};

}  // namespace

QString textoStatus(int status) {
  switch (status) {
    case StatusPronta: return {};
    case StatusDesligada: return QStringLiteral("[0] - Impressora desligada");
    case StatusErroGenerico: return QStringLiteral("[-27] - Erro generico");
    case StatusOffline: return QStringLiteral("[-50] - Impressora OFFLINE");
    case StatusSemPapel: return QStringLiteral("[-51] - Impressora sem papel!");
    case -52: return QStringLiteral("[-52] - Impressora inicializando");
    default: return QStringLiteral("Retorno não esperado");
  }
}

TFxPosPrinter::TFxPosPrinter() = default;

bool TFxPosPrinter::DefinirPorta(const QString& texto) {
  const std::optional<QString> porta = dispositivo::normalizarPorta(texto);
  if (!porta) return false;
  Porta = *porta;
  return true;
}
TFxPosPrinter::~TFxPosPrinter() = default;

QStringList TFxPosPrinter::TagsNaoSuportadas() const {
  return conjunto() == ConjuntoComandos::EscPos ? QStringList() : QStringList{QStringLiteral("<mp>")};
}

int TFxPosPrinter::CalcularAlturaQRCodeAlfaNumM(const QString& texto) const {
  static constexpr int capacidade[] = {20,   38,   61,   90,   122,  154,  178,  221,  262,  311,  366,  419,  483,  528,
                                       600,  656,  734,  816,  909,  970,  1035, 1134, 1248, 1326, 1451, 1542, 1637, 1732,
                                       1839, 1994, 2113, 2238, 2369, 2506, 2632, 2780, 2894, 3054, 3220, 3391};
  // Takes the smallest version that holds the text; a side has 17 + 4 × version modules. 100
  // characters exceed 90 but fit 122, so version 5 has 37 modules, 148 dots at width 4. Text
  // beyond the last capacity is measured as version 40.
  int versao = 1;
  while (versao < 40 && capacidade[versao - 1] < texto.size()) ++versao;
  return (17 + 4 * versao) * std::max(Ajustes.qrLargura, 1);
}

QString TFxPosPrinter::ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const {
  // Width comes before height in the markup, the reverse of the parameters. The closing
  // "</mp_configurar>" must be last, since it applies the values read before it.
  return QStringLiteral("<mp_direcao>0</mp_direcao><mp_esquerda>%1</mp_esquerda><mp_topo>%2</mp_topo><mp_largura>%3</mp_largura>"
                        "<mp_altura>%4</mp_altura><mp_espaco>%5</mp_espaco></mp_configurar>")
      .arg(esquerda)
      .arg(topo)
      .arg(largura)
      .arg(altura)
      .arg(EspacoEntreLinhas);
}

bool TFxPosPrinter::Ativo() const { return m_canal && m_canal->aberto(); }

void TFxPosPrinter::Ativar() {
  // An open port is kept, with its initialised state, while Porta is unchanged. A new Velocidade
  // alone does not reopen it and counts from the next opening.
  if (Ativo() && m_portaAberta == Porta) return;
  Desativar();
  auto canal = dispositivo::criarCanal(dispositivo::interpretarPorta(Porta), Velocidade);
  canal->abrir();
  // Stored only after abrir succeeded, so a failed opening leaves the component inactive.
  m_canal = std::move(canal);
  m_portaAberta = Porta;
  m_inicializado = false;
}

void TFxPosPrinter::Desativar() {
  if (m_canal) m_canal->fechar();
  m_canal.reset();
}

ConjuntoComandos TFxPosPrinter::conjunto() const {
  // A file port gets UTF-8 text whatever Modelo says.
  if (dispositivo::interpretarPorta(Porta).tipo == dispositivo::TipoPorta::Arquivo) return ConjuntoComandos::TextoUtf8;
  return conjuntoDoModelo(Modelo);
}

void TFxPosPrinter::Imprimir(const QString& texto, bool pularLinha, bool decodificarTags, bool, int copias) {
  // The buffer is read, not cleared. With "A" and "B" in it, "C" as texto and pularLinha set, the
  // text is A, B and C, each ended by a line feed; without pularLinha the decoded form leaves C's
  // line open.
  QString tudo = Buffer.join(QLatin1Char('\n'));
  if (!texto.isEmpty()) tudo += (tudo.isEmpty() ? QString() : QStringLiteral("\n")) + texto;
  if (pularLinha) tudo += QLatin1Char('\n');
  Operacoes ops;
  if (decodificarTags) ops = interpretarMarcacao(DialetoMarcacao::Componente, tudo, Ajustes);
  else
    for (const QString& l : tudo.split(QLatin1Char('\n'))) ops.push_back({TipoOperacao::Texto, l}), ops.push_back({TipoOperacao::FimLinha});
  if (!CortaPapel) std::erase_if(ops, [](const Operacao& o) { return o.tipo == TipoOperacao::Corte; });
  Operacoes todas;
  // Copies form a single job, each with its own cut; zero or a negative count prints one.
  for (int i = 0; i < std::max(copias, 1); ++i) todas.insert(todas.end(), ops.begin(), ops.end());
  ImprimirOperacoes(todas);
}

void TFxPosPrinter::ImprimirOperacoes(const Operacoes& ops) {
  ParametrosCodificacao p;
  p.colunas = ColunasFonteNormal;
  // Must come before m_inicializado is read, because opening the port resets it.
  SessaoTemporaria s(*this);
  p.inicializar = !m_inicializado;
  enviar(codificar(conjunto(), ops, p));
  // Reached only when enviar did not throw, so after a failed job the initialisation is sent
  // again.
  m_inicializado = true;
}

// The bytes go out as given, with no initialisation or conversion to the command set.
void TFxPosPrinter::ImprimirBytes(const QByteArray& bytes) { enviar(bytes); }

void TFxPosPrinter::AbrirGaveta(int gaveta) {
  if (conjunto() != ConjuntoComandos::EscPos) {
    SessaoTemporaria s(*this);  // a text printer has no drawer; the port must still be reachable
    return;
  }
  enviar(pulsoGaveta(gaveta));
}

void TFxPosPrinter::enviar(const QByteArray& bytes) {
  SessaoTemporaria s(*this);
  exigirPronta();
  m_canal->escrever(bytes);
  m_canal->concluir();
  // A throw here comes after the bytes were written, so the paper may already carry the job when
  // the caller sees the failure.
  exigirPronta();  // its answer after the job says the job reached the printer
}

void TFxPosPrinter::exigirPronta() {
  const int status = statusAberto();
  if (status != StatusPronta) throw ErroStatusImpressora(status, textoStatus(status));
}

int TFxPosPrinter::LerStatus() {
  SessaoTemporaria s(*this);
  return statusAberto();
}

// DLE EOT 1 (printer) then DLE EOT 4 (paper sensor). A port that says nothing counts as ready
// only when it cannot answer at all; a silent socket or serial line is a printer that is off
// (a USB printer that never answers status is taken as it is: its device fails when it is gone).
int TFxPosPrinter::statusAberto() {
  if (!m_canal->respondeStatus() || conjunto() != ConjuntoComandos::EscPos) return StatusPronta;
  // A stale byte left in the channel would otherwise be taken for the answer to the next question.
  m_canal->ler(64, 0);  // whatever an earlier job left unanswered
  m_canal->escrever(QByteArray("\x10\x04\x01", 3));
  const QByteArray impressora = m_canal->ler(1, kStatusMs);
  if (impressora.isEmpty()) return m_canal->silencioEhDesligada() ? StatusDesligada : StatusPronta;
  // Bit 3 is the off-line flag: a reply of 0x12 passes, 0x1a is off-line.
  if (impressora[0] & 0x08) return StatusOffline;
  m_canal->escrever(QByteArray("\x10\x04\x04", 3));
  const QByteArray papel = m_canal->ler(1, kStatusMs);
  // The printer has just answered the first question, so silence now counts as switched off on any
  // kind of port.
  if (papel.isEmpty()) return StatusDesligada;
  // Bits 5 and 6 report the end of the paper: 0x72 means none is left, 0x12 that there is paper.
  if (papel[0] & 0x60) return StatusSemPapel;
  return StatusPronta;
}

}  // namespace posprinter
