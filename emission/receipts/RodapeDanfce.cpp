/*
 * Turns data already gathered about a sale into text; nothing here reads the database.
 * retornarObsDanfNFC works on a copy of that data and sends it down one of two paths: impresso,
 * which lays out lines for the printer model, or simples, which writes plain text whose shape
 * depends on isECF. Both take the tax text ready-made from DadosRodape::tributos, while
 * MontarTextoTributosIBPT computes such a text apart. The call ticket does not pass through the
 * footer: ImprimirSenhaPainel saves the bytes of textoSenhaPainel first and then starts the
 * program that prints them.
 */
#include "emission/receipts/RodapeDanfce.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <stdexcept>

#include "platform/core/Arredondamento.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/core/PaginaCodigo.h"
#include "platform/posprinter/Operacoes.h"
#include "platform/ui/MessageService.h"

namespace {

using posprinter::valorSeguroMarcacao;

QString valor(Currency c) { return c.toString(2, false); }
QString valor(double d) { return Currency::fromDouble(d).toString(2, false); }

// Pre-sales win over orders: with pre-sales 12 and 15 and order 7 the result is "Prevenda(s):
// 12;15" and the order is not mentioned. simples keeps the same precedence in its own branches.
QString linhaPrevendasPedidos(const DadosRodape& d) {
  const QString p = NumerosDasPrevendas(d.prevendas), o = NumerosDosPedidos(d.pedidos);
  if (!p.isEmpty()) return "Prevenda(s): " + p;
  if (!o.isEmpty()) return "Pedido(s): " + o;
  return {};
}

QString linhaFundo(const DadosRodape& d) {
  // The fund is shown only for a recipient in another state and a value above zero.
  if (d.destUF == d.vEstado || d.vFCP <= Currency()) return {};
  return "Valor do Fundo de Combate a Pobreza: " + valor(d.vFCP);
}

QStringList avisoProcon(const DadosRodape& d) {
  if (d.vEstado != QLatin1String("RN")) return {};
  return {QStringLiteral("PROCON NATAL"), d.enderecoProcon, QString::fromUtf8("LEI MUNICIPAL N° 6216/2011")};
}

const QString kCiente = QStringLiteral("Ciente do premio: ___________________________");

QString impresso(const DadosRodape& d) {
  const QString& m = d.modeloImpressora;
  const bool daruma = m == QLatin1String("DARUMA"), bematech = m == QLatin1String("BEMATECH");
  const bool epsonElgin = m == QLatin1String("EPSON") || m == QLatin1String("ELGINI9");
  // The model is compared exactly, upper case included; a model outside these four gets an empty
  // text.
  if (!daruma && !bematech && !epsonElgin) return {};
  const auto s = [](const QString& t) { return valorSeguroMarcacao(t); };
  QString r;
  // Daruma ends a line with its own tag where the others take a line feed, so new lines should go
  // through this helper or make the same distinction.
  const auto linha = [&](const QString& t) { r += daruma ? "<c>" + t + "</c><l></l>" : t + '\n'; };
  const auto seHouver = [&](const QString& t) {
    if (!t.isEmpty()) linha(t);
  };
  seHouver(s(d.tributos));
  // These lines skip the emptiness test, so an empty enderecoProcon still takes up a blank line.
  for (const QString& l : avisoProcon(d)) linha(s(l));
  seHouver(linhaFundo(d));
  // The message is cut to 57 characters before valorSeguroMarcacao, so the limit counts the
  // message's own characters and the cut cannot fall inside anything that call adds.
  linha(s(d.vMensagemPromocional.left(57)));
  const QString func = "Func: " + s(d.vendedor);
  // The order depends on the model: Daruma and Bematech print the salesman before the remark,
  // Epson and Elgin after it. Only Daruma prints an empty remark, as a blank line.
  if (daruma) {
    linha(func);
    linha(s(d.destObservacao));
  } else if (bematech) {
    linha(func);
    seHouver(s(d.destObservacao));
  } else {
    seHouver(s(d.destObservacao));
    linha(func);
  }
  seHouver(s(linhaPrevendasPedidos(d)));
  // For Daruma the service order goes out without the "<c>" tag that linha would put around it.
  if (!d.ordemServico.isEmpty()) r += daruma ? s(d.ordemServico) + "<l></l>" : s(d.ordemServico) + '\n';
  if (!d.fidelidade.isEmpty()) {
    linha(s(d.fidelidade));
    linha(kCiente);
  }
  if (!d.sequenciaPainel.isEmpty()) {
    const QString senha = "SENHA: " + s(d.sequenciaPainel) + " Aguarde seu numero no PAINEL";
    // The bold tag differs by model, "<b>" for Daruma and Epson and "<n>" for ELGINI9; Bematech
    // gets the ticket without a tag.
    if (daruma) r += "<b>" + senha + "</b><l></l>";
    else if (m == QLatin1String("EPSON")) r += "<b>" + senha + "</b>\n";
    else if (m == QLatin1String("ELGINI9")) r += "<n>" + senha + "</n>\n";
    else r += senha + '\n';
  }
  return r;
}

bool vendaDireta(const DadosRodape& d) {
  // An empty key turns this off, and so does a single pre-sale. Only vEmpresa is put in upper
  // case, so the key has to be stored that way to match.
  return !d.chaveVendaDireta.isEmpty() && d.vEmpresa.toUpper() == d.chaveVendaDireta && d.prevendas.isEmpty();
}

QString simples(const DadosRodape& d) {
  const QString p = NumerosDasPrevendas(d.prevendas), o = NumerosDosPedidos(d.pedidos);
  if (d.isECF) {
    QString r = d.tributos + '\n' + d.vMensagemPromocional.left(57) + '\n' + "Cliente: " + d.destNome + '\n' + d.destObservacao + '\n';
    r += vendaDireta(d) ? QStringLiteral("Func...: Venda direta no caixa \n") : "Func...: " + d.vendedor + '\n';
    if (!p.isEmpty()) r += "Prevenda(s): " + p + '\n';
    else if (!o.isEmpty()) r += "Pedido(s): " + o + '\n';
    if (!d.fidelidade.isEmpty()) r += d.fidelidade + '\n' + kCiente + '\n';
    return r;
  }
  // Outside the ECF the pieces form one running text, parted by spaces instead of line feeds.
  QString r;
  if (d.abaNFe || !d.modeloImpressora.isEmpty()) r += d.tributos;
  r += linhaFundo(d);
  r += d.vMensagemPromocional.left(57) + ' ' + "Cliente: " + d.destNome + ' ' + d.destObservacao;
  r += vendaDireta(d) ? QStringLiteral("Func...: Venda direta no caixa ") : "Func...: " + d.vendedor + ' ';
  if (!p.isEmpty()) r += "Prevenda(s): " + p + ' ';
  else if (!o.isEmpty()) r += "Pedido(s): " + o + ' ';
  if (!d.fidelidade.isEmpty()) r += d.fidelidade + kCiente;
  if (!d.sequenciaPainel.isEmpty()) r += "SENHA: " + d.sequenciaPainel + " Aguarde seu numero no PAINEL";
  return r;
}

int origemDe(const QString& o) {
  bool ok = false;
  const int n = o.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString tributosEstaduais(const TabelaTributos& t, const std::vector<ItemTributos>& itens, Currency vIssqn) {
  Currency somaFed, somaEst, somaMun, fed, est, mun;
  for (const ItemTributos& i : itens) {
    // An NCM without a row adds nothing: it must not take the previous item's rates.
    Currency f, e, m;
    TIBPT::retornarAliquotaIBTP(t.linhas, i.ncm, origemDe(i.origem), f, e, m);
    // The sums take in each item, while fed, est and mun keep the rates of the last item found in
    // the table, for the printed percentages.
    const bool achou = !(f.isZero() && e.isZero() && m.isZero());
    if (achou) {
      fed = f;
      est = e;
      mun = m;
    }
    somaFed += i.precoTotal * f;
    somaEst += i.precoTotal * e;
    somaMun += i.precoTotal * m;
  }
  // Rates are fractions: 0.18 is printed as 18%.
  const auto pct = [](Currency c) { return valor(c * std::int64_t{100}); };
  // A state tax above zero selects the three-part text, whose municipal amount is the ISSQN passed
  // in. Without it the municipal sum of the items is used, and the ISSQN again when that sum is
  // not positive.
  if (somaEst > Currency())
    return "Trib aprox R$ " + valor(somaFed) + " (" + pct(fed) + "% Federal), R$ " + valor(somaEst) + " (" + pct(est) +
           "% Estadual) e R$ " + valor(vIssqn) + " (" + pct(mun) + "% Municipal) Fonte: IBPT " + t.versao;
  if (somaMun > Currency())
    return "Trib aprox R$: " + valor(somaFed) + " Federal e " + valor(somaMun) + " Municipal Fonte: IBPT " + t.versao;
  return "Trib aprox R$: " + valor(somaFed) + " Federal e " + valor(vIssqn) + " Municipal Fonte: IBPT " + t.versao;
}

}  // namespace

QString NumerosDasPrevendas(const QStringList& numeros) { return numeros.join(QLatin1Char(';')); }
QString NumerosDosPedidos(const QStringList& numeros) { return numeros.join(QLatin1Char(';')); }

int codigoDoVendedor(const QString& codigo) {
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString retornarObsDanfNFC(const DadosRodape& d, bool impressao) {
  // The copy leaves the caller's data alone while "12|ANA" becomes "12-ANA" for both outputs.
  DadosRodape x = d;
  x.vendedor.replace(QLatin1Char('|'), QLatin1Char('-'));
  return impressao ? impresso(x) : simples(x);
}

QString MontarTextoTributosIBPT(const TabelaTributos& t, const std::vector<ItemTributos>& itens, Currency vIssqnServicos,
                                Currency vTotalNF) {
  if (t.tabelaIBPT != 0) return tributosEstaduais(t, itens, vIssqnServicos);
  // The services' ISSQN is the starting amount: 2.00 of ISSQN plus an item of 50.00 at 0.20 gives
  // 12.00, which is 15% of a note of 80.00.
  double total = vIssqnServicos.toDouble();
  for (const ItemTributos& i : itens)
    total += TIBPT::retornarAliquotaIBPT(t.linhas, i.ncm, origemDe(i.origem)) * i.precoTotal.toDouble();
  // A note total of zero or less ends here with no text, which also keeps the division below from
  // a zero divisor. The state table's path does not depend on the note total.
  if (vTotalNF <= Currency()) return {};
  return "Val Aprox Tributos (Lei Federal 12.741/2012) R$ " + valor(total) + " (" +
         valor(TruncarCasasDecimais(2, total / vTotalNF.toDouble() * 100)) + "%) Fonte: IBPT";
}

QByteArray textoSenhaPainel(const SenhaPainel& s) {
  const QString hifens(44, QLatin1Char('-'));
  QStringList l;
  l << "SENHA: " + s.sequencia + "    " + s.data + "  " + s.hora << hifens << QStringLiteral("Qtd  Codigo Descricao                       ")
    << hifens;
  for (const ItemSenha& i : s.itens) l << valor(i.quantidade) + ' ' + i.codigo + ' ' + i.descricao;
  // The four lines holding a space feed the paper past the last text before the cut.
  l << hifens << QString::fromUtf8("Observações:") << s.observacao << " " << " " << " " << " ";
  QByteArray r;
  for (const QString& x : l) r += paraCp850(x) + "\r\n";
  // The cut command is appended as raw bytes after the code page conversion. The hex escape ends
  // at "m" because that is not a hex digit; a letter from a to f there would be absorbed into it.
  return r + "\x1bm\r\n";
}

bool ImprimirSenhaPainel(const SenhaPainel& s, const QString& pasta, const QString& programa) {
  // The text must be on disk before the program is started, so a failed write raises here and
  // nothing is launched.
  if (const QString erro = gravarArquivoInteiro(pasta + QStringLiteral("/Texto.txt"), textoSenhaPainel(s)); !erro.isEmpty())
    throw std::runtime_error(erro.toStdString());
  if (!QFileInfo(programa).isFile()) {
    ui::information("Para imprimir a senha é necessário o arquivo " + QFileInfo(programa).fileName(), QStringLiteral("Impressão de senha"));
    return false;
  }
  // The program is started as it stands, never through a shell, so its name cannot carry a command.
  const auto iniciar = [programa, pasta] { QProcess::startDetached(programa, {}, pasta); };
  // The lambda holds copies of both strings because it runs after this function has returned. The
  // timer needs the application's event loop; without an application object the program is started
  // at once.
  if (QCoreApplication::instance()) QTimer::singleShot(3000, QCoreApplication::instance(), iniciar);
  else iniciar();
  return false;
}
