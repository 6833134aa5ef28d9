/*
 * Turns a municipality's answer into notes, messages and an overall outcome. LerXml cleans the
 * text and then runs three phases in a fixed order: lerNotas finds the envelope and its notes,
 * lerMensagens collects the messages, and lerBlocosProvedor handles what is particular to a
 * provider and may change the outcome. Batch number, protocol, situation and receipt date are read
 * once from the envelope and kept as members, from which lerNota completes each note. The phases
 * share one tag reader, whose current group each step moves.
 */
#include "nfse/retornos/TRetornoNFSe.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "nfse/reader/TNFSeR.h"
#include "nfse/retornos/LimpezaRetornoNFSe.h"

#include <algorithm>
#include <stdexcept>

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// lerNotas tries these names in order and stops at the first one present. When an answer holds
// several of them, the order therefore decides which element the batch fields are read from.
const QStringList &raizes()
{
    static const QStringList r{"GerarNfseResposta", "GerarNfseResponse", "GerarNotaFiscalResult",
        "RecepcionarLoteRpsResult", "EnviarLoteRpsSincronoResposta", "ConsultarLoteRpsResposta",
        "ConsultaLoteRpsResposta", "ConsultarLoteRpsResult", "ConsultarNfseRpsResposta",
        "ConsultarNfseRpsRespostaV110", "ConsultarNfsePorRpsResult", "ConsultarNfseResposta",
        "ConsultarNfseResponse", "ConsultarNfseFaixaResposta", "ConsultarNfseServicoPrestadoResponse",
        "resPedidoLoteNFSe", "CancelarNfseResult", "RetornoConsultaRPS", "Enviarloterpssincronoresposta",
        "listaNfse", "ListaNfse", "nfse", "NFSE", "RetornoConsultaLote", "RetornoConsultaNFSeRPS",
        "RetornoEnvioRPS", "SubstituirNfseResposta", "consultarNotaReturn", "ConsultaNFeRecebidasResponse",
        "ConsultaNFeEmitidasResponse", "Sdt_consultanotasprotocoloout", "WS_ConsultaNfsePorRps.ExecuteResponse",
        "RecepcionarConsultaNotaCanceladaResult", "RespostaLoteRps", "Nfse", "RespostaConsultaNFSE",
        "RetornoConsulta", "RetornoConsultaNotas", "NotasConsultadas", "notasFiscais", "nfeRpsNotaFiscal",
        "nfdok", "retorno", "DadosNota"};
    return r;
}

// A note element that only certain providers use. The offset is added to the level lerNotas worked
// out: with notes expected at level 3, the proActcon row searches at level 4.
struct NomeProprio {
    std::vector<P> provedores;
    const char *nome;
    int deslocamento;
};

const std::vector<NomeProprio> &nomesProprios()
{
    // A provider may have several rows; they are tried from top to bottom for each note, and the
    // first that yields an element is used.
    static const std::vector<NomeProprio> n{
        {{P::proActcon}, "Nfse", 1},
        {{P::proAgili, P::proAgiliv2, P::proDataSmart}, "Nfse", 0},
        {{P::proEquiplano, P::proIPM}, "nfse", 0},
        {{P::proNFSeBrasil, P::proISSJoinville}, "nota", 0},
        {{P::proISSJoinville}, "nota_recebida", 0},
        {{P::proIssDSF, P::proSiat}, "ConsultaNFSe", 0},
        {{P::proIssDSF, P::proSiat}, "NotasConsultadas", 0},
        {{P::proInfisc, P::proInfiscv11}, "resPedidoLoteNFSe", 0},
        {{P::proGoverna}, "InfRetConsultaNotCan", 0},
        {{P::proIssDSF, P::proCTA}, "Nota", 0},
        {{P::proEL}, "notasFiscais", 0},
        {{P::proEL}, "nfeRpsNotaFiscal", 0},
        {{P::proSMARAPD}, "nfdok", 0},
        {{P::proISSNet}, "NotaFiscalRelatorioDTO", 0},
        {{P::proAssessorPublico}, "NOTA", 0},
        {{P::proSigIss}, "DadosNota", 0},
    };
    return n;
}

// Day zero of the Delphi calendar, 30/12/1899, and anything before it count as "no date", just
// like an invalid value.
bool zero(const QDateTime &d) { return !d.isValid() || d.date() <= QDate(1899, 12, 30); }

QDateTime comoDataHora(const QVariant &v)
{
    // A field read as a plain date becomes midnight of that day.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    return v.toDateTime();
}

// The text after `marca` up to the next "<".
QString depoisDe(const QString &texto, const QString &marca, qsizetype desde = 0)
{
    const qsizetype i = texto.indexOf(marca, desde);
    if (i < 0)
        return {};
    // In "<Numero>15</Numero>" with the mark "<Numero>", the value starts at 8 and the next "<" is
    // at 10, which gives "15". With no further "<" the rest of the text is returned.
    const qsizetype ini = i + marca.size();
    const qsizetype fim = texto.indexOf(QLatin1Char('<'), ini);
    return texto.mid(ini, fim < 0 ? -1 : fim - ini);
}

// Chooses the part of the note's text that is stored as its XML. Two providers keep the element
// whole, proEL has its own two names, and the others go through a list of names. If nothing
// matches, the result is empty, except for proAssessorPublico, which then keeps the whole element.
QString xmlDaNota(const QString &nota, P provedor)
{
    if (provedor == P::proAgili || provedor == P::proSMARAPD)
        return nota;
    if (provedor == P::proEL) {
        QString r = ExtrairConteudoTag(nota, S("notasFiscais"), true, false);
        return r.isEmpty() ? ExtrairConteudoTag(nota, S("nfeRpsNotaFiscal"), true, false) : r;
    }
    // The first name with content wins. CompNfse stands before Nfse, so a note that has both is
    // stored with the content of the outer element and not just the inner one.
    static const QStringList nomes{"tcCompNfse", "NotaFiscalRelatorioDTO", "CompNfse", "ComplNfse",
        "RetornoConsultaRPS", "NFe", "Nfse", "nfse", "ConsultaNFSe", "NotasConsultadas", "NFS-e", "Reg20Item", "xml"};
    QString r;
    for (const QString &n : nomes)
        if (!(r = ExtrairConteudoTag(nota, n, false, false, true)).isEmpty())
            break;
    if (r.isEmpty())
        r = ExtrairConteudoTag(nota, S("nota_recebida"), true, false);
    if (r.isEmpty())
        r = ExtrairConteudoTag(nota, S("Nota"), true, false);
    if (r.isEmpty() && provedor == P::proAssessorPublico)
        r = nota;
    return r;
}

} // namespace

bool TRetornoNFSe::LerXml()
{
    const QString limpo = RetornoParaLeitura(Leitor.Arquivo, Provedor);
    // The cleaned text replaces the received one for good; the later phases and the XML stored
    // with the notes are all taken from it.
    Leitor.Arquivo = limpo;
    Leitor.Grupo = limpo;
    m_versaoXml = VersaoXMLDoRetorno(limpo);
    try {
        // The later phases run even when no note was found, since a refusal or a provider's own
        // layout is read only there.
        bool resultado = lerNotas();
        lerMensagens();
        lerBlocosProvedor(resultado);
        return resultado;
    } catch (const std::overflow_error &) {
        // An amount no money value can hold: the answer's fault, told as the reader's own error.
        throw EFxErroConversao(QStringLiteral("Valor monetário fora do limite na resposta do município"));
    }
}

// Locates the envelope, reads the batch data, works out how deep the notes lie and then reads them
// one by one. The outcome starts as true and is changed by lerNota or by the provider cases at the
// end.
bool TRetornoNFSe::lerNotas()
{
    bool resultado = true;
    bool achou = false;
    for (const QString &r : raizes())
        if ((achou = !Leitor.rExtrai(1, r).isEmpty()))
            break;
    if (!achou && Provedor == P::proDataSmart)
        achou = !Leitor.rExtrai(1, S("CompNfse")).isEmpty();
    if (!achou && Provedor == P::proISSJoinville)
        achou = !Leitor.rExtrai(1, S("lote")).isEmpty();
    if (!achou && Provedor == P::proInfisc)
        achou = !Leitor.rExtrai(1, S("NFS-e")).isEmpty();
    if (!achou)
        achou = !Leitor.rExtrai(1, S("NotaFiscalRelatorioDTO")).isEmpty();
    // No known envelope is not a failure: nothing is read here, and the outcome stays true for the
    // later phases to judge.
    if (!achou)
        return resultado;

    m_numeroLote = campo("NumeroLote").trimmed();
    // "0" stands for a missing batch number, and further down for a missing protocol; lerNota
    // relies on it to decide whether the envelope's value may replace the note's own.
    if (m_numeroLote.isEmpty())
        m_numeroLote = S("0");
    if (Provedor == P::proIPM)
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, S("data_hora_conversao")));
    else if (Provedor == P::proElotech)
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDat, S("DataRecebimento")));
    else
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, S("DataRecebimento")));
    // With no usable receipt date, the date the batch was sent takes its place.
    if (zero(m_dataRecebimento))
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, S("DataEnvioLote")));
    QString protocolo = campo(Provedor == P::proIPM ? "codigo_autenticidade" : "Protocolo");
    // This provider writes a sentence where the protocol would be; it is cleared here so that the
    // next step turns it into "0".
    if (Provedor == P::proNFSeBrasil
        && protocolo.toUpper() == S("NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO."))
        protocolo.clear();
    Protocolo = protocolo.trimmed().isEmpty() ? S("0") : protocolo.trimmed();
    // proCenti reports its situation in Status and keeps an empty value; for the others an empty
    // Situacao becomes "4".
    if (Provedor == P::proCenti) {
        Situacao = campo("Status");
    } else {
        Situacao = campo("Situacao");
        if (Situacao.isEmpty())
            Situacao = S("4");
    }

    // The level at which the notes are searched. Directly under the envelope they are at 2; inside
    // a list, as in ConsultarNfseResposta, ListaNfse, CompNfse, they are at 3. The tests run from
    // here down and a later one overrides an earlier one, so their order matters.
    int d = 2;
    if (!Leitor.rExtrai(2, S("ListaNfse")).isEmpty() || !Leitor.rExtrai(2, S("notas")).isEmpty()
        || !Leitor.rExtrai(2, S("RetSubstituicao")).isEmpty())
        d = 3;
    if (!Leitor.rExtrai(2, S("RetornoConsultaCancelamento")).isEmpty()) {
        d = 3;
        // For a cancellation query the receipt date is the moment of reading, not a date from the
        // answer.
        m_dataRecebimento = QDateTime::currentDateTime();
    }
    if (!Leitor.rExtrai(2, S("NFe")).isEmpty()) {
        d = 2;
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, S("DataEmissaoNFe")));
    }
    if (Provedor == P::proDataSmart && !Leitor.rExtrai(1, S("NFSe")).isEmpty())
        d = 1;
    if (Leitor.rExtrai(1, S("NFE")).contains(S("NotaFiscalRelatorioDTO")))
        d = 1;
    if (Provedor == P::proSystemPro && !Leitor.rExtrai(1, S("NfseSubstituidora")).isEmpty())
        d = 1;

    static const QStringList genericos{"tcCompNfse", "CompNfse", "ComplNfse", "RetornoConsultaRPS", "NFe",
                                       "Reg20Item", "NfseSubstituidora"};
    // The index starts at 1 and counts elements of the same name. The names are tried afresh for
    // each index, and the first index at which none matches ends the loop, so the notes keep the
    // order of the answer.
    for (int i = 1;; ++i) {
        QString nota;
        int nivel = d;
        for (const QString &n : genericos)
            if (!(nota = Leitor.rExtrai(d, n, QString(), i)).isEmpty())
                break;
        // Provider names are consulted only when no generic name fits. The level is kept in nivel
        // because lerNota may have to search one level deeper.
        if (nota.isEmpty())
            for (const NomeProprio &np : nomesProprios()) {
                if (std::find(np.provedores.begin(), np.provedores.end(), Provedor) == np.provedores.end())
                    continue;
                nivel = d + np.deslocamento;
                if (!(nota = Leitor.rExtrai(nivel, S(np.nome), QString(), i)).isEmpty())
                    break;
            }
        if (nota.isEmpty())
            break;
        // Each call overwrites the outcome, so after several notes it is that of the last one.
        lerNota(nota, nivel, resultado);
    }

    // For this provider the envelope alone decides: the result is true only if both batch number
    // and protocol were present, that is, neither is "0". The data goes into the first note, which
    // is created if none was read.
    if (Provedor == P::ProTecnos) {
        TNFSe &n = ListaNFSe.CompNFSe.Primeiro()->NFSe();
        n.NumeroLote = m_numeroLote;
        n.dhRecebimento = m_dataRecebimento;
        n.Protocolo = Protocolo;
        resultado = m_numeroLote != S("0") && Protocolo != S("0");
    }
    // Here the batch number serves as the protocol, the key goes to the list itself, and only a
    // Sucesso of exactly "true" counts as success.
    if (Provedor == P::proCTA && !Leitor.rExtrai(1, S("RetornoConsultaLote")).isEmpty()) {
        Protocolo = campo("NumeroLote");
        TChaveNFeRPS &k = ListaNFSe.ChaveNFeRPS;
        k.Numero = campo("NumeroRPS");
        k.InscricaoPrestador = campo("InscricaoPrestador");
        k.CodigoVerificacao = campo("CodigoVerificacao");
        k.SerieRPS = campo("SerieRPS");
        k.NumeroRPS = campo("NumeroRPS");
        ListaNFSe.Sucesso = campo("Sucesso");
        resultado = ListaNFSe.Sucesso == S("true");
    }
    // The condition itself selects the next list as the current group, so each list contributes
    // one message.
    if (Provedor == P::proISSDigital)
        for (int i = 1; !Leitor.rExtrai(2, S("ListaMensagemRetorno"), QString(), i).isEmpty(); ++i)
            mensagem("Codigo", "Mensagem", "Correcao");
    return resultado;
}

// Builds one note from its element: some providers' fields are filled first, TNFSeR reads the rest
// into the same object, and the envelope's data completes it. The note enters the list only at the
// end, so one that cannot be read is dropped.
void TRetornoNFSe::lerNota(const QString &elemento, int nivel, bool &resultado)
{
    QString nota = elemento;
    // When the element found wraps a CompNfse, the inner one, a level below, is used instead.
    if (nota.contains(S("<CompNfse>")))
        nota = Leitor.rExtrai(nivel + 1, S("CompNfse"));
    Leitor.Grupo = nota;

    auto modelo = std::make_unique<TNFSe>();
    TNFSe &m = *modelo;
    if (Provedor == P::proISSJoinville) {
        m.CodigoVerificacao = campo("codigo_verificacao");
        m.Numero = campo("numero");
        m.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, S("data_emissao")));
        m.Tomador.IdentificacaoTomador.CpfCnpj = campo("documento");
        // Anything but "0" counts as cancelled, a missing field included; the next branch does the
        // same with "N".
        m.Cancelada = campo("cancelada") == S("0") ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    } else if (Provedor == P::proInfisc || Provedor == P::proInfiscv11) {
        m.CodigoVerificacao = campo("cNFS-e");
        m.Numero = campo("nNFS-e");
        m.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, S("dEmi")));
        m.Cancelada = campo("cancelada") == S("N") ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    } else if (Provedor == P::proSalvador || Provedor == P::proNotaBlu) {
        m.Numero = campo("Numero");
        m.CodigoVerificacao = campo("CodigoVerificacao");
        m.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, S("DataEmissao")));
        m.Tomador.IdentificacaoTomador.CpfCnpj = campo("Cnpj");
    } else if (Provedor == P::proISSNet) {
        m.Prestador.Cnpj = campo("CNPJ");
        m.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, S("DataEmissao")));
        // The Tomador field comes back with its inner tags, so the document number is cut out of
        // that text.
        m.Tomador.IdentificacaoTomador.CpfCnpj = depoisDe(campo("Tomador"), S("<CNPJ>"));
        // The search for the number starts after the Tomador element, so that a Numero inside or
        // before it is not taken for the note's own. Without a Tomador it starts at the beginning.
        const qsizetype fimTomador = nota.indexOf(S("</Tomador>"));
        m.Numero = depoisDe(nota, S("<Numero>"), fimTomador < 0 ? 0 : fimTomador);
        // Finds the name first and then the ">" that closes its tag, so attributes in the tag do
        // no harm.
        const qsizetype cod = nota.indexOf(S("CodigoAutenticidade"));
        if (cod >= 0)
            m.CodigoVerificacao = depoisDe(nota, S(">"), cod);
    }

    // The reader works on the object that modelo still owns, so the fields set above are already
    // there when it starts.
    TNFSeR leitor(&m);
    leitor.Leitor.Arquivo = nota;
    leitor.VersaoXML = m_versaoXml;
    leitor.Provedor = Provedor;
    leitor.TabServicosExt = TabServicosExt;
    leitor.PathIniCidades = PathIniCidades;
    resultado = leitor.LerXml();
    if (!resultado)
        return;
    // Field errors are passed on with the number of their note, so that they can be told apart in
    // an answer with several notes.
    for (const QString &e : std::as_const(leitor.Leitor.ErrosDeCampo))
        ErrosDeCampo << S("NFS-e ") + m.Numero + S(": ") + e;

    // This provider gives batch number and processing date with each note. They must be read
    // before the assignments below, which copy the batch number into the note.
    if (Provedor == P::proCTA) {
        Leitor.Grupo = nota;
        m_numeroLote = campo("NumeroLote");
        m_dataRecebimento = comoDataHora(Leitor.rCampo(tcDat, S("DataProcessamento")));
    }
    m.XML = xmlDaNota(nota, Provedor);
    // The envelope's value wins when there is one: "12" replaces the note's "57". A "0" is used
    // only when the note has no number of its own, so "57" would survive it. The protocol follows
    // the same rule.
    if (m_numeroLote != S("0") || m.NumeroLote.isEmpty())
        m.NumeroLote = m_numeroLote;
    if (Protocolo != S("0") || m.Protocolo.isEmpty())
        m.Protocolo = Protocolo;
    // proCONAM keeps the situation read with the note, and its cancelled flag is derived from it:
    // "2" means cancelled. The others take the situation of the envelope.
    if (Provedor != P::proCONAM)
        m.Situacao = Situacao;
    if (Provedor == P::proCONAM)
        m.Cancelada = m.Situacao == S("2") ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    // Ownership of the finished note passes to the new list entry.
    ListaNFSe.CompNFSe.New()->adotar(std::move(modelo));
}

} // namespace quelvar::nfse
