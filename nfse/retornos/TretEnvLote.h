#pragma once

// Reads the provider's receipt for a sent RPS batch: batch number, protocol, receipt date, the keys
// of NFS-e already generated and the messages that explain a refusal. One routine per provider
// family; each catches a reading error and returns False keeping what it read (Giap lets it pass).
// SOAP faults are read for every provider.

#include "nfse/conversao/ProvedoresNFSe.h"
#include "nfse/retornos/RetornoListas.h"

namespace quelvar::nfse {

class TInfRec {
public:
    QString NumeroLote;
    QDateTime DataRecebimento;
    QString Protocolo;
    QString Sucesso;
    TMsgRetornoEnvCollection MsgRetorno;
    TInformacoesLote InformacoesLote;
    TChaveNFeRPSCollection ListaChaveNFeRPS;
};

class TretEnvLote : public LeitorDeRetorno {
public:
    TretEnvLote() : LeitorDeRetorno(InfRec.MsgRetorno) {}

    TInfRec InfRec;
    TnfseProvedor Provedor = TnfseProvedor::proNenhum;

    bool LerXml();

    bool LerXml_ABRASF();
    bool LerXML_proAssessorPublica();
    bool LerXml_proISSDSF();
    bool LerXml_proCTA();
    bool LerXml_proEquiplano();
    bool LerXML_proFriburgo();
    bool LerXml_proInfisc();
    bool LerXml_proEL();
    bool LerXml_proNFSeBrasil();
    bool LerXml_proGoverna();
    bool LerXml_proCONAM();
    bool LerXml_proSP();
    bool LerXML_proSmarapd();
    bool LerXML_proIPM();
    bool LerXML_proGeisWeb();
    bool LerXML_proGiap();
    bool LerXML_proSiat();
    bool LerXML_proSigIss();

    // Shared by the routines.
    void lerCabecalhoDSF();
    void lerAlertasErrosDSF(bool textoDoErro);

private:
    void lerFaults();
};

// Runs a routine; a reading error ends it with False, what it read kept.
template <class F>
bool LerProtegido(F &&rotina)
{
    try {
        return rotina();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace quelvar::nfse
