// A long DANFC-e at the counter: the text composed for a brand, read into print operations and
// encoded to ESC/POS bytes. Target: a 300-item note
// composes and encodes in a few milliseconds, so the receipt never waits on the program.
#include <benchmark/benchmark.h>

#include "emission/receipts/Danfce.h"
#include "platform/posprinter/Codificador.h"
#include "platform/posprinter/Marcacao.h"

namespace {

VendaDanfce venda(int itens) {
  VendaDanfce v;
  for (int i = 0; i < itens; ++i)
    v.itens.push_back({true, QString::number(1000 + i), QStringLiteral("PRODUTO DE TESTE COM DESCRICAO BEM LONGA NUMERO %1").arg(i),
                       QStringLiteral("UN"), 2, 3.5, Currency::fromDouble(7)});
  v.vTotalNF = Currency::fromDouble(7.0 * itens);
  v.pagamento.dinheiro = v.vTotalNF;
  v.emissao = {"1", "1", QString(44, '1'), "1", "2026-12-17T08:30:05-04:00", false, 1, "https://consulta", "https://qr?p=1"};
  return v;
}

ConfiguracaoRecibos configuracao(const char* marca) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = QString::fromLatin1(marca);
  c.driveSpooler = 2;
  c.emitente.razaoSocial = QStringLiteral("MERCADO");
  return c;
}

void BM_DanfceComposto(benchmark::State& s) {
  const VendaDanfce v = venda(static_cast<int>(s.range(0)));
  const ConfiguracaoRecibos c = configuracao("ELGINI9");
  const QDateTime agora = QDateTime::currentDateTime();
  for (auto _ : s) benchmark::DoNotOptimize(textoDanfce(c, v, agora).juntar());
}
BENCHMARK(BM_DanfceComposto)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_DanfceAteOsBytes(benchmark::State& s) {
  const QString texto = textoDanfce(configuracao("ELGINI9"), venda(static_cast<int>(s.range(0))), QDateTime::currentDateTime()).juntar();
  for (auto _ : s)
    benchmark::DoNotOptimize(posprinter::codificar(posprinter::ConjuntoComandos::EscPos, posprinter::interpretarMarcacao(posprinter::DialetoMarcacao::Componente, texto)));
}
BENCHMARK(BM_DanfceAteOsBytes)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
