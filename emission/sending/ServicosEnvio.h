#pragma once
// The confirmation of a sale (F2 on either tab) up to its issued note: the item checks, the payment
// window, the emission window with the sending job inside its modal loop, and the screen cleared when
// the note was handled. The building, the save and the back-end of each sale come from `passos`.
#include <QPointer>
#include <QString>

#include <functional>

#include "emission/sending/TEnviaNFe.h"
#include "sale/state/Servicos.h"

class QWidget;
class TFrmAguardaNFe;
class TelaConfirmacao;
class IEnvioServico;

struct AmbienteConfirmacao {
  db::Connection* conexao = nullptr;
  ConfiguracaoEmissao* cfg = nullptr;
  QString pastaDoPrograma;
  QWidget* principal = nullptr;  // the window the emission window is shown over
  TelaConfirmacao* tela = nullptr;  // the prize, seller and complementary-note steps; skipped while null
  // The neighbours of one sale's sending; none (all null) while the program has no back-end.
  std::function<PassosDoEnvio(EstadoPrincipal&)> passos;
  // The sale screen cleared: 1 the counter, 2 the NF-e tab.
  std::function<void(int)> cancelarTela;
  // The continue command of the emission window (printing and the rest of the follow-up).
  std::function<void(EstadoPrincipal&)> continuar;
  // The sale's crash mirror removed once the authority holds its note.
  std::function<void()> limparEspelho;
  // The sale screen's product grid rebuilt from its items (the emission window's error details).
  std::function<void()> recarregarGrade;
};

class ServicosEnvio : public ServicosEmissao {
 public:
  ServicosEnvio(ServicosEmissao& restante, const Servicos& servicos, AmbienteConfirmacao ambiente = {})
      : m_restante(restante), m_servicos(servicos), m_a(std::move(ambiente)) {}

  void definirAmbiente(AmbienteConfirmacao ambiente) { m_a = std::move(ambiente); }
  void definirContinuar(std::function<void(EstadoPrincipal&)> continuar) { m_a.continuar = std::move(continuar); }
  void definirTela(TelaConfirmacao* tela) { m_a.tela = tela; }
  void definirPrincipal(QWidget* principal, std::function<void(int)> cancelarTela, std::function<void()> recarregarGrade = {}) {
    m_a.principal = principal;
    m_a.cancelarTela = std::move(cancelarTela);
    m_a.recarregarGrade = std::move(recarregarGrade);
  }

  void confirmar(EstadoPrincipal& estado, int aba) override;
  bool iniciarfinalizacaoNFE(EstadoPrincipal& estado, bool enviarDanfPorEmail);
  TFrmAguardaNFe* FrmAguardaNFe() const;

  bool offLineLigado() override;
  void desligarOffLineAutomatico() override;
  void mostrarProximoNumero(EstadoPrincipal& estado) override { m_restante.mostrarProximoNumero(estado); }
  bool lancamentoSemFinanceiro(const EstadoPrincipal& estado) override { return m_restante.lancamentoSemFinanceiro(estado); }
  void abrirVeiculoNovo() override { m_restante.abrirVeiculoNovo(); }
  void liberarJanelasDaNota() override { m_restante.liberarJanelasDaNota(); }
  DadosDaNota dadosDaNota(EstadoPrincipal& estado) override { return m_restante.dadosDaNota(estado); }

 private:
  void confirmarVendaNFCe(EstadoPrincipal& estado);
  void confirmarVendaNFe(EstadoPrincipal& estado);
  void confirmarVenda(EstadoPrincipal& estado, bool semFinanceiro);
  // A hospital supplier's NF-e asks who used the material.
  void mostrarDadosComplementaresCliente(EstadoPrincipal& estado);
  bool emitirServico(EstadoPrincipal& estado, IEnvioServico& servico);
  // An issued note restored from its XML: saved in both phases, nothing sent, the screen cleared.
  bool salvarNotaRestaurada(EstadoPrincipal& estado, IGravacaoImediata* gravacao);
  bool notaRestauradaJaGravada(const EstadoPrincipal& estado) const;
  // Saved in both phases, printed, and the screen cleared.
  bool emitirNotaPapel(EstadoPrincipal& estado, INotaPapel* nota);
  // The emission window shown modally with the job inside its loop; then the cards and the clearing.
  bool mostrarEnvio(EstadoPrincipal& estado, const QString& titulo, const std::function<bool(IJanelaEmissao&)>& trabalho);
  QString dataDoServidor();
  ServicosEmissao& m_restante;
  const Servicos& m_servicos;
  AmbienteConfirmacao m_a;
  EstadoPrincipal* m_estado = nullptr;
  bool m_confirmando = false;
  QPointer<TFrmAguardaNFe> m_janela;
};
