#pragma once
// "Outras opções": the counter operator's menu of what is not the sale itself. Each button runs its
// rights check, then opens another window or does a short operation; F4 closes. An exception inside
// an entry is shown and leaves this window open.
#include <QDialog>

#include <functional>

#include "documents/options/EntradasOpcoes.h"
#include "documents/options/OutrasOpcoes.h"

class QPushButton;

class TFrmOutrasOpcoes : public QDialog {
  Q_OBJECT
 public:
  TFrmOutrasOpcoes(QWidget* owner, DependenciasOutrasOpcoes& d);

  // The off-line button's caption from the flag: "Definir NFC-e On-line" while it is on.
  void captionOffLine(bool ligado);

  QPushButton *btnSuprimento = nullptr, *btnSangria = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr,
              *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr, *btnTipoNfc = nullptr,
              *btnInulizar = nullptr, *btnCartaCorrecao = nullptr, *btnConsultarNF = nullptr,
              *btnConsultarNFS = nullptr, *btnEnviarNFCOffLine = nullptr, *btnTef = nullptr,
              *btnRestaurarNota = nullptr, *btnImpressoraNFC = nullptr, *btnManifesto = nullptr,
              *btnArquivoMFD = nullptr, *btnNotadaGente = nullptr, *btn1 = nullptr, *BitBtn6 = nullptr;
  // The fiscal printer's day close and readings: kept hidden, as the shop's design has them.
  QPushButton *btnReducaoZ = nullptr, *btnMemoriaFSimples = nullptr, *btnMemoriaFC = nullptr, *btnEspelhoMFD = nullptr;

 private:
  QPushButton* botao(const char* nome, const QString& texto, const QString& dica, void (TFrmOutrasOpcoes::*acao)());
  // Silent right first, then the supervisor; `cdUsuario` the releasing supervisor, else 0.
  bool liberar(const QString& codigo, const QString& titulo, int& cdUsuario);
  bool liberar(const QString& codigo, const QString& titulo);
  // The entry run with its failure shown; this window stays.
  void executar(const std::function<void()>& acao);
  void abrir(EntradaOpcoes entrada);
  int usuarioLogado() const;

  void suprimento();
  void sangria();
  void fechamentoParcial();
  void baixarCrediario();
  void cancelarNota();
  void admTef();
  void alternarOffLine();
  void inutilizar();
  void cartaCorrecao();
  void consultarNF();
  void consultarNFS();
  void reenviarOffLine();
  void cartaoForaDaVenda();
  void restaurarNota();
  void resumoCaixa();
  void manifesto();
  void restaurarLote();
  void cadastroClientes();
  void pularNumeracao();
  void recarga();
  // On a fiscal-printer station the entry; elsewhere the notice that it serves those only.
  void fiscal(EntradaOpcoes entrada);

  DependenciasOutrasOpcoes& m_d;
};
