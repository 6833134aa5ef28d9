// Two workstations confirming NFC-e at the same time against one authority double, each with its own
// connection, emission state, NF-e component and thread, numbered from the shop's shared counters: the
// job holds the counter locked from the draw to the outcome, so no number is drawn twice, none is lost,
// and every note is authorised and stored once.
#include "AmbienteEmissao.h"
#include "domain_schema/EsquemaTestSupport.h"
#include "emission/saving/NumeracaoNotas.h"
#include "platform/ui/testing/ScriptedMessageService.h"

#include <set>
#include <thread>

using namespace quelvar::testsupport;
using emissaoteste::Estacao;

namespace {

// The NFC-e series 1 counter of `SequencialNFC`, drawn and advanced inside the job's transaction.
struct NumeracaoDaLoja : INumeracaoEmissao {
  explicit NumeracaoDaLoja(db::Connection& c) : conexao(c), numeracao(c) {}
  QString getNumeroNotaFiscal() override {
    nota = NotaNumerada{};
    nota.isNFC = true;
    return numeracao.getNumeroNotaFiscal(nota);
  }
  void salvarTabSequecial() override { numeracao.salvarTabSequecial(nota); }
  db::Connection& conexao;
  NumeracaoNotas numeracao;
  NotaNumerada nota;
};

struct Resultado {
  QStringList numeros, chaves, falhas;
};

class EmissaoDuasEstacoes : public testdominio::BancoMigrado {
 protected:
  void SetUp() override {
    BancoMigrado::SetUp();
    if (IsSkipped()) return;
    VendaSimulada::criarTabelas(conn());
    conn().setLockWaitMs(120000);
  }
  // One workstation confirming `notas` sales one after the other on its own connection.
  static void vender(db::Connection& c, EmissaoComponente& componente, const QString& sefaz, int notas, Resultado& r) {
    Estacao s(c, componente, 65);
    s.enderecos(sefaz);
    NumeracaoDaLoja numeracao(c);
    s.numeracao = &numeracao;
    for (int i = 0; i < notas; ++i) {
      const bool tratada = s.confirmar();
      if (!tratada || !s.estado.notaAutorizada || s.estado.protocoloNF.isEmpty())
        r.falhas << s.numero + QStringLiteral(": ") + s.janela.erros.join(QLatin1Char('|'));
      r.numeros << s.numero;
      r.chaves << s.estado.chaveAcessoNF;
    }
  }
  EmissaoComponente e;
  ui::testing::ScriptedMessageService mensagens;
};

TEST_P(EmissaoDuasEstacoes, VinteNFCeCadaUmaAoMesmoTempoSemNumeroRepetidoNemPerdido) {
  constexpr int kNotas = 20;
  EmissaoComponente segundaEstacao;
  const QString sefaz = e.server->url(), texto = connectionString();
  Resultado r[2];
  std::thread outra([&] {
    db::Connection c(texto);
    c.open();
    c.setLockWaitMs(120000);
    vender(c, segundaEstacao, sefaz, kNotas, r[1]);
  });
  vender(conn(), e, sefaz, kNotas, r[0]);
  outra.join();

  std::set<int> numeros;
  QSet<QString> chaves;
  for (const Resultado& estacao : r) {
    EXPECT_TRUE(estacao.falhas.isEmpty()) << estacao.falhas.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(estacao.numeros.size(), kNotas);
    for (qsizetype i = 0; i < estacao.numeros.size(); ++i) {
      EXPECT_EQ(estacao.numeros[i].size(), 3) << estacao.numeros[i].toStdString();
      EXPECT_TRUE(numeros.insert(estacao.numeros[i].toInt()).second) << "número repetido " << estacao.numeros[i].toStdString();
      EXPECT_TRUE(i == 0 || estacao.numeros[i].toInt() > estacao.numeros[i - 1].toInt());
      chaves.insert(estacao.chaves[i]);
    }
  }
  ASSERT_EQ(numeros.size(), 2u * kNotas);
  EXPECT_EQ(*numeros.begin(), 1);
  EXPECT_EQ(*numeros.rbegin(), 2 * kNotas) << "lacuna na numeração";
  EXPECT_EQ(chaves.size(), 2 * kNotas);
  EXPECT_EQ(contar(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'")), 2 * kNotas);

  // Every note the double authorised is stored once, with the protocol the double gave it.
  const QStringList guardados = cabecalhos(conn());
  EXPECT_EQ(guardados.size(), 2 * kNotas);
  ASSERT_EQ(e.sefaz.notas().size(), 2 * kNotas);
  for (const auto& n : e.sefaz.notas()) {
    EXPECT_EQ(n.cStat, 100) << n.chave.toStdString();
    EXPECT_TRUE(chaves.contains(n.chave));
    EXPECT_TRUE(guardados.contains(QStringLiteral("%1|%2|%3|N|nfeProc").arg(n.numero).arg(n.chave, n.nProt)))
        << n.chave.toStdString();
  }
}

QUELVAR_BOTH_DATABASES(EmissaoDuasEstacoes);

}  // namespace
