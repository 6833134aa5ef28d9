#pragma once

#include "nfe/component/AdministrarCSCNFCe.h"
#include "nfe/component/DistribuicaoDFe.h"
#include "nfe/component/NFeConsulta.h"
#include "nfe/component/NFeConsultaCadastro.h"
#include "nfe/component/NFeEnvEvento.h"
#include "nfe/component/NFeEnvioWebService.h"
#include "nfe/component/NFeInutilizacao.h"
#include "nfe/component/NFeRecepcao.h"
#include "nfe/component/NFeStatusServico.h"

// The set of service objects of the component and their compound operations; the services are made
// in declaration order.
class TWebServices {
public:
    explicit TWebServices(TFxNFe *AOwner) : TWebServices(AOwner, AOwner->NotasFiscais(), AOwner->EventoNFe()) {}
    TWebServices(TFxNFe *AOwner, TNotasFiscais *notas, TEventoNFe *eventos = nullptr);
    ~TWebServices();

    TFxNFe *FxNFe() const { return FFxNFe; }

    // Sends the batch and, unless the answer already carried the protocol, queries its receipt. A failed
    // service raises through the component's GerarException with its message; when the log handler
    // takes that error the result is false.
    bool Envia(const QString &ALote, bool ASincrono = false, bool AZipado = false);
    // Voids a range of unused numbers; an invalid CNPJ/CPF or a refusal raises.
    void Inutiliza(const QString &ACNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

private:
    TFxNFe *FFxNFe;
    std::unique_ptr<TEventoNFe> FEventosProprios;  // when made without the component's event list

public:
    TNFeStatusServico StatusServico;
    TNFeRecepcao Enviar;
    TNFeRetRecepcao Retorno;
    TNFeRecibo Recibo;
    TNFeConsulta Consulta;
    TNFeInutilizacao Inutilizacao;
    TNFeConsultaCadastro ConsultaCadastro;
    TNFeEnvEvento EnvEvento;
    TAdministrarCSCNFCe AdministrarCSCNFCe;
    TDistribuicaoDFe DistribuicaoDFe;
    TNFeEnvioWebService EnvioWebService;
};
