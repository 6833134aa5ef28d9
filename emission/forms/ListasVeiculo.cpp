/*
 * Holds the item texts of the vehicle lists and turns a stored code into a list position or a fuel
 * text. A code is matched in two ways: as the index itself, or as the first characters of an item.
 * The order and the leading characters of the items are therefore data, not just wording.
 */
#include "emission/forms/ListasVeiculo.h"

#include <QComboBox>

namespace veiculo {

const QStringList kTiposOperacao{QStringLiteral("Outros"), QStringLiteral("Venda concessionaria"),
                                 QStringLiteral("Faturamento direto"), QStringLiteral("Venda direta")};
// The items are not in code order, so the position cannot stand for the code; the two leading
// digits have to stay in front for the prefix match.
const QStringList kTiposVeiculo{
    QStringLiteral("06 AUTOMOVEL    "), QStringLiteral("14 CAMINHAO     "), QStringLiteral("13 CAMINHONETA  "),
    QStringLiteral("24 CARGA / CAM  "), QStringLiteral("02 CICLOMOTO    "), QStringLiteral("22 ESP / ONIBUS "),
    QStringLiteral("07 MICROONIBUS  "), QStringLiteral("23 MISTO / CAM  "), QStringLiteral("04 MOTOCICLO    "),
    QStringLiteral("03 MOTONETA     "), QStringLiteral("08 ONIBUS       "), QStringLiteral("10 REBOQUE      "),
    QStringLiteral("05 TRICICLO     "), QStringLiteral("17 C. TRATOR    ")};
const QStringList kEspecies{QStringLiteral("2 CARGA"),   QStringLiteral("4 CORRIDA"),    QStringLiteral("6 ESPECIAL"),
                            QStringLiteral("3 MISTO"),   QStringLiteral("1 PASSAGEIRO"), QStringLiteral("5 TRACAO")};
const QStringList kCondicoes{QStringLiteral("1-Acabado"), QStringLiteral("2-Inacabado"),
                             QStringLiteral("3-Semi-Acabado")};
const QStringList kRestricoes{QStringLiteral("0 - Não há"),
                              QStringLiteral("1 - Alienação Fiduciária"),
                              QStringLiteral("2 - Arrendamento Mercantil"),
                              QStringLiteral("3 - Reserva de Domínio"),
                              QStringLiteral("4 - Penhor de Veículos"),
                              QStringLiteral("9 - outras")};
const QStringList kCoresDenatran{
    QStringLiteral("01-AMARELO"), QStringLiteral("02-AZUL"),    QStringLiteral("03-BEGE"),
    QStringLiteral("04-BRANCA"),  QStringLiteral("05-CINZA"),   QStringLiteral("06-DOURADA"),
    QStringLiteral("07-GRENA"),   QStringLiteral("08-LARANJA"), QStringLiteral("09-MARROM"),
    QStringLiteral("10-PRATA"),   QStringLiteral("11-PRETA"),   QStringLiteral("12-ROSA"),
    QStringLiteral("13-ROXA"),    QStringLiteral("14-VERDE"),   QStringLiteral("15-VERMELHA"),
    QStringLiteral("16-FANTASIA")};

int indiceDoNumero(int itens, const QString& codigo) {
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  // With four items "2" gives 2, while "4", "-1" and "abc" all give 0, so the caller cannot tell a
  // bad code from a real 0.
  return ok && n >= 0 && n < itens ? n : 0;
}

void selecionarPorCodigo(QComboBox& lista, const QString& codigo, int largura) {
  if (codigo.isEmpty()) return;
  // Both sides are cut to the same width: at width 2 "062" finds "06 AUTOMOVEL", but "6" finds
  // nothing because its leading zero is missing.
  for (int i = 0; i < lista.count(); ++i)
    if (lista.itemText(i).left(largura) == codigo.left(largura)) {
      lista.setCurrentIndex(i);
      return;
    }
}

QString textoCombustivel(const QString& codigo) {
  struct Combustivel {
    int codigo;
    const char* texto;
  };
  static const Combustivel tabela[] = {{1, "Alcool"},          {2, "Gasolina"},
                                       {3, "Diesel"},          {16, "Alcool/Gasolina"},
                                       {17, "Gasolina/Alcool/GNV"}, {18, "Gasolina/Eletrico"}};
  bool ok = false;
  int n = codigo.trimmed().toInt(&ok);
  // No row of the table has 99, so text that is not a number ends in the empty string, as an
  // unlisted number such as 4 does.
  if (!ok) n = 99;
  for (const auto& c : tabela)
    if (c.codigo == n) return QString::fromLatin1(c.texto);
  return QString();
}

}  // namespace veiculo
