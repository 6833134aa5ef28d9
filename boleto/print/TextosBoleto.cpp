/*
 * Forms the texts and logos of one payment slip, so that the layouts need not query the title or
 * the bank again. FormarTextos takes the issuer and bank from the title's component, lets the bank
 * build its own fields, and formats dates, money and addresses with the small helpers. The bar
 * code has to be formed before the typed line, which is derived from it.
 */
#include "boleto/print/TextosBoleto.h"

#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/Mascaras.h"
#include "platform/core/Currency.h"

#include <QDate>

namespace {
const QDate kDiaZero(1899, 12, 30);

// Separators are written even around empty parts, so a missing complement leaves two spaces before
// the dash.
QString Endereco(const QString &logradouro, const QString &numero, const QString &complemento, const QString &bairro,
                 const QString &cidade, const QString &uf, const QString &cep)
{
    return logradouro + u' ' + numero + u' ' + complemento + QStringLiteral(" - ") + bairro + QStringLiteral(", ") +
           cidade + QStringLiteral(" / ") + uf + QStringLiteral(" - ") + cep;
}

QImage Imagem(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}
} // namespace

QString DataBoleto(const QDate &data) { return (data.isValid() ? data : kDiaZero).toString(QStringLiteral("dd/MM/yyyy")); }

QString ValorBoleto(double valor) { return Currency::fromDouble(valor).toString(2); }

// Takes an int so that the issuer's and the guarantor's types can both be cast to it. Any value
// other than the two listed gets the general prefix.
QString PrefixoInscricao(int pessoa)
{
    switch (static_cast<TFxPessoa>(pessoa)) {
    case TFxPessoa::pFisica: return QStringLiteral("CPF: ");
    case TFxPessoa::pJuridica: return QStringLiteral("CNPJ: ");
    default: return QStringLiteral("DOC.: ");
    }
}

TextosBoleto FormarTextos(const TFxBoletoFCClass &fc, TFxTitulo &t)
{
    // The title must already belong to a component, since the pointer is used without a test.
    TFxBoleto &b = *t.FxBoleto();
    const TFxCedente &c = b.Cedente;
    const TFxSacado &s = t.Sacado;
    TextosBoleto x;
    const int digito = b.Banco.Digito();
    // Bank 47 with digit 7 gives "047-7". Any digit from 10 up prints as X.
    x.codigoBanco = NumeroComZeros(b.Banco.Numero(), 3) + u'-' + (digito < 10 ? QString::number(digito) : QStringLiteral("X"));
    x.nossoNumero = b.Banco.MontarCampoNossoNumero(t);
    x.codigoCedente = b.Banco.MontarCampoCodigoCedente(t);
    x.carteira = b.Banco.MontarCampoCarteira(t);
    x.codigoBarras = b.Banco.MontarCodigoBarras(t);
    x.linhaDigitavel = b.Banco.MontarLinhaDigitavel(x.codigoBarras, t);
    x.vencimento = DataBoleto(t.Vencimento());
    // Day 0 itself counts as not set, so only later dates appear here.
    x.vencimentoPositivo = t.Vencimento().isValid() && t.Vencimento() > kDiaZero ? x.vencimento : QString();
    x.dataDocumento = DataBoleto(t.DataDocumento);
    x.dataProcessamentoGravada = DataBoleto(t.DataProcessamento.date());
    // Today's date is read at each call, so a title with no processing date shows the day on which
    // its texts were formed.
    x.dataProcessamento = t.DataProcessamento.isValid() ? x.dataProcessamentoGravada : DataBoleto(QDate::currentDate());
    const Currency valor = t.ValorDocumento();
    x.valor = valor.toString(2);
    // Blank for negative amounts as well as for zero.
    x.valorPositivo = valor > Currency() ? x.valor : QString();
    x.valorReais = QStringLiteral("R$ ") + x.valor;
    x.aceite = t.Aceite == TFxAceiteTitulo::atSim ? QStringLiteral("S") : QStringLiteral("N");
    // The trim serves only the test; a symbol that is not blank is used untrimmed.
    x.especieMoeda = t.EspecieMod.trimmed().isEmpty() ? QStringLiteral("R$") : t.EspecieMod;
    x.prefixoInscricao = PrefixoInscricao(static_cast<int>(c.TipoInscricao));
    x.linhaCedente = c.Nome + QStringLiteral(" - ") + x.prefixoInscricao + c.CNPJCPF();
    x.enderecoPagador = Endereco(s.Logradouro, s.Numero, s.Complemento, s.Bairro, s.Cidade, s.UF, s.CEP);
    x.cpfCnpjPagador = MascararCNPJouCPF(s.CNPJCPF);
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    // Without a guarantor's name both guarantor texts stay empty, even if the other guarantor
    // fields are filled.
    if (!a.NomeAvalista.isEmpty()) {
        x.linhaAvalista = a.NomeAvalista + QStringLiteral(" - ") + PrefixoInscricao(static_cast<int>(a.Pessoa)) + u' ' +
                          MascararCNPJouCPF(a.CNPJCPF);
        x.enderecoAvalista = Endereco(a.Logradouro, a.Numero, a.Complemento, a.Bairro, a.Cidade, a.UF, a.CEP);
    }
    // A copy, so that lines added to the list below do not pile up in the title when its texts are
    // formed again.
    QStringList mensagens = t.Mensagem;
    b.AdicionarMensagensPadroes(t, mensagens);
    x.instrucoes = mensagens.join(u'\n');
    x.orientacoes = b.Banco.OrientacoesBanco().join(u'\n');
    x.temOrientacoes = !b.Banco.OrientacoesBanco().isEmpty();
    x.parcela = NumeroComZeros(t.Parcela(), 3);
    x.totalParcelas = NumeroComZeros(t.TotalParcelas(), 3);
    x.logoBanco = Imagem(fc.CarregaLogo(b.Banco.Numero()));
    x.logoEmpresa = Imagem(t.CarregaLogoEmp());
    return x;
}
