// Sicoob CNAB 240: headers, segments P, Q, R and S, trailers.

#include "boleto/banks/FxBancoob.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Reduces a value to one position: "12" gives "1", and empty text gives the filler the caller
// chose, since some fields want a zero and others a space.
QString Um(const QString &t, QChar vazio) { return t.isEmpty() ? QString(vazio) : t.left(1); }
} // namespace

QString TFxBancoob::NossoNumeroRemessa(TFxTitulo &t)
{
    const QString &nn = t.NossoNumero();
    // A number made only of zeros, or an empty one, is returned unchanged, because the count of
    // zeros then equals the length. "0000000" stays as it is, while "0000123" gains its check
    // digit.
    return nn.count(QLatin1Char('0')) == nn.size() ? nn : nn + CalcularDigitoVerificador(t);
}

QString TFxBancoob::CodigoMovimento(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // Only the occurrences listed have a code of their own; the rest fall through to "01". The 400
    // layout numbers some of the same occurrences differently, so the two tables cannot be merged.
    static const QList<QPair<T, const char *>> tabela = {
        {T::toRemessaBaixar, "02"}, {T::toRemessaConcederAbatimento, "04"}, {T::toRemessaCancelarAbatimento, "05"},
        {T::toRemessaConcederDesconto, "07"}, {T::toRemessaCancelarDesconto, "08"}, {T::toRemessaAlterarVencimento, "06"},
        {T::toRemessaProtestar, "09"}, {T::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
        {T::toRemessaCancelarInstrucaoProtesto, "11"}, {T::toRemessaDispensarJuros, "13"},
        {T::toRemessaOutrasOcorrencias, "31"}, {T::toRemessaAlterarJurosMora, "12"}, {T::toRemessaAlterarMulta, "14"},
        {T::toRemessaDispensarMulta, "15"}, {T::toRemessaAlterarPrazoLimiteRecebimento, "19"},
        {T::toRemessaDispensarPrazoLimiteRecebimento, "20"}, {T::toRemessaAlterarDadosPagador, "23"}};
    for (const auto &p : tabela)
        if (p.first == tipo)
            return QString::fromLatin1(p.second);
    return QStringLiteral("01");
}

QString TFxBancoob::CodigoEspecie(const QString &especie)
{
    // The position in this list is the code: "CH" is 01, "DM" is 02 and "DD", the last, is 24.
    // Inserting or reordering an entry would change the code of those after it, so additions
    // belong at the end.
    static const QStringList t = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
                                  "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC", "NF", "DD"};
    // This code lies outside the consecutive run, so it cannot come from the index. A species
    // found in neither place becomes "99".
    if (especie == QLatin1String("BDP"))
        return QStringLiteral("32");
    const qsizetype i = t.indexOf(especie);
    return i < 0 ? QStringLiteral("99") : CompletarEsquerda(QString::number(i + 1), 2, QLatin1Char('0'));
}

void TFxBancoob::AjustarCodigoMora(TFxTitulo &t)
{
    // A code already set on the title is kept at this step. Only an empty one is derived from the
    // kind of interest: a positive daily amount gives "1", a positive monthly rate gives "2", and
    // other cases give "0".
    if (t.CodigoMora().isEmpty()) {
        QString codigo = QStringLiteral("0");
        if (t.ValorMoraJuros > Currency() && t.CodigoMoraJuros == TFxCodigoJuros::cjValorDia)
            codigo = QStringLiteral("1");
        else if (t.ValorMoraJuros > Currency() && t.CodigoMoraJuros == TFxCodigoJuros::cjTaxaMensal)
            codigo = QStringLiteral("2");
        t.SetCodigoMora(codigo);
    }
    // Without a positive amount the code becomes "0" even if the title came with another. This has
    // to follow the derivation, so that it has the last word over an explicit code as well.
    if (!(t.ValorMoraJuros > Currency()))
        t.SetCodigoMora(QStringLiteral("0"));
}

QString TFxBancoob::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    // Ranges of the shared table are removed and split into narrower fields that must fill them
    // exactly: 1 + 4 for the five positions from 53, and 12 + 1 + 1 for the fourteen from 59.
    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    arquivo.Txt(33, 20, c.Convenio).Remover(53, 5).Txt(53, 1, QStringLiteral("0"))
        .Num(54, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(58, 1, Um(c.AgenciaDigito, QLatin1Char('0')))
        .Remover(59, 14).Num(59, 12, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Txt(71, 1, Um(c.ContaDigito, QLatin1Char('0')))
        .Txt(72, 1, Um(c.DigitoVerificadorAgenciaConta, QLatin1Char(' '))).Txt(103, 30, QStringLiteral("SICOOB"))
        .Num(167, 5, 0).Brancos(172, 69);
    // The batch header holds the same account data one position further on than the file header,
    // with the agency at 55 instead of 54. The 40 positions removed from 34 are refilled by 20 + 1
    // + 4 + 1 + 12 + 1 + 1.
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    lote.Remover(34, 40).Brancos(34, 20).Txt(54, 1, QStringLiteral("0"))
        .Num(55, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(59, 1, Um(c.AgenciaDigito, QLatin1Char('0')))
        .Num(60, 12, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Txt(72, 1, Um(c.ContaDigito, QLatin1Char('0')))
        .Brancos(73, 1).Remover(104, 80).Brancos(104, 80);
    // One returned string holds two lines, so the number of strings is not the number of records.
    return arquivo.Montar() + kCrLf + lote.Montar();
}

// Returns the segments P, Q, R and S of one title as a single string. On the way it also updates
// the title: the payer's person type and the interest code are rewritten before the segments read
// them.
QString TFxBancoob::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString nn = NossoNumeroRemessa(t);
    // Line breaks inside the message would split the fixed-width record, so they are removed
    // before the length is measured. The lines are joined without a separator; 200 characters pass
    // and 201 raise the exception, which matches the width of the text field in segment S.
    const QString texto = t.Mensagem.join(QString()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (texto.size() > 200)
        throw EFxException(QStringLiteral("A mensagem do título %1 tem %2 caracteres; o Sicoob aceita 200")
                               .arg(t.NumeroDocumento).arg(texto.size()));
    const QString cmd = CodigoMovimento(t.OcorrenciaOriginal.Tipo);
    QString emissao;
    // The default covers the remaining values of the enumeration, so a value added later is sent
    // as "2".
    switch (c.ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: emissao = QStringLiteral("1"); break;
    case TFxResponEmissao::tbBancoReemite: emissao = QStringLiteral("3"); break;
    case TFxResponEmissao::tbBancoNaoReemite: emissao = QStringLiteral("4"); break;
    default: emissao = QStringLiteral("2"); break;
    }
    TFxSacado &s = t.Sacado;
    // The person type is taken from the document and replaces what the title held: 11 digits give
    // an individual, 14 a company, and an empty document an individual. Segment Q relies on it at
    // position 18.
    s.Pessoa = ExtrairDigitos(s.CNPJCPF).size() >= 12 ? TFxPessoa::pJuridica : TFxPessoa::pFisica;
    QString protesto;
    int dias = 0;
    // The instruction and its days are chosen together, because negative listing keeps its day
    // count apart from protest. When neither is requested by code, the kind of protest days
    // decides between "1" and "2".
    if (t.CodigoNegativacao == TFxCodigoNegativacao::cnProtestarCorrido || t.CodigoNegativacao == TFxCodigoNegativacao::cnProtestarUteis) {
        protesto = QStringLiteral("1");
        dias = t.DiasDeProtesto();
    } else if (t.CodigoNegativacao == TFxCodigoNegativacao::cnNegativar) {
        protesto = QStringLiteral("8");
        dias = t.DiasDeNegativacao();
    } else {
        protesto = t.TipoDiasProtesto() == TFxTipoDiasIntrucao::diCorridos ? QStringLiteral("1") : QStringLiteral("2");
        dias = t.DiasDeProtesto();
    }
    // With no positive number of days the chosen instruction is not sent: segment P then carries
    // "3" at 221 and an empty count at 222.
    const bool comProtesto = protesto != QLatin1String("3") && dias > 0;
    // Must run before segment P is filled, which reads the code at 118 and also uses it to decide
    // whether an amount goes to 127.
    AjustarCodigoMora(t);
    const bool juros = t.ValorMoraJuros > Currency();
    const bool multa = t.PercentualMulta > 0;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    // Stays "0" when the guarantor has no document; the person type is consulted only when there
    // is one.
    QString tipoAvalista = QStringLiteral("0");
    if (!a.CNPJCPF.isEmpty())
        tipoAvalista = a.Pessoa == TFxPessoa::pFisica ? QStringLiteral("1")
            : a.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : a.Pessoa == TFxPessoa::pOutras ? QStringLiteral("9") : QStringLiteral(" ");

    // Missing values have fixed replacements: instalment 0 becomes 1 and an empty modality becomes
    // "02". The interest and discount dates depend on their amounts, so a date left on the title
    // without a positive amount is written as an empty date.
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    p.Txt(18, 1, QStringLiteral("0")).Num(19, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Num(23, 1, c.AgenciaDigito, QStringLiteral("dígito da agência")).Num(24, 12, ExtrairDigitos(c.Conta()), QStringLiteral("conta"))
        .Num(36, 1, c.ContaDigito, QStringLiteral("dígito da conta")).Brancos(37, 1).Num(38, 10, nn, QStringLiteral("nosso número"))
        .Num(48, 2, t.Parcela() == 0 ? 1 : t.Parcela(), QStringLiteral("parcela"))
        .Num(50, 2, c.Modalidade.trimmed().isEmpty() ? QStringLiteral("02") : c.Modalidade.trimmed(), QStringLiteral("modalidade"))
        .Txt(52, 1, QStringLiteral("4")).Brancos(53, 5).Txt(58, 1, t.Carteira().left(1)).Txt(59, 1, QStringLiteral("0"))
        .Brancos(60, 1).Txt(61, 1, emissao).Txt(62, 1, CodigoCarteiraEnvio(t) == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"))
        .Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Brancos(106, 1).Txt(107, 2, CodigoEspecie(t.EspecieDoc)).Txt(109, 1, CodigoAceite(t)).Txt(110, 8, Data8(t.DataDocumento))
        .Txt(118, 1, t.CodigoMora().left(1)).Txt(119, 8, juros ? Data8(t.DataMoraJuros) : Data8(QDate()))
        .Num(127, 15, t.CodigoMora() == QLatin1String("0") ? QString() : Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(142, 1, TipoDescontoToString(t.TipoDesconto))
        .Txt(143, 8, t.ValorDesconto > Currency() ? Data8(t.DataDesconto) : Data8(QDate()))
        .Num(151, 15, t.ValorDesconto > Currency() ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF")).Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero).Txt(221, 1, comProtesto ? protesto : QStringLiteral("3"))
        .Num(222, 2, comProtesto ? QString::number(dias) : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, QStringLiteral("0")).Brancos(225, 3).Txt(228, 2, QStringLiteral("09"))
        .Num(230, 10, ExtrairDigitos(c.Operacao), QStringLiteral("operação")).Brancos(240, 1);

    // Payer and guarantor share this segment. The guarantor's fields are always laid out, so a
    // title without one keeps the same positions with empty values.
    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    q.Txt(18, 1, s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento).Txt(114, 15, s.Bairro)
        .Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(137, 15, s.Cidade).Txt(152, 2, s.UF).Txt(154, 1, tipoAvalista)
        .Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista")).Txt(170, 30, a.NomeAvalista)
        .Brancos(200, 10).Txt(210, 3, QStringLiteral("000")).Brancos(213, 28);

    // The fine at 66 is "0" when absent, "1" when a fixed value and "2" when a percentage. The
    // number comes from PercentualMulta either way, with two implied decimals: 2 becomes 200.
    // Messages 0 and 1 are read with value(), which yields empty text when the list is shorter.
    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    r.Txt(18, 1, TipoDescontoToString(t.TipoDesconto2))
        .Txt(19, 8, t.ValorDesconto2 > Currency() ? Data8(t.DataDesconto2) : Data8(QDate()))
        .Num(27, 15, t.ValorDesconto2 > Currency() ? Centavos(t.ValorDesconto2) : QString(), QStringLiteral("desconto 2"))
        .Txt(42, 1, QStringLiteral("0")).Zeros(43, 8).Zeros(51, 15)
        .Txt(66, 1, !multa ? QStringLiteral("0") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
        .Txt(67, 8, multa ? Data8(t.DataMulta) : Data8(QDate()))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Txt(100, 40, t.Mensagem.value(0)).Txt(140, 40, t.Mensagem.value(1)).Brancos(180, 20)
        .Txt(200, 8, Data8(t.DataLimitePagto)).Txt(208, 3, QStringLiteral("000")).Txt(211, 5, QStringLiteral("00000"))
        .Brancos(216, 1).Zeros(217, 12).Brancos(229, 2).Txt(231, 1, QStringLiteral("0")).Brancos(232, 9);

    // This segment is written even when the message is empty, so each title yields four lines. It
    // holds the whole joined message, whereas segment R repeats only the first two entries.
    RegistroFixo e = Segmento240(QLatin1Char('S'), cmd);
    e.Txt(18, 1, QStringLiteral("3")).Txt(19, 200, texto).Brancos(219, 22);
    return QStringList{p.Montar(), q.Montar(), r.Montar(), e.Montar()}.join(kCrLf);
}

QString TFxBancoob::GerarRegistroTrailler240(QStringList &remessa)
{
    // The record count is stored before the trailer tables are requested, and both trailers are
    // turned into text before IniciarLote begins a new batch.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    // The 171 positions from 70 to 240 are refilled as 46 zeros and 125 blanks.
    lote.Remover(70, 171).Zeros(70, 46).Brancos(116, 125);
    const QString r = lote.Montar() + kCrLf + TabelaTraillerArquivo240(remessa).Montar();
    IniciarLote();
    return r;
}
