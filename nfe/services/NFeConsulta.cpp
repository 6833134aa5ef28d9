/*
 * Asks the tax authority's service for the situation of one note by its access key and carries the
 * answer over to the loaded note. SetNFeChave must supply the key first; DefinirURL settles state,
 * environment and version, which DefinirDadosMsg puts in the request. TratarResposta parses the
 * reply into FRetorno, chooses the protocol to report and hands the matching note to
 * atualizarNota, which relies on FRetorno and protNFe being filled by then.
 */
#include "nfe/services/NFeConsulta.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/messages/PedidosNFe.h"

// Only the digits are validated and stored, so a key with punctuation or a prefix is accepted. An
// invalid key raises and the previous one stays. A value equal to the stored key returns at once.
void TNFeConsulta::SetNFeChave(const QString &valor)
{
    if (valor == FNFeChave)
        return;
    const QString d = ExtrairDigitos(valor);
    if (!ChaveAcessoValida(d))
        throw EFxDFeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    FNFeChave = d;
}

void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FStatus = TStatusFxNFe::stNFeConsulta;
    FLayout = TLayOut::LayNfeConsulta;
    ArqEnv = QStringLiteral("ped-sit");
    ArqResp = QStringLiteral("sit");
    Protocolo.clear();
    DhRecbto = QDateTime();
    XMotivo.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    protNFe = TProcNFe();
    // TratarResposta assigns retCancNFe only when the reply reports a cancellation, so without
    // this reset an earlier note's cancellation would show up in the next query.
    retCancNFe = TRetCancNFe();
    FRetorno = std::make_unique<TRetConsSitNFe>();
}

void TNFeConsulta::DefinirURL()
{
    VersaoServico.clear();
    URL.clear();
    const QString modelo = ModeloDaChaveOuPadrao(FNFeChave) == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe")
                                                                                   : QStringLiteral("NFe");
    // The state comes from the key, not the configuration: a key starting with 35 gives cUF 35 and
    // the abbreviation SP. The SVC contingency below changes just the abbreviation used to find
    // the address, so cUF still names the issuer's state.
    cUF = CodigoUFDaChave(FNFeChave);
    double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral()->VersaoDF);
    TpAmb = (FNotasFiscais && FNotasFiscais->Count() > 0) ? FNotasFiscais->Items(0)->NFe.Ide.tpAmb
                                                          : FPConfiguracoesNFe->WebServices()->Ambiente;
    QString uf = CodigoUFParaSigla(cUF);
    if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (FPConfiguracoesNFe->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    FxNFe()->LerServicoDeParams(modelo, uf, TpAmb, LayOutParaServico(FLayout), versao, URL, Servico, SoapAction);
    // Two decimals are forced because layouts are written as 4.00. The local versao hides the
    // member of that name, which holds the version of the reply.
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    if (g->VersaoDF != TpcnVersaoDF::ve400) {
        // Before 4.00 the names are fixed here and replace whatever was loaded with the address.
        // Bahia's NF-e service in 3.10, under normal emission, is the one without the suffix 2.
        const bool bahia = FPConfiguracoesNFe->WebServices()->UFCodigo() == 29 && g->ModeloDF() == TpcnModeloDF::moNFe &&
                           g->VersaoDF == TpcnVersaoDF::ve310 && g->FormaEmissao == TpcnTipoEmissao::teNormal;
        Servico = wsdl + (bahia ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
        SoapAction = Servico;
        return;
    }
    // For 4.00 a name already loaded wins and these are fallbacks. The action is built from
    // Servico, so Servico has to be settled first.
    if (Servico.isEmpty())
        Servico = wsdl + QStringLiteral("NFeConsultaProtocolo4");
    if (SoapAction.isEmpty())
        SoapAction = Servico + QStringLiteral("/nfeConsultaNF");
}

QString TNFeConsulta::MontarTagUF() { return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>"); }

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe pedido;
    AplicarOpcoesGerador(pedido.Gerador.Opcoes);
    pedido.tpAmb = TpAmb;
    pedido.chNFe = FNFeChave;
    pedido.Versao = VersaoServico;
    pedido.GerarXML();
    DadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                              QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    FRetorno->Leitor.Arquivo = ConverterEntidadesHTML(RetWS.toUtf8(), true, true);
    FRetorno->LerXml();
    const TRetConsSitNFe &r = *FRetorno;
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = r.xMotivo;
    cUF = r.cUF;
    Msg = XMotivo;
    // Marks that a cancellation supplied Protocolo and DhRecbto, so the authorisation protocol
    // further down does not overwrite them.
    bool achou = false;
    if (r.retCancNFe.cStat > 0) {
        retCancNFe = r.retCancNFe;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
        achou = true;
    }
    protNFe.tpAmb = r.protNFe.tpAmb;
    protNFe.verAplic = r.protNFe.verAplic;
    protNFe.chNFe = r.protNFe.chNFe;
    protNFe.dhRecbto = r.protNFe.dhRecbto;
    protNFe.nProt = r.protNFe.nProt;
    protNFe.digVal = r.protNFe.digVal;
    protNFe.cStat = r.protNFe.cStat;
    protNFe.xMotivo = r.protNFe.xMotivo;
    protNFe.Versao = r.protNFe.Versao;
    protNFe.cMsg = r.protNFe.cMsg;
    protNFe.xMsg = r.protNFe.xMsg;
    auto &eventos = FRetorno->procEventoNFe();
    for (qsizetype i = 0; i < eventos.Count(); ++i) {
        const TRetEventoNFe &ev = eventos[i]->RetEventoNFe;
        for (qsizetype j = 0; j < ev.retEvento.Count(); ++j) {
            const TRetInfEvento &a = ev.retEvento[j]->RetInfEvento;
            // Cancellations also arrive as events. Other event types are passed over, and if
            // several match the last one wins, over retCancNFe too.
            if (a.tpEvento == TpcnTpEvento::teCancelamento || a.tpEvento == TpcnTpEvento::teCancSubst) {
                achou = true;
                Protocolo = a.nProt;
                DhRecbto = a.dhRegEvento;
                Msg = a.xMotivo;
            }
        }
    }
    if (!achou && !protNFe.nProt.isEmpty()) {
        Protocolo = protNFe.nProt;
        DhRecbto = protNFe.dhRecbto;
        Msg = protNFe.xMotivo;
    }
    const bool resultado = TRegrasNFe::CstatProcessado(cStat) || TRegrasNFe::CstatCancelada(cStat);
    // The search stops at the first note with this key. The return value depends on cStat alone,
    // so a query with no loaded note can still succeed.
    if (resultado && FNotasFiscais)
        for (qsizetype i = 0; i < FNotasFiscais->Count(); ++i)
            if (FNotasFiscais->Items(i)->NumID() == FNFeChave) {
                atualizarNota(*FNotasFiscais->Items(i));
                break;
            }
    return resultado;
}

void TNFeConsulta::atualizarNota(NotaFiscal &nota)
{
    const TRetConsSitNFe &r = *FRetorno;
    const bool cancelada = TRegrasNFe::CstatCancelada(cStat);
    bool atualizar = !r.XMLprotNFe.isEmpty();
    if (cancelada && !FPConfiguracoesNFe->Geral()->AtualizarXMLCancelado)
        atualizar = false;
    // A reply for a cancelled note can still bring the authorisation in protNFe. This test comes
    // last so that such a protocol turns the update on, whatever the checks above decided.
    if (TRegrasNFe::CstatProcessado(protNFe.cStat))
        atualizar = true;
    // Done before nota is changed, so a mismatch raises with the note intact. It is skipped when
    // either digest is empty.
    if (FPConfiguracoesNFe->Geral()->ValidarDigest && !protNFe.digVal.isEmpty() &&
        !nota.NFe.signature.DigestValue.isEmpty() &&
        protNFe.digVal.toUpper() != nota.NFe.signature.DigestValue.toUpper())
        throw EFxDFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
    nota.NFe.procNFe.cStat = cStat;
    if (!atualizar)
        return;
    TProcNFe &p = nota.NFe.procNFe;
    p.tpAmb = protNFe.tpAmb;
    p.verAplic = protNFe.verAplic;
    p.chNFe = protNFe.chNFe;
    p.dhRecbto = protNFe.dhRecbto;
    p.nProt = protNFe.nProt;
    p.digVal = protNFe.digVal;
    p.cStat = protNFe.cStat;
    p.xMotivo = protNFe.xMotivo;
    p.cMsg = protNFe.cMsg;
    p.xMsg = protNFe.xMsg;
    TProcNFe wrapper;
    // A text already wrapped in nfeProc must not be wrapped again, so the signed note is used
    // instead. The next line drops the XML declaration, which may not appear inside another
    // document.
    const QString original = nota.XMLOriginal.contains(QLatin1String("<nfeProc")) ? nota.XMLAssinado() : nota.XMLOriginal;
    wrapper.XML_NFe = ApagarDeclaracaoXml(original.contains(QLatin1String("<Signature")) ? original : nota.XMLAssinado()).trimmed();
    wrapper.XML_prot = QString(r.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
    wrapper.Versao = protNFe.Versao.isEmpty() ? VersaoServico : protNFe.Versao;
    // If the wrapper cannot be generated the old text stays, although procNFe already has the new
    // protocol.
    if (wrapper.GerarXML())
        nota.XMLOriginal = wrapper.Gerador().ArquivoFormatoXML;
}

QString TNFeConsulta::MontarMensagemErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta:\r\n- Inativo ou Inoperante tente novamente.");
}
