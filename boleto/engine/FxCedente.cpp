/*
 * Stores the issuer's branch, account and document in normalised form. Branch and account take
 * their width from the bank of the owning TFxBoleto at the moment they are set, so the bank has to
 * be chosen first. The document is checked according to TipoInscricao, which DefinirDocumento
 * derives from the number itself.
 */
#include "boleto/engine/FxCedente.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/FxValidador.h"

QString TFxCedente::Ajustado(const QString &valor, int largura, const QString &campo) const
{
    bool ok = false;
    const qint64 n = valor.trimmed().toLongLong(&ok);
    // Text that is not a plain number, such as "1234-5", is kept as typed, and so are empty text
    // and zero.
    if (!ok || n == 0)
        return valor;
    return NumeroNaLarguraDoBanco(n, largura, campo);
}

void TFxCedente::SetAgencia(const QString &valor)
{
    if (valor != m_agencia)
        m_agencia = Ajustado(valor, m_boleto->Banco.TamanhoAgencia(), QStringLiteral("agência"));
}

void TFxCedente::SetConta(const QString &valor)
{
    if (valor != m_conta)
        m_conta = Ajustado(valor, m_boleto->Banco.TamanhoConta(), QStringLiteral("conta"));
}

void TFxCedente::SetCNPJCPF(const QString &valor)
{
    if (valor == m_cnpjcpf)
        return;
    const QString digitos = ExtrairDigitos(valor);
    if (digitos.isEmpty()) {
        m_cnpjcpf.clear();
        return;
    }
    TFxValidador v;
    const bool juridica = TipoInscricao == TFxPessoa::pJuridica;
    v.SetTipoDocto(juridica ? TFxValTipoDocto::docCNPJ : TFxValTipoDocto::docCPF);
    v.SetDocumento(UltimosCaracteres(digitos, juridica ? 14 : 11));
    v.SetIgnorarChar(QStringLiteral("./-"));
    // Validar raises on a bad number before the assignment below, which is what keeps the previous
    // document.
    v.SetRaiseExcept(true);
    v.Validar();
    m_cnpjcpf = v.Formatar();
}

TFxPessoaCedente TFxCedente::TipoInscricaoDoDocumento(const QString &documento)
{
    return ExtrairDigitos(documento).size() == 14 ? TFxPessoa::pJuridica : TFxPessoa::pFisica;
}

void TFxCedente::DefinirDocumento(const QString &documento)
{
    // The type has to be set first, because SetCNPJCPF reads it to choose between 14 and 11
    // digits.
    TipoInscricao = TipoInscricaoDoDocumento(documento);
    SetCNPJCPF(documento);
}
