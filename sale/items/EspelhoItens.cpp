/*
 * Keeps the sale's items in a text file, one line each, from which the sale can be restored. A new
 * item is appended, while a null item has the whole list written again.
 */
#include "sale/items/EspelhoItens.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>

#include "domain/model/ItemNF.h"
#include "platform/core/Caminhos.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {
// Uses the fewest digits that still read back as the same number: 2.5 gives "2,5" and 10 gives
// "10".
QString decimalCurto(double v) {
  return QString::number(v, 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}
}  // namespace

// Item 3 with code 15, quantity 2.5 and price 10 becomes "3|15|2,5|10".
QString EspelhoItens::linha(int numero, const TItemNF& item) {
  return QString::number(numero) + QLatin1Char('|') + item._codigo + QLatin1Char('|') + decimalCurto(item._quantidade) +
         QLatin1Char('|') + decimalCurto(item._precoReal);
}

QString EspelhoItens::arquivo() const {
  return localizarSemCaixa(QDir(m_pasta.isEmpty() ? PastaDoPrograma() : m_pasta).filePath(QStringLiteral("EspelhoNF.txt")));
}

void EspelhoItens::preencherEspelhoNF(const TItemNF* item) {
  // The file stays as it is while a sale is pending.
  if (m_estado.existeVendaPendente || (m_semFinanceiro && m_semFinanceiro())) return;
  QString texto;
  if (item) {
    texto = linha(item->_numeroItem, *item) + QLatin1Char('\n');
  } else if (const auto& itens = m_estado.listas.listaDeItensNF) {
    // Numbers follow the list's order from 1, whereas an appended line uses the item's own number.
    // Without a list the file ends up empty.
    int numero = 0;
    for (const auto& i : *itens) texto += linha(++numero, *i) + QLatin1Char('\n');
  }
  // A mirror that cannot be written costs the restore, never the item already in the sale. The whole
  // list goes to a temporary file renamed into place; a new item is appended.
  QSaveFile inteiro(arquivo());
  QFile novo(arquivo());
  QFileDevice& f = item ? static_cast<QFileDevice&>(novo) : static_cast<QFileDevice&>(inteiro);
  // Flush and commit belong to the test, since buffered data may fail only there.
  const bool gravou = item ? novo.open(QIODevice::Append | QIODevice::WriteOnly) && novo.write(texto.toUtf8()) >= 0 && novo.flush()
                           : inteiro.open(QIODevice::WriteOnly) && inteiro.write(texto.toUtf8()) >= 0 && inteiro.commit();
  if (!gravou)
    ui::error(QStringLiteral("Não foi possível gravar o espelho da venda (%1): %2").arg(f.fileName(), f.errorString()),
              ui::captions::atencao());
}
