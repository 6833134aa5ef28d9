#include "nfe/services/WebServicesNFe.h"

#include "dfe/util/FxErros.h"

bool TWebServices::Envia(const QString &ALote, bool ASincrono)
{
    Enviar.Lote = ALote;
    Enviar.Sincrono = ASincrono;
    if (!Enviar.Executar())
        throw EFxDFeException(Enviar.Msg);
    // A synchronous send that came back only received (103) has its protocol in the receipt.
    if (ASincrono && Enviar.Recibo.isEmpty())
        return true;
    if (ASincrono && Enviar.cStat != 103)
        return true;
    Retorno.Recibo = Enviar.Recibo;
    if (!Retorno.Executar())
        throw EFxDFeException(Retorno.Msg);
    return true;
}
