// A counter sale rung up by keys alone in the running program: internal code, bar code, a line
// cleared with Esc, an item cancelled with F3, a price lowered with Ctrl+F10. Nothing of the sale is
// stored before it is paid; what ringing up leaves is the mirror of the items the next start restores
// from, and that is checked.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"

#include "platform/scale/ProtocoloBalanca.h"
#include "platform_scale/BalancaSimulada.h"

#include <QFile>
#include <QSettings>

namespace {

using jornada::Programa;

class VendaBalcaoJornada : public jornada::PastaNova {
protected:
  QString espelho() const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("EspelhoNF.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(sem arquivo)");
  }
};

TEST_P(VendaBalcaoJornada, ItensRegistradosPorTeclasFicamNoEspelhoDaVenda) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  const QJsonObject principal = jornada::primeiroAcessoELogin(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  {
    // Forty-one NFC-e of the station's series issued before: the audit rows name the 42nd.
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    c.query(QStringLiteral("UPDATE SequencialNFC SET nrSerie = '1', nrNFC = 41 WHERE cdCodigo = 1")).exec();
  }

  p.tecla(janela, QStringLiteral("F10")); // the counter tab
  ASSERT_TRUE(jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC")));

  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  // The first code asks who the consumer is: the generic one with the sample seller.
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
  EXPECT_EQ(p.texto(janela, QStringLiteral("edtCaixaLivreC")), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)   R$  27,90"));

  p.teclas(janela, QStringLiteral("7890000000024")); // a bar code
  p.tecla(janela, QStringLiteral("Return"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 36,39")));

  p.teclas(janela, QStringLiteral("55")); // typed and thought better of
  p.tecla(janela, QStringLiteral("Escape"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtCodigoC"), QString()));
  p.tecla(janela, QStringLiteral("Return")); // an empty Enter reads nothing
  EXPECT_EQ(espelho(), QStringLiteral("1|1|1|27,9\n2|2|1|8,49\n"));

  // Ctrl+F10 only lowers a price: a higher one is refused and the counter keeps its keys for the next try.
  for (const QString &preco : {QStringLiteral("99,00"), QStringLiteral("20,00")}) {
    p.esperarJanela(janela); // back at the counter, as the operator sees it
    p.tecla(janela, QStringLiteral("Ctrl+F10"));
    p.digitarEm(QStringLiteral("Alterar valor do item."), QStringLiteral("1"));
    p.digitarEm(QStringLiteral("Alterar valo do item."), preco);
  }
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 28,49")));

  p.tecla(janela, QStringLiteral("F3"));
  p.digitarEm(QStringLiteral("Cancelamento de item"), QStringLiteral("2"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 20,00")));
  EXPECT_EQ(p.texto(janela, QStringLiteral("edtCaixaLivreC")),
            QStringLiteral("Cancelado o item: (Canc) FEIJAO CARIOCA 1KG (EXEMPLO)"));
  EXPECT_EQ(espelho(), QStringLiteral("1|1|1|20\n"));

  // The cancellation's and the price change's audit rows, where the shop's reports read them.
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE dsEvento LIKE 'Cancelamento item 2-FEIJAO%' "
                                   "AND cdOpcao = '9' AND dsLancamento = '042'"))
                .scalar()
                .toInt(),
            1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE dsEvento LIKE 'Altera%o do pre%o do item 1-%' "
                                   "AND cdOpcao = '9' AND vlValor = 20 AND dsLancamento = '042'"))
                .scalar()
                .toInt(),
            1);
}

// F8 turns an order of the ERP into the counter's NFC-e: the look-up in order mode lists today's orders
// by customer, Enter brings the chosen one in, its customer is confirmed as the consumer and its lines
// are rung up at the order's prices. Orders are read back from the database, so they leave no mirror.
TEST_P(VendaBalcaoJornada, F8TrazOPedidoDoClienteParaOBalcao) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  jornada::primeiroAcesso(p);
  {
    db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    jornada::pedidoDeExemplo(c);
  }
  const QString janela = jornada::login(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  p.tecla(janela, QStringLiteral("F10")); // the counter tab
  ASSERT_TRUE(jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC")));

  p.tecla(janela, QStringLiteral("F8"));
  const QString consulta = QStringLiteral("Consultar Pedidos");
  EXPECT_EQ(p.esperarJanela(consulta)[QStringLiteral("foco")].toString(), QStringLiteral("EdtConsulta"));
  p.teclas(consulta, QStringLiteral("MARIA"));
  ASSERT_TRUE(p.esperarTexto(consulta, QStringLiteral("LblListados"), QStringLiteral("Listados -> 1")));
  p.tecla(consulta, QStringLiteral("Return"));
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  EXPECT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 25,47")));
  EXPECT_EQ(p.texto(janela, QStringLiteral("edtCaixaLivreC")), QStringLiteral("FEIJAO CARIOCA 1KG (EXEMPLO)   R$  8,49"));
  // One order to a note: a second F8 is refused before the look-up opens.
  p.tecla(janela, QStringLiteral("F8"));
  EXPECT_EQ(p.esperarJanela(QStringLiteral("Atenção"))[QStringLiteral("texto")].toString(),
            QStringLiteral("Permitido somente transformar um pedido para cada NFC-e."));
  p.tecla(QStringLiteral("Atenção"), QStringLiteral("Return"));
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("edtCodigoC"));
}

} // namespace

// The scale of the station weighs the next item: "+" opens the quantity window, which shows the weight
// the scale on the far end of a pseudo-terminal answers; Enter takes it and the code rings the item up.
TEST_P(VendaBalcaoJornada, BalancaPesaOProximoItem) {
  testbalanca::BalancaSimulada simulada;
  ASSERT_FALSE(simulada.porta().isEmpty());
  {
    Programa p(m_dados);
    jornada::conectar(p, GetParam(), *m_banco);
    ASSERT_FALSE(jornada::primeiroAcessoELogin(p).isEmpty());
  }
  {
    QSettings ini(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("MARCA_BALANCA/tipo"), QStringLiteral("TOLEDO"));
    ini.setValue(QStringLiteral("Porta_Balanca/porta"), simulada.porta());
    ini.setValue(QStringLiteral("VELOCIDADE_PORTA_BALANCA/velocidade"), QStringLiteral("9600"));
  }
  simulada.responder({balanca::respostaDePeso(balanca::TModeloBalanca::balToledo, 1.25)});
  Programa p(m_dados);
  const QString janela = jornada::login(p)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  c.exec(QStringLiteral("UPDATE Produto SET vlPreco = 10 WHERE cdProduto = 4"));  // sold by the kilo
  p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(jornada::esperarFoco(p, janela, QStringLiteral("edtCodigoC")));
  p.teclas(janela, QStringLiteral("+"));
  const QString quantidade = QStringLiteral("Multiplicar a quantidade  por:");
  p.esperarJanela(quantidade);
  ASSERT_TRUE(p.esperarTexto(quantidade, QStringLiteral("EdtQuantidade"), QStringLiteral("1,250")));
  p.tecla(quantidade, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtQtdC"), QStringLiteral("1,250")));
  p.teclas(janela, QStringLiteral("4"));
  p.tecla(janela, QStringLiteral("Return"));
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 12,50")));
  EXPECT_GE(simulada.pedidos(), 1);
}

QUELVAR_BOTH_DATABASES(VendaBalcaoJornada);
