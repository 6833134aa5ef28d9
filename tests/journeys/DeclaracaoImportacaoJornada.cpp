// An import NF-e by keys alone: the sample customer as the recipient, Tab to the NF-e tab's import
// box and Space open "Formulário de Importação"; the declaration is typed and F2 confirms. The
// window keeps what was typed: the "II" button, reached by Tab, shows it again. In a shop that issues
// notes, the declaration typed so goes with the note's item to the authority.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

const QString kImportacao = QStringLiteral("Formulário de Importação");

class DeclaracaoImportacaoJornada : public PastaNova {};

TEST_P(DeclaracaoImportacaoJornada, ImportBoxOpensTheDeclarationAndKeepsIt) {
  Programa p(m_dados);
  conectar(p, GetParam(), *m_banco);
  const QJsonObject principal = primeiroAcessoELogin(p);
  ASSERT_FALSE(principal.isEmpty());
  const QString janela = principal[QStringLiteral("titulo")].toString();
  destinatarioDeExemplo(p, janela);
  EXPECT_EQ(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));

  tabularAte(p, janela, QStringLiteral("chkImportacao"));
  p.tecla(janela, QStringLiteral("Space"));
  const QJsonObject declaracao = p.esperarJanela(kImportacao);
  EXPECT_TRUE(declaracao[QStringLiteral("modal")].toBool());
  EXPECT_EQ(declaracao[QStringLiteral("foco")].toString(), QStringLiteral("edtnrDI"));
  p.teclas(kImportacao, QStringLiteral("2412345678"));
  tabularAte(p, kImportacao, QStringLiteral("edtLocalDes"));
  p.teclas(kImportacao, QStringLiteral("porto de manaus"));
  EXPECT_EQ(p.esperarJanela(kImportacao)[QStringLiteral("focoTexto")].toString(), QStringLiteral("PORTO DE MANAUS"));
  p.tecla(kImportacao, QStringLiteral("F2"));
  EXPECT_NE(p.esperarJanela(janela)[QStringLiteral("foco")].toString(), QStringLiteral("edtnrDI"));

  // The same declaration again, as typed.
  tabularAte(p, janela, QStringLiteral("btnExibirII"));
  p.tecla(janela, QStringLiteral("Space"));
  EXPECT_EQ(p.esperarJanela(kImportacao)[QStringLiteral("focoTexto")].toString(), QStringLiteral("2412345678"));
  p.tecla(kImportacao, QStringLiteral("F2"));
  p.esperarJanela(janela);
}

class DeclaracaoNaNotaJornada : public LojaJornada {};

TEST_P(DeclaracaoNaNotaJornada, ImportNFeCarriesTheDeclarationToTheAuthority) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  tabularAte(p, janela, QStringLiteral("chkImportacao"));
  p.tecla(janela, QStringLiteral("Space"));
  p.esperarJanela(kImportacao);
  p.teclas(kImportacao, QStringLiteral("2412345678"));
  tabularAte(p, kImportacao, QStringLiteral("edtLocalDes"));
  p.teclas(kImportacao, QStringLiteral("porto de manaus"));
  tabularAte(p, kImportacao, QStringLiteral("edtcdExp"));
  p.teclas(kImportacao, QStringLiteral("123"));
  tabularAte(p, kImportacao, QStringLiteral("edtcdFab"));
  p.teclas(kImportacao, QStringLiteral("456"));
  p.tecla(kImportacao, QStringLiteral("F2"));
  p.esperarJanela(janela);
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtCodigo"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtCodigo"));
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota(QStringLiteral("55"), 1);
  const QString xml = QString::fromUtf8(m_sefaz->notas().first().xml);
  for (const char *campo : {"<nDI>2412345678</nDI>", "<xLocDesemb>PORTO DE MANAUS</xLocDesemb>",
                            "<cExportador>123</cExportador>", "<cFabricante>456</cFabricante>", "<tpIntermedio>1</tpIntermedio>"})
    EXPECT_TRUE(xml.contains(QLatin1String(campo))) << campo << " in " << xml.toStdString();
}

}  // namespace

QUELVAR_BOTH_DATABASES(DeclaracaoImportacaoJornada);
QUELVAR_BOTH_DATABASES(DeclaracaoNaNotaJornada);
