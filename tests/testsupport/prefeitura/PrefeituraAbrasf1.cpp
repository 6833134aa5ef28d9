// The double's answers in ABRASF 1: the batch received with its protocol, the scripted situation, and
// the batch consultation that answers "not yet processed" for a while, then the issued NFS-e.

#include "prefeitura/PrefeituraXml.h"

#include "sefaz/SefazXml.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace quelvar::testsupport {

using namespace prefeitura;

namespace {

// The RPS's own group of that name, as it came.
QString grupo(const QString &xml, const QString &nome)
{
    // Matches an opening tag without attributes, up to the first closing tag of that name, across
    // line breaks. Both tags are part of the result; no match gives an empty string.
    const QRegularExpression re(QLatin1Char('<') + nome + QStringLiteral(">.*?</") + nome + QLatin1Char('>'),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

} // namespace

// Builds the note from the stored RPS: the service group is copied as it came, and the issue time
// is the moment of this answer, so two consultations of one note can differ in DataEmissao.
QString PrefeituraSimulada::compNfse1(const Rps &rps) const
{
    // The customer's group changes name in the note. "<Tomador>" has 9 characters and "</Tomador>"
    // 10, so mid(9, size - 19) keeps the content: of the 20 characters in "<Tomador>X</Tomador>"
    // it leaves "X". An RPS without the group gets no TomadorServico.
    QString tomador = grupo(rps.xml, QStringLiteral("Tomador"));
    if (!tomador.isEmpty())
        tomador = QStringLiteral("<TomadorServico>") + tomador.mid(9, tomador.size() - 19) + QStringLiteral("</TomadorServico>");
    return QStringLiteral("<CompNfse><Nfse><InfNfse id=\"nfse") + rps.numeroNfse + QStringLiteral("\"><Numero>") + rps.numeroNfse +
           QStringLiteral("</Numero><CodigoVerificacao>") + rps.codigoVerificacao + QStringLiteral("</CodigoVerificacao><DataEmissao>") +
           QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("</DataEmissao><IdentificacaoRps><Numero>") + rps.numero +
           QStringLiteral("</Numero><Serie>") + escapar(rps.serie) + QStringLiteral("</Serie><Tipo>1</Tipo></IdentificacaoRps>") + grupo(rps.xml, QStringLiteral("Servico")) +
           QStringLiteral("<PrestadorServico><IdentificacaoPrestador><Cnpj>") + rps.cnpj +
           QStringLiteral("</Cnpj></IdentificacaoPrestador></PrestadorServico>") + tomador +
           QStringLiteral("</InfNfse></Nfse></CompNfse>");
}

// The NFS-e of one RPS once its batch was processed ("4"); not found otherwise. Called under the lock.
QString PrefeituraSimulada::consultaRps1(const QString &corpo)
{
    const QString id = campo(corpo, QStringLiteral("IdentificacaoRps"));
    const QString numero = campo(id, QStringLiteral("Numero")), serie = campo(id, QStringLiteral("Serie"));
    const QString cnpj = campo(campo(corpo, QStringLiteral("Prestador")), QStringLiteral("Cnpj"));
    const QString abre = QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"") + kNs1 + QStringLiteral("\">");
    const QString fecha = QStringLiteral("</ConsultarNfseRpsResposta>");
    // An empty FSituacao counts as processed, without regard to FEmProcessamento. Any other value
    // than "4" makes even a known RPS answer E4.
    const bool processado = FSituacao.isEmpty() || FSituacao == QLatin1String("4");
    for (const Rps &rps : std::as_const(FRps))
        if (processado && rps.numero == numero && rps.serie == serie && rps.cnpj == cnpj)
            return abre + compNfse1(rps) + fecha;
    return abre + mensagens({{QStringLiteral("E4"), QStringLiteral("Esse RPS não foi encontrado em nossa base de dados."), QString()}}) + fecha;
}

// The NFS-e named by the request is cancelled once; the answer confirms the request as it came.
// Called under the lock.
QString PrefeituraSimulada::cancelamento1(const QString &corpo)
{
    const QString id = campo(corpo, QStringLiteral("IdentificacaoNfse"));
    const QString abre = QStringLiteral("<CancelarNfseResposta xmlns=\"") + kNs1 + QStringLiteral("\">");
    const QString fecha = QStringLiteral("</CancelarNfseResposta>");
    // `n` points at the stored RPS, so the mark set below lasts and a second request gets E79. A
    // number that exists under another CNPJ is answered like an unknown one, with E78.
    Rps *n = nota(campo(id, QStringLiteral("Numero")));
    if (!n || n->cnpj != campo(id, QStringLiteral("Cnpj")))
        return abre + mensagens({{QStringLiteral("E78"), QStringLiteral("NFS-e inexistente."), QString()}}) + fecha;
    if (n->cancelada)
        return abre + mensagens({{QStringLiteral("E79"), QStringLiteral("NFS-e já cancelada."), QString()}}) + fecha;
    n->cancelada = true;
    return abre + QStringLiteral("<Cancelamento><Confirmacao>") + grupo(corpo, QStringLiteral("Pedido")) +
           QStringLiteral("<DataHoraCancelamento>") + QDateTime::currentDateTime().toString(Qt::ISODate) +
           QStringLiteral("</DataHoraCancelamento></Confirmacao></Cancelamento>") + fecha;
}

QString PrefeituraSimulada::responderAbrasf1(const QString &operacao, const QString &corpo)
{
    if (operacao == QLatin1String("EnviarLoteRpsEnvio"))
        return envio(corpo, QStringLiteral("EnviarLoteRpsResposta"), false);
    // Held until the return, as consultaRps1 and cancelamento1 expect; it also covers the
    // consultation counts below. envio is called above without it.
    QMutexLocker l(&FMutex);
    if (operacao == QLatin1String("ConsultarNfseRpsEnvio"))
        return consultaRps1(corpo);
    if (operacao == QLatin1String("CancelarNfseEnvio"))
        return cancelamento1(corpo);
    const QString protocolo = campo(corpo, QStringLiteral("Protocolo"));
    const bool conhecido = std::any_of(FRps.cbegin(), FRps.cend(), [&](const Rps &r) { return r.protocolo == protocolo; });
    // Any operation not matched so far, other than the situation one, is answered as a batch
    // consultation.
    const QString raiz = operacao == QLatin1String("ConsultarSituacaoLoteRpsEnvio") ? QStringLiteral("ConsultarSituacaoLoteRpsResposta")
                                                                                   : QStringLiteral("ConsultarLoteRpsResposta");
    const QString abre = QLatin1Char('<') + raiz + QStringLiteral(" xmlns=\"") + kNs1 + QStringLiteral("\">");
    const QString fecha = QStringLiteral("</") + raiz + QLatin1Char('>');
    // Checked before the counts are touched, so an unknown protocol never gets an entry in
    // FConsultas.
    if (!conhecido)
        return abre + mensagens({{QStringLiteral("E86"), QStringLiteral("Número do protocolo de recebimento inválido."), QString()}}) + fecha;
    if (raiz == QLatin1String("ConsultarSituacaoLoteRpsResposta")) {
        // A scripted situation wins. Otherwise the count is read with value(), which neither adds
        // an entry nor raises it: asking for the situation does not bring the batch closer to "4",
        // only batch consultations do.
        const QString s = !FSituacao.isEmpty() ? FSituacao : FConsultas.value(protocolo) < FEmProcessamento ? QStringLiteral("2") : QStringLiteral("4");
        return abre + QStringLiteral("<NumeroLote>1</NumeroLote><Situacao>") + s + QStringLiteral("</Situacao>") + fecha;
    }
    // With FEmProcessamento at 2, the first two consultations see 0 and 1 and get E92; the third
    // sees 2 and gets the list. The count is the first operand, so it rises even while a scripted
    // "3" or "1" keeps the answer at E92. A scripted "4" does not skip the wait.
    if (FConsultas[protocolo]++ < FEmProcessamento || FSituacao == QLatin1String("3") || FSituacao == QLatin1String("1"))
        return abre + mensagens({{QStringLiteral("E92"), QStringLiteral("Esse RPS ainda não foi processado."), QStringLiteral("Aguarde.")}}) + fecha;
    QString r = abre + QStringLiteral("<ListaNfse>");
    // One batch can hold several RPS under the same protocol, and each becomes a CompNfse. The
    // list is never empty, since `conhecido` has found at least one.
    for (const Rps &rps : std::as_const(FRps))
        if (rps.protocolo == protocolo)
            r += compNfse1(rps);
    return r + QStringLiteral("</ListaNfse>") + fecha;
}

} // namespace quelvar::testsupport
