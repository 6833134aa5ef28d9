#pragma once

// A municipality's NFS-e web service for the component tests (ABRASF 2 over SOAP 1.1). Every request
// body (nfseDadosMsg, escaped or inline) is checked against the official schema and, when signed, by
// xmlsec1; RPS are kept per issuer, series and number (a repeat is refused), batches by protocol. The
// tests script what the next send gets: the NFS-e at once, a protocol that stays "2" for a while,
// refusal messages or the transport faults of the authority double.

#include "https/HttpsTestServer.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <deque>

namespace quelvar::testsupport {

class PrefeituraSimulada {
public:
    struct Opcoes {
        QString arquivoSchema;   // the provider's schema file
        QByteArray caPem;        // issuer the signing certificates must chain to
        bool exigirAssinatura = true;
    };

    enum class Roteiro { NFSeImediata, Protocolo };
    enum class Falha { Http500SoapFault, RespostaVazia, RespostaTruncada, DemoraAntes, DemoraDepois };

    struct Mensagem {
        QString codigo, texto, correcao;
    };

    struct Rps {
        QString cnpj, serie, numero, numeroNfse, codigoVerificacao, protocolo;
        QString xml; // the signed RPS as received
    };

    explicit PrefeituraSimulada(const Opcoes &opcoes);

    HttpsTestServer::Response responder(const HttpsTestServer::Request &pedido);

    void roteirizar(Roteiro r) { QMutexLocker l(&FMutex); FRoteiro = r; }
    // A batch consultation answers situation "2" (no note yet) this many times before the notes.
    void setConsultasEmProcessamento(int n) { QMutexLocker l(&FMutex); FEmProcessamento = n; }
    // The next send is refused with these messages (and no protocol).
    void recusar(const QList<Mensagem> &mensagens) { QMutexLocker l(&FMutex); FRecusa = mensagens; }
    // The next request of any operation suffers this fault.
    void falhar(Falha f, int demoraMs = 0) { QMutexLocker l(&FMutex); FFalhas.push_back({f, demoraMs}); }
    // The next answer carries only these success notices beside the protocol.
    void avisar(const QList<Mensagem> &avisos) { QMutexLocker l(&FMutex); FAvisos = avisos; }

    QList<Rps> rps() const { QMutexLocker l(&FMutex); return FRps; }
    // The request bodies as decoded, by operation element ("EnviarLoteRpsSincronoEnvio" ...).
    QStringList corpos(const QString &operacao) const;
    QStringList erros() const { QMutexLocker l(&FMutex); return FErros; }

private:
    QByteArray envio(const QString &corpo);
    QByteArray consultaLote(const QString &corpo);
    QByteArray consultaSituacao(const QString &corpo);
    QString listaNfse(const QString &protocolo) const;
    QString conferir(const QString &corpo) const;

    Opcoes FOpcoes;
    mutable QMutex FMutex;
    Roteiro FRoteiro = Roteiro::NFSeImediata;
    int FEmProcessamento = 0;
    QMap<QString, int> FConsultas;
    QList<Mensagem> FRecusa, FAvisos;
    std::deque<std::pair<Falha, int>> FFalhas;
    QList<Rps> FRps;
    QList<QPair<QString, QString>> FCorpos;
    QStringList FErros;
    int FProximaNota = 1;
    int FProximoProtocolo = 1;
};

}  // namespace quelvar::testsupport
