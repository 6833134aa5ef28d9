#pragma once

// Writes the body of every NFS-e request for the provider the municipality uses. One generator serves
// one request: the caller fills the properties, calls one operation and signs, wraps and sends the text.
// An empty result means the provider offers no such request. Content problems are alerts in the
// writer (PossuiAlertas), never exceptions.

#include "dfe/xml/TGerador.h"
#include "nfse/conversao/ConversaoNFSe.h"
#include "nfse/conversao/ProvedoresNFSe.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace quelvar::nfse {

class TNFSeG;
using FormaRequisicao = void (*)(TNFSeG &);

class TNFSeG {
public:
    TGerador Gerador;

    TnfseProvedor Provedor = TnfseProvedor::proNenhum;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString Prefixo3, Prefixo4, Identificador, NameSpaceDad, VersaoDados;
    QString NumeroLote, IM;
    int QtdeNotas = 0;
    QString Notas, Protocolo, FraseSecreta, RazaoSocial;
    QString NumeroRps, SerieRps, TipoRps;
    QDateTime DataInicial, DataFinal;
    QString NumeroNFSe, SerieNFSe;
    int Pagina = 0;
    QString IMTomador, IMInter, NomeInter;
    int CodMunicipio = 0;
    int CodMunicipioTOM = 0;
    QString CodigoCanc, MotivoCanc, CodigoTribMun, VersaoXML;
    bool Transacao = false;
    QString SeriePrestacao;
    Currency ValorTotalServicos, ValorTotalDeducoes;
    QString UserWeb, SenhaWeb, TipoTributacao;
    int QtdTributos = 0;
    Currency ValorNota, AliquotaSN, AliquotaIss, ValorIss, ValorIssRetido, ValorTotalTributos;
    QDateTime DataOptanteSimples;
    TnfseExigibilidadeISS ExigibilidadeISS = TnfseExigibilidadeISS::exiExigivel;
    TnfseRegimeEspecialTributacao RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retNenhum;
    TnfseSimNao OptanteSimples = TnfseSimNao::snNao;
    QString ChaveAcessoPrefeitura, CodVerificacaoRPS, AssinaturaCan, HashIdent;
    QString IdLote, IdCanc, Key, Auth, RequestId;
    int Resposta = 0;
    bool PossuiAlertas = false;

    // The document numbers keep only their digits.
    void setCNPJ(const QString &v);
    const QString &CNPJ() const { return m_cnpj; }
    void setCNPJTomador(const QString &v);
    const QString &CNPJTomador() const { return m_cnpjTomador; }
    void setCNPJInter(const QString &v);
    const QString &CNPJInter() const { return m_cnpjInter; }
    void setCNPJPrefeitura(const QString &v);
    const QString &CNPJPrefeitura() const { return m_cnpjPrefeitura; }

    // The attribute texts of the current request; rebuilt by every operation.
    const QString &aVersao() const { return m_aVersao; }
    const QString &aIdentificador() const { return m_aIdentificador; }
    const QString &aIdentificadorCanc() const { return m_aIdentificadorCanc; }
    const QString &aNameSpace() const { return m_aNameSpace; }

    void Gera_Identificadores();
    void Gera_CPFCNPJ(const QString &documento, bool comGrupo, bool grupoCnpj);
    void Gera_ChaveAutorizacao();
    static QString CodigoEntidadeMunicipio(int codigoIBGE);

    QString Gera_DadosMsgEnviarLote();
    QString Gera_DadosMsgEnviarSincrono();
    QString Gera_DadosMsgGerarNFSe();
    QString Gera_DadosMsgConsSitLote();
    QString Gera_DadosMsgConsLote();
    QString Gera_DadosMsgConsNFSeRPS();
    QString Gera_DadosMsgConsNFSe();
    QString Gera_DadosMsgConsURLNFSe();
    QString Gera_DadosMsgCancelarNFSe();
    QString Gera_DadosMsgSubstituirNFSe();
    QString Gera_DadosMsgAbrirSessao();
    QString Gera_DadosMsgFecharSessao();

    // Helpers the provider forms share (public so the form tables stay free functions).
    void iniciar();
    QString concluir();
    // One operation: an empty body when not offered, else the form written from a fresh output.
    QString gerarCorpo(bool oferecido, FormaRequisicao forma);
    // The provider offers no such request.
    QString semCorpo()
    {
        concluir();
        return {};
    }
    void prefixo(const QString &p) { Gerador.Prefixo = p; }
    void grupo(const QString &tag) { Gerador.wGrupo(tag); }
    void texto(const QString &t) { Gerador.ArquivoFormatoXML += t; }
    void campo(const QString &tag, qint16 min, qint16 max, const QVariant &valor, qint16 ocorr = 1,
               TpcnTipoCampo tipo = tcStr, const QString &atributo = {});
    // A raw element: the value escaped, so typed text cannot change the markup.
    void bruto(const QString &tag, const QString &valor);
    QString siafi() const;
    QString simNao(bool v) const { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    bool temData(const QDateTime &d) const;
    QString marcaTempo() const;

private:
    QString m_cnpj, m_cnpjTomador, m_cnpjInter, m_cnpjPrefeitura;
    QString m_aVersao, m_aIdentificador, m_aIdentificadorCanc, m_aNameSpace;
};

// XML escape of a value placed inside hand-built markup.
QString EscaparValorXml(const QString &valor);

} // namespace quelvar::nfse
