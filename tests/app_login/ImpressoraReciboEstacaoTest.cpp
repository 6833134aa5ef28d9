/*
 * Prints a cash-opening receipt through the login's printer and reads it back from a text file.
 * The station asks a callback for its receipt settings, and the printed lines end up in
 * ImpressoraVirtual.txt in the folder that QUELVAR_HOME names. That variable is therefore set
 * before anything else is built.
 */
#include "app/login/ImpressoraReciboEstacao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/core/ConfiguracaoVandrel.h"

namespace {

// The login's printer with the settings scripts/run writes: SPOOLER, no port, text command set.
TEST(ImpressoraReciboEstacao, aberturaDeCaixaSaiNaImpressoraVirtual) {
  QTemporaryDir dir;
  qputenv("QUELVAR_HOME", dir.path().toUtf8());
  const ConfiguracaoVandrel ini;
  ini.gravarImpressoraFiscal(QStringLiteral("SPOOLER"));
  ini.gravarPortaImpressora(QString());
  TConfiguracaoPrincipal cfg;
  cfg.modeloImpressora = QStringLiteral("SPOOLER");
  cfg.razaoSocialEmitente = QStringLiteral("LOJA EXEMPLO");
  cfg.CNPJ_Emitente = QStringLiteral("12345678000195");
  cfg.vCodigoOperador = QStringLiteral("1");
  cfg.vGaveta = QStringLiteral("S");
  EstacaoImpressao estacao;
  ImpressoraReciboEstacao impressora(estacao, cfg, nullptr);
  // The callback holds cfg by reference; cfg is declared before estacao, so it is destroyed after
  // it.
  estacao.definirConfiguracao([&] { return configuracaoRecibos(cfg, nullptr); });

  impressora.impressaoSuprimSangriaAbertura(QStringLiteral("ABERTURA DE CAIXA Turno: 1"), QStringLiteral("Valor"), QString(),
                                            QStringLiteral("15"), Currency::fromDouble(100));

  QFile f(dir.filePath(QStringLiteral("ImpressoraVirtual.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  // value() gives an empty string for a missing line, so a short printout fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(linhas.value(0), QStringLiteral("LOJA EXEMPLO"));
  EXPECT_EQ(linhas.value(1), QStringLiteral("CNPJ-12.345.678/0001-95"));
  EXPECT_TRUE(linhas.contains(QStringLiteral(" ABERTURA DE CAIXA Turno: 1 ")));
  // The label gains "R$" and the amount 100 becomes "100,00", aligned with the width 47.
  EXPECT_TRUE(linhas.contains(AlinharRotuloValor(47, QStringLiteral("Valor R$"), QStringLiteral("100,00"))));
  EXPECT_TRUE(linhas.contains(QStringLiteral("Usuario: 1-")));
}

}  // namespace
