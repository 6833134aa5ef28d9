#pragma once

#include "dfe/webservice/TDFeWebService.h"
#include "nfe/component/FxNFe.h"

#include <QDateTime>

class NotaFiscal;
class TProcNFe;
class TNotasFiscais;

// What an NF-e call hands a linked integrator before it sends (the program itself links none).
class INFeIntegrador {
public:
    virtual ~INFeIntegrador() = default;
    // "NFE" or "NFCE".
    virtual void SetNomeComponente(const QString &nome) = 0;
};

// Base of the NF-e service calls: the component's status while the call runs, the address of the
// service kind from the table, no SOAP header from layout 4.00 on, transport settings restored at
// the end of every call.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TFxNFe *AOwner);

    TStatusFxNFe Status() const { return FStatus; }
    TLayOut Layout() const { return FLayout; }
    void Clear() override;

    // Model of an access key; the configured model when the key gives none.
    TpcnModeloDF ModeloDaChaveOuPadrao(const QString &chave) const;
    // Executar, with a false result raised through the component's GerarException with Msg; false when
    // the log handler takes that error.
    bool ExecutarOuGerarException();

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void PrepararIntegrador() override;
    // Only NFC-e calls go through an integrator: for the NF-e it is unlinked while the call is sent.
    void Transmitir() override;
    void EncerrarServico() override;
    QString GerarVersaoDadosSoap() override;
    // The answer element: trimmed content of the first of the elements that has any.
    QString ConteudoResposta(const QStringList &elementos) const;
    // Saves an authorised note (unless only processed notes are kept and it is not one): over its
    // existing file, and under its default name when that is another file.
    void SalvarNotaProcessada(NotaFiscal &nota) const;
    // Why the nfeProc of a note could not be built from its protocol (the wrapper's alerts).
    static QString MensagemNfeProcNaoMontado(const NotaFiscal &nota, const TProcNFe &wrapper);
    // The TLS type and SOAP header found when the call started, put back (the status is left alone).
    void RestaurarTransporte();
    // The start of a service's own Clear: the base clearing, then the service's status, layout and the
    // suffixes of its saved request and answer.
    void LimparServico(TStatusFxNFe status, TLayOut layout, const QString &arqEnv, const QString &arqResp);
    // Address, service, action and version of the current layout from the table.
    void LerServicoDaTabela(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, TpcnVersaoDF versaoDF);
    // The table's service and action, else these names: the service under the WSDL namespace, the
    // action after the service.
    void ServicoDaTabelaOuPadrao(const QString &servico, const QString &acao);
    // The state's acronym, or the virtual authority of the contingency form in use.
    QString UFDoServico(int cUF) const;
    // The old service names Bahia kept for the NF-e in layout 3.10, normal emission.
    bool ServicoAntigoDaBahia(TpcnModeloDF modelo) const;
    // A date for the log: empty when there is none.
    static QString DataHoraOuVazio(const QDateTime &d);
    // The first note of the collection with the key's digits; none when no note has it.
    static NotaFiscal *NotaDaChave(const TNotasFiscais *notas, const QString &chave);

    TFxNFe *FxNFe() const { return FPNFe; }
    TConfiguracoesNFe *FPConfiguracoesNFe;
    TStatusFxNFe FStatus = TStatusFxNFe::stIdle;
    TLayOut FLayout = TLayOut::LayNfeStatusServico;

private:
    TFxNFe *FPNFe;
    TSSLType FOldSSLType = TSSLType::LT_all;
    QString FOldHeaderElement;
};
