/*
 * Sets the NF-e option boxes to the defaults of the installation and reacts when one of them
 * changes. The defaults come from the sale state and from installation keys matched against the
 * company name or the issuer's CNPJ. Marking a box from code runs its handler when the value
 * changes, so the reset and the handlers call into one another through the view, and the order of
 * the calls matters. The import handler also changes the number of price decimals in the shared
 * state and keeps the former number there until it is restored.
 */
#include "app/clearing/OpcoesNFe.h"

#include "domain/model/ChavesInstalacao.h"

OpcoesNFe::OpcoesNFe(EstadoPrincipal& estado, VisaoLimpeza& visao, Servicos servicos,
                     std::function<bool(const QString&, const QString&)> pedirPermissao)
    : m_estado(estado), m_visao(visao), m_servicos(servicos), m_pedirPermissao(std::move(pedirPermissao)) {}

bool OpcoesNFe::chaveCliente(const QString& nome) const {
  const QString chave = TChavesInstalacao::instancia().chaveCliente(nome);
  // An unset key never matches, even when the company name is empty as well; otherwise case is
  // ignored.
  return !chave.isEmpty() && m_estado.vEmpresa.toUpper() == chave.toUpper();
}

void OpcoesNFe::defaltCheckBox() {
  const bool nfe = m_visao.abaAtiva() == EstadoPrincipal::AbaNFE;
  m_visao.abrirPrecoNFE(nfe && m_estado.liberarPrecoVenda);
  // Activity "H" shows these fields in every state, "D" only in "BA".
  if (m_estado.tipoAtividade == QLatin1String("H") ||
      (m_estado.tipoAtividade == QLatin1String("D") && m_estado.vEstado == QLatin1String("BA")))
    m_visao.mostrarCamposAnvisa();
  if (m_estado.usarLoteValidade) {
    m_visao.habilitar(Opcao::LoteValidade, true);
    m_visao.marcar(Opcao::LoteValidade, true);
  }
  if (m_estado.tipoAtividade == QLatin1String("D") || chaveCliente(QStringLiteral("36"))) m_visao.mostrarComissao();
  // Either key is enough to enable the box; its mark is taken off in the loop near the end.
  m_visao.habilitar(Opcao::IsentarIcms, chaveCliente(QStringLiteral("29")) || chaveCliente(QStringLiteral("5")));
  m_visao.habilitar(Opcao::Especificacao, true);
  m_visao.habilitar(Opcao::ComprasNet, chaveCliente(QStringLiteral("10")));
  m_visao.habilitar(Opcao::DataSaida, true);
  m_visao.habilitar(Opcao::Importacao, true);
  m_visao.habilitar(Opcao::GerarFinanceiro, true);
  const QStringList semFinanceiro = TChavesInstalacao::instancia().cnpjs(QStringLiteral("SemFinanceiro"));
  // The first case that holds wins: an issuer on the list gets the box unmarked, and the "Vandrel"
  // key, with its open price box, is looked at only for the others.
  if (!m_estado.cnpjEmitente.isEmpty() && semFinanceiro.contains(m_estado.cnpjEmitente)) {
    m_visao.marcar(Opcao::GerarFinanceiro, false);
  } else if (chaveCliente(QStringLiteral("Vandrel"))) {
    m_visao.marcar(Opcao::GerarFinanceiro, false);
    m_visao.abrirPrecoNFE(true);
    m_visao.habilitarConcatenarTexto(true);
  } else {
    m_visao.marcar(Opcao::GerarFinanceiro, true);
  }
  m_visao.habilitar(Opcao::Fatura, true);
  const QStringList ipi = TChavesInstalacao::instancia().cnpjs(QStringLiteral("ChaveCliente3"));
  // Marked by the company's key or by the issuer's place on the list; an empty CNPJ is never
  // looked up.
  m_visao.marcar(Opcao::HabilitarIPI, chaveCliente(QStringLiteral("3")) ||
                                          (!m_estado.cnpjEmitente.isEmpty() && ipi.contains(m_estado.cnpjEmitente)));
  m_visao.mostrarVeiculoNovo(m_estado.clienteConserssionaria == QLatin1String("S"));
  m_visao.marcar(Opcao::BcIcmsSoItens, false);
  m_visao.habilitar(Opcao::BcIcmsSoItens, true);
  m_visao.marcar(Opcao::RetIssTomador, false);
  m_visao.marcar(Opcao::CalcularIcmsSubst, false);
  m_visao.habilitar(Opcao::CalcularIcmsSubst, false);
  m_visao.habilitar(Opcao::AlterarEstoque, true);
  m_visao.marcar(Opcao::AlterarEstoque, true);
  // Unmarking Importacao, if it was marked, runs importacaoClicada, which also zeroes its rates
  // and brings the price decimals back.
  for (Opcao o : {Opcao::Editar, Opcao::Especificacao, Opcao::IcmsDesonerado, Opcao::Importacao, Opcao::AgregarIpiIcms,
                  Opcao::AgregarFreteIpi, Opcao::IsentarIcms, Opcao::ComprasNet, Opcao::GNRE, Opcao::ZerarIpiIcmsSt})
    m_visao.marcar(o, false);
  m_visao.recolherOpcoes();
}

void OpcoesNFe::gerarFinanceiroClicado() {
  // In these cases the box changes freely, with no prompt and no effect on Fatura.
  if (m_visao.abaAtiva() != EstadoPrincipal::AbaNFE || m_estado.notaCarregadaDoXML ||
      chaveCliente(QStringLiteral("Vandrel")) || m_servicos.dialogos->janelaDestinatarioVisivel())
    return;
  // A refusal marks the box again, which runs this handler a second time; that inner run finds it
  // marked and does not prompt.
  if (!m_visao.marcada(Opcao::GerarFinanceiro) &&
      !m_pedirPermissao(QStringLiteral("627"), QStringLiteral("Permitir venda sem gerar financeiro")))
    m_visao.marcar(Opcao::GerarFinanceiro, true);
  // Read afresh, since the refusal above may have turned the box back on.
  const bool gera = m_visao.marcada(Opcao::GerarFinanceiro);
  m_visao.habilitar(Opcao::Fatura, gera);
  if (!gera) m_visao.marcar(Opcao::Fatura, false);
}

void OpcoesNFe::alterarEstoqueClicado() {
  if (m_servicos.dialogos->janelaDestinatarioVisivel()) return;
  // The prompt comes last in the test, so it appears only when the box was just unmarked and the
  // note did not come from an XML.
  if (!m_visao.marcada(Opcao::AlterarEstoque) && !m_estado.notaCarregadaDoXML &&
      !m_pedirPermissao(QStringLiteral("514"), QStringLiteral("Permitir emissão de NF-e sem baixar estoque")))
    m_visao.marcar(Opcao::AlterarEstoque, true);
}

// An import note types its own taxes: the customs, IPI, PIS and COFINS rates take the places of the
// base reduction and the margin, and its prices carry 7 decimals.
void OpcoesNFe::importacaoClicada() {
  const bool marcada = m_visao.marcada(Opcao::Importacao);
  for (const char* c : {"pnlCamposImposto", "cbxCST", "edtImpostoImp", "EdtIpi", "EdtPIS", "EdtCOFINS"})
    m_visao.habilitarCampo(QLatin1String(c), marcada);
  // These two boxes are both locked and hidden, as the PIS and COFINS boxes are shown in their
  // stead.
  for (const char* c : {"edtReducaoICMS", "EdtMVA"}) {
    m_visao.habilitarCampo(QLatin1String(c), !marcada);
    m_visao.mostrarCampo(QLatin1String(c), !marcada);
  }
  for (const char* c : {"EdtPIS", "EdtCOFINS"}) m_visao.mostrarCampo(QLatin1String(c), marcada);
  // The labels are shared by both sets of boxes, so their text must change along with them.
  m_visao.definirTextoDoCampo(QStringLiteral("lblReducaoICMS"), marcada ? QStringLiteral("PIS") : QStringLiteral("Red ICMS"));
  m_visao.definirTextoDoCampo(QStringLiteral("lblMVA"), marcada ? QStringLiteral("COFINS") : QStringLiteral("M.V.A."));
  if (marcada) {
    // Only the first marking saves the decimals. With 2 in use, 2 is put aside and 7 set; a second
    // run finds 2 already saved and does not overwrite it with 7.
    if (m_estado.vCasasPreco_old < 0) m_estado.vCasasPreco_old = m_estado.vCasasPreco;
    m_estado.vCasasPreco = 7;
    m_servicos.dialogos->mostrarDeclaracaoImportacao();
  } else {
    for (const char* c : {"edtImpostoImp", "EdtPIS", "EdtCOFINS"}) m_visao.definirTextoDoCampo(QLatin1String(c), QStringLiteral("0,00"));
    restaurarCasasPreco();
  }
  m_visao.marcar(Opcao::AgregarIpiIcms, marcada);
}

void OpcoesNFe::restaurarCasasPreco() {
  // -1 stands for nothing put aside, as 0 is a valid number of decimals. Clearing it afterwards
  // makes a repeated call harmless: it changes nothing.
  if (m_estado.vCasasPreco_old >= 0) m_estado.vCasasPreco = m_estado.vCasasPreco_old;
  m_estado.vCasasPreco_old = -1;
}

void OpcoesNFe::habilitarIpiClicado() {
  const bool marcada = m_visao.marcada(Opcao::HabilitarIPI);
  // The two boxes that add IPI or freight are unmarked before they are disabled, so neither stays
  // on where the operator cannot reach it.
  if (!marcada) {
    m_visao.marcar(Opcao::AgregarIpiIcms, false);
    m_visao.marcar(Opcao::AgregarFreteIpi, false);
  }
  for (Opcao o : {Opcao::AgregarIpiIcms, Opcao::AgregarFreteIpi, Opcao::ZerarIpiIcmsSt}) m_visao.habilitar(o, marcada);
  // The panel is only ever enabled here; importacaoClicada and gnreClicado set it as well, so
  // unmarking IPI leaves it as it is.
  if (marcada) m_visao.habilitarCampo(QStringLiteral("pnlCamposImposto"), true);
  m_visao.habilitarCampo(QStringLiteral("EdtIpi"), marcada);
}

// Also the handler of "Ret ISS Tomador": both follow the GNRE box.
void OpcoesNFe::gnreClicado() {
  const bool marcada = m_visao.marcada(Opcao::GNRE);
  for (const char* c : {"pnlCamposImposto", "cbxCST"}) m_visao.habilitarCampo(QLatin1String(c), marcada);
}
