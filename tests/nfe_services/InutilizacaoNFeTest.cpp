/*
 * Drives the service that voids a range of unused note numbers, from its justification text to the
 * files and log it leaves. The tests fill the fields of TNFeInutilizacao, call Executar and then
 * read status, message, ID and file name from the same object. Those that reach the network talk
 * to the simulated authority, whose received requests show which address was called or that
 * nothing was sent. The justification is checked when it is set, whereas model and signature
 * problems surface in Executar.
 */
#include "ApoioEventos.h"

#include "dfe/util/FxErros.h"
#include "https/XmlSecCli.h"
#include "nfe/component/NFeInutilizacao.h"
#include "platform/crypto/SchemaValidator.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

TEST(InutilizacaoNFe, JustificativaComQuinzeCaracteresAposAparar)
{
    struct Caso {
        QString texto;
        QString erro;
    };
    const QString vazia = QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
    const QString curta = QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                                         "minimo 15 caracteres");
    const QList<Caso> casos = {{QString(), vazia},
                               {QStringLiteral("     "), vazia},
                               {QStringLiteral("  Numero pulado!   "), curta},  // 14 after trimming
                               {QStringLiteral("  Numero pulado!!  "), QString()}};
    // One object serves the whole table, and the accepted text comes last, so it is the value the
    // refusals further down must leave untouched.
    TFxNFe nfe;
    TNFeInutilizacao inu(&nfe);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // mensagemDe gives an empty text when nothing is raised, which is how the accepted row
        // passes the same comparison.
        const QString msg = mensagemDe([&] { inu.SetJustificativa(c.texto); });
        EXPECT_EQ(msg, c.erro);
        if (c.erro.isEmpty())
            EXPECT_EQ(inu.Justificativa(), QStringLiteral("Numero pulado!!"));
    }

    // An error the log takes is told once, and the refused text is not kept.
    QStringList logs;
    nfe.OnGerarLog = [&](const QString &l, bool &tratado) {
        logs << l;
        tratado = true;
    };
    // The handler marks the error as dealt with, so the setter returns without raising.
    EXPECT_EQ(mensagemDe([&] { inu.SetJustificativa(QStringLiteral("   ")); }), QString());
    EXPECT_EQ(logs, QStringList{QStringLiteral("ERRO: ") + vazia});
    EXPECT_EQ(inu.Justificativa(), QStringLiteral("Numero pulado!!"));
}

TEST(InutilizacaoNFe, FaixaInutilizadaPorHttpsEGuardadaMesmoRepetida)
{
    Emissao e(true);
    e.nfe.Configuracoes()->Arquivos()->PathInu = e.dir.filePath(QStringLiteral("inu"));
    // Adds a folder named after the CNPJ digits to the path, which the file name check below looks
    // for.
    e.nfe.Configuracoes()->Arquivos()->SepararPorCNPJ = true;
    QStringList logs;
    e.nfe.OnGerarLog = [&](const QString &l, bool &) { logs << l; };
    TNFeInutilizacao inu(&e.nfe);
    inu.SetJustificativa(QStringLiteral("Numeracao pulada por falha do sistema"));
    inu.CNPJ = QStringLiteral("11.222.333/0001-81");
    // Given with four digits; the ID carries the last two, 24.
    inu.Ano = 2024;
    inu.Modelo = 55;
    inu.Serie = 1;
    inu.NumeroInicial = 20;
    inu.NumeroFinal = 25;

    struct Passo {
        bool resultado;
        int cStat;
    };
    // The same range is sent twice. The second answer, 563, makes Executar return false without
    // raising, and the processed document is saved all the same.
    for (const Passo p : {Passo{true, 102}, Passo{false, 563}}) {
        SCOPED_TRACE(p.cStat);
        EXPECT_EQ(inu.Executar(), p.resultado) << inu.Msg.toStdString();
        EXPECT_EQ(inu.cStat, p.cStat);
        // State 35, year 24, the CNPJ digits, model 55, series padded to three digits and both
        // numbers to nine: series 1 gives 001 and number 20 gives 000000020.
        EXPECT_EQ(inu.ID, QStringLiteral("ID") + "35" + "24" + "11222333000181" + "55" + "001" + "000000020" + "000000025");
        EXPECT_TRUE(inu.NomeArquivo.startsWith(e.dir.filePath(QStringLiteral("inu/"))));
        EXPECT_TRUE(inu.NomeArquivo.contains(QStringLiteral("/11222333000181/")));
        EXPECT_TRUE(inu.NomeArquivo.endsWith(QLatin1Char('/') + inu.ID.mid(2) + QStringLiteral("-procInutNFe.xml")));
        QFile f(inu.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray salvo = f.readAll();
        EXPECT_EQ(QString::fromUtf8(salvo), inu.XML_ProcInutNFe);
        EXPECT_TRUE(salvo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
                                     "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><inutNFe"));
        EXPECT_TRUE(salvo.contains(("<cStat>" + QString::number(p.cStat) + "</cStat>").toUtf8()));
        // The signature is checked on the bytes read back from disk, so saving must not have
        // altered the signed infInut.
        const CliResult assinatura = xmlsecVerify(salvo, pki().pki.caPem(), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infInut"));
        EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
        if (p.cStat == 102) {
            const auto v = quelvar::crypto::validateAgainstSchema(salvo, kSchemasNFe + QStringLiteral("procInutNFe_v4.00.xsd"));
            EXPECT_TRUE(v.valid) << v.errors.toStdString();
            EXPECT_FALSE(inu.Protocolo.isEmpty());
        }
        // Closed before removal, since Windows refuses to delete an open file.
        f.close();
        // Removed so that the second pass has to write the file itself; a leftover from the first
        // would hide a missing save.
        QFile::remove(inu.NomeArquivo);
    }
    // Both passes have the same ID and thus the same request file name, so one file remains.
    EXPECT_EQ(arquivosEm(e.dir.path(), QStringLiteral("*-ped-inu.xml")).size(), 1);
    EXPECT_TRUE(arquivosEm(e.dir.path(), QStringLiteral("*-ped-inu.xml")).value(0).endsWith(inu.ID.mid(2) + "-ped-inu.xml"));
    const QString log = logs.filter(QStringLiteral("Versão Layout")).value(0);
    // Anchored at both ends, so an extra or missing field fails; the reception time is the one
    // part matched by shape.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                                  "Status Código: 102 \r\nStatus Descrição: Inutilização de número homologado \r\n"
                                                  "UF: SP \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d \r\n$"))
                    .match(log)
                    .hasMatch())
        << log.toStdString();
    conferirHttps(e, 2);
}

// Model, state and layout version together choose the address section, the service name and the
// action. Model 55 reads the NFe sections and 65 the NFCe ones. On layout 3.10 SP uses
// NfeInutilizacao2, while for BA model 55 uses NfeInutilizacao with an action of its own and model
// 65 stays with NfeInutilizacao2.
TEST(InutilizacaoNFe, ModeloSecaoServicoEAcao)
{
    struct Caso {
        int modelo;
        QString uf;
        TpcnVersaoDF versao;
        QString caminho;
        QString servico;
        QString acao;  // empty: the same as the service
    };
    const QString wsdl = QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/");
    const QList<Caso> casos = {
        {55, "SP", TpcnVersaoDF::ve400, "/NFe_SP_H", wsdl + "NFeInutilizacao4", wsdl + "NFeInutilizacao4/nfeInutilizacaoNF"},
        {65, "SP", TpcnVersaoDF::ve400, "/NFCe_SP_H", wsdl + "NFeInutilizacao4", wsdl + "NFeInutilizacao4/nfeInutilizacaoNF"},
        {55, "BA", TpcnVersaoDF::ve310, "/NFe_BA_H", wsdl + "NfeInutilizacao", wsdl + "NfeInutilizacao/NfeInutilizacao"},
        {65, "BA", TpcnVersaoDF::ve310, "/NFCe_BA_H", wsdl + "NfeInutilizacao2", QString()},
        {55, "SP", TpcnVersaoDF::ve310, "/NFe_SP_H", wsdl + "NfeInutilizacao2", QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caminho.toStdString() + " " + std::to_string(c.modelo));
        Emissao e(true);
        // Gives the sections distinct paths, so the path of the last request tells which section
        // was read.
        enderecosPorSecao(e);
        e.nfe.Configuracoes()->WebServices()->SetUF(c.uf);
        e.nfe.Configuracoes()->Geral()->VersaoDF = c.versao;
        TNFeInutilizacao inu(&e.nfe);
        inu.SetJustificativa(QStringLiteral("Numeracao pulada por falha"));
        inu.CNPJ = QStringLiteral("11222333000181");
        inu.Ano = 24;
        inu.Modelo = c.modelo;
        inu.Serie = 2;
        // A single number is a range whose two ends are equal.
        inu.NumeroInicial = inu.NumeroFinal = 9;
        // The outcome is not checked, as the rows are about where the request goes and under which
        // names.
        EXPECT_NO_THROW(inu.Executar());
        EXPECT_EQ(ultimoCaminho(e), c.caminho);
        EXPECT_EQ(inu.Servico, c.servico);
        EXPECT_EQ(inu.SoapAction, c.acao.isEmpty() ? c.servico : c.acao);
    }

    Emissao e(true);
    TNFeInutilizacao inu(&e.nfe);
    inu.SetJustificativa(QStringLiteral("Numeracao pulada por falha"));
    inu.Modelo = 59;
    EXPECT_EQ(mensagemDe([&] { inu.Executar(); }), QStringLiteral("Modelo Inválido: 59"));
    EXPECT_TRUE(e.server->received().isEmpty());
}


TEST(InutilizacaoNFe, FalhaAoAssinarNaoEnviaNada)
{
    Emissao e(true);
    // A wrong certificate password makes signing fail inside Executar.
    e.nfe.Configuracoes()->Certificados()->SetSenha("errada");
    TNFeInutilizacao inu(&e.nfe);
    inu.SetJustificativa(QStringLiteral("Numeracao pulada por falha"));
    inu.CNPJ = QStringLiteral("11222333000181");
    inu.Ano = 24;
    inu.NumeroInicial = inu.NumeroFinal = 4;
    const QString msg = mensagemDe([&] { inu.Executar(); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica \r\n"))) << msg.toStdString();
    // The fixed opening is 55 characters long, so more than 60 means that the underlying cause
    // follows it.
    EXPECT_GT(msg.size(), 60);
    EXPECT_TRUE(inu.XML_ProcInutNFe.isEmpty());
    EXPECT_TRUE(e.server->received().isEmpty());
    // The status returns to idle even though the operation ended in an error.
    EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
}
