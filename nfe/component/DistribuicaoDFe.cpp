/*
 * Asks the national distribution service for documents addressed to a taxpayer and files what
 * comes back. The caller fills the public search fields; the overridden steps then supply the
 * address, the SOAP names and the request XML, and TratarResposta() reads the answer. Each
 * document of a known kind gets a name built from validated digits and, when the settings ask for
 * it, is saved in a download folder. The answer is then parsed again in decoded form, and that
 * second result is the one left for the caller.
 */
#include "nfe/component/DistribuicaoDFe.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

TDistribuicaoDFe::TDistribuicaoDFe(TFxNFe *AOwner) : TNFeWebService(AOwner) { FStatus = TStatusFxNFe::stDistDFeInt; }

// Resets the service data and the results, but leaves the search fields (cUFAutor, CNPJCPF,
// ultNSU, NSU and chNFe) as they are; a caller that reuses the object must set them again.
void TDistribuicaoDFe::Clear()
{
    LimparServico(TStatusFxNFe::stDistDFeInt, TLayOut::LayDistDFeInt, QStringLiteral("con-dist-dfe"),
                  QStringLiteral("dist-dfe"));
    BodyElement = QStringLiteral("nfeDistDFeInteresse");
    HeaderElement.clear();
    NomeArq.clear();
    ListaArqs.clear();
    // Replaces the object behind retDistDFeInt(), as TratarResposta() also does, so a reference
    // taken earlier must not be used afterwards.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
}

void TDistribuicaoDFe::DefinirURL()
{
    // Service and action are this service's own (set next), whatever the table says.
    LerServicoDaTabela(ModeloDFParaPrefixo(ModeloDaChaveOuPadrao(chNFe)), QStringLiteral("AN"),
                       FPConfiguracoesNFe->WebServices()->Ambiente, FPConfiguracoesNFe->Geral()->VersaoDF);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    // Servico must be set first, because the action is the service URI with the operation name
    // added.
    Servico = MontarNameSpaceWsdl() + QStringLiteral("NFeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    TDistDFeInt pedido(VersaoServico, AtributoNamespaceNFe(), QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"),
                       QStringLiteral("chNFe"), true);
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    pedido.cUFAutor = cUFAutor;
    pedido.CNPJCPF = CNPJCPF;
    // All three search values are handed over, blank or not; no choice between them is made here.
    pedido.ultNSU = ultNSU.trimmed();
    pedido.NSU = NSU.trimmed();
    pedido.Chave = chNFe.trimmed();
    // The XML is built from the fields set above, so every assignment has to come before this call
    // and DadosMsg can be read only after it.
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

QString TDistribuicaoDFe::NomeArquivoDocumento(const TdocZipCollectionItem &item)
{
    switch (item.schema) {
    case TSchemaDFe::schresNFe: {
        const QString chave = ChaveValidada(item.resDFe.chDFe);
        return chave.isEmpty() ? QString() : chave + QStringLiteral("-resNFe.xml");
    }
    case TSchemaDFe::schprocNFe: {
        const QString chave = ChaveValidada(item.resDFe.chDFe);
        return chave.isEmpty() ? QString() : chave + QStringLiteral("-nfe.xml");
    }
    case TSchemaDFe::schresEvento: {
        const QString chave = ChaveValidada(item.resEvento.chDFe);
        const QString codigo = DigitosValidados(TipoEventoParaCodigo(item.resEvento.tpEvento), 6, 6);
        // A negative sequence is refused because its minus sign would end up in the file name.
        if (chave.isEmpty() || codigo.isEmpty() || item.resEvento.nSeqEvento < 0)
            return QString();
        // The name is the six-digit event code, the key and the sequence padded to two digits:
        // sequence 3 gives "03", and 12 stays "12".
        return codigo + chave + QString::number(item.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0')) +
               QStringLiteral("-resEventoNFe.xml");
    }
    case TSchemaDFe::schprocEventoNFe: {
        const QString digitos = DigitosDoIdEvento(item.procEvento.Id);
        if (digitos.isEmpty())
            return QString();
        return digitos + QStringLiteral("-procEventoNFe.xml");
    }
    default:
        return QString();
    }
}

QString TDistribuicaoDFe::pastaDocumento(const TdocZipCollectionItem &item)
{
    TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    QDateTime data = QDateTime::currentDateTime();
    // By default the folder follows the current date. With EmissaoPathNFe it follows the
    // document's own date: the first valid one of the issue date, the summary's event date and the
    // full event's date.
    if (a->EmissaoPathNFe) {
        data = item.resDFe.dhEmi;
        if (!data.isValid())
            data = item.resEvento.dhEvento;
        if (!data.isValid())
            data = item.procEvento.dhEvento;
    }
    // Folder parts of the sender's document come only from validated digits.
    const auto cnpjcpf = [](const QString &v) { return DigitosValidados(v, 11, 14); };
    const QString ie = DigitosValidados(item.resDFe.IE, 2, 14);
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
        return a->GetPathDownload(item.resDFe.xNome, cnpjcpf(item.resDFe.CNPJCPF), ie, data);
    case TSchemaDFe::schresEvento:
    case TSchemaDFe::schprocEventoNFe: {
        // A summary and a full event keep their type and taxpayer number in different members, so
        // both are picked by schema.
        const TpcnTpEvento tipo = item.schema == TSchemaDFe::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
        const QString doc = item.schema == TSchemaDFe::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJ;
        return a->GetPathDownloadEvento(tipo, item.resDFe.xNome, cnpjcpf(doc), ie, data);
    }
    default:
        return QString();
    }
}

bool TDistribuicaoDFe::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    FretDistDFeInt->Leitor.Arquivo = RetWS;
    FretDistDFeInt->LerXml();
    const TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    for (qsizetype i = 0; i < FretDistDFeInt->docZip.Count(); ++i) {
        TdocZipCollectionItem &item = *FretDistDFeInt->docZip[i];
        // Cleared on every pass, so a skipped document does not keep the name of the one before
        // it; after the loop NomeArq belongs to the last document only.
        NomeArq.clear();
        // A document of a kind we don't know yet stays in the answer but is never saved.
        if (item.XML.isEmpty() || item.schema == TSchemaDFe::schDesconhecido)
            continue;
        NomeArq = NomeArquivoDocumento(item);
        item.NomeArq = NomeArq;
        if (NomeArq.isEmpty())
            continue;
        // The name is listed even when saving is switched off, so ListaArqs is no proof that a
        // file was written.
        ListaArqs << NomeArq;
        const bool evento = item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
        // Events need SalvarEvento as well as the general Salvar switch; notes need only Salvar.
        if (a->Salvar && (!evento || a->SalvarEvento)) {
            const QString pasta = pastaDocumento(item);
            FxNFe()->Gravar(CaminhoNaPasta(pasta, NomeArq), item.XML);
        }
    }
    // The caller sees the answer decoded once more (UTF-8 and character entities).
    auto decodificada = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    decodificada->Leitor.Arquivo = XmlDaResposta(RetWS);
    decodificada->LerXml();
    // The names were set on the items of the first parse, so they are carried over by position
    // before that object is replaced. The double bound covers two parses that yield different
    // counts.
    for (qsizetype i = 0; i < decodificada->docZip.Count() && i < FretDistDFeInt->docZip.Count(); ++i)
        decodificada->docZip[i]->NomeArq = FretDistDFeInt->docZip[i]->NomeArq;
    FretDistDFeInt = std::move(decodificada);
    Msg = FretDistDFeInt->xMotivo;
    // Only these two status codes count as success. With any other code the result is false,
    // although documents found in the answer have already been listed and saved.
    return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::MontarMensagemLog()
{
    const TRetDistDFeInt &r = *FretDistDFeInt;
    // One arg() call with all the values replaces the markers in a single pass, so a "%1" inside
    // the server's text is not taken for a marker.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, TipoAmbienteParaTexto(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             DataHoraOuVazio(r.dhResp), r.ultNSU, r.maxNSU);
}

// The text is fixed; the details of the exception are not passed on.
QString TDistribuicaoDFe::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}
