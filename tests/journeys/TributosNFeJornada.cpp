// Taxes and totals of an NF-e by keys alone: the sample company in the normal regime, its rice taxed at
// 18 % and its beans at 12 % (set in the shop's data while the login waits, as the shop's own registry
// would leave them), the recipient picked in the header, items rung up on the NF-e panel and one
// cancelled. The note's ICMS base and value and its total follow each change on the screen.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"


namespace {

using namespace jornada;


class TributosNFeJornada : public PastaNova {};

TEST_P(TributosNFeJornada, IcmsDosItensAcompanhaCadaMudancaDaNota) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET tpEmpresa = 'N'"));
    c.exec(QStringLiteral("UPDATE Produto SET dsSituacaoTributaria = '00', dsCodTributacao = 'T18' WHERE cdProduto = 1"));
    c.exec(QStringLiteral("UPDATE Produto SET dsSituacaoTributaria = '00', dsCodTributacao = 'T12' WHERE cdProduto = 2"));
  }
  const QJsonObject principal = login(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  auto texto = [&](const char *nome) { return p.texto(janela, QLatin1String(nome)).toStdString(); };

  destinatarioDeExemplo(p, janela);
  ASSERT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));

  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Ctrl+A"));
  p.teclas(janela, QStringLiteral("2"));
  p.tecla(janela, QStringLiteral("Tab")); // leaving the quantity adds the line
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtSubTotal"), QStringLiteral("55,80")));
  EXPECT_EQ(texto("EdtBaseCalculoICMS"), "55,80");
  EXPECT_EQ(texto("EdtValorIcms"), "10,04"); // 18 % of 55,80
  EXPECT_EQ(texto("EdtTotal"), "55,80");

  // A second item at another rate, then the first one cancelled: the panel follows each change.
  p.teclas(janela, QStringLiteral("2"));
  p.tecla(janela, QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("FEIJAO CARIOCA 1KG (EXEMPLO)")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("64,29")));
  EXPECT_EQ(texto("EdtBaseCalculoICMS"), "64,29");
  EXPECT_EQ(texto("EdtValorIcms"), "11,06"); // 10,04 + 12 % of 8,49

  p.tecla(janela, QStringLiteral("F3"));
  p.digitarEm(QStringLiteral("Cancelamento de item"), QStringLiteral("1"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("8,49")));
  EXPECT_EQ(texto("EdtBaseCalculoICMS"), "8,49");
  EXPECT_EQ(texto("EdtValorIcms"), "1,02");
}

} // namespace

QUELVAR_BOTH_DATABASES(TributosNFeJornada);
