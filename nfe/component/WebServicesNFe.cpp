/*
 * Builds the service objects around one component and one list of notes, and runs the operations
 * that need more than a single call. A send passes through Enviar and, when a receipt has to be
 * queried, on to Retorno, which gets its receipt number from Enviar.
 */
#include "nfe/component/WebServicesNFe.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/EventoNFe.h"

// FEventosProprios is declared before EnvEvento, so the private list already exists when EnvEvento
// receives its pointer, and it is freed after EnvEvento.
TWebServices::TWebServices(TFxNFe *AOwner, TNotasFiscais *notas, TEventoNFe *eventos)
    : FFxNFe(AOwner),
      FEventosProprios(eventos ? nullptr : std::make_unique<TEventoNFe>()),
      StatusServico(AOwner),
      Enviar(AOwner, notas),
      Retorno(AOwner, notas),
      Recibo(AOwner, notas),
      Consulta(AOwner, notas),
      Inutilizacao(AOwner),
      ConsultaCadastro(AOwner),
      EnvEvento(AOwner, eventos ? eventos : FEventosProprios.get()),
      AdministrarCSCNFCe(AOwner),
      DistribuicaoDFe(AOwner),
      EnvioWebService(AOwner)
{
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString &ALote, bool ASincrono, bool AZipado)
{
    // Clearing comes before the assignments, so it cannot undo them.
    Enviar.Clear();
    Retorno.Clear();
    Enviar.Lote = ALote;
    Enviar.Sincrono = ASincrono;
    Enviar.Zipado = AZipado;
    // A failure whose error the log handler took is not reported as a sent batch.
    if (!Enviar.ExecutarOuGerarException())
        return false;
    // A synchronous answer holds the protocol, unless the batch was only received (103): then its
    // receipt is queried as for an asynchronous send.
    if (ASincrono && (Enviar.Recibo.isEmpty() || Enviar.cStat != 103))
        return true;
    Retorno.Recibo = Enviar.Recibo;
    return Retorno.ExecutarOuGerarException();
}

void TWebServices::Inutiliza(const QString &ACNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                             int NumeroInicial, int NumeroFinal)
{
    const QString cnpj = ExtrairDigitos(ACNPJ);
    // Checked before Inutilizacao is touched: a refused number leaves the previous request data as
    // it was.
    if (!CNPJouCPFValido(cnpj))
        throw EFxNFeException(QStringLiteral("CNPJ: ") + cnpj + QStringLiteral(", inválido."));
    Inutilizacao.CNPJ = cnpj;
    Inutilizacao.Modelo = Modelo;
    Inutilizacao.Serie = Serie;
    Inutilizacao.Ano = Ano;
    Inutilizacao.NumeroInicial = NumeroInicial;
    Inutilizacao.NumeroFinal = NumeroFinal;
    Inutilizacao.SetJustificativa(AJustificativa);
    Inutilizacao.ExecutarOuGerarException();
}
