#pragma once

#include "dfe/enums/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

class TNFe;

// Where the component finds the addresses of the service table ("URL-QRCode", "URL-ConsultaNFCe" ...)
// for a model, a state, an environment and a version.
class TEnderecosNFe {
public:
    virtual ~TEnderecosNFe() = default;
    virtual QString LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                           const QString &chave) const = 0;
};

// Settings the rules read from the component's general settings.
struct TParametrosRegrasNFe {
    TpcnModeloDF ModeloDF = TpcnModeloDF::moNFe;
    TpcnVersaoQrCode VersaoQRCode = TpcnVersaoQrCode::veqr000;
    QString IdCSC;
    QString CSC;
    // Two characters joined into the substitute CSC built when no CSC is configured.
    QString ConstanteCSCSubstituto = QStringLiteral("QV");
    QString PathSchemas;
};

// The questions the NF-e component answers for its collection, its services and the printed layouts:
// status-code meaning, service kind, schema files, the NFC-e QR-code and consultation addresses and the
// contingency data key.
class TRegrasNFe {
public:
    TRegrasNFe(const TParametrosRegrasNFe &parametros, const TEnderecosNFe *enderecos)
        : Parametros(parametros), FEnderecos(enderecos)
    {
    }

    TParametrosRegrasNFe Parametros;

    QString GetURLQRCode(int CUF, TpcnTipoAmbiente TipoAmbiente, const QString &AChaveNFe, const QString &Destinatario,
                         const QDateTime &DataHoraEmissao, Currency ValorTotalNF, Currency ValorTotalICMS,
                         const QString &DigestValue, double Versao) const;
    QString GetURLConsultaNFCe(int CUF, TpcnTipoAmbiente TipoAmbiente, double Versao) const;
    // The CSC used for the hash: the configured one, or a substitute made from the key.
    QString CSCEfetivo(const QString &chave, const QString &idToken) const;

    static TpcnVersaoQrCode AjustarVersaoQRCode(TpcnVersaoQrCode AVersaoQRCode, TpcnVersaoDF AVersaoXML);
    static QString GerarChaveContingencia(const TNFe &FNFe);
    static int CalcularDVChaveContingencia(const QString &chave);
    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    static bool EhAutorizacao(TpcnVersaoDF AVersao, TpcnModeloDF AModelo, int AUFCodigo);
    QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) const;
    QString GetNomeModeloDFe() const;
    static QString GetNameSpaceURI();

private:
    TpcnVersaoQrCode versaoQR(double versao) const;
    QString url(const QString &chave, int CUF, TpcnTipoAmbiente ambiente, double versao) const;

    const TEnderecosNFe *FEnderecos;
};
