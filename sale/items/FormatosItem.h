#pragma once
// The pure rules of the item screen: number texts in the configured decimals (pt-BR whatever the
// machine's locale), the GTIN of a bar code, how a typed code is searched, the scale label, the
// accepted NFC-e codes and the kit prices. No widget and no database here.
#include <QString>

#include <optional>
#include <vector>

namespace itens {

// The mask "0", "0.0" ... for a number of decimals; `padrao` outside 0..maximo.
QString mascaraDecimais(int casas, int maximo, const QString& padrao = QStringLiteral("0.00"));
// A pt-BR text read as a number; 0 when it is none.
double valorDoTexto(const QString& texto);

// Price text in the screen's decimals (0 to 10, else 2); empty or negative is "0". Texts of an
// imported pre-sale or order are kept as they came.
QString retornarPrecoFormatado(const QString& preco, int vCasasPreco, bool importado = false);
// Quantity text in the screen's decimals (0, 1, 3, 4, 5; any other count 2).
QString retornarQuantidadeFormatada(const QString& quantidade, int vCasasQtd);
// The text without its first three characters (the "R$ " of the counter's subtotal).
QString retirarPrefixoMoeda(const QString& texto);
// The value with the mask "0" or "0." and that many zeros; "0,00" when the count is negative.
QString FormatarCasasDecimais(int casas, double valor);
// A box's text normalised: trimmed, empty is "0", negative is "0" when asked, in 0 to 10 decimals.
QString FormatarEditDecimal(const QString& texto, int casas, bool semNegativo);

// The GTIN an item carries: the bar code when it is a valid GTIN-8, 12, 13 or 14 and not an
// in-store code (first character "2"), else "SEM GTIN".
QString retornarGTIN(const QString& codigoBarras);

// How a typed code is searched.
enum class Busca { CodigoBarras = 1, Referencia = 2, CodigoInterno = 3, EtiquetaBalanca = 4 };
struct EmpresaBusca {
  bool referenciaInterna = false;  // the company looks products up by their internal reference
  bool chave11ou12 = false;        // customer keys 11 and 12
  bool chave40 = false;            // customer key 40
};
Busca modoDeBusca(const QString& codigo, const EmpresaBusca& empresa);

// A scale label: the product's 7-character code and the five digits after it as a value with three
// decimals ("04,567" for the digits 0, 4, 5, 6, 7).
struct EtiquetaBalanca {
  QString codigo;
  double valor = 0;
};
std::optional<EtiquetaBalanca> lerEtiquetaBalanca(const QString& etiqueta);
// The quantity a label stands for: the weight itself, or (labels that carry the price) the price
// over the product's unit price. No quantity for a price label of a product priced 0 or less.
std::optional<double> quantidadeDaEtiqueta(const EtiquetaBalanca& e, bool etiquetaComPreco, double precoProduto);

// The codes an NFC-e accepts.
bool cfopPermitidoNFCe(const QString& cfop);
bool cstPermitidoNFCe(const QString& cstSemOrigem);

// Unit prices of a kit's components: each component's value times kit price over the sum of the
// values, divided by its quantity per kit, cut to 3 decimals. Nothing when a quantity is 0 or less
// or the values add up to 0 or less.
struct ComponenteKit {
  double valor = 0;
  double quantidadePorKit = 0;
};
std::optional<std::vector<double>> precosDosComponentes(double precoKit, const std::vector<ComponenteKit>& componentes);

// The purchase-order item number typed: its digits with six places; nothing when longer than six.
std::optional<QString> numeroItemPedido(const QString& resposta);

}  // namespace itens
