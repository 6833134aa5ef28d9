// Banco do Brasil CNAB 240: own headers, segments P, Q, R and S (e-mail delivery), trailers.

#include "boleto/banks/FxBancoBrasil.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Occurrences not listed go out as 01. The codes are not those of the 400 layout: waiving interest
// is 31 here and 11 there, so the two tables cannot be merged.
QString CodigoMovimentoBrasil240(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaConcederDesconto: return QStringLiteral("07");
    case T::toRemessaCancelarDesconto: return QStringLiteral("08");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case T::toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("12");
    case T::toRemessaDispensarJuros: return QStringLiteral("31");
    default: return QStringLiteral("01");
    }
}

// Pairs the file version with its batch version, for example 84 with 43. File version 30 has no
// case of its own and gets 20 from the default.
int VersaoLote(int versaoArquivo)
{
    switch (versaoArquivo) {
    case 40: return 30;
    case 80: return 40;
    case 82: return 41;
    case 83: return 42;
    case 84: return 43;
    case 87: return 45;
    default: return 20;
    }
}

QString CodigoEspecie240(const QString &especie)
{
    // The position in this list is the code: DM sits at index 1 and becomes 02, PC at index 21
    // becomes 22. Inserting or reordering entries would change the codes of those after them.
    static const QStringList t = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR",
                                  "NP", "NPR", "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC"};
    const qsizetype i = t.indexOf(especie);
    // Unknown text comes back unchanged. This lets a value that is already a code, such as 02,
    // pass through a second time without harm.
    return i < 0 ? especie : CompletarEsquerda(QString::number(i + 1), 2, QLatin1Char('0'));
}
} // namespace

int TFxBancoBrasil::VersaoArquivo240() const
{
    // A configured version outside this list falls back to 30, so both headers are built from a
    // version that VersaoLote can pair.
    static const QList<int> validas = {30, 40, 80, 82, 83, 84, 87};
    return validas.contains(LayoutVersaoArquivo) ? LayoutVersaoArquivo : 30;
}

QString TFxBancoBrasil::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    fQtMsg = 0;
    const TFxCedente &c = Cedente();
    const int versao = VersaoArquivo240();
    // The headers cover the whole batch, so the portfolio is taken from the first title. With an
    // empty list it stays blank.
    const QString carteira = Boleto()->ListadeBoletos.Count() > 0 ? Boleto()->ListadeBoletos[0]->Carteira() : QString();
    const QString variacao = NumeroNoCampo(c.Modalidade.trimmed(), 3, QStringLiteral("variação da carteira"));
    const QString conta = NumeroNoCampo(ExtrairDigitos(c.Conta()), 12, QStringLiteral("conta"));

    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    // Arguments are a 1-based start and a width. Remover frees a stretch that the following fields
    // must refill exactly: 33 to 52 takes 9 + 4 + 2 + 3 + 2 = 20 positions, 59 to 72 takes 12 + 1
    // + 1 = 14, and 172 to 240 takes 69. CSP is written for version 30 alone.
    arquivo.Remover(33, 20).Num(33, 9, c.Convenio, QStringLiteral("convênio")).Txt(42, 4, QStringLiteral("0014"))
        .Txt(46, 2, carteira).Txt(48, 3, variacao).Brancos(51, 2)
        .Remover(59, 14).Txt(59, 12, conta).Txt(71, 1, DigitoContaComZero()).Brancos(72, 1)
        .Txt(73, 30, TextoSemAcentos(CompletarDireita(c.Nome, 30)).toUpper())
        .Txt(103, 30, QStringLiteral("BANCO DO BRASIL"))
        .Num(164, 3, versao).Num(167, 5, 0)
        .Remover(172, 69).Brancos(172, 20).Zeros(192, 20).Brancos(212, 11)
        .Txt(223, 3, versao == 30 ? QStringLiteral("CSP") : QString()).Txt(226, 3, QStringLiteral("000"))
        .Brancos(229, 2).Brancos(231, 10);

    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    // Same agreement block as in the file header, but one position further right, from 34 to 53.
    // The stretch of 80 positions from 104 is cleared to blanks.
    lote.Num(14, 3, VersaoLote(versao))
        .Remover(34, 20).Num(34, 9, c.Convenio, QStringLiteral("convênio")).Txt(43, 4, QStringLiteral("0014"))
        .Txt(47, 2, carteira).Txt(49, 3, variacao).Brancos(52, 2)
        .Num(54, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Remover(60, 14).Txt(60, 12, conta).Txt(72, 1, DigitoContaComZero()).Brancos(73, 1)
        .Remover(104, 80).Brancos(104, 80);
    return arquivo.Montar() + kCrLf + lote.Montar();
}

QString TFxBancoBrasil::CampoNossoNumero240(const TFxTitulo &t)
{
    // In these portfolios the number may be left to the bank. Twenty zeros are sent when the
    // client does not issue the slip and the title number is zero; a number already given is still
    // composed and sent.
    static const QList<qint64> semNumero = {11, 31, 51, 12, 15, 17};
    if (semNumero.contains(InteiroOuZero(t.Carteira())) && Cedente().ResponEmissao != TFxResponEmissao::tbCliEmite
        && InteiroOuZero(t.NossoNumero()) == 0)
        return QString(20, QLatin1Char('0'));
    const qsizetype l = Cedente().Convenio.size();
    QString nn = FormatarNossoNumero(t);
    // The check digit follows directly, without the hyphen of the printed field. A 4-digit
    // agreement gives 4 + 7 + 1 = 12 characters, while the 17-digit forms get no check digit.
    if (!(l == 7 || (l == 6 && CalcularTamMaximoNossoNumero(t.Carteira(), t.NossoNumero(), QString()) == 17)))
        nn += CalcularDigitoVerificador(t);
    return nn;
}

// Returns the title's segments as one text, with lines separated by CRLF: P, Q and R, plus S for
// e-mail delivery. It also changes the title, since the document type and an empty interest code
// are written back to it.
QString TFxBancoBrasil::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString nn = CampoNossoNumero240(t);
    const QString mov = CodigoMovimentoBrasil240(t.OcorrenciaOriginal.Tipo);
    // The code replaces the original abbreviation in the title. Building the segments again is
    // harmless because CodigoEspecie240 leaves codes alone.
    t.EspecieDoc = CodigoEspecie240(t.EspecieDoc);
    const bool email = t.CarteiraEnvio == TFxCarteiraEnvio::tceBancoEmail;

    QString emissao;
    // Two one-digit fields are joined here: who issues the slip, then who delivers it. E-mail
    // turns the second digit from 1 to 3, as in 11 to 13, and has no effect on 52 or 22.
    switch (c.ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: emissao = email ? QStringLiteral("13") : QStringLiteral("11"); break;
    case TFxResponEmissao::tbBancoReemite: emissao = email ? QStringLiteral("43") : QStringLiteral("41"); break;
    case TFxResponEmissao::tbBancoNaoReemite: emissao = QStringLiteral("52"); break;
    default: emissao = QStringLiteral("22"); break;
    }

    QString carac;
    switch (t.CaracTitulo) {
    case TFxCaracTitulo::tcVinculada: carac = QStringLiteral("2"); break;
    case TFxCaracTitulo::tcCaucionada: carac = QStringLiteral("3"); break;
    case TFxCaracTitulo::tcDescontada: carac = QStringLiteral("4"); break;
    case TFxCaracTitulo::tcVendor: carac = QStringLiteral("5"); break;
    case TFxCaracTitulo::tcDiretaEspecial: carac = QStringLiteral("7"); break;
    default: carac = QStringLiteral("1"); break;
    }
    const qint64 k = InteiroOuZero(t.Carteira());
    // Code 7 stands unless a rule below matches. Portfolio 17 with carac 1 keeps 7, portfolio 11
    // with carac 1 gives 1, and portfolio 17 with carac 4 gives 4. Portfolios 31 and 51 take carac
    // whatever it is.
    QString codCarteira = QStringLiteral("7");
    if ((k == 11 || k == 12) && carac == QLatin1String("1"))
        codCarteira = QStringLiteral("1");
    else if (((k == 11 || k == 17) && (carac == QLatin1String("2") || carac == QLatin1String("3"))) || k == 31)
        codCarteira = carac;
    else if (((k == 11 || k == 17) && carac == QLatin1String("4")) || k == 51)
        codCarteira = carac;

    QString protesto;
    switch (t.CodigoNegativacao) {
    case TFxCodigoNegativacao::cnProtestarCorrido: protesto = QStringLiteral("1"); break;
    case TFxCodigoNegativacao::cnProtestarUteis: protesto = QStringLiteral("2"); break;
    case TFxCodigoNegativacao::cnNegativar: protesto = QStringLiteral("8"); break;
    default:
        protesto = t.TipoDiasProtesto() == TFxTipoDiasIntrucao::diCorridos ? QStringLiteral("1") : QStringLiteral("2");
        break;
    }
    // The source of the days depends on the code chosen above, so this must run before the code
    // can be replaced by 3.
    const int dias = protesto == QLatin1String("8") ? t.DiasDeNegativacao() : t.DiasDeProtesto();
    const QString diasProtesto = dias > 0 ? QString::number(dias) : QStringLiteral("0");
    // Without a positive number of days there is nothing to schedule. Code 3 then overrides even
    // an explicit choice: cnProtestarUteis with 0 days goes out as 3, not 2.
    if (dias <= 0)
        protesto = QStringLiteral("3");

    const bool temJuros = t.ValorMoraJuros > Currency();
    // A code already set in the title is kept. Otherwise it becomes 1 with interest and 3 without,
    // and must be filled before segment P reads it for position 118.
    if (t.CodigoMora().isEmpty())
        t.SetCodigoMora(temJuros ? QStringLiteral("1") : QStringLiteral("3"));
    const bool temDesconto = t.ValorDesconto > Currency();
    QString codDesconto = QStringLiteral("0");
    // The missing date is tested first, so a percentage discount without a valid date becomes 3
    // rather than 2.
    if (temDesconto)
        codDesconto = !t.DataDesconto.isValid() ? QStringLiteral("3")
            : (t.TipoDesconto == TFxTipoDesconto::tdPercentualAteDataInformada ? QStringLiteral("2") : QStringLiteral("1"));


    RegistroFixo p = Segmento240(QLatin1Char('P'), mov);
    // The fields touch each other: the number starts at 38 with width 20, so the next one starts
    // at 58. Changing a width means moving the later starts so that the line still ends at 240.
    p.Num(18, 5, c.Agencia(), QStringLiteral("agência")).Txt(23, 1, DigitoAgenciaComZero())
        .Num(24, 12, c.Conta(), QStringLiteral("conta")).Txt(36, 1, DigitoContaComZero()).Brancos(37, 1)
        .Txt(38, 20, nn).Txt(58, 1, codCarteira).Txt(59, 1, QStringLiteral("1"))
        .Num(60, 1, c.TipoDocumento, QStringLiteral("tipo de documento")).Txt(61, 2, emissao)
        .Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Txt(101, 6, QStringLiteral("00000 ")).Txt(107, 2, t.EspecieDoc).Txt(109, 1, CodigoAceite(t))
        .Txt(110, 8, Data8(t.DataDocumento)).Txt(118, 1, t.CodigoMora().trimmed().left(1))
        .Txt(119, 8, temJuros ? Data8(t.DataMoraJuros) : Data8(QDate()))
        .Num(127, 15, temJuros ? Centavos(t.ValorMoraJuros) : QString(), QStringLiteral("juros"))
        .Txt(142, 1, codDesconto).Txt(143, 8, temDesconto ? Data8(t.DataDesconto) : Data8(QDate()))
        .Num(151, 15, temDesconto ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero).Txt(221, 1, protesto)
        .Num(222, 2, diasProtesto, QStringLiteral("dias de protesto"))
        .Txt(224, 1, QStringLiteral("0")).Txt(225, 3, QStringLiteral("000")).Txt(228, 2, QStringLiteral("09"))
        .Zeros(230, 10).Brancos(240, 1);

    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    RegistroFixo q = Segmento240(QLatin1Char('Q'), mov);
    // A guarantor that is not a legal entity gets type 0 when no document is given and 1 when
    // there is one, so an absent guarantor is not reported as a person.
    q.Txt(18, 1, s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado"))
        .Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(114, 15, s.Bairro).Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP do sacado"))
        .Txt(137, 15, s.Cidade).Txt(152, 2, s.UF)
        .Txt(154, 1, a.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2")
                                                      : (a.CNPJCPF.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")))
        .Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
        .Txt(170, 40, a.NomeAvalista).Txt(210, 3, QStringLiteral("000")).Brancos(213, 20).Brancos(233, 8);

    const bool multa = t.PercentualMulta > 0;
    RegistroFixo r = Segmento240(QLatin1Char('R'), mov);
    // The fine is sent with two implied decimals, so 2.5 becomes 250. Rounding matters because 2.3
    // * 100 is slightly below 230 in floating point and plain truncation would send 229.
    // MultaValorFixo changes the type at 66, not the scaling.
    r.Zeros(18, 48)
        .Txt(66, 1, !multa ? QStringLiteral("0") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
        .Txt(67, 8, multa ? Data8(t.DataMulta) : Data8(QDate()))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Txt(100, 40, t.Mensagem.value(0)).Brancos(140, 60).Txt(200, 8, QStringLiteral("00000000"))
        .Zeros(208, 24).Brancos(232, 9);

    QStringList segmentos{p.Montar(), q.Montar(), r.Montar()};
    // E-mail delivery adds a fourth record, so titles in the same batch can take three or four
    // lines.
    if (email) {
        RegistroFixo e = Segmento240(QLatin1Char('S'), mov);
        e.Txt(18, 1, QStringLiteral("8")).Txt(19, 2, QStringLiteral("00")).Txt(21, 140, s.Email)
            .Txt(161, 2, QStringLiteral("00")).Brancos(163, 78);
        segmentos.append(e.Montar());
        ++fQtMsg;
    }
    return segmentos.join(kCrLf);
}

QString TFxBancoBrasil::GerarRegistroTrailler240(QStringList &remessa)
{
    // The count comes from the lines handed in, not from a running counter, and is stored before
    // the trailers are built.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    // Positions 24 to 115 of the batch trailer are replaced by zeros, and 30 to 35 of the file
    // trailer by blanks.
    lote.Remover(24, 92).Zeros(24, 92);
    RegistroFixo arquivo = TabelaTraillerArquivo240(remessa);
    arquivo.Remover(30, 6).Brancos(30, 6);
    const QString r = lote.Montar() + kCrLf + arquivo.Montar();
    // Both trailers are already text in r at this point. Resetting earlier would clear the batch
    // state before they were built.
    IniciarLote();
    fQtMsg = 0;
    return r;
}
