/*
 * Turns the snapshot of a sale and the station's settings into the printed DANFC-e. textoDanfce
 * recognises the brand, prepares the common values with partesDe and the goods lines with itensDe,
 * then hands both to the brand's builder, which adds totals, payments and its own markup. Nothing
 * here prints or keeps state: the result is a ReciboComposto whose pieces stand in print order.
 * The current time comes in as a parameter, so the same input gives the same receipt.
 */
#include "emission/receipts/Danfce.h"

#include <QStringList>

#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/receipts/LinhaItemRecibo.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/Operacoes.h"

namespace {

using posprinter::valorSeguroMarcacao;

enum class Marca { Daruma, Epson, Bematech, Elgin, Nenhuma };

// The comparison is exact, capitals included. ELGINI9 and SPOOLER share one builder; any other
// name gives Nenhuma, for which textoDanfce returns an empty receipt.
Marca marcaDe(const QString& m) {
  if (m == QLatin1String("DARUMA")) return Marca::Daruma;
  if (m == QLatin1String("EPSON")) return Marca::Epson;
  if (m == QLatin1String("BEMATECH")) return Marca::Bematech;
  if (m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER")) return Marca::Elgin;
  return Marca::Nenhuma;
}

const QString kHifens(48, QLatin1Char('-'));
const QString LF = QStringLiteral("\n");
const QString LL = QStringLiteral("<l></l>");

QString valor(Currency c) { return c.toString(2, false); }

// Title T and the mark M (off-line or homologation) of each brand.
struct Marcas {
  // The texts carry as much markup as their builder expects: DARUMA and EPSON bring their own
  // tags, BEMATECH is plain text. The ELGIN heading wraps the mark in <n><ce>, which is why its
  // off-line text closes and reopens those tags between its two lines.
  QString titulo, offLine, homologacao;
};

Marcas marcasDe(Marca m) {
  switch (m) {
    case Marca::Daruma:
      return {"<ce>DANFE NFC-e - Documento Auxiliar da Nota Fiscal</ce><l></l>",
              "<b><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></b><l></l>", "<b><ce>EMITIDA EM AMBIENTE DE HOMOLOGACAO</ce></b><l></l>"};
    case Marca::Epson:
      return {"<ce><c>Documento Auxiliar da Nota Fiscal de Consumidor Eletronica</c></ce>",
              "<b><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></b>\n<b><ce>Pendente de autorizacao</ce></b>\n",
              "<b><ce>EMITIDA EM AMBIENTE DE HOMOLOGACAO</ce></b>\n"};
    case Marca::Bematech:
      return {"Documento Auxiliar da Nota Fiscal de Consumidor Eletronica", "EMITIDA EM CONTINGENCIA OFF-LINE\nPendente de autorizacao\n",
              "EMITIDA EM AMBIENTE DE HOMOLOGACAO\n"};
    case Marca::Elgin:
      return {"Documento Auxiliar da Nota Fiscal de Consumidor Eletronica",
              "EMITIDA EM CONTINGENCIA OFF-LINE</ce></n>\n<n><ce>Pendente de autorizacao", "EMITIDA EM AMBIENTE DE HOMOLOGACAO"};
    case Marca::Nenhuma: break;
  }
  return {};
}

// Off-line wins over homologation, so a test note issued off-line shows only the off-line mark. An
// on-line note outside homologation gives an empty string, and the EPSON, BEMATECH and ELGIN
// builders test for that to choose their heading.
QString marcaDaNota(Marca m, const EmissaoDanfce& e) {
  const Marcas x = marcasDe(m);
  if (e.offLine) return x.offLine;
  return e.ambiente == 2 ? x.homologacao : QString();
}

// Values shared by the brand builders, already passed through valorSeguroMarcacao where they come
// from the note or the settings, so the builders can join them to tags directly. The address is
// the exception to brand neutrality: it already holds the brand's tags or line break.
struct Partes {
  QString D, identidade, consumidor, endereco, chave, url, qr, numero, serie, protocolo, rodape, contato;
  bool temDocumento = false;
};

Partes partesDe(Marca m, const ConfiguracaoRecibos& c, const VendaDanfce& v, const QDateTime& agora) {
  const auto s = [](const QString& t) { return valorSeguroMarcacao(t); };
  Partes p;
  p.D = dataHoraDanfce(v.emissao, agora);
  p.identidade = s(linhaIdentificacaoConsumidor(v.dest));
  // With no document the line is still the bare mask "CPF: ..-", 8 characters, while a full CPF
  // gives 19. The limit of 11 tells the two apart, and the builders leave the line out when this
  // is false.
  p.temDocumento = p.identidade.size() > 11;
  // Code, hyphen and name share 57 characters: with the code "12", 54 are left for the name.
  p.consumidor = s(v.dest.codigo + QLatin1Char('-') + v.dest.xNome).left(57);
  // For other values of indPres the address stays empty, and the builders can append it without a
  // test of their own.
  if (v.indPres == 4) {
    const ConsumidorDanfce& d = v.dest;
    const QString a = s(d.xLgr) + ", " + s(d.nro) + ", " + s(d.xBairro) + ", " + s(d.xMun) + ", " + s(d.uf) + ", Fone: " + s(d.fone);
    switch (m) {
      case Marca::Daruma: p.endereco = "<c>" + a + "</c><l></l>"; break;
      case Marca::Epson: p.endereco = "<c>" + a + "</c>\n"; break;
      case Marca::Bematech: p.endereco = a + LF; break;
      // ELGIN gets the bare address because elgin() adds the tags itself, in both of its layouts.
      default: p.endereco = a; break;
    }
  }
  p.chave = FormatarChaveAcessoGrupos(s(v.emissao.chave));
  p.url = s(v.emissao.urlConsulta);
  p.qr = s(v.emissao.qrCode);
  p.numero = s(v.emissao.numero);
  p.serie = s(v.emissao.serie);
  p.protocolo = s(v.emissao.protocolo);
  p.rodape = v.rodape;  // built in markup by the footer code, values already safe
  p.contato = s(c.linhaContato);
  return p;
}

struct Itens {
  QString texto;
  QStringList linhas;
  int quantidade = 0;
};

// Builds the goods lines twice over: as one text, and as a list for the EPSON builder, which may
// send them one by one. Without a rule for the brand, or with a tipoDanfNfc other than 0, 4 or 5,
// the result is empty and the receipt's item count is 0.
Itens itensDe(const QString& marca, const ConfiguracaoRecibos& c, const VendaDanfce& v) {
  Itens r;
  const RegraItemDanfce* regra = regraItemDanfce(marca, false);
  if (!regra || (c.tipoDanfNfc != 0 && c.tipoDanfNfc != 4 && c.tipoDanfNfc != 5)) return r;
  for (const ItemDanfce& i : v.itens) {
    if (!i.isProduto) continue;
    // A whole quantity is printed without decimals and a broken one with vCasasQtd of them: 2.0
    // equals its truncated value and gives 0 decimals, 1.5 is cut to 1, differs, and gets the
    // configured number.
    const bool fracao = i.quantidade != static_cast<double>(static_cast<long long>(i.quantidade));
    const ItemRecibo item{i.codigo, i.descricao, i.unidade, FormatarCasasDecimais(fracao ? c.vCasasQtd : 0, i.quantidade),
                          FormatarCasasDecimais(c.vCasasPreco, i.precoReal), FormatarCasasDecimais(2, i.precoRealTotal.toDouble())};
    // The counter goes up only for goods that are printed, so numbering starts at 1 and skipped
    // services leave no gap. Its last value is the total shown by linhaContagem.
    const QString l = linhaItemDanfce(*regra, ++r.quantidade, item);
    r.texto += l;
    r.linhas << l;
  }
  return r;
}

// 19 characters of label, 26 spaces and 3 digits fill the 48 columns; 7 items print as 007. A
// count above 999 would make the line longer.
QString linhaContagem(int n) { return QStringLiteral("Qtd. Total de Itens") + QString(26, ' ') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// DARUMA lines are 47 columns wide and end in its line tag, the others 48 with a line feed;
// pagamentos uses the same pair so both blocks align.
QString totais(Marca m, const VendaDanfce& v) {
  const int w = m == Marca::Daruma ? 47 : 48;
  const QString fim = m == Marca::Daruma ? LL : LF;
  QString r;
  const auto linha = [&](const char* rotulo, Currency c) { r += AlinharRotuloValor(w, QLatin1String(rotulo), valor(c)) + fim; };
  if (v.vDesconto > Currency()) {
    // vTotalNF is already net of the discount, so the subtotal is rebuilt by adding it back: a
    // total of 90 with a discount of 10 prints 100, 10 and 90. Without a discount, subtotal and
    // discount lines are both left out.
    linha("Sub Total   R$", v.vTotalNF + v.vDesconto);
    linha("Desconto    R$", v.vDesconto);
  }
  if (v.vFrete > Currency()) linha("Frete R$", v.vFrete);
  linha("Valor a Pagar R$", v.vTotalNF);
  return r;
}

// Prints one line for each kind of payment above zero. The snapshot's cash must be net of change,
// because the change is added back here: for a sale of 80 paid with 100, dinheiro is 80 and troco
// 20, and the receipt shows cash 100 and change 20.
QString pagamentos(Marca m, const PagamentoDanfce& p) {
  const int w = m == Marca::Daruma ? 47 : 48;
  const QString fim = m == Marca::Daruma ? LL : LF;
  const Currency zero;
  // Rounding to 4 places first keeps a tiny remainder from counting as change. A negative change
  // becomes zero, so it neither lowers the cash line nor prints a line of its own.
  const Currency troco = p.troco.arredondado(4) > zero ? p.troco : zero;
  QString r;
  const auto linha = [&](const QString& rotulo, Currency c) { r += AlinharRotuloValor(w, rotulo, valor(c)) + fim; };
  if (p.dinheiro > zero) linha("Dinheiro R$", p.dinheiro + troco);
  if (p.credito > zero) linha("Credito  R$", p.credito);
  if (p.transferencia > zero) linha(m == Marca::Daruma ? "Deposit Bancario  R$" : "Deposit Bancario R$", p.transferencia);
  if (p.cartao > zero) {
    // Cards are listed one by one with their own values; p.cartao only decides whether the block
    // is printed.
    for (const CartaoDanfce& k : p.cartoes) linha(k.debito ? "Cartao Debito  R$" : "Cartao Credito  R$", k.valor);
    if (p.cartoes.empty() && m != Marca::Daruma) linha("Cartao Debito  R$", p.cartao);
  }
  if (p.cheque > zero) linha("Cheque   R$", p.cheque);
  if (p.crediario > zero) linha("A Prazo  R$", p.crediario);
  if (troco > zero) linha("TROCO  R$", troco);
  return r;
}

// Closes the <ce><qrcode> that the DARUMA and EPSON builders open just before the code's text, so
// it must follow that text directly.
const QString kQrDaruma = QStringLiteral("<correcao>Q</correcao><lmodulo>3</lmodulo></qrcode></ce>");

ReciboComposto daruma(const ConfiguracaoRecibos& c, const VendaDanfce& v, const Partes& p, const Itens& it) {
  ReciboComposto r;
  // Type 3 passes here although itensDe builds no lines for it: that receipt has totals and
  // payments but no goods and a count of 000. Types other than 0, 3, 4 and 5 give an empty
  // receipt.
  if (c.tipoDanfNfc != 0 && c.tipoDanfNfc != 3 && c.tipoDanfNfc != 4 && c.tipoDanfNfc != 5) return r;
  posprinter::BibliotecaBematech semUso;
  const QString regra = kHifens + LL;
  const QString M = marcaDaNota(Marca::Daruma, v.emissao);
  QString t = MontarCabecalhoEmpresaCupom("DARUMA", c.emitente, semUso) + marcasDe(Marca::Daruma).titulo +
              "<ce>de Consumidor Eletronica</ce><l></l>" + "<b><ce>Nao permite aproveitamento de credito de ICMS</ce></b><l></l>" +
              regra + "<c>Item Cod. Descricao              Qtde Un VlrUnit   VlrTot</c><l></l>" + regra + it.texto + regra +
              linhaContagem(it.quantidade) + LL + totais(Marca::Daruma, v) + "FORMA DE PAGAMENTO                    Valor Pago<l></l>" +
              pagamentos(Marca::Daruma, v.pagamento) + regra + p.rodape + regra + M + "<b>Numero:" + p.numero + "</b> " +
              "<c>Serie:" + p.serie + "  Emissao:" + p.D + "</c><l></l>" + "<ce><c>Consulte pela Chave de Acesso em:" + p.url +
              "<c></ce><sl>01</sl>" + "<ce><c>CHAVE DE ACESSO</c></ce><l></l>" + "<ce><c>" + p.chave + "</c></ce><l></l>" + regra +
              "<b><ce>CONSUMIDOR</ce></b><l></l>" + "<b><c>" + p.consumidor + "</c></b><l></l>";
  if (p.temDocumento) t += "<b>" + p.identidade + "</b><l></l>";
  t += p.endereco + regra + "<b><ce>Consultar via Leitor de QR Code</ce></b><sl>01</sl>" + "<ce><qrcode>" + p.qr + kQrDaruma + LL +
       "<ce>Protocolo: " + p.protocolo + " " + p.D + "</ce><l></l>" + regra + "<ce><c>" + p.contato + "</ce></c>";
  r.texto(t);
  r.texto(LL);
  r.texto("<sl>2</sl><gui></gui>");
  return r;
}

// When the note has a mark, the mark takes the place of both the title at the top and the protocol
// line near the end. The text is prepared as a head, the items and a tail so that the items can be
// sent apart.
ReciboComposto epson(const ConfiguracaoRecibos& c, const VendaDanfce& v, const Partes& p, const Itens& it) {
  posprinter::BibliotecaBematech semUso;
  const QString regra = kHifens + LF;
  const QString M = marcaDaNota(Marca::Epson, v.emissao);
  const QString inicio = MontarCabecalhoEmpresaCupom("EPSON", c.emitente, semUso) + LF +
                         (M.isEmpty() ? marcasDe(Marca::Epson).titulo + LF : "<c>" + M + "</c>") +
                         "</ce><c>Item Cod. Descricao              Qtde Un VlUnit     VlTot</c>\n" + regra;
  QString t = regra + linhaContagem(it.quantidade) + LF + totais(Marca::Epson, v) + "FORMA DE PAGAMENTO                 VALOR PAGO R$\n" +
              pagamentos(Marca::Epson, v.pagamento) + "<ce><c>Consulte pela Chave de Acesso em<c></ce>\n" + "<ce><c>" + p.url +
              "<c></ce>\n" + "<ce><c>" + p.chave + "</c></ce>\n" + "<b><c>" + p.consumidor + "</b>\n";
  if (p.temDocumento) t += "<b>" + p.identidade + "</b></c>\n";
  t += p.endereco + "<ce><b>NFC-e n°:" + p.numero + "</b> " + "<c>Serie:" + p.serie + "  " + p.D + "</c></ce>\n" +
       (M.isEmpty() ? "<ce><c>Protocolo de autorizacao: " + p.protocolo + "  " + p.D + "</c></ce>\n" : "<c>" + M + "</c>") +
       "<ce><qrcode>" + p.qr + kQrDaruma + "<c>" + p.rodape + "</c>" + regra + "<ce><c>" + p.contato + "</c></ce>";
  ReciboComposto r;
  // Both branches give the same text in the same order and differ only in the number of pieces:
  // 220 items go out as one, 221 as a head, 221 lines and a tail.
  if (it.linhas.size() >= 221) {
    // A long receipt goes out item by item, so no single call holds the whole text.
    r.texto(inicio);
    for (const QString& l : it.linhas) r.texto(l);
    r.texto(t);
  } else {
    r.texto(inicio + it.texto + t);
  }
  r.texto("<gui></gui>");
  return r;
}

// BEMATECH text carries no tags: letter type and bold go as numbers beside each piece, so a change
// of style needs a new texto call. The QR code and the cut are pieces of their own, and the order
// of the calls is the order on paper.
ReciboComposto bematech(const ConfiguracaoRecibos& c, const VendaDanfce& v, const Partes& p, const Itens& it) {
  ReciboComposto r;
  const QString M = marcaDaNota(Marca::Bematech, v.emissao);
  r.texto(NomeEmpresaBematech(c.emitente), 2, 1);
  r.texto(LinhasEmpresaBematech(c.emitente), 2);
  // The title is wider than the paper: its own line, so the heading does not run into it.
  if (M.isEmpty()) r.texto(CentralizarTexto(48, marcasDe(Marca::Bematech).titulo) + LF, 1, 1);
  else r.texto(CentralizarTexto(48, M), 2, 1);
  r.texto(CentralizarTexto(48, "Item Cod. Descricao              Qtde Un VlrUnit   VlrTot") + LF, 1);
  r.texto(kHifens + LF, 2);
  r.texto(it.texto, 1);
  r.texto(kHifens + LF, 2);
  r.texto(linhaContagem(it.quantidade) + LF, 2);
  r.texto(totais(Marca::Bematech, v) + "FORMA DE PAGAMENTO                    VALOR PAGO\n" + pagamentos(Marca::Bematech, v.pagamento), 2);
  // This block is centred on 60 columns, not on the 48 of the rules and totals, and so is the
  // contact line at the end.
  r.texto(CentralizarTexto(60, "Consulte pela Chave de Acesso em:") + LF + CentralizarTexto(60, p.url) + LF + CentralizarTexto(60, p.chave) + LF, 1);
  r.texto(p.consumidor + LF + (p.temDocumento ? p.identidade + LF : QString()) + p.endereco, 1);
  r.texto(CentralizarTexto(48, "NFC-e:" + p.numero + " Serie:" + p.serie + "  " + p.D) + LF, 2, 1);
  // An off-line or homologation note shows its mark again here instead of the protocol.
  if (M.isEmpty()) r.texto(CentralizarTexto(48, "Protocolo de autorizacao: " + p.protocolo + "  " + p.D + LF), 1);
  else r.texto(CentralizarTexto(48, M), 2, 1);
  r.qrcode(p.qr);
  r.texto(p.rodape, 1);
  r.texto(kHifens + LF, 2);
  r.texto(CentralizarTexto(60, p.contato + LF), 1);
  r.corte();
  return r;
}

// Fixes the code's type, width and error level ahead of its content. The text goes in unchanged,
// so callers pass the value already prepared by partesDe.
QString qrComponente(const QString& qr) {
  return "<qrcode_tipo>2</qrcode_tipo><qrcode_largura>4</qrcode_largura><qrcode_error>0</qrcode_error><qrcode>" + qr + "</qrcode>";
}

ReciboComposto elgin(const ConfiguracaoRecibos& c, const VendaDanfce& v, const Partes& p, const Itens& it) {
  posprinter::BibliotecaBematech semUso;
  const QString M = marcaDaNota(Marca::Elgin, v.emissao);
  // SPOOLER also comes through here, so the header is asked for under the ELGINI9 name for both
  // models.
  QString t = MontarCabecalhoEmpresaCupom("ELGINI9", c.emitente, semUso) +
              (M.isEmpty() ? "<n><ce>" + marcasDe(Marca::Elgin).titulo + "</ce><n>\n" : "<n><ce>" + M + "</ce></n>\n") + "</zera>" +
              "<mp_espaco>45</mp_espaco>" + "<c>Item Cod. Descricao              Qtde Un VlUnit   VlTotal</c>\n" +
              "</c></linha_simples>\n" + "<c>" + it.texto + "</c>" + "</linha_simples>\n" + linhaContagem(it.quantidade) + LF +
              totais(Marca::Elgin, v) + "FORMA DE PAGAMENTO                 VALOR PAGO R$\n" + pagamentos(Marca::Elgin, v.pagamento) +
              "<c><ce>Consulte pela Chave de Acesso em:</ce><c>\n" + "<c><ce>" + p.url + "</ce></c>\n" + "<c><ce>" + p.chave + "</ce></c>\n";
  // The tags and line feed are added only when there is an address; otherwise an empty line would
  // be printed.
  const QString endereco = p.endereco.isEmpty() ? QString() : "<c>" + p.endereco + "</c>\n";
  // Settings 2 and 3 get a plain sequence, with the consumer and note data first and the QR code
  // below. Other settings set the two side by side: the code in an area starting at 0 and 257
  // wide, the text in one starting at 250. Here the mark is added to the protocol line, not put in
  // its place.
  if (c.driveSpooler == 2 || c.driveSpooler == 3) {
    t += "</c></linha_simples>\n<n><c>" + p.consumidor + "</c></n>\n";
    if (p.temDocumento) t += "<n>" + p.identidade + "</n></c>\n";
    t += endereco + "<c><ce>NFC-e n°:" + p.numero + " Serie:" + p.serie + " " + p.D + "</ce></c>\n" +
         "<c><ce>Protocolo de autorizacao: " + p.protocolo + "</ce></c>\n";
    if (!M.isEmpty()) t += "<c><ce>" + M + "</ce></c>\n";
    t += qrComponente(p.qr);
  } else {
    t += "</zera><barra_mostrar>0</barra_mostrar><barra_largura>2</barra_largura><barra_altura>40</barra_altura>"
         "<mp><mp_direcao>0</mp_direcao><mp_topo>0</mp_topo><mp_esquerda>0</mp_esquerda><mp_largura>257</mp_largura>"
         "<mp_altura>580</mp_altura><mp_espaco>45</mp_espaco></mp_configurar>" +
         qrComponente(p.qr) +
         "<mp_direcao>0</mp_direcao><mp_topo>0</mp_topo><mp_esquerda>250</mp_esquerda><mp_largura>400</mp_largura>"
         "<mp_altura>580</mp_altura><mp_espaco>45</mp_espaco></mp_configurar></lf>" +
         "<n><c>" + p.consumidor + "</c></n>\n";
    if (p.temDocumento) t += "<c><n>" + p.identidade + "</n></c>\n";
    t += endereco + "<n><c>NFC-e n° :" + p.numero + " Serie:" + p.serie + "</n></c>\n" + "<c>Data: " + p.D + "</c>\n" +
         "<c><n>Protocolo de autorizacao:</n></c>\n" + "<c>" + p.protocolo + "  " + p.D + "</c>\n";
    if (!M.isEmpty()) t += "<c><n>" + M + "</n></c>\n";  // its own line, before the footer
    t += "</mp>";
  }
  // The four line feeds before the cut are left out for setting 2 only.
  t += "<c>" + p.rodape + "</c>\n" + "</linha_simples>\n" + "<c><ce>" + p.contato + "</ce></c>\n" +
       (c.driveSpooler == 2 ? QString() : QString(4, '\n')) + "</corte_parcial></zera>";
  ReciboComposto r;
  // The double receipt is the whole text twice in one piece, each copy ending with its own cut.
  r.texto(c.danfceEmDobro ? t + t : t);
  return r;
}

}  // namespace

// Picks day, month, year and the eight characters of the time by position, so anything after the
// seconds, such as a zone offset, is dropped. An empty authorisation time leaves only the
// separators "-- ", 3 characters, and the test for fewer than 6 then falls back to `agora`.
QString dataHoraDanfce(const EmissaoDanfce& e, const QDateTime& agora) {
  const QString atual = agora.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
  if (e.offLine) return atual;
  const QString& a = e.dataHoraAutorizacao;
  const QString d = a.mid(8, 2) + '-' + a.mid(5, 2) + '-' + a.mid(0, 4) + ' ' + a.mid(11, 8);
  return d.size() < 6 ? atual : d;
}

// The CNPJ wins when it is filled; otherwise the CPF mask is used, even around an empty value, and
// partesDe relies on that short result. Both must hold digits only, since the cuts go by position:
// 12345678901 becomes 123.456.789-01.
QString linhaIdentificacaoConsumidor(const ConsumidorDanfce& d) {
  if (d.cnpj.isEmpty())
    return "CPF: " + d.cpf.mid(0, 3) + '.' + d.cpf.mid(3, 3) + '.' + d.cpf.mid(6, 3) + '-' + d.cpf.mid(9, 2);
  return "CNPJ: " + d.cnpj.mid(0, 2) + '.' + d.cnpj.mid(2, 3) + '.' + d.cnpj.mid(5, 3) + '/' + d.cnpj.mid(8, 4) + '-' + d.cnpj.mid(12, 2);
}

ReciboComposto textoDanfce(const ConfiguracaoRecibos& c, const VendaDanfce& v, const QDateTime& agora) {
  const Marca m = marcaDe(c.modeloImpressora);
  if (m == Marca::Nenhuma) return {};
  const Partes p = partesDe(m, c, v, agora);
  // Takes the model's name, not the enum value, because the item rule is looked up by name.
  const Itens it = itensDe(c.modeloImpressora, c, v);
  switch (m) {
    case Marca::Daruma: return daruma(c, v, p, it);
    case Marca::Epson: return epson(c, v, p, it);
    case Marca::Bematech: return bematech(c, v, p, it);
    case Marca::Elgin: return elgin(c, v, p, it);
    case Marca::Nenhuma: break;
  }
  return {};
}
