/*
 * Builds the receipts for an NFC-e, an event and a number invalidation as text lines with printer
 * markup, and sends them to a POS printer. The print methods gather the note and component data,
 * activate the printer and pass the result of one top-level builder to Imprimir. Those builders
 * clear the shared m_linhas and call smaller ones that append to it in paper order. The Texto
 * methods return text instead, so that the same block can go into the normal flow or a page mode
 * region. Widths come from the printer, so it has to be configured first.
 */
#include "layouts/FxNFeDANFeESCPOS.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/InscricaoEstadual.h"
#include "dfe/validators/Mascaras.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/RetEventoNFe.h"
#include "platform/posprinter/TFxPosPrinter.h"

namespace {

const QString kSemXml = QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS");

// Outside text as it may stand in the markup, its line breaks kept as line breaks.
QString seguro(const QString& t) {
  // Carriage returns go first, so a CRLF pair gives one break. Each line passes through
  // valorSeguroMarcacao by itself and is then rejoined, which keeps the breaks out of that call.
  QStringList linhas = QString(t).remove(u'\r').split(u'\n');
  for (QString& l : linhas) l = posprinter::valorSeguroMarcacao(l);
  return linhas.join(u'\n');
}
QString aparado(const QString& t) { return seguro(t.trimmed()); }
// Semicolons act as line breaks in this text. They are replaced before seguro runs, so that each
// piece is handled as its own line: "a;b" prints as two lines.
QString pontoEVirgulaEmLinhas(const QString& t) { return seguro(QString(t).replace(u';', u'\n')); }

QString dinheiro(double v) { return FormatarNumeroBrasileiro(v); }
QString dinheiro(const Currency& v) { return dinheiro(v.toDouble()); }
// An invalid date gives an empty text, so callers can print a missing date as a blank without
// testing it first.
QString dataHora(const QDateTime& d) { return d.isValid() ? FormatarDataHora(d) : QString(); }
// Callers put '|' between the parts of a line that are to be spread over cols, as in "Troco
// R$|5,00".
QString justificado(const QString& t, int cols) { return JustificarTexto(t, cols, QStringLiteral("|")); }

// A blank protocol number counts as not yet authorised. The identification block and the
// contingency notice both depend on this test.
bool semProtocolo(const TNFe& n) { return n.procNFe.nProt.trimmed().isEmpty(); }

// Labels padded to one width, the first line behind `inicio`.
QString rotulados(const QList<QPair<QString, QString>>& linhas, int largura, const QString& inicio) {
  // Padding each label to largura makes the values start in the same column. The result is a
  // single text with line breaks inside, so it becomes one entry of m_linhas however many rows it
  // has.
  QStringList r;
  for (const auto& [rotulo, valor] : linhas) r << CompletarDireita(rotulo, largura) + seguro(valor);
  return inicio + r.join(u'\n');
}

}  // namespace

TFxNFeDANFeESCPOS::TFxNFeDANFeESCPOS(QObject* owner) : TFxNFeDANFCEClass(owner) {}

// Gives the width in characters for wrapping and justifying: 48 without a printer, otherwise that
// of the condensed or normal font. It tests the same flag as MarcaCondensado and the two must stay
// in step, or lines would be laid out for a font other than the one printed.
int TFxNFeDANFeESCPOS::ColunasUteis() const {
  if (!PosPrinter) return 48;
  return SuportaCondensado ? PosPrinter->ColunasFonteCondensada() : PosPrinter->ColunasFonteNormal;
}

// Empty when condensed type isn't supported, so builders can put it in front of a line without a
// test.
QString TFxNFeDANFeESCPOS::MarcaCondensado() const { return SuportaCondensado ? QStringLiteral("<c>") : QString(); }

// The printer test comes first because the later operands dereference PosPrinter. The two
// side-by-side builders use the printer without checking it and rely on this result, so they must
// not be called when it is false.
bool TFxNFeDANFeESCPOS::LateralDisponivel() const {
  return PosPrinter && SuportaCondensado && PosPrinter->ColunasFonteNormal >= 48 &&
         !PosPrinter->TagsNaoSuportadas().contains(QStringLiteral("<mp>"));
}

// Has to run before Imprimir, which dereferences PosPrinter without a test. A missing printer ends
// in an exception here, before any line is built.
void TFxNFeDANFeESCPOS::ExigirPosPrinter() {
  if (!PosPrinter) throw EFxNFeException(QStringLiteral("Componente PosPrinter não associado"));
  PosPrinter->Ativar();
}

void TFxNFeDANFeESCPOS::Imprimir(const QStringList& linhas) {
  // The assignment replaces the whole buffer, so lines left from an earlier job aren't printed
  // again.
  PosPrinter->Buffer = linhas;
  PosPrinter->Imprimir(QString(), false, true, true, NumCopias());
}

void TFxNFeDANFeESCPOS::ImprimirDANFE(const INotaDANFe* nota) {
  // A cancelled note is turned over to the event receipt before anything is built. The summary
  // print comes through here too and is diverted in the same way.
  if (Cancelada()) return ImprimirDANFECancelado(nota);
  ExigirPosPrinter();
  Imprimir(MontarDANFCe(Documento(nota, kSemXml)));
}

void TFxNFeDANFeESCPOS::ImprimirDANFEResumido(const INotaDANFe* nota) {
  ExigirPosPrinter();
  // The summary is the normal receipt without its item list, which MontarItensDANFCe skips when
  // ImprimeItens is false. The caller's value is put back on success and on failure; without the
  // catch, one failed print would leave the items off for later receipts.
  const bool itens = ImprimeItens;
  ImprimeItens = false;
  try {
    ImprimirDANFE(nota);
  } catch (...) {
    ImprimeItens = itens;
    throw;
  }
  ImprimeItens = itens;
}

void TFxNFeDANFeESCPOS::ImprimirDANFECancelado(const INotaDANFe* nota) {
  const TNFe& nfe = Documento(nota, kSemXml);
  // The event list is the component's even when the note is given.
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  // The cast gives null both when no component is set and when it is of another type, so one test
  // covers the two cases.
  if (!componente) throw EFxNFeException(QStringLiteral("Componente FxNFe não atribuído"));
  const TEventoNFe* eventos = componente->EventoNFe();
  if (!eventos) throw EFxNFeException(QStringLiteral("Arquivo de Evento não informado!"));
  ExigirPosPrinter();
  // Just the first event of the list is printed. An empty list passes null, and MontarEvento then
  // leaves out the event sections.
  Imprimir(MontarEvento(nfe, eventos->Evento.Count() > 0 ? eventos->Evento.Items(0) : nullptr));
}

void TFxNFeDANFeESCPOS::ImprimirEVENTO(const INotaDANFe* nota) { ImprimirDANFECancelado(nota); }

// The note is optional and feeds only the issuer header: the given one wins, then the component's
// first note, and nfe stays null if neither is a TNotaDANFeNFe. The component and its invalidation
// object are required. The nfe pointer is borrowed from the note object, which must live until the
// lines are built.
void TFxNFeDANFeESCPOS::ImprimirINUTILIZACAO(const INotaDANFe* nota) {
  ExigirPosPrinter();
  const TNFe* nfe = nullptr;
  if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nota)) nfe = &n->NFe();
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  if (!componente) throw EFxNFeException(QStringLiteral("Componente FxNFe não atribuído"));
  if (!nfe && componente->QuantidadeNotas() > 0)
    if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(componente->Nota(0))) nfe = &n->NFe();
  const TinutNFe* inut = componente->InutNFe();
  if (!inut) throw EFxNFeException(QStringLiteral("Objeto de inutilização não atribuído."));
  Imprimir(MontarInutilizacao(nfe, *inut));
}

// Clears m_linhas first so that nothing of an earlier receipt remains. Page mode support is
// checked once, and the logo and QR options each take effect only with it. In the side layout the
// consumer, identification and notices move next to the code; otherwise they are printed above it
// at full width.
QStringList TFxNFeDANFeESCPOS::MontarDANFCe(const TNFe& n) {
  m_linhas.clear();
  const bool lateral = LateralDisponivel();
  if (lateral && ImprimeLogoLateral) MontarCabecalhoLateral(n);
  else MontarCabecalhoEmitente(n);
  MontarTituloDANFCe(n);
  MontarItensDANFCe(n);
  MontarTotaisDANFCe(n);
  MontarPagamentosDANFCe(n);
  MontarConsultaChave(n);
  const QString qr = TextoQRCode(n);
  if (lateral && ImprimeQRCodeLateral) {
    MontarQRCodeLateral(n, qr);
  } else {
    const int cols = ColunasUteis();
    m_linhas << TextoConsumidor(n, cols) << TextoIdentificacaoNFCe(n, cols, false);
    // The fiscal message and the notices can come back empty, and adding them unchecked would
    // print blank lines.
    if (const QString m = TextoMensagemFiscal(n); !m.trimmed().isEmpty()) m_linhas << m;
    if (const QString a = TextoAvisos(n, u' '); !a.trimmed().isEmpty()) m_linhas << a;
    m_linhas << TextoBlocoQRCode(n, qr, false);
  }
  MontarObservacoesDANFCe(n);
  MontarTributosDANFCe(n);
  MontarRodapeDANFCe();
  return m_linhas;
}

void TFxNFeDANFeESCPOS::MontarCabecalhoEmitente(const TNFe& n) {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  const TEmit& e = n.Emit;
  const TenderEmit& a = e.EnderEmit;
  m_linhas << QStringLiteral("</zera></ce></logo>");
  if (ImprimeNomeFantasia && !e.xFant.trimmed().isEmpty()) m_linhas << "</ce>" + c + "<n>" + aparado(e.xFant) + "</n>";
  // Only the issuer's values pass through seguro, not the finished line, because the <n> tags
  // around the name have to reach the printer as markup.
  m_linhas << "</ce>" + c + DividirEmLinhas("CNPJ: " + MascararCNPJ(e.CNPJCPF) + " <n>" + seguro(e.xNome) + "</n>", cols);
  m_linhas << c + DividirEmLinhas(seguro(a.xLgr.trimmed() + ", " + a.nro.trimmed() + " " + a.xCpl.trimmed() + " " + a.xBairro.trimmed() +
                                         " " + a.xMun.trimmed() + "-" + a.UF.trimmed() + " " + MascararCEPNumerico(a.CEP)),
                                  cols);
  // The mask of a state registration differs by state, so the UF has to go along with the number.
  const QString ie = MascararInscricaoEstadual(e.IE, a.UF);
  if (a.fone.trimmed().isEmpty())
    m_linhas << "</ce></fn>" + c + "I.E.: " + seguro(ie);
  else
    m_linhas << "</ce></fn>" + c +
                    DividirEmLinhas("Fone:<n>" + seguro(FormatarNumeroTelefone(a.fone)) + "</n> I.E.:" + seguro(ie), cols);
}

// Logo on the left, the issuer on the right, side by side in page mode.
void TFxNFeDANFeESCPOS::MontarCabecalhoLateral(const TNFe& n) {
  // The text region takes about half the paper, so its lines wrap at half the columns: 64 columns
  // give 32.
  const int h = ColunasUteis() / 2;
  const TEmit& e = n.Emit;
  const TenderEmit& a = e.EnderEmit;
  QString bloco = MarcaCondensado();
  if (ImprimeNomeFantasia && !e.xFant.trimmed().isEmpty()) bloco += DividirEmLinhas("<n>" + aparado(e.xFant) + " </n>", h) + '\n';
  bloco += DividirEmLinhas("<n>" + seguro(e.xNome) + "</n> CNPJ:" + MascararCNPJ(e.CNPJCPF) + " IE:" +
                               seguro(MascararInscricaoEstadual(e.IE, a.UF)),
                           h) +
           '\n';
  // Each optional part brings its own separator, so blank ones leave no stray comma or double
  // space. Street "Rua A" without number or complement, district "Centro", city "Lins" and state
  // "SP" give "Rua A Centro Lins-SP".
  QString endereco = a.xLgr.trimmed();
  if (!a.nro.trimmed().isEmpty()) endereco += ", " + a.nro.trimmed();
  endereco += ' ';
  if (!a.xCpl.trimmed().isEmpty()) endereco += a.xCpl.trimmed() + ' ';
  if (!a.xBairro.trimmed().isEmpty()) endereco += a.xBairro.trimmed() + ' ';
  // seguro runs before the phone is added, since the <n> tags that come with the phone are markup
  // and must not pass through it.
  endereco = seguro(endereco + a.xMun.trimmed() + '-' + a.UF.trimmed() + ' ');
  if (!a.fone.trimmed().isEmpty()) endereco += "<n>" + seguro(FormatarNumeroTelefone(a.fone)) + "</n>";
  bloco += DividirEmLinhas(endereco.trimmed(), h);
  // The last line of bloco has no break after it, so the line count is the breaks plus one: three
  // breaks mean four lines. Both regions share this height, and the minimum of 250 keeps a short
  // text from shrinking the region of the logo.
  const int altura = std::max(PosPrinter->CalcularAlturaTexto(int(bloco.count(u'\n')) + 1), 250);
  // Page mode opens in this entry and closes at the end of the next, so the two must stay together
  // and in this order. The left region starts at 0 and is 270 wide; the right one starts at 270
  // and is 325 wide.
  m_linhas << "</zera><mp>" + PosPrinter->ConfigurarRegiaoModoPagina(0, 0, altura, 270) + "</logo>";
  m_linhas << PosPrinter->ConfigurarRegiaoModoPagina(270, 0, altura, 325) + bloco + "</mp>";
}

// The QR code on the left, the consumer, identification and warnings on the right.
void TFxNFeDANFeESCPOS::MontarQRCodeLateral(const TNFe& n, const QString& qr) {
  const int h = ColunasUteis() / 2;
  // The narrow forms are asked for here: half width, true for line breaks between label and value,
  // and a null QChar for the short notices.
  const QString texto = '\n' + TextoConsumidor(n, h) + '\n' + TextoIdentificacaoNFCe(n, h, true) + '\n' + TextoMensagemFiscal(n) +
                        '\n' + TextoAvisos(n, QChar());
  const QStringList linhas = texto.split(u'\n');  // one entry a printed line
  const int alturaQr = PosPrinter->CalcularAlturaQRCodeAlfaNumM(qr);
  // Both regions get the larger of the two heights, so neither the code nor a long consumer text
  // is cut.
  const int altura = std::max(alturaQr, PosPrinter->CalcularAlturaTexto(int(linhas.size())));
  // Left margin that centres the code in 270 units, taking half its height as its width. A height
  // of 200 gives 270 - 100 = 170 free and a margin of 85, which leaves a region 185 wide. From a
  // height of 540 on, the margin is 0.
  const int esquerda = std::max(270 - alturaQr / 2, 0) / 2;
  m_linhas << QStringLiteral(" ");
  m_linhas << "<mp>" + PosPrinter->ConfigurarRegiaoModoPagina(esquerda, 0, altura, 270 - esquerda) + TextoBlocoQRCode(n, qr, false);
  m_linhas << PosPrinter->ConfigurarRegiaoModoPagina(270, 0, altura, 325) + linhas.join(u'\n') + "</mp>";
}

void TFxNFeDANFeESCPOS::MontarTituloDANFCe(const TNFe& n) {
  m_linhas << "</ce>" + MarcaCondensado() + "<n>" +
                  DividirEmLinhas(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), ColunasUteis()) + "</n>";
  // Nothing is added for a production note that has its protocol, because the notices are then
  // empty.
  if (const QString a = TextoAvisos(n, u'='); !a.trimmed().isEmpty()) m_linhas << a;
}

void TFxNFeDANFeESCPOS::MontarItensDANFCe(const TNFe& n) {
  if (!ImprimeItens) return;
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  m_linhas << "</ae>" + c + justificado(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), cols);
  // ManterXProd is called with this wrapper and not with the note itself, so one is made for the
  // whole loop.
  const TNotaDANFeNFe nota(n);
  for (int i = 0; i < n.Det.Count(); ++i) {
    const TDetCollectionItem& det = *n.Det.Items(i);
    const TProd& p = det.Prod;
    const QString numero = InteiroParaTextoFixo(p.nItem, 3);
    const QString codigo = seguro(ManterCodigo(p.cEAN, p.cProd));
    const QString descricao = seguro(ManterXProd(nota, i));
    const QString qtde = FormatarQuantidade(p.qCom.toDouble(), false);
    const QString un = aparado(p.uCom);
    const QString vUn = FormatarValorUnitario(p.vUnCom);
    const QString total = dinheiro(p.vProd);
    if (ImprimeEmUmaLinha()) {
      const QString antes = numero + ' ' + codigo + ' ';
      const QString depois = ' ' + qtde + ' ' + un + " X " + vUn + ' ' + total;
      // The description can hold further lines. Only its first shares the row with the figures,
      // and what follows starts below it, indented by the width of number and code. Without a
      // break indexOf gives -1, and left(-1) returns the whole text.
      const qsizetype quebra = descricao.indexOf(u'\n');
      // Columns left for the description: with 64 columns, 18 before and 26 after, it is padded to
      // 20. The value goes below zero when the two parts alone fill the line, hence the max in the
      // next statement.
      const int espaco = cols - int(antes.size() + depois.size());
      QString linha = antes + CompletarDireita(descricao.left(quebra), std::max(espaco, 0)) + depois;
      if (quebra >= 0) linha += '\n' + TextoDeEspacos(int(antes.size())) + descricao.mid(quebra + 1);
      m_linhas << "</ae>" + c + linha;
    } else {
      m_linhas << "</ae>" + c + numero + ' ' + codigo + ' ' + descricao;
      // Under 48 columns the figures stay unpadded to save room. From 48 on they are padded to 15,
      // 6 and 13, which with the blank and " X " makes 38 columns before the total and lines up
      // the items.
      const QString segunda = cols < 48 ? qtde + '|' + un + " X " + vUn + '|' + total
                                        : CompletarDireita(qtde, 15) + ' ' + CompletarDireita(un, 6) + " X " +
                                              CompletarDireita(vUn, 13) + '|' + total;
      m_linhas << "</ae>" + c + justificado(segunda, cols);
    }
    if (ImprimeDescAcrescItem) MontarDescAcrescItem(n, i);
    if (ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !det.infAdProd.trimmed().isEmpty())
      m_linhas << c + seguro(det.infAdProd);
  }
}

// Adds up to three adjustment lines and shows the item's net total on the last one printed, so it
// appears once. Ten units at 5,00 with a discount of 3,00 and freight of 2,00 give 2 + 50 - 3 =
// 49,00. The discount line leaves it out because freight follows, and the freight line carries it.
// An item without adjustments adds nothing.
void TFxNFeDANFeESCPOS::MontarDescAcrescItem(const TNFe& n, int i) {
  const TProd& p = n.Det.Items(i)->Prod;
  const double acrescimo = (p.vOutro + p.vSeg).toDouble(), frete = p.vFrete.toDouble(), desconto = p.vDesc.toDouble();
  const QString liquido = dinheiro(acrescimo + frete + p.qCom.toDouble() * p.vUnCom - desconto);
  const QString inicio = "</ae>" + MarcaCondensado();
  const int cols = ColunasUteis();
  auto linha = [&](const QString& rotulo, const QString& mascara, double valor, bool comLiquido) {
    m_linhas << inicio + justificado(rotulo + CompletarEsquerda(FormatarNumeroBrasileiro(valor, mascara), 15) +
                                         (comLiquido ? '|' + liquido : QString()),
                                     cols);
  };
  // The amounts are positive at this point; the minus or plus sign on paper comes from the mask.
  if (desconto > 0) linha(QStringLiteral("Desconto "), QStringLiteral("-,0.00"), desconto, !(acrescimo + frete > 0));
  if (frete > 0) linha(QStringLiteral("Frete "), QStringLiteral("+,0.00"), frete, !(acrescimo > 0));
  if (acrescimo > 0) linha(QStringLiteral("Acréscimo "), QStringLiteral("+,0.00"), acrescimo, true);
}

void TFxNFeDANFeESCPOS::MontarTotaisDANFCe(const TNFe& n) {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  // From 46 columns on, the main total is printed in expanded type. Its characters are twice as
  // wide, so the line is justified to half the columns: 48 give 24. Narrower paper keeps normal
  // type and the full width.
  const bool grande = cols >= 46;
  const int divisor = grande ? 2 : 1;
  auto big = [grande](const QString& t) { return grande ? "<e>" + t + "</e>" : t; };
  const QString sufixo = ImprimeDescAcrescItem ? QStringLiteral(" total") : QString();
  const TICMSTot& t = n.Total.ICMSTot;
  // Decides which line is emphasised. Without discount, freight, insurance or other charges, the
  // total of products and services is the large line. With any of them it is printed small, and
  // "Valor a Pagar" closes the block in large type with vNF.
  const bool ajustado = t.vDesc > Currency() || (t.vOutro + t.vFrete + t.vSeg) > Currency();
  m_linhas << c + justificado("Qtde. total de itens|" + InteiroParaTextoFixo(n.Det.Count(), 3), cols);
  // Products and services are totalled in separate groups of the note, so both are added here.
  const QString valorTotal = "Valor total R$|" + dinheiro(t.vProd + n.Total.ISSQNtot.vServ);
  if (ajustado) m_linhas << c + justificado(valorTotal, cols);
  else m_linhas << "</ae>" + c + big(justificado(valorTotal, cols / divisor));
  if (t.vDesc > Currency()) m_linhas << c + justificado("Desconto" + sufixo + '|' + FormatarNumeroBrasileiro(t.vDesc.toDouble(), "-,0.00"), cols);
  if ((t.vOutro + t.vSeg) > Currency())
    m_linhas << c + justificado("Acréscimo" + sufixo + '|' + FormatarNumeroBrasileiro((t.vOutro + t.vSeg).toDouble(), "+,0.00"), cols);
  if (t.vFrete > Currency()) m_linhas << c + justificado("Frete" + sufixo + '|' + FormatarNumeroBrasileiro(t.vFrete.toDouble(), "+,0.00"), cols);
  if (ajustado) m_linhas << "</ae>" + c + big(justificado("Valor a Pagar R$|" + dinheiro(t.vNF), cols / divisor));
}

void TFxNFeDANFeESCPOS::MontarPagamentosDANFCe(const TNFe& n) {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  m_linhas << c + justificado(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), cols);
  for (int i = 0; i < n.pag.Count(); ++i) {
    const TpagCollectionItem& p = *n.pag.Items(i);
    m_linhas << c + justificado(seguro(ManterDescricaoPagamentos(p)) + '|' + dinheiro(p.vPag), cols);
  }
  // The change recorded in the note wins. If it isn't positive, the vTroco set on this object is
  // used, and no line appears when that isn't positive either.
  const Currency troco = n.pag.vTroco > Currency() ? n.pag.vTroco : vTroco;
  if (troco > Currency()) m_linhas << c + justificado("Troco R$|" + dinheiro(troco), cols);
}

void TFxNFeDANFeESCPOS::MontarConsultaChave(const TNFe& n) {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  m_linhas << "</ce>" + c + "<n>Consulte pela Chave de Acesso em</n>";
  m_linhas << "</ce>" + c + DividirEmLinhas(seguro(URLConsulta(n)), cols);
  // The ID carries a letter prefix before the access key, so only its digits are grouped for
  // printing.
  m_linhas << "</ce>" + c + DividirEmLinhas(FormatarChaveEmBlocos(ExtrairDigitos(n.infNFe.ID)), cols);
}

QString TFxNFeDANFeESCPOS::TextoConsumidor(const TNFe& n, int w) const {
  const QString c = MarcaCondensado();
  const TDest& d = n.Dest;
  // A foreign ID takes precedence over a CPF or CNPJ when both are filled. Without one, the length
  // decides: 11 digits are below 12 and print as CPF, 14 print as CNPJ.
  if (d.idEstrangeiro.isEmpty() && d.CNPJCPF.isEmpty()) return c + QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
  QString rotulo;
  if (!d.idEstrangeiro.isEmpty()) rotulo = "CONSUMIDOR - Id. Estrangeiro " + seguro(d.idEstrangeiro);
  else if (d.CNPJCPF.trimmed().size() < 12) rotulo = "CONSUMIDOR - CPF " + MascararCPF(d.CNPJCPF);
  else rotulo = "CONSUMIDOR - CNPJ " + MascararCNPJ(d.CNPJCPF);
  QStringList r;
  r << "</ce>" + c + "<n>" + DividirEmLinhas(rotulo, w) + "</n> ";
  r << DividirEmLinhas(aparado(d.xNome), w);
  const TenderDest& e = d.EnderDest;
  // The house number is used only together with a street, as it means nothing alone. The outer
  // trim leaves an empty text when all parts are blank, and the address line is then dropped.
  const QString endereco = (e.xLgr.trimmed() + ' ' + (e.xLgr.trimmed().isEmpty() ? QString() : e.nro.trimmed()) + ' ' + e.xCpl.trimmed() +
                            ' ' + e.xBairro.trimmed() + ' ' + e.xMun.trimmed() + ' ' + e.UF.trimmed())
                               .trimmed();
  if (!endereco.isEmpty()) r << c + DividirEmLinhas(seguro(endereco), w);
  return r.join(u'\n');
}

QString TFxNFeDANFeESCPOS::TextoIdentificacaoNFCe(const TNFe& n, int w, bool lateral) const {
  const QString c = MarcaCondensado();
  const QChar separador = lateral ? u'\n' : u' ';
  // A bar in the texts below marks a spot that becomes a line break in the side layout and a blank
  // in the normal flow. It is replaced before wrapping, so the breaks count in the layout.
  auto linha = [&](const QString& t) { return DividirEmLinhas(QString(t).replace(u'|', separador), w) + '\n'; };
  QString numero = "NFC-e nº " + InteiroParaTextoFixo(n.Ide.nNF, 9) + " Série " + InteiroParaTextoFixo(n.Ide.serie, 3) + '|' +
                   dataHora(n.Ide.dEmi) + "</n>";
  // The copy is named, consumer or company, only while the note has no protocol.
  if (semProtocolo(n)) numero += ViaConsumidor ? QStringLiteral("|Via Consumidor") : QStringLiteral("|Via Empresa");
  // The <n> opened here is closed by the </n> at the end of the date in numero, so the two must be
  // changed together.
  QString r = "</ce>" + c + "<n>" + linha(numero);
  // An offline note without a protocol has no authorisation to show, so the block is left out.
  if (!(n.Ide.tpEmis == TpcnTipoEmissao::teOffLine && semProtocolo(n))) {
    r += c + linha("<n>Protocolo de Autorização:</n>|" + aparado(n.procNFe.nProt));
    if (n.procNFe.dhRecbto.isValid()) r += c + linha("<n>Data de Autorização</n>|" + dataHora(n.procNFe.dhRecbto));
  }
  return r + "</fn>";
}

QString TFxNFeDANFeESCPOS::TextoMensagemFiscal(const TNFe& n) const {
  const QString c = MarcaCondensado();
  QStringList r;
  if (const QString fisco = n.InfAdic.infAdFisco.trimmed(); !fisco.isEmpty()) r << c + pontoEVirgulaEmLinhas(fisco);
  if (const QString msg = n.procNFe.xMsg.trimmed(); !msg.isEmpty()) r << c + seguro(msg);
  return r.join(u'\n');
}

QString TFxNFeDANFeESCPOS::TextoAvisos(const TNFe& n, QChar preenchimento) const {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  // A null fill character selects the narrow form for the side column: text wraps at half the
  // width and the pending notice has no fill around it. Any other character is used to fill that
  // notice to the full line.
  const bool estreito = preenchimento.isNull();
  QStringList r;
  if (n.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao)
    r << "</ce>" + c + "<n>" + DividirEmLinhas(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), estreito ? cols / 2 : cols) +
             "</n>";
  // The notice disappears as soon as the note has a protocol, even though its emission type still
  // says contingency.
  if (n.Ide.tpEmis != TpcnTipoEmissao::teNormal && semProtocolo(n)) {
    const QString texto = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    // This notice is set in normal or expanded type, so it wraps by those widths and not by the
    // condensed columns of cols.
    const int normal = PosPrinter ? PosPrinter->ColunasFonteNormal : 48;
    const int expandida = PosPrinter ? PosPrinter->ColunasFonteExpandida() : 24;
    if (estreito) r << "</ce></fn><n>" + DividirEmLinhas(texto, normal / 2) + "</n>";
    else if (normal < 46) r << "</ce></fn><n>" + DividirEmLinhas(texto, normal) + "</n>";
    else r << "</ce></fn><e><n>" + DividirEmLinhas(texto, expandida) + "</n></e>";
    if (estreito) r << "</ce>" + c + "<n>Pendente de autorização</n>";
    else r << c + "<n>" + CompletarCentro(QStringLiteral(" Pendente de autorização "), cols, preenchimento) + "</n>";
  }
  return r.join(u'\n');
}

QString TFxNFeDANFeESCPOS::TextoBlocoQRCode(const TNFe& n, const QString& qr, bool cancelado) const {
  QStringList r;
  // The event receipt passes true here and gets rules, a caption and the note's protocol around
  // the code; the normal receipt prints its protocol in the identification block instead.
  if (cancelado) r << QStringLiteral("</fn></linha_simples>") << QStringLiteral("</ce>Consulta via leitor de QR Code");
  const int largura = PosPrinter ? PosPrinter->Ajustes.qrLargura : 4;
  // seguro keeps line breaks, so they are removed afterwards: the content has to stay one unbroken
  // text between the qrcode tags.
  r << "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>" + QString::number(largura) +
           "</qrcode_largura><qrcode>" + seguro(qr).remove(u'\n') + "</qrcode>";
  if (cancelado) {
    const QString c = MarcaCondensado();
    r << c + QStringLiteral("Protocolo de Autorização");
    r << c + aparado(n.procNFe.nProt) + ' ' + dataHora(n.procNFe.dhRecbto) + "</fn>";
    r << QStringLiteral("</linha_simples>");
  }
  return r.join(u'\n');
}

void TFxNFeDANFeESCPOS::MontarObservacoesDANFCe(const TNFe& n) {
  const QString c = MarcaCondensado();
  // The option covers only the named contributor notes; infCpl below is printed whenever it isn't
  // blank.
  if (ImprimeInfContr)
    for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i) {
      const TobsContCollectionItem& o = *n.InfAdic.obsCont.Items(i);
      m_linhas << c + pontoEVirgulaEmLinhas(o.xCampo.trimmed() + ": " + o.xTexto.trimmed());
    }
  if (!n.InfAdic.infCpl.trimmed().isEmpty()) m_linhas << c + pontoEVirgulaEmLinhas(n.InfAdic.infCpl);
}

void TFxNFeDANFeESCPOS::MontarTributosDANFCe(const TNFe& n) {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  if (ImprimeTributos == TpcnTributos::trbNenhum) return;
  // These three amounts are set on this object and not read from the note. If the separate listing
  // is chosen but they add up to zero, the code falls back to the note's single vTotTrib, and
  // prints nothing if that isn't positive. Amounts of 3,00, 2,00 and 1,00 give a total of 6,00.
  const double soma = vTribFed + vTribEst + vTribMun;
  if (ImprimeTributos == TpcnTributos::trbSeparadamente && soma > 0) {
    m_linhas << c + DividirEmLinhas(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                                                   "Municipal R$ %4")
                                        .arg(dinheiro(soma), dinheiro(vTribFed), dinheiro(vTribEst), dinheiro(vTribMun)),
                                    cols);
  } else if (n.Total.ICMSTot.vTotTrib > Currency()) {
    m_linhas << c + DividirEmLinhas(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1")
                                        .arg(dinheiro(n.Total.ICMSTot.vTotTrib)),
                                    cols);
  }
}

void TFxNFeDANFeESCPOS::MontarRodapeDANFCe() {
  const QString c = MarcaCondensado();
  const int cols = ColunasUteis();
  if (!Sistema.isEmpty()) m_linhas << "</ce>" + c + DividirEmLinhas(seguro(Sistema), cols);
  if (!Site.isEmpty()) m_linhas << "</ce>" + c + DividirEmLinhas(seguro(Site), cols);
  // Has to be the last entry of a receipt, since it cuts or feeds the paper. Without a printer the
  // cut tag is written.
  m_linhas << (!PosPrinter || PosPrinter->CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

// A null evento still gives a receipt with issuer, consumer and QR code; only the event data and
// its reason are missing. The reason follows the consumer, so the two event parts are separate
// calls.
QStringList TFxNFeDANFeESCPOS::MontarEvento(const TNFe& n, const TInfEventoCollectionItem* evento) {
  m_linhas.clear();
  MontarCabecalhoEmitente(n);
  if (evento) MontarDadosEvento(n, *evento);
  m_linhas << TextoConsumidor(n, ColunasUteis());
  if (evento) MontarMotivoEvento(*evento);
  m_linhas << TextoBlocoQRCode(n, TextoQRCode(n), true);
  MontarRodapeDANFCe();
  return m_linhas;
}

void TFxNFeDANFeESCPOS::MontarDadosEvento(const TNFe& n, const TInfEventoCollectionItem& e) {
  const TInfEvento& inf = e.InfEvento;
  const TRetInfEvento& ret = e.RetInfEvento();
  m_linhas << QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
  m_linhas << "Número: " + InteiroParaTextoFixo(n.Ide.nNF, 9) + " Série: " + InteiroParaTextoFixo(n.Ide.serie, 3);
  m_linhas << "Emissão: " + dataHora(n.Ide.dEmi) + "</n>";
  if (n.Total.ICMSTot.vNF > Currency()) m_linhas << "Valor Documento: R$ " + dinheiro(n.Total.ICMSTot.vNF) + "</n>";
  m_linhas << QStringLiteral(" ");
  m_linhas << MarcaCondensado() + "CHAVE ACESSO";
  m_linhas << FormatarChaveEmBlocos(ExtrairDigitos(n.infNFe.ID));
  m_linhas << QStringLiteral("</linha_simples>") << QStringLiteral("</fn><n>EVENTO</n>");
  // Compared with production, so that any other value carries the warning that the paper has no
  // fiscal value.
  const QString ambiente = ret.tpAmb != TpcnTipoAmbiente::taProducao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL") : QStringLiteral("PRODUCAO");
  // The first seven rows, apart from the environment, come from the event as sent; status,
  // protocol and registration time come from the answer. The width of 11 is the longest label, ten
  // characters as in "Protocolo:", plus one blank, so a longer label needs a larger number.
  m_linhas << rotulados({{"Evento:", inf.TipoEvento()},
                         {"Descrição:", inf.DescEvento()},
                         {"Orgão:", QString::number(inf.cOrgao())},
                         {"Ambiente:", ambiente},
                         {"Emissão:", dataHora(inf.dhEvento)},
                         {"Sequencia:", QString::number(inf.nSeqEvento)},
                         {"Versão:", inf.versaoEvento},
                         {"Status:", ret.xMotivo},
                         {"Protocolo:", ret.nProt},
                         {"Registro:", dataHora(ret.dhRegEvento)}},
                        11, QStringLiteral("</fn></ae>"));
  m_linhas << QStringLiteral("</linha_simples>");
}

void TFxNFeDANFeESCPOS::MontarMotivoEvento(const TInfEventoCollectionItem& e) {
  const TDetEvento& det = e.InfEvento.detEvento;
  // The justification is looked at first, so an event that also has a correction text prints only
  // the justification. With neither, the section and its rule are left out.
  if (!det.xJust.isEmpty())
    m_linhas << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>") << "</fn></ae>" + seguro(det.xJust);
  else if (!det.xCorrecao.isEmpty())
    m_linhas << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>CORREÇÃO</n>") << "</fn></ae>" + seguro(det.xCorrecao);
}

QStringList TFxNFeDANFeESCPOS::MontarInutilizacao(const TNFe* n, const TinutNFe& inut) {
  m_linhas.clear();
  m_linhas << "</ce>" + MarcaCondensado() + "<n>" + DividirEmLinhas(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), ColunasUteis()) + "</n>";
  m_linhas << QStringLiteral("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo.");
  m_linhas << QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA") << QStringLiteral("</linha_simples>");
  // Without a note the issuer header and its closing rule are skipped, and the rest of the paper
  // stays the same.
  if (n) {
    MontarCabecalhoEmitente(*n);
    m_linhas << QStringLiteral("</linha_simples>");
  }
  MontarDadosInutilizacao(inut);
  // The reason in the answer is preferred and the one in the request fills in when it is empty. If
  // both are empty, the heading isn't printed either.
  const QString justificativa = inut.RetInutNFe.xJust.isEmpty() ? inut.xJust : inut.RetInutNFe.xJust;
  if (!justificativa.isEmpty())
    m_linhas << QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>") << "</fn></ae>" + seguro(justificativa) << QStringLiteral("</linha_simples>");
  MontarRodapeDANFCe();
  return m_linhas;
}

void TFxNFeDANFeESCPOS::MontarDadosInutilizacao(const TinutNFe& inut) {
  // The answer's own fields where it has them, the request's otherwise.
  const TRetInutNFe& r = inut.RetInutNFe;
  // Zero means that the answer has no value: an answer with cUF 0 to a request with cUF 35 prints
  // 35.
  auto ou = [](int resposta, int pedido) { return QString::number(resposta != 0 ? resposta : pedido); };
  // Whether there is an answer is judged by its cStat, and not by the environment value itself as
  // with the numbers above.
  const bool producao = (r.cStat != 0 ? r.tpAmb : inut.tpAmb) == TpcnTipoAmbiente::taProducao;
  m_linhas << QStringLiteral("</fn></ce><n>INUTILIZAÇÃO</n>");
  // The width of 18 is the longest label, "NUM. INUTILIZADA:" with 17 characters, plus one blank.
  m_linhas << rotulados({{"ÓRGÃO:", ou(r.cUF, inut.cUF)},
                         {"AMBIENTE:", producao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")},
                         {"ANO:", ou(r.ano, inut.ano)},
                         {"MODELO:", ou(r.Modelo, inut.modelo)},
                         {"SERIE:", ou(r.Serie, inut.serie)},
                         {"NUM. INUTILIZADA:", ou(r.nNFIni, inut.nNFIni) + " a " + ou(r.nNFFin, inut.nNFFin)},
                         {"STATUS:", QString::number(r.cStat) + " - " + r.xMotivo},
                         {"NÚM. PROTOCOLO:", r.nProt + ' ' + dataHora(r.dhRecbto)}},
                        18, QStringLiteral("</fn></ae>"));
  m_linhas << QStringLiteral("</linha_simples>");
}
