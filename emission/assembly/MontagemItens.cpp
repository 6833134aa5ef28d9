/*
 * Turns the sale's lines into the note's product groups, reading one shared screen snapshot
 * through m_t. getProdutosFD walks the lines, builds the tax groups first and then calls
 * getProduto2GFD, which settles codes, price, discount and the specific group. Building has side
 * effects: prices, line totals and the discount in the snapshot can change, and the import
 * declaration built last is kept for DI(). A fuel item without its ANP code stops the build with
 * an exception. The free functions look up fuel descriptions in a table loaded on first use and
 * wrap item text to a given width.
 */
#include "emission/assembly/MontagemItens.h"

#include <QFile>
#include <QMutex>

#include <stdexcept>

#include "domain/model/Consultas.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/Caminhos.h"
#include "platform/core/PaginaCodigo.h"
#include "platform/ui/MessageService.h"

using namespace nota;

namespace {

namespace natureza_item {
// Values of m_t.natureza. They count only for an NF-e, so each test pairs them with a check that
// the note is not an NFC-e.
constexpr int Complementar = 8, Ajuste = 11, CreditoIcms = 12;
}

// A number as the regional settings write it in general form (pt-BR: decimal comma).
QString textoGeral(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }

// ArredondarCasas rounds before the text is made, so its rounding decides the last digit and the
// formatting only pads: 12.5 with two places gives "12,50".
QString comDecimais(double v, int casas) {
  return QString::number(ArredondarCasas(casas, v), 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

void avisar(const QString& texto, const QString& titulo, ui::Icon icone) {
  ui::messages().message({texto, titulo, icone, {ui::Button::Ok}, ui::Button::None, {}});
}

// Empty, non-numeric or overflowing codes become 0, which matches no fuel CFOP.
int codigoNumerico(const QString& codigo) {
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

// Built on the first call and then shared. Bases 1000 and 2000 give 651 to 653 and 658 to 664
// (1651 to 1653, 1658 to 1664), while 3000 gives only 3651 to 3653.
const QList<int>& cfopsCombustivel() {
  static const QList<int> lista = [] {
    QList<int> l;
    auto faixa = [&](int de, int ate) {
      for (int c = de; c <= ate; ++c) l.append(c);
    };
    for (int base : {1000, 2000, 3000}) {
      faixa(base + 651, base + 653);
      if (base != 3000) faixa(base + 658, base + 664);
    }
    faixa(5651, 5667);
    faixa(6651, 6667);
    l << 7651 << 7654 << 7667;
    return l;
  }();
  return lista;
}

// The first source that applies wins: the supplier-return data, then the specification, then the
// reference. Specification lines each end in a bar, so "AB" and "CD" become "AB|CD|".
QString MontagemItens::textoDoItem(const TItemNF& item) const {
  if (m_t.isNFC) return QString();
  if (item._dadosDevolucaoFornecedor && !item._dadosDevolucaoFornecedor->_codigoItem().isEmpty())
    return item._dadosDevolucaoFornecedor->getDadosFormatados();
  const QString especificacao = item._especificacao.trimmed();
  if (!especificacao.isEmpty()) {
    const QString maiusculas = item._especificacao.toUpper();
    const QStringList linhas = m_t.quebrarTexto ? m_t.quebrarTexto(maiusculas) : QStringList{maiusculas};
    QString texto;
    for (const QString& l : linhas) texto += l + QLatin1Char('|');
    return texto;
  }
  // The product code sent is then the recipient's own (see getProduto2GFD), so the seller's code
  // survives only in this text.
  if (!item._codigoProdutoNoDestinatario.isEmpty()) return QStringLiteral("Ref.") + item._codigo;
  return QString();
}

// A complementary note not of value, or an ICMS credit note, reports no taxes. Company type "S"
// counts only the ST amount and the Simples credit; other types add up every tax, including ICMS
// on freight, insurance and other charges.
double MontagemItens::totalTributos(const TItemNF& i) const {
  if (!m_t.isNFC && m_t.natureza == natureza_item::Complementar && !m_t.complementarDeValor) return 0;
  if (!m_t.isNFC && m_t.natureza == natureza_item::CreditoIcms) return 0;
  if (m_t.vTipoEmpresa == QLatin1String("S")) return i._vICMS_ST + i._vCredICMSSN;
  return i._vICMS + i._vICMS_ST + i._vIPI + i._vPIS + i._vPIS_ST + i._vCOFINS + i._vCOFINS_ST + i._vII +
         i._vICMS_Frete + i._vICMS_Seg + i._vICMS_Outro;
}

Ref<QList<Ref<TProduto>>> MontagemItens::getProdutosFD() {
  // The discount residue is placed once per build, so the flag must be lowered before the first
  // line.
  m_aplicouDesconto2Casas = false;
  auto lista = std::make_shared<QList<Ref<TProduto>>>();
  // Without lines the result is an empty list, not a null one.
  if (!m_t.itens) return lista;
  for (const auto& linha : *m_t.itens) {
    TItemNF& item = *linha;
    if (!item._isProduto) continue;  // service lines go elsewhere
    const QString texto = textoDoItem(item);
    const double vTotTrib = totalTributos(item);
    // The taxes first: a price the product group adjusts does not reach them.
    auto pis = getPISFD(item);
    auto cofins = getCOFINSFD(item);
    auto ii = getIIFD(item);
    auto fcp = getFcpFD(item);
    auto ipi = getIPIFD(item);
    auto icms = getICMS2GFD(item);
    auto imposto = getImposto2GFD(icms, ipi, fcp, ii, cofins, pis, vTotTrib);
    auto infAdProd = getInfAdProdFD(texto);
    auto prod = getProduto2GFD(item);
    lista->append(TProduto::Novo(prod, imposto, infAdProd, item._pDevol_Opc, item._vIPIDevol_Opc));
  }
  return lista;
}

// Takes the excess of the rounded line totals over the products total out of one line, and only
// when the sale has no discount. With totals 10.00 (2 at 5.00) and 5.01 against 15.00, d is 0.01:
// the first line's price drops to 4.995 and its total to 9.99. A repeated call then finds no
// excess and changes nothing.
void MontagemItens::reconciliarArredondamento() {
  if (!m_t.itens || !m_t.totais) return;
  Currency soma;
  for (const auto& l : *m_t.itens) soma += l->_PrecoRealTotal.arredondado(2);
  const double d = (soma - m_t.totais->_vTotalProdutos).toDouble();
  if (d <= 0 || !m_t.totais->_vDesconto.isZero()) return;
  for (const auto& l : *m_t.itens) {
    // The quantity is the divisor below, so a zero line is passed over, as is a price that does
    // not exceed the excess.
    if (l->_precoReal <= d || l->_quantidade == 0) continue;
    l->_precoReal -= d / l->_quantidade;
    l->_PrecoRealTotal = Currency::fromDouble(l->_precoReal * l->_quantidade).arredondado(qBound(0, m_t.vCasasPreco, 4));
    return;
  }
}

// Returns the XML of at most one specific group, tested in this order: medicine, vehicle, fuel.
// The medicine test comes before the product check, and an open vehicle window with a chassis
// takes precedence over the fuel test.
QString MontagemItens::detalheEspecifico(TItemNF& item) const {
  if (!item._codigoANVISA.isEmpty()) return getMedicamentoFD(item);
  if (!item._isProduto) return QString();
  if (m_t.veiculo && !m_t.veiculo->chassi.trimmed().isEmpty()) return getVeicProdFD(*m_t.veiculo)->getXML();
  if (!valorNaLista(codigoNumerico(item._CFOP), cfopsCombustivel())) return QString();
  if (!item._codigoANP.isEmpty()) return getCombustivelFD(item);
  const QString msg = QStringLiteral("O produto de código ") + item._codigo +
                      QStringLiteral(", está com CFOP de combustível, mas não está com o código ANP. Corrija seu "
                                     "cadastro e tente emitir essa nota novamente.");
  // The operator sees this warning at once; the exception below carries the same text up to the
  // note's assembly, which gives up the whole XML.
  avisar(msg, QStringLiteral("Atenção"), ui::Icon::Warning);
  // A fuel item without its fuel group is refused by the authority: the note stops here.
  throw std::runtime_error(msg.toStdString());
}

// Not a pure read of the item: it can lower a price, change the sale's discount and store the
// medicine's registration, so the order of the steps matters.
Ref<TProduto400> MontagemItens::getProduto2GFD(TItemNF& item) {
  TProduto400 p;
  const QString cfop = item._CFOP.trimmed();
  const bool nfe = !m_t.isNFC;
  // For these two CFOPs the product code is replaced by the CFOP itself, as in "CFOP5603".
  if (cfop == QLatin1String("5603") || cfop == QLatin1String("6603"))
    p._cProd = QStringLiteral("CFOP") + cfop;
  else
    p._cProd = item._codigoProdutoNoDestinatario.isEmpty() ? item._codigo : item._codigoProdutoNoDestinatario;
  // Commercial and taxable barcode, unit, quantity and unit price are filled alike throughout this
  // method; a change to one side must be made to the other.
  p._cEAN = p._cEANTrib = item._codigoBarras;
  p._xProd = removerEspacosDuplos(item._descricao);
  p._NCM = item._NCM;
  p._CEST_opc = item._CEST_Opc;
  p._CFOP = codigoNumerico(cfop);
  p._uCOM = p._uTrib = item._unidade;
  p._indTot = 1;
  p._nItemPed = item._nItemPed;
  p._nFCI_Opc = item._codigoFCI;
  p._vFrete = ArredondarCasas(4, item._vFrete);
  p._vSeg = item._vSeg;
  p._vOutro = item._vOutro;
  // These three operation kinds send quantity "0", unless the complementary-of-quantity mark is
  // set.
  const bool semQuantidade =
      nfe && (m_t.natureza == natureza_item::Complementar || m_t.natureza == natureza_item::Ajuste ||
              m_t.natureza == natureza_item::CreditoIcms) &&
      !m_t.complementarDeQuantidade;
  p._qCOM = p._qTrib = semQuantidade ? QStringLiteral("0") : textoGeral(item._quantidade);
  // Must come before the line total and unit price are read, as it may change both.
  reconciliarArredondamento();
  p._vProd = item._PrecoRealTotal.toDouble();
  // The shop's own number of decimals is used only for sales typed on the screen; prices from
  // imported orders or pre-sales keep ten. With two places, 3.5 goes out as "3,50", otherwise as
  // "3,5000000000".
  const bool precoDaTela = m_t.semPedidos && (m_t.semPrevendas || (m_t.isECF && m_t.pagina == 0));
  p._vUnCOM = p._vUnTrib = precoDaTela ? comDecimais(item._precoReal, qBound(0, m_t.vCasasPreco, 10))
                                       : comDecimais(item._precoReal, 10);
  // The note discount's residue beyond two decimals goes to the first line that can take it.
  const double residuo = m_t.totais ? (m_t.totais->_vDesconto - m_t.totais->_vDesconto2Casas).toDouble() : 0;
  p._vDesc = item._vDesconto;
  // The line must be worth more than the residue to take it. A note discount of 10.005 against
  // 10.00 leaves 0.005, so a line discount of 4.00 becomes 4.005.
  if (p._vProd > residuo && !m_aplicouDesconto2Casas) {
    p._vDesc = item._vDesconto + residuo;
    m_aplicouDesconto2Casas = true;
    // A negative residue can push the line below zero: 10.00 against 10.01 leaves -0.01 on a line
    // without discount. The note's discount then becomes 10.01 and the line keeps its own.
    if (p._vDesc < 0) {
      m_t.totais->_vDesconto = m_t.totais->_vDesconto2Casas;
      p._vDesc = item._vDesconto;
    }
  }
  if (TItemNF::oItemPossuiLotes(&item)) p._rastro_Opc = getRastroXML(item);
  p._DetEspecifico = detalheEspecifico(item);
  if (m_t.declaracao) p._DI = getDIFD();
  if (m_t.numeroPedido) p._xPed = *m_t.numeroPedido;
  // Overrides the product code chosen above, and needs the numeric CFOP to be filled already.
  if (nfe && m_t.natureza == natureza_item::CreditoIcms) p._cProd = QStringLiteral("CFOP") + QString::number(p._CFOP);
  return TProduto400::Novo(std::move(p));
}

// Copies the line's ICMS figures, except where the note's purpose, the extra charges or the
// recipient's state alter base, tax or rate.
Ref<Ticms400> MontagemItens::getICMS2GFD(const TItemNF& i) const {
  Ticms400 c;
  c._orig = i._Orig_ICMS;
  // The first character is the origin, which travels in its own field: "060" gives "60".
  c._CST = i._CST_ICMS.mid(1);
  c._modBC = i._modBC_ICMS;
  c._pRedBC = i._pRedBC_ICMS;
  c._pICMS = i._pAliquota_ICMS;
  // Complementary and adjustment notes send base and tax as they stand in the line, without shares
  // for freight, insurance or other charges.
  if (m_t.finNFe == 2 || m_t.finNFe == 3) {
    c._vBC = i._vBC_ICMS;
    c._vICMS = i._vICMS;
    if (!m_t.isNFC && m_t.natureza == natureza_item::Complementar && !m_t.complementarDeValor) c._pICMS = 0;
  } else if (m_t.isNFC || i._vBC_ICMS_Frete + i._vBC_ICMS_Seg + i._vBC_ICMS_Outro <= 0) {
    c._vBC = i._vBC_ICMS + i._vBC_ICMS_Frete;
    c._vICMS = i._vICMS + i._vICMS_Frete;
  } else {
    // A base of 100 with shares of 10, 5 and 5 goes out as 120, and the tax is summed the same
    // way.
    c._vBC = i._vBC_ICMS + i._vBC_ICMS_Frete + i._vBC_ICMS_Seg + i._vBC_ICMS_Outro;
    c._vICMS = i._vICMS + i._vICMS_Frete + i._vICMS_Seg + i._vICMS_Outro;
  }
  c._modBCST = i._modBC_ST;
  c._pMVAST = i._pMVAST;
  c._pRedBCST = i._pRedBC_ST;
  c._vBCST = i._vBC_ST;
  c._pICMSST = i._pICMS_ST;
  c._vICMSST = i._vICMS_ST;
  c._vBCSTRet = i._vBC_STRet;
  c._vICMSSTRet = i._vICMS_STRet;
  c._vBCSTDest = i._vBCSTDest;
  c._vICMSSTDest = i._vICMS_STDest;
  c._motDesICMS = i._motDesICMS;
  c._pBCOp = i._pBCOp;
  c._UFST = i._UF_ST;
  c._pCredSN = i._pCredSN;
  c._vCredICMSSN = i._vCredICMSSN;
  c._vICMSDeson = i._vICMSDeson;
  c._vBCFCP = i._vBCFCP.toDouble();
  // The FCP rate and amount are sent only when recipient and issuer share a state; the base is
  // sent regardless.
  const bool noEstado = m_t.ufDestinatario == m_t.ufEmpresa;
  c._pFCP = noEstado ? i._pFCP.toDouble() : 0;
  c._vFCP = noEstado ? i._vFCP.toDouble() : 0;
  c._vBCFCPST = i._vBCFCPST.toDouble();
  c._pFCPST = i._pFCPST.toDouble();
  c._vFCPST = i._vFCPST.toDouble();
  c._vBCFCPSTRet = i._vBCFCPSTRet.toDouble();
  c._pFCPSTRet = i._pFCPSTRet.toDouble();
  c._vFCPSTRet = i._vFCPSTRet.toDouble();
  c._pST = i._pST;
  return Ticms400::Novo(std::move(c));
}

// When the line carries returned IPI, base, rate and amount go out as zero here, since
// getProdutosFD hands the returned amount to the product separately.
Ref<TIPI> MontagemItens::getIPIFD(const TItemNF& i) const {
  TIPI p;
  p._clEnq = i._clEnq_IPI;
  p._CNPJProd = i._CNPJProd_IPI;
  p._cSelo = i._cSelo_IPI;
  p._qSelo = i._qSelo_IPI;
  p._cEnq = i._cEnq_IPI;
  p._CST = i._CST_IPI;
  const bool devolvido = i._vIPIDevol_Opc > 0;
  p._vBC = devolvido ? 0 : i._vBC_IPI;
  p._pIPI = devolvido ? 0 : i._pIPI;
  p._vIPI = devolvido ? 0 : i._vIPI;
  p._importacao = !m_t.isNFC && m_t.importacao;
  return TIPI::Novo(std::move(p));
}

Ref<TII> MontagemItens::getIIFD(const TItemNF& i) const {
  // The import tax base is sent only along with a tax amount; without one it is zero.
  return TII::Novo({i._vII > 0 ? i._vBC_II : 0, i._vAduaneiro, i._vII, 0, m_t.pagina == 1});
}

Ref<TPIS> MontagemItens::getPISFD(const TItemNF& i) const {
  return TPIS::Novo({i._CST_PIS, i._vBC_PIS, i._pPIS, i._vPIS, 0, 0, !m_t.isNFC});
}

Ref<TCOFINS> MontagemItens::getCOFINSFD(const TItemNF& i) const {
  return TCOFINS::Novo({i._CST_COFINS, i._vBC_COFINS, i._pCOFINS, i._vCOFINS, 0, 0, !m_t.isNFC});
}

Ref<TFundoCombPobreza> MontagemItens::getFcpFD(const TItemNF& i) const {
  return TFundoCombPobreza::Novo({i._vBCUFDest, i._vBCFCPUFDest, i._pFCPUFDest, i._pICMSUFDest, i._pICMSInter,
                                  i._pICMSInterPart, i._vFCPUFDest, i._vICMSUFDest, i._vICMSUFRemet});
}

Ref<TimpostoNT2015003> MontagemItens::getImposto2GFD(Ref<Ticms400> ICMS, Ref<TIPI> IPI, Ref<TFundoCombPobreza> FCP,
                                                    Ref<TII> II, Ref<TCOFINS> COFINS, Ref<TPIS> PIS,
                                                    double vTotTrib) {
  return TimpostoNT2015003::Novo({vTotTrib, std::move(ICMS), std::move(IPI), std::move(PIS), std::move(COFINS),
                                  std::move(II), std::move(FCP)});
}

Ref<TInfAdProd> MontagemItens::getInfAdProdFD(const QString& texto) { return TInfAdProd::Novo(texto); }

QString MontagemItens::getRastroXML(const TItemNF& item) const {
  QString xml;
  for (const auto& lote : item._listaDeLoteValidade)
    xml += TRastro::Novo({lote->_nLote, lote->_qLote, lote->_dFab, lote->_dVal, QString()})->getXML();
  return xml;
}

// Also writes to the item: the registration number is stored and the exemption reason cleared. A
// look-up that is not set gives a price of 0 and an empty registration.
QString MontagemItens::getMedicamentoFD(TItemNF& item) const {
  const int codigo = codigoNumerico(item._codigo);
  const double vPMC = m_t.precoMaximo ? m_t.precoMaximo(codigo) : 0;
  item._codigoRegistroMS = m_t.registroMS ? m_t.registroMS(codigo) : QString();
  item._xMotivoIsencao_Opc.clear();
  return TmedNT201805::Novo(item._codigoANVISA, QString(), vPMC)->getXML();
}

QString MontagemItens::getCombustivelFD(const TItemNF& item) const {
  const QString descricao = m_t.descricaoANP ? m_t.descricaoANP(item._codigoANP) : QString();
  return TComb::Novo(item._codigoANP, descricao, QString(), 0, m_t.ufDestinatario, 0, 0, 0)->getXML();
}

Ref<Tadi> MontagemItens::getAdi() const {
  return Tadi::Novo({1, 1, m_t.declaracao ? m_t.declaracao->fabricante : QString(), 0});
}

// The declaration must be present, since it is dereferenced unchecked; getProduto2GFD tests it
// first. Each product line builds it anew, and m_DI keeps the latest.
QString MontagemItens::getDIFD() {
  const DeclaracaoDaTela& d = *m_t.declaracao;
  bool ok = false;
  // The typed decimal comma becomes a point, so "1250,75" reads as 1250.75; an empty or unreadable
  // text counts as 0.
  const double afrmm = QString(d.vlAFRMM).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  TDI di;
  di._nDI = d.nDI;
  di._dDI = d.dataDI.toString(QStringLiteral("yyyy-MM-dd"));
  di._xLocDesemb = d.localDesembaraco;
  di._UFDesmb = d.ufDesembaraco;
  di._dDesemb = d.dataDesembaraco.toString(QStringLiteral("yyyy-MM-dd"));
  // Combo indexes start at 0 and the note's codes at 1, here and for the intermediation.
  di._tpViaTransp = d.via + 1;
  di._vAFRMM_Opc = ok ? afrmm : 0;
  di._tpIntermedio = d.intermediacao + 1;
  di._CNPJ_Opc = d.cnpj;
  di._UFTerceiro_Opc = d.ufTerceiro;
  di._cExportador = d.exportador;
  di._adi = getAdi();
  m_DI = TDI::Novo(std::move(di));
  return m_DI->getXML();
}

// The mutex covers both loading and searching, so concurrent callers share one table.
QString getDescricaoANP(const QString& codigo) {
  static QMutex trava;
  static std::optional<Lista<TANP>> tabela;
  QMutexLocker guarda(&trava);
  if (!tabela) {
    // In the program's folder, whatever the case of its name, as the installation's tables are kept.
    QFile f(arquivoDoPrograma(QStringLiteral("T012-ANP.CSV")));
    if (!f.open(QIODevice::ReadOnly)) {
      // Released before the message, so that other threads are not held up while it is open. The
      // table stays unset, and the next call tries the file again.
      guarda.unlock();
      avisar(QStringLiteral("O arquivo T012-ANP.CSV, com a tabela de descrição ANP não foi encontrado! Ligue para o "
                            "atendimento da VANDREL INFORMÁTICA."),
             QStringLiteral("Aviso"), ui::Icon::Information);
      return QString();
    }
    const QString texto = deCp850(f.readAll());  // the published table's code page
    Lista<TANP> l;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
      // The code is in the sixth column and the description in the fifth; shorter lines are
      // skipped. Trimming also removes the carriage return left by Windows line ends.
      const QStringList campos = linha.split(QLatin1Char(';'));
      if (campos.size() >= 6)
        l.push_back(std::make_unique<TANP>(TANP::novo(campos[5].trimmed(), campos[4].trimmed())));
    }
    tabela = std::move(l);
  }
  return TANP::retornarDescricaoANP(&*tabela, codigo.trimmed());
}

// With a width of 5 and one unit per character, "ab cdefghi" gives "ab", "cdefg" and "hi". Runs of
// blanks count as one, and an empty paragraph yields an empty line.
QStringList quebrarNaLargura(const QString& texto, int largura, const std::function<int(const QString&)>& medir) {
  QStringList linhas;
  for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
    QString linha;
    for (QString palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString junta = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
      if (medir(junta) <= largura) {
        linha = junta;
        continue;
      }
      if (!linha.isEmpty()) linhas << linha;
      // A word wider than the box fills lines of its own, cut at the last character that fits.
      while (palavra.size() > 1 && medir(palavra) > largura) {
        // Starts at one character even if that alone is too wide, so every pass shortens the word
        // and the loop ends.
        int n = 1;
        while (n < palavra.size() && medir(palavra.left(n + 1)) <= largura) ++n;
        linhas << palavra.left(n);
        palavra = palavra.mid(n);
      }
      linha = palavra;
    }
    linhas << linha;
  }
  return linhas;
}
