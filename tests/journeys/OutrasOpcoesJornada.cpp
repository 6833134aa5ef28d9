// Journey: the other-options window from the counter's F9. The sample customer owes one instalment of
// 100,00 (put in the shop's data while the login waits, as the ERP would leave it); the operator opens
// the settlement window from the options, takes the customer, ticks every line and pays it in cash,
// then supplies the cash with 50,00. Both land in the database: receipt, instalment, cash and movements.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"

namespace {

using namespace jornada;

const QString kOpcoes = QStringLiteral("Outras opções");
const QString kBaixa = QStringLiteral("Baixa de documentos");
const QString kSuprimento = QStringLiteral("Suprimento de caixa");

class OutrasOpcoesJornada : public PastaNova {
protected:
  // An open entry of the sample customer with one instalment of 100,00 due yesterday.
  static int parcelaDeExemplo(db::Connection &c) {
    const int cliente =
        c.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'MARIA DA SILVA (EXEMPLO)'")).scalar().toInt();
    c.exec(QStringLiteral("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) SELECT 901, 'VENDA A PRAZO', 'C' "
                          "WHERE NOT EXISTS (SELECT 1 FROM TpLancto WHERE cdTipo = 901)"));
    const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(0, 0));
    c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao) "
                           "VALUES ('9001', :p, 'N', 901, :d)"))
        .bind(QStringLiteral("p"), cliente).bind(QStringLiteral("d"), ontem).exec();
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor, dtVencimento) "
                           "VALUES ('9001', :p, 'N', '9001/1', :v, :d)"))
        .bind(QStringLiteral("p"), cliente).bind(QStringLiteral("v"), *Currency::fromString(QStringLiteral("100,00")))
        .bind(QStringLiteral("d"), ontem).exec();
    return cliente;
  }
  // Answers the boxes a step raises (each once) and closes a voucher's preview, until the window of that
  // title is ready again.
  static void responderAte(Programa &p, const QString &titulo, const QMap<QString, QString> &respostas, QStringList &vistos) {
    QSet<int> respondidas;
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      for (const auto &v : p.janelas()) {
        const QJsonObject o = v.toObject();
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        const QString t = o[QStringLiteral("titulo")].toString();
        if (t == titulo) return;
        const QString classe = o[QStringLiteral("classe")].toString();
        const bool caixa = classe == QStringLiteral("QMessageBox") || classe == QStringLiteral("QInputDialog");
        if (!caixa && t != QStringLiteral("Comprovante")) continue;  // a window still at work
        const int serie = o[QStringLiteral("serie")].toInt();
        if (respondidas.contains(serie)) continue;
        respondidas.insert(serie);
        const QString texto = o[QStringLiteral("texto")].toString();
        vistos << t + QStringLiteral(": ") + texto;
        QString tecla = caixa ? QStringLiteral("Return") : QStringLiteral("Escape");  // Escape: the voucher's preview
        for (auto r = respostas.begin(); r != respostas.end(); ++r)
          if (texto.contains(r.key())) tecla = r.value();
        p.tecla(t, tecla);
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << titulo.toStdString() << " never came back; seen: " << vistos.join(" | ").toStdString();
  }
};

TEST_P(OutrasOpcoesJornada, InstalmentSettledAndCashSuppliedFromTheOtherOptions) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  int cliente = 0;
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    cliente = parcelaDeExemplo(c);
    // The shop's registry grants the administrator the settlement (26, "Baixa") and the supply (834).
    for (const char *direito : {"26", "834"})
      c.query(QStringLiteral("INSERT INTO Permissao (dsNome, nrTag, dsIncluir, dsAlterar, dsExcluir, dsVisualizar, dsImprimir, "
                             "dsBaixa) VALUES ('ADMIN', :t, 'X', 'X', 'X', 'X', 'X', 'X')"))
          .bind(QStringLiteral("t"), QLatin1String(direito)).exec();
  }
  const QJsonObject principal = login(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  QStringList vistos;

  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoes);
  ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("BitBtn2"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn2"));
  p.tecla(kOpcoes, QStringLiteral("Space"));
  p.esperarJanela(kBaixa);
  p.teclas(kBaixa, QString::number(cliente));
  p.tecla(kBaixa, QStringLiteral("Tab"));
  EXPECT_TRUE(p.esperarTexto(kBaixa, QStringLiteral("EdtTotal"), QStringLiteral("100,00")));
  p.tecla(kBaixa, QStringLiteral("Alt+S"));  // "Selecionar todas"
  EXPECT_TRUE(p.esperarTexto(kBaixa, QStringLiteral("EdtBaixa"), QStringLiteral("100,00")));
  tabularAte(p, kBaixa, QStringLiteral("EdtDinheiro"));
  p.tecla(kBaixa, QStringLiteral("Ctrl+A"));
  p.teclas(kBaixa, QStringLiteral("100"));
  p.tecla(kBaixa, QStringLiteral("Tab"));
  p.tecla(kBaixa, QStringLiteral("F2"));
  responderAte(p, kOpcoes, {{QStringLiteral("imprimir o recibo"), QStringLiteral("N")}}, vistos);

  ASSERT_EQ(tabularAte(p, kOpcoes, QStringLiteral("btnSuprimento"))[QStringLiteral("foco")].toString(),
            QStringLiteral("btnSuprimento"));
  p.tecla(kOpcoes, QStringLiteral("Space"));
  p.esperarJanela(kSuprimento);
  p.tecla(kSuprimento, QStringLiteral("Ctrl+A"));
  p.teclas(kSuprimento, QStringLiteral("50,00"));
  p.tecla(kSuprimento, QStringLiteral("Return"));
  responderAte(p, kOpcoes, {}, vistos);
  p.tecla(kOpcoes, QStringLiteral("F4"));  // closes the options (offscreen, nothing activates the main window again)

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const Currency cem = *Currency::fromString(QStringLiteral("100,00"));
  auto parcela = c.query(QStringLiteral("SELECT vlAmortizado, dtPagamento FROM Parcela WHERE dsLancamento = '9001'"));
  parcela.exec();
  ASSERT_TRUE(parcela.next());
  EXPECT_EQ(parcela.currency(QStringLiteral("vlAmortizado")), cem);
  EXPECT_FALSE(parcela.qt().value(QStringLiteral("dtPagamento")).isNull());
  parcela.finish();
  auto recibo = c.query(QStringLiteral("SELECT vlValor FROM Recibo WHERE cdPessoa = :p"));
  recibo.bind(QStringLiteral("p"), cliente).exec();
  ASSERT_TRUE(recibo.next()) << vistos.join(" | ").toStdString();
  EXPECT_EQ(recibo.currency(QStringLiteral("vlValor")), cem);
  recibo.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM IteRecibo")).scalar().toInt(), 1);
  auto caixa = c.query(QStringLiteral("SELECT dsCaixa, dsExtenso, dsDeb_Cred, vlValor FROM Caixa ORDER BY dsCaixa"));
  caixa.exec();
  QStringList linhas;
  while (caixa.next())
    linhas << QStringList{caixa.text(QStringLiteral("dsCaixa")), caixa.text(QStringLiteral("dsExtenso")),
                          caixa.text(QStringLiteral("dsDeb_Cred")), caixa.currency(QStringLiteral("vlValor")).toString()}
                  .join(QLatin1Char('|'));
  caixa.finish();
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("Recebimento de Contas|Dinheiro|C|100,00"),
                                 QStringLiteral("Suprimento|Dinheiro|C|50,00")}))
      << vistos.join(" | ").toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM MovCaixa WHERE vlValor = 50")).scalar().toInt(), 1);
}

} // namespace

QUELVAR_BOTH_DATABASES(OutrasOpcoesJornada);
