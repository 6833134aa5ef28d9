#pragma once
// The other-options window in the running program: the main form's state and status bar, the
// login's values and its NF-e component for the off-line resending, the logged-in user's rights,
// the station's card module and its receipts.
#include <QString>

#include <functional>
#include <memory>

#include "app/program/ComprovantesTEFNoPrograma.h"
#include "app/program/EmissaoNoPrograma.h"
#include "documents/options/EntradasTEF.h"
#include "documents/options/OutrasOpcoes.h"
#include "documents/restore/RestauracaoXml.h"
#include "documents/reprint/ReimpressaoNFContinuo.h"

struct AmbienteCartaCorrecao;
class BackendEventos;
class BalcaoRegeracao;
struct CancelamentoNFSe;
struct TConfiguracaoPrincipal;
class TFxMail;
class TPrincipal;

// The entries the program opens itself; the card ones and the rest go on to the card entries.
class EntradasDoPrograma : public EntradasTEF {
 public:
  using EntradasTEF::EntradasTEF;
  void abrir(EntradaOpcoes entrada, QWidget* janela) override;
  std::function<void(QWidget*)> reimpressaoContinuo;
  std::function<void(QWidget*)> consultaNFSe;
  std::function<void(QWidget*)> restaurarNota;
  std::function<void()> fechamentoParcial;
  std::function<void(QWidget*)> restaurarLote;
  std::function<void(QWidget*)> consultaNFe;
  std::function<void(QWidget*)> manifesto;
  std::function<void(QWidget*)> cancelamento;
  std::function<void(QWidget*)> inutilizacao;
  std::function<void(QWidget*)> cartaCorrecao;
};

class OutrasOpcoesNoPrograma {
 public:
  OutrasOpcoesNoPrograma(db::Connection& conexao, const Servicos& servicos, DireitosDoPagamento& direitos,
                         EstacaoCartao& estacao, QString pasta);
  ~OutrasOpcoesNoPrograma();
  ServicosDocumentos* documentos() { return &m_opcoes; }
  void definirPrincipal(TPrincipal& principal);
  void definirLogin(LoginDaEmissao login) { m_login = std::move(login); }
  // The card receipts, once the login gives their printer's settings.
  void definirComprovantes(const OrigemComprovantesTEF& o);
  // The paper-note reprint over the main form's note state, the sale screen first on its NF-e tab.
  void definirReimpressao(AmbienteReimpressaoContinuo a, std::function<void()> abaNFe);
  // "Restaurar lote de XML": the emission's save of a whole restored note and of the parts a saved one lacks.
  void definirLote(std::function<bool()> salvarNota, std::function<void(bool itens, bool financeiro, bool xml)> salvarPartes);
  // The receipt printer's DANFC-e reprint of one stored NFC-e, for the issued-note list.
  std::function<void(const QString& xml)> reimprimirNFCe;
  // The main form's counter an off-line NFC-e of the issued-note list is made again on.
  std::function<BalcaoRegeracao*()> balcaoRegeracao;

 private:
  ContextoOpcoes contexto() const;
  void reenviarNFCeOffLine();
  // The issued NFS-e of this station, cancelled through the closed NFS-e component.
  void abrirConsultaNFSe(QWidget* dono);
  std::function<CancelamentoNFSe(const QString&)> cancelamentoNFSe(const TConfiguracaoPrincipal& cfg);
  // "Cancelar NF, NFC, NFS...": the cancellation window over the login's back-end.
  void abrirCancelamento(QWidget* dono);
  void abrirInutilizacao(QWidget* dono);
  void abrirCartaCorrecao(QWidget* dono);
  AmbienteCartaCorrecao cartaDaEmpresa(const TConfiguracaoPrincipal& cfg) const;
  void imprimirCartaCorrecao(const QString& xml, const QString& numero);
  std::unique_ptr<BackendEventos> backendEventos(const TConfiguracaoPrincipal& cfg);
  // The fiscal printer's day close: the cash opening marked closed and supplies blocked once it printed.
  void emitirReducaoZ(DireitosDoPagamento& direitos);
  static void abrirLeituraECF(EntradaOpcoes entrada, QWidget* janela);
  // "Restaurar NF-e NFC-e": the method asked, the NF-e stored on this computer or a distribution XML
  // brought back.
  void restaurarNota(TPrincipal& principal, QWidget* janela);
  TelaRestauracao telaRestauracao(TPrincipal& principal, QWidget* janela);
  void restaurarLote(TPrincipal& principal, QWidget* janela);
  std::function<bool()> m_salvarNotaRestaurada;
  std::function<void(bool, bool, bool)> m_salvarPartes;
  // "Fechamento Parcial Caixa" once released: the period closed, its receipt printed, the program ended.
  void fecharCaixaParcial(TPrincipal& principal);
  db::Connection& m_conexao;
  QString m_pasta;
  LoginDaEmissao m_login;
  EstadoPrincipal* m_estado = nullptr;  // the main form's, once it exists
  EntradasDoPrograma m_entradas;
  std::unique_ptr<TFxMail> m_mail;  // the cancellation e-mails still travelling
  OutrasOpcoes m_opcoes;
};
