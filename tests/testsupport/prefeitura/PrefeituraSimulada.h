#pragma once

// A municipality's NFS-e web service for the component tests (ABRASF 2 over SOAP 1.1). Every request
// body in the ABRASF namespace (nfseDadosMsg, escaped or inline) is checked against the official
// schema and each signed RPS by xmlsec1; RPS are kept per issuer, series and number (a repeat is
// refused), batches by protocol. It answers the synchronous, asynchronous and test batches, direct
// generation, consultation by RPS and of NFS-e (in pages), cancellation of a note it issued (a second
// one, or an unknown number, refused with a message), substitution (the new note issued, the old one
// cancelled), the view address, and EL's session (a hash; finishing it). The tests script what the
// next call gets: the NFS-e at once, a protocol that stays "2" for a while, refusal messages, a raw
// answer or the transport faults of the authority double. As ABRASF 1 it answers that version's batch
// cycle; as GINFES (`servicoGinfes`) it also holds the family's v3 envelope, header and split schemas; as
// São Paulo (`paulistana`) that service's envelope, messages, signatures and answers.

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
        // ABRASF 1: its namespace, the batch signed by the LoteRps Id (the RPS unsigned), the answers
        // of version 1 (a batch not yet processed is a message; the situation as scripted).
        bool abrasf1 = false;
        // A GINFES municipality (with abrasf1): the service namespace its SOAP body is in; the schemas of
        // `arquivoSchema`'s folder hold each message.
        QString servicoGinfes = {};
        // São Paulo's Nota Fiscal Paulistana instead: `arquivoSchema`'s folder holds each message's schema
        // and each answer's.
        bool paulistana = false;
        // Its store: the notes it issued outlive a restart of the double (empty: kept in memory only).
        QString arquivoDados = {};
    };

    enum class Roteiro { NFSeImediata, Protocolo };
    enum class Falha { Http500SoapFault, RespostaVazia, RespostaTruncada, DemoraAntes, DemoraDepois };

    struct Mensagem {
        QString codigo, texto, correcao;
    };

    struct Rps {
        QString cnpj, inscricao, serie, numero, numeroNfse, codigoVerificacao, protocolo;
        QString xml; // the signed RPS as received
        bool cancelada = false;
        QString substituta; // number of the NFS-e that replaced it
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
    // The next request whose body element is `operacao` ("*": whatever it is) gets this answer body.
    void responderUmaVez(const QString &operacao, const QString &corpo) { QMutexLocker l(&FMutex); FRespostas[operacao] = corpo; }
    // The batch acknowledgement carries its receipt time but no protocol.
    void setReciboSemProtocolo(bool v) { QMutexLocker l(&FMutex); FSemProtocolo = v; }
    // NFS-e listed per page of a consultation.
    void setTamanhoPagina(int n) { QMutexLocker l(&FMutex); FPagina = n; }
    // EL's session: the hash it hands out and the password it expects.
    void setSessao(const QString &hash, const QString &senha) { QMutexLocker l(&FMutex); FHash = hash; FSenhaSessao = senha; }
    // ABRASF 1: the situation consultations answer this ("1" to "4"; empty: "2" while processing, then "4").
    void setSituacao(const QString &s) { QMutexLocker l(&FMutex); FSituacao = s; }
    void setProximaNota(int n) { QMutexLocker l(&FMutex); FProximaNota = n; }
    QStringList sessoesEncerradas() const { QMutexLocker l(&FMutex); return FEncerradas; }

    QList<Rps> rps() const { QMutexLocker l(&FMutex); return FRps; }
    // The request bodies as decoded, by operation element ("EnviarLoteRpsSincronoEnvio" ...).
    QStringList corpos(const QString &operacao) const;
    QStringList erros() const { QMutexLocker l(&FMutex); return FErros; }

private:
    HttpsTestServer::Response responderPedido(const HttpsTestServer::Request &pedido);
    void carregar();
    void guardar() const;
    // A request as the family's envelope carries it: the message, its root and the SOAP body element,
    // or what is wrong with it.
    struct Pedido {
        QString corpo, operacao, elementoSoap, erro, respostaGinfes, operacaoSoap;
    };
    Pedido pedidoAbrasf(const QByteArray &envelope) const;
    Pedido pedidoGinfes(const QByteArray &envelope) const;
    QString respostaGinfes(const Pedido &p, const QString &abrasf1);
    QString cancelamentoGinfes(const QString &corpo);
    Pedido pedidoPaulistana(const QByteArray &envelope) const;
    QString respostaPaulistana(const Pedido &p, const QString &conteudo);
    QString responderPaulistana(const Pedido &p);
    QString envioPaulistana(const QString &corpo, bool teste);
    QString cancelamentoPaulistana(const QString &corpo);
    QString consultaPaulistana(const QString &corpo);
    QString nfePaulistana(const Rps &r) const;
    static QString nomesLocais(const QString &xml);
    QString responderOperacao(const QString &operacao, const QString &corpo);
    QString responderAbrasf1(const QString &operacao, const QString &corpo);
    QString cancelamento1(const QString &corpo);
    QString compNfse1(const Rps &rps) const;
    QString consultaRps1(const QString &corpo);
    QString ns() const;
    QString envio(const QString &corpo, const QString &raiz, bool notasJa);
    QString consultaLote(const QString &corpo);
    QString consultaSituacao(const QString &corpo);
    QString consultaRps(const QString &corpo);
    QString consultaNfse(const QString &corpo);
    QString cancelamento(const QString &corpo);
    QString substituicao(const QString &corpo);
    QString urlVisualizacao(const QString &corpo);
    QString sessao(const QString &operacao, const QString &corpo);
    // The issued notes received from `corpo`, or the refusal that names the repeats.
    bool receber(const QString &corpo, const QString &protocolo, QList<Rps> &novos, QString &recusa);
    QString listaNfse(const QString &protocolo) const;
    QString compNfse(const Rps &rps) const;
    Rps *nota(const QString &numeroNfse);
    QString conferir(const QString &corpo) const;
    bool declarado(const QString &elemento) const;

    Opcoes FOpcoes;
    mutable QMutex FMutex;
    Roteiro FRoteiro = Roteiro::NFSeImediata;
    int FEmProcessamento = 0;
    QMap<QString, int> FConsultas;
    QList<Mensagem> FRecusa, FAvisos;
    QMap<QString, QString> FRespostas;
    bool FSemProtocolo = false;
    int FPagina = 50;
    QString FHash = QStringLiteral("HASH-SESSAO-0001"), FSenhaSessao;
    QStringList FEncerradas;
    std::deque<std::pair<Falha, int>> FFalhas;
    QList<Rps> FRps;
    QList<QPair<QString, QString>> FCorpos;
    QStringList FErros;
    int FProximaNota = 1;
    QString FSituacao;
    int FProximoProtocolo = 1;
};

}  // namespace quelvar::testsupport
