// The answer side of the NFS-e web-service base: the body cut out of the answer, the NFS-e it returns
// applied to the component's list and saved, the provider's messages as Msg and aMsg.

#include "nfse/component/TNFSeWebService.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"

#include <QLocale>
#include <QStringDecoder>

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Gives an empty text for an invalid date or one up to 30/12/1899, so that a receipt block shows a
// blank instead of a meaningless date.
QString dataCurta(const QDateTime &d)
{
    if (!d.isValid() || d.date() <= QDate(1899, 12, 30))
        return {};
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Codes that report success although they arrive in the list of messages.
bool sucesso(const QString &codigo) { return codigo == QStringLiteral("L000") || codigo == QStringLiteral("A0000"); }

} // namespace

// Keeps ASCII letters, digits, hyphen and underscore and drops the rest, path separators included:
// "12/A-3" becomes "12A-3". The result can be empty, which the caller has to handle.
QString NomeArquivoSeguro(const QString &nome)
{
    QString r;
    for (const QChar c : nome)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            r += c;
    return r;
}

void PrepararLeitorResposta(TLeitor &leitor, TnfseProvedor provedor)
{
    leitor.Arquivo = RetornoParaLeitura(leitor.Arquivo, provedor);
    // The search group must be the converted text, so it is set after Arquivo has been replaced.
    leitor.Grupo = leitor.Arquivo;
}

// Reads RetWS into a new reader and copies the receipt to the operation. The returned reference
// points inside that reader and lives only until the caller's pointer is reset or replaced.
const TInfRec &TNFSeWebService::LerReciboDoLote(std::unique_ptr<TretEnvLote> &leitor)
{
    leitor = std::make_unique<TretEnvLote>();
    leitor->Leitor.Arquivo = RetWS;
    leitor->Provedor = Provedor;
    leitor->LerXml();
    const TInfRec &inf = leitor->InfRec;
    DataRecebimento = inf.DataRecebimento;
    Protocolo = inf.Protocolo;
    // An answer without a batch number must not erase the one that was sent.
    if (!inf.NumeroLote.isEmpty())
        NumeroLote = inf.NumeroLote;
    return inf;
}

// Each removal depends on the provider's settings except the last one: the CDATA markers go in
// every case, so that their content is read as ordinary XML.
QString TNFSeWebService::LimparRetornoWS(const QString &texto) const
{
    const TConfigRemover &r = Geral().ConfigRemover();
    QString t = texto;
    if (r.Tabulacao)
        t.remove(QStringLiteral("#9"));
    if (r.QuebradeLinhaRetorno)
        t.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QStringLiteral("&#xD;")).remove(QStringLiteral("&#xd;"));
    if (r.TagQuebradeLinhaUnica)
        t.remove(QStringLiteral("<br&amp;>")).remove(QStringLiteral("lt;brgt;")).remove(QStringLiteral("</>"));
    if (r.EComercial) {
        t.remove(QStringLiteral("&amp;"));
        // This comes after the whole "&amp;" has been removed; in the opposite order "amp;" would
        // stay behind in the text.
        if (Provedor == P::proIPM)
            t.remove(QLatin1Char('&'));
    }
    return t.remove(QStringLiteral("<![CDATA[")).remove(QStringLiteral("]]>"));
}

// Turns the raw answer into the XML one operation reads. It unescapes the tags, cleans the text,
// cuts out the message group and then the operation's group. When a group is missing the wider
// text is kept, so the result is not emptied by a wrong group name.
QString TNFSeWebService::RecortarRetorno(const QString &grupoMsg, const QString &grupoOperacao)
{
    // The bytes are decoded once: UTF-8, or Windows-1252 for the two providers that answer in it.
    const QByteArray &bytes = FxNFSe->SSL()->SSLHttpClass()->DataResp;
    // The bytes are decoded again only when no OnTransmit handler is set; with a handler,
    // RetornoWS is used as it already stands.
    if (em(Provedor, {P::proNFSeBrasil, P::proIPM}) && !bytes.isEmpty() && !FxNFSe->OnTransmit) {
        QStringDecoder cp1252("windows-1252");
        // Latin-1 stands in when the codec is not available: accented letters decode the same, and
        // the two sets differ in the range 0x80 to 0x9F.
        RetornoWS = cp1252.isValid() ? QString(cp1252(bytes)) : QString::fromLatin1(bytes);
    }
    QString t = RetornoWS;
    // The full entities go first; otherwise "&lt;" would turn into "&<". The second pass catches
    // doubly escaped tags: "&amp;lt;" becomes "&amp;<", and the cleaning drops the "&amp;" where
    // the provider's settings ask for it.
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("lt;"), QStringLiteral("<")).replace(QStringLiteral("gt;"), QStringLiteral(">"));
    t = RetirarEspacosEntreTags(ApagarDeclaracaoXml(LimparRetornoWS(t)));
    // RetornoWS keeps the cleaned answer as a whole; the cuts and the removal of accents below
    // affect only the returned text.
    RetornoWS = t;
    t = XmlDaResposta(t);
    if (Cfg()->Geral()->RetirarAcentos)
        t = TextoSemAcentos(t);
    QString corpo;
    if (!grupoMsg.isEmpty())
        corpo = ExtrairConteudoTag(t, grupoMsg, false, true, true);
    else {
        // The first name with content wins, so the order matters: the inner result elements are
        // tried before the SOAP bodies that would enclose them.
        static const QStringList grupos{"return", "ns:return", "outputXML", "RetornoXML", "s:Body", "soap:Body",
            "env:Body", "soapenv:Body", "SOAP-ENV:Body"};
        for (const QString &g : grupos)
            if (!(corpo = ExtrairConteudoTag(t, g, false, true, true)).isEmpty())
                break;
    }
    if (corpo.isEmpty())
        corpo = t;
    corpo = ApagarDeclaracaoXml(corpo);
    // Narrows the text further only if the operation's group is present and not empty.
    if (!grupoOperacao.isEmpty()) {
        const QString op = ExtrairConteudoTag(corpo, grupoOperacao, false, true, true);
        if (!op.isEmpty())
            corpo = op;
    }
    return corpo;
}

// Prefers the provider's messages and otherwise quotes the first 300 characters of the answer.
// Both ways go through Mascarar before the text leaves the class.
QString TNFSeWebService::MensagemDeFalha() const
{
    if (!Msg.trimmed().isEmpty())
        return Mascarar(Msg.trimmed());
    return Mascarar(QStringLiteral("O provedor ") + Geral().xProvedor() + QStringLiteral(" não confirmou ") +
                    LayOutNFSeParaDescricao(Layout) + QStringLiteral(". Resposta: ") + RetWS.left(300));
}

// Without a template the note's XML is returned as it came; otherwise it takes the place of the
// DadosNFSe marker.
QString TNFSeWebService::MontarXmlNFSeRetorno(const QString &xml) const
{
    const QString modelo = Geral().ConfigGeral().RetornoNFSe;
    if (modelo.isEmpty())
        return xml;
    return SubstituirMarcadores(modelo, {{QStringLiteral("NomeURL_P"), Geral().xNomeURL_P()},
                                         {QStringLiteral("DadosNFSe"), xml}});
}

// The middle line has to bring its own line break, as the next label follows directly; an empty
// text leaves the line out.
QString TNFSeWebService::BlocoRecebimento(const QString &linhaDoMeio) const
{
    return QStringLiteral("Método........ : ") + LayOutNFSeParaDescricao(Layout) + kCRLF + linhaDoMeio +
           QStringLiteral("Recebimento... : ") + dataCurta(DataRecebimento) + kCRLF + QStringLiteral("Protocolo..... : ") +
           Protocolo + kCRLF + QStringLiteral("Provedor...... : ") + Geral().xProvedor() + kCRLF;
}

// Returns true when the message was added, which callers take as a sign of refusal. Success codes
// are skipped unless tambemAvisos asks for them too.
bool TNFSeWebService::AdicionarMensagem(const TMsgRetornoNFSeCollectionItem &m, bool tambemAvisos)
{
    if (sucesso(m.Codigo) && !tambemAvisos)
        return false;
    aMsg += BlocoMensagem(m);
    Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
    return true;
}

// Two providers get a block with link and number instead of the receipt data, and only
// proEgoverneISS adds the authenticator line.
QString TNFSeWebService::BlocoSemMensagens(const TNFSe &R0) const
{
    if (!em(Provedor, {P::proEgoverneISS, P::proSigIss}))
        return BlocoRecebimento(QStringLiteral("Situação...... : ") + R0.Situacao + kCRLF);
    const QString autenticador =
        Provedor == P::proEgoverneISS ? QStringLiteral("Autenticador.. : ") + R0.Autenticador + kCRLF : QString();
    return QStringLiteral("Método........ : ") + LayOutNFSeParaDescricao(Layout) + kCRLF + autenticador +
           QStringLiteral("Link.......... : ") + R0.Link + kCRLF + QStringLiteral("Numero........ : ") + R0.Numero + kCRLF +
           QStringLiteral("Provedor...... : ") + Geral().xProvedor() + kCRLF;
}

void TNFSeWebService::AplicarChaveSP(const TChaveNFeRPS &chave)
{
    // The SP family lists each issued note as a key beside its messages; an error carries none, and
    // must not confirm the RPS.
    if (chave.Numero.trimmed().isEmpty() || FNotasFiscais->Count() == 0)
        return;
    NotaFiscal &N = FNotasFiscais->Items(0);
    N.NFSe().Numero = chave.Numero;
    N.NFSe().CodigoVerificacao = chave.CodigoVerificacao;
    N.NFSe().SeriePrestacao = chave.SerieRPS;
    N.NFSe().NumeroLote = chave.NumeroRPS;
    N.Confirmada = true;
    // The verification code also serves as the protocol for this family.
    Protocolo = chave.CodigoVerificacao;
}

void TNFSeWebService::CopiarNotaUnica(const TNFSe &R0)
{
    // These answer for the one RPS sent and say nothing that could match it: the first item takes it.
    if (FNotasFiscais->Count() == 0)
        FNotasFiscais->Add();
    NotaFiscal &N = FNotasFiscais->Items(0);
    TNFSe &n = N.NFSe();
    n.Autenticador = R0.Autenticador;
    n.Link = R0.Link;
    n.Numero = R0.Numero;
    // The fuller set of fields is copied just for these providers; for others the note keeps its
    // own values in them.
    if (em(Provedor, {P::proIPM, P::proSigIss})) {
        n.dhRecebimento = R0.dhRecebimento;
        n.CodigoVerificacao = R0.CodigoVerificacao;
        n.Protocolo = R0.Protocolo;
        n.Competencia = R0.Competencia;
        n.Cancelada = R0.Cancelada;
        n.Status = R0.Status;
        // XML_NFSe has priority over the parsed XML; the latter is used only when the former is
        // blank.
        n.XML = XML_NFSe.trimmed().isEmpty() ? R0.XML : XML_NFSe;
        N.XMLNFSe = n.XML;
    }
    // A number is the municipality's word that the note exists; without it the send stays pending.
    N.Confirmada = !n.Numero.trimmed().isEmpty();
}

QString TNFSeWebService::BlocoMensagem(const TMsgRetornoNFSeCollectionItem &m) const
{
    return QStringLiteral("Método..... : ") + LayOutNFSeParaDescricao(Layout) + kCRLF + QStringLiteral("Código Erro : ") +
           m.Codigo + kCRLF + QStringLiteral("Mensagem... : ") + m.Mensagem + kCRLF + QStringLiteral("Correção... : ") +
           m.Correcao + kCRLF + QStringLiteral("Provedor... : ") + Geral().xProvedor() + kCRLF;
}

// The long form is a generated key, the short one number plus series: "15" and "A" give
// "15A-nfse.xml". An empty name raises an error, so no file is saved as just "-nfse.xml".
QString TNFSeWebService::NomeArquivoNFSe(const TNFSe &n) const
{
    const QString cnpj = ExtrairDigitos(n.PrestadorServico.IdentificacaoPrestador.Cnpj);
    const QString nome = Cfg()->Arquivos()->NomeLongoNFSe
                             ? GerarChaveNFSe(Cfg()->WebServices()->UFCodigo(), cnpj, 56, comoInteiro(n.Numero), n.DataEmissao)
                             : NomeArquivoSeguro(n.Numero + n.IdentificacaoRps.Serie);
    if (nome.isEmpty())
        throw EFxNFSeException(QStringLiteral("A resposta do provedor não traz o número da NFS-e: o arquivo não foi salvo."));
    return nome + QStringLiteral("-nfse.xml");
}

// The copies are unconditional: a field that is empty in the answer also empties the one in the
// list.
void TNFSeWebService::AplicarNota(TNFSe &d, const TNFSe &o) const
{
    // Everything the answer says about the issued note; the RPS side already is the list's.
    d.Link = o.Link;
    d.CodigoVerificacao = o.CodigoVerificacao;
    d.Numero = o.Numero;
    d.Competencia = o.Competencia;
    d.NfseSubstituida = o.NfseSubstituida;
    d.OutrasInformacoes = o.OutrasInformacoes;
    d.DataEmissao = o.DataEmissao;
    d.DataEmissaoRps = o.DataEmissaoRps;
    d.ValoresNfse = o.ValoresNfse;
    d.PrestadorServico = o.PrestadorServico;
    d.IdentificacaoRps = o.IdentificacaoRps;
    d.Tomador = o.Tomador;
    // The service is copied field by field, so the members not named here keep the values of the
    // RPS.
    d.Servico.ItemListaServico = o.Servico.ItemListaServico;
    d.Servico.xItemListaServico = o.Servico.xItemListaServico;
    d.Servico.CodigoCnae = o.Servico.CodigoCnae;
    d.Servico.CodigoTributacaoMunicipio = o.Servico.CodigoTributacaoMunicipio;
    d.Servico.Discriminacao = o.Servico.Discriminacao;
    d.Servico.CodigoMunicipio = o.Servico.CodigoMunicipio;
    d.Servico.ExigibilidadeISS = o.Servico.ExigibilidadeISS;
    d.Servico.Valores = o.Servico.Valores;
    d.NfseCancelamento.DataHora = o.NfseCancelamento.DataHora;
    d.NfseCancelamento.Pedido.CodigoCancelamento = o.NfseCancelamento.Pedido.CodigoCancelamento;
    d.Cancelada = o.Cancelada;
    d.Status = o.Status;
    d.NfseSubstituidora = o.NfseSubstituidora;
}

// Parses RetWS, finds or adds the list item for each returned note, updates and saves it, and then
// takes receipt and messages from the answer. The return value follows a rule of the provider,
// with the receipt date as the general one. Layout must already name the operation, since it
// decides which fields are taken over.
bool TNFSeWebService::AplicarNotasRetornadas()
{
    // The reader is a member, so the parsed answer remains available after this method ends.
    FRetornoNFSe = std::make_unique<TRetornoNFSe>();
    TRetornoNFSe &r = *FRetornoNFSe;
    r.Leitor.Arquivo = RetWS;
    // Provider, service table and city path are set before LerXml so that they are in place when
    // the reading starts.
    r.Provedor = Provedor;
    r.TabServicosExt = Cfg()->Arquivos()->TabServicosExt;
    r.PathIniCidades = Geral().PathIniCidades;
    try {
        r.LerXml();
    } catch (const std::exception &) {
        // An answer the readers cannot parse gives empty lists and a False result.
    }
    const auto &lista = r.ListaNFSe.CompNFSe;
    if (lista.Count() > 0 && em(Provedor, {P::proEgoverneISS, P::proIPM}))
        CopiarNotaUnica(lista.Items(0)->NFSe());
    const bool sincrono = em(Layout, {TLayOutNFSe::LayNfseGerar, TLayOutNFSe::LayNfseRecepcaoLoteSincrono});
    // The providers handled by CopiarNotaUnica are excluded by the loop's own condition, so their
    // notes are not processed twice.
    for (qsizetype i = 0; i < lista.Count() && !em(Provedor, {P::proEgoverneISS, P::proIPM}); ++i) {
        const TNFSe &R = lista.Items(i)->NFSe();
        NotaFiscal *N = nullptr;
        // The search stops at the first match, so of two equal RPS in the list the earlier one
        // takes the note.
        for (int k = 0; k < FNotasFiscais->Count() && !N; ++k) {
            TNFSe &c = FNotasFiscais->Items(k).NFSe();
            // Overwrites the identification in the list before comparing, so that an answer for
            // RPS 14 of series UNICA finds its note in the test environment.
            if (Provedor == P::proGoiania && Homologacao()) {
                c.IdentificacaoRps.Numero = QStringLiteral("14");
                c.IdentificacaoRps.Serie = QStringLiteral("UNICA");
            }
            const bool numero = comoInteiro(c.IdentificacaoRps.Numero) == comoInteiro(R.IdentificacaoRps.Numero);
            // Four providers match by number alone. The others also need the same series and
            // either the same type or the same ID: RPS 7 of series A does not match RPS 7 of
            // series B.
            const bool casa = em(Provedor, {P::proEquiplano, P::proEL, P::proNFSeBrasil, P::proSMARAPD})
                                  ? numero
                                  : numero && c.IdentificacaoRps.Serie == R.IdentificacaoRps.Serie &&
                                        (c.IdentificacaoRps.Tipo == R.IdentificacaoRps.Tipo || c.InfID.ID == R.InfID.ID);
            if (casa)
                N = &FNotasFiscais->Items(k);
        }
        // A note that matches nothing is appended, which is how a consultation fills an empty
        // list.
        if (!N)
            N = &FNotasFiscais->Add();
        TNFSe &n = N->NFSe();
        N->Confirmada = true;
        n.XML = R.XML;
        n.InfID.ID = R.InfID.ID;
        if (sincrono) {
            if (!R.Protocolo.isEmpty())
                Protocolo = R.Protocolo;
            // A batch number "0" from ProTecnos leaves batch, date and protocol of the note
            // untouched.
            if (!(Provedor == P::ProTecnos && R.NumeroLote == QStringLiteral("0"))) {
                if (Provedor != P::proSMARAPD)
                    n.NumeroLote = R.NumeroLote;
                n.dhRecebimento = R.dhRecebimento;
                n.Protocolo = R.Protocolo;
            }
        }
        if (em(Layout, {TLayOutNFSe::LayNfseConsultaLote, TLayOutNFSe::LayNfseGerar}) ||
            (Layout == TLayOutNFSe::LayNfseConsultaNfseRps && Provedor == P::proISSNet)) {
            n.Situacao = R.Situacao;
            // Situation "2" marks a batch that is still waiting.
            LoteNaoProc = R.Situacao == QStringLiteral("2");
        }
        if (Provedor == P::proInfiscv11)
            n.ChaveNFSe = R.ChaveNFSe;
        AplicarNota(n, R);
        QString X = Provedor == P::proSigIss ? n.XML : MontarXmlNFSeRetorno(R.XML);
        // These two build the saved XML from the signed RPS in the list together with the returned
        // note, which replaces the text prepared above.
        if (Provedor == P::proEquiplano)
            X = GerarXmlNFSeEquiplano(N->XMLAssinado(), R.XML);
        else if (Provedor == P::proEL)
            X = GerarXmlNFSeEL(N->XMLAssinado(), R.XML);
        // Chooses the date that decides the folder: the note's emission or the moment of reading.
        const QDateTime data = Cfg()->Arquivos()->EmissaoPathNFSe ? R.DataEmissao : QDateTime::currentDateTime();
        const QString pasta = Cfg()->Arquivos()->GetPathNFSe(data, ExtrairDigitos(R.PrestadorServico.IdentificacaoPrestador.Cnpj),
                                                             ExtrairDigitos(R.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual));
        // Runs even when saving is off, because NomeArq needs the name. It throws when no name can
        // be formed, before a file is written for this note.
        const QString nome = NomeArquivoNFSe(R);
        N->NomeArq = pasta + QLatin1Char('/') + nome;
        N->XMLNFSe = X;
        if (Cfg()->Arquivos()->Salvar)
            FxNFSe->Gravar(nome, X, pasta);
    }
    // A batch still waiting says so also when it lists no note yet.
    if (Layout == TLayOutNFSe::LayNfseConsultaLote && lista.Count() == 0)
        LoteNaoProc = r.Situacao == QStringLiteral("2");
    // Cleared first, so that an answer without notes does not keep the date of an earlier call.
    DataRecebimento = QDateTime();
    if (lista.Count() > 0) {
        const TNFSe &R0 = lista.Items(0)->NFSe();
        // The emission date stands in when the note has no receipt date.
        DataRecebimento = R0.dhRecebimento.isValid() ? R0.dhRecebimento : R0.DataEmissao;
        // For the listed providers the first note's protocol replaces any earlier one; for the
        // others it only fills an empty Protocolo.
        if (em(Provedor, {P::proGovDigital, P::proInfisc, P::proNFSeBrasil, P::proVersaTecnologia, P::proInfiscv11}) ||
            Protocolo.isEmpty())
            Protocolo = R0.Protocolo;
    }
    Msg.clear();
    aMsg.clear();
    const auto &mensagens = r.ListaNFSe.MsgRetorno;
    // Without messages, aMsg describes the receipt itself, or the first note when there is one.
    if (mensagens.Count() == 0)
        aMsg = lista.Count() == 0 ? BlocoRecebimento(QString()) : BlocoSemMensagens(lista.Items(0)->NFSe());
    bool codigo203 = false;
    for (qsizetype i = 0; i < mensagens.Count(); ++i) {
        const TMsgRetornoNFSeCollectionItem &m = *mensagens.Items(i);
        if (em(Provedor, {P::proSP, P::proNotaBlu}))
            AplicarChaveSP(m.ChaveNFeRPS);
        // proMegaSoft also shows the success notices; for the others they are left out of Msg and
        // aMsg.
        if (AdicionarMensagem(m, Provedor == P::proMegaSoft))
            codigo203 = m.Codigo == QStringLiteral("203");
    }
    // A note with a malformed field is kept as read; the field is said beside the answer's messages.
    if (!r.ErrosDeCampo.isEmpty()) {
        const QString aviso = QStringLiteral("Campos da NFS-e que não puderam ser lidos:") + kCRLF + r.ErrosDeCampo.join(kCRLF);
        aMsg += (aMsg.isEmpty() ? QString() : kCRLF) + aviso;
        RegistrarLogServico(aviso);
    }
    const bool recebido = DataRecebimento.isValid() && DataRecebimento.date() > QDate(1899, 12, 30);
    // For these two, code 203 among the messages counts as success even without a receipt date.
    if (em(Provedor, {P::proIssDSF, P::proSiat}))
        return codigo203 || recebido;
    // The date plays no part here, and success notices count as messages too.
    if (em(Provedor, {P::proEgoverneISS, P::proSigIss, P::proiiBrasilv2}))
        return mensagens.Count() == 0;
    if (em(Provedor, {P::proSP, P::proNotaBlu, P::proGiap}))
        return r.ListaNFSe.Sucesso.toUpper() == QStringLiteral("TRUE");
    return recebido;
}

} // namespace quelvar::nfse
