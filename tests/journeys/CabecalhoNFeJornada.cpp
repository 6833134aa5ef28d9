// The NF-e header and the counter's consumer by keys alone: on a fresh installation with the sample
// company, F5 on the NF-e tab opens the header, "*" the person search, the sample customer is picked
// and F2 confirms; the header kept by the sale shows her again on F5. On the counter the first product
// code asks who the consumer is, and F2 takes the generic consumer with the sample seller.
#include "journeys/Entrada.h"

#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"
#include "prefeitura/LojaDeServico.h"


namespace {

using namespace jornada;

const QString kConsumidor = QStringLiteral("Identificação do destinatário");
const QString kListas = QStringLiteral("Consulta lançamentos selecionados");

class CabecalhoNFeJornada : public PastaNova {
protected:
  // The connection, the first access and the login by keys: the main window's title.
  QString entrar(Programa &p) {
    conectar(p, GetParam(), *m_banco);
    return primeiroAcessoELogin(p)[QStringLiteral("titulo")].toString();
  }
  // The header opened with F5 and left with F4 in the kind its key chooses; the main window back.
  static void cabecalhoDoTipo(Programa &p, const QString &janela, const QString &tipo) {
    p.tecla(janela, QStringLiteral("F5"));
    p.esperarJanela(kCabecalho);
    p.tecla(kCabecalho, tipo);
    p.tecla(kCabecalho, QStringLiteral("F4"));
    p.esperarJanela(janela);
  }
  // The sample order 9401 in the database, the login, and the header of kind F6 with the focus on the
  // recipient code: the main window's title, empty when it never came.
  QString cabecalhoDePedido(Programa &p) {
    conectar(p, GetParam(), *m_banco);
    primeiroAcesso(p);
    {
      db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
      c.open();
      pedidoDeExemplo(c);
    }
    const QString janela = login(p)[QStringLiteral("titulo")].toString();
    if (janela.isEmpty()) return janela;
    p.tecla(janela, QStringLiteral("F5"));
    p.esperarJanela(kCabecalho);
    p.tecla(kCabecalho, QStringLiteral("F6"));
    EXPECT_TRUE(esperarFoco(p, kCabecalho, QStringLiteral("EdtCdDestinatario")));
    return janela;
  }
  int pessoa(const char *nome) {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    db::Query q(c, QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = :n"));
    return q.bind(QStringLiteral("n"), QString::fromUtf8(nome)).scalar().toInt();
  }
  // F2 on the header that brought the order in: the note keeps its 25,47 and the start key names the
  // recipient.
  static void confirmarPedido(Programa &p, const QString &janela) {
    p.tecla(kCabecalho, QStringLiteral("F2"));
    EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
    EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("25,47")));
    EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("lblIniciarNF"), QStringLiteral("[F5] Destinatário")));
  }
  // Whether the note-discount edit takes a typed value: back-tab to it from the item code, type 5,
  // read it back.
  static bool descontoAceitaDigitacao(Programa &p, const QString &janela) {
    // Each key is waited for until the focus has left the field it was sent from.
    const auto foco = [&] { return p.esperarJanela(janela)[QStringLiteral("foco")].toString(); };
    for (int i = 0; i < 200 && foco() != QLatin1String("EdtDesconto"); ++i) {
      const QString antes = foco();
      p.tecla(janela, QStringLiteral("Shift+Tab"));
      const QDeadlineTimer prazo(kLimiteMs);
      while (!prazo.hasExpired() && foco() == antes) QThread::msleep(20);
    }
    EXPECT_EQ(foco(), QStringLiteral("EdtDesconto"));
    const QString antes = p.texto(janela, QStringLiteral("EdtDesconto"));
    p.tecla(janela, QStringLiteral("End"));
    p.teclas(janela, QStringLiteral("5"));
    const QString depois = p.texto(janela, QStringLiteral("EdtDesconto"));
    return antes != depois;
  }
};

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

// Enter on the NF-e item code before any header: the header opens, and once the recipient is chosen
// there the product of the code typed first is read.
TEST_P(CabecalhoNFeJornada, CodeTypedBeforeAnyHeaderOpensItAndGoesOnWithTheCode) {
  Programa p(m_dados);
  const QString janela = entrar(p);
  ASSERT_FALSE(janela.isEmpty());
  ASSERT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  EXPECT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtCodigo")), QStringLiteral("1"));
}

// Ctrl+F11 shows what the sale holds, from the main window and from the header.
TEST_P(CabecalhoNFeJornada, ImportedListsViewByCtrlF11FromTheSaleAndTheHeader) {
  Programa p(m_dados);
  const QString janela = entrar(p);
  ASSERT_FALSE(janela.isEmpty());
  destinatarioDeExemplo(p, janela);
  p.esperarJanela(janela);

  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  const QString maria = p.texto(kCabecalho, QStringLiteral("EdtCdDestinatario")).trimmed();
  ASSERT_FALSE(maria.isEmpty());
  const QString destinatario = maria + QStringLiteral(" - MARIA DA SILVA (EXEMPLO)");
  p.tecla(kCabecalho, QStringLiteral("Ctrl+F11"));
  p.esperarJanela(kListas);
  EXPECT_EQ(p.texto(kListas, QStringLiteral("edtDestinatario")), destinatario);
  EXPECT_EQ(p.texto(kListas, QStringLiteral("edtTipoDocumento")), QStringLiteral("NF-e Nota de Venda"));
  EXPECT_EQ(p.texto(kListas, QStringLiteral("edtTipoXML")), QStringLiteral("Dados digitados"));
  p.tecla(kListas, QStringLiteral("F12"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  p.esperarJanela(janela);

  p.tecla(janela, QStringLiteral("Ctrl+F11"));
  p.esperarJanela(kListas);
  EXPECT_EQ(p.texto(kListas, QStringLiteral("edtDestinatario")), destinatario);
  p.tecla(kListas, QStringLiteral("F12"));
  p.esperarJanela(janela);
}

// Closing the header sets the note-discount edit: the pre-sale kind (F9) locks it, the nature kind
// (F7) opens it again.
TEST_P(CabecalhoNFeJornada, NoteDiscountLockedByThePresaleKindOpenedByTheNatureKind) {
  Programa p(m_dados);
  const QString janela = entrar(p);
  ASSERT_FALSE(janela.isEmpty());
  cabecalhoDoTipo(p, janela, QStringLiteral("F9"));
  EXPECT_FALSE(descontoAceitaDigitacao(p, janela));
  cabecalhoDoTipo(p, janela, QStringLiteral("F7"));
  EXPECT_TRUE(descontoAceitaDigitacao(p, janela));
}

// A store on the customer rule's list ("Instalacao.ini" [CNPJs] descontoNotaPrevenda) keeps the
// discount open for a note of pre-sales.
TEST_P(CabecalhoNFeJornada, NoteDiscountOpenForThePresaleKindOfAStoreOnTheRule) {
  ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
      .gravarTexto(QStringLiteral("CNPJs"), QStringLiteral("descontoNotaPrevenda"), QStringLiteral("11222333000181"));
  Programa p(m_dados);
  const QString janela = entrar(p);
  ASSERT_FALSE(janela.isEmpty());
  cabecalhoDoTipo(p, janela, QStringLiteral("F9"));
  EXPECT_TRUE(descontoAceitaDigitacao(p, janela));
}

// "*" in the header's launch field: the order look-up of kind F6 finds the customer's order, Enter puts
// its number in the field, Tab brings it in, and F2 leaves the order's line and total on the note.
TEST_P(CabecalhoNFeJornada, StarInTheLaunchFieldPicksTheOrderFromTheLookUp) {
  Programa p(m_dados);
  const QString janela = cabecalhoDePedido(p);
  ASSERT_FALSE(janela.isEmpty());
  ASSERT_TRUE(recuarAte(p, kCabecalho, QStringLiteral("EdtLancto")));
  p.teclas(kCabecalho, QStringLiteral("*"));
  const QString consulta = QStringLiteral("Consultar Pedidos");
  EXPECT_EQ(p.esperarJanela(consulta)[QStringLiteral("foco")].toString(), QStringLiteral("EdtConsulta"));
  p.teclas(consulta, QStringLiteral("MARIA"));
  ASSERT_TRUE(p.esperarTexto(consulta, QStringLiteral("LblListados"), QStringLiteral("Listados -> 1")));
  p.tecla(consulta, QStringLiteral("Return"));
  ASSERT_TRUE(esperarFoco(p, kCabecalho, QStringLiteral("EdtLancto")));
  EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("EdtLancto")), QStringLiteral("9401"));
  p.tecla(kCabecalho, QStringLiteral("Tab"));
  ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("CbxVendedor")),
            QStringLiteral("VENDEDOR (EXEMPLO) | %1").arg(pessoa("VENDEDOR (EXEMPLO)")));
  confirmarPedido(p, janela);
}

// F3 in the header of kind F6: the customer's order list, the order added with Alt+A and the list
// closed with Alt+C; the order's line and total come into the note.
TEST_P(CabecalhoNFeJornada, OrderListOfTheCustomerBringsTheChosenOrder) {
  Programa p(m_dados);
  const QString janela = cabecalhoDePedido(p);
  ASSERT_FALSE(janela.isEmpty());
  p.teclas(kCabecalho, QString::number(pessoa("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(kCabecalho, QStringLiteral("Tab"));
  ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtFantasia"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(kCabecalho, QStringLiteral("F3"));
  const QString lista = QStringLiteral("Lista de pedidos do cliente");
  p.esperarJanela(lista);
  ASSERT_TRUE(p.esperarTexto(lista, QStringLiteral("LblListados"), QStringLiteral("Listados --> 1")));
  p.tecla(lista, QStringLiteral("Alt+A"));
  p.tecla(lista, QStringLiteral("Alt+C"));
  p.esperarJanela(kCabecalho);
  confirmarPedido(p, janela);
}

// The service kind (F11) asks for the CNAE and the ISS exigibility once: chosen again it forgets the
// choice without asking, and the next time asks again. (The service-note journey follows the chosen
// CNAE into the note the municipality receives.)
TEST_P(CabecalhoNFeJornada, ServiceKindAsksForTheCnaeOnceAndAgainAfterItWasForgotten) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    c.exec(QStringLiteral("INSERT INTO CNAE (cdCnae, dsCnae, dsFlag) VALUES ('6209-1/00', 'SUPORTE TECNICO', 1), "
                          "('9511-8/00', 'REPARACAO DE COMPUTADORES', 1), ('0111-3/01', 'CULTIVO DE ARROZ', 0)"));
  }
  const QString janela = login(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  const QString cnae = quelvar::testsupport::kTituloCnae;
  const auto perguntado = [&] {
    for (const auto &v : p.janelas())
      if (v.toObject()[QStringLiteral("titulo")].toString() == cnae) return true;
    return false;
  };
  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F11"));
  EXPECT_EQ(p.esperarJanela(cnae)[QStringLiteral("foco")].toString(), QStringLiteral("cbxCnae"));
  EXPECT_EQ(p.texto(cnae, QStringLiteral("cbxCnae")), QStringLiteral("REPARACAO DE COMPUTADORES | 9511-8/00"));
  p.tecla(cnae, QStringLiteral("Down"));
  EXPECT_TRUE(p.esperarTexto(cnae, QStringLiteral("cbxCnae"), QStringLiteral("SUPORTE TECNICO | 6209-1/00")));
  p.tecla(cnae, QStringLiteral("Tab"));
  p.tecla(cnae, QStringLiteral("Down"));
  EXPECT_TRUE(p.esperarTexto(cnae, QStringLiteral("cbxExigibilidade"), QStringLiteral("Não Incidência")));
  p.tecla(cnae, QStringLiteral("Return"));
  ASSERT_TRUE(esperarFoco(p, kCabecalho, QStringLiteral("EdtCdDestinatario")));
  EXPECT_FALSE(perguntado());
  EXPECT_EQ(p.texto(kCabecalho, QStringLiteral("CbxNatureza")), QStringLiteral("Nota de Serviços"));
  // Chosen again: forgotten, not asked.
  p.tecla(kCabecalho, QStringLiteral("F11"));
  ASSERT_TRUE(esperarFoco(p, kCabecalho, QStringLiteral("EdtCdDestinatario")));
  EXPECT_FALSE(perguntado());
  // And the next time asked again; Esc gives no CNAE.
  p.tecla(kCabecalho, QStringLiteral("F11"));
  EXPECT_EQ(p.esperarJanela(cnae)[QStringLiteral("foco")].toString(), QStringLiteral("cbxCnae"));
  p.tecla(cnae, QStringLiteral("Escape"));
  ASSERT_TRUE(esperarFoco(p, kCabecalho, QStringLiteral("EdtCdDestinatario")));
  EXPECT_FALSE(perguntado());
  p.tecla(kCabecalho, QStringLiteral("F4"));
  p.esperarJanela(janela);
}

} // namespace

QUELVAR_BOTH_DATABASES(CabecalhoNFeJornada);
