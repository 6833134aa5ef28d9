/*
 * Copies the sale on screen into plain records for the service-note senders: texts of the screen's
 * fields, non-product items, recipient, issuer and settings. notaServicoDaVenda builds the common
 * record, and rpsServicoDaVenda wraps that same record with the extra data of the second sender.
 * Both read the shared sale state at the moment of the call, so the number and series must already
 * be settled there. guardarCaixasServico goes the other way and writes four of the field texts
 * back into the state.
 */
#include "emission/venda/ServicoDaVenda.h"

#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace {

TomadorRps tomadorDe(const TDestinatario2G& d) {
  return {d._CNPJ, d._CPF, d._IM, d._xNome, d._xLgr, d._nro, d._xBairro, d._cMun, d._UF, d._CEP, d._fone, d._email};
}

// With no field reader set, each field comes back as an empty QString instead of an empty function
// being called.
QString campoDaVenda(const VendaNaTela& v, const char* nome) {
  return v.textoDoCampo ? v.textoDoCampo(QString::fromLatin1(nome)) : QString();
}

}  // namespace

NotaServicoTela notaServicoDaVenda(const VendaNaTela& v) {
  // estado and cfg must be set, as both are dereferenced unchecked; the totals, item list,
  // recipient, dialogs and screen readers may be absent and then leave their defaults.
  const EstadoPrincipal& e = *v.estado;
  NotaServicoTela n;
  n.numeroDaNota = e.numeroDaNota;
  n.serie = getSerieNF(identificacaoDaVenda(v));
  n.vTipoEmpresa = e.vTipoEmpresa;
  const auto campo = [&](const char* nome) { return campoDaVenda(v, nome); };
  n.EdtSubTotal = campo("EdtSubTotal");
  n.EdtvlPIS = campo("EdtvlPIS");
  n.EdtvlCOFINS = campo("EdtvlCOFINS");
  n.EdtValorINSS = campo("EdtValorINSS");
  n.EdtValorIR = campo("EdtValorIR");
  n.edtValorCSLL = campo("edtValorCSLL");
  n.EdtValorISSQN = campo("EdtValorISSQN");
  n.EdtBaseCalculoISSQN = campo("EdtBaseCalculoISSQN");
  n.EdtTotal = campo("EdtTotal");
  n.issRetido = v.caixaMarcada && v.caixaMarcada(QStringLiteral("chkRetIssTomador"));
  if (e.totaisNF) n.desconto = e.totaisNF->_vDesconto;
  // A mixed sale yields only its service lines, in list order: product, service, service gives two
  // RPS items.
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (!i->_isProduto)
        n.itens << ItemServicoRps{i->_descricao, i->_cListServ_ISSQN, i->_vAliq_ISSQN, i->_quantidade, i->_precoReal, i->_PrecoRealTotal};
  if (e.dest) n.tomador = tomadorDe(*e.dest);
  n.cnpjEmitente = e.cnpjEmitente;
  n.imEmitente = v.cfg->imEmitente;
  n.cdMunicipioDoEmitente = e.cdMunicipioDoEmitente;
  n.cnaeNFSe = e.cnaeNFSe;
  if (v.dialogos) {
    const ServicosDialogos::DadosAdicionais d = v.dialogos->dadosAdicionais();
    n.memoAdicional = d.linhas;
    n.comTributos = d.comTributos;
    n.textoTributos = d.tributos;
  }
  n.agora = QDateTime::currentDateTime();
  n.namespaceAbrasf = v.cfg->namespaceNFSe;
  return n;
}

RpsServicoTela rpsServicoDaVenda(const VendaNaTela& v) {
  RpsServicoTela t;
  t.nota = notaServicoDaVenda(v);
  t.razaoSocialEmitente = v.emissor ? v.emissor->empresa.razao : QString();
  t.vAmbienteNFs = v.cfg->vAmbienteNFs;
  t.modoEmissao = v.cfg->modoEmissao;
  // No CNAE chosen (none flagged in the table) leaves the ISS exigible, as its enumeration reads it.
  t.exigibilidadeISSNFSe = v.estado->exigibilidadeISSNFSe.isEmpty() ? QStringLiteral("0") : v.estado->exigibilidadeISSNFSe;
  // tomadorDe does not carry these three recipient fields, so they are copied separately; without
  // a recipient they keep their defaults.
  if (const TDestinatario2G* d = v.estado->dest.get()) {
    t.complemento = d->_xCpl;
    t.pais = d->_xPais;
    t.inscricaoEstadual = d->_IE;
  }
  t.cnpjCliente1 = v.cfg->cnpjClienteNFSe1;
  t.cnpjCliente2 = v.cfg->cnpjClienteNFSe2;
  t.emailHomologacao = v.cfg->emailHomologacaoNFSe;
  return t;
}

void guardarCaixasServico(const VendaNaTela& v) {
  v.estado->caixasServico = {campoDaVenda(v, "EdtTotal"), campoDaVenda(v, "EdtValorINSS"), campoDaVenda(v, "EdtValorIR"),
                             campoDaVenda(v, "edtValorCSLL")};
}
