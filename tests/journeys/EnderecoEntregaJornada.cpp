// A delivery address registered and chosen by keys: in the NF-e header, with the sample customer as the
// recipient, "Endereço Entrega" opens the recipient's addresses; the data page, Novo, the fields typed
// (the state "PA" by its letters brings its cities), Salvar and "Selecionar". The note the authority
// double receives carries the delivery group in Pará and is an interstate one; the address is stored.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

const QString kEntrega = QStringLiteral("Cadastro de Endereço de Entrega");

class EnderecoEntregaJornada : public LojaJornada {};

// The text between <tag> and </tag> inside the group `grupo` of the note.
QString campoDoGrupo(const QByteArray &xml, const char *grupo, const char *tag) {
  const QString x = QString::fromUtf8(xml);
  const QString abre = QStringLiteral("<%1>").arg(QLatin1String(grupo)), fecha = QStringLiteral("</%1>").arg(QLatin1String(grupo));
  const int i = x.indexOf(abre), f = x.indexOf(fecha);
  if (i < 0 || f < i) return QStringLiteral("(no %1)").arg(QLatin1String(grupo));
  const QString g = x.mid(i, f - i);
  const QString a = QStringLiteral("<%1>").arg(QLatin1String(tag));
  const int j = g.indexOf(a);
  if (j < 0) return {};
  return g.mid(j + a.size(), g.indexOf(QStringLiteral("</%1>").arg(QLatin1String(tag)), j) - j - a.size());
}

TEST_P(EnderecoEntregaJornada, AddressInAnotherStateByKeysReachesTheNote) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.tecla(janela, QStringLiteral("F5"));
  p.esperarJanela(kCabecalho);
  p.teclas(kCabecalho, QStringLiteral("*"));
  p.digitarEm(kBusca, QStringLiteral("MARIA"));
  tabularAte(p, kCabecalho, QStringLiteral("btnEndEntrega"));
  p.tecla(kCabecalho, QStringLiteral("Space"));

  p.esperarJanela(kEntrega);
  EXPECT_TRUE(p.esperarTexto(kEntrega, QStringLiteral("EdtConsulta"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  p.tecla(kEntrega, QStringLiteral("Alt+D"));  // the data page
  p.tecla(kEntrega, QStringLiteral("Alt+N"));  // Novo: its button is pressed a moment later
  EXPECT_TRUE(p.esperarTexto(kEntrega, QStringLiteral("edtDestinatario"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
  tabularAte(p, kEntrega, QStringLiteral("EdtNome"));
  p.teclas(kEntrega, QStringLiteral("DEPOSITO DA MARIA"));
  for (const auto &[campo, texto] :
       {std::pair{"EdtEndereco", "RUA DAS FLORES"}, std::pair{"EdtNumero", "100"}, std::pair{"EdtBairro", "CENTRO"},
        std::pair{"CbxEstado", "PA"}, std::pair{"CbxCidade", "BELEM"}, std::pair{"edtCnpj", "11144477735"}}) {
    tabularAte(p, kEntrega, QString::fromLatin1(campo));
    p.teclas(kEntrega, QString::fromLatin1(texto));
  }
  p.tecla(kEntrega, QStringLiteral("Tab"));  // leaves the document; the city was taken on its way out
  p.tecla(kEntrega, QStringLiteral("Alt+S"));  // Salvar
  const QJsonObject ok = p.esperarJanela(QStringLiteral("Informação"));
  EXPECT_EQ(ok[QStringLiteral("texto")].toString(), QStringLiteral("Inclusão Ok!"));
  p.tecla(QStringLiteral("Informação"), QStringLiteral("Return"));
  EXPECT_EQ(p.texto(kEntrega, QStringLiteral("EdtCdMunicipio")), QStringLiteral("1501402"));
  tabularAte(p, kEntrega, QStringLiteral("BitBtn1"));  // "Selecionar"
  p.tecla(kEntrega, QStringLiteral("Space"));

  p.esperarJanela(kCabecalho);
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  conferirNota(QStringLiteral("55"), 1);
  const QByteArray xml = m_sefaz->notas().first().xml;
  QStringList entrega;
  for (const char *tag : {"CPF", "xNome", "xLgr", "nro", "xBairro", "cMun", "xMun", "UF"}) entrega << campoDoGrupo(xml, "entrega", tag);
  EXPECT_EQ(entrega.join(QLatin1Char('|')).toStdString(),
            "11144477735|DEPOSITO DA MARIA|RUA DAS FLORES|100|CENTRO|1501402|Belem|PA")
      << xml.toStdString();
  EXPECT_EQ(campoDoGrupo(xml, "ide", "idDest"), QStringLiteral("2")) << "delivered in another state";

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM EnderecoEntrega WHERE dsUF = 'PA' AND cdMunicipio = '1501402' "
                                   "AND nmDestinatario = 'DEPOSITO DA MARIA' AND cpfCnpj = '11144477735'"))
                .scalar()
                .toInt(),
            1);
}

} // namespace

QUELVAR_BOTH_DATABASES(EnderecoEntregaJornada);
