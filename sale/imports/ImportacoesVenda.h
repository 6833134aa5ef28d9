#pragma once
// The imports of the sale screen put together: the pre-sale import, the recipient mirror and the
// restore of an interrupted sale at login, the counter's CPF command, the release of the sale's
// pre-sales when the screen is cleared. The main form holds one and calls it by the handlers' names.
#include <QString>

#include <functional>

#include "domain/neg/Catraca.h"
#include "sale/imports/Comandas.h"
#include "sale/imports/EspelhoVenda.h"
#include "sale/imports/ImportacaoPedido.h"
#include "sale/imports/ImportacaoPrevenda.h"
#include "sale/imports/NFeArmazenada.h"

class ItensVenda;
class JanelasImportacao;
struct AmbienteItens;

struct VizinhosImportacao {
  std::function<bool()> semFinanceiro;   // the sale creates no receivables
  std::function<bool()> notaDeServico;   // a service note on the NF-e tab
  std::function<void(int aba)> ativarAba;
  // The NF-e tab cleared without a question, its start label "[F5] Destinatário".
  std::function<void()> limparNFe;
};

class ImportacoesVenda {
 public:
  ImportacoesVenda(ItensVenda& itens, JanelasImportacao& janelas, QString pasta, VizinhosImportacao v);

  ImportacaoPrevenda prevenda;
  ImportacaoPedido pedido;
  EspelhoVenda espelho;
  NFeArmazenada nfeArmazenada;

  // "Salvar NF-e" of the NF-e tab.
  void armazenarNFe();
  // The NF-e put aside on this computer back on the NF-e tab: header, recipient, references and every
  // item; `fecharOpcoes` closes the other-options window before the recipient window is shown.
  void restaurarNotaSalva(const std::function<void()>& fecharOpcoes);

  // EspelhoNFDest.txt written again; a failure is reported, the sale stays.
  void preencherEspelhoNFDestinatario();
  void restaurarVendaPendente();
  void excluirArquivosEspelho();
  // "Incluir ou alterar o CPF para NFC-e...": the consumer's CPF (or CNPJ) typed again.
  void IncluiroualteraroCPFparaNFCe1Click();
  // "Concatenar texto serviço": the text a service item's description takes after it.
  void Concatenartextoservio1Click();
  // The screen is being cleared: every pre-sale's in-use mark freed.
  void liberarPrevendas();
  // Only when a counter sale is given up: a sold pre-sale's comandas stay closed.
  void cancelarComandasDasPrevendas();
  // Comandas: F6 starts a comanda sale; Ctrl+F12 releases one at the turnstile (right 632).
  Comandas comandas();
  void abrirVendaComanda();
  void DesbloquearComandacatraca1Click();

 private:
  void restaurarBalcao(const DestinatarioEspelhado& d);
  void restaurarItens();
  AmbienteItens& m_a;
  ItensVenda& m_itens;
  JanelasImportacao& m_janelas;
  VizinhosImportacao m_v;
  CatracaHenrry m_catraca;
};
