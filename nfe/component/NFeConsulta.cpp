/*
 * Asks for the situation of one note by its access key and carries the answer into the matching
 * loaded note and into files. The key drives the request: the address, the state code and the
 * message depend on it. The answer is handled in a fixed order: the raw text lands in RetWS, is
 * parsed into FRetorno and spread over the public fields, and then its status decides whether a
 * note is updated. RetWS and FRetorno stay behind as shared state, since the event text is cut
 * from the first and the protocol XML is read from the second.
 */
#include "nfe/component/NFeConsulta.h"

#include "dfe/report/FxNFeDANFe.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/component/NomesArquivosNFe.h"
#include "nfe/messages/MensagensNFe.h"
#include "nfe/messages/PedidosNFe.h"

namespace {

// Appends to the target's answer list, so the target must start empty: copying twice into one item
// would double its answers.
void copiarEvento(const TRetEventoNFe &o, TRetEventoNFe &d)
{
    d.idLote = o.idLote;
    d.tpAmb = o.tpAmb;
    d.verAplic = o.verAplic;
    d.cOrgao = o.cOrgao;
    d.cStat = o.cStat;
    d.xMotivo = o.xMotivo;
    d.XML = o.XML;
    d.InfEvento.Assign(o.InfEvento);
    for (qsizetype j = 0; j < o.retEvento.Count(); ++j)
        d.retEvento.New()->RetInfEvento.Assign(o.retEvento[j]->RetInfEvento);
}

// The protocol's own fields (not the paths of the files it came from).
void copiarProtocolo(const TProcNFe &o, TProcNFe &d)
{
    // Leaving the paths alone matters when the target is the loaded note's procNFe;
    // copiarResposta, which wants them, copies the three itself.
    d.tpAmb = o.tpAmb;
    d.verAplic = o.verAplic;
    d.chNFe = o.chNFe;
    d.dhRecbto = o.dhRecbto;
    d.nProt = o.nProt;
    d.digVal = o.digVal;
    d.cStat = o.cStat;
    d.xMotivo = o.xMotivo;
    d.Versao = o.Versao;
    d.cMsg = o.cMsg;
    d.xMsg = o.xMsg;
}

}  // namespace

void TNFeConsulta::SetNFeChave(const QString &valor)
{
    // Compared as typed, before the digits are taken out: the stored key given again with spaces
    // fails this test, is stripped and validated, and ends up as the same key.
    if (valor == FNFeChave)
        return;
    const QString d = ExtrairDigitos(valor);
    // A rejected value throws before the assignment, so the earlier key stays in place.
    if (!ChaveAcessoValida(d))
        throw EFxNFeException(QStringLiteral("Chave \"") + valor + QStringLiteral("\" inválida."));
    FNFeChave = d;
}

void TNFeConsulta::Clear()
{
    LimparServico(TStatusFxNFe::stNFeConsulta, TLayOut::LayNfeConsulta, QStringLiteral("ped-sit"),
                  QStringLiteral("sit"));
    Protocolo.clear();
    DhRecbto = QDateTime();
    XMotivo.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    RetNFeDFe.clear();
    // Environment and state fall back to the configuration here; DefinirURL replaces both, and the
    // answer replaces them again. The key itself is kept.
    TpAmb = FPConfiguracoesNFe->WebServices()->Ambiente;
    cUF = FPConfiguracoesNFe->WebServices()->UFCodigo();
    protNFe = TProcNFe();
    retCancNFe = TRetCancNFe();
    // New objects instead of emptied ones: references taken earlier through procEventoNFe() or
    // Retorno() dangle after this.
    FprocEventoNFe = std::make_unique<TRetEventoNFeCollection>();
    FRetorno = std::make_unique<TRetConsSitNFe>();
}

void TNFeConsulta::DefinirURL()
{
    // The state comes from the key and not from the configuration, so a note of another state is
    // looked up under its own state.
    cUF = CodigoUFDaChave(FNFeChave);
    // With notes loaded, the first one's environment counts; a null or empty list leaves the
    // configured one.
    TpAmb = (FNotasFiscais && FNotasFiscais->Count() > 0) ? FNotasFiscais->Items(0)->NFe.Ide.tpAmb
                                                          : FPConfiguracoesNFe->WebServices()->Ambiente;
    LerServicoDaTabela(ModeloDFParaPrefixo(ModeloDaChaveOuPadrao(FNFeChave)), UFDoServico(cUF), TpAmb,
                       FPConfiguracoesNFe->Geral()->VersaoDF);
}

void TNFeConsulta::DefinirServicoEAction()
{
    const QString wsdl = MontarNameSpaceWsdl();
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    // Versions other than ve400 use one and the same text as service and action.
    if (g->VersaoDF != TpcnVersaoDF::ve400) {
        Servico = wsdl + (ServicoAntigoDaBahia(g->ModeloDF()) ? QStringLiteral("NfeConsulta")
                                                              : QStringLiteral("NfeConsulta2"));
        SoapAction = Servico;
        return;
    }
    ServicoDaTabelaOuPadrao(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("/nfeConsultaNF"));
}

// Needs cUF as DefinirURL left it; copiarResposta later overwrites it with the answer's.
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

// The answer's header, cancellation, protocol and events copied into the service; Protocolo is the
// protocol of the situation (a cancellation wins over the authorisation).
void TNFeConsulta::copiarResposta()
{
    const TRetConsSitNFe &r = *FRetorno;
    versao = r.versao;
    // From here on TpAmb and cUF hold what the answer says, no longer what the request was sent
    // with.
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = r.xMotivo;
    cUF = r.cUF;
    Msg = XMotivo;
    // Three sources compete for Protocolo, DhRecbto and Msg: retCancNFe first, then each
    // cancellation event, which overwrites what was there, and the authorisation protocol if achou
    // is still false. With an authorisation protocol 100 and a cancellation event of protocol 200,
    // Protocolo ends as 200; with two such events the later one in the list stays.
    bool achou = false;
    if (r.retCancNFe.cStat > 0) {
        retCancNFe = r.retCancNFe;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
        Msg = r.xMotivo;
        achou = true;
    }
    const TProcNFe &p = r.protNFe;
    protNFe.PathNFe = p.PathNFe;
    protNFe.PathRetConsReciNFe = p.PathRetConsReciNFe;
    protNFe.PathRetConsSitNFe = p.PathRetConsSitNFe;
    copiarProtocolo(p, protNFe);
    auto &eventos = FRetorno->procEventoNFe();
    if (eventos.Count() > 0) {
        // Emptied first, or the events of a repeated query would pile up on the earlier ones.
        FprocEventoNFe->Clear();
        for (qsizetype i = 0; i < eventos.Count(); ++i) {
            const TRetEventoNFe &ev = eventos[i]->RetEventoNFe;
            copiarEvento(ev, FprocEventoNFe->New()->RetEventoNFe);
            for (qsizetype j = 0; j < ev.retEvento.Count(); ++j) {
                const TRetInfEvento &a = ev.retEvento[j]->RetInfEvento;
                if (a.tpEvento == TpcnTpEvento::teCancelamento || a.tpEvento == TpcnTpEvento::teCancSubst) {
                    achou = true;
                    Protocolo = a.nProt;
                    DhRecbto = a.dhRegEvento;
                    Msg = a.xMotivo;
                }
            }
        }
    }
    // Without a cancellation and without a protocol number, Msg keeps the answer's own xMotivo set
    // above.
    if (!achou && !protNFe.nProt.isEmpty()) {
        Protocolo = protNFe.nProt;
        DhRecbto = protNFe.dhRecbto;
        Msg = protNFe.xMotivo;
    }
}

bool TNFeConsulta::TratarResposta()
{
    RetWS = ConteudoResposta({QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"),
                              QStringLiteral("nfeResultMsg")});
    VerificarRetornoVazio();
    FRetorno->Leitor.Arquivo = XmlDaResposta(RetWS);
    FRetorno->LerXml();
    copiarResposta();
    // Judged on the cStat that copiarResposta has just set. On false the public fields are filled
    // all the same, but no loaded note is updated and no event is saved.
    const bool resultado = TRegrasNFe::CstatProcessado(cStat) || TRegrasNFe::CstatCancelada(cStat);
    if (!resultado)
        return false;
    // The else belongs to the list, not to the search: with notes loaded but none of that key,
    // nothing is updated or saved and the result is still true.
    if (FNotasFiscais && FNotasFiscais->Count() > 0) {
        if (NotaFiscal *nota = NotaDaChave(FNotasFiscais, FNFeChave))
            atualizarNota(*nota);
    } else if (ExtrairEventos && FPConfiguracoesNFe->Arquivos()->Salvar) {
        salvarEventos(textoEventos());
    }
    return true;
}

QString TNFeConsulta::textoEventos() const
{
    // The names are searched without their closing bracket, so attributes or blanks after them do
    // not matter. A missing end tag gives everything up to the end of the text.
    const qsizetype inicio = RetWS.indexOf(QLatin1String("<procEventoNFe"));
    if (inicio < 0)
        return QString();
    const qsizetype fim = RetWS.indexOf(QLatin1String("</retConsSitNFe"), inicio);
    return fim < 0 ? RetWS.mid(inicio) : RetWS.mid(inicio, fim - inicio);
}

void TNFeConsulta::atualizarNota(NotaFiscal &nota)
{
    const TRetConsSitNFe &r = *FRetorno;
    const TGeralConfNFe *g = FPConfiguracoesNFe->Geral();
    const bool cancelada = TRegrasNFe::CstatCancelada(cStat);
    // The answer for a cancelled note still carries its authorisation protocol: applying it would mark
    // the note authorised again, so a cancelled note is only marked unless its XML is to be updated.
    bool atualizar = (!cancelada || g->AtualizarXMLCancelado) &&
                     (!r.XMLprotNFe.isEmpty() || TRegrasNFe::CstatProcessado(protNFe.cStat));
    // Checked before the first write to the note, so a mismatch throws with the note unchanged. An
    // empty digest on either side skips the check.
    if (g->ValidarDigest && !protNFe.digVal.isEmpty() && !nota.NFe.signature.DigestValue.isEmpty() &&
        protNFe.digVal.toUpper() != nota.NFe.signature.DigestValue.toUpper())
        throw EFxNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
    // A reference into the note: writing to p changes the loaded note at once.
    TProcNFe &p = nota.NFe.procNFe;
    // Three outcomes: a note that is not cancelled and has a protocol to apply is wrapped here; a
    // cancelled one to be updated gets its status in the else and the rest in the next block; any
    // other note gets just the status.
    if (atualizar && !cancelada) {
        // The note is marked authorised only with its nfeProc built: a protocol that does not fit it
        // leaves the note as it was and stops the call with the reason.
        TProcNFe wrapper;
        AplicarOpcoesGerador(wrapper.Gerador().Opcoes);
        // The note goes inside another element, where an XML declaration may not stand.
        wrapper.XML_NFe = ApagarDeclaracaoXml(nota.XMLOriginal()).trimmed();
        wrapper.XML_prot = QString(r.XMLprotNFe).replace(QLatin1Char('\''), QLatin1Char('"'));
        wrapper.Versao = protNFe.Versao.isEmpty() ? VersaoServico : protNFe.Versao;
        if (!wrapper.GerarXML())
            throw EFxNFeException(MensagemNfeProcNaoMontado(nota, wrapper));
        copiarProtocolo(protNFe, p);
        // From now on the note's XML is the nfeProc, which the RetNFeDFe text below cuts out by
        // its markers.
        nota.SetXMLOriginal(wrapper.Gerador().ArquivoFormatoXML);
    } else {
        p.cStat = cStat;
    }
    if (atualizar && cancelada) {
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        p.chNFe = r.chNfe;
        // Date and number as chosen by copiarResposta, so a cancellation found there gives its own
        // values rather than those of the authorisation.
        p.dhRecbto = DhRecbto;
        p.nProt = Protocolo;
        p.digVal = protNFe.digVal;
        p.xMotivo = XMotivo;
        p.Versao = protNFe.Versao;
        nota.GerarXML();
    }

    const QString eventos = textoEventos();
    if (!eventos.isEmpty()) {
        const QString v = QStringLiteral(" versao=\"") + versao + QLatin1Char('"');
        RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe") + v + QLatin1Char('>') +
                    TextoEntreMarcadores(nota.XMLOriginal(), QStringLiteral("<nfeProc"), QStringLiteral("</nfeProc>"), true) +
                    QStringLiteral("</procNFe><procEventoNFe") + v + QLatin1Char('>') + eventos +
                    QStringLiteral("</procEventoNFe></NFeDFe>");
    }
    TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    // With events in the answer, RetNFeDFe is already built at this point and stays readable even
    // when nothing is written to disk.
    if (!a->Salvar || !atualizar)
        return;
    const QString pasta = a->GetPathNFe(a->EmissaoPathNFe ? nota.NFe.Ide.dEmi : QDateTime::currentDateTime(),
                                        nota.NFe.Emit.CNPJCPF, nota.NFe.Emit.IE, nota.NFe.Ide.modelo);
    if (!RetNFeDFe.isEmpty())
        FxNFe()->Gravar(CaminhoNaPasta(pasta, FNFeChave + QStringLiteral("-NFeDFe.xml")), RetNFeDFe);
    SalvarNotaProcessada(nota);
    if (ExtrairEventos)
        salvarEventos(eventos);
}

// Each procEventoNFe of the text as a file of its own, named by its event id.
void TNFeConsulta::salvarEventos(QString eventos)
{
    // The argument is a copy that the loop eats from the front. Each round cuts off one whole
    // element, and it stops when no opening or no closing tag is left, so a last element cut short
    // is dropped.
    static const QString fecha = QStringLiteral("</procEventoNFe>");
    TArquivosConfNFe *a = FPConfiguracoesNFe->Arquivos();
    for (;;) {
        const qsizetype inicio = eventos.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fim = inicio < 0 ? -1 : eventos.indexOf(fecha, inicio);
        if (fim < 0)
            break;
        const QString elemento = eventos.mid(inicio, fim + fecha.size() - inicio);
        eventos = eventos.mid(fim + fecha.size());
        const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
        // The opening tag is written anew with version and namespace, and the content between it
        // and the closing tag is kept. With an opening tag of 29 characters (abre = 28), one
        // character of content and a closing tag of 16, the element has 46 characters and the
        // length taken is 46 - 16 - 28 - 1 = 1.
        const QString proc = QStringLiteral("<procEventoNFe versao=\"") + versao + QStringLiteral("\" ") +
                             AtributoNamespaceNFe() + QLatin1Char('>') +
                             elemento.mid(abre + 1, elemento.size() - fecha.size() - abre - 1) + fecha;
        // The id comes from the authority's answer: only an id of the expected shape names the file.
        const QString id = TextoEntreMarcadores(elemento, QStringLiteral("Id=\""), QStringLiteral("\""));
        // An id that yields no digits does not lose the event: the name then comes from
        // DigitosOuData.
        QString nome = DigitosDoIdEvento(id);
        if (nome.isEmpty())
            nome = DigitosOuData(QString());
        bool ok = false;
        const TpcnTpEvento tipo = TextoParaTipoEvento(ok, ExtrairConteudoTag(elemento, QStringLiteral("tpEvento")).trimmed());
        const QString pasta = a->GetPathEvento(tipo, ExtrairConteudoTag(elemento, QStringLiteral("CNPJ")));
        FxNFe()->Gravar(CaminhoNaPasta(pasta, nome + QStringLiteral("-procEventoNFe.xml")), proc);
    }
}

QString TNFeConsulta::MontarMensagemLog()
{
    // The eleven values go in through a single arg call, so a percent sign with a number inside a
    // value such as XMotivo is not taken for a placeholder.
    return QStringLiteral("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
                          "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(versao, FNFeChave, TipoAmbienteParaTexto(TpAmb), verAplic, QString::number(cStat), XMotivo,
             CodigoUFParaSigla(cUF), FNFeChave, DataHoraOuVazio(DhRecbto), Protocolo,
             protNFe.digVal);
}
