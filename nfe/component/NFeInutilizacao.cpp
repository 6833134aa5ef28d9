/*
 * Builds, signs and sends the request that voids a range of note numbers, then joins request and
 * answer into one ProcInutNFe document. The caller fills the model, series, year, range and
 * justification; the overrides choose the address, then the service name, then compose the XML,
 * and TratarResposta copies the answer into the public fields. The id taken from the generated
 * request links the steps, since it later names the files.
 */
#include "nfe/component/NFeInutilizacao.h"

#include "dfe/report/FxNFeDANFe.h"
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/MensagensNFe.h"

void TNFeInutilizacao::SetJustificativa(const QString &valor)
{
    const QString t = valor.trimmed();
    // The length counts after trimming, so 14 letters padded with blanks to 20 are still refused.
    // The else chain matters because LevantarErroServico can return when a handler takes the
    // error: the earlier justification then stays in place.
    if (t.isEmpty())
        LevantarErroServico(QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (t.size() < 15)
        LevantarErroServico(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
                                           "minimo 15 caracteres"));
    else
        FJustificativa = t;
}

void TNFeInutilizacao::Clear()
{
    // Only service state and answer fields are reset. The request data (CNPJ, year, series, range,
    // justification) and ID survive, so a caller reusing the object must overwrite them.
    LimparServico(TStatusFxNFe::stNFeInutilizacao, TLayOut::LayNfeInutilizacao, QStringLiteral("ped-inu"),
                  QStringLiteral("inu"));
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = QDateTime();
    Protocolo.clear();
    XML_ProcInutNFe.clear();
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
}

void TNFeInutilizacao::DefinirURL()
{
    // modeloDF() turns every value other than 65 into moNFe, so without this check a model such as
    // 57 would be sent to the address for model 55.
    if (Modelo != 55 && Modelo != 65)
        throw EFxNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    LerServicoDaTabela(ModeloDFParaPrefixo(modeloDF()), FPConfiguracoesNFe->WebServices()->UF(),
                       FPConfiguracoesNFe->WebServices()->Ambiente, FPConfiguracoesNFe->Geral()->VersaoDF);
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    if (g->VersaoDF == TpcnVersaoDF::ve400) {
        ServicoDaTabelaOuPadrao(QStringLiteral("NFeInutilizacao4"), QStringLiteral("/nfeInutilizacaoNF"));
    } else if (ServicoAntigoDaBahia(modeloDF())) {
        // A service name already present is kept. With the default, the action repeats the name as
        // its last step: "...NfeInutilizacao/NfeInutilizacao".
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("NfeInutilizacao");
        SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    } else {
        Servico = wsdl + QStringLiteral("NfeInutilizacao2");
        SoapAction = Servico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe pedido;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    pedido.cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    pedido.ano = Ano;
    pedido.CNPJ = CNPJ;
    pedido.modelo = Modelo;
    pedido.serie = Serie;
    pedido.nNFIni = NumeroInicial;
    pedido.nNFFin = NumeroFinal;
    pedido.xJust = FJustificativa;
    pedido.Versao = VersaoServico;
    pedido.GerarXML();
    AssinarDadosMsg(pedido.Gerador.ArquivoFormatoXML, QStringLiteral("inutNFe"), QStringLiteral("infInut"),
                    QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // PrefixoArquivo reads this id, so it is copied once the request has been generated; until
    // then the prefix rests on the previous request's id or on the fallback.
    ID = pedido.ID;
}

bool TNFeInutilizacao::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeInutilizacaoNF2Result"), QStringLiteral("nfeInutilizacaoNFResult"),
                              QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    TRetInutNFe r;
    r.Leitor.Arquivo = XmlDaResposta(RetWS);
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    Msg = xMotivo;
    // Both codes produce the ProcInutNFe document, but only 102 makes the call succeed: with 563
    // the document is filled, and saved if so configured, while the method returns false.
    if (cStat == 102 || cStat == 563) {
        // The request loses its own XML declaration because one is allowed only at the very start
        // of a document, where the new one stands.
        XML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"") + VersaoServico +
                          QStringLiteral("\" ") + AtributoNamespaceNFe() + QLatin1Char('>') + ApagarDeclaracaoXml(DadosMsg) +
                          RetWS + QStringLiteral("</ProcInutNFe>");
        TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
        const QString pasta = a->GetPathInu(a->SepararPorCNPJ ? CNPJ : QString());
        // The request's own id (digits we composed), never a value of the answer.
        NomeArquivo = CaminhoNaPasta(pasta, PrefixoArquivo() + QStringLiteral("-procInutNFe.xml"));
        // NomeArquivo is set even when saving is off, so a filled name does not prove that the
        // file exists.
        if (a->Salvar)
            FxNFe()->Gravar(NomeArquivo, XML_ProcInutNFe);
    }
    return cStat == 102;
}

QString TNFeInutilizacao::MontarMensagemLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(versao, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStat), xMotivo, CodigoUFParaSigla(cUF),
             DataHoraOuVazio(dhRecbto));
}

QString TNFeInutilizacao::PrefixoArquivo()
{
    // Drops the two letters "ID" and keeps the rest only if DigitosValidados accepts it with the
    // bounds 1 and 44: "ID3524" gives "3524". An id without that prefix, or one refused there,
    // falls back to DigitosOuData of an empty text.
    const QString d = ID.trimmed().startsWith(QLatin1String("ID")) ? DigitosValidados(ID.trimmed().mid(2), 1, 44) : QString();
    return d.isEmpty() ? DigitosOuData(QString()) : d;
}
