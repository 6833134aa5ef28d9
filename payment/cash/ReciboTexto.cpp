/*
 * Turns a saved settlement into receipt text and sends it to the station's printer. The content is
 * gathered from the settlement, the login and the database, laid out as body lines shared by the
 * models, then wrapped in the markup of one model as a list of printer calls. The printing
 * function runs that list between opening and closing the port. The company header can be filled
 * in only once the port is open, so the calls are built a second time at that point.
 */
#include "payment/cash/ReciboTexto.h"

#include <QDateTime>

#include "platform/helpers/RotinasTexto.h"
#include "platform/helpers/ValorPorExtenso.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "payment/cash/TFrmMeiosPagamento.h"
#include "payment/receivables/ConsultasBaixa.h"
#include "payment/windows/Valores.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/core/DataBr.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"

namespace {

// The text receipt's order of the means, with their labels.
const std::pair<MeioBaixa, const char*> kFormas[] = {
    {MeioBaixa::Dinheiro, "Dinheiro.........: "},    {MeioBaixa::ChequePrazo, "Cheque a prazo...: "},
    {MeioBaixa::Credito, "Credito..........: "},     {MeioBaixa::Cartao, "Cartao...........: "},
    {MeioBaixa::ChequeVista, "Cheque a vista...: "}, {MeioBaixa::Deposito, "Deposito bancario: "},
    {MeioBaixa::Transferencia, "Transf. bancaria: "}, {MeioBaixa::Pix, "PIX: "},
    {MeioBaixa::Boleto, "Boleto bancario..: "}};

const QString kTracos = QString(48, QLatin1Char('-'));

QString milhar(Currency v) { return formatarMascara(QStringLiteral("#,##0.00"), v.toDouble()); }

QString titulo(const ConteudoReciboTexto& c) {
  return QStringLiteral("RECIBO      n:  ") + c.numero + QStringLiteral("      Emissao: ") + c.dataSistema;
}

QString usuario(const ConteudoReciboTexto& c) { return c.codigoUsuario + QLatin1Char('-') + c.nomeUsuario; }

QString valor(const ConteudoReciboTexto& c, const FormatosMeios& f) {
  return f.alinhar(47, QStringLiteral("VALOR  R$"), c.valor);
}

// Each line, the last one included, gets its newline, so whatever is appended next starts on a
// fresh line. Empty strings become blank lines.
QString juntar(const QStringList& linhas) {
  QString t;
  for (const QString& l : linhas) t += l + QLatin1Char('\n');
  return t;
}

}  // namespace

// Lines come in a fixed order: amount in words, declaration, means used, balance, documents,
// signature. The title, the amount in figures and the user are left to the model's layout.
QStringList corpoReciboTexto(const ConteudoReciboTexto& c, const FormatosMeios& f) {
  const auto centro = [&](const QString& t) { return f.centralizar(40, t); };
  QStringList l;
  // The words routine is given a 12-character field, so a six-character amount such as 150,00 gets
  // six leading spaces. A text shorter than 3 or longer than 12 characters prints without the
  // words.
  if (c.valor.size() >= 3 && c.valor.size() <= 12) l << EscreverValorPorExtenso(c.valor.rightJustified(12));
  l << QString() << QString();
  l << QStringLiteral("Recebi(emos) de(a) ") + c.nomeCliente << QStringLiteral(" , a importancia liquida acima discriminada.")
    << QStringLiteral("Correspondente ao Recebimento de Titulo(s), para") << QStringLiteral("clareza firmo o presente.")
    << QString();
  l << centro(QStringLiteral("FORMA DE PAGAMENTO: "));
  // The table fixes the printing order while the enum value indexes the amounts. A means left
  // empty or at zero gets no line.
  for (const auto& [m, rotulo] : kFormas)
    if (valorOuZero(c.meios[int(m)]) > Currency()) l << centro(QString::fromLatin1(rotulo) + c.meios[int(m)]);
  l << QString();
  // A balance of zero still prints; only an absent one drops the line.
  if (c.saldoDevedor) l << centro(QStringLiteral("SALDO DEVEDOR  R$  ") + milhar(*c.saldoDevedor)) << QString();
  l << QStringLiteral("LANCAMENTO  EMISSAO    DOCUMENTO    VALOR");
  // Widths 12, 11 and 13 match the heading above: LANCAMENTO plus two spaces, EMISSAO plus four,
  // DOCUMENTO plus four. Padding does not cut, so a longer document number pushes its amount to
  // the right.
  for (const DocumentoRecibo& d : c.itens)
    l << d.lancamento.leftJustified(12) + formatarData(d.emissao).leftJustified(11) + d.documento.leftJustified(13) +
             milhar(d.pagamento);
  l << QString() << centro(QStringLiteral("Documento sem valor fiscal")) << QString() << QString()
    << centro(QString(36, QLatin1Char('-'))) << QStringLiteral("                RESPONSAVEL") << QString();
  return l;
}

// An empty list means the model has no layout, and the printing function relies on that to stop
// early. The model names must match exactly.
std::vector<ChamadaMeios> chamadasReciboTexto(const QString& modelo, const ConteudoReciboTexto& c, const FormatosMeios& f) {
  const QStringList corpo = corpoReciboTexto(c, f);
  const QString u = QStringLiteral("Usuario: ") + usuario(c);
  // Spacing around the title and footer comes from tags here, with no newline after the header as
  // the other models have.
  if (modelo == QLatin1String("DARUMA"))
    return {{ChamadaMeios::Daruma,
             c.cabecalho + QStringLiteral("<b><ce>") + titulo(c) + QStringLiteral("</ce></b><sl>02</sl><ce>") + c.dataHora +
                 QStringLiteral("</ce><sl>02</sl> ") + valor(c, f) + QStringLiteral("<l></l> ") + juntar(corpo) +
                 QStringLiteral("<sl>02</sl>") + kTracos + QStringLiteral("<l></l><ce>") + u +
                 QStringLiteral("</ce><l></l><sl>4</sl><gui></gui>")}};
  const QString inicio = c.cabecalho + QLatin1Char('\n');
  if (modelo == QLatin1String("EPSON"))
    return {{ChamadaMeios::Epson,
             inicio + QStringLiteral("<b><ce>") + titulo(c) + QStringLiteral("</ce></b>\n\n<ce>") + c.dataHora +
                 QStringLiteral("</ce>\n\n") + valor(c, f) + QStringLiteral("\n\n") + juntar(corpo) + kTracos +
                 QStringLiteral("\n<ce>") + u + QStringLiteral("</ce>\n<gui></gui>"),
             0, QStringLiteral("ImprimeTextoTag")}};
  if (modelo == QLatin1String("BEMATECH")) {
    QString t = inicio + f.centralizar(48, titulo(c)) + QStringLiteral("\n\n") + f.centralizar(48, c.dataHora) +
                QStringLiteral("\n\n") + valor(c, f) + QStringLiteral("\n\n");
    // This layout uses no markup, so centring is done with spaces over 48 columns, even for body
    // lines already centred over 40. The paper cut is a separate call after the text.
    for (const QString& l : corpo) t += f.centralizar(48, l) + QLatin1Char('\n');
    t += kTracos + QLatin1Char('\n') + f.centralizar(48, u) + QLatin1Char('\n');
    return {{ChamadaMeios::Bematech, t, 0, QStringLiteral("FormataTX")}, {ChamadaMeios::Guilhotina, {}}};
  }
  // The rule and the paper cut are tags inside the text, so one call does everything.
  if (modelo == QLatin1String("ELGINI9"))
    return {{ChamadaMeios::Elgin, inicio + QStringLiteral("<n><ce>") + titulo(c) + QStringLiteral("</ce></n>\n\n<ce>") +
                                      c.dataHora + QStringLiteral("</ce>\n\n") + valor(c, f) + QStringLiteral("\n\n") +
                                      juntar(corpo) + QStringLiteral("</linha_simples>\n") + f.centralizar(48, u) +
                                      QStringLiteral("\n\n\n\n\n</corte_parcial></zera>"),
             0, QStringLiteral("Imprimir")}};
  return {};
}

namespace {

// Leaves the company header empty, because the caller can ask for it only with the port open.
ConteudoReciboTexto conteudoDaBaixa(db::Connection& c, const LoginReciboTexto& login, const ReciboBaixa& b) {
  ConteudoReciboTexto r;
  r.numero = b.numero;
  r.dataSistema = login.dataSistema;
  r.dataHora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  // The printed amount includes the auxiliary surcharge: 100,00 settled plus 5,00 prints 105,00.
  r.valor = mascara2(valorOuZero(b.valorBaixa) + b.auxiliarAcrescimo);
  r.nomeCliente = ExtrairCampoSeparado(b.clienteTexto, QStringLiteral("|"), 1);
  for (int i = 0; i < kMeiosBaixa; ++i) r.meios[i] = b.meios[i];
  // Queried by client, not by receipt, and only when the settlement asks for it.
  if (b.imprimeRestante) r.saldoDevedor = saldoDevedorEmAberto(c, b.cliente);
  r.itens = itensDoRecibo(c, b.numero);
  r.codigoUsuario = login.codigoUsuario;
  r.nomeUsuario = NomeDaPessoa(c, login.codigoUsuario);
  return r;
}

// The CNPJ must appear in the list exactly as the login holds it; the other two models never offer
// a second copy.
bool segundaVia(const QString& modelo, const QString& cnpj) {
  return (modelo == QLatin1String("EPSON") || modelo == QLatin1String("ELGINI9")) &&
         TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(kRegraSegundaViaRecibo)).contains(cnpj);
}

}  // namespace

void imprimirReciboTexto(db::Connection& c, ImpressoraMeios& impressora, const LoginReciboTexto& login,
                         const ReciboBaixa& b) {
  const QString& modelo = login.modelo;
  ConteudoReciboTexto conteudo = conteudoDaBaixa(c, login, b);
  // The drawer command comes before the layout check, so it is sent even for a model that prints
  // no receipt.
  impressora.executar({ChamadaMeios::Gaveta}, modelo);
  const FormatosMeios f = impressora.formatos();
  // A trial build without the header, made only to learn whether the model has a layout. Without
  // one, the port is never opened.
  if (chamadasReciboTexto(modelo, conteudo, f).empty()) return;
  impressora.abrirPorta(modelo);
  conteudo.cabecalho = impressora.cabecalhoEmpresa(modelo);
  const std::vector<ChamadaMeios> chamadas = chamadasReciboTexto(modelo, conteudo, f);
  int codigo = 1;
  const int vias = segundaVia(modelo, login.cnpjEmitente) ? 2 : 1;
  for (int via = 1; via <= vias; ++via) {
    // The first copy prints without asking. Refusing the second leaves the loop, not the function,
    // so the port is still closed below.
    if (via == 2 && !ui::confirm(QStringLiteral("Deseja imprimir a segunda via do recibo?"), ui::captions::confirmacao()))
      break;
    for (const ChamadaMeios& ch : chamadas) {
      codigo = impressora.executar(ch, modelo);
      // Only calls that name a routine are checked here, and the outcome does not stop the calls
      // that follow.
      if (!ch.verificar.isEmpty()) impressora.verificarRetorno(codigo, modelo, ch.verificar);
    }
  }
  // The code shown is that of the last call executed.
  if (modelo == QLatin1String("DARUMA"))
    MostrarRetornoDaruma(codigo, QStringLiteral("impressaoSuprimSangriaAbertura - Impressora Daruma"));
  impressora.fecharPorta(modelo);
}
