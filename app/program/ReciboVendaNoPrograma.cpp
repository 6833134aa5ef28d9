/*
 * Prints the papers that follow a sale: the payment receipt, the return voucher and the instalment
 * duplicates. Each function turns the sale's data into the input of a report or of a 40-column
 * print, and the user's answer or the company's settings choose the format.
 */
#include "app/program/ReciboVendaNoPrograma.h"

#include <QDateTime>

#include <stdexcept>

#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/DOMPessoa.h"
#include "domain/neg/NEGLoja.h"
#include "emission/receipts/ComprovanteDevolucao.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/reports/ReciboParcelas.h"
#include "emission/reports/RelatorioDuplicatas.h"
#include "emission/reports/RelatorioPedido.h"
#include "platform/report/Saida.h"
#include "sale/state/EstadoPrincipal.h"
#include "platform/ui/MessageService.h"

namespace {

QString v(Currency c) { return c.toString(2, false); }

// Fills the A4 receipt from the sale's receipt and its documents. The database is read just for
// the store's city; without an address that field keeps its default.
ReciboParcelas reciboA4(db::Connection& c, const ReciboVenda& r, const QString& nome, const std::vector<DocumentoReciboVenda>& docs) {
  ReciboParcelas a;
  if (const auto endereco = TNEGLoja::getConfiguracaoEndereco(c)) a.cidadeUf = endereco->dsCidade;
  a.valor = v(r.total());
  a.data = r.data;
  const std::pair<const char*, Currency> kFormas[] = {
      {" Dinheiro: ", r.dinheiro}, {" Boleto: ", r.boleto},   {" Cheque: ", r.cheque}, {" Deposito/Transferencia/Pix: ", r.transferencia},
      {" Depósito: ", r.deposito}, {" Crédito: ", r.credito}, {" Cartão: ", r.cartao}};
  a.forma = QStringLiteral("Forma de pagamento: ");
  // Zero amounts are left out. Cash of 50 and a card of 30 add the Dinheiro and Cartão parts
  // alone, in the table's order; the space that opens each label separates it from the amount
  // before.
  for (const auto& [rotulo, valor] : kFormas)
    if (!valor.isZero()) a.forma += QString::fromUtf8(rotulo) + v(valor);
  a.extenso = extensoReciboVenda(r.total());
  a.texto = "Recebi(emos) de(a) " + r.codigoCliente + " - " + nome +
            QStringLiteral(" , a importância líquida acima discriminada. Correspondente à Recebimento     "
                           "de Título(s), para clareza firmo o presente.                                 ");
  a.observacao = r.observacao;
  // No receipt number prints the label alone rather than an invented one.
  a.numero = QStringLiteral("Nº ") + r.numeroRecibo;
  for (const DocumentoReciboVenda& d : docs)
    a.documentos.push_back({d.lancamento, d.documento, d.acrescimo, d.desconto, d.pagamento, d.emissao, d.vencimento});
  return a;
}

}  // namespace

// Copies the fields the continuation fills. Others that the A4 receipt reads, such as boleto,
// deposito and observacao, keep the defaults of ReciboVenda.
ReciboVenda reciboDaContinuacao(const ReciboContinuacao& c) {
  ReciboVenda r;
  r.codigoCliente = c.codigoCliente;
  r.numeroRecibo = c.numeroRecibo;
  r.data = c.data;
  r.numeroVenda = c.numeroNota;
  r.statusVenda = c.statusLancto;
  r.dinheiro = c.dinheiro;
  r.cheque = c.cheque;
  r.transferencia = c.transferencia;
  r.credito = c.credito;
  r.cartao = c.cartao;
  return r;
}

// Asks for the paper first, then reads the customer's name and documents once for either format.
// Yes prints 40 columns through the station; No opens the A4 receipt for viewing.
void imprimirReciboVendaNoPrograma(EstacaoImpressao& e, db::Connection& c, const ReciboVenda& r, const QString& pasta) {
  const bool quarentaColunas = ui::confirm(
      QStringLiteral("Selecione Sim para imprimir o recibo no papel 40 colunas ou Não impressora papel A4."), ui::captions::confirmacao());
  const QString nome = nomeClienteRecibo(c, r.codigoCliente);
  const auto documentos = documentosReciboVenda(c, r);
  if (quarentaColunas) {
    ImprimirReciboVenda40Colunas(e, r, nome, documentos);
    return;
  }
  imprimirReciboParcelas(c, pasta, reciboA4(c, r, nome, documentos), SaidaRecibo::Visualizar);
}

void imprimirDevolucaoNoPrograma(EstacaoImpressao& e, db::Connection& c, const TConfiguracaoPrincipal& cfg, const EstadoPrincipal& estado,
                                 const DevolucaoContinuacao& d) {
  // The two settings are independent: with both at "S" the report is shown and the 40-column
  // voucher follows, and with neither nothing comes out.
  if (cfg.comprovanteDevolucao80Colunas == QLatin1String("S")) {
    relatorio::Relatorio rel = relatorioPedido(
        devolucaoNoRelatorio(c, {d.codigoCliente, d.codigoVendedor, d.nomeCliente, d.numeroNota, d.gerarCredito, d.data, d.total}),
        QDateTime::currentDateTime());
    relatorio::visualizar(rel.preparar(), rel.impressao, rel.legendaVisualizacao);
  }
  if (cfg.comprovanteDevolucao40Colunas != QLatin1String("S")) return;
  // The station's settings give the decimal places for the quantities and prices on the voucher.
  const ConfiguracaoRecibos r = e.configuracao();
  ImprimirComprovanteDevolucao40Colunas(e, devolucaoDaVenda(estado, r.vCasasQtd, r.vCasasPreco));
}

void imprimirDuplicatasNoPrograma(db::Connection& c, const EstadoPrincipal& estado) {
  // Duplicates need a customer: a sale without a recipient ends here quietly.
  if (!estado.dest) return;
  bool ok = false;
  // The code is text and must be a whole number: " 42 " becomes 42, while empty text or letters
  // clear ok and nothing is printed.
  const int cliente = estado.dest->_CODIGO.trimmed().toInt(&ok);
  if (!ok) return;
  ImprimirDuplicatasLancamento(c, cliente, estado.numeroDaNota, estado.emissao.statusLancto,
                               [](const std::vector<relatorio::Pagina>& p, const QString& legenda) { relatorio::visualizar(p, {}, legenda); });
}
