// An import NF-e by keys alone: the sample customer as the recipient, Tab to the NF-e tab's import
// box and Space open "Formulário de Importação"; the declaration is typed and F2 confirms. The
// window keeps what was typed: the "II" button, reached by Tab, shows it again.
#include "journeys/Entrada.h"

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

}  // namespace

QUELVAR_BOTH_DATABASES(DeclaracaoImportacaoJornada);
