// Two stations issuing slips for one account at once: each press takes its own nosso número, key
// and remittance number under the lock, and a press that fails leaves no row and no number taken.
#include "boleto_app/BoletoTestSupport.h"

#include "boleto/app/EmissaoBoleto.h"
#include "platform/db/Transaction.h"
#include "testsupport/TempoLimite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace {

using testboleto::Conta;

class EmissaoBoletoDuasEstacoes : public testboleto::BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conta({"237", "12345", "1234", 40, 2});
    conta({"237", "123456", "1234", 900, 70});  // the same bank's other account stays as it is
    venda("100");
    for (int nr = 1; nr <= 12; ++nr) parcela("100", nr, QStringLiteral("100/%1").arg(nr), QDate(2027, 1, nr));
    conn().setLockWaitMs(quelvar::testsupport::kTempoResposta);
  }

  // One press of the print key on a station's own connection, for instalment nr.
  static std::pair<QString, int> emitir(db::Connection& c, TPessoa& cliente, int nr,
                                        const std::optional<RemessaNaEmissao>& remessa = std::nullopt) {
    auto banco = TNEGBanco::getBanco(c, "237", "12345");
    auto parcelas = TNegParcela::getParcelas(c, cliente, QDate(2027, 1, 1), QDate(2027, 1, 31), TTipoParcela::tpReceber,
                                             "100", QStringLiteral("100/%1").arg(nr));
    if (parcelas.empty()) throw ErroBoleto("sem parcela");
    parcelas.front()->selecionadaParaBoleto = true;
    TBoleto r(banco.get(), &cliente, QDate(2027, 2, 1), QDate(2026, 12, 19), QDate(2026, 12, 19), {}, {}, {}, {},
              parcelas.front()->documento, parcelas.front()->saldo, {}, banco->jurosDia, {}, banco->multaAtraso,
              banco->instrucoes, "100", false, false, 0, TNegParcela::GetDocumentosSelecionados(&parcelas), false);
    const auto fx = TEmissaoBoleto::Emitir(c, r, parcelas, 0, 3, {}, remessa);
    return {fx->ListadeBoletos.First()->NossoNumero(), r.cdBoleto};
  }

  std::unique_ptr<db::Connection> estacao() {
    auto c = std::make_unique<db::Connection>(connectionString());
    testdb::abrirConexao(*c);
    c->setLockWaitMs(quelvar::testsupport::kTempoResposta);
    return c;
  }
};

TEST_P(EmissaoBoletoDuasEstacoes, boletosDeUmaContaAoMesmoTempoTomamNumerosChavesERemessasSeguidos) {
  TPessoa& cli = cliente;
  auto segunda = std::async(std::launch::async, [this, &cli] {
    auto c = estacao();
    std::vector<std::pair<QString, int>> feitos;
    QList<int> remessas;
    for (int nr = 7; nr <= 12; ++nr) {
      feitos.push_back(emitir(*c, cli, nr));
      remessas << TNEGBanco::ProximoSequencialRemessa(*c, "237", "12345");
    }
    return std::make_pair(feitos, remessas);
  });
  std::vector<std::pair<QString, int>> feitos;
  QList<int> remessas;
  for (int nr = 1; nr <= 6; ++nr) {
    feitos.push_back(emitir(conn(), cli, nr));
    remessas << TNEGBanco::ProximoSequencialRemessa(conn(), "237", "12345");
  }
  const auto [outros, outrasRemessas] = segunda.get();
  feitos.insert(feitos.end(), outros.begin(), outros.end());
  remessas += outrasRemessas;

  QSet<qint64> numeros;
  QSet<int> chaves, seqs(remessas.begin(), remessas.end());
  for (const auto& [numero, chave] : feitos) {
    numeros.insert(numero.toLongLong());
    chaves.insert(chave);
  }
  QSet<qint64> numerosEsperados;
  QSet<int> chavesEsperadas, remessasEsperadas;
  for (int i = 0; i < 12; ++i) {
    numerosEsperados.insert(40 + i);
    chavesEsperadas.insert(1 + i);
    remessasEsperadas.insert(3 + i);
  }
  EXPECT_EQ(numeros, numerosEsperados);
  EXPECT_EQ(chaves, chavesEsperadas);
  EXPECT_EQ(seqs, remessasEsperadas);
  EXPECT_EQ(nossoNumeroGuardado("237", "12345"), 52);
  EXPECT_EQ(remessaGuardada("237", "12345"), 14);
  EXPECT_EQ(nossoNumeroGuardado("237", "123456"), 900);
  EXPECT_EQ(remessaGuardada("237", "123456"), 70);
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT NUMBOLETO) FROM boleto"), 12);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsBoleto IS NOT NULL"), 12);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '14' AND cdUsuario = 3"), 12);
}

TEST_P(EmissaoBoletoDuasEstacoes, aSegundaEstacaoEsperaONumeroQueAPrimeiraTemEmMaos) {
  db::Transaction tx(conn(), db::Lock::Write);
  EXPECT_EQ(TDAOBanco::GetNossoNumeroParaAtualizar(conn(), "237", "12345"), "40");
  std::atomic<bool> terminou{false};
  TPessoa& cli = cliente;
  auto segunda = std::async(std::launch::async, [this, &cli, &terminou] {
    auto c = estacao();
    auto r = emitir(*c, cli, 2);
    terminou = true;
    return r;
  });
  // Whatever the machine's speed, the second press cannot pass the lock held here.
  EXPECT_EQ(segunda.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  EXPECT_FALSE(terminou);
  TDAOBanco::AtualizaNossoNumero(conn(), "237", "12345");
  tx.commit();
  const auto [numero, chave] = segunda.get();
  EXPECT_EQ(numero.toLongLong(), 41);
  EXPECT_EQ(chave, 1);
  EXPECT_EQ(nossoNumeroGuardado("237", "12345"), 42);
}

TEST_P(EmissaoBoletoDuasEstacoes, umaEsperaPeloNumeroAlemDoPrazoDizQueNadaFoiGravado) {
  db::Transaction tx(conn(), db::Lock::Write);
  TDAOBanco::GetNossoNumeroParaAtualizar(conn(), "237", "12345");
  TPessoa& cli = cliente;
  auto segunda = std::async(std::launch::async, [this, &cli]() -> QString {
    auto c = estacao();
    c->setLockWaitMs(quelvar::testsupport::kTempoCurto);
    try {
      emitir(*c, cli, 2);
    } catch (const ErroBoleto& e) {
      return e.texto();
    }
    return QString();
  });
  // The station holding the number stalls well past the other's limit.
  const QString texto = segunda.get();
  EXPECT_TRUE(texto.startsWith("Não foi possível reservar o nosso número da conta 12345 do banco 237")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("Nada foi gravado"));
  tx.rollback();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto"), 0);
  EXPECT_EQ(nossoNumeroGuardado("237", "12345"), 40);
}

TEST_P(EmissaoBoletoDuasEstacoes, umaParcelaQueNaoAceitaOMarcadorDesfazTudo) {
  if (sqlite()) {
    exec("CREATE TRIGGER parcela_travada BEFORE UPDATE OF dsBoleto ON Parcela "
         "BEGIN SELECT RAISE(ABORT, 'parcela travada pela auditoria'); END");
  } else {
    exec("CREATE FUNCTION parcela_travada() RETURNS trigger LANGUAGE plpgsql AS "
         "$$ BEGIN RAISE EXCEPTION 'parcela travada pela auditoria'; END $$");
    exec("CREATE TRIGGER parcela_travada BEFORE UPDATE ON Parcela FOR EACH ROW EXECUTE FUNCTION parcela_travada()");
  }
  try {
    emitir(conn(), cliente, 1);
    FAIL() << "issued";
  } catch (const ErroBoleto& e) {
    EXPECT_TRUE(e.texto().startsWith("Erro ao atualizar nosso número da parcela. \r\n")) << e.texto().toStdString();
    EXPECT_TRUE(e.texto().contains("parcela travada pela auditoria"));
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto"), 0);
  EXPECT_EQ(nossoNumeroGuardado("237", "12345"), 40);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '14'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsBoleto IS NOT NULL"), 0);
  EXPECT_EQ(conn().transactionDepth(), 0);
  // The key drawn for the undone slip is drawn again by the next one.
  exec(sqlite() ? "DROP TRIGGER parcela_travada" : "DROP TRIGGER parcela_travada ON Parcela");
  const auto [numero, chave] = emitir(conn(), cliente, 1);
  EXPECT_EQ(numero.toLongLong(), 40);
  EXPECT_EQ(chave, 1);
}

// The remittance asked for is written in the slip's commit: under its name once committed; a stop between
// the commit and the rename is completed by the next call; a remittance that cannot be written undoes the slip.
TEST_P(EmissaoBoletoDuasEstacoes, aRemessaPedidaSaiNoCommitDoBoleto) {
  QTemporaryDir raiz;
  const QString programa = QDir(raiz.path()).filePath(QStringLiteral("Quelvar"));
  const QDir remessas(QDir(programa).filePath(QStringLiteral("Boletos/Remessa/Banco-237")));
  QDir().mkpath(remessas.path());
  // Taken already: the slip is not issued, no sequence nor number taken, nothing left beside it.
  QFile ocupado(remessas.filePath(QStringLiteral("3.rem")));
  ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
  ocupado.close();
  EXPECT_THROW(emitir(conn(), cliente, 1, RemessaNaEmissao{programa, QDate(2026, 12, 19)}), ErroBoleto);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto"), 0);
  EXPECT_EQ(nossoNumeroGuardado("237", "12345"), 40);
  EXPECT_EQ(contar("SELECT sequencialRemessa FROM BancoBoleto WHERE ContaCorrente = '12345'"), 2);
  EXPECT_EQ(remessas.entryList(QDir::Files), QStringList{QStringLiteral("3.rem")});
  ASSERT_TRUE(ocupado.remove());

  // The program's remittance goes to the bank in plain letters.
  cliente.nome = QStringLiteral("MARIA CONCEIÇÃO");
  emitir(conn(), cliente, 1, RemessaNaEmissao{programa, QDate(2026, 12, 19)});
  EXPECT_EQ(remessas.entryList(QDir::Files), QStringList{QStringLiteral("3.rem")});
  QFile escrito(remessas.filePath(QStringLiteral("3.rem")));
  ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
  const QByteArray bytes = escrito.readAll().toUpper();
  EXPECT_TRUE(bytes.contains("MARIA CONCEICAO")) << bytes.toStdString();
  EXPECT_TRUE(std::all_of(bytes.cbegin(), bytes.cend(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto WHERE gerouArquivoRemessa = 1 AND dsRemessaPendente IS NULL"), 1);
  EXPECT_EQ(contar("SELECT sequencialRemessa FROM BancoBoleto WHERE ContaCorrente = '12345'"), 3);
  // Kept by its place in the data folder, which the note's cancellation reads.
  EXPECT_EQ(conn().query(QStringLiteral("SELECT dsArquivoRemessa FROM boleto")).scalar().toString(),
            QStringLiteral("Boletos/Remessa/Banco-237/3.rem"));

  // Stopped after the commit, before the rename: the next call puts it under its name, once.
  const QString arquivo = remessas.filePath(QStringLiteral("3.rem"));
  ASSERT_TRUE(QFile::rename(arquivo, arquivo + QStringLiteral(".parcial")));
  conn().query(QStringLiteral("UPDATE boleto SET dsRemessaPendente = :a")).bind(QStringLiteral("a"), arquivo).exec();
  EXPECT_EQ(TEmissaoBoleto::ConcluirRemessasPendentes(conn()), QStringList{arquivo});
  EXPECT_EQ(remessas.entryList(QDir::Files), QStringList{QStringLiteral("3.rem")});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM boleto WHERE dsRemessaPendente IS NOT NULL"), 0);
  EXPECT_TRUE(TEmissaoBoleto::ConcluirRemessasPendentes(conn()).isEmpty());
}

QUELVAR_BOTH_DATABASES(EmissaoBoletoDuasEstacoes);

}  // namespace
