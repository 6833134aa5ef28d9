#pragma once
// The sale screen's item windows put in place of the placeholders: the windows over the main
// form's sale, connection, fields and grids, the header window and the tax engine; the import
// declaration among the sale dialogs; the release window of a restricted credit sale.
#include <QPointer>

#include <functional>
#include <memory>

#include "emission/assembly/MontagemItens.h"
#include "emission/venda/NotaDaVenda.h"
#include "sale/dialogs/TFrmObs.h"
#include "sale/dialogs/TFrmDadosCliente_Baixa.h"
#include "sale/dialogs/TfrmDeclaracaoImportacao.h"
#include "sale/state/Servicos.h"

class IJanelaLiberacao;
class JanelasDaVenda;
class JanelasItem;
struct AmbienteJanelas;
class TPrincipal;
struct TConfiguracaoPrincipal;
namespace db {
class Connection;
}

// What the program gives the additional-data window besides the sale.
struct ProgramaDadosAdicionais {
  std::function<QString()> tipoNF;          // the configured note kind ("0": paper notes)
  std::function<bool()> servico;            // the note on screen is a service note
  std::function<QString()> textoTributos;   // the approximate-tax text
  std::function<void()> visualizarDanfe;    // the note built and its DANFE previewed
};

class JanelasItemPrograma {
 public:
  JanelasItemPrograma(TPrincipal& principal, db::Connection& conexao, const Servicos& servicos);
  ~JanelasItemPrograma();
  AmbienteJanelas& ambiente();
  JanelasItem& janelas();

  // "Dados Adicionais", created on first use within a sale and kept until the sale is cleared.
  void definirDadosAdicionais(ProgramaDadosAdicionais p);
  bool mostrarDadosAdicionais(EstadoPrincipal& estado);
  // The memo lines and the approximate-taxes box as the operator left them; empty before the window.
  ServicosDialogos::DadosAdicionais dadosAdicionais() const;
  void liberarDadosAdicionais();
  void limparMemoDadosAdicionais();
  std::optional<ObservacaoDaTela> observacaoDaNota() const;
  // The sale's snapshot the additional data is composed from (the messages and names read here).
  NotaDadosAdicionais notaDadosAdicionais();

 private:
  struct Dados;
  std::unique_ptr<Dados> m_d;
};

// The sale dialogs with the import declaration ("Formulário de Importação") in place: created when
// the note's import box is ticked, kept hidden with its values between openings, forgotten when
// the box is unticked or the sale is cleared; and the hospital data window, kept within a sale.
// Every other question goes to `anteriores`.
class DialogosItemPrograma : public ServicosDialogos {
 public:
  DialogosItemPrograma(db::Connection& conexao, ServicosDialogos& anteriores);
  ~DialogosItemPrograma() override;
  void definirPrincipal(TPrincipal& principal);
  TfrmDeclaracaoImportacao* janelaDeclaracao() const { return m_declaracao; }

  bool janelaDestinatarioExiste() override { return m_anteriores.janelaDestinatarioExiste(); }
  bool janelaDestinatarioVisivel() override { return m_anteriores.janelaDestinatarioVisivel(); }
  int tipoDeLancamento() override { return m_anteriores.tipoDeLancamento(); }
  int naturezaOperacao() override { return m_anteriores.naturezaOperacao(); }
  QString numeroDoLancamento() override { return m_anteriores.numeroDoLancamento(); }
  bool gerarFinanceiro() override { return m_anteriores.gerarFinanceiro(); }
  void abilitarCamposParaDevolucaoFornecedor(bool b) override { m_anteriores.abilitarCamposParaDevolucaoFornecedor(b); }
  void liberarJanelasDaVenda() override;
  void mostrarDeclaracaoImportacao() override;
  void mostrarDadosHospitalares(EstadoPrincipal& estado, bool escolhas) override;
  void mostrarObservacaoNFCe(EstadoPrincipal& estado) override;
  bool mostrarDadosAdicionais(EstadoPrincipal& estado) override {
    return abrirDadosAdicionais ? abrirDadosAdicionais(estado) : m_anteriores.mostrarDadosAdicionais(estado);
  }
  DadosAdicionais dadosAdicionais() override { return lerDadosAdicionais ? lerDadosAdicionais() : m_anteriores.dadosAdicionais(); }
  void limparMemoFormularioObservacao() override {
    if (limparMemoDadosAdicionais) limparMemoDadosAdicionais();
    else m_anteriores.limparMemoFormularioObservacao();
  }
  // The additional-data window's owner, once the program made it: opening it, and its boxes as left.
  std::function<bool(EstadoPrincipal&)> abrirDadosAdicionais;
  std::function<DadosAdicionais()> lerDadosAdicionais;
  std::function<void()> liberarDadosAdicionais;
  std::function<void()> limparMemoDadosAdicionais;
  std::optional<CustosDeclaracao> custosDeclaracao() override;
  // The declaration as typed, while its window exists (for the note's import groups).
  std::optional<DeclaracaoImportacaoTela> declaracaoImportacao() const;
  // The same as the note's import groups read it.
  std::optional<DeclaracaoDaTela> declaracaoDaNota() const;

 private:
  void esquecerDeclaracao();
  void devolverTeclas();
  db::Connection& m_c;
  ServicosDialogos& m_anteriores;
  TPrincipal* m_principal = nullptr;
  QPointer<TfrmDeclaracaoImportacao> m_declaracao;
  QPointer<TFrmDadosCliente_Baixa> m_hospitalar;  // created on first use within a sale
  QPointer<TFrmObsNFCe> m_obsNFCe;                // likewise
};

// The approximate-tax text of the sale on screen, from the login's IBPT table; empty before the login.
QString textoTributosDaVenda(const TConfiguracaoPrincipal* cfg, const EstadoPrincipal& estado);

// The release window "Restrições" of a restricted credit sale, for the main form's logged-in user;
// the releasing right is [Senhas] DireitoLiberarVenda of the installation's settings.
std::function<std::unique_ptr<IJanelaLiberacao>()> janelaLiberacaoVenda(db::Connection& conexao,
                                                                        TPrincipal& principal);
