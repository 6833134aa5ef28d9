// The answers of IPM (a note described by loose fields, or a login refusal in plain text) and of
// WebFisco (typed SOAP items).

#include "nfse/retornos/TRetornoNFSe.h"

#include <QRegularExpression>

namespace quelvar::nfse {

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Searched in the answer letter by letter, so its spelling must stay exactly as the provider sends
// it.
const QString kSenhaInvalida = S("Nao foi encontrado na tb.dcarq.unico a cidade(codmun) do Usuario:");

// Joins the separate date and hour fields. An unreadable date gives an invalid result, whatever
// the hour; an unreadable hour gives midnight. For "05/03/2024" and "14:30" the first hour format
// fails, the second matches, and the result is 14:30 on 5 March.
QDateTime dataHoraIPM(const QString &data, const QString &hora)
{
    const QDate d = QDate::fromString(data.trimmed(), S("dd/MM/yyyy"));
    if (!d.isValid())
        return {};
    QTime t = QTime::fromString(hora.trimmed(), S("hh:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(hora.trimmed(), S("hh:mm"));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

QString ou(const QString &a, const QString &b) { return a.isEmpty() ? b : a; }

} // namespace

// Sorts the answer into one of three cases: a refusal listed in codigo elements, a text with no
// retorno element, or a note. The first two end with messages and leave resultado as lerNotas set
// it; only the note case sets it to true.
void TRetornoNFSe::lerBlocoIPM(bool &resultado)
{
    TLeitor &L = Leitor;
    TListaNFSe &lista = ListaNFSe;
    const bool temRetorno = !L.rExtrai(1, S("retorno")).isEmpty();
    // The extraction of mensagem makes it the current group, so campo reads the codigo inside it.
    // A codigo that starts with 00001 is not a refusal and lets the note be read.
    if (temRetorno && !L.rExtrai(2, S("mensagem")).isEmpty() && campo("codigo").left(5) != S("00001")) {
        for (int i = 1;; ++i) {
            const QString e = L.rExtrai(3, S("codigo"), QString(), i);
            if (e.isEmpty())
                break;
            // The element carries code and text together: "00042 - Texto" gives the code 00042,
            // and the message keeps the whole string.
            const QString texto = campo("codigo");
            TMsgRetornoNFSeCollectionItem *m = lista.MsgRetorno.New();
            m->Codigo = texto.left(5);
            m->Mensagem = texto;
        }
    }
    // The count includes what lerMensagens appended before this call, so a message from either
    // place stops the note from being read.
    if (lista.MsgRetorno.Count() > 0)
        return;
    if (!temRetorno) {
        TMsgRetornoNFSeCollectionItem *m = lista.MsgRetorno.New();
        if (L.Arquivo.contains(kSenhaInvalida)) {
            m->Codigo = S("00002");
            m->Mensagem = QString::fromUtf8("Usuário e/ou senha informados são inválidos");
        } else {
            m->Mensagem = L.Arquivo;
        }
        return;
    }
    // The searches above may have moved the current group, so retorno is selected again before its
    // fields are read.
    L.rExtrai(1, S("retorno"));
    lista.ChaveNFeRPS.Numero = ou(campo("numero_nfse"), campo("numero_rps"));
    lista.ChaveNFeRPS.CodigoVerificacao = ou(campo("cod_verificador_autenticidade"), campo("codigo_autenticidade"));
    // Reuses the entry lerNotas may already have added, so the same note does not appear twice;
    // with an empty list a new entry is created.
    TNFSe &n = lista.CompNFSe.Primeiro()->NFSe();
    n.InfID.ID = campo("numero_nfse");
    n.Numero = ou(campo("numero_nfse"), campo("numero_nfe"));
    n.DataEmissao = dataHoraIPM(campo("data_nfse"), campo("hora_nfse"));
    n.Competencia = n.DataEmissao.isValid() ? n.DataEmissao.date().toString(S("dd/MM/yyyy")) : QString();
    // Without a valid issue date the note takes the receipt date lerNotas read from the answer.
    n.dhRecebimento = n.DataEmissao.isValid() ? n.DataEmissao : m_dataRecebimento;
    n.Protocolo = campo("codigo_autenticidade");
    n.Link = campo("link_nfse");
    n.CodigoVerificacao = campo("cod_verificador_autenticidade");
    n.XML = L.Arquivo;
    n.Situacao = campo("situacao_codigo_nfse");
    const QString situacao = campo("situacao_descricao_nfse");
    // Any other description leaves Cancelada and Status as they were.
    if (situacao == S("Emitida")) {
        n.Cancelada = TnfseSimNao::snNao;
        n.Status = TnfseStatusRPS::srNormal;
    } else if (situacao == S("Cancelada")) {
        n.Cancelada = TnfseSimNao::snSim;
        n.Status = TnfseStatusRPS::srCancelado;
    }
    resultado = true;
    // Comes last because selecting rps moves the current group away from the fields of the note.
    if (!L.rExtrai(2, S("rps")).isEmpty()) {
        n.IdentificacaoRps.Numero = campo("nro_recibo_provisorio");
        n.IdentificacaoRps.Serie = campo("serie_recibo_provisorio");
        lista.ChaveNFeRPS.NumeroRPS = n.IdentificacaoRps.Numero;
        lista.ChaveNFeRPS.SerieRPS = n.IdentificacaoRps.Serie;
    }
}

void TRetornoNFSe::lerBlocoWebFisco()
{
    // The items carry their type as an attribute; the tag search cannot key on it, so a pattern does.
    static const QRegularExpression item(S("<item\\b[^>]*tns:EnvNfe[^>]*>(.*?)</item>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression okk(S("<okk\\b[^>]*>(.*?)</okk>"), QRegularExpression::DotMatchesEverythingOption);
    // Every item becomes a message, accepted ones included: "OK" gets the code A0000 and any other
    // text gets Erro. An item without okk yields an empty text and so also counts as Erro.
    for (auto it = item.globalMatch(Leitor.Arquivo); it.hasNext();) {
        const QString corpo = it.next().captured(1);
        const QString texto = okk.match(corpo).captured(1).trimmed();
        TMsgRetornoNFSeCollectionItem *m = ListaNFSe.MsgRetorno.New();
        m->Mensagem = texto;
        m->Codigo = texto == S("OK") ? S("A0000") : S("Erro");
    }
}

} // namespace quelvar::nfse
