#pragma once

// The base of every NFS-e web-service operation: the framework's call template driven by the
// provider's configuration and by the operation's descriptor row. Request side: header, body,
// signature node, envelope, address and action. Answer side: the body cut out of the answer, the
// returned NFS-e applied to the component's list and saved, the messages as Msg and aMsg. Every
// failure is an EFxNFSeException; credentials never reach a saved copy, a log line or a message.

#include "dfe/webservice/TDFeWebService.h"
#include "nfse/component/DescritorOperacaoNFSe.h"
#include "nfse/config/TConfiguracoesNFSe.h"
#include "nfse/requisicoes/TNFSeG.h"
#include "nfse/retornos/TRetornoNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace quelvar::nfse {

class TFxNFSe;
class TNotasFiscais;

class TNFSeWebService : public TDFeWebService {
public:
    TNFSeWebService(TFxNFSe *dono, TNotasFiscais *notas, const DescritorOperacaoNFSe &descritor);
    ~TNFSeWebService() override;

    void Clear() override;
    const DescritorOperacaoNFSe &Descritor() const { return D; }

    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TStatusFxNFSe Status = TStatusFxNFSe::stNFSeIdle;
    TLayOutNFSe Layout = TLayOutNFSe::LayNfseRecepcaoLote;
    QString NameSpaceCab, NameSpaceDad, URI, URISig, URIRef, TagI, TagF, DadosSenha, DadosEnvelope, aMsg;
    QString Separador, Prefixo2, Prefixo3, Prefixo4, NameSpace, DefTipos, Cabecalho, xsdServico, VersaoXML;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString xSignatureNode, xDSIGNSLote, xIdSignature, HashIdent, NameSpaceCan, Integridade;
    QString TagGrupo, TagElemento, DocElemento, InfElemento, IDLote, vNotas, XML_NFSe;
    QString Protocolo, NumeroLote;
    bool FCabecalhoStr = false, FDadosStr = false;
    // The request of the last call left the machine (it may have reached the provider).
    bool Transmitido = false;
    QDateTime DataRecebimento;
    bool LoteNaoProc = false;
    TRetornoNFSe *RetornoNFSe() const { return FRetornoNFSe.get(); }

    // The text with every credential of the configuration replaced by asterisks.
    QString Mascarar(const QString &texto) const;
    // What a False result raises: the provider's messages, or what it answered when it said nothing.
    QString MensagemDeFalha() const;

protected:
    void RegistrarLogServico(const QString &mensagem, bool exibir = false) override;
    void LevantarErroServico(const QString &mensagem, const std::exception *e = nullptr) override;
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void MontarEnvelopeSoap() override;
    void Transmitir() override;
    void GravarArquivoEnvio() override;
    void SalvarResposta() override;
    void EncerrarServico() override;
    QString MontarMensagemLog() override { return aMsg; }
    QString MontarMensagemErro(const std::exception &) override { return {}; }
    QString MontarCabecalhoSoap() override { return CabMsg; }
    // Saved files are named from this text, kept to letters, digits, "-" and "_".
    QString PrefixoArquivo() final;
    virtual QString PrefixoDoArquivo() const;

    // The common body sequence: envelope parameters, header, builder, RPS, tags, fields, body, signing.
    // `preencher` sets the operation's own builder fields; `gerar` writes the body.
    using Preencher = std::function<void(TNFSeG &)>;
    using Gerar = std::function<QString(TNFSeG &)>;
    void MontarCorpo(bool comRps, const Preencher &preencher, const Gerar &gerar);
    // The group (and document) element names of the body, prefixed; operations with other rules override.
    virtual void DefinirElementos();
    void PrepararCabecalhoDados(bool incluiEncodingCab);
    // "xmlns:p=" + quote for the prefix "p:", "xmlns=" + quote without one.
    static QString AberturaNameSpace(const QString &prefixo);
    // The provider's namespace declarations of the body group (empty without a service schema).
    QString NameSpaceDoCorpo();
    QString MontarDadosSenha(const QString &modelo);
    void IncluirRpsAssinado(const QString &xml);
    // The part of one RPS between two markers; raises (nothing sent) when the RPS lacks them.
    QString TrechoDoRps(const QString &xml, const QString &inicio, const QString &fim);
    // The RPS as it stands; raises when it holds no markup.
    QString RpsInteiro(const QString &xml);
    void IncluirRpsOriginal(const QString &xml);
    void DefinirTagsGrupo();
    void PrepararGeradorDados(TNFSeG &g);
    void DefinirNoAssinatura(const QString &grupo);
    void AjustarDeclaracaoDados(bool incluiEncodingDados);
    // The provider fixes the consultations and the cancellation share on the finished body: Tinus names
    // the request `raiz` "Arg" (but for two municipalities) and writes its test host in homologation;
    // DSFSJC writes the ABRASF 2 namespace with one slash after the scheme.
    void AjustarCorpoConsulta(const QString &raiz);
    // Tinus' production host turned into its test host in homologation.
    void TrocarHostTinus(QString &texto) const;
    // Municipality 2607208 of Tinus speaks ABRASF 2: both Tinus namespace URIs become its URI.
    static void NameSpacesTinusParaAbrasf2(QString &texto);
    void Indisponivel();
    // The body as the builder wrote it, without TagI and TagF.
    QString CorpoEntreTags() const;
    // The operation needs notes in the list: raises the text before anything is built.
    void ExigirNotas(const QString &mensagem) const;
    // One note of the DSF family's fragments: "<Nota Id="nota:N">" with its fields, the reason when given.
    QString NotaDSF(const QString &numero, const QString &codigo, const QString *motivo) const;
    // The "Integridade" element of the providers that send a hash of the body.
    QString ElementoIntegridade(const QString &sobre);

    // Answer side.
    QString LimparRetornoWS(const QString &texto) const;
    QString RecortarRetorno(const QString &grupoMsg, const QString &grupoOperacao);
    bool AplicarNotasRetornadas();
    // A batch acknowledgement read from RetWS into `leitor`: receipt time, protocol and batch number kept.
    const TInfRec &LerReciboDoLote(std::unique_ptr<TretEnvLote> &leitor);
    QString MontarXmlNFSeRetorno(const QString &xml) const;
    QString BlocoRecebimento(const QString &linhaDoMeio) const;
    // A provider message: its block in aMsg and its text in Msg; success notices give nothing.
    // `tambemAvisos`: the success notices too (MegaSoft reports every message).
    bool AdicionarMensagem(const TMsgRetornoNFSeCollectionItem &m, bool tambemAvisos = false);
    QString BlocoMensagem(const TMsgRetornoNFSeCollectionItem &m) const;
    // aMsg of an answer without messages that lists a note (EgoverneISS and SigIss report it their way).
    QString BlocoSemMensagens(const TNFSe &primeira) const;
    // EgoverneISS and IPM: the answer's one note goes to the list's first item.
    void CopiarNotaUnica(const TNFSe &primeira);
    // SP and NotaBlu: an issued note's key goes to the list's first item.
    void AplicarChaveSP(const TChaveNFeRPS &chave);

    TFxNFSe *FxNFSe;
    TNotasFiscais *FNotasFiscais;
    const DescritorOperacaoNFSe &D;
    TConfiguracoesNFSe *Cfg() const;
    TGeralConfNFSe &Geral() const { return *Cfg()->Geral(); }
    const TParamEnvelope &Envelope() const { return Geral().ConfigEnvelope().*D.Envelope; }
    bool Homologacao() const;
    void Aguardar(int ms) const;
    QString NomeArquivoNFSe(const TNFSe &n) const;

private:
    QString Usuario() const;
    QString Senha() const;
    void AplicarNota(TNFSe &destino, const TNFSe &origem) const;
    std::unique_ptr<TRetornoNFSe> FRetornoNFSe;
};

// "%Nome%" placeholders replaced in one pass: a value is never searched again, so a value holding a
// placeholder stays as it is.
QString SubstituirMarcadores(const QString &modelo, const QList<QPair<QString, QString>> &valores);
// The answer readers' text without namespace prefixes, xml:lang and namespace declarations.
void PrepararLeitorResposta(TLeitor &leitor, TnfseProvedor provedor);
// Keeps letters, digits, "-" and "_"; an answer cannot name a file outside its folder.
QString NomeArquivoSeguro(const QString &nome);
// A sending body holds at most 512000 characters: the refusal's text when it holds more, else empty.
QString ExcessoDeDados(const QString &dados);
// Equiplano's published namespace.
const QString &NameSpaceEquiplano();
// The saved document of an Equiplano or EL note: the answer's note joined to the signed RPS's data.
QString GerarXmlNFSeEquiplano(const QString &rpsAssinado, const QString &notaResposta);
QString GerarXmlNFSeEL(const QString &rpsAssinado, const QString &notaResposta);

} // namespace quelvar::nfse
