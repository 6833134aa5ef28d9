/*
 * Turns a list of bank slip titles into a remittance file, standard instruction lines, or a print
 * or PDF run handed to a linked print component. The three remittance methods are layered:
 * GerarRemessa settles the folder and the file, GerarRemessaStream joins the lines and works out
 * the path, and MontarLinhasRemessa has the bank facade write the records and checks their width.
 * Printing, PDF and remittance pass through ChecarDadosObrigatorios before producing output. The
 * link to the print component is kept on both sides, so it must be changed through the setters.
 */
#include "boleto/engine/FxBoleto.h"

#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/core/PaginaCodigo.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace {
QString Dinheiro(Currency valor) { return QStringLiteral("R$ ") + valor.toString(2); }
QString Dinheiro(double valor) { return Dinheiro(Currency::fromDouble(valor)); }
QString Data(const QDate &d) { return FormatarData(d, QStringLiteral("DD/MM/YYYY")); }

// Formats with four places and then drops the trailing zeros: 2.5 goes from "2,5000" to "2,5", and
// 2 goes from "2,0000" through "2," to "2". Without the comma test a plain "100" would shrink to
// "1".
QString DecimalSimples(Currency valor)
{
    QString t = valor.toString(4, false);
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    return t;
}
} // namespace

TFxBoleto::TFxBoleto() = default;

// Unlinks first, so a print component that outlives this object is not left pointing at it.
TFxBoleto::~TFxBoleto() { SetFxBoletoFC(nullptr); }

void TFxBoleto::SetFxBoletoFC(TFxBoletoFCClass *fc)
{
    // This test also ends the mutual recursion: fc->SetFxBoleto(this) calls back here with the
    // same fc and stops. For that to work m_fc has to be assigned before the other side is told.
    if (fc == m_fc)
        return;
    TFxBoletoFCClass *antigo = m_fc;
    m_fc = fc;
    // Desvincular clears the old component's pointer without calling back, so the link just stored
    // in m_fc is not disturbed.
    if (antigo)
        antigo->Desvincular(this);
    if (fc)
        fc->SetFxBoleto(this);
}

void TFxBoleto::Imprimir()
{
    if (!m_fc)
        throw EFxException(QStringLiteral("Nenhum componente \"FxBoletoFC\" associado"));
    if (Banco.Numero() == 0)
        throw EFxException(QStringLiteral("Banco não definido, impossivel listar boleto"));
    ChecarDadosObrigatorios();
    m_fc->Imprimir();
}

void TFxBoleto::GerarPDF()
{
    if (!m_fc)
        throw EFxException(QStringLiteral("Nenhum componente \"FxBoletoFC\" associado"));
    ChecarDadosObrigatorios();
    m_fc->GerarPDF();
}

TFxTitulo *TFxBoleto::CriarTituloNaLista()
{
    auto *t = new TFxTitulo(this);
    // The title is already in the list when the caller receives it, so it counts for the next
    // print or remittance even if it is never filled in.
    ListadeBoletos.Add(t);
    return t;
}

// Appends to the list and leaves its existing lines alone. The order of the blocks is the order of
// the lines on the slip; a block whose date or value is unset adds nothing.
void TFxBoleto::AdicionarMensagensPadroes(const TFxTitulo &t, QStringList &lista) const
{
    if (!ImprimirMensagemPadrao)
        return;
    // A valid date is required even for business days, where the text uses the day count and not
    // the date. A count of 0 or 1 reads as the 1st business day. For calendar days the number is
    // derived from the due date and the target date, and the stored count is ignored.
    const auto prazo = [&](const QDate &data, TFxTipoDiasIntrucao tipo, int dias, const QString &verbo) {
        if (!data.isValid())
            return;
        if (tipo == TFxTipoDiasIntrucao::diUteis)
            lista.append(QStringLiteral("%1 no %2º dia útil após o vencimento").arg(verbo).arg(dias < 2 ? 1 : dias));
        else
            lista.append(QStringLiteral("%1 em %2 dias corridos após o vencimento").arg(verbo).arg(DiasEntre(t.Vencimento(), data)));
    };
    prazo(t.DataProtesto(), t.TipoDiasProtesto(), t.DiasDeProtesto(), QStringLiteral("Protestar"));
    prazo(t.DataNegativacao(), t.TipoDiasNegativacao(), t.DiasDeNegativacao(), QStringLiteral("Negativar"));
    if (!t.ValorAbatimento.isZero()) {
        QString l = QStringLiteral("Conceder abatimento de ") + Dinheiro(t.ValorAbatimento);
        if (t.DataAbatimento.isValid())
            l += QStringLiteral(" para pagamento ate ") + Data(t.DataAbatimento);
        lista.append(l);
    }
    // With no valid date the amount is worded as a discount per day of early payment, so clearing
    // the date changes the meaning of the line and does more than shorten it.
    const auto desconto = [&](Currency valor, const QDate &data) {
        if (valor.isZero())
            return;
        if (data.isValid())
            lista.append(QStringLiteral("Conceder desconto de %1 para pagamento até %2").arg(Dinheiro(valor), Data(data)));
        else
            lista.append(QStringLiteral("Conceder desconto de %1 por dia de antecipaçao").arg(Dinheiro(valor)));
    };
    desconto(t.ValorDesconto, t.DataDesconto);
    desconto(t.ValorDesconto2, t.DataDesconto2);
    if (!t.ValorMoraJuros.isZero()) {
        const bool taxa = t.CodigoMoraJuros == TFxCodigoJuros::cjTaxaMensal
            || t.CodigoMoraJuros == TFxCodigoJuros::cjValorMensal || t.CodigoMora() == QLatin1String("2")
            || t.CodigoMora() == QLatin1String("B");
        // A value of 2.5 under a monthly code reads "2,5% ao mês"; under the other codes the same
        // number is money, "R$ 2,50 por dia".
        const QString juros = taxa ? DecimalSimples(t.ValorMoraJuros) + QStringLiteral("% ao mês")
                                   : Dinheiro(t.ValorMoraJuros) + QStringLiteral(" por dia");
        if (t.DataMoraJuros.isValid())
            lista.append(QStringLiteral("Cobrar juros de %1 de atraso para pagamento %2")
                             .arg(juros, t.DataMoraJuros == t.Vencimento() ? QStringLiteral("após o vencimento.")
                                                                          : QStringLiteral("a partir de ") + Data(t.DataMoraJuros)));
        else
            lista.append(QStringLiteral("Cobrar juros de %1 de atraso").arg(juros));
    }
    if (t.PercentualMulta != 0) {
        const double doc = t.ValorDocumento().toDouble();
        // With MultaValorFixo the field named as a percentage already holds the amount. Otherwise
        // the fine is worked out on the document value and cut to cents, not rounded: 2% of 99.99
        // is 1.9998 and prints as 1.99.
        const double multa = t.MultaValorFixo ? t.PercentualMulta
                                              : TruncarDecimais(doc * (1 + t.PercentualMulta / 100) - doc, 2);
        if (t.DataMulta.isValid())
            lista.append(QStringLiteral("Cobrar multa de %1 para pagamento%2")
                             .arg(Dinheiro(multa), t.Vencimento() == t.DataMulta ? QStringLiteral(" após o vencimento.")
                                                                                 : QStringLiteral(" a partir de ") + Data(t.DataMulta)));
        else
            lista.append(QStringLiteral("Multa de %1 após o vencimento.").arg(Dinheiro(multa)));
    }
    if (t.DataLimitePagto.isValid()) {
        // A limit on or before the due date cannot be worded as a number of days after it, so it
        // becomes a plain refusal after the due date.
        if (t.DataLimitePagto <= t.Vencimento())
            lista.append(QStringLiteral("Não Receber após o Vencimento"));
        else
            lista.append(QStringLiteral("Não Receber após %1 dias").arg(DiasEntre(t.Vencimento(), t.DataLimitePagto)));
    }
}

// Throws on the first missing item, so the user sees one message at a time. The two digit checks
// depend on the collection type and therefore need the bank chosen beforehand.
void TFxBoleto::ChecarDadosObrigatorios() const
{
    using C = TFxTipoCobranca;
    const C tipo = Banco.TipoCobranca();
    const auto em = [tipo](std::initializer_list<C> lista) { return std::find(lista.begin(), lista.end(), tipo) != lista.end(); };
    if (Cedente.Nome.isEmpty())
        throw EFxException(QStringLiteral("Nome do cedente não informado"));
    if (Cedente.Conta().isEmpty())
        throw EFxException(QStringLiteral("Conta não informada"));
    if (Cedente.ContaDigito.isEmpty() && !em({C::cobBanestes, C::cobBanese, C::cobCitiBank}))
        throw EFxException(QStringLiteral("Dígito da conta não informado"));
    if (Cedente.Agencia().isEmpty())
        throw EFxException(QStringLiteral("Agência não informada"));
    // This exemption list is wider than the one for the account digit: Caixa, Sicob, Itaú and
    // Banrisul may omit the branch digit but must still give the account digit.
    if (Cedente.AgenciaDigito.isEmpty()
        && !em({C::cobCaixaEconomica, C::cobCaixaSicob, C::cobItau, C::cobBanrisul, C::cobBanestes, C::cobBanese,
                C::cobCitiBank}))
        throw EFxException(QStringLiteral("Dígito da agência não informado"));
}

// Either returns the complete set of encoded lines or throws; a caller never gets part of a file.
// The records are generated in the order header, titles, trailer, because the trailer call
// receives what was written before it.
QList<QByteArray> TFxBoleto::MontarLinhasRemessa(int numeroRemessa)
{
    if (ListadeBoletos.Count() == 0)
        throw EFxException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    TFxBancoClass &banco = *Banco.BancoClass();
    QStringList remessa;
    const bool c240 = LayoutRemessa == TFxLayoutRemessa::c240;
    if (c240) {
        remessa.append(Banco.GerarRegistroHeader240(numeroRemessa));
        for (qsizetype i = 0; i < ListadeBoletos.Count(); ++i) {
            TFxTitulo &t = *ListadeBoletos[i];
            const QString registros = Banco.GerarRegistroTransacao240(t);
            // An empty result means the bank wrote nothing for this title, so it is neither added
            // nor counted as written.
            if (!registros.isEmpty()) {
                remessa.append(registros);
                banco.ContarTituloEscrito(t);
            }
        }
        remessa.append(Banco.GerarRegistroTrailler240(remessa));
    } else {
        Banco.GerarRegistroHeader400(numeroRemessa, remessa);
        for (qsizetype i = 0; i < ListadeBoletos.Count(); ++i) {
            TFxTitulo &t = *ListadeBoletos[i];
            // The 400 layout appends to the list itself, so growth of the list is the sign that
            // the title produced a record.
            const qsizetype antes = remessa.size();
            Banco.GerarRegistroTransacao400(t, remessa);
            if (remessa.size() > antes)
                banco.ContarTituloEscrito(t);
        }
        Banco.GerarRegistroTrailler400(remessa);
    }
    // Single-byte text, in plain letters when asked: every line must keep its layout's exact width.
    const int largura = c240 ? 240 : 400;
    // One entry may hold several records separated by CR LF. Joining and splitting again gives one
    // item per physical line, which the width check needs; a stray separator would show up as an
    // empty line and be rejected.
    const QString texto = remessa.join(QStringLiteral("\r\n"));
    const QStringList linhas = (RemoveAcentosArqRemessa ? TextoSemAcentos(texto) : texto).split(QStringLiteral("\r\n"));
    QList<QByteArray> saida;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray bytes = paraWindows1252(linhas.at(i));
        // The width is measured on the encoded bytes, since those are what the file holds. The
        // line number in the message starts at 1.
        if (bytes.size() != largura)
            throw EFxException(QStringLiteral("Linha %1 do arquivo de remessa tem %2 caracteres; o layout exige %3")
                                   .arg(i + 1).arg(bytes.size()).arg(largura));
        saida.append(bytes);
    }
    return saida;
}

QString TFxBoleto::GerarRemessaStream(int numeroRemessa, QIODevice &destino)
{
    if (ListadeBoletos.Count() == 0)
        throw EFxException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    // A name set by the caller is placed under DirArqRemessa; without one the bank decides the
    // path. The device is not tied to this path.
    const QString caminho = NomeArqRemessa.isEmpty() ? Banco.CalcularNomeArquivoRemessa()
                                                     : QDir(DirArqRemessa).filePath(NomeArqRemessa);
    // The text is gathered in full before the write, so a line of the wrong width throws while the
    // device is still untouched. The last line gets its CR LF too.
    QByteArray tudo;
    for (const QByteArray &l : MontarLinhasRemessa(numeroRemessa))
        tudo += l + "\r\n";
    // Catches both an error, reported as -1, and a short write.
    if (destino.write(tudo) != tudo.size())
        throw EFxException(QStringLiteral("Falha ao gravar o arquivo de remessa"));
    return caminho;
}

QString TFxBoleto::GerarRemessa(int numeroRemessa)
{
    if (ListadeBoletos.Count() == 0)
        throw EFxException(QStringLiteral("Lista de Boletos está vazia"));
    ChecarDadosObrigatorios();
    // mkpath also succeeds when the folder already exists. A blank folder is refused first,
    // because a file name joined to it would land in the current directory.
    if (DirArqRemessa.trimmed().isEmpty() || !QDir().mkpath(DirArqRemessa) || !QFileInfo(DirArqRemessa).isDir())
        throw EFxException(QStringLiteral("Diretório inválido:\r\n") + DirArqRemessa);
    // The remittance is built in memory, so a failure while generating records leaves no file
    // behind on disk.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    const QString caminho = GerarRemessaStream(numeroRemessa, memoria);
    // An empty path means the bank supplied no name; nothing is written and the caller gets the
    // empty string back.
    if (caminho.isEmpty())
        return caminho;
    // The caller's name is replaced whole; a name the bank chose was free, so a file there now is another writer's.
    const bool nomeado = !NomeArqRemessa.isEmpty();
    if (!nomeado && QFileInfo::exists(caminho))
        throw EFxException(QStringLiteral("Arquivo de remessa já existe e não será substituído: ") + caminho);
    // An empty text from the writer means success. Recusar is passed along although the file was
    // looked for above, since one may appear between the two calls.
    if (const QString erro = gravarArquivoInteiro(caminho, memoria.data(), nomeado ? SeArquivoExistir::Substituir : SeArquivoExistir::Recusar);
        !erro.isEmpty())
        throw EFxException(QStringLiteral("Falha ao gravar o arquivo de remessa: ") + caminho + QStringLiteral("\r\n") + erro);
    return caminho;
}
