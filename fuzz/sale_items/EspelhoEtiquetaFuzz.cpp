// What the counter reads back from outside: the crash-recovery mirror files (whatever a crash left)
// and the scale labels typed or scanned into the code box.
#include "fuzz/FuzzArquivo.h"
#include "sale/imports/EspelhoVenda.h"
#include "sale/items/FormatosItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const QString& linha : espelho::linhasCompletas(bytes)) espelho::numero(linha);
  fuzz::gravarEntrada(data, size, QStringLiteral("EspelhoNFDest.txt"));
  const QString pasta = fuzz::gravarEntrada(data, size, QStringLiteral("EspelhoNF.txt")).section(QLatin1Char('/'), 0, -2);
  const EspelhoVenda espelho(pasta);
  std::vector<PrevendaEspelhada> prevendas;
  espelho.lerDestinatario(&prevendas);
  espelho.lerItens();
  if (const auto etiqueta = itens::lerEtiquetaBalanca(QString::fromUtf8(bytes))) {
    itens::quantidadeDaEtiqueta(*etiqueta, true, 4.99);
    itens::quantidadeDaEtiqueta(*etiqueta, false, 0);
  }
  return 0;
}
