#pragma once

// The issuer of the slips: the company that charges, with its branch, account and agreement.

#include "boleto/engine/FxBoletoTipos.h"

#include <QString>

class TFxBoleto;

struct TFxCedenteWS {
    QString ClientID, ClientSecret, KeyUser, Scope;
};

class TFxCedente {
public:
    explicit TFxCedente(TFxBoleto *dono) : m_boleto(dono) {}
    TFxBoleto *FxBoleto() const { return m_boleto; }

    QString Nome, FantasiaCedente, CodigoCedente, CodigoTransmissao, AgenciaDigito, ContaDigito, Modalidade, Convenio;
    TFxTipoCarteira TipoCarteira = TFxTipoCarteira::tctSimples;
    TFxResponEmissao ResponEmissao = TFxResponEmissao::tbCliEmite;
    TFxCaracTitulo CaracTitulo = TFxCaracTitulo::tcSimples;
    TFxPessoaCedente TipoInscricao = TFxPessoa::pJuridica;
    QString Logradouro, NumeroRes, Complemento, Bairro, Cidade, UF, CEP, Telefone;
    QString DigitoVerificadorAgenciaConta;
    TFxCedenteWS CedenteWS;
    TFxIdentDistribuicao IdentDistribuicao = TFxIdentDistribuicao::tbClienteDistribui;
    QString Operacao;
    int TipoDocumento = 1;

    const QString &Agencia() const { return m_agencia; }
    void SetAgencia(const QString &valor);
    const QString &Conta() const { return m_conta; }
    void SetConta(const QString &valor);
    const QString &CNPJCPF() const { return m_cnpjcpf; }
    // Validated by TipoInscricao and stored formatted; an invalid number raises and keeps the old one.
    void SetCNPJCPF(const QString &valor);
    // Sets TipoInscricao by the count of digits of the document (14: legal person), then the document,
    // so a formatted CNPJ is never taken for a CPF.
    void DefinirDocumento(const QString &documento);
    static TFxPessoaCedente TipoInscricaoDoDocumento(const QString &documento);

private:
    QString Ajustado(const QString &valor, int largura, const QString &campo) const;
    TFxBoleto *m_boleto;
    QString m_agencia, m_conta, m_cnpjcpf;
};
