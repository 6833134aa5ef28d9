#pragma once

// Base bank layout: identity and sizes, nosso-número check digit, due-date factor, FEBRABAN bar code
// and digitable line, printed fields, the generic CNAB 240/400 records and their code tables. Every
// bank class overrides what differs for its bank.

#include "boleto/engine/FxBoletoTipos.h"
#include "boleto/engine/RegistroFixo.h"
#include "dfe/validators/FxCalcDigito.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TFxBanco;
class TFxBoleto;
class TFxCedente;
class TFxTitulo;

class TFxBancoClass {
public:
    explicit TFxBancoClass(TFxBanco *AOwner);
    virtual ~TFxBancoClass() = default;
    TFxBancoClass(const TFxBancoClass &) = delete;
    TFxBancoClass &operator=(const TFxBancoClass &) = delete;

    int Digito = 0;
    QString Nome = QStringLiteral("Não definido");
    int Numero = 0;
    TFxCalcDigito Modulo;
    int TamanhoAgencia = 4;
    int TamanhoCarteira = 0;
    int TamanhoConta = 10;
    int TamanhoMaximoNossoNum = 10;
    int TamanhoNumeroDocumento = 15;
    QStringList OrientacoesBanco;
    QString CodigosMoraAceitos = QStringLiteral("12");
    QString CodigosGeracaoAceitos = QStringLiteral("0123456789");
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
    int ModuloMultiplicadorInicial = 0;
    int ModuloMultiplicadorFinal = 0;
    int ModuloMultiplicadorAtual = 0;
    QString CodParametroMovimento;
    QString DensidadeGravacao;
    // Batch counters of a CNAB 240 file (and the total of a CNAB 400 file), kept from the records
    // actually written and reset by the trailers.
    int QtdRegsLote = 0;
    int QtdRegsCobranca = 0;
    Currency VlrRegsCobranca;

    TFxBanco *FxBanco() const { return m_banco; }
    TFxBoleto *Boleto() const;
    TFxCedente &Cedente() const;
    TFxLayoutRemessa Layout() const;
    QString LocalPagamento() { return GetLocalPagamento(); }

    // Slots
    virtual QString GetLocalPagamento();
    virtual QString CalcularFatorVencimento(const QDate &vencimento);
    virtual QString CalcularDigitoModulo(const QString &codigo);
    virtual QString FormatarValorMoraJuros(int largura, const TFxTitulo &titulo);
    virtual QString MontarTextoDigitoNossoNumero(const TFxTitulo &titulo);
    virtual QString DigitoNossoNumeroTexto();
    virtual QString MontarCampoLivre(TFxTitulo &titulo);
    virtual void DefinirNossoNumeroEDigito(QString &nossoNumero, QString &digito, TFxTitulo &titulo);
    virtual QString MontarRegistroMensagem(TFxTitulo &titulo, int sequencia);
    virtual QString CodigoEspecieDocumento(const TFxTitulo &titulo);
    virtual QString CodigoTipoInscricaoSacado(const TFxTitulo &titulo);
    virtual QString CodigoTipoInscricaoAvalista(const TFxTitulo &titulo);
    virtual QString CodigoCarteiraEnvio(const TFxTitulo &titulo);
    virtual QString MontarInstrucoesCobranca(TFxTitulo &titulo);
    virtual QString CodigoCaracteristicaTitulo(const TFxTitulo &titulo);
    virtual QString CodigoNegativacao(const TFxTitulo &titulo);
    virtual QString CodigoTipoDiasProtesto(const TFxTitulo &titulo);
    virtual QString CodigoAceite(const TFxTitulo &titulo);
    virtual QString CodigoMoraJuros(const TFxTitulo &titulo);
    virtual QString DataMoraJurosTexto(const TFxTitulo &titulo, const QString &mascara);
    virtual QString CodigoDesconto(const TFxTitulo &titulo);
    virtual QString DataDescontoTexto(const TFxTitulo &titulo, const QString &mascara);
    virtual QString CodigoMulta(const TFxTitulo &titulo);
    virtual QString DataMultaTexto(const TFxTitulo &titulo, const QString &mascara);
    virtual QString CodigoTipoInscricaoCedente();
    virtual QString CodigoResponsavelEmissao();
    virtual QString ConvenioComZeros(int largura);
    virtual QString DigitoAgenciaComZero();
    virtual QString DigitoContaComZero();
    virtual QString DigitoAgenciaContaComBranco();
    virtual QString TextoReservadoHeader();
    virtual QString TextoComplementarHeader();
    virtual QString CalcularDigitoVerificador(const TFxTitulo &titulo);
    virtual int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero,
                                             const QString &convenio);
    virtual QString TipoDescontoToString(TFxTipoDesconto valor);
    virtual QString CompOcorrenciaOutrosDadosToCodigo(TFxComplementoOcorrenciaOutrosDados valor);
    virtual QString TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo);
    virtual QString MontarCodigoBarras(TFxTitulo &titulo);
    virtual QString MontarCampoNossoNumero(TFxTitulo &titulo);
    virtual QString MontarLinhaDigitavel(const QString &codigoBarras, const TFxTitulo &titulo);
    virtual QString MontarCampoCodigoCedente(const TFxTitulo &titulo);
    virtual QString MontarCampoCarteira(const TFxTitulo &titulo);
    virtual void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa);
    virtual QString GerarRegistroHeader240(int numeroRemessa);
    virtual void GerarRegistroTransacao400(TFxTitulo &titulo, QStringList &remessa);
    virtual QString GerarRegistroTransacao240(TFxTitulo &titulo);
    virtual void GerarRegistroTrailler400(QStringList &remessa);
    virtual QString GerarRegistroTrailler240(QStringList &remessa);
    virtual QString CalcularNomeArquivoRemessa();

    // Called by the component after a title's records were written.
    void ContarTituloEscrito(const TFxTitulo &titulo);
    // A CNAB 240 detail segment with its common start filled: bank, batch 0001, type 3, the next
    // record number of the batch, the segment letter and the command code.
    RegistroFixo Segmento240(QChar segmento, const QString &codigoMovimento);
    // Next record number inside the current CNAB 240 batch (1, 2, ...); reset by the batch header.
    int ProximoRegistroLote() { return ++m_registroLote; }
    int RegistrosNoLote() const { return m_registroLote; }

protected:
    // The generic record tables; bank writers start from them and change what differs.
    RegistroFixo TabelaHeader400(int numeroRemessa);
    RegistroFixo TabelaTrailler400(const QStringList &remessa);
    RegistroFixo TabelaHeaderArquivo240(int numeroRemessa);
    RegistroFixo TabelaHeaderLote240(int numeroRemessa);
    RegistroFixo TabelaTraillerLote240(const QStringList &remessa);
    RegistroFixo TabelaTraillerArquivo240(const QStringList &remessa);
    QString BlocoConta240();
    // Prepares the issuer before the CNAB 240 headers are built.
    void AjustarDigitoAgenciaConta();
    // Appends a CNAB 400 line in capitals.
    static void Adicionar400(QStringList &remessa, const RegistroFixo &registro);
    // Detail lines written so far in the current batch: every line after the file and batch headers.
    static int LinhasDeDetalhe(const QStringList &remessa);
    static int TotalDeLinhas(const QStringList &remessa);
    void ZerarContadores();
    // Starts a new CNAB 240 batch: record numbers from 1 and empty counters.
    void IniciarLote();
    QDateTime Agora() const;

    // 43-digit text without the general digit -> the 44-digit bar code with it.
    QString InserirDigitoGeral(const QString &codigo43);
    // Bank number, currency, factor and value in cents: the first 18 characters (position 5 excluded).
    QString InicioCodigoBarras(const TFxTitulo &titulo);
    // Raises when a bank's free field is not exactly 25 characters.
    void ChecarCampoLivre(const QString &livre) const;

private:
    TFxBanco *m_banco;
    int m_registroLote = 0;
};
