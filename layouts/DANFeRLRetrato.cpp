/*
 * Builds the portrait note as a list of bands. RLNFeBeforePrint drives the work: it fixes the
 * margins, the orientation and the usable width W, works out the status and the columns, then adds
 * the bands in print order and leaves out optional blocks the note has no data for. The rlb
 * methods each return one band, laid out from W, FForma and the settings in fpDANFe. Choices that
 * depend on the page number wait in a band's antesDeImprimir. The landscape form reuses all this
 * by changing FForma and overriding the stub.
 */
#include "layouts/DANFeRLRetrato.h"

#include <algorithm>

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "nfe/component/RegrasNFe.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Codigos.h"

#include <QDateTime>
#include <QFileInfo>

using namespace relatorio;
using namespace blocos;

namespace {

// Pads with zeros on the left, so zeros(123, 9) gives 000000123; a number longer than casas is not
// cut.
QString zeros(int n, int casas) { return QStringLiteral("%1").arg(n, casas, 10, QLatin1Char('0')); }
QString dataDe(const QDateTime& d) { return d.isValid() ? FormatarData(d.date()) : QString(); }
QString dataHoraDe(const QDateTime& d) { return d.isValid() ? FormatarDataHora(d) : QString(); }
// A postcode of zero counts as not given and prints blank.
QString cep(int c) { return c > 0 ? MascararCEPNumerico(c) : QString(); }
// Carries its own comma so that it can be appended to the street: "120" gives ", 120", and "0"
// adds nothing.
QString numero(const QString& nro) { return nro == QLatin1String("0") ? QString() : QStringLiteral(", ") + nro; }

// Protocol field by emission type: caption, whether the consult lines show and the value rule.
struct AreaProtocolo {
  QString legenda;
  // Read only when chaveContingencia is false, since both would fill the same space under the
  // access key.
  bool consulta;
  // When true, the contingency key takes the place of the protocol number and also gets a bar code
  // of its own.
  bool chaveContingencia;
};

AreaProtocolo areaProtocolo(const TNFe& n) {
  switch (n.Ide.tpEmis) {
  case TpcnTipoEmissao::teContingencia:
  case TpcnTipoEmissao::teFSDA: return {QStringLiteral("DADOS DA NF-E"), false, true};
  case TpcnTipoEmissao::teDPEC:
    // The caption follows the data: until the note has a protocol of its own, the field holds the
    // EPEC registration number.
    return {n.procNFe.nProt.isEmpty() ? QStringLiteral("NÚMERO DE REGISTRO DO EPEC")
                                      : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
            true, false};
  case TpcnTipoEmissao::teOffLine: return {QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), false, false};
  // The consult lines wait for a status code from the authority; a note with cStat 0 has none to
  // look up.
  default: return {QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), n.procNFe.cStat > 0, false};
  }
}

bool emContingenciaVisivel(const TNFe& n) {
  if (n.Ide.tpEmis == TpcnTipoEmissao::teNormal) return false;
  // An EPEC note stops showing the notice once it has its own protocol; the other contingency
  // types keep it even when authorised.
  return n.Ide.tpEmis != TpcnTipoEmissao::teDPEC || n.procNFe.nProt.isEmpty();
}


}  // namespace

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(const TNFe& nfe, TFxNFeDANFeRL& danfe) : TfrlDANFeRL(nfe, danfe) {
  // Widths of the item columns to the right of the description, keyed by field name. The landscape
  // constructor replaces the whole list after this one has run.
  FForma.colunasDireita = {{"txtNCM", 42},        {"txtCST", 22},           {"txtCFOP", 24},       {"txtUnidade", 24},
                           {"txtQuantidade", 45}, {"txtValorUnitario", 50}, {"txtValorTotal", 52}, {"txtValorDesconto", 45},
                           {"txtBaseICMS", 50},   {"txtValorICMS", 44},     {"txtValorIPI", 40},   {"txtAliqICMS", 26},
                           {"txtAliqIPI", 26}};
}

QString TfrlDANFeRLRetrato::numeroNota() const {
  const int n = fpNFe->Ide.nNF;
  // The stub and the header both print this text, so they can't differ. Note 1234 gives Nº
  // 000001234 in portrait; with numeroAgrupado the digits are grouped by the mask instead.
  return QStringLiteral("Nº ") + (FForma.numeroAgrupado ? FormatarNumeroBrasileiro(n, QStringLiteral("000,000,000")) : zeros(n, 9));
}

QString TfrlDANFeRLRetrato::legendaDe(const QString& nome, const QString& padrao) const {
  // A caption absent from FForma.legendas keeps the default, so a form lists only the ones it
  // changes.
  const auto it = FForma.legendas.find(nome);
  return it == FForma.legendas.end() ? padrao : it->second;
}

QString TfrlDANFeRLRetrato::serieNota() const {
  const int s = fpNFe->Ide.serie;
  // Series 1 gives SÉRIE 001 in portrait and SÉRIE 1 with numeroAgrupado.
  return QStringLiteral("SÉRIE ") + (FForma.numeroAgrupado ? QString::number(s) : zeros(s, 3));
}

void TfrlDANFeRLRetrato::adicionarCanhoto(Relatorio& r, bool inicio) {
  const bool canhotoNoRodape = fpDANFe->PosCanhoto == TPosRecibo::prRodape;
  // RLNFeBeforePrint calls this before the first band and again after the last. One of the two
  // calls returns here: a stub at the top is added on the first, a footer stub on the second.
  if (inicio == canhotoNoRodape) return;
  // The stub and its cutting line: page-header bands at the top, or footers after the additional data.
  Banda recibo = rlbReciboHeader();
  Banda divisao = rlbDivisaoRecibo();
  if (canhotoNoRodape) {
    // Both bands are built as page headers, so the type has to be changed before they are added.
    // The order is reversed too, which keeps the cutting line between the note and the stub.
    recibo.tipo = divisao.tipo = TipoBanda::RodapePagina;
    r.add(std::move(divisao));
    r.add(std::move(recibo));
  } else {
    r.add(std::move(recibo));
    r.add(std::move(divisao));
  }
}

void TfrlDANFeRLRetrato::RLNFeBeforePrint(Relatorio& r) {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  TDFeReportFortes::AjustarMargem(r, d);
  // Margins and orientation have to be set before larguraUtil is read, because the width they
  // leave becomes W and nearly every band is measured from it.
  r.paisagem = FForma.paisagem;
  r.titulo = somenteDigitos(n.infNFe.ID);
  W = r.larguraUtil();
  // Worked out before any band is built: emitenteChave prints its text, rlbEmitente asks whether
  // the protocol may show, and faixa decides below whether the status band is added.
  FStatus = statusImpresso(n.procNFe.cStat, n.Ide.tpEmis, d.Cancelada(), n.procNFe.xMotivo);
  fpQuantItens = static_cast<int>(n.Det.Count());
  layoutColunas();
  dividirDadosAdicionais();

  adicionarCanhoto(r, true);
  r.add(rlbEmitente());
  r.add(rlbDestinatario());
  // The street decides whether a pickup or delivery place was given; without it the whole block is
  // left out.
  if (!n.Retirada.xLgr.isEmpty())
    r.add(rlbLocal(QStringLiteral("rlbRetirada"), QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"), n.Retirada));
  if (!n.Entrega.xLgr.isEmpty())
    r.add(rlbLocal(QStringLiteral("rlbEntrega"), QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"), n.Entrega));
  r.add(rlbFaturaReal());
  if (n.Cobr.Dup.Count() > 0) r.add(rlbFatura());
  // Needs both the setting that asks for a payment block and at least one payment in the note.
  if (d.ExibeCampoDePagamento == TpcnInformacoesDePagamento::eipQuadro && n.pag.Count() > 0) r.add(rlbPagamentoReal());
  r.add(rlbImposto());
  r.add(rlbTransp());
  if (!FStatus.faixa.isEmpty()) r.add(rlbCanceladaDenegada());
  if (emContingenciaVisivel(n)) r.add(rlbAvisoContingencia());
  r.add(rlbCabecalhoItens());
  r.add(subItens());
  if (!FContinuacao.isEmpty()) r.add(rlbContinuacaoInformacoesComplementares());
  r.add(rlbISSQN());
  r.add(rlbDadosAdicionais());
  adicionarCanhoto(r, false);
  // Comes last so that it reaches the bands added above, the stub included.
  aplicarFontes(r);
}

Banda TfrlDANFeRLRetrato::rlbReciboHeader() {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  const bool barra = d.PosCanhotoLayout == TPosReciboLayout::prlBarra;
  // Depth of the receipt sentence, with 10 pixels more when the summary line is printed under it.
  // The boxes below start from here, or 36 lower when the bar code comes in between.
  const double inferior = d.ExibeResumoCanhoto ? 25 : 15;
  Banda b = banda(barra ? QStringLiteral("rlbReciboHeaderBarra") : QStringLiteral("rlbReciboHeader"),
                  TipoBanda::CabecalhoPagina, barra ? (d.ExibeResumoCanhoto ? 85 : 65) : inferior + 27);
  // A page-header or page-footer band would repeat on every page; this keeps the stub to the
  // first.
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  const double direita = 110;
  const double esquerda = W - direita;
  b.add(quadro(QRectF(0, 0, W, b.altura - 2)));
  QString sentenca = FRecebemoDe;
  // FRecebemoDe is a template shared with the landscape stub, so the issuer's name goes into a
  // copy.
  sentenca.replace(QLatin1String("%s"), n.Emit.xNome);
  Elemento frase = rotulo(QStringLiteral("rllRecebemosDe"), QRectF(3, 2, esquerda - 6, 11), sentenca, legenda(),
                          Qt::AlignLeft | Qt::AlignTop, 1);
  frase.encolher = true;
  b.add(std::move(frase));
  if (d.ExibeResumoCanhoto) {
    // A text given in the settings replaces the whole summary; otherwise it is put together from
    // the issue date, the recipient and the total.
    const QString resumo = !d.TextoResumoCanhoto.isEmpty()
                               ? d.TextoResumoCanhoto
                               : QStringLiteral("EMISSÃO: ") + dataDe(n.Ide.dEmi) + QStringLiteral("  -  DEST. / REM.: ") +
                                     n.Dest.xNome + QStringLiteral("  -  VALOR TOTAL: R$ ") +
                                     dinheiro(n.Total.ICMSTot.vNF);
    Elemento e = rotulo(QStringLiteral("rllResumo"), QRectF(3, 12, esquerda - 6, 11), resumo, legenda());
    e.encolher = true;
    b.add(std::move(e));
  }
  double baixo = inferior;
  if (barra) {
    // The bar code ends 10 pixels short of the number box and 4 above the line: it runs from
    // inferior + 2 to inferior + 32, and the line lies at inferior + 36.
    b.add(barras(QStringLiteral("imgBarrasCanhoto"), QRectF(esquerda - 250, inferior + 2, 240, 30),
                 somenteDigitos(n.infNFe.ID)));
    baixo = inferior + 36;
  }
  b.add(linha(QPointF(0, baixo), QPointF(esquerda, baixo)));
  b.add(linha(QPointF(120, baixo), QPointF(120, b.altura - 2)));
  b.add(rotulo(QString(), QRectF(3, baixo + 1, 115, 8), QStringLiteral("DATA DE RECEBIMENTO"), legenda()));
  b.add(rotulo(QString(), QRectF(123, baixo + 1, 300, 8), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
               legenda()));
  b.add(linha(QPointF(esquerda, 0), QPointF(esquerda, b.altura - 2)));
  const Fonte grande{QStringLiteral("Arial"), 12, true};
  b.add(rotulo(QString(), QRectF(esquerda, 2, direita, 16), QStringLiteral("NF-e"), grande, Qt::AlignHCenter));
  b.add(rotulo(QStringLiteral("rllNumNF0"), QRectF(esquerda, 19, direita, 11),
               numeroNota(), valor(), Qt::AlignHCenter, kValor));
  b.add(rotulo(QStringLiteral("rllSERIE0"), QRectF(esquerda, 30, direita, 11),
               serieNota(), valor(), Qt::AlignHCenter, kValor));
  return b;
}

Banda TfrlDANFeRLRetrato::rlbDivisaoRecibo() {
  Banda b = banda(QStringLiteral("rlbDivisaoRecibo"), TipoBanda::CabecalhoPagina, 12);
  // Tied to page 1 like the stub, or later pages would carry a cutting line with nothing to cut
  // off.
  b.antesDeImprimir = [](Banda&, int pagina) { return pagina == 1; };
  // Dashes of 3 pixels every 6, halfway down the 12-pixel band; one that would pass the right edge
  // is left out.
  for (double x = 0; x + 3 <= W; x += 6) b.add(linha(QPointF(x, 6), QPointF(x + 3, 6)));
  return b;
}

void TfrlDANFeRLRetrato::emitenteEsquerda(Banda& b) {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  const TenderEmit& e = n.Emit.EnderEmit;
  b.add(quadro(QRectF(0, 0, 270, 105)));
  b.add(rotulo(QString(), QRectF(2, 1, 266, 8), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), legenda(),
               Qt::AlignHCenter, kLegenda));
  Elemento logo;
  logo.nome = QStringLiteral("rliLogo");
  logo.tipo = Tipo::Imagem;
  // A size of zero or less in the settings means the default, 96 by 86.
  logo.ret = QRectF(2 + d.RecuoLogo, 14, d.TamanhoLogoWidth > 0 ? d.TamanhoLogoWidth : 96,
                    d.TamanhoLogoHeight > 0 ? d.TamanhoLogoHeight : 86);
  FTemLogo = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  // The indent is taken off the width as well, so the right edge stays at 268: with an indent of
  // 10 the name starts at 114 and is 154 wide.
  QRectF nome(104 + d.RecuoEmpresa, 12, 164 - d.RecuoEmpresa, 30);
  QRectF endereco(104 + d.RecuoEndereco, 42, 164 - d.RecuoEndereco, 48);
  // The column kept for the logo goes to the text when no image could be loaded.
  if (!FTemLogo) {
    nome = QRectF(4, 12, 262, 30);
    endereco = QRectF(4, 42, 262, 48);
  }
  if (d.ExpandeLogoMarca && FTemLogo) {
    logo.ret = QRectF(2, 14, 268 - 2, 101 - 14 + 14);
    TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig);
    // The logo fills the box, and the empty rectangles serve as the signal below to print neither
    // name nor address.
    nome = endereco = QRectF();
  }
  // Tested after the expanded logo, so with both settings on this one wins: the logo goes back to
  // a 42-pixel strip on top and the text returns beneath it.
  if (d.LogoemCima && FTemLogo) {
    logo.ret = QRectF(8, 16, 258, 42);
    nome = QRectF(8, 58, 255, 28);
    endereco = QRectF(8, 80, 255, 25);
  }
  if (FTemLogo) b.add(std::move(logo));
  // The name's rectangle decides for both texts; the address is not tested on its own.
  if (!nome.isEmpty()) {
    Elemento r = rotulo(QStringLiteral("rlmRazaoSocial"), nome, d.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant),
                        {QStringLiteral("Arial"), 8, true}, Qt::AlignHCenter | Qt::AlignVCenter, 3);
    r.quebrar = r.linhasInteiras = true;
    b.add(std::move(r));
    QStringList linhas;
    linhas << e.xLgr.trimmed() + numero(e.nro) + (e.xCpl.trimmed().isEmpty() ? QString() : u' ' + e.xCpl.trimmed()) +
                  QStringLiteral(" - ") + e.xBairro.trimmed() + FForma.antesDoCEP + cep(e.CEP) +
                  QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
    linhas << QStringLiteral("TEL: ") + FormatarNumeroTelefone(e.fone) +
                  (d.Fax.isEmpty() ? QString() : QStringLiteral(" - FAX: ") + FormatarNumeroTelefone(d.Fax));
    if (!d.Site.isEmpty()) linhas << d.Site;
    if (!d.Email.isEmpty()) linhas << d.Email;
    Elemento m = rotulo(QStringLiteral("rlmEndereco"), endereco, linhas.join(u'\n'), {QStringLiteral("Arial"), 7},
                        Qt::AlignHCenter | Qt::AlignTop, 4);
    m.quebrar = m.linhasInteiras = true;
    b.add(std::move(m));
  }
}

namespace {

// The key's bar code in its box: a quiet zone of at least twelve modules on each side whatever the
// box's width (a landscape page's box is wider, and a code stretched to it keeps too narrow a margin).
QRectF areaDasBarras(const QRectF& caixa, const QString& texto) {
  // Scaling by modulos / (modulos + 24) leaves 12 modules free on each side, and the 36 guarantees
  // at least 18 pixels. With 276 modules, a box of 600 gives min(564, 552) = 552 and margins of
  // 24, which is 12 modules of 2 pixels. A box of 300 gives min(264, 276) = 264 and margins of 18.
  const double modulos = static_cast<double>(modulosBarras(texto).size());
  const double largura = std::min(caixa.width() - 36, caixa.width() * modulos / (modulos + 24));
  return QRectF(caixa.left() + (caixa.width() - largura) / 2, caixa.top(), largura, caixa.height());
}

}  // namespace

void TfrlDANFeRLRetrato::emitenteChave(Banda& b) {
  const TNFe& n = *fpNFe;
  // The key's box takes all the width right of the two fixed boxes, 270 + 120 = 390, so a wider
  // page widens only this one.
  const double x = 390, w = W - 390;
  const QString chave = somenteDigitos(n.infNFe.ID);
  const AreaProtocolo area = areaProtocolo(n);
  b.add(quadro(QRectF(x, 0, w, 105)));
  // The status text shares the bar code's place at the top of the box and is added before it.
  Elemento status = rotulo(QStringLiteral("rllStatus"), QRectF(x, 3, w, 34), FStatus.texto,
                           {QStringLiteral("Arial"), 13, true}, Qt::AlignCenter);
  status.cor = QColor(0x80, 0x80, 0x80);
  status.encolher = true;
  b.add(std::move(status));
  b.add(barras(QStringLiteral("imgBarras"), areaDasBarras(QRectF(x, 4, w, 34), chave), chave));
  b.add(linha(QPointF(x, 41), QPointF(W, 41)));
  b.add(rotulo(QString(), QRectF(x + 2, 42, w - 4, 8), QStringLiteral("CHAVE DE ACESSO"), legenda(), Qt::AlignLeft,
               kLegenda));
  Elemento k = rotulo(QStringLiteral("rllChave"), QRectF(x + 2, 49, w - 14, 12), FormatarChaveEmBlocos(chave),
                      {QStringLiteral("Arial"), 8, true}, Qt::AlignHCenter, 3);
  k.encolher = true;
  b.add(std::move(k));
  b.add(linha(QPointF(x, 63), QPointF(W, 63)));
  if (area.chaveContingencia) {
    // The key is generated here and again in rlbEmitente for the protocol field. Both calls take
    // the same note, so bars and digits have to agree.
    const QString contingencia = TRegrasNFe::GerarChaveContingencia(n);
    b.add(barras(QStringLiteral("imgBarrasContingencia"), areaDasBarras(QRectF(x, 67, w, 34), contingencia), contingencia));
  } else if (area.consulta) {
    const QStringList consulta =
        FForma.consultaEmDuasLinhas
            ? QStringList{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                          fpDANFe->EnderecoPortal + QStringLiteral(" ou no site da Sefaz autorizadora")}
            : QStringList{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), fpDANFe->EnderecoPortal,
                          QStringLiteral("ou no site da Sefaz Autorizadora")};
    // Lines are 11 pixels apart from 68, so a third one ends at 101, inside the box of 105. In
    // both forms the second line holds the portal's address and is the one with the font flag set.
    for (int i = 0; i < consulta.size(); ++i)
      b.add(rotulo(QStringLiteral("rllConsulta%1").arg(i + 1), QRectF(x + 2, 68 + i * 11, w - 4, 11), consulta[i],
                   {QStringLiteral("Arial"), 7, i == 1}, Qt::AlignHCenter, kConsulta));
  }
}

Banda TfrlDANFeRLRetrato::rlbEmitente() {
  const TNFe& n = *fpNFe;
  TFxNFeDANFeRL& d = *fpDANFe;
  const double linhaComum = d.AltLinhaComun;
  // Two rows of cells lie under the boxes of 105, plus a gap of 2. As a page header the band is
  // repeated on each page.
  Banda b = banda(QStringLiteral("rlbEmitente"), TipoBanda::CabecalhoPagina, 105 + 2 * linhaComum + 2);
  emitenteEsquerda(b);
  b.add(quadro(QRectF(270, 0, 120, 105)));
  const Fonte grande{QStringLiteral("Arial"), 12, true};
  b.add(rotulo(QString(), QRectF(270, 2, 120, 16), QStringLiteral("DANFE"), grande, Qt::AlignHCenter));
  b.add(rotulo(QString(), QRectF(270, 19, 120, 9), QStringLiteral("DOCUMENTO AUXILIAR DA"), titulo(), Qt::AlignHCenter));
  b.add(rotulo(QString(), QRectF(270, 27, 120, 9), QStringLiteral("NOTA FISCAL ELETRÔNICA"), titulo(), Qt::AlignHCenter));
  b.add(rotulo(QString(), QRectF(278, 39, 70, 9), QStringLiteral("0 - ENTRADA"), titulo()));
  b.add(rotulo(QString(), QRectF(278, 47, 70, 9), QStringLiteral("1 - SAÍDA"), titulo()));
  b.add(quadro(QRectF(352, 38, 18, 18)));
  b.add(rotulo(QStringLiteral("rllEntradaSaida"), QRectF(352, 38, 18, 18),
               n.Ide.tpNF == TpcnTipoNFe::tnSaida ? QStringLiteral("1") : QStringLiteral("0"), grande, Qt::AlignCenter));
  b.add(rotulo(QStringLiteral("rllNumNF1"), QRectF(270, 60, 120, 12), numeroNota(),
               {QStringLiteral("Arial"), 9, true}, Qt::AlignHCenter, 3));
  b.add(rotulo(QStringLiteral("rllSERIE1"), QRectF(270, 73, 120, 12), serieNota(),
               {QStringLiteral("Arial"), 9, true}, Qt::AlignHCenter, 3));
  Elemento folha = rotulo(QStringLiteral("rllPageNumber"), QRectF(270, 87, 120, 12),
                          QStringLiteral("fl. {pagina}/{ultima}"), {QStringLiteral("Arial"), 8, true}, Qt::AlignHCenter, 3);
  // The page numbers aren't known while the band is built; this flag marks the text as holding
  // placeholders to be filled in later.
  folha.campoPagina = true;
  b.add(std::move(folha));
  emitenteChave(b);

  // The first matching case wins. The contingency key comes first, offline notes stay blank, and
  // an EPEC note without its own protocol uses the number from the settings. For the other types a
  // protocol in the settings goes before the note's own, but an EPEC note that has one ignores the
  // setting.
  const AreaProtocolo area = areaProtocolo(n);
  QString protocolo;
  if (area.chaveContingencia)
    protocolo = FormatarChaveEmBlocos(TRegrasNFe::GerarChaveContingencia(n));
  else if (n.Ide.tpEmis == TpcnTipoEmissao::teOffLine)
    protocolo.clear();
  else if (n.Ide.tpEmis == TpcnTipoEmissao::teDPEC && n.procNFe.nProt.isEmpty())
    protocolo = d.Protocolo;
  else if (!d.Protocolo.isEmpty() && n.Ide.tpEmis != TpcnTipoEmissao::teDPEC)
    protocolo = d.Protocolo;
  else
    protocolo = n.procNFe.nProt + QLatin1Char(' ') + dataHoraDe(n.procNFe.dhRecbto);
  // The status has the last word: when it hides the protocol, the number goes here and the caption
  // goes below, leaving an empty cell.
  if (!FStatus.protocolo) protocolo.clear();
  // The first cell is 390 wide to line up with the left edge of the key's box. The trim removes
  // the lone space left when the note has neither protocol nor receipt date.
  linhaCelulas(b, 0, 105, W, linhaComum,
               {{QStringLiteral("NATUREZA DE OPERAÇÃO"), n.Ide.natOp, 390, QStringLiteral("rllNatOperacao")},
                {FStatus.protocolo ? area.legenda : QString(), protocolo.trimmed(), 0, QStringLiteral("rllProtocolo"),
                 Qt::AlignHCenter}});
  const double terco = W / 3;
  linhaCelulas(b, 0, 105 + linhaComum, W, linhaComum,
               {{QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit.IE, terco, QStringLiteral("rllInscricaoEstadual")},
                {QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), n.Emit.IEST, terco,
                 QStringLiteral("rllInscrEstSubst")},
                {FForma.cnpjEmitente, MascararCNPJouCPF(n.Emit.CNPJCPF), 0, QStringLiteral("rllCNPJ")}});
  // The watermark lies across the items: centred under the header on page 1, 300 pixels down after.
  Elemento marca;
  marca.nome = QStringLiteral("rliMarcaDagua");
  marca.tipo = Tipo::Imagem;
  // No path, a missing file or an unreadable image leaves marca.imagem null, and the header then
  // has no watermark element.
  if (QFileInfo(d.MarcadAgua).isFile()) marca.imagem.load(d.MarcadAgua);
  if (!marca.imagem.isNull()) {
    // Fitted into 80% of W by 300 with its proportions kept. With W at 750 the limit is 600 by
    // 300, so a square image becomes 300 by 300.
    const QSizeF t = QSizeF(marca.imagem.size()).scaled(QSizeF(W * 0.8, 300), Qt::KeepAspectRatio);
    marca.ret = QRectF((W - t.width()) / 2, 330, t.width(), t.height());
    // Put in front of the other elements so that it is drawn first and the rest lies over it.
    b.elementos.insert(b.elementos.begin(), std::move(marca));
  }
  // The callback keeps a pointer to this form, which therefore has to live until the report has
  // been printed.
  b.antesDeImprimir = [this](Banda& banda, int pagina) { return rlbEmitenteBeforePrint(banda, pagina); };
  return b;
}

bool TfrlDANFeRLRetrato::rlbEmitenteBeforePrint(Banda& b, int pagina) {
  // The header may have no watermark, so the lookup can return null. Later pages lack the blocks
  // between header and items, hence the higher position.
  if (Elemento* m = b.elemento(QStringLiteral("rliMarcaDagua"))) m->ret.moveTop(pagina > 1 ? 300 : 330);
  // The items' title is changed while the header prints, before the item heading of the same page.
  // The band is found by name in RLNFe, so renaming it or its title element would silently drop
  // the continuation text.
  if (pagina > 1)
    if (Banda* cab = RLNFe.banda(QStringLiteral("rlbCabecalhoItens")))
      if (Elemento* t = cab->elemento(QStringLiteral("rllTituloItens")))
        t->texto = QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
  return true;
}

Banda TfrlDANFeRLRetrato::rlbDestinatario() {
  const TNFe& n = *fpNFe;
  const TDest& d = n.Dest;
  const TenderDest& e = d.EnderDest;
  const double h = fpDANFe->AltLinhaComun;
  // Title row of 10, three rows of cells and a gap of 2. The landscape form cuts those first 10
  // pixels off when it turns the title, so the cells have to start at exactly 10.
  Banda b = banda(QStringLiteral("rlbDestinatario"), TipoBanda::Titulo, 10 + 3 * h + 2);
  tituloBloco(b, QStringLiteral("DESTINATÁRIO / REMETENTE"));
  QString hora;
  // Layout 2.0 keeps the departure time in a field of its own; other versions carry it within the
  // departure date. Midnight is read as no time given and prints blank.
  if (n.infNFe.ObterVersao() == 2.0)
    hora = n.Ide.hSaiEnt.isValid() && n.Ide.hSaiEnt.time() != QTime(0, 0) ? n.Ide.hSaiEnt.toString(QStringLiteral("HH:mm:ss")) : QString();
  else
    hora = n.Ide.dSaiEnt.isValid() && n.Ide.dSaiEnt.time() != QTime(0, 0) ? n.Ide.dSaiEnt.toString(QStringLiteral("HH:mm:ss")) : QString();
  // A foreign identification goes before CNPJ or CPF and is printed without a mask.
  const QString documento = !d.idEstrangeiro.isEmpty() ? d.idEstrangeiro : MascararCNPJouCPF(d.CNPJCPF);
  // linhaCelulas returns the top of the next row, which is how the rows stack without fixed
  // positions. The last cell is 100 wide in all three rows, so the dates and the time form one
  // column.
  double y = linhaCelulas(b, X0(), 10, WB(), h,
                          {{QStringLiteral("NOME / RAZÃO SOCIAL"), d.xNome, 0, QStringLiteral("rllDestNome")},
                           {QStringLiteral("CNPJ / CPF"), documento, 140, QStringLiteral("rllDestCNPJ")},
                           {QStringLiteral("DATA DA EMISSÃO"), dataDe(n.Ide.dEmi), 100, QStringLiteral("rllEmissao")}});
  y = linhaCelulas(b, X0(), y, WB(), h,
                   {{QStringLiteral("ENDEREÇO"), e.xLgr + numero(e.nro) + (e.xCpl.isEmpty() ? QString() : u' ' + e.xCpl),
                     0, QStringLiteral("rllDestEndereco")},
                    {QStringLiteral("BAIRRO / DISTRITO"), e.xBairro, 140, QStringLiteral("rllDestBairro")},
                    {QStringLiteral("CEP"), cep(e.CEP), 60, QStringLiteral("rllDestCEP")},
                    {QStringLiteral("DATA SAÍDA / ENTRADA"), dataDe(n.Ide.dSaiEnt), 100, QStringLiteral("rllSaida")}});
  linhaCelulas(b, X0(), y, WB(), h,
               {{QStringLiteral("MUNICÍPIO"), e.xMun, 0, QStringLiteral("rllDestCidade")},
                {QStringLiteral("FONE / FAX"), FormatarNumeroTelefone(e.fone), 110, QStringLiteral("rllDestFone")},
                {QStringLiteral("UF"), e.UF, 30, QStringLiteral("rllDestUF")},
                {QStringLiteral("INSCRIÇÃO ESTADUAL"), d.IE, 110, QStringLiteral("rllDestIE")},
                {QStringLiteral("HORA DA SAÍDA"), hora, 100, QStringLiteral("rllHoraSaida")}});
  return b;
}

// Serves both pickup and delivery. The band's name is the prefix of its cells' names, such as
// rlbEntregaCNPJ and rlbRetiradaCNPJ, which keeps the two blocks apart when an element is looked
// up by name.
Banda TfrlDANFeRLRetrato::rlbLocal(const QString& nome, const QString& titulo, const TLocal& l) {
  const double h = fpDANFe->AltLinhaComun;
  Banda b = banda(nome, TipoBanda::Titulo, 10 + 3 * h + 2);
  tituloBloco(b, titulo);
  double y = linhaCelulas(b, X0(), 10, WB(), h,
                          {{QStringLiteral("NOME / RAZÃO SOCIAL"), l.xNome, 0, nome + QStringLiteral("Nome")},
                           {QStringLiteral("CNPJ / CPF"), MascararCNPJouCPF(l.CNPJCPF), 140, nome + QStringLiteral("CNPJ")},
                           {QStringLiteral("INSCRIÇÃO ESTADUAL"), l.IE, 120, nome + QStringLiteral("IE")}});
  y = linhaCelulas(b, X0(), y, WB(), h,
                   {{QStringLiteral("ENDEREÇO"), l.xLgr + numero(l.nro) + (l.xCpl.isEmpty() ? QString() : QStringLiteral(" - ") + l.xCpl), 0,
                     nome + QStringLiteral("Endereco")},
                    {QStringLiteral("BAIRRO / DISTRITO"), l.xBairro, 140, nome + QStringLiteral("Bairro")},
                    {QStringLiteral("CEP"), cep(l.CEP), 120, nome + QStringLiteral("CEP")}});
  linhaCelulas(b, X0(), y, WB(), h,
               {{QStringLiteral("MUNICÍPIO"), l.xMun, 0, nome + QStringLiteral("Cidade")},
                {QStringLiteral("UF"), l.UF, 40, nome + QStringLiteral("UF")},
                {QStringLiteral("TELEFONE / FAX"), FormatarNumeroTelefone(l.fone), 220, nome + QStringLiteral("Fone")}});
  return b;
}
