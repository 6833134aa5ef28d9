/*
 * Runs the sale screen's item windows one at a time over the shared environment m_a. Each window
 * lives on the stack of its method, so its answer is read after the modal run and before the
 * method returns, from the window, the item or a callback.
 */
#include "sale/dialogs/JanelasDaVenda.h"

#include <QLineEdit>

#include "domain/model/Consultas.h"
#include "domain/model/ItemNF.h"
#include "domain/scale/NEGBalanca.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/TFormCFOP.h"
#include "sale/dialogs/TFormNotasConsignadas.h"
#include "sale/dialogs/TFrmCalculaPrecoPetrobas.h"
#include "sale/dialogs/TFrmConsultaProduto.h"
#include "sale/dialogs/TFrmQuantidade.h"
#include "sale/dialogs/TFrmSelecionarLote.h"
#include "sale/dialogs/TfrmEditarItem.h"

std::optional<QString> JanelasDaVenda::pedirQuantidade(const QString& atual) {
  const bool nfe = !m_a.balcao();
  // Without a scale lerPeso stays empty and the window opens with no weight reader.
  balanca::TFxBAL* bal = m_a.balanca ? m_a.balanca() : nullptr;
  std::function<QString()> lerPeso;
  if (bal) {
    TNEGBalanca::abrirPorta(*bal);  // a failure has its message; the operator still types the quantity
    lerPeso = [bal] { return TNEGBalanca::lerPeso(*bal); };
  }
  TFrmQuantidade f(atual, nfe, m_a.estado.vCasasQtd, lerPeso);
  ui::runModal(f);
  // The window reads the weight through lerPeso while it is open, so the port is closed once the
  // modal run ends.
  if (bal) TNEGBalanca::fechaPorta(*bal);
  if (!nfe) {
    m_a.visao.definirTexto(CampoItem::CaixaLivreC, QString());
    m_a.visao.definirTexto(CampoItem::PrecoC, QStringLiteral("0,00"));
  }
  return f.resultado();
}

std::optional<QString> JanelasDaVenda::consultarProdutos() {
  TFrmConsultaProduto f(m_a);
  ui::runModal(f);
  return f.codigoEscolhido();
}

bool JanelasDaVenda::selecionarLotes(TItemNF& item) {
  TFrmSelecionarLote f(m_a, item);
  ui::runModal(f);
  // The item itself is asked, not the way the window was closed.
  return item.Count() > 0;
}

QString JanelasDaVenda::escolherCFOP(const QString& codigo, const QString& descricao, const QString& cst) {
  // A CFOP remembered for this CST is returned at once, without a window.
  const QString lembrado = TCFOPItem::retornarCFOP(m_a.estado.listas, cst);
  if (!lembrado.isEmpty()) return lembrado;
  TFormCFOP f(m_a, codigo, descricao, cst);
  ui::runModal(f);
  return f.edtCfop->text().trimmed();
}

void JanelasDaVenda::referenciarNotasConsignadas(const QString& codigo, const QString& descricao, int numero) {
  TFormNotasConsignadas f(m_a, codigo, descricao, numero);
  ui::runModal(f);
}

void JanelasDaVenda::editarItem(const DadosEditorItem& dados, bool podeSalvar) {
  TfrmEditarItem f(m_a, m_a.visao.abaDaVenda());
  f.preencher(dados);
  f.atualizarBotoesDeNavegacao();
  f.habilitarSalvar(podeSalvar);
  ui::runModal(f);
}

std::optional<QString> JanelasDaVenda::calcularPrecoUnitario(const QString& quantidade, const QString& ipi) {
  // Stays empty unless the window hands a price to the callback.
  std::optional<QString> preco;
  TFrmCalculaPrecoPetrobas f(quantidade, ipi, [&preco](const QString& p) { preco = p; });
  ui::runModal(f);
  return preco;
}
