/*
 * Declares a registry query whose state and document number the caller sets, and whose answer is
 * read from plain fields or from the parsed object. Clear resets the answer but keeps that input.
 */
#pragma once

#include "nfe/messages/RetornosNFe.h"
#include "nfe/component/NFeWebService.h"

#include <QDateTime>

#include <memory>

// Taxpayer registry of a state, by IE, CNPJ or CPF (setting one empties the other two).
class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TFxNFe *AOwner);
    QString NomeClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void Clear() override;

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    // Empty means the configured state; the query then writes that state here, and later ones keep
    // it even if the configuration changes.
    QString UF;
    QString IE() const { return FIE; }
    void SetIE(const QString &valor);
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString &valor);
    QString CPF() const { return FCPF; }
    void SetCPF(const QString &valor);
    int cUF = 0;
    QDateTime DhCons;
    // The object is owned here and replaced by Clear, so the reference must not be kept across it.
    TRetConsCad &RetConsCad() { return *FRetConsCad; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void EncerrarServico() override;
    QString MontarTagUF() override;
    QString MontarMensagemLog() override;

private:
    bool mt() const;
    // The state of the query as the authorities write it.
    QString ufConsulta() const { return UF.trimmed().toUpper(); }
    // The BodyElement to put back once the service has ended.
    QString FOldBodyElement;
    QString FIE, FCNPJ, FCPF;
    std::unique_ptr<TRetConsCad> FRetConsCad = std::make_unique<TRetConsCad>();
};
