/*
 * Supplies the steps the answer readers share: reading fields, appending messages and filling the
 * keys and batch details. The members of LeitorDeRetorno read from whatever group the tag reader
 * currently stands on, so the caller must extract the right element first. TextoDoElemento and
 * MensagensGiap work on plain text instead and need no reader.
 */
#include "nfse/retornos/RetornoListas.h"

namespace quelvar::nfse {

QString LeitorDeRetorno::campo(const char *tag) { return Leitor.rCampo(tcStr, QString::fromLatin1(tag)).toString(); }

TMsgRetornoNFSeCollectionItem *LeitorDeRetorno::mensagem(const char *codigo, const char *texto, const char *correcao)
{
    // The item joins the list at once, even if every field turns out empty. The list owns it, and
    // the returned pointer stays valid as the list grows, so callers can add a key to it
    // afterwards.
    TMsgRetornoNFSeCollectionItem *m = m_mensagens.New();
    if (codigo)
        m->Codigo = campo(codigo);
    if (texto)
        m->Mensagem = campo(texto);
    if (correcao)
        m->Correcao = campo(correcao);
    return m;
}

TMsgRetornoNFSeCollectionItem *LeitorDeRetorno::mensagemTexto(const QString &codigo, const QString &texto)
{
    TMsgRetornoNFSeCollectionItem *m = m_mensagens.New();
    m->Codigo = codigo;
    m->Mensagem = texto;
    return m;
}

// The two parts are independent, and a part that is absent leaves its fields untouched. Both
// extractions can move the current group, so a caller reads its other fields before calling this.
void LeitorDeRetorno::lerChave(TChaveNFeRPS &k, int nivel, const char *tagNumero, const char *tagNumeroAlternativo)
{
    if (!Leitor.rExtrai(nivel, QStringLiteral("ChaveNFe")).isEmpty()) {
        k.InscricaoPrestador = campo("InscricaoPrestador");
        k.Numero = campo(tagNumero);
        // The second name is tried only when the first gives nothing, as with Numero and then
        // NumeroNFe.
        if (k.Numero.isEmpty() && tagNumeroAlternativo)
            k.Numero = campo(tagNumeroAlternativo);
        k.CodigoVerificacao = campo("CodigoVerificacao");
    }
    if (!Leitor.rExtrai(nivel, QStringLiteral("ChaveRPS")).isEmpty()) {
        // With both keys present, the InscricaoPrestador of the RPS key replaces the one read
        // above.
        k.InscricaoPrestador = campo("InscricaoPrestador");
        k.SerieRPS = campo("SerieRPS");
        k.NumeroRPS = campo("NumeroRPS");
    }
}

void LeitorDeRetorno::lerInformacoesLote(TInformacoesLote &i)
{
    i.NumeroLote = campo("NumeroLote");
    i.InscricaoPrestador = campo("InscricaoPrestador");
    i.CPFCNPJRemetente = campo("CNPJ");
    // One field holds either document; CPF is read only when there is no CNPJ.
    if (i.CPFCNPJRemetente.isEmpty())
        i.CPFCNPJRemetente = campo("CPF");
    i.DataEnvioLote = Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")).toDateTime();
    i.QtdNotasProcessadas = Leitor.rCampo(tcInt, QStringLiteral("QtdNotasProcessadas")).toInt();
    i.TempoProcessamento = Leitor.rCampo(tcInt, QStringLiteral("TempoProcessamento")).toInt();
    i.ValorTotalServico = Currency::fromDouble(Leitor.rCampo(tcDe2, QStringLiteral("ValorTotalServicos")).toDouble());
}

QString TextoDoElemento(const QString &elemento)
{
    // Takes what lies between the first ">" and the last "</", so inner tags stay in the result.
    // In "<Erro> abc </Erro>" these stand at 5 and 11, which gives the five characters from 6 on,
    // trimmed to "abc". A self-closed element or a text without tags gives an empty string.
    const qsizetype ini = elemento.indexOf(QLatin1Char('>'));
    const qsizetype fim = elemento.lastIndexOf(QStringLiteral("</"));
    if (ini < 0 || fim <= ini)
        return {};
    return elemento.mid(ini + 1, fim - ini - 1).trimmed();
}

void MensagensGiap(const QString &notaFiscal, TListaRetorno<TMsgRetornoNFSeCollectionItem> &lista)
{
    QString texto = notaFiscal;
    // Puts each messages element on a line of its own, so that the loop handles one refusal at a
    // time and skips the line of the enclosing element.
    texto.replace(QStringLiteral("<messages"), QStringLiteral("\n<messages"));
    texto.remove(QStringLiteral("</notaFiscal>"));
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        if (!linha.contains(QStringLiteral("messages")))
            continue;
        // The tag name must go before the line is cut at "message", or the cut would fall inside
        // the name too. What remains of code="12" message="Nota recusada: Corrija" is two pieces,
        // code=12 and message=Nota recusada: Corrija.
        linha.remove(QStringLiteral("<messages "));
        linha.remove(QStringLiteral("/>"));
        linha.remove(QLatin1Char('"'));
        linha.replace(QStringLiteral("message"), QStringLiteral("\nmessage"));
        const QStringList pares = linha.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (pares.size() <= 1)
            continue;
        QString codigo, valor;
        for (const QString &par : pares) {
            // The code ends at the first blank, but the message contains blanks and is therefore
            // taken from the whole piece.
            for (const QString &p : par.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (p.startsWith(QStringLiteral("code=")))
                    codigo = p.mid(5);
            }
            const QString t = par.trimmed();
            if (t.startsWith(QStringLiteral("message=")))
                valor = t.mid(8);
        }
        // Cuts at the last colon, so earlier colons stay in the message: "Hora 10:30 recusada:
        // Corrija" gives "Hora 10:30 recusada" and the correction "Corrija". Without a colon the
        // correction is empty.
        const qsizetype dois = valor.lastIndexOf(QLatin1Char(':'));
        TMsgRetornoNFSeCollectionItem *m = lista.New();
        m->Codigo = codigo.trimmed();
        m->Mensagem = (dois < 0 ? valor : valor.left(dois)).trimmed();
        m->Correcao = dois < 0 ? QString() : valor.mid(dois + 1).trimmed();
    }
}

} // namespace quelvar::nfse
