/*
 * Holds the data of one slip: the payer with its guarantor, the command for the bank, amounts,
 * dates and texts. Most of it is plain public data that the caller fills in freely, while values
 * that depend on the bank or on each other sit behind setters. A title keeps a plain pointer to
 * its TFxBoleto and reads the bank and issuer through it, so that object must exist before the
 * title and outlive it.
 */
#pragma once

// One bank slip: the title with its payer, guarantor and remittance command.

#include "boleto/engine/FxBoletoTipos.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

class TFxBoleto;
class TFxTitulo;

// Starts as a natural person with empty texts; Pessoa is not derived from CNPJCPF, so whoever
// fills in the document sets both.
class TFxSacadoAvalista {
public:
    TFxPessoa Pessoa = TFxPessoa::pFisica;
    QString NomeAvalista, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone, InscricaoNr;
};

// Contains its guarantor by value, so one always exists, and an empty NomeAvalista is the sign
// that none was given.
class TFxSacado {
public:
    TFxPessoa Pessoa = TFxPessoa::pFisica;
    TFxSacadoAvalista SacadoAvalista;
    QString NomeSacado, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP, Email, Fone, Mensagem;

    // Shortcut to the guarantor's name, which is stored only in SacadoAvalista, so both ways of
    // reading it agree.
    const QString &Avalista() const { return SacadoAvalista.NomeAvalista; }
    void SetAvalista(const QString &nome) { SacadoAvalista.NomeAvalista = nome; }
};

// The command sent for a title, starting as a registration. It points back to its title without
// owning it.
class TFxOcorrencia {
public:
    explicit TFxOcorrencia(TFxTitulo *dono) : m_titulo(dono) {}
    TFxTitulo *Titulo() const { return m_titulo; }
    TFxTipoOcorrencia Tipo = TFxTipoOcorrencia::toRemessaRegistrar;
    // Starts at the first value of the enum, so it holds TCompDesconto even when nobody chose a
    // complement.
    TFxComplementoOcorrenciaOutrosDados ComplementoOutrosDados = TFxComplementoOcorrenciaOutrosDados::TCompDesconto;

private:
    TFxTitulo *m_titulo;
};

struct TFxTituloLiquidacao {
    int Banco = 0;
    QString Agencia, Origem, FormaPagto;
};

// Dates that were never set are null QDates.
class TFxTitulo {
public:
    explicit TFxTitulo(TFxBoleto *fxBoleto);
    // A copied title would carry an OcorrenciaOriginal still pointing at the source title.
    // Deleting the copy also leaves the class without a move, so titles are held by pointer and
    // stay at one address.
    TFxTitulo(const TFxTitulo &) = delete;
    TFxTitulo &operator=(const TFxTitulo &) = delete;

    TFxBoleto *FxBoleto() const { return m_boleto; }
    // The bytes of the company logo file ArquivoLogoEmp; empty when it is not set or cannot be read.
    QByteArray CarregaLogoEmp() const;

    // Plain data
    QString LocalPagamento;
    QDate DataDocumento;
    QString NumeroDocumento;
    QString EspecieDoc = QStringLiteral("DM");
    TFxAceiteTitulo Aceite = TFxAceiteTitulo::atNao;
    // Set to the current date and time by the constructor.
    QDateTime DataProcessamento;
    QString NossoNumeroCorrespondente, UsoBanco;
    // This initial value does not last: the constructor replaces it according to the issuer's
    // ResponEmissao.
    TFxCarteiraEnvio CarteiraEnvio = TFxCarteiraEnvio::tceCedente;
    TFxCodigoDesconto CodigoDesconto = TFxCodigoDesconto::cdSemDesconto;
    TFxCodigoJuros CodigoMoraJuros = TFxCodigoJuros::cjValorDia;
    TFxCodigoMulta CodigoMulta = TFxCodigoMulta::cmValorFixo;
    TFxCodigoNegativacao CodigoNegativacao = TFxCodigoNegativacao::cnNenhum;
    QString EspecieMod;
    QStringList Mensagem, Informativo, Detalhamento;
    QString Instrucao1, Instrucao2, Instrucao3;
    TFxSacado Sacado;
    QString CodigoLiquidacao, CodigoLiquidacaoDescricao;
    bool Verso = false;
    QString ArquivoLogoEmp, Competencia;
    // Receives the address of a title still under construction, which is fine because
    // TFxOcorrencia only stores it.
    TFxOcorrencia OcorrenciaOriginal{this};
    TFxTipoDesconto TipoDesconto = TFxTipoDesconto::tdNaoConcederDesconto;
    TFxTipoDesconto TipoDesconto2 = TFxTipoDesconto::tdNaoConcederDesconto;
    QStringList MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando;
    QDate DataOcorrencia, DataCredito, DataAbatimento, DataDesconto, DataDesconto2, DataDesconto3;
    QDate DataMoraJuros, DataMulta, DataBaixa, DataLimitePagto;
    Currency ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorDesconto2, ValorDesconto3;
    Currency ValorMoraJuros, ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorPago, ValorRecebido;
    QString Referencia, Versao, SeuNumero;
    double PercentualMulta = 0;
    bool MultaValorFixo = false;
    Currency ValorDescontoAntDia;
    QString TextoLivre;
    TFxTipoImpressao TipoImpressao = TFxTipoImpressao::tipNormal;
    TFxTituloLiquidacao Liquidacao;
    // Replaced in the constructor by the issuer's value; a later change on the issuer does not
    // reach existing titles.
    TFxCaracTitulo CaracTitulo = TFxCaracTitulo::tcSimples;
    TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
    int QtdePagamentoParcial = 0, QtdeParcelas = 0;
    // The two percentages use Currency as well, so they are fixed-point numbers with four
    // decimals, unlike PercentualMulta, which is a double.
    Currency ValorMinPagamento, ValorMaxPagamento, PercentualMinPagamento, PercentualMaxPagamento;

    // Properties with checks
    const QDate &Vencimento() const { return m_vencimento; }
    // Recalculates both deadlines, so the day counts read back may differ after this call.
    void SetVencimento(const QDate &data);
    const QString &NossoNumero() const { return m_nossoNumero; }
    void SetNossoNumero(const QString &valor);
    const QString &Carteira() const { return m_carteira; }
    void SetCarteira(const QString &valor);
    const Currency &ValorDocumento() const { return m_valorDocumento; }
    // Stores the amount rounded to two decimals, so what is read back can differ from what was
    // passed.
    void SetValorDocumento(Currency valor);
    const QString &CodigoMora() const { return m_codigoMora; }
    void SetCodigoMora(const QString &valor);
    const QString &CodigoGeracao() const { return m_codigoGeracao; }
    void SetCodigoGeracao(const QString &valor);
    int Parcela() const { return m_parcela; }
    // Neither instalment setter compares the number with the total, so they can be called in any
    // order.
    void SetParcela(int valor) { m_parcela = valor; }
    int TotalParcelas() const { return m_totalParcelas; }
    void SetTotalParcelas(int valor) { m_totalParcelas = valor; }

    const QDate &DataProtesto() const { return m_protesto.data; }
    // Setting the date replaces the day count and setting the count replaces the date; the last
    // call decides. The negativation setters below follow the same rule on their own Prazo.
    void SetDataProtesto(const QDate &data) { SetDataPrazo(m_protesto, data); }
    int DiasDeProtesto() const { return m_protesto.dias; }
    void SetDiasDeProtesto(int dias) { SetDiasPrazo(m_protesto, dias); }
    TFxTipoDiasIntrucao TipoDiasProtesto() const { return m_protesto.tipo; }
    void SetTipoDiasProtesto(TFxTipoDiasIntrucao tipo) { SetTipoPrazo(m_protesto, tipo); }
    const QDate &DataNegativacao() const { return m_negativacao.data; }
    void SetDataNegativacao(const QDate &data) { SetDataPrazo(m_negativacao, data); }
    int DiasDeNegativacao() const { return m_negativacao.dias; }
    void SetDiasDeNegativacao(int dias) { SetDiasPrazo(m_negativacao, dias); }
    TFxTipoDiasIntrucao TipoDiasNegativacao() const { return m_negativacao.tipo; }
    void SetTipoDiasNegativacao(TFxTipoDiasIntrucao tipo) { SetTipoPrazo(m_negativacao, tipo); }

private:
    // A deadline seen from two sides. Once the due date is known, data is the due date plus dias,
    // counted by tipo; before that, only the side that was set is filled in. A null data with dias
    // at 0 means no deadline.
    struct Prazo {
        QDate data;
        int dias = 0;
        TFxTipoDiasIntrucao tipo = TFxTipoDiasIntrucao::diCorridos;
    };
    // Const because it changes only the Prazo it is given, reading the due date from the title.
    void Atualizar(Prazo &p) const;
    void SetDataPrazo(Prazo &p, const QDate &data);
    void SetDiasPrazo(Prazo &p, int dias);
    void SetTipoPrazo(Prazo &p, TFxTipoDiasIntrucao tipo);

    TFxBoleto *m_boleto;
    QDate m_vencimento;
    QString m_nossoNumero, m_carteira, m_codigoMora;
    // This default is not compared with the bank's list; the check in SetCodigoGeracao happens
    // only when a different code is assigned.
    QString m_codigoGeracao = QStringLiteral("2");
    Currency m_valorDocumento;
    int m_parcela = 0, m_totalParcelas = 0;
    // Independent of each other: each has its own day type, and they share only the due date.
    Prazo m_protesto, m_negativacao;
};
