#pragma once

#include "dfe/util/FxBase.h"
#include "dfe/validators/FxCalcDigito.h"
#include "dfe/validators/InscricaoEstadual.h"
#include "dfe/validators/Mascaras.h"

#include <QString>

#include <functional>

enum class TFxValTipoDocto : quint8 {
    docCPF, docCNPJ, docUF, docInscEst, docNumCheque, docPIS, docCEP, docCartaoCredito, docSuframa, docGTIN,
    docRenavam, docEmail, docCNH, docPrefixoGTIN, docCAEPF, docPlacaMercosul, docCNS
};

using TFxValidadorMsg = std::function<void(const QString &Mensagem)>;

// Checks and formats one Brazilian identification number. Validar leaves an
// empty MsgErro for a valid number and the exact Portuguese message otherwise.
class TFxValidador : public TFxComponent
{
public:
    explicit TFxValidador(QObject *AOwner = nullptr);

    TFxValTipoDocto TipoDocto() const { return fsTipoDocto; }
    void SetTipoDocto(TFxValTipoDocto valor) { fsTipoDocto = valor; }
    const QString &Documento() const { return fsDocumento; }
    // A different value resets the outcome of the last check.
    void SetDocumento(const QString &valor);
    // The state (UF) for state registrations and postal codes.
    const QString &Complemento() const { return fsComplemento; }
    void SetComplemento(const QString &valor) { fsComplemento = valor; }
    bool ExibeDigitoCorreto() const { return fsExibeDigitoCorreto; }
    void SetExibeDigitoCorreto(bool valor) { fsExibeDigitoCorreto = valor; }
    // Characters dropped from Documento before any check.
    const QString &IgnorarChar() const { return fsIgnorarChar; }
    void SetIgnorarChar(const QString &valor) { fsIgnorarChar = valor; }
    bool AjustarTamanho() const { return fsAjustarTamanho; }
    void SetAjustarTamanho(bool valor) { fsAjustarTamanho = valor; }
    bool PermiteVazio() const { return fsPermiteVazio; }
    void SetPermiteVazio(bool valor) { fsPermiteVazio = valor; }
    // A failed check raises EFxException with MsgErro instead of returning false.
    bool RaiseExcept() const { return fsRaiseExcept; }
    void SetRaiseExcept(bool valor) { fsRaiseExcept = valor; }
    TFxValidadorMsg OnMsgErro;

    const QString &DoctoValidado() const { return fsDocto; }
    const QString &MsgErro() const { return fsMsgErro; }
    const QString &DigitoCalculado() const { return fsDigitoCalculado; }
    TFxCalcDigito &Modulo() { return fsModulo; }

    bool Validar();
    // The cleaned number formatted by kind; checks nothing.
    QString Formatar() const;

private:
    QString Limpo() const;
    void Ajustar(int largura);
    void Falhar(const QString &mensagem, const QString &sufixo);
    int CalcularPadrao(const QString &corpo);

    void ValidarCPF();
    void ValidarCNPJ(const QString &msgTamanho, const QString &msgInvalido);
    void ValidarUF();
    void ValidarNumCheque();
    void ValidarPIS();
    void ValidarSuframa();
    void ValidarRenavam();
    void ValidarCartaoCredito();
    void ValidarGTIN();
    void ValidarPrefixoGTIN();
    void ValidarCNH();
    void ValidarCNS();
    void ValidarPlaca();
    void ValidarEmail();
    void ValidarCEP();
    void ValidarInscEst();

    TFxValTipoDocto fsTipoDocto = TFxValTipoDocto::docCPF;
    QString fsDocumento;
    QString fsComplemento;
    bool fsExibeDigitoCorreto = false;
    QString fsIgnorarChar = QStringLiteral("./-");
    bool fsAjustarTamanho = false;
    bool fsPermiteVazio = false;
    bool fsRaiseExcept = false;

    QString fsDocto;
    QString fsMsgErro;
    QString fsDigitoCalculado;
    TFxCalcDigito fsModulo;
};

// Validation routines: an empty text when the number is valid, else the message.
QString ValidarDocumentoDoTipo(TFxValTipoDocto tipo, const QString &documento, const QString &complemento);
QString ValidarNumeroCPF(const QString &numero);
QString ValidarNumeroCNPJ(const QString &numero);
QString ValidarInscricaoEstadualDaUF(const QString &inscricao, const QString &uf);
QString ValidarCodigoGTIN(const QString &codigo);
// Fewer than 12 digits: CPF, otherwise CNPJ.
QString ValidarNumeroCNPJouCPF(const QString &numero);
// Decimal text of the modulo-11 digit with the given weight cycle.
QString CalcularDigitoModulo11(const QString &texto, int multiplicadorInicial, int multiplicadorFinal);

// True for the 27 state abbreviations and "EX", upper case only.
bool ConferirUF(const QString &uf);
// Whether a 3-digit GS1 prefix lies in a known range.
bool PrefixoGTINConhecido(int prefixo);
// Check digit of a GTIN body (the code without its last digit).
int DigitoGTIN(const QString &corpo);
// Whether an 8-digit postal code lies in a range of the state (any state when uf is empty).
bool CEPNaFaixaDaUF(const QString &cep, const QString &uf);
