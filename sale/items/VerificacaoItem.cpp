/*
 * Decides whether the sale's item list may change and whether a quantity and price are acceptable.
 * The checks share the screen, the sale state, the stock service and the connection through m_a.
 * validarQuantidadePrecoItem stops at the first refusal; it asks unidadePermiteFracionar only
 * about a fractional quantity and leaves quantidadeReferenciada for last, only for a customer
 * return with references. A false result means the caller must not go on with the item; the code
 * here changes only field texts and focus.
 */
#include "sale/items/VerificacaoItem.h"

#include <QVariantList>
#include <cmath>

#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"

// Does nothing at the counter, so the shared checks can call it after a refusal without testing
// the tab first.
void VerificacaoItem::focarCodigoNFe() {
  if (!m_a.balcao()) m_a.visao.focar(CampoItem::Codigo, true);
}

// The two tests are independent and neither returns early, so one call can show both messages; a
// single failure is enough for false.
bool VerificacaoItem::podeIncluirOuExcluirItem() {
  bool pode = true;
  if (!m_a.balcao() && m_a.visao.especificacao() && !m_a.estado.listaDeItensEstaVazia()) {
    ui::warning(QStringLiteral("Quando a opção Especificação está marcada, somente é permitido um item por nota!"),
                ui::captions::atencao());
    focarCodigoNFe();
    pode = false;
  }
  if (m_a.estado.lancamentoDeOS) {
    ui::warning(QStringLiteral("Não é permitido adicionar ou excluir um item de uma Ordem de Serviço, fora dos "
                               "sistema de O.S."),
                ui::captions::atencao());
    // Each tab has its own code and description fields, so the rejected entry is wiped from the
    // pair in use.
    const bool balcao = m_a.balcao();
    m_a.visao.definirTexto(balcao ? CampoItem::CaixaLivreC : CampoItem::Descricao, QString());
    m_a.visao.definirTexto(balcao ? CampoItem::CodigoC : CampoItem::Codigo, QString());
    m_a.visao.focar(balcao ? CampoItem::CodigoC : CampoItem::Codigo, false);
    pode = false;
  }
  return pode;
}

bool VerificacaoItem::validarQuantidadePrecoItem(const QString& codigo, const QString& descricao, double preco,
                                                 double quantidade, const QString& unidade, const QString& cfop) {
  (void)descricao;
  // A complementary note may carry a zero quantity or price, so it skips these two value tests;
  // the limit, fraction and stock checks below still apply to it.
  const bool complementar = !m_a.balcao() && m_a.natureza() == natureza::Complementar;
  if (!complementar) {
    if (quantidade <= 0 || preco <= 0) {
      ui::warning(QStringLiteral("A quantidade e ou preço digitado não é (são) válido (s)!"), ui::captions::atencao());
      focarCodigoNFe();
      return false;
    }
    const QString cd = codigo.trimmed();
    // For example 0.004 x 2.00 = 0.008 is refused, while 0.005 x 2.00 = 0.01 is meant to pass.
    // Codes of exactly 7 characters, or starting with 2, are exempt from this minimum.
    if (quantidade * preco < 0.01 && cd.size() != 7 && !cd.startsWith(QLatin1Char('2'))) {
      ui::warning(QStringLiteral("O produto do valor pela quantidade deste item é menor que R$ 0,01 (um centavo)"),
                  ui::captions::atencao());
      focarCodigoNFe();
      return false;
    }
  }
  // A limit of zero means no maximum. The message shows the decimal with a comma, so 2.5 reads
  // 2,5.
  if (m_a.estado.vMaxQtd > 0 && quantidade > m_a.estado.vMaxQtd) {
    ui::warning(QStringLiteral("Está definido nas configurações do sistema que a quantidade máxima de venda de cada "
                               "item é de: ") + QString::number(m_a.estado.vMaxQtd).replace(QLatin1Char('.'), QLatin1Char(',')),
                ui::captions::atencao());
    focarCodigoNFe();
    return false;
  }
  // 1.5 differs from its floor 1 and goes to the unit check; 2.0 does not, so whole quantities
  // cost no query.
  if (quantidade != std::floor(quantidade) && !unidadePermiteFracionar(unidade)) return false;
  if (!m_a.estoque.verificarEstoque(codigo.toInt(), quantidade)) return false;
  // The list is tested for null and for empty here because quantidadeReferenciada dereferences it
  // and reads its last element. CFOPs 1918 and 2918, an internal reference or a filled
  // customer-return list skip the comparison; an omitted cfop is empty and does not.
  if (!m_a.balcao() && m_a.natureza() == natureza::DevolucaoCliente && m_a.estado.listas.listaDeReferenciamento &&
      !m_a.estado.listas.listaDeReferenciamento->empty() && cfop != QLatin1String("1918") &&
      cfop != QLatin1String("2918") && !m_a.referenciaInterna() &&
      (!m_a.estado.listas.listaDeDevCliente || m_a.estado.listas.listaDeDevCliente->empty()))
    return quantidadeReferenciada(codigo.toInt(), quantidade);
  return true;
}

// Compares the typed quantity with the total of this product in the referenced documents of the
// same customer. A shortfall is not final: the operator may accept it with Yes.
bool VerificacaoItem::quantidadeReferenciada(int codigo, double quantidade) {
  const auto& referencias = *m_a.estado.listas.listaDeReferenciamento;
  const bool porLancamento = !referencias.back()->_numero.trimmed().isEmpty();
  // The referenced documents go in as bound values, never spliced into the statement.
  QVariantList lista;
  for (const auto& r : referencias) lista << (r->_numero.trimmed().isEmpty() ? r->_chaveAcesso : r->_numero);
  const QString coluna = porLancamento ? QStringLiteral("L.dsLancamento") : QStringLiteral("L.nrChvAcesso");
  auto q = m_a.conexao.query(QStringLiteral(
      "SELECT SUM(I.nrQtd) AS total FROM Lancto L INNER JOIN TpLancto T ON T.cdTipo = L.cdTipo "
      "INNER JOIN IteLcto I ON I.cdPessoa = L.cdPessoa AND I.dsLancamento = L.dsLancamento AND I.dsStatus = L.dsStatus "
      "WHERE L.cdPessoa = :CLIENTE AND I.cdProduto = :PRODUTO AND T.dsStatus = :TIPO AND %1 IN (:LISTA)").arg(coluna));
  // Without a recipient the customer is bound as 0.
  q.bind(QStringLiteral("CLIENTE"), m_a.estado.dest ? m_a.estado.dest->_CODIGO.toInt() : 0)
      .bind(QStringLiteral("PRODUTO"), codigo).bind(QStringLiteral("TIPO"), QStringLiteral("C"));
  q.bindList(QStringLiteral("LISTA"), lista);
  q.exec();
  const double soma = q.next() ? q.real(QStringLiteral("total")) : 0;
  // No quantity found gets its own question, asked before the shortfall one, since a zero sum
  // would also satisfy the test below.
  if (soma <= 0)
    return ui::ask(QStringLiteral("Este produto não consta na(s) nota(s) referenciada(s). Deseja continuar mesmo assim?"),
                   ui::captions::aviso(), ui::Icon::None, {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
  // With 5 units referenced, typing 8 asks and typing 5 passes silently.
  if (soma < quantidade)
    return ui::ask(QStringLiteral("Quantidade digitada maior que a soma das quantidade(s) da(s) nota(s) referenciada(s). "
                                  "Deseja continuar mesmo assim?"),
                   ui::captions::aviso(), ui::Icon::None, {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
  return true;
}

// Called for fractional quantities only; a true result lets the remaining checks go on.
bool VerificacaoItem::unidadePermiteFracionar(const QString& unidade) {
  try {
    auto q = m_a.conexao.query(QStringLiteral("SELECT fracionado FROM Unidade WHERE dsUnidade = :UNIDADE"));
    q.bind(QStringLiteral("UNIDADE"), unidade).exec();
    // A unit that is not registered refuses the quantity without a message.
    if (!q.next()) return false;
    if (q.boolean(QStringLiteral("fracionado"))) {
      ui::information(QStringLiteral("Incompatibilidade na quantidade digitada.  Este item não pode ser vendido fracionado!"),
                      ui::captions::aviso());
      // The NF-e quantity field takes the focus only while it is enabled.
      if (m_a.balcao()) m_a.visao.focar(CampoItem::CodigoC, true);
      else if (m_a.visao.habilitado(CampoItem::Qtd)) m_a.visao.focar(CampoItem::Qtd, true);
      return false;
    }
    return true;
  } catch (const std::exception&) {
    // A failed query does not stop the sale: the fraction is accepted.
    return true;
  }
}
