// The NF-e header and the counter's consumer by keys alone: on a fresh installation with the sample
// company, F5 on the NF-e tab opens the header, "*" the person search, the sample customer is picked
// and F2 confirms; the header kept by the sale shows her again on F5. On the counter the first product
// code asks who the consumer is, and F2 takes the generic consumer with the sample seller.
#include "journeys/Entrada.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"

namespace {

using namespace jornada;

const QString kConsumidor = QStringLiteral("Identificação do destinatário");

class CabecalhoNFeJornada : public PastaNova {};

TEST_P(CabecalhoNFeJornada, RecipientPickedByKeysAndConsumerOfTheCounter) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  const QJsonObject principal = primeiroAcessoELogin(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();

  p.tecla(janela, QStringLiteral("F5"));
  EXPECT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  const QJsonObject escolhido = p.esperarJanela(kCabecalho);
  EXPECT_EQ(escolhido[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  EXPECT_FALSE(escolhido[QStringLiteral("focoTexto")].toString().isEmpty());
  p.tecla(kCabecalho, QStringLiteral("F2"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));

  // The sale keeps the header: it opens again with the recipient and her document.
  p.tecla(janela, QStringLiteral("F5"));
  EXPECT_EQ(tabularAte(p, kCabecalho, QStringLiteral("EdtCnpjCpf"))[QStringLiteral("focoTexto")].toString(),
            QStringLiteral("529.982.247-25"));
  EXPECT_EQ(tabularAte(p, kCabecalho, QStringLiteral("EdtEndereco"))[QStringLiteral("focoTexto")].toString(),
            QStringLiteral("RUA DE EXEMPLO"));
  p.tecla(kCabecalho, QStringLiteral("F4"));
  p.esperarJanela(janela);

  // The counter: the first code asks for the consumer before the item goes in.
  p.tecla(janela, QStringLiteral("F10"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("edtCodigoC"));
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  const QJsonObject consumidor = p.esperarJanela(kConsumidor);
  EXPECT_TRUE(consumidor[QStringLiteral("modal")].toBool());
  p.tecla(kConsumidor, QStringLiteral("F2"));
  const QJsonObject depois = p.esperarJanela(janela);
  EXPECT_EQ(depois[QStringLiteral("foco")].toString(), QStringLiteral("edtCodigoC"));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORA")).scalar().toInt(), 0);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Cliente C JOIN Funcionario F ON F.cdPessoa = C.cdPessoa_1"))
                .scalar()
                .toInt(),
            2);  // the sample customers name their seller
}

// A station that shows addresses ("Vandrel.ini" [MOSTRA_ENDERECO] flag=S): the consumer's observation
// starts with the generic consumer's address line, and confirming keeps it on the sale.
TEST_P(CabecalhoNFeJornada, ConsumerObservationStartsWithTheAddressLine) {
  ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini")))
      .gravarTexto(QStringLiteral("MOSTRA_ENDERECO"), QStringLiteral("flag"), QStringLiteral("S"));
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  const QJsonObject principal = primeiroAcessoELogin(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  p.tecla(janela, QStringLiteral("F10"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("edtCodigoC"));
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  EXPECT_EQ(tabularAte(p, kConsumidor, QStringLiteral("memo1"))[QStringLiteral("focoTexto")].toString(),
            QStringLiteral("RUA DE EXEMPLO, 100. CENTRO, SAO PAULO - SP"));
  p.tecla(kConsumidor, QStringLiteral("F2"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("edtCodigoC"));
}

} // namespace

QUELVAR_BOTH_DATABASES(CabecalhoNFeJornada);
