/*
 * Builds the tax engine's input from the sale state, with the screen and the dialogs as optional
 * sources. The tab is settled first because the recipient's indicators depend on it; the
 * recipient, the screen's boxes, the import costs, the issuer's settings and the sale's flags
 * follow. The state is read and left unchanged, so a caller that wants to keep what an engine run
 * alters in the snapshot has to write it back.
 */
#include <QDate>

#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"
#include "sale/totals/VisaoTributaria.h"

void lerTela(const VisaoTributaria& v, ContextoTributario& c) {
  // Pairs the raw text with whether the box is enabled. Nothing is converted here: the number is
  // read later through valor(), where text that is no number counts as 0.
  const auto caixa = [&v](const char* nome) {
    const QString n = QLatin1String(nome);
    return CaixaDigitada{v.textoDoCampo(n), v.campoHabilitado(n)};
  };
  c.editar = v.marcado(QStringLiteral("CkbEditar"));
  c.importacao = v.marcado(QStringLiteral("chkImportacao"));
  c.desonerado = v.marcado(QStringLiteral("chkIcmsDesonerado"));
  c.calcularST = v.marcado(QStringLiteral("chkCalcularST"));
  c.comprasNet = v.marcado(QStringLiteral("chkComprasNet"));
  c.agregarIpiIcms = v.marcado(QStringLiteral("chkAgregarIpiIcms"));
  c.agregarFreteAoIPI = v.marcado(QStringLiteral("chkAgregarFreteIpi"));
  c.bcIcmsSoItens = v.marcado(QStringLiteral("chkBcIcmsItens"));
  c.removeIpiIcmsSt = v.marcado(QStringLiteral("chkZerarIpiIcmsSt"));
  c.isencaoICMS = v.marcado(QStringLiteral("chkIsentarIcms"));
  c.gnre = v.marcado(QStringLiteral("CkbGNRE"));
  c.gnreHabilitado = v.campoHabilitado(QStringLiteral("CkbGNRE"));
  c.cst = caixa("cbxCST");
  c.cstComSelecao = v.itemDaLista(QStringLiteral("cbxCST"));
  c.icmsDevolucao = caixa("EdtIcmsDevolucao");
  c.reducaoICMS = caixa("edtReducaoICMS");
  c.impostoImp = caixa("edtImpostoImp");
  c.ipi = caixa("EdtIpi");
  c.icmsST = caixa("EdtIcmsST");
  c.mva = caixa("EdtMVA");
  c.aliqFCP = caixa("EdtAliqFCP");
  c.pis = caixa("EdtPIS");
  c.cofins = caixa("EdtCOFINS");
  c.aliqIR = caixa("EdtAliqIR");
  c.aliqCSLL = caixa("edtAliqCSLL");
  c.aliqINSS = caixa("edtAliqINSS");
  c.vlFrete = caixa("EdtVlFrete");
  c.vlSeguro = caixa("edtvlSeguro");
  c.outrasDesp = caixa("EdtOutrasDesp");
  c.baseCalculoICMS = caixa("EdtBaseCalculoICMS");
  c.valorIcms = caixa("EdtValorIcms");
  c.baseCalcIcmsSub = caixa("EdtBaseCalcIcmsSub");
  c.icmsSub = caixa("EdtIcmsSub");
  c.totalIpi = caixa("EdtTotalIpi");
  c.total = caixa("EdtTotal");
}

ContextoTributario contextoDaVenda(const EstadoPrincipal& e, const VisaoTributaria* visao, ServicosDialogos* dialogos) {
  ContextoTributario c;
  // The counter flag of the state wins over the tab on screen; with neither flag nor screen, the
  // NF-e tab is assumed.
  c.aba = e.isNFC ? EstadoPrincipal::AbaNFC : (visao ? visao->abaDaVenda() : EstadoPrincipal::AbaNFE);
  c.janelaDestinatario = dialogos && dialogos->janelaDestinatarioExiste();
  // -1 means there were no dialogs to ask, so a later comparison with a real nature, such as 12 in
  // Descontos, does not match.
  c.natureza = dialogos ? dialogos->naturezaOperacao() : -1;
  c.tipoLancamento = dialogos ? dialogos->tipoDeLancamento() : -1;
  if (e.dest) {
    c.dest.existe = true;
    c.dest.CODIGO = e.dest->_CODIGO;
    // A recipient without a state is taken to be in the issuer's, which makes the operation
    // internal below unless the header says 3.
    c.dest.UF = e.dest->_UF.isEmpty() ? e.vEstado : e.dest->_UF;
    // The recipient's indicators as the header set them; a counter sale is always to a final consumer.
    const bool balcao = c.aba == EstadoPrincipal::AbaNFC;
    c.dest.indFinal = balcao ? 1 : e.dest->_indFinal;
    c.dest.indIEDest = balcao ? QStringLiteral("9") : e.dest->_indIEDest;
    c.dest.ISUF = e.dest->_ISUF;
    c.dest.tipoDestinatario = e.dest->_tipoDestinatario;
    c.dest.tipoCliente = e.dest->_tipoCliente;
  } else {
    c.dest.UF = e.vEstado;
  }
  // An operation with the exterior only when the header or the import declaration made it one (the note then
  // carries idDest 3 whatever state the recipient still shows); a foreign buyer otherwise buys as an internal
  // operation.
  const bool exterior = e.dest && e.dest->_idDest == 3;
  // With SP as vEstado, a recipient in SP gives 1 and one in RJ gives 2; EX gives 1 unless the
  // header's _idDest is 3.
  c.dest.idDest = exterior ? 3 : c.dest.UF == QLatin1String("EX") || c.dest.UF == e.vEstado ? 1 : 2;
  if (visao) lerTela(*visao, c);
  // Without dialogs or without a declaration, these six costs keep the snapshot's defaults.
  if (const auto d = dialogos ? dialogos->custosDeclaracao() : std::nullopt) {
    c.capatazia = {d->capatazia, true};
    c.siscomex = {d->siscomex, true};
    c.afrmm = {d->afrmm, true};
    c.armazenagem = {d->armazenagem, true};
    c.totalBcIcms = {d->totalBcIcms, true};
    c.icmsRecolhido = {d->icmsRecolhido, true};
  }
  // The issuer's settings as the login read them.
  c.vEstado = e.vEstado;
  // The issuer's values are copied as they stand, even when empty or 0.
  // ComandosTributos::contextoDoEstado fills such gaps from the configuration row afterwards; a
  // direct caller gets them raw.
  c.vTipoEmpresa = e.vTipoEmpresa;
  c.tipoAtividade = e.tipoAtividade;
  c.vEmpresa = e.vEmpresa;
  c.cnpjEmitente = e.cnpjEmitente;
  c.cdMunicipioDoEmitente = e.cdMunicipioDoEmitente;
  c.vAtacadista = e.vAtacadista;
  c.destacarIcmsNotaDeCupom = e.destacarIcmsNotaDeCupom;
  c.vDescontoCliente = e.vDescontoCliente;
  c.aliquotaInterna_ICMS = e.aliquotaInterna_ICMS;
  c.modeloImpressora = e.modeloImpressora;
  c.impostosFederais = e.impostosFederais;
  c.AliquotaIcmsSimples = e.AliquotaIcmsSimples;
  c.aliquotaCreditoSimplesNacional = e.aliquotaCreditoSimplesNacional;
  c.vCasasPreco = e.vCasasPreco;
  c.statusTruncamentoECF = e.statusTruncamentoECF;
  c.precoDeVarejo = e.precoDeVarejo;
  // The sale's own flags.
  c.notaCarregadaDoXML = e.notaCarregadaDoXML;
  c.existeVendaPendente = e.existeVendaPendente;
  c.alterarCfopCst00 = e.alterarCfopCst00;
  c.notaComplementarDeValor = e.notaComplementarDeValor;
  c.notaComplementarDeQuantidade = e.notaComplementarDeQuantidade;
  c.entrouNaRegraPrecoAtacadoForcado = e.entrouNaRegraPrecoAtacadoForcado;
  // The state keeps an int and the snapshot a bool. This and mvaSTTemp carry over what an earlier
  // run left, as ComandosTributos::aplicarPercentualNota writes both back.
  c.vCalcSub = e.vCalcSub != 0;
  c.mvaSTTemp = e.mvaSTTemp;
  // Taken from the clock of the machine the program runs on, at the moment of the snapshot.
  c.dataServidor = QDate::currentDate();
  return c;
}
