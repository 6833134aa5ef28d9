// A note stopped at each step of its emission (a copy of this test program, killed with SIGKILL there),
// then a new start of the station on the same database and authority double: the note ends authorised and
// saved once, the counter moved once, the double holds one note per number and no number went under two
// keys. Also: the PostgreSQL connection cut by the server right after the answer, a phase 2 that fails, and
// the database locked when the sale is confirmed.
#include "AmbienteEmissao.h"
#include "nfe/component/ConfiguracoesNFe.h"
#include "nfe/component/NotasFiscais.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_db/DbTestSupport.h"
#include "testsupport/ProcessoFilho.h"
#include "testsupport/TempoLimite.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

using namespace quelvar::testsupport;
using emissaoteste::Estacao;

namespace {

const QString kEstacao = QStringLiteral("estacao-de-teste|caixa-1");

// The station's back-end with a point on each side of the transmission.
struct EnvioComPontos : ITransmissorNota {
  EnvioComPontos(ITransmissorNota& t, std::function<void(const char*)> p) : t(t), ponto(std::move(p)) {}
  bool ValidarXML(EstadoEmissao& e, IJanelaEmissao* j) override { return t.ValidarXML(e, j); }
  RespostaEnvio enviar(EstadoEmissao& e, const QString& s, bool sincrono) override {
    ponto("antes-do-envio");
    RespostaEnvio r = t.enviar(e, s, sincrono);
    ponto("depois-do-envio");
    return r;
  }
  RespostaConsulta consultar(EstadoEmissao& e, const QString& s) override { return t.consultar(e, s); }
  RespostaConsulta consultarChave(EstadoEmissao& e, const QString& s, const QString& chave) override {
    return t.consultarChave(e, s, chave);
  }
  QString notaAssinada(EstadoEmissao& e) override { return t.notaAssinada(e); }
  bool carregarNota(EstadoEmissao& e, const QString& xml) override { return t.carregarNota(e, xml); }
  ITransmissorNota& t;
  std::function<void(const char*)> ponto;
};

QString ambiente(const char* nome) { return qEnvironmentVariable(nome); }

// The station signs in with the certificate of the program that started it, and trusts its authority.
void usarCertificadoDoPai(Estacao& s) {
  QFile f(ambiente("QUELVAR_RECUPERACAO_PFX"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pfx = f.readAll();
  s.e.nfe.Configuracoes()->Certificados()->SetDadosPFX(pfx);
  s.e.nfe.SSL()->ArquivoCAs = ambiente("QUELVAR_RECUPERACAO_CA");
  s.cfg.certificadoDigital = ambiente("QUELVAR_RECUPERACAO_SERIE");
  if (s.cfg.dllEnvio == 1) {
    TestPki::write(s.programa.filePath(QStringLiteral("a1.pfx")), pfx);
    ConfiguracaoNFeUtil::instancia().arquivoCAs = ambiente("QUELVAR_RECUPERACAO_CA");
  }
}

// The copy's side: one counter sale on the parent's database and double, killed at the point it was given.
TEST(RecuperacaoEmissaoCopia, VendeAteOPonto) {
  const std::string ponto = ambiente("QUELVAR_RECUPERACAO_PONTO").toStdString();
  if (ponto.empty()) GTEST_SKIP() << "only as the copy the recovery test starts";
  db::Connection c(ambiente("QUELVAR_RECUPERACAO_BANCO"));
  c.open();
  ui::testing::ScriptedMessageService mensagens;
  EmissaoComponente e;
  Estacao s(c, e, 65, ambiente("QUELVAR_RECUPERACAO_DLL").toInt());
  s.estacao = kEstacao;
  usarCertificadoDoPai(s);
  s.enderecos(ambiente("QUELVAR_RECUPERACAO_URL"));
  s.estado.nfceOffline = ambiente("QUELVAR_RECUPERACAO_OFFLINE") == QLatin1String("1");
  const auto morrer = [&](const char* aqui) {
    if (ponto != aqui) return;
    std::printf("PRONTO %s\n", aqui);
    std::fflush(stdout);
    ::raise(SIGKILL);
  };
  s.venda.ponto = morrer;
  EnvioComPontos envio(s.transmissor, morrer);
  s.envio = &envio;
  s.confirmar();
  std::printf("PRONTO sem parar: %s\n", s.janela.erros.join(QLatin1Char('|')).toStdString().c_str());
  std::fflush(stdout);
}

class RecuperacaoEmissao : public testdb::BothDatabases {
 protected:
  void SetUp() override {
    BothDatabases::SetUp();
    if (IsSkipped()) return;
    VendaSimulada::criarTabelas(conn());
    m_pfx = TestPki::write(m_pasta.filePath(QStringLiteral("cliente.pfx")), pki().cliente.pfx);
  }
  // A copy of this program sells on this database and double and is killed at `ponto`: what it said.
  std::string venderEMatar(const char* ponto, int dll, bool offLine) {
    testsupport::ProcessoFilho copia(
        "RecuperacaoEmissaoCopia.VendeAteOPonto",
        {"QUELVAR_RECUPERACAO_PONTO=" + std::string(ponto), "QUELVAR_RECUPERACAO_BANCO=" + connectionString().toStdString(),
         "QUELVAR_RECUPERACAO_URL=" + m_e->server->url().toStdString(), "QUELVAR_RECUPERACAO_DLL=" + std::to_string(dll),
         "QUELVAR_RECUPERACAO_OFFLINE=" + std::string(offLine ? "1" : "0"),
         "QUELVAR_RECUPERACAO_PFX=" + m_pfx.toStdString(), "QUELVAR_RECUPERACAO_CA=" + pki().ca.toStdString(),
         "QUELVAR_RECUPERACAO_SERIE=" + pki().cliente.serial.toStdString()});
    return copia.esperarPronto(kTempoResposta);
  }
  void recomecar() {
    conn().exec(QStringLiteral("DELETE FROM LanctoTeste"));
    conn().exec(QStringLiteral("DELETE FROM DiarioEmissao"));
    conn().exec(QStringLiteral("UPDATE SeqTeste SET proximo = 1"));
    m_e = std::make_unique<EmissaoComponente>();
  }
  // The station started again: its next sale, which settles the journal first.
  std::unique_ptr<Estacao> estacao(int dll, db::Connection* c = nullptr) {
    auto s = std::make_unique<Estacao>(c ? *c : conn(), *m_e, 65, dll);
    s->estacao = kEstacao;
    s->venda.cNF = 87654321;
    return s;
  }
  // Ours against the double's: every note it holds is ours with its protocol, one note per number, and the
  // journal has no row left to settle nor a number refused as another key's.
  void conferirComADupla() {
    QMap<QString, QString> nossas;  // key -> protocol
    QSet<QString> numeros;
    for (const QString& l : cabecalhos(conn())) {
      const QStringList f = l.split(QLatin1Char('|'));
      EXPECT_FALSE(numeros.contains(f[0])) << "number " << f[0].toStdString() << " twice";
      numeros.insert(f[0]);
      nossas.insert(f[1], f[2]);
    }
    QSet<int> daDupla;
    for (const auto& n : m_e->sefaz.notas()) {
      EXPECT_FALSE(daDupla.contains(n.numero)) << n.numero;
      daDupla.insert(n.numero);
      EXPECT_EQ(nossas.value(n.chave), n.nProt) << n.chave.toStdString();
    }
    for (const QString& l : diario(conn()))
      EXPECT_TRUE(l.contains(QLatin1String("|gravado|")) || l.contains(QLatin1String("|rejeitado|"))) << l.toStdString();
    EXPECT_EQ(conn().query(QStringLiteral("SELECT COUNT(*) FROM DiarioEmissao WHERE dsMotivo LIKE '%539%'")).scalar().toInt(), 0);
  }
  QTemporaryDir m_pasta;
  QString m_pfx;
  std::unique_ptr<EmissaoComponente> m_e;
};

TEST_P(RecuperacaoEmissao, MortaEmCadaPontoTerminaGravadaUmaVez) {
  struct Caso {
    const char* ponto;
    bool offLine;
    QString aviso;  // what the new start tells; empty: the number never left and is used again
  };
  const QString autorizada = QStringLiteral("NFC-e 1 autorizada e gravada na recuperação.");
  const std::vector<Caso> casos{
      {"montagem", false, {}},
      // Recorded as sending, never sent: a number the double never saw, sent again as it was signed.
      {"antes-do-envio", false, autorizada},
      {"depois-do-envio", false, autorizada},
      {"fase2", false, autorizada},
      {"durante-fase2", false, autorizada},
      {"fase2", true,
       QStringLiteral("NFC-e 1 em contingência off-line gravada na recuperação; ela será transmitida com as demais.")},
  };
  for (const int dll : {2, 1}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.ponto) + (c.offLine ? " off-line" : "") + " back-end " + std::to_string(dll));
      recomecar();
      ASSERT_EQ(venderEMatar(c.ponto, dll, c.offLine), c.ponto);
      ui::testing::ScriptedMessageService mensagens;
      if (!c.aviso.isEmpty()) mensagens.expectMessage(ui::Button::Ok).text(c.aviso).caption(QStringLiteral("Informação"));
      auto s = estacao(dll);
      ASSERT_TRUE(s->confirmar()) << s->janela.erros.join(QLatin1Char('|')).toStdString();
      mensagens.verify();
      const bool primeira = !c.aviso.isEmpty();
      EXPECT_EQ(s->numero, primeira ? QStringLiteral("2") : QStringLiteral("1"));
      EXPECT_EQ(proximoNumero(conn(), 65), primeira ? 3 : 2);
      const QStringList linhas = cabecalhos(conn());
      ASSERT_EQ(linhas.size(), primeira ? 2 : 1) << linhas.join(QLatin1Char(' ')).toStdString();
      // Note 1 with its protocol and authorised document, or, off-line, its signed note for the queue.
      EXPECT_TRUE(linhas.first().endsWith(c.offLine ? QStringLiteral("||N|assinada") : QStringLiteral("|N|nfeProc")))
          << linhas.first().toStdString();
      EXPECT_EQ(m_e->sefaz.notas().size(), c.offLine ? 1 : primeira ? 2 : 1);
      conferirComADupla();
      if (dll == 1) ConfiguracaoNFeUtil::instancia() = {};
    }
  }
}

// The server ends the connection right after the answer: the station opens it again and saves the
// note there and then, once, with its protocol; the next sale has nothing to settle.
TEST_P(RecuperacaoEmissao, ConexaoPerdidaDepoisDaRespostaReabertaEGravadaNaHora) {
  if (sqlite()) GTEST_SKIP() << "a server connection";
  recomecar();
  const int backend = conn().query(QStringLiteral("SELECT pg_backend_pid()")).scalar().toInt();
  auto outra = another();
  {
    ui::testing::ScriptedMessageService mensagens;
    auto s = estacao(2);
    EnvioComPontos envio(s->transmissor, [&](const char* p) {
      if (std::string(p) == "depois-do-envio")
        outra->query(QStringLiteral("SELECT pg_terminate_backend(:pid)")).bind(QStringLiteral("pid"), backend).exec();
    });
    s->envio = &envio;
    s->venda.cNF = 12345678;
    EXPECT_TRUE(s->confirmar()) << "authorised: the sale leaves the screen";
    mensagens.verify();
    EXPECT_NE(conn().query(QStringLiteral("SELECT pg_backend_pid()")).scalar().toInt(), backend) << "opened again";
    ASSERT_EQ(diario(*outra), QStringList{QStringLiteral("1|gravado|") + s->estado.chaveAcessoNF});
    ASSERT_EQ(cabecalhos(*outra).size(), 1);
    EXPECT_TRUE(cabecalhos(*outra).first().endsWith(QStringLiteral("|N|nfeProc"))) << cabecalhos(*outra).first().toStdString();
  }
  ui::testing::ScriptedMessageService mensagens;
  auto s = estacao(2, outra.get());
  ASSERT_TRUE(s->confirmar()) << s->janela.erros.join(QLatin1Char('|')).toStdString();
  mensagens.verify();
  EXPECT_EQ(s->numero, QStringLiteral("2"));
  ASSERT_EQ(m_e->sefaz.notas().size(), 2u) << "nothing sent twice";
  QMap<QString, QString> nossas;
  for (const QString& l : cabecalhos(*outra)) nossas.insert(l.section(QLatin1Char('|'), 1, 1), l.section(QLatin1Char('|'), 2, 2));
  for (const auto& n : m_e->sefaz.notas()) EXPECT_EQ(nossas.value(n.chave), n.nProt) << n.chave.toStdString();
}

// A trigger fails phase 2: the window says so, the journal keeps the note authorised, and the next sale's
// recovery completes it.
TEST_P(RecuperacaoEmissao, Fase2QueFalhaCompletadaAntesDaProximaNota) {
  recomecar();
  if (sqlite()) {
    conn().exec(QStringLiteral("CREATE TRIGGER falha_fase2 BEFORE UPDATE ON LanctoTeste BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
  } else {
    conn().exec(QStringLiteral("CREATE FUNCTION falha_fase2() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'disco cheio'; END $$ LANGUAGE plpgsql"));
    conn().exec(QStringLiteral("CREATE TRIGGER falha_fase2 BEFORE UPDATE ON LanctoTeste FOR EACH ROW EXECUTE FUNCTION falha_fase2()"));
  }
  {
    ui::testing::ScriptedMessageService mensagens;
    mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("Não foi possível gravar a segunda fase")).textContains(QStringLiteral("disco cheio"));
    auto s = estacao(2);
    EXPECT_TRUE(s->confirmar());
    mensagens.verify();
    EXPECT_EQ(diario(conn()), QStringList{QStringLiteral("1|autorizado|") + s->estado.chaveAcessoNF});
  }
  conn().exec(QStringLiteral("DROP TRIGGER falha_fase2") + (sqlite() ? QString() : QStringLiteral(" ON LanctoTeste")));
  ui::testing::ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("NFC-e 1 autorizada e gravada na recuperação."));
  auto s = estacao(2);
  ASSERT_TRUE(s->confirmar()) << s->janela.erros.join(QLatin1Char('|')).toStdString();
  mensagens.verify();
  EXPECT_EQ(s->numero, QStringLiteral("2"));
  conferirComADupla();
}

// The database locked by another station when the sale is confirmed: the window tells what happened and
// the sale stays; nothing was sent and no number spent.
TEST_P(RecuperacaoEmissao, BancoTravadoNoF2VoltaParaAVenda) {
  recomecar();
  auto outra = another();
  db::Transaction trava(*outra, db::Lock::Write);
  outra->query(QStringLiteral("SELECT proximo FROM SeqTeste WHERE modelo = 65") + outra->dialect().forUpdate()).exec();
  conn().setLockWaitMs(kTempoCurto);
  ui::testing::ScriptedMessageService mensagens;
  mensagens.expectMessage(ui::Button::Ok).textContains(QStringLiteral("Não foi possível reservar o número da nota fiscal"));
  auto s = estacao(2);
  EXPECT_FALSE(s->confirmar());
  mensagens.verify();
  EXPECT_TRUE(s->janela.continuar);
  EXPECT_EQ(s->janela.info.last(), QStringLiteral("Processo interrompido. Tente novamente!"));
  EXPECT_EQ(m_e->sefaz.pedidosRecebidos(), 0);
  trava.rollback();
  conn().setLockWaitMs(kTempoResposta);
  EXPECT_EQ(proximoNumero(conn(), 65), 1);
  EXPECT_TRUE(diario(conn()).isEmpty());
}

QUELVAR_BOTH_DATABASES(RecuperacaoEmissao);

// The authority holds number 1 under key A; the station sends its note 1 under key B and is answered 539
// with A in the text: A is consulted and settled (completed when the journal has it, from another
// station), B's number stays spent, and the sale goes out with number 2. B is never sent again.
class Sefaz539 : public RecuperacaoEmissao {
 protected:
  // Note 1 of another sale (key A) authorised at the double beforehand.
  QString autorizadaAntes(Estacao& s) {
    EstadoEmissao previa;
    previa.dataServidorTexto = s.estado.dataServidorTexto;
    previa.xmlNotaGerada = VendaSimulada::nota(65, 1, 1, 11111111);
    s.e.nfe.NotasFiscais()->Clear();
    EXPECT_TRUE(s.e.nfe.NotasFiscais()->LoadFromString(previa.xmlNotaGerada));
    previa.chaveAcessoNF = s.e.nfe.NotasFiscais()->Items(0)->NumID();
    EXPECT_TRUE(s.transmissor.ValidarXML(previa, nullptr));
    const RespostaEnvio r = s.transmissor.enviar(previa, QStringLiteral("SP"), true);
    EXPECT_EQ(r.codigo, 100) << r.motivo.toStdString();
    return previa.chaveAcessoNF;
  }
};

TEST_P(Sefaz539, NotaDaChaveGuardadaResolvidaENumeroSeguinte) {
  for (const bool noDiario : {true, false}) {
    SCOPED_TRACE(noDiario ? "A in another station's journal" : "A unknown here");
    recomecar();
    auto s = estacao(2);
    s->venda.cNF = 22222222;
    const QString a = autorizadaAntes(*s);
    if (noDiario) {
      // Another station recorded A as sending and stopped; its header is there.
      DiarioEmissao outra(conn(), QStringLiteral("outra-estacao"));
      db::Transaction t(conn(), db::Lock::Write);
      const qint64 id = outra.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("1"), 2);
      t.commit();
      outra.enviando(id, a, VendaSimulada::nota(65, 1, 1, 11111111), 0, QString());
      conn().query(QStringLiteral("INSERT INTO LanctoTeste (numero, chave) VALUES (1, :k)")).bind(QStringLiteral("k"), a).exec();
    }
    const QString protocoloA = m_e->sefaz.notas().first().nProt;
    ui::testing::ScriptedMessageService mensagens;
    EXPECT_FALSE(s->confirmar());
    mensagens.verify();
    const QString erros = s->janela.erros.join(QLatin1Char('|'));
    EXPECT_TRUE(erros.startsWith(QStringLiteral("539 - "))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(a) && erros.contains(protocoloA)) << erros.toStdString();
    EXPECT_EQ(proximoNumero(conn(), 65), 2) << "the number A holds is not used again";
    const QStringList antes = cabecalhos(conn());
    if (noDiario) {
      EXPECT_EQ(antes, QStringList{QStringLiteral("1|%1|%2|N|assinada").arg(a, protocoloA)});
      EXPECT_TRUE(diario(conn()).contains(QStringLiteral("1|gravado|") + a));
    } else {
      EXPECT_TRUE(antes.isEmpty()) << antes.join(QLatin1Char(' ')).toStdString();
      EXPECT_TRUE(erros.contains(QStringLiteral("restaure o XML dessa nota"))) << erros.toStdString();
      EXPECT_TRUE(diario(conn()).contains(QStringLiteral("1|autorizado|") + a)) << diario(conn()).join(' ').toStdString();
    }
    EXPECT_TRUE(diario(conn()).contains(QStringLiteral("1|rejeitado|") + s->estado.chaveAcessoNF));

    if (!noDiario) {
      // A note the authority holds that this database never had stops the series, saying which and why.
      s->estado.cancelarTela();
      s->janela.erros.clear();
      EXPECT_FALSE(s->confirmar());
      const QString parado = s->janela.erros.join(QLatin1Char('|'));
      EXPECT_TRUE(parado.contains(QStringLiteral("A NFC-e 1 da série 1 ainda não foi resolvida")) && parado.contains(a) &&
                  parado.contains(protocoloA))
          << parado.toStdString();
      EXPECT_EQ(m_e->sefaz.notas().size(), 1u) << "nothing is sent while the series is stopped";
      // Its XML restored (its header written with its key), the series goes on.
      conn().query(QStringLiteral("INSERT INTO LanctoTeste (numero, chave) VALUES (1, :k)")).bind(QStringLiteral("k"), a).exec();
      mensagens.expectMessage(ui::Button::Ok).text(QStringLiteral("NFC-e 1 da chave %1 gravada pela restauração do seu XML.").arg(a));
    }

    // The operator confirms again: number 2, and the double never got B twice.
    s->estado.cancelarTela();
    ASSERT_TRUE(s->confirmar()) << s->janela.erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s->numero, QStringLiteral("2"));
    ASSERT_EQ(m_e->sefaz.notas().size(), 2u);
    EXPECT_EQ(m_e->sefaz.notas().first().chave, a);
    EXPECT_TRUE(diario(conn()).contains(QStringLiteral("1|gravado|") + a)) << diario(conn()).join(' ').toStdString();
  }
}

QUELVAR_BOTH_DATABASES(Sefaz539);

}  // namespace
