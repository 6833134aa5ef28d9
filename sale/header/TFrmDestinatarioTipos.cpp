// Kinds of launch and natures of the header window: which fields each opens, and the finance and
// tax boxes of the sale screen they set.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <initializer_list>
#include <optional>

#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DOMPremio.h"
#include "sale/header/EscolhaCnaeNFSe.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

using Caixa = ServicosTelaVenda::Caixa;

void TFrmDestinatario::habilitarDescontoNota() {
  // Kinds by index: 0 F5, 1 F6, 3 F8, 4 F9; nature 8 is the complement.
  const int tipo = m_estado.cabecalho.tipo;
  const bool complemento = m_estado.cabecalho.natureza == 8;
  bool travado;
  if (m_estado.tipoAtividade == QLatin1String("A"))
    travado = tipo == 0 || tipo == 4 || complemento;
  else if (tipo == 4 && lojaNaRegra("descontoNotaPrevenda"))
    travado = false;
  else
    travado = tipo == 0 || tipo == 1 || tipo == 3 || tipo == 4 || complemento;
  const TPremio* premio = m_estado.premioFidelidade.get();
  const bool premioDeDesconto =
      premio && (!premio->produto || (premio->tipo && premio->tipo->dsTipo == QLatin1String("%")));
  m_tela.liberarDescontoNota(!travado && !premioDeDesconto, premioDeDesconto);
}

void TFrmDestinatario::escolherTipo(int item) {
  if (!RgTipo->isEnabled()) return;
  RgTipo->setItemIndex(item);
  RgTipoClick();
}

void TFrmDestinatario::atualizarCampoLancamento() {
  const int tipo = RgTipo->itemIndex();
  const int n = CbxNatureza->currentIndex();
  const bool aberto = tipo >= 0 && tipoDeLancamento(tipo).campoLancamento;
  if (aberto || n == 1 || n == 2) {
    EdtLancto->setEnabled(true);
  } else {
    EdtLancto->clear();
    EdtLancto->setEnabled(false);
  }
  BtnReferenciamento->setEnabled((tipo == TipoF7 && (n == 1 || n == 2 || n == 8)) || m_estado.notaCarregadaDoXML);
}

void TFrmDestinatario::RgTipoClick() {
  if (!isVisible()) return;
  const int tipo = RgTipo->itemIndex();
  CbxNatureza->setEnabled(true);
  CbxTransp->setEnabled(true);
  atualizarCampoLancamento();
  btnListarPedidos->setEnabled(tipo == TipoF6);
  if (tipo != TipoF7) {
    CbxNatureza->setEnabled(false);
    CbxNatureza->setCurrentIndex(-1);
  }
  btnSairC->setText(QString::fromUtf8(tipoDeLancamento(tipo).saida));
  btnSairC->setToolTip(tipoDeLancamento(tipo).campoLancamento ? QStringLiteral("Fechar a tela, e cancelar tudo")
                                                              : QStringLiteral("Fechar a tela"));
  const bool codigoAberto = tipo == TipoF7 || tipo == TipoF11 || (tipo == TipoF6 && m_estado.listaDePedidosEstaVazia());
  EdtCdDestinatario->setEnabled(codigoAberto);
  BtnDestinatario->setEnabled(codigoAberto);
  if (!m_tela.marcada(Caixa::Importacao)) {
    CbxNatureza->setCurrentIndex(tipoDeLancamento(tipo).servico ? 10 : 0);
  }
  selecionarCnaeNfse(tipo >= 0 && tipoDeLancamento(tipo).servico);
  habilitarOuNaoFinanceiro();
  m_estado.dest.reset();
  limparTelaDestinatario(true);
  EdtCdDestinatario->setEnabled(codigoAberto);
  if (codigoAberto) {
    EdtCdDestinatario->selectAll();
    EdtCdDestinatario->setFocus();
  } else {
    EdtLancto->selectAll();
    EdtLancto->setFocus();
  }
  m_estado.cabecalho.tipo = tipo;
  m_estado.cabecalho.natureza = CbxNatureza->currentIndex();
}

// A service kind asks once for the CNAE and the ISS exigibility; any other kind, or the service kind
// chosen again, forgets them, so the next choice asks again.
void TFrmDestinatario::selecionarCnaeNfse(bool servico) {
  if (!servico || !m_estado.cnaeNFSe.isEmpty()) {
    m_estado.cnaeNFSe.clear();
    m_estado.exigibilidadeISSNFSe.clear();
    return;
  }
  const QStringList linhas = cabecalho::cnaesNFSe(m_c);
  if (linhas.isEmpty()) return;
  const QString resposta = escolherCnaeExigibilidade(linhas, this);
  // Back to this window, where the operator goes on with the recipient.
  activateWindow();
  m_estado.cnaeNFSe = resposta.section(QLatin1Char('|'), 0, 0).trimmed().left(10);
  m_estado.exigibilidadeISSNFSe = resposta.section(QLatin1Char('|'), 1, 1).trimmed();
}

void TFrmDestinatario::CbxNaturezaChange() {
  if (m_estado.notaCarregadaDoXML) return;
  const int n = CbxNatureza->currentIndex();
  atualizarCampoLancamento();
  const bool st = n == 1 || n == 2 || n == 6 || n == 9;
  m_tela.definirCaixa(Caixa::CalcularST, st, st && m_tela.marcada(Caixa::CalcularST));
  abilitarCamposParaDevolucaoFornecedor(n >= 1);
  m_tela.definirCaixa(Caixa::Editar, true, n == 8 || n == 12 || (n != 0 && m_tela.marcada(Caixa::Editar)));
  habilitarOuNaoFinanceiro();
  limparTelaDestinatario(true);
  m_estado.dest.reset();
  m_estado.cabecalho.natureza = n;
}

void TFrmDestinatario::abilitarCamposParaDevolucaoFornecedor(bool abilita) {
  const auto campos = [this, abilita](std::initializer_list<const char*> nomes) {
    for (const char* c : nomes) m_tela.liberarCampoItem(QLatin1String(c), abilita);
  };
  // The panel itself stays enabled when its edits lock.
  if (abilita) campos({"pnlCamposImposto"});
  campos({"cbxCST", "EdtIcmsDevolucao"});
  // The reduction and MVA lock only on an import note, and open only on any other.
  if (abilita != m_tela.marcada(Caixa::Importacao)) campos({"edtReducaoICMS", "EdtMVA"});
  campos({"EdtIcmsST", "EdtAliqFCP", "edtImpostoImp", "EdtIpi", "EdtPreco"});
  const int n = CbxNatureza->currentIndex();
  if (abilita && (n == 8 || n == 12)) m_tela.definirCaixa(Caixa::Editar, true, true);
}

// The finance boxes by kind and nature; the stores of the rule's lists A and B take both boxes open
// and unticked, those of its third list have both unticked whatever the kind.
void TFrmDestinatario::habilitarOuNaoFinanceiro() {
  const int tipo = RgTipo->itemIndex();
  const int n = CbxNatureza->currentIndex();
  const auto naRegra = [this](const char* regra) {
    return lojaNaRegra(regra) || TChavesInstalacao::instancia().empresaNaRegra(QLatin1String(regra), m_estado.vEmpresa);
  };
  struct Caixas {
    bool gerarHabilitada, gerar, faturaHabilitada, fatura;
  };
  std::optional<Caixas> c;
  if (tipo == TipoF5 || tipo == TipoF6 || tipo == TipoF8) {
    // The stores without invoice have it ticked; otherwise F5 and F6 keep what the box had.
    const bool fatura = TChavesInstalacao::instancia().empresaNaRegra(QStringLiteral("regraSemFatura"), m_estado.vEmpresa) ||
                        (tipo != TipoF8 && m_tela.marcada(Caixa::ImprimirFatura));
    c = naRegra("financeiroListaA") ? Caixas{true, false, true, false} : Caixas{false, false, true, fatura};
  } else if ((tipo == TipoF7 && (n == 0 || n == 9)) || tipo == TipoF9 || tipo == TipoF11 || tipo == TipoF12) {
    c = naRegra("financeiroListaB") ? Caixas{true, false, true, false} : Caixas{true, true, true, true};
  } else if (n == 1 || n == 2 || n == 4 || n == 7 || n == 8 || n == 11) {
    c = Caixas{false, false, false, false};
  } else if (!(tipo < 0 && n == 9)) {
    c = Caixas{true, false, false, false};
  }
  if (!c) return;
  if (naRegra("financeiroDesmarcado")) c->gerar = c->fatura = false;
  m_tela.definirCaixa(Caixa::GerarFinanceiro, c->gerarHabilitada, c->gerar);
  m_tela.definirCaixa(Caixa::ImprimirFatura, c->faturaHabilitada, c->fatura);
}
