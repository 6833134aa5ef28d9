/*
 * Rebuilds the receipt of an NFC-e from its XML and sends it to the receipt printer, or hands the
 * XML to the NF-e component. ReimprimirDanfceDoXML picks the route; textoReimpressaoDanfce reads
 * the XML into a Nota through lerNota and passes it to bematech, which composes with style
 * arguments, or to lista, which composes with markup tags. Both take their items, payments and
 * status marks from the same helpers, which vary their output by brand and by layout (3.10 or
 * newer). What the XML lacks comes from the callbacks and address in ApoioReimpressao. Reading
 * errors travel as std::runtime_error and become a message only in ReimprimirDanfceDoXML.
 */
#include "emission/receipts/ReimpressaoDanfce.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "emission/receipts/LinhaItemRecibo.h"
#include "nfe/model/NoXml.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/posprinter/Operacoes.h"
#include "platform/ui/MessageService.h"

namespace {

using posprinter::valorSeguroMarcacao;

enum class Modelo { Bematech, Daruma, Epson, Elgin, Nenhum };

// The match is exact and case-sensitive. Any other text gives Nenhum, for which
// textoReimpressaoDanfce returns an empty receipt.
Modelo modeloDe(const QString& m) {
  if (m == QLatin1String("BEMATECH")) return Modelo::Bematech;
  if (m == QLatin1String("DARUMA")) return Modelo::Daruma;
  if (m == QLatin1String("EPSON")) return Modelo::Epson;
  // SPOOLER takes the component's markup as ELGINI9 does, so it gets the same reprint.
  if (m == QLatin1String("ELGINI9") || m == QLatin1String("SPOOLER")) return Modelo::Elgin;
  return Modelo::Nenhum;
}

const QString kHifens(48, QLatin1Char('-'));
const QString kCaption = QStringLiteral("Reimpressão DANF NFC-e");
const QString kCabecalhoItens = QStringLiteral("Item Cod. Descricao              Qtde Un VlrUnit   VlrTot");
const QString kCabecalhoPagamento = QStringLiteral("FORMA DE PAGAMENTO                    Valor Pago");
const QString kSemConsumidor = QStringLiteral("CONSUMIDOR NAO IDENTIFICADO");

// The message is stored as UTF-8 and read back with fromStdString, so its accents survive the trip
// through std::runtime_error.
[[noreturn]] void falhar(const QString& motivo) { throw std::runtime_error(("Não foi possível reimprimir a NFC-e: " + motivo).toStdString()); }

// The direct child of that name, or an absent node.
TNoXml filho(const TNoXml& no, const char* nome) {
  // An absent node answers another absent node, so calls can be nested, as in filho(filho(raiz,
  // "protNFe"), "infProt"), with one Existe() test at the end.
  if (!no.Existe()) return {};
  const QList<TNoXml> f = no.Filhos(QLatin1String(nome));
  return f.isEmpty() ? TNoXml() : f.first();
}
// Values read here go through valorSeguroMarcacao first, because they are later joined to text
// that holds printer tags. An absent element reads as empty text, the same as an empty one.
QString texto(const TNoXml& no, const char* nome) {
  const TNoXml f = filho(no, nome);
  return f.Existe() ? valorSeguroMarcacao(f.Conteudo()) : QString();
}

// An amount of the XML (decimal point); `obrigatorio` raises on a text that is no number, else 0.
double numero(const QString& t, bool obrigatorio, const char* campo) {
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  if (!ok && obrigatorio) falhar(QStringLiteral("o valor \"%1\" de %2 não é um número").arg(t, QLatin1String(campo)));
  return ok ? v : 0;
}
int inteiro(const QString& t, int padrao) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok);
  return ok ? v : padrao;
}

// Holds the parsed document beside the nodes taken from it, so they stay together while the
// receipt is composed. The unique_ptr makes the struct movable but not copyable.
struct Nota {
  std::unique_ptr<TDocumentoXml> doc;
  TNoXml inf, ide, icmsTot, dest;
  QString chave, protocolo, versao, D, K, A, Q, infCpl, nNF, serie;
  int tpAmb = 1, tpEmis = 1;
  bool layout310 = false;
};

// Accepts an nfeProc, which wraps NFe and protNFe, or a bare NFe. `exigirProtocolo` refuses the
// bare form; the caller sets it for layout 3.10 only. Each missing mandatory group raises through
// falhar, so the composing functions can count on ide, ICMSTot and at least one det.
Nota lerNota(const QString& xml, const ApoioReimpressao& apoio, bool exigirProtocolo) {
  Nota n;
  QString erro;
  n.doc = TDocumentoXml::Ler(xml, erro);
  if (!n.doc) falhar(erro);
  const TNoXml raiz = n.doc->Raiz();
  const TNoXml infProt = filho(filho(raiz, "protNFe"), "infProt");
  n.chave = texto(infProt, "chNFe");
  n.protocolo = texto(infProt, "nProt");
  const TNoXml nfe = filho(raiz, "NFe");
  if (exigirProtocolo && (!infProt.Existe() || !nfe.Existe())) falhar(QStringLiteral("o XML não é uma NFC-e autorizada (nfeProc)"));
  // In a bare document the root itself is the NFe, so infNFe is looked for directly under it.
  n.inf = filho(nfe.Existe() ? nfe : raiz, "infNFe");
  if (!n.inf.Existe()) falhar(QStringLiteral("o XML não tem o grupo infNFe"));
  n.versao = n.inf.Atributo(QStringLiteral("versao"));
  if (n.versao.isEmpty()) falhar(QStringLiteral("o grupo infNFe não tem versão"));
  n.layout310 = n.versao == QLatin1String("3.10");
  // Without a protocol group the access key comes from the Id attribute, which is the key with
  // "NFe" in front; only the digits may reach FormatarChaveAcessoGrupos.
  if (!infProt.Existe()) n.chave = valorSeguroMarcacao(n.inf.Atributo(QStringLiteral("Id"))).remove(QStringLiteral("NFe"), Qt::CaseInsensitive);
  n.ide = filho(n.inf, "ide");
  n.icmsTot = filho(filho(n.inf, "total"), "ICMSTot");
  if (!n.ide.Existe() || !n.icmsTot.Existe() || !filho(n.inf, "det").Existe())
    falhar(QStringLiteral("faltam no XML os grupos ide, det ou total/ICMSTot"));
  n.dest = filho(n.inf, "dest");
  // A missing or unreadable code counts as 1, which brings no mark in marcaDe; only tpAmb 2 and
  // tpEmis 9 are tested there.
  n.tpAmb = inteiro(texto(n.ide, "tpAmb"), 1);
  n.tpEmis = inteiro(texto(n.ide, "tpEmis"), 1);
  const QString dh = texto(n.ide, "dhEmi");
  // Cuts the XML date by position: YYYY-MM-DDThh:mm:ss with an offset becomes DD-MM-YYYY hh:mm:ss.
  // The offset is dropped, so the time stays as the issuer wrote it.
  n.D = dh.mid(8, 2) + '-' + dh.mid(5, 2) + '-' + dh.mid(0, 4) + ' ' + dh.mid(11, 8);
  n.K = FormatarChaveAcessoGrupos(n.chave);
  // infNFeSupl is a sibling of infNFe, not its child, so it is searched from the same parent.
  const TNoXml supl = filho(nfe.Existe() ? nfe : raiz, "infNFeSupl");
  const QString url = texto(supl, "urlChave");
  n.A = url.isEmpty() ? valorSeguroMarcacao(apoio.urlConsulta) : url;
  // The note's own QR code: rebuilt with today's CSC it could differ from the one authorised.
  n.Q = texto(supl, "qrCode");
  // The callback is asked only when the note has no code and the caller supplied one; otherwise Q
  // stays empty.
  if (n.Q.isEmpty() && apoio.qrCodeDoXml) n.Q = valorSeguroMarcacao(apoio.qrCodeDoXml(xml));
  n.infCpl = texto(filho(n.inf, "infAdic"), "infCpl");
  n.nNF = texto(n.ide, "nNF");
  n.serie = texto(n.ide, "serie");
  return n;
}

QString fmt(double v, int casas) { return FormatarCasasDecimais(casas, v); }

// Section 2: the item block in the brand's wrapping.
QString itens(Modelo m, const QString& marca, const Nota& n, int& quantidade) {
  QString r;
  quantidade = 0;
  for (const TNoXml& det : n.inf.Filhos(QStringLiteral("det"))) {
    const TNoXml prod = filho(det, "prod");
    // The first det without a product code ends the list: nothing after it is printed or counted.
    if (!prod.Existe() || texto(prod, "cProd").isEmpty()) break;
    // Quantity, unit price and total are mandatory: a missing one raises, so no item is printed
    // with an invented zero.
    const ItemRecibo item{texto(prod, "cProd"), texto(prod, "xProd"), texto(prod, "uCom"), fmt(numero(texto(prod, "qCom"), true, "qCom"), 3),
                          fmt(numero(texto(prod, "vUnCom"), true, "vUnCom"), 3), fmt(numero(texto(prod, "vProd"), true, "vProd"), 2)};
    ++quantidade;
    // Newer layouts leave the wrapping to linhaItemDanfce; the rest of the loop serves 3.10 only.
    // The rule is dereferenced directly, so regraItemDanfce must know each brand that modeloDe
    // accepts.
    if (!n.layout310) {
      r += linhaItemDanfce(*regraItemDanfce(marca, true), quantidade, item);
      continue;
    }
    const QString qtd = item.quantidade + item.unidade + 'x' + item.preco + ' ';
    const QString inicio = QString::number(quantidade) + ' ' + item.codigo + ' ' + CompletarComEspacos(item.descricao.left(24), 24, 1) + ' ' + qtd;
    const QString fim = m == Modelo::Daruma ? QStringLiteral("<l></l>") : QStringLiteral("\n");
    // Chooses between one line and two. With a 5-character quantity and price, a 2-character unit
    // and a 4-character total, item 1 with a 4-character code needs 46 + 4 = 50 columns and stays
    // on one line; a 13-character code needs 55 + 4 = 59 and takes two.
    if ((inicio + item.total).size() <= 57) {
      const QString linha = AlinharRotuloValor(57, inicio, item.total);
      r += m == Modelo::Daruma ? "<c>" + linha + "</c><l></l>" : m == Modelo::Epson ? "<c>" + linha + "</c>\n" : linha + '\n';
    } else {
      // In the two-line form the number has three digits (7 becomes "007") and the description may
      // run to 30 characters instead of 24, since quantity, price and total move to the second
      // line.
      const QString n3 = QStringLiteral("%1").arg(quantidade, 3, 10, QLatin1Char('0'));
      // DARUMA counts its line-end tag in the width, as its older receipts always did.
      const bool tagNaLargura = m == Modelo::Daruma;
      const QString d30 = CompletarComEspacos(item.descricao.left(30), 30, 1);
      r += tagNaLargura ? AlinharRotuloValor(47, n3 + ' ' + item.codigo + ' ', d30 + fim) + AlinharRotuloValor(54, "    " + qtd, item.total + fim)
                        : AlinharRotuloValor(47, n3 + ' ' + item.codigo + ' ', d30) + fim + AlinharRotuloValor(54, "    " + qtd, item.total) + fim;
    }
  }
  return r;
}

// A code without a case, such as 14, returns empty text, and linhasPagamento then leaves that
// payment out of the receipt.
QString rotuloPagamento(int tPag, Modelo m) {
  switch (tPag) {
    case 1: return QStringLiteral("Dinheiro R$");
    case 2: return QStringLiteral("Cheque R$");
    case 3: return QStringLiteral("Cartao Credito R$");
    case 4: return QStringLiteral("Cartao Debito R$");
    case 5: return QStringLiteral("Credito Loja R$");
    case 10: return QStringLiteral("Vale Alimentacao R$");
    case 11: return QStringLiteral("Vale Refeicao R$");
    case 12: return QStringLiteral("Vale Presente R$");
    case 13: return QStringLiteral("Vale Combustivel R$");
    case 15: return QStringLiteral("Boleto R$");
    // PIX and transfers are bank deposits on the receipt, so none of them goes unlisted.
    case 16:
    case 17:
    case 18: return m == Modelo::Bematech ? QString::fromUtf8("Depósit Bancario R$") : QStringLiteral("Deposit Bancario R$");
    case 99: return QStringLiteral("Outros R$");
    default: return {};
  }
}

// Gives one 48-column line for each payment with a known label, without a line end: bematech adds
// it, and lista gets it from the final join.
QStringList linhasPagamento(Modelo m, const Nota& n) {
  QStringList r;
  for (const TNoXml& pag : n.inf.Filhos(QStringLiteral("pag"))) {
    // Layout 4.00 groups the payments in detPag; older notes repeat pag itself.
    QList<TNoXml> grupos = pag.Filhos(QStringLiteral("detPag"));
    if (grupos.isEmpty()) grupos << pag;
    for (const TNoXml& g : grupos) {
      const QString t = texto(g, "tPag");
      if (t.isEmpty()) continue;
      // A tPag that is no number becomes 0, which has no label, so the payment is skipped.
      const QString rotulo = rotuloPagamento(inteiro(t, 0), m);
      // Unlike the item values, an unreadable vPag prints as zero and does not stop the reprint.
      if (!rotulo.isEmpty()) r << AlinharRotuloValor(48, rotulo, fmt(numero(texto(g, "vPag"), false, "vPag"), 2));
    }
  }
  return r;
}

struct Marcas {
  QString homologacao, contingencia, pendente;
};
// Line ends differ on purpose of use: the BEMATECH marks carry their own because its texto calls
// add none, while in lista the join supplies one. On ELGINI9 only the homologation mark has an
// extra one, and marcaDe adds it to the contingency mark.
Marcas marcasDe(Modelo m) {
  if (m == Modelo::Elgin)
    return {"<n><ce>EMITIDA EM AMBIENTE DE HOMOLOGACAO</ce></n>\n", "<n><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></n>",
            "<n><ce>Pendente de autorizacao</ce></n>"};
  if (m == Modelo::Bematech)
    return {"EMITIDA EM AMBIENTE DE HOMOLOGACAO\n", "EMITIDA EM CONTINGENCIA OFF-LINE\n", "Pendente de autorizacao\n"};
  return {"<b><ce>EMITIDA EM AMBIENTE DE HOMOLOGACAO</ce></b>", "<b><ce>EMITIDA EM CONTINGENCIA OFF-LINE</ce></b>",
          "<b><ce>Pendente de autorizacao</ce></b>"};
}
// Picks a single mark. Contingency (tpEmis 9) wins over homologation (tpAmb 2).
QString marcaDe(Modelo m, const Nota& n) {
  const Marcas x = marcasDe(m);
  QString r = n.tpEmis == 9 ? x.contingencia : n.tpAmb == 2 ? x.homologacao : QString();
  // A newer note without a protocol gets the contingency mark whatever came before: with tpEmis 1
  // and tpAmb 2 the homologation mark is replaced. A 3.10 note keeps the first choice.
  if (!n.layout310 && n.protocolo.isEmpty()) r = m == Modelo::Elgin ? x.contingencia + '\n' : x.contingencia;
  return r;
}

QString contato(const ConfiguracaoRecibos& c) { return "Vandrel Informatica " + valorSeguroMarcacao(c.telefoneSuporte); }

struct Consumidor {
  QString nome, cnpj, cpf;
};
Consumidor consumidorDe(const Nota& n) { return {texto(n.dest, "xNome"), texto(n.dest, "CNPJ"), texto(n.dest, "CPF")}; }

// Composes piece by piece, with the style given as arguments to texto and no markup tags. The
// calls run in print order, and each text must bring its own line end.
ReciboComposto bematech(const ConfiguracaoRecibos& c, const Nota& n, const ApoioReimpressao& apoio) {
  ReciboComposto r;
  r.texto(NomeEmpresaBematech(c.emitente), 2, 1);
  r.texto(LinhasEmpresaBematech(c.emitente), 2);
  r.texto(CentralizarTexto(48, "Reimp. Documento Auxiliar da Nota Fiscal de Consumidor Eletronica") + '\n', 1);
  r.texto(kCabecalhoItens + '\n', 1);
  r.texto(CentralizarTexto(48, kHifens) + '\n', 2);
  int qtd = 0;
  r.texto(itens(Modelo::Bematech, "BEMATECH", n, qtd), 1);
  // Label, 26 spaces and a three-digit count make 19 + 26 + 3 = 48 columns, so the line fills the
  // paper width up to 999 items.
  r.texto(CentralizarTexto(48, "Qtd. Total de Itens" + QString(26, ' ') + QStringLiteral("%1").arg(qtd, 3, 10, QLatin1Char('0'))) + '\n', 2);
  const double vDesc = numero(texto(n.icmsTot, "vDesc"), false, "vDesc"), vNF = numero(texto(n.icmsTot, "vNF"), false, "vNF");
  // The subtotal is rebuilt from the net total: vNF 90.00 with vDesc 10.00 gives 100.00. Without a
  // discount both lines are left out and only the total prints.
  if (vDesc > 0) {
    r.texto(AlinharRotuloValor(47, "Sub Total   R$", fmt(vNF + vDesc, 2)) + '\n', 2);
    r.texto(AlinharRotuloValor(47, "Desconto    R$", texto(n.icmsTot, "vDesc")) + '\n', 2);
  }
  r.texto(AlinharRotuloValor(47, "Valor Total R$", texto(n.icmsTot, "vNF")) + '\n', 2);
  const Consumidor k = consumidorDe(n);
  if (!n.layout310 || !n.dest.Existe() || !k.nome.isEmpty()) r.texto(kCabecalhoPagamento + '\n', 2);
  if (!n.layout310) {
    for (const QString& l : linhasPagamento(Modelo::Bematech, n)) r.texto(l + '\n', 2);
  } else if (!k.nome.isEmpty() && apoio.pagamentosCaixa) {
    // For 3.10 the payments are looked up with a field cut from the consumer's name at "-" and the
    // note number, so a note without a name prints no payment lines.
    r.texto(apoio.pagamentosCaixa(ExtrairCampoSeparado(k.nome, "-", 1).trimmed(), n.nNF) + '\n', 2);
  }
  const QString M = marcaDe(Modelo::Bematech, n);
  if (!M.isEmpty()) r.texto(CentralizarTexto(48, M), 2, 1);
  // The pending line depends on tpEmis alone; a note marked as contingency merely for lack of a
  // protocol does not get it.
  if (n.tpEmis == 9) r.texto(CentralizarTexto(48, marcasDe(Modelo::Bematech).pendente), 2, 1);
  r.texto(CentralizarTexto(60, "Consulte pela Chave de Acesso em:") + '\n', 1);
  r.texto(CentralizarTexto(60, n.A) + '\n', 1);
  r.texto(CentralizarTexto(60, n.K) + '\n', 1);
  r.texto((k.nome.isEmpty() ? kSemConsumidor : k.nome.left(50)) + '\n', 1);
  r.texto("NFC-e:" + n.nNF + " Serie:01 Emissao:" + n.D + '\n', 2, 1);
  r.texto(CentralizarTexto(48, "Protocolo de autorizacao: " + n.protocolo + " " + n.D) + '\n', 1);
  r.qrcode(n.Q);
  r.texto(n.infCpl + '\n', 1);
  r.texto(CentralizarTexto(48, kHifens) + '\n', 2);
  r.texto(CentralizarTexto(60, contato(c)), 1);
  r.corte();
  return r;
}

// DARUMA, EPSON and ELGINI9: entries joined with CR LF.
ReciboComposto lista(Modelo m, const ConfiguracaoRecibos& c, const Nota& n, const ApoioReimpressao& apoio) {
  // Passed only because the header function's signature asks for it; BEMATECH never reaches this
  // function, as textoReimpressaoDanfce sends it to bematech.
  posprinter::BibliotecaBematech semUso;
  QStringList e;
  e << MontarCabecalhoEmpresaCupom(c.modeloImpressora, c.emitente, semUso);
  if (m == Modelo::Daruma)
    e << "<ce><c>Reimp Documento Auxiliar da Nota Fiscal de Consumidor Eletronica</c></ce><l></l><c>" + kCabecalhoItens + "</c><l></l>" + kHifens;
  else if (m == Modelo::Epson) {
    if (!n.layout310) e << "</zera>";
    e << "<ce><c>Reimp Documento Auxiliar da Nota Fiscal de Consumidor Eletronica</c></ce>\n<c>" + kCabecalhoItens + "</c>\n" + kHifens;
  } else {
    e << "<c><n><ce>DOCUMENTO AUXILIAR NOTA FISCAL DE CONSUMIDOR ELETRONICA</ce></n></c>\n<c>" + kCabecalhoItens +
             "</c>\n</c></linha_simples>\n</zera>";
  }
  int qtd = 0;
  e << itens(m, c.modeloImpressora, n, qtd);
  e << "Qtd. Total de Itens" + QString(26, ' ') + QStringLiteral("%1").arg(qtd, 3, 10, QLatin1Char('0'));
  const double vDesc = numero(texto(n.icmsTot, "vDesc"), false, "vDesc"), vNF = numero(texto(n.icmsTot, "vNF"), false, "vNF");
  if (vDesc > 0)
    e << AlinharRotuloValor(47, "Sub Total   R$", fmt(vNF + vDesc, 2)) << AlinharRotuloValor(47, "Desconto    R$", texto(n.icmsTot, "vDesc"));
  e << AlinharRotuloValor(47, "Valor Total R$", texto(n.icmsTot, "vNF"));
  const Consumidor k = consumidorDe(n);
  // Newer notes list their own payments. For 3.10 there are three cases: no dest prints the
  // heading alone, a named consumer prints the heading and the cash lines, and a dest without a
  // name prints neither.
  if (!n.layout310) {
    e << (m == Modelo::Elgin ? kCabecalhoPagamento + '\n' : kCabecalhoPagamento);
    e << linhasPagamento(m, n);
  } else if (!n.dest.Existe()) {
    e << kCabecalhoPagamento;
  } else if (!k.nome.isEmpty()) {
    e << kCabecalhoPagamento;
    if (apoio.pagamentosCaixa) e << apoio.pagamentosCaixa(ExtrairCampoSeparado(k.nome, "-", 1).trimmed(), n.nNF);
  }
  // An empty mark still adds an entry, which the join turns into a blank line.
  e << marcaDe(m, n);
  if (n.tpEmis == 9) e << marcasDe(m).pendente;
  const QString nome = k.nome.left(57);
  if (m != Modelo::Elgin) {
    e << "<ce><c>Consulte pela Chave de Acesso em:<c></ce>" << "<ce><c>" + n.A + "<c></ce>" << "<ce><c>" + n.K + "</c></ce>";
    if (k.nome.isEmpty()) e << "<b><c>" + kSemConsumidor + "</c></b>";
    else {
      e << "<b><c>" + nome + "</c></b>";
      // CNPJ wins over CPF, and either is printed only below a name.
      if (!k.cnpj.isEmpty()) e << "<b>CNPJ: " + k.cnpj + "</b>";
      else if (!k.cpf.isEmpty()) e << "<b>CPF: " + k.cpf + "</b>";
    }
    const QString serie = n.layout310 ? QStringLiteral("01 Emissao:") : n.serie + "  Emissao:";
    e << "<b>Numero:" + n.nNF + "</b> " + "<c>Serie:" + serie + n.D + "</c>";
    e << "<ce><c>Protocolo de Autorizacao: " + n.protocolo + " " + n.D + "</c></ce>";
    e << "<ce><qrcode>" + n.Q + "<lmodulo>3</lmodulo></qrcode></ce>" << "<c>" + n.infCpl + "</c>" << kHifens
      << "<ce><c>" + contato(c) + "</ce></c>";
    if (m == Modelo::Daruma) e << " " << " " << " " << " ";
    e << "<gui></gui>";
  } else {
    e << "<c><ce>Consulte pela Chave de Acesso em:</ce></c>" << "<c><ce>" + n.A + "</ce></c>" << "<c><ce>" + n.K + "</ce></c>";
    // Values 2 and 3 of driveSpooler take plain sequential text with the QR code last. The others
    // use the mp tags to set two areas side by side: the QR code at left 0 and the consumer and
    // protocol data at left 250.
    const bool comandos23 = c.driveSpooler == 2 || c.driveSpooler == 3;
    if (!comandos23) {
      // These tags work by position: each area's settings must come before its content, and the
      // closing </mp> after the protocol ends the block. Moving an entry would put it in the wrong
      // area.
      e << "</zera><barra_mostrar>0</barra_mostrar><barra_largura>2</barra_largura><barra_altura>40</barra_altura>"
        << "<mp><mp_direcao>0</mp_direcao><mp_topo>0</mp_topo>" << "<mp_esquerda>0</mp_esquerda>" << "<mp_largura>257</mp_largura>"
        << "<mp_altura>680</mp_altura><mp_espaco>45</mp_espaco></mp_configurar>" << "<qrcode_tipo>2</qrcode_tipo>"
        << "<qrcode_largura>4</qrcode_largura>" << "<qrcode_error>0</qrcode_error>" << "<qrcode>" + n.Q + "</qrcode>"
        << "<mp_direcao>0</mp_direcao><mp_topo>0</mp_topo>" << "<mp_esquerda>250</mp_esquerda>" << "<mp_largura>400</mp_largura>"
        << "<mp_altura>580</mp_altura>" << "<mp_espaco>45</mp_espaco>" << "</mp_configurar>" << "</lf>";
      if (k.nome.isEmpty()) e << "<n><c>" + kSemConsumidor + "</c></n>";
      else {
        e << "<n><c>" + nome + "</c></n>";
        if (!k.cnpj.isEmpty()) e << "<n><c>CNPJ: " + k.cnpj + "</c></n>";
        else if (!k.cpf.isEmpty()) e << "<n><c>CPF: " + k.cpf + "</c></n>";
      }
      e << "<n><c>Numero:" + n.nNF + " Serie:" + n.serie + "</c></n>" << "<c>Data: " + n.D + "</c>"
        << "<n><c>Protocolo de autorizacao:</c></n>" << "<c>" + n.protocolo + "  " + n.D + "</c>" << "</mp>";
    } else {
      if (k.nome.isEmpty()) e << "<n><ce>" + kSemConsumidor + "</ce></n>\n";
      else {
        e << "<n><c>" + nome + "</c></n>\n";
        if (!k.cnpj.isEmpty()) e << "<n>CNPJ: " + k.cnpj + "</n>\n";
        else if (!k.cpf.isEmpty()) e << "<n>CPF: " + k.cpf + "</n>\n";
      }
      e << "<ce>Numero:" + n.nNF + " Serie:" + n.serie + " Emissao:" + n.D + "</ce>\n"
        << "<c><ce>Protocolo de Autorizacao: " + n.protocolo + " " + n.D + "</ce></c>\n"
        << "<qrcode_error>0</qrcode_error><qrcode>" + n.Q + "</qrcode>\n";
    }
    e << "<c>" + n.infCpl + "</c>" << "</linha_simples>";
    // Line feeds before the cut: one when driveSpooler is 2, five otherwise. They must precede the
    // cut tag so the last line clears it.
    e << "<c><ce>" + contato(c) + "</ce></c>" + QString(c.driveSpooler == 2 ? 1 : 5, '\n');
    e << "</corte_parcial>" << "</zera>";
  }
  ReciboComposto r;
  r.texto(e.join(QStringLiteral("\r\n")));
  return r;
}

}  // namespace

// Text that cannot be parsed answers false and does not raise; lerNota parses it again afterwards
// and reports the reason.
bool ehLayout310(const QString& xml) {
  QString erro;
  const auto doc = TDocumentoXml::Ler(xml, erro);
  if (!doc) return false;
  const TNoXml raiz = doc->Raiz();
  const TNoXml nfe = filho(raiz, "NFe");
  return filho(nfe.Existe() ? nfe : raiz, "infNFe").Atributo(QStringLiteral("versao")) == QLatin1String("3.10");
}

ReciboComposto textoReimpressaoDanfce(const ConfiguracaoRecibos& c, const QString& xml, const ApoioReimpressao& apoio) {
  const Modelo m = modeloDe(c.modeloImpressora);
  // The brand is tested before the XML is read, so an unsupported brand gives an empty receipt
  // even for an unreadable document.
  if (m == Modelo::Nenhum) return {};
  const Nota n = lerNota(xml, apoio, ehLayout310(xml));
  return m == Modelo::Bematech ? bematech(c, n, apoio) : lista(m, c, n, apoio);
}

// Catches std::runtime_error, the type falhar throws, and shows its text; exceptions of other
// types pass on to the caller.
bool ReimprimirDanfceDoXML(EstacaoImpressao& e, const QString& xml, const ApoioReimpressao& apoio) {
  const ConfiguracaoRecibos c = e.configuracao();
  try {
    const bool v310 = ehLayout310(xml);
    if (v310 && modeloDe(c.modeloImpressora) == Modelo::Elgin) {
      // The older layout prints on this brand through the NF-e component's own report.
      if (apoio.imprimeDanfeNFCeFX) apoio.imprimeDanfeNFCeFX(xml, false);
      return true;
    }
    // The && skips the question for 3.10. For newer notes, answering No hands the XML to the
    // component with forcarA4 set to true.
    if (!v310 && !ui::confirm(QStringLiteral("Selecione Sim para imprimir na impressora não fiscal 48 colunas e Não para impressão no papel A4."),
                              ui::captions::confirmacao(), ui::Button::No)) {
      if (apoio.imprimeDanfeNFCeFX) apoio.imprimeDanfeNFCeFX(xml, true);
      return true;
    }
    const ReciboComposto r = textoReimpressaoDanfce(c, xml, apoio);
    // An empty receipt means a brand without a reprint: false is returned with no message.
    if (r.vazio()) return false;
    const int resultado = enviarRecibo(e, c.modeloImpressora, r);
    // DARUMA's return code has its own message routine; the other brands also pass the station's
    // last error. In both cases only 1 counts as printed.
    if (c.modeloImpressora == QLatin1String("DARUMA")) MostrarRetornoDaruma(resultado);
    else VerificarRetornoImpressora(resultado, c.modeloImpressora, kCaption, true, e.ultimoErro());
    return resultado == 1;
  } catch (const std::runtime_error& x) {
    ui::error(QString::fromStdString(x.what()), kCaption);
    return false;
  }
}
