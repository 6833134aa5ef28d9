/*
 * Collects the footer's settings from the login configuration, the installation's file and keys,
 * and the sale itself, then hands them to the receipt functions that write the text. The
 * configuration and the active tab are asked for through callbacks on every call, so changes made
 * after construction are seen.
 */
#include "app/program/RodapeNoPrograma.h"

#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/Auditoria.h"
#include "emission/receipts/RodapeDaVenda.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/totals/FidelidadeVenda.h"

QString RodapeNoPrograma::texto(const EstadoPrincipal& e, bool impressao) const {
  const TConfiguracaoPrincipal* cfg = m_configuracao ? m_configuracao() : nullptr;
  AjustesRodape a;
  a.isECF = e.isECF;
  a.abaNFe = m_abaNFe && m_abaNFe();
  // Without a configuration the printer model comes from the sale state.
  a.modeloImpressora = cfg ? cfg->modeloImpressora : e.modeloImpressora;
  if (cfg) {
    a.vMensagemPromocional = cfg->vMensagemPromocional;
    a.tabela = {cfg->listaIBPT.get(), cfg->tabelaIBPT, {}};
  }
  // The table edition and the consumer-protection office are the installation's, as the tables it loaded.
  const ConfiguracaoVandrel ini;
  // Set after the block above, which replaces the whole table structure and would blank the
  // edition.
  a.tabela.versao = ini.ler(QStringLiteral("RECIBO"), QStringLiteral("VersaoIBPT"));
  a.enderecoProcon = ini.ler(QStringLiteral("RECIBO"), QStringLiteral("EnderecoProcon"));
  a.chaveVendaDireta = TChavesInstalacao::instancia().chaveCliente(QStringLiteral("VendaDiretaNoCaixa")).trimmed().toUpper();
  a.valorProdutoFidelizado = FidelidadeVenda::valorProdutoFidelizado(e);
  return retornarObsDanfNFC(dadosRodapeDaVenda(m_conexao, e, a), impressao);
}

std::optional<SenhaPainel> RodapeNoPrograma::senha(const EstadoPrincipal& e) const {
  // Tested first so that a sale without a ticket makes no server queries.
  if (e.sequenciaPainel.isEmpty()) return std::nullopt;
  TAuditoria servidor(m_conexao);
  return senhaDaVenda(e, servidor.PegarDataServidorTexto(), servidor.pegaHoraBanco());
}
