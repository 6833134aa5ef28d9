/*
 * Checks how TArquivosConf builds folder names from its settings and switches. A DonoTeste owner
 * supplies the document kind that goes into the path, and GetPath joins the enabled parts below
 * PathSalvar or below a folder passed in. The parts are settled on the first GetPath call, so the
 * switches have to be set before it, and each combination is tried on a fresh TConfiguracoes.
 */
#include "DonoTeste.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TArquivosConf, DefaultsAndTrimmedFolders)
{
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    EXPECT_TRUE(c->Arquivos()->PathSalvar().endsWith(QStringLiteral("Docs/")));
    EXPECT_TRUE(c->Arquivos()->PathSchemas().endsWith(QStringLiteral("Schemas/")));
    // The default ini path is built from ResourceName, so the name has to be set before
    // IniServicos() is read.
    c->WebServices()->ResourceName = QStringLiteral("FxNFeServicos");
    EXPECT_TRUE(c->Arquivos()->IniServicos().endsWith(QStringLiteral("/FxNFeServicos.ini")));
    // Outer blanks are cut and a closing slash is added, so callers can append a file name
    // directly.
    c->Arquivos()->SetPathSalvar(QStringLiteral("  /tmp/x  "));
    EXPECT_EQ(c->Arquivos()->PathSalvar(), QStringLiteral("/tmp/x/"));
}

TEST(TArquivosConf, DayAndMonthSwitchesFollowEachOther)
{
    TConfiguracoes c;
    // Day folders sit inside month folders, so the two switches keep one rule: day implies month.
    // Turning day on turns month on, and turning month off turns day off.
    c.Arquivos()->SetSepararPorDia(true);
    EXPECT_TRUE(c.Arquivos()->SepararPorMes());
    c.Arquivos()->SetSepararPorMes(false);
    EXPECT_FALSE(c.Arquivos()->SepararPorDia());
}

TEST(TArquivosConf, FoldersInTheOrderOfTheSwitches)
{
    QTemporaryDir dir;
    DonoTeste dono;
    auto* c = new TConfiguracoes(&dono);
    TArquivosConf* a = c->Arquivos();
    a->SetPathSalvar(dir.path());
    a->SepararPorCNPJ = true;
    a->SetSepararPorMes(true);
    // A fixed date keeps the expected folders independent of the day the test runs.
    const QDateTime data(QDate(2024, 3, 5), QTime(10, 0));
    // The CNPJ is reduced to its digits. Without SepararPorAno the month folder carries the year
    // as well, giving 202403.
    EXPECT_EQ(a->GetPath(QString(), QString(), QStringLiteral("11.222.333/0001-81"), QString(), data),
              dir.path() + QStringLiteral("/11222333000181/202403"));
    // GetPath does more than compose text: it also creates the folder.
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/11222333000181/202403")).exists());

    auto* d = new TConfiguracoes(&dono);
    d->Arquivos()->SetPathSalvar(dir.path());
    d->Arquivos()->SepararPorModelo = true;
    d->Arquivos()->SepararPorAno = true;
    d->Arquivos()->SetSepararPorDia(true);
    // With the year in a folder of its own, the date splits into 2024/03/05. NFe comes from the
    // owner's GetNomeModeloDFe.
    EXPECT_EQ(d->Arquivos()->GetPath(QString(), QString(), QString(), QString(), data),
              dir.path() + QStringLiteral("/NFe/2024/03/05"));
    d->Arquivos()->SepararPorModelo = false;  // the order was fixed by the first request
    EXPECT_EQ(d->Arquivos()->GetPath(QString(), QString(), QString(), QString(), data),
              dir.path() + QStringLiteral("/NFe/2024/03/05"));

    auto* e = new TConfiguracoes(&dono);
    // The literal is appended only when the folder does not already end in it: /NFe with NFe stays
    // as it is, while Evento is added below the root.
    e->Arquivos()->AdicionarLiteral = true;
    EXPECT_EQ(e->Arquivos()->GetPath(dir.path() + QStringLiteral("/NFe"), QStringLiteral("NFe")), dir.path() + QStringLiteral("/NFe"));
    EXPECT_EQ(e->Arquivos()->GetPath(dir.path(), QStringLiteral("Evento")), dir.path() + QStringLiteral("/Evento"));
}
