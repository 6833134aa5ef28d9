/*
 * Fills the receipt's snapshot from a note in memory. vendaDanfceDaNota copies goods, totals,
 * payments, consumer and emission data, with somarPagamento sorting the payments by kind;
 * vendaDanfceDaVenda starts from that result and lays the sale's consumer and footer over it. The
 * note itself is only read.
 */
#include "emission/receipts/DanfceDaNota.h"

#include "nfe/model/TNFe.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Adds instead of assigning, since a note may hold several payments of one kind. Cards also keep
// one entry each for the receipt's separate lines. Store credit goes to crediario, while kinds not
// named here end up in credito.
void somarPagamento(PagamentoDanfce& p, const TpagCollectionItem& g) {
  using F = TpcnFormaPagamento;
  switch (g.tPag) {
    case F::fpDinheiro: p.dinheiro += g.vPag; break;
    case F::fpCheque: p.cheque += g.vPag; break;
    case F::fpCartaoCredito:
    case F::fpCartaoDebito:
      p.cartao += g.vPag;
      p.cartoes.push_back({g.vPag, g.tPag == F::fpCartaoDebito});
      break;
    case F::fpCreditoLoja: p.crediario += g.vPag; break;
    case F::fpDepositoBancario:
    case F::fpPagamentoInstantaneo:
    case F::fpTransfBancario: p.transferencia += g.vPag; break;
    default: p.credito += g.vPag; break;
  }
}

}  // namespace

VendaDanfce vendaDanfceDaNota(const TNFe& n, const QString& urlConsulta) {
  VendaDanfce v;
  for (int i = 0; i < n.Det.Count(); ++i) {
    const TDetCollectionItem& d = *n.Det.Items(i);
    const TProd& p = d.Prod;
    // A service item carries its ISSQN group and is not listed among the goods.
    const bool servico = !d.Imposto.ISSQN.cListServ.isEmpty();
    v.itens.push_back({!servico, p.cProd, p.xProd, p.uCom, p.qCom.toDouble(), p.vUnCom, p.vProd});
  }
  const TICMSTot& t = n.Total.ICMSTot;
  v.vTotalNF = t.vNF;
  v.vDesconto = t.vDesc;
  v.vFrete = t.vFrete;
  for (int i = 0; i < n.pag.Count(); ++i) somarPagamento(v.pagamento, *n.pag.Items(i));
  // The note's cash payment is what was handed over; the receipt shows the change apart.
  v.pagamento.troco = n.pag.vTroco;
  // Must follow the payment loop: 100 handed over with 20 of change leaves 80, and the receipt
  // adds the 20 back.
  v.pagamento.dinheiro -= n.pag.vTroco;
  // 14 characters make a CNPJ; any other length, empty included, goes to the CPF.
  const QString doc = n.Dest.CNPJCPF;
  (doc.size() == 14 ? v.dest.cnpj : v.dest.cpf) = doc;
  v.dest.xNome = n.Dest.xNome;
  const TenderDest& e = n.Dest.EnderDest;
  v.dest.xLgr = e.xLgr;
  v.dest.nro = e.nro;
  v.dest.xBairro = e.xBairro;
  v.dest.xMun = e.xMun;
  v.dest.uf = e.UF;
  v.dest.fone = e.fone;
  v.dest.email = n.Dest.Email;
  v.indPres = static_cast<int>(n.Ide.indPres);
  EmissaoDanfce& m = v.emissao;
  m.numero = QString::number(n.Ide.nNF);
  m.serie = QString::number(n.Ide.serie);
  // Without a key in the protocol, the note's ID serves, less its "NFe" prefix.
  m.chave = n.procNFe.chNFe.isEmpty() ? QString(n.infNFe.ID).remove(QStringLiteral("NFe"), Qt::CaseInsensitive) : n.procNFe.chNFe;
  m.protocolo = n.procNFe.nProt;
  if (n.procNFe.dhRecbto.isValid()) m.dataHoraAutorizacao = n.procNFe.dhRecbto.toString(Qt::ISODate);
  // Once a protocol exists, a note issued off-line is printed as authorised.
  m.offLine = n.Ide.tpEmis == TpcnTipoEmissao::teOffLine && m.protocolo.isEmpty();
  m.ambiente = n.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao ? 2 : 1;
  m.urlConsulta = n.infNFeSupl.urlChave.isEmpty() ? urlConsulta : n.infNFeSupl.urlChave;
  m.qrCode = n.infNFeSupl.qrCode;
  return v;
}

VendaDanfce vendaDanfceDaVenda(const TNFe& nota, const EstadoPrincipal& e, const QString& rodape) {
  VendaDanfce v = vendaDanfceDaNota(nota, QString());
  // Without a sale consumer the note's own data stays; the sale's e-mail only fills a gap.
  if (e.dest) {
    v.dest.codigo = e.dest->_CODIGO;
    v.dest.xNome = e.dest->_xNome;
    if (v.dest.email.isEmpty()) v.dest.email = e.dest->_email;
  }
  v.rodape = rodape;
  return v;
}
