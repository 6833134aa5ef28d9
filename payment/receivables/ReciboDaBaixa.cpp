/*
 * Fills the instalment receipt from the values the window held and from what the database returns
 * for the customer, the balance and the receipt's items. reciboRelatorio asks for the paper size
 * and then delegates to reciboDaBaixa, which puts the texts together and ends with itensDoRecibo.
 * The settlement must already be saved, since the items are looked up by receipt number.
 */
#include "payment/receivables/ReciboDaBaixa.h"

#include "platform/helpers/ValorPorExtenso.h"
#include "payment/receivables/ConsultasBaixa.h"
#include "payment/windows/Valores.h"
#include "platform/core/DataBr.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

namespace {

// The receipt's order of the means, with their labels.
const std::pair<MeioBaixa, const char*> kFormas[] = {
    {MeioBaixa::Dinheiro, " Dinheiro: R$ "},       {MeioBaixa::Boleto, " Boleto: R$ "},
    {MeioBaixa::ChequeVista, " Cheque a Vista: R$ "}, {MeioBaixa::ChequePrazo, " Cheque a Prazo: R$ "},
    {MeioBaixa::Deposito, " Depósito: R$ "},      {MeioBaixa::Transferencia, " Transf: R$ "},
    {MeioBaixa::Pix, " PIX: R$ "},                {MeioBaixa::Credito, " Crédito: R$ "},
    {MeioBaixa::Cartao, " Cartão: R$ "}};

// A company goes by its registered name when that column is not null; everyone else, and a company
// without one, by nmPessoa. An unknown customer gives an empty name, and the receipt then falls
// back on the combo's text.
QString nomeDoCliente(db::Connection& c, int cliente) {
  db::Query q(c, QStringLiteral("SELECT Pe.nmPessoa, Pe.Existir, J.nmRazao FROM Pessoa Pe LEFT JOIN P_Juridica J ON "
                                "J.cdPessoa = Pe.cdPessoa WHERE Pe.cdPessoa = :P"));
  q.bind(QStringLiteral("P"), cliente).exec();
  if (!q.next()) return {};
  const QString razao = q.text(QStringLiteral("nmRazao"));
  const bool juridica = q.text(QStringLiteral("Existir")) == QLatin1String("J");
  return (juridica && !q.value(QStringLiteral("nmRazao")).isNull() ? razao : q.text(QStringLiteral("nmPessoa"))).trimmed();
}

}  // namespace

std::vector<DocumentoRecibo> itensDoRecibo(db::Connection& c, const QString& numero) {
  db::Query q(c, QStringLiteral("SELECT I.dsLancamento, I.dsDocumento, I.vlPagamento, I.dtEmissao_Doc, I.dtVencimento_Doc, "
                                "I.vlAcrescimo, I.vlDesconto FROM IteRecibo I INNER JOIN Recibo R ON R.nrRecibo = I.nrRecibo "
                                "WHERE I.nrRecibo = :N ORDER BY I.cdIteRecibo"));
  // A number that is not numeric converts to 0, so the lookup is then for receipt 0.
  q.bind(QStringLiteral("N"), numero.toInt()).exec();
  std::vector<DocumentoRecibo> r;
  while (q.next())
    r.push_back({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("dsDocumento")),
                 q.currency(QStringLiteral("vlAcrescimo")), q.currency(QStringLiteral("vlDesconto")),
                 q.currency(QStringLiteral("vlPagamento")), q.date(QStringLiteral("dtEmissao_Doc")),
                 q.date(QStringLiteral("dtVencimento_Doc"))});
  return r;
}

ReciboParcelas reciboDaBaixa(db::Connection& c, const ReciboBaixa& b) {
  ReciboParcelas r;
  // The figure includes the addition: 150,00 typed with 5,00 added prints as 155,00, while the
  // words below say 150,00.
  r.valor = mascara2(valorOuZero(b.valorBaixa) + b.auxiliarAcrescimo);
  r.numero = QStringLiteral("Nº ") + b.numero;
  // the words cover the amount typed, without the addition
  const QString v = b.valorBaixa.trimmed();
  // Padded on the left to the 12 characters passed to the routine. Text shorter than 3 or longer
  // than 12 leaves the words blank.
  if (v.size() >= 3 && v.size() <= 12) r.extenso = EscreverValorPorExtenso(v.rightJustified(12));
  const QString nome = nomeDoCliente(c, b.cliente);
  r.texto = QStringLiteral("Recebi(emos) de(a) ") +
            (nome.isEmpty() ? b.clienteTexto : QString::number(b.cliente) + QStringLiteral(" - ") + nome) +
            QStringLiteral(" , a importância líquida acima discriminada. Correspondente à Recebimento     "
                           "de Título(s), para clareza firmo o presente.                                 ");
  r.observacao = b.observacao;
  r.cidadeUf = b.cidadeEmitente;  // the company's city, not the configuration's "city - UF"
  r.data = formatarData(b.dataBaixa);
  r.forma = QStringLiteral("Forma de pagamento: ");
  // The numeric value decides whether a means appears; the text printed is the one typed.
  for (const auto& [m, rotulo] : kFormas)
    if (b.valores[m] != Currency()) r.forma += QString::fromUtf8(rotulo) + b.meios[int(m)];
  // Same difference the plan used as its total discount, so the receipt and the instalments agree.
  const QString desconto = mascara2(b.totalSelecao - b.selecao);
  if (b.modoDesconto) r.restante = QStringLiteral("Desconto de  R$ ") + desconto;
  // Replaces the discount text set above, hence the discount is appended again after the balance.
  // The balance is queried now, so it reflects the database at printing time.
  if (b.imprimeRestante) {
    r.restante = QStringLiteral("Saldo devedor total de: R$ ") +
                 formatarMascara(QStringLiteral("#,##0.00"), saldoDevedorDoCliente(c, b.cliente).toDouble());
    if (b.modoDesconto) r.restante += QStringLiteral(" Desconto na baixa de R$ ") + desconto;
    r.restanteParcial = b.obsParcial;
  }
  // An addition comes last and overwrites the balance and discount text; restanteParcial stays as
  // it was.
  if (b.auxiliarAcrescimo > Currency()) r.restante = QStringLiteral("Acréscimo de  R$ ") + mascara2(b.auxiliarAcrescimo);
  r.documentos = itensDoRecibo(c, b.numero);
  return r;
}

ReciboParcelas reciboRelatorio(db::Connection& c, const ReciboBaixa& b) {
  // Asked before the receipt is built, so no query runs while the question is open.
  const bool meia = ui::confirm(QStringLiteral("Imprimir em meia folha?"), ui::captions::confirmacao());
  ReciboParcelas r = reciboDaBaixa(c, b);
  // Only the page height changes, 140 mm for half a sheet and 297 mm for a whole one; the contents
  // are the same.
  r.alturaPaginaMm = meia ? 140 : 297;
  return r;
}
