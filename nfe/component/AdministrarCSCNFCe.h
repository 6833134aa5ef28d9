#pragma once

#include "nfe/component/NFeWebService.h"
#include "nfe/messages/RetornosNFe.h"

#include <functional>
#include <memory>

// Administration of the NFC-e security codes (CSC): consult, create a new one, revoke.
class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TFxNFe *AOwner);
    QString NomeClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void Clear() override;

    QString RaizCNPJ;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    int idCsc = 0;
    QString codigoCsc;
    TRetAdmCSCNFCe &retAdmCSCNFCe() { return *FRetAdmCSCNFCe; }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void GravarArquivoEnvio() override;
    void SalvarResposta() override;
    void VerificarRetornoVazio() override;
    QString MontarMensagemLog() override;
    QString MontarMensagemErro(const std::exception &) override;

private:
    // Runs a save with the security codes of the given texts masked, so no file keeps them in the clear.
    void comCodigosOcultos(std::initializer_list<QString *> textos, const std::function<void()> &gravar);
    std::unique_ptr<TRetAdmCSCNFCe> FRetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
};
