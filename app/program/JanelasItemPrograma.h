#pragma once
// The sale screen's item windows put in place of the placeholders: the windows over the main
// form's sale, connection, fields and grids, the header window and the tax engine; the import
// declaration among the sale dialogs; the release window of a restricted credit sale.
#include <QPointer>

#include <functional>
#include <memory>

#include "sale/dialogs/TfrmDeclaracaoImportacao.h"
#include "sale/state/Servicos.h"

class IJanelaLiberacao;
class JanelasDaVenda;
class JanelasItem;
struct AmbienteJanelas;
class TPrincipal;
namespace db {
class Connection;
}

class JanelasItemPrograma {
 public:
  JanelasItemPrograma(TPrincipal& principal, db::Connection& conexao, const Servicos& servicos);
  ~JanelasItemPrograma();
  AmbienteJanelas& ambiente();
  JanelasItem& janelas();

 private:
  struct Dados;
  std::unique_ptr<Dados> m_d;
};

// The sale dialogs with the import declaration ("Formulário de Importação") in place: created when
// the note's import box is ticked, kept hidden with its values between openings, forgotten when
// the box is unticked or the sale is cleared. Every other question goes to `anteriores`.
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
  // The declaration as typed, while its window exists (for the note's import groups).
  std::optional<DeclaracaoImportacaoTela> declaracaoImportacao() const;

 private:
  void esquecerDeclaracao();
  db::Connection& m_c;
  ServicosDialogos& m_anteriores;
  TPrincipal* m_principal = nullptr;
  QPointer<TfrmDeclaracaoImportacao> m_declaracao;
};

// The release window "Restrições" of a restricted credit sale, for the main form's logged-in user;
// the releasing right is [Senhas] DireitoLiberarVenda of the installation's settings.
std::function<std::unique_ptr<IJanelaLiberacao>()> janelaLiberacaoVenda(db::Connection& conexao,
                                                                        TPrincipal& principal);
