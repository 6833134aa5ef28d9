#pragma once

#include "https/HttpsTestServer.h"
#include "sefaz/SefazRegras.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>

namespace quelvar::testsupport {

// A tax authority for the web-service tests. It answers SOAP 1.2 requests as the NF-e authorities do:
// each message is checked against the official schemas and its XML signature, notes are kept per
// issuer, series and number (so duplicates, later consultations and events behave as in production)
// and the tests can script the next outcome of a service or a transport fault.
class SefazSimulada {
public:
    struct Opcoes {
        QString pastaSchemas;    // folder of the official schema files
        QByteArray caPem;        // issuer the signing certificates must chain to
        int cUF = 35;
        int tpAmb = 2;  // the environment the addresses stand for (the rules refuse notes of the other, 252)
        QString verAplic = QStringLiteral("SP_NFE_SIMULADA");
        // The NFC-e security code the taxpayer set up: every NFC-e QR-code hash must be made with it.
        QString idCsc = QStringLiteral("1");
        QString csc = QStringLiteral("A3D5F1C7E9B2468013579BDF02468ACE1357");
        // The authority's clock stands at this moment (invalid: the real clock).
        QDateTime relogio;
        // Every published rule (false: only the key against the note's fields and the QR code's hash, for
        // tests of the web services over hand-made sample notes that are not whole notes).
        bool regrasPublicadas = true;
        // Folder whose store keeps every note and voided range across a restart of the double (empty: none).
        QString pastaDados;
    };

    enum class Servico { Status, Autorizacao, Recibo, Consulta, Evento, Inutilizacao, Distribuicao, Cadastro, CSC };

    enum class Falha {
        Http500SoapFault,   // HTTP 500 with a SOAP Fault, nothing processed
        RespostaVazia,      // HTTP 200 with an empty body, processed
        RespostaTruncada,   // the answer cut in the middle, processed
        DemoraAntes,        // waits before processing: a client time-out leaves no trace
        DemoraDepois,       // processes, then waits: the client times out after the authority acted
        CorteNoTamanho,     // processed; the connection drops after half the body of a longer Content-Length
        CorteNosBlocos,     // processed; a chunked answer drops before its last chunk
        SemResposta,        // processed; the connection closes without one byte of answer
        Gotejamento,        // processed; the answer drips in small pieces, the pause given between them
    };

    struct Nota {
        QString chave;
        QString emitente;
        int serie = 0;
        int numero = 0;
        int cStat = 0;
        QString nProt;
        QByteArray xml;
        QStringList eventos;  // the registered events' procEventoNFe, as the consultation lists them
    };

    // "tpEvento|nSeqEvento" of a registered event's procEventoNFe.
    static QString marcaDoEvento(const QString &proc);
    // Whether the note holds that event ("tpEvento|nSeqEvento", or "tpEvento|" for any sequence).
    static bool temEvento(const Nota &n, const QString &marca);

    struct Documento {
        QString schema;
        QByteArray xml;
    };

    explicit SefazSimulada(const Opcoes &opcoes);

    // Answers one request of the HTTPS fixture.
    HttpsTestServer::Response responder(const HttpsTestServer::Request &pedido);

    // The next request of the service answers this status instead of the natural one.
    void roteirizar(Servico servico, int cStat);
    // Answers of this status carry this text as their xMotivo (escaped as XML requires).
    void setMotivo(int cStat, const QString &texto);
    // The next request of any service suffers this fault.
    void falhar(Falha falha, int demoraMs = 0);
    // Receipt queries of a batch answer 105 this many times before the result.
    void setConsultasEmProcessamento(int n) { FEmProcessamento = n; }
    // Documents offered by the distribution service (NSU in order of addition).
    void publicarDocumento(const QString &schema, const QByteArray &xml);
    void setDeflateNaDistribuicao(bool deflate) { FDeflate = deflate; }
    // A note another issuer sent to the taxpayer: its summary distributed by NSU, its whole nfeProc by
    // its key once the recipient gave it ciência or confirmation.
    void distribuirNota(const QString &chave, const QByteArray &resumo, const QByteArray &nfeProc);
    // The NSU of the first published document is this plus one (a company's sequence runs long).
    void setNSUInicial(qint64 nsu) { FNsuBase = nsu; }
    // The authority's clock runs this many seconds ahead of the real one (negative: behind).
    void setDeslocamentoRelogio(int segundos) { FDeslocamento = segundos; }
    void cadastrar(const QString &uf, const QString &cnpj, const QString &ie, const QString &xNome);

    QList<Nota> notas() const;
    // The voided ranges: "CNPJ|model|series|first|last", in order.
    QStringList inutilizadas() const;
    int pedidosRecebidos() const;
    QStringList servicosChamados() const;

private:
    struct Lote {
        QStringList protocolos;
        int pendentes = 0;
    };
    struct Cadastro {
        QString uf, cnpj, ie, xNome;
    };

    QByteArray processar(const QString &raiz, const QString &msg, const Recusa &areaDeDados);
    QByteArray status(const QString &msg);
    QByteArray autorizacao(const QString &msg);
    QByteArray recibo(const QString &msg);
    QByteArray consulta(const QString &msg);
    QByteArray evento(const QString &msg);
    QByteArray inutilizacao(const QString &msg);
    int faixaRecusada(const QStringList &partes) const;
    int dataDoEventoRecusada(const QString &evento, const Nota &nota) const;
    QByteArray distribuicao(const QString &msg);
    // The stored note's nfeProc for the recipient that gave it ciência or confirmation; empty otherwise.
    QByteArray notaManifestada(const QString &chave) const;
    QByteArray cadastro(const QString &msg);
    QByteArray cscNFCe(const QString &msg);  // NFC-e security codes (SefazCsc.cpp)

    QString protocolo(const QString &nfe, int &cStat);
    // The first published rule the note's own fields break (none: code 0).
    Recusa conferirNota(const QString &nfe) const;
    // What the authority's database says of a note its rules let through: the outcome of the look-up
    // by key and number, mended for a held note cancelled or denied, a voided number or a late note.
    int naBase(int natural, const QString &chave, const QString &numeroChave, const QString &nfe) const;
    ContextoRegras contexto() const;
    QDateTime relogio() const;
    void carregar();
    void guardar(const Nota &nota) const;
    void guardarInutilizadas() const;
    QString motivo(int cStat) const;
    QString motivoDaNota(int cStat, const QString &numeroChave) const;
    int roteiro(Servico servico, int natural);
    QString erroDeValidacao(const QString &raiz, const QString &msg) const;
    QString novoProtocolo();
    QString agora() const;

    Opcoes FOpcoes;
    mutable QMutex FMutex;
    QMap<Servico, std::deque<int>> FRoteiro;
    std::deque<std::pair<Falha, int>> FFalhas;
    QMap<QString, Nota> FNotas;              // by key
    QMap<QString, QString> FNumeros;         // issuer|model|series|number -> key
    QMap<QString, Lote> FLotes;              // by receipt number
    QSet<QString> FInutilizadas;
    QList<Documento> FDocumentos;
    QList<Cadastro> FCadastros;
    QStringList FServicos;
    int FEmProcessamento = 0;
    bool FDeflate = false;
    qint64 FNsuBase = 0;
    QMap<QString, QByteArray> FDistribuidas;  // by key: the whole note kept for its recipient
    QSet<QString> FManifestadas;              // distributed notes given ciência or confirmation
    int FDeslocamento = 0;
    QMap<int, QString> FMotivos;
    QMap<QString, QList<std::pair<int, QString>>> FCscs;  // active codes (id, code) by CNPJ root
    int FUltimoIdCsc = 0;
    qint64 FSequencia = 0;
    int FPedidos = 0;
};

}  // namespace quelvar::testsupport
