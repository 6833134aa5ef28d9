/*
 * Supplies the pieces that NFC-e printers share: the note to print, the payment description, the
 * QR text and the consultation address. The last two prefer what the note itself carries and
 * otherwise ask the linked component's rules, giving an empty text when no TFxNFe is linked or the
 * rules throw a standard exception. Documento throws instead, since nothing can be printed without
 * a note.
 */
#include "layouts/FxNFeDANFCEClass.h"

#include "dfe/enums/ConversaoPagamento.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "platform/core/FiltroTexto.h"

QString TFxNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& p) const {
  QString bandeira, autorizacao;
  const bool cartao = p.tPag == TpcnFormaPagamento::fpCartaoCredito || p.tPag == TpcnFormaPagamento::fpCartaoDebito;
  // Brand and authorisation are filled only for card payments that are integrated or carry an
  // authorisation code. For other payments both stay empty, though a selected brand still adds its
  // space.
  if (cartao && (p.tpIntegra == TtpIntegra::tiPagIntegrado || !p.cAut.isEmpty())) {
    bandeira = BandeiraCartaoParaDescricao(p.tBand);
    autorizacao = QStringLiteral("- Aut: ") + p.cAut;
  }
  QString r;
  if (DescricaoPagamentos & int(TDescricaoPagamento::icaTipo)) r += FormaPagamentoParaDescricao(p.tPag, p.xPag) + u' ';
  if (DescricaoPagamentos & int(TDescricaoPagamento::icaBandeira)) r += bandeira + u' ';
  if (DescricaoPagamentos & int(TDescricaoPagamento::icaAutorizacao)) r += autorizacao;
  return r;
}

const TNFe& TFxNFeDANFCEClass::Documento(const INotaDANFe* nota, const QString& semNotas) const {
  // A note of another kind counts as none given and falls through to the linked component's first
  // note.
  if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nota)) return n->NFe();
  const auto* nfe = dynamic_cast<IFxNFeDANFe*>(FxNFe());
  if (!nfe) throw EFxNFeException(QStringLiteral("Componente FxNFe não atribuído"));
  if (nfe->QuantidadeNotas() < 1) throw EFxNFeException(semNotas);
  const auto* primeira = dynamic_cast<const TNotaDANFeNFe*>(nfe->Nota(0));
  if (!primeira) throw EFxNFeException(semNotas);
  return primeira->NFe();
}

QString TFxNFeDANFCEClass::TextoQRCode(const TNFe& nfe) const {
  // The signed note's own QR text is what the authority checks; rebuild it only for a note without one.
  if (!nfe.infNFeSupl.qrCode.trimmed().isEmpty()) return nfe.infNFeSupl.qrCode.trimmed();
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  if (!componente) return {};
  // A foreign buyer's id goes in as written; a CNPJ or CPF is reduced to its digits.
  const QString destinatario = (nfe.Dest.idEstrangeiro.isEmpty() ? somenteDigitos(nfe.Dest.CNPJCPF) : nfe.Dest.idEstrangeiro);
  try {
    return componente->Regras().GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, somenteDigitos(nfe.infNFe.ID), destinatario,
                                             nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                             nfe.signature.DigestValue, nfe.infNFe.Versao);
  } catch (const std::exception&) {
    return {};
  }
}

QString TFxNFeDANFCEClass::URLConsulta(const TNFe& nfe) const {
  if (!nfe.infNFeSupl.urlChave.isEmpty()) return nfe.infNFeSupl.urlChave;
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  if (!componente) return {};
  try {
    return componente->Regras().GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
  } catch (const std::exception&) {
    return {};
  }
}
