// Journey: the volumes of an NF-e typed on the NF-e tab by keys, on either back-end. The station's
// brand and kind (Vandrel.ini [NOTA]) are proposed; the rice rung up, then the volumes panel's
// quantity, kind and numbering typed over what the screen proposed;
// the note the authority double authorises carries them in transp/vol, and its DANFE prints them in
// the volumes block.
#include "journeys/LojaJornada.h"

#include "platform/core/ArquivoIni.h"

#include <QStandardPaths>

namespace {

using namespace jornada;

class VolumesNFeJornada : public LojaJornada {
public:
  // The station's volumes brand and kind, which every new note proposes.
  void prepararPasta() override {
    ArquivoIni ini(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini")));
    ini.gravarTexto(QStringLiteral("NOTA"), QStringLiteral("Marca"), QStringLiteral("QUELVAR"));
    ini.gravarTexto(QStringLiteral("NOTA"), QStringLiteral("Especie"), QStringLiteral("CAIXA"));
  }
  // Tab to the box, its text replaced by `texto`.
  void digitarNaCaixa(const QString &janela, const QString &caixa, const QString &texto) {
    Programa &p = *m_programa;
    ASSERT_EQ(tabularAte(p, janela, caixa)[QStringLiteral("foco")].toString(), caixa);
    p.tecla(janela, QStringLiteral("Ctrl+A"));
    p.teclas(janela, texto);
    ASSERT_TRUE(p.esperarTexto(janela, caixa, texto)) << p.texto(janela, caixa).toStdString();
  }
};

TEST_P(VolumesNFeJornada, VolumesTypedOnTheTabReachTheNoteAndItsDanfe) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtEspecieNota")), QStringLiteral("CAIXA")) << "the station's kind";
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtMarcaNota")), QStringLiteral("QUELVAR")) << "the station's brand";
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtNumeroNota")), QStringLiteral("0"));
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtQtdNota")), QStringLiteral("0"));
  digitarNaCaixa(janela, QStringLiteral("EdtQtdNota"), QStringLiteral("3"));
  digitarNaCaixa(janela, QStringLiteral("EdtEspecieNota"), QStringLiteral("FARDO"));
  digitarNaCaixa(janela, QStringLiteral("EdtNumeroNota"), QStringLiteral("12"));
  if (HasFatalFailure()) return;
  p.teclas(janela, QStringLiteral("x-"));  // the numbering takes digits only
  p.teclas(janela, QStringLiteral("5"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtNumeroNota"), QStringLiteral("125")));
  p.tecla(janela, QStringLiteral("F2"));
  pagarNFe(p);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  conferirNota(QStringLiteral("55"), 1);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  const QString xml = QString::fromUtf8(nota.xml);
  EXPECT_TRUE(xml.contains(QStringLiteral("<vol><qVol>3</qVol><esp>FARDO</esp><marca>QUELVAR</marca><nVol>125</nVol>")))
      << xml.toStdString();
  // The cleared screen proposes a new note's volumes again.
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtEspecieNota")), QStringLiteral("CAIXA"));
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtMarcaNota")), QStringLiteral("QUELVAR"));
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtQtdNota")), QStringLiteral("0"));
  EXPECT_EQ(p.texto(janela, QStringLiteral("EdtNumeroNota")), QStringLiteral("0"));

  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext";
  const QString texto = textoDoDanfe(nota);
  if (HasFailure()) return;
  for (const char *v : {"FARDO", "QUELVAR"}) EXPECT_TRUE(texto.contains(QLatin1String(v))) << v << "\n" << texto.toStdString();
  const qsizetype bloco = texto.indexOf(QStringLiteral("QUANTIDADE"));
  ASSERT_GE(bloco, 0) << texto.toStdString();
  EXPECT_TRUE(texto.mid(bloco, 1200).contains(QStringLiteral("125"))) << texto.mid(bloco, 1200).toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(VolumesNFeJornada);
