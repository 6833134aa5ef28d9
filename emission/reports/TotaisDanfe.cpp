/*
 * Fills the closing parts of a DANFE form from the invoice's XML: totals, instalments, carrier,
 * additional data and, outside a preview, access key and protocol. The summary line reads fields
 * back from the form, so the issue date and recipient must have been set before
 * preencherTotaisDanfe is called. Instalments that don't fit their slots come back as text and end
 * up in the additional data. A freight code that isn't a number raises an exception, when totals
 * and instalments are already on the form.
 */
#include "emission/reports/PaginaDanfe.h"

#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "emission/reports/ConversoresDanfe.h"
#include "platform/core/Currency.h"
#include "platform/core/NumeroBr.h"

namespace {

// The XML writes decimals with a point, so it is exchanged for a comma before parsing. Text that
// can't be parsed counts as zero.
Currency valor(const QString& xml) { return Currency::fromString(TrocarPontoPorVirgula(xml)).value_or(Currency()); }

constexpr int kSlotsFatura = 6;

// The first six instalments in their slots; the rest, which the slots cannot hold, into the
// additional-data text.
QString duplicatas(FormularioDanfe& f, const NotaDanfe& n) {
  QStringList demais;
  int i = 0;
  for (const TNoXml& dup : n.cobr.Filhos(QStringLiteral("dup"))) {
    const QString numero = texto(dup, "nDup"), vencimento = DataXMLParaTexto(texto(dup, "dVenc")), v = texto(dup, "vDup");
    // The counter rises before the test, so slots are numbered from 1. With eight instalments, 1
    // to 6 go to the slots, and 7 and 8 are joined by "; " in the returned text. With fewer than
    // six, the remaining slots aren't touched.
    if (++i <= kSlotsFatura) {
      f.definir(QStringLiteral("QRLN_Fatura%1").arg(i), numero);
      f.definir(QStringLiteral("QRLVenc_%1").arg(i), vencimento);
      f.definir(QStringLiteral("QRLValor_%1").arg(i), v);
    } else {
      demais << numero + QStringLiteral(" ") + vencimento + QStringLiteral(" ") + v;
    }
  }
  return demais.isEmpty() ? QString() : QStringLiteral("DEMAIS DUPLICATAS: ") + demais.join(QStringLiteral("; "));
}

void transporte(FormularioDanfe& f, const NotaDanfe& n, const RegrasLayoutDanfe& r) {
  const QString mod = texto(n.transp, "modFrete");
  bool ok = false;
  const int modFrete = mod.toInt(&ok);
  // An absent or empty modFrete ends up here too, as an empty text is no number.
  if (!ok)
    throw std::runtime_error(QStringLiteral("Não foi possível imprimir o DANFE da nota %1: a modalidade do frete (modFrete) \"%2\" não é um número.")
                                 .arg(texto(n.ide, "nNF"), mod)
                                 .toStdString());
  // The range is checked before the code is used as an index. A code outside 0 to 9, or one for
  // which the layout has no label, leaves the field as it was.
  if (modFrete >= 0 && modFrete < 10 && r.fretes[static_cast<size_t>(modFrete)])
    f.definir(QStringLiteral("QrlFrete"), QString::fromUtf8(r.fretes[static_cast<size_t>(modFrete)]));
  const TNoXml t = filho(n.transp, "transporta");
  const QString cnpj = texto(t, "CNPJ");
  f.definir(QStringLiteral("QrlCNPJTransp"), cnpj.isEmpty() ? texto(t, "CPF") : cnpj);
  // `veiculo` tells which XML group holds the tag. It is needed because UF occurs in both, once
  // for the carrier and once for the number plate.
  const struct {
    const char *campo, *xml;
    bool veiculo;
  } campos[] = {{"QrlTransp", "xNome", false},   {"QrlIETransp", "IE", false},  {"QrlEnderecoTransp", "xEnder", false},
                {"QrlMunicipio", "xMun", false}, {"QrlUFTransp", "UF", false},  {"QrlPlaca", "placa", true},
                {"QrlUFPlaca", "UF", true},      {"QrlcdRNTC", "RNTC", true}};
  const TNoXml veic = filho(n.transp, "veicTransp");
  for (const auto& c : campos) f.definir(QString::fromLatin1(c.campo), texto(c.veiculo ? veic : t, c.xml));
  const TNoXml vol = filho(n.transp, "vol");
  f.definir(QStringLiteral("QrlEspecie"), texto(vol, "esp"));
  f.definir(QStringLiteral("QrlMarca"), texto(vol, "marca"));
  f.definir(QStringLiteral("QrlNumeracao"), texto(vol, "nVol"));
  // Depending on the layout, the weight is formatted with three decimals or copied as it stands in
  // the XML, with "0.00" in place of an empty one.
  const auto peso = [&](const char* xml) {
    const QString p = texto(vol, xml);
    return r.pesoFormatado ? FormatarNumeroXML(p, 3) : p.isEmpty() ? QStringLiteral("0.00") : p;
  };
  f.definir(QStringLiteral("QrlPesoLiquido"), peso("pesoL"));
  f.definir(QStringLiteral("QrlPesoBruto"), peso("pesoB"));
  const QString q = texto(vol, "qVol");
  f.definir(QStringLiteral("QrlQuantidade"), q.isEmpty() ? QString::fromLatin1(r.quantidadeVazia) : q);
}

}  // namespace

void preencherTotaisDanfe(FormularioDanfe& f, const NotaDanfe& n, const ConfiguracaoDanfe&, const RegrasLayoutDanfe& r, bool previa) {
  const struct {
    const char *xml, *campo;
  } totais[] = {{"vBC", "QrlBCICMS"},  {"vICMS", "QrlvICMS"},  {"vBCST", "QrlBCICMSST"}, {"vST", "QrlvICMSST"},
                {"vProd", "QrlvProd"}, {"vFrete", "QrlvFrete"}, {"vSeg", "QrlSeguro"},    {"vDesc", "QrlDesc"},
                {"vOutro", "QrlOutrasDesp"}, {"vNF", "QrlTotal"}};
  for (const auto& t : totais) f.definir(QString::fromLatin1(t.campo), FormatarNumeroXML(texto(n.icmsTot, t.xml), 2));
  // Layouts with this rule show IPI and returned IPI as one sum: 10.00 and 2.50 give 12.50. The
  // label changes only if something was returned.
  if (r.ipiComDevolucao) {
    const Currency devolvido = valor(texto(n.icmsTot, "vIPIDevol"));
    f.definir(QStringLiteral("QrlIPI"), formatarMascara(QStringLiteral("0.00"), (valor(texto(n.icmsTot, "vIPI")) + devolvido).toDouble()));
    if (devolvido > Currency()) f.definir(QStringLiteral("RLLabel33"), QStringLiteral("IPI DEVOL"));
  } else {
    f.definir(QStringLiteral("QrlIPI"), FormatarNumeroXML(texto(n.icmsTot, "vIPI"), 2));
  }
  // Must follow the totals loop, which sets QrlTotal.
  f.definir(QStringLiteral("rlInfo"), QStringLiteral("EMISSÃO: ") + f.texto(QStringLiteral("QrlEmissao")) + QStringLiteral(" DEST/REME: ") +
                                          f.texto(QStringLiteral("QrlDestRemt")) + QStringLiteral(" VALOR TOTAL: ") +
                                          f.texto(QStringLiteral("QrlTotal")));
  const QString demais = duplicatas(f, n);
  transporte(f, n, r);
  QString adicionais;
  // Each "***" in the text stands for a line break.
  if (n.infAdic.Existe()) adicionais = texto(n.infAdic, "infCpl").replace(QStringLiteral("***"), QStringLiteral("\n"));
  if (!demais.isEmpty()) adicionais = adicionais.isEmpty() ? demais : adicionais + QLatin1Char('\n') + demais;
  // Also called with an empty text when the XML has the group but no infCpl in it.
  if (n.infAdic.Existe() || !demais.isEmpty()) f.acrescentarMemo(QStringLiteral("RLMemo2"), adicionais);
  // A preview leaves the key, the bar code and the protocol fields untouched.
  if (previa) return;
  const QString chave = texto(n.infProt, "chNFe");
  f.definir(QStringLiteral("QrlChave"), chave);
  f.codigoBarras(QStringLiteral("RLBarcode1"), chave);
  const QString recebido = texto(n.infProt, "dhRecbto");
  // From "2024-05-10T14:30:00-03:00", left(10) takes the date and mid(11, 8) takes "14:30:00",
  // skipping the T and dropping the time zone.
  f.definir(QStringLiteral("QRLabelPROTOCOLO"), texto(n.infProt, "nProt") + QLatin1Char(' ') + DataXMLParaTexto(recebido.left(10)) +
                                                    QLatin1Char(' ') + recebido.mid(11, 8));
}
