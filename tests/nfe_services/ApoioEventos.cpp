/*
 * Supports the event, consultation and inutilização tests at both ends of a call. Before it, these
 * helpers redirect the address table and build keys and events; after it, they read the path that
 * was requested, the files that were saved and the error that was raised. Those that touch
 * e.server need a fixture built with https, as the pointer is null otherwise.
 */
#include "ApoioEventos.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace quelvar::testsupport {

void enderecosPorSecao(Emissao &e)
{
    static const QStringList secoes = {QStringLiteral("NFe_SP_H"),     QStringLiteral("NFe_AN_H"),  QStringLiteral("NFCe_SP_H"),
                                       QStringLiteral("NFCe_AN_H"),    QStringLiteral("NFe_SVC-AN_H"),
                                       QStringLiteral("NFe_SVC-RS_H"), QStringLiteral("NFe_BA_H"),  QStringLiteral("NFCe_BA_H"),
                                       QStringLiteral("NFe_MG_H"),     QStringLiteral("NFCe_MG_H")};
    QString ini;
    for (const QString &secao : secoes) {
        // The section name becomes the path: a call that takes its address from [NFe_SVC-AN_H]
        // arrives as /NFe_SVC-AN_H, which ultimoCaminho then returns.
        const QString url = e.server->url(QLatin1Char('/') + secao);
        ini += QLatin1Char('[') + secao + QStringLiteral("]\n");
        for (const char *chave : {"NfeAutorizacao_4.00", "NfeRetAutorizacao_4.00", "NfeConsultaProtocolo_4.00",
                                  "NfeConsultaProtocolo_3.10", "NfeInutilizacao_4.00", "NfeInutilizacao_3.10",
                                  "RecepcaoEvento_1.00", "EventoEPEC_1.00"})
            ini += QLatin1String(chave) + QLatin1Char('=') + url + QLatin1Char('\n');
    }
    const QString arquivo = e.dir.filePath(QStringLiteral("secoes.ini"));
    QFile f(arquivo);
    // On failure this leaves only the helper, with the component still on its former addresses;
    // the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    f.close();
    e.nfe.Configuracoes()->Arquivos()->SetIniServicos(arquivo);
    // Emptied before the reload, so entries from the file configurar wrote cannot linger beside
    // the new ones.
    e.nfe.Configuracoes()->WebServices()->Params.clear();
    e.nfe.CarregarIniServicos(false);
}

QString chaveDe(int cUF, int modelo, int n)
{
    // The state must have two digits, as it is not padded: 2 + 18 + 2 + 3 + 9 + 9 = 43 before the
    // check digit. chaveDe(35, 55, n) equals chave(n).
    const QString base = QString::number(cUF) + QStringLiteral("240111222333000181") + QString::number(modelo) +
                         QStringLiteral("001") + QString::number(n).rightJustified(9, QLatin1Char('0')) +
                         QStringLiteral("112345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

TInfEvento &novoEvento(TEventoNFe &lote, TpcnTpEvento tipo, const QString &chave, int seq)
{
    // The event belongs to the batch, so the returned reference is good only while lote lives.
    // Callers use it to change details afterwards.
    TInfEvento &inf = lote.New()->InfEvento;
    inf.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inf.chNFe = chave;
    inf.CNPJ = QStringLiteral("11222333000181");
    // A minute back, so that the event is not dated after the moment it is received.
    inf.dhEvento = QDateTime::currentDateTime().addSecs(-60);
    inf.tpEvento = tipo;
    inf.nSeqEvento = seq;
    TDetEvento &d = inf.detEvento;
    switch (tipo) {
    case TpcnTpEvento::teCancelamento:
        // A placeholder; a test cancelling a note the double authorised puts the protocol it was
        // given here.
        d.nProt = QStringLiteral("135240000000001");
        d.xJust = QStringLiteral("Cliente desistiu da compra");
        break;
    case TpcnTpEvento::teCCe: d.xCorrecao = QStringLiteral("Corrige o endereco do destinatario"); break;
    case TpcnTpEvento::teEPECNFe:
        d.cOrgaoAutor = 35;
        d.verAplic = QStringLiteral("QUELVAR 1.0");
        d.dhEmi = inf.dhEvento;
        d.tpNF = TpcnTipoNFe::tnSaida;
        d.IE = QStringLiteral("111222333444");
        d.dest.UF = QStringLiteral("SP");
        d.dest.CNPJCPF = QStringLiteral("11222333000181");
        d.vNF = Currency::fromInt(10);
        break;
    default: break;
    }
    return inf;
}

QString ultimoCaminho(const Emissao &e)
{
    const QList<HttpsTestServer::Request> r = e.server->received();
    return r.isEmpty() ? QString() : QString::fromLatin1(r.last().path);
}

QStringList arquivosEm(const QString &pasta, const QString &filtro)
{
    QStringList lista;
    QDirIterator it(pasta, {filtro}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        lista << it.next();
    // QDirIterator promises no order, so sorting keeps comparisons by position stable.
    lista.sort();
    return lista;
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A file that cannot be opened and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EFxDFeException &e) {
        return e.Message();
    }
    return QString();
}

}  // namespace quelvar::testsupport
