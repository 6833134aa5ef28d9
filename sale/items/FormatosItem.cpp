/*
 * Turns the texts typed or scanned on the item screen into numbers, search modes and formatted
 * texts, without keeping any state. Numbers are read through valorDoTexto and most are written
 * back through a mask from mascaraDecimais, so reading and writing share one decimal convention.
 * Where an input has no usable answer, the functions return an empty optional or a fixed text
 * instead of throwing.
 */
#include "sale/items/FormatosItem.h"

#include "dfe/validators/FxValidador.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"

namespace itens {

// Three decimals give "0.000" and none gives "0". A count outside the range falls back to `padrao`
// instead of being clamped, so 11 with a maximum of 10 gives two decimals by default.
QString mascaraDecimais(int casas, int maximo, const QString& padrao) {
  if (casas < 0 || casas > maximo) return padrao;
  return casas == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(casas, QLatin1Char('0'));
}

double valorDoTexto(const QString& texto) {
  return lerNumeroBr(texto.trimmed(), 0.0);
}

// The empty and negative cases are settled before the import test, so even an imported price
// becomes "0" then. Any other imported text is only trimmed.
QString retornarPrecoFormatado(const QString& preco, int vCasasPreco, bool importado) {
  QString t = preco.trimmed();
  if (t.isEmpty() || valorDoTexto(t) < 0) t = QStringLiteral("0");
  if (importado) return t;
  return formatarMascara(mascaraDecimais(vCasasPreco, 10), valorDoTexto(t));
}

QString retornarQuantidadeFormatada(const QString& quantidade, int vCasasQtd) {
  QString t = quantidade.trimmed();
  if (t.isEmpty() || valorDoTexto(t) < 0) t = QStringLiteral("0");
  return formatarMascara(mascaraDecimais(vCasasQtd, 5), valorDoTexto(t));
}

QString retirarPrefixoMoeda(const QString& texto) { return texto.mid(3); }

QString FormatarCasasDecimais(int casas, double valor) {
  if (casas < 0) return QStringLiteral("0,00");
  return formatarMascara(mascaraDecimais(casas, 1000), valor);
}

QString FormatarEditDecimal(const QString& texto, int casas, bool semNegativo) {
  QString t = texto.trimmed();
  if (t.isEmpty()) t = QStringLiteral("0");
  double v = valorDoTexto(t);
  if (semNegativo && v < 0) v = 0;
  return formatarMascara(mascaraDecimais(casas, 10), v);
}

QString retornarGTIN(const QString& codigoBarras) {
  const QString codigo = codigoBarras.trimmed();
  QString digitos;
  for (QChar c : codigo)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
  // Codes starting with "2" are refused before the check digit is looked at, since an in-store
  // code may well have a correct one.
  if (digitos.size() < 8 || codigo.startsWith(QLatin1Char('2'))) return QStringLiteral("SEM GTIN");
  // Only a whole number of a GTIN length with its check digit right goes out as the GTIN.
  if (digitos != codigo || !ValidarCodigoGTIN(codigo).isEmpty()) return QStringLiteral("SEM GTIN");
  return codigo;
}

// The order of the tests matters. Length comes first, so a code of up to 6 characters is never
// taken for a label even when it starts with "2". Key 40 only switches the label reading off,
// which leaves such a code to be searched as a bar code.
Busca modoDeBusca(const QString& codigo, const EmpresaBusca& e) {
  if (codigo.size() <= 6) return (e.referenciaInterna || e.chave11ou12) ? Busca::Referencia : Busca::CodigoInterno;
  if (codigo.startsWith(QLatin1Char('2')) && !e.referenciaInterna && !e.chave11ou12 && !e.chave40)
    return Busca::EtiquetaBalanca;
  if (e.referenciaInterna) return Busca::Referencia;
  if (e.chave11ou12) return codigo.size() == 13 ? Busca::CodigoBarras : Busca::Referencia;
  return Busca::CodigoBarras;
}

// "200123404567" gives the code "2001234" and the value 4.567. Characters after the twelfth, such
// as a check digit, are ignored.
std::optional<EtiquetaBalanca> lerEtiquetaBalanca(const QString& etiqueta) {
  if (etiqueta.size() < 7) return std::nullopt;
  EtiquetaBalanca e;
  e.codigo = etiqueta.left(7);
  const QString texto = etiqueta.mid(7, 2) + QLatin1Char(',') + etiqueta.mid(9, 3);
  e.valor = valorDoTexto(texto);
  return e;
}

// A price label was read with three decimals although its price has two, hence the factor 10.
// Digits 01234 arrive as 1.234 and mean 12.34; at a unit price of 6.17 the quantity is 2.
std::optional<double> quantidadeDaEtiqueta(const EtiquetaBalanca& e, bool etiquetaComPreco, double precoProduto) {
  if (!etiquetaComPreco) return e.valor;
  if (precoProduto <= 0) return std::nullopt;
  return e.valor / precoProduto * 10.0;
}

bool cfopPermitidoNFCe(const QString& cfop) {
  static const QStringList aceitos = {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"};
  return aceitos.contains(cfop.trimmed());
}

// The comparison is exact after trimming, so the origin digit must already be gone: "60" passes
// and "060" does not.
bool cstPermitidoNFCe(const QString& cst) {
  static const QStringList aceitos = {"00", "20", "40", "41", "60", "102", "103", "300", "400", "500"};
  return aceitos.contains(cst.trimmed());
}

std::optional<std::vector<double>> precosDosComponentes(double precoKit, const std::vector<ComponenteKit>& componentes) {
  double soma = 0;
  for (const auto& c : componentes) {
    if (c.quantidadePorKit <= 0) return std::nullopt;
    soma += c.valor;
  }
  if (componentes.empty() || soma <= 0) return std::nullopt;
  // This equals the kit price over the sum. Values 10 and 30 in a kit sold at 20 give 0.5; with
  // quantities 1 and 2 the unit prices become 5 and 7.5. Since each price is cut, the components
  // may add up to slightly less than the kit price.
  const double fator = 1.0 - (soma - precoKit) / soma;
  std::vector<double> precos;
  precos.reserve(componentes.size());
  for (const auto& c : componentes) precos.push_back(TruncarCasasDecimais(3, c.valor * fator / c.quantidadePorKit));
  return precos;
}

std::optional<QString> numeroItemPedido(const QString& resposta) {
  QString digitos;
  for (QChar c : resposta)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
  // Leading zeros are dropped before the length test, so "00000012" is accepted as "000012". The
  // loop spares the last digit, and an answer without digits gives "000000".
  qsizetype zeros = 0;
  while (zeros + 1 < digitos.size() && digitos[zeros] == QLatin1Char('0')) ++zeros;
  digitos = digitos.mid(zeros);
  if (digitos.size() > 6) return std::nullopt;
  return digitos.rightJustified(6, QLatin1Char('0'));
}

}  // namespace itens
