// The answer readers of a batch's situation: the ABRASF family and the providers with answers of
// their own, each mapped onto the situation codes 1 to 4 as far as its answer allows.

#include "nfse/component/OperacoesEnvioNFSe.h"

#include "nfse/retornos/RetornoListas.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

QString S(const char *t) { return QString::fromLatin1(t); }

// Infisc's reason: its code is the digits before the first blank when the text names an error.
QString CodigoDoMotivo(const QString &motivo)
{
    if (!motivo.contains(S("Error")))
        return {};
    QString codigo;
    // Takes digits from the first word only: "E0123: Error 45" gives "0123". A text that starts
    // with a blank has an empty first section and so gives no code.
    for (const QChar c : motivo.section(QLatin1Char(' '), 0, 0))
        if (c.isDigit())
            codigo += c;
    return codigo;
}

} // namespace

// Equiplano and EL go by the first character, the other providers by the whole string. For the
// latter the last line is the fallback, so "1", an empty situation and the "Erro" set by
// LerXml_ABRASF read as not received.
QString DescricaoSituacaoLote(TnfseProvedor provedor, const QString &situacao)
{
    if (provedor == P::proEquiplano || provedor == P::proEL) {
        if (situacao.isEmpty())
            return {};
        switch (situacao.at(0).unicode()) {
        case '1': return S("Aguardando processamento");
        case '2': return QStringLiteral("Não Processado, lote com erro");
        // The two providers use 3 and 4 in opposite senses: 3 is plain success for Equiplano but
        // success with warnings for EL.
        case '3': return provedor == P::proEquiplano ? S("Lote Processado com sucesso") : S("Lote Processado com avisos");
        case '4': return provedor == P::proEquiplano ? S("Lote Processado com avisos") : S("Lote Processado com sucesso");
        default: return {};
        }
    }
    if (situacao == S("2"))
        return QStringLiteral("Lote não Processado.");
    if (situacao == S("3"))
        return S("Lote Processado com Erro.");
    if (situacao == S("4"))
        return S("Lote Processado com Sucesso.");
    return QStringLiteral("Lote não Recebido.");
}

// The reader must be prepared before a provider's method uses it. IssDSF, NFSeBrasil and Siat
// return false with no method run; providers without a case take the ABRASF one.
bool TretSitLote::LerXml()
{
    PrepararLeitorResposta(Leitor, Provedor);
    switch (Provedor) {
    case P::proIssDSF:
    case P::proNFSeBrasil:
    case P::proSiat: return false;
    case P::proEquiplano: return LerProtegido([this] { return LerXML_proEquiplano(); });
    case P::proEL: return LerProtegido([this] { return LerXML_proEL(); });
    case P::proInfisc:
    case P::proInfiscv11: return LerProtegido([this] { return LerXML_proInfisc(); });
    case P::proCONAM: return LerProtegido([this] { return LerXml_proCONAM(); });
    case P::proSP:
    case P::proNotaBlu: return LerProtegido([this] { return LerXml_proSP(); });
    case P::proAssessorPublico: return LerProtegido([this] { return LerXML_proAssessorPublico(); });
    default: return LerProtegido([this] { return LerXml_ABRASF(); });
    }
}

bool TretSitLote::LerXml_ABRASF()
{
    static const QStringList grupos{"ConsultarSituacaoLoteRpsResposta", "Consultarsituacaoloterpsresposta",
        "ConsultarLoteRpsResposta", "ConsultarSituacaoLoteRpsResult"};
    bool achou = false;
    // Stops at the first name found, which leaves the reader on that group for the campo calls
    // below; without the break a later miss would reset achou.
    for (const QString &g : grupos)
        if ((achou = !Leitor.rExtrai(1, g).isEmpty()))
            break;
    if (achou) {
        InfSit.NumeroLote = campo("NumeroLote");
        InfSit.Situacao = campo("Situacao");
        if (!Leitor.rExtrai(2, QStringLiteral("ListaMensagemRetorno")).isEmpty())
            for (int i = 1; !Leitor.rExtrai(3, QStringLiteral("MensagemRetorno"), QString(), i).isEmpty(); ++i) {
                TMsgRetornoNFSeCollectionItem *m = mensagem("Codigo", "Mensagem", "Correcao");
                m->IdentificacaoRps.Numero = campo("Numero");
                m->IdentificacaoRps.Serie = campo("Serie");
                const QString codigo = m->Codigo.trimmed();
                // Each coded message overwrites the situation, so the last one decides: E92 then
                // E10 ends as "Erro", E10 then E92 as "2".
                if (codigo == QStringLiteral("E92"))
                    InfSit.Situacao = QStringLiteral("2");
                else if (!codigo.isEmpty())
                    InfSit.Situacao = QStringLiteral("Erro");
            }
    }
    // Runs even when no known group was found, as a fault can come in place of the answer. It
    // overrides the situation read above.
    for (int i = 1; !Leitor.rExtrai(1, QStringLiteral("Fault"), QString(), i).isEmpty(); ++i) {
        mensagem("faultcode", "faultstring", nullptr);
        InfSit.Situacao = QStringLiteral("Erro");
    }
    return true;
}

// STATUS sets the pace: the n-th STATUS is joined with the n-th CHAVE and ERRO, and the first
// missing STATUS ends the list. Only NumeroLote and the messages are filled, not Situacao.
bool TretSitLote::LerXML_proAssessorPublico()
{
    InfSit.NumeroLote = campo("LOTE");
    if (Leitor.rExtrai(1, S("NFSE")).isEmpty() || Leitor.rExtrai(2, S("INCONSISTENCIA")).isEmpty())
        return true;
    for (int n = 1;; ++n) {
        const QString status = Leitor.rExtrai(3, S("STATUS"), QString(), n);
        if (status.isEmpty())
            break;
        TMsgRetornoNFSeCollectionItem *m = mensagemTexto({}, {});
        m->Correcao = TextoDoElemento(status);
        const QString chave = Leitor.rExtrai(3, S("CHAVE"), QString(), n);
        if (!chave.isEmpty())
            m->Codigo = TextoDoElemento(chave);
        const QString erro = Leitor.rExtrai(3, S("ERRO"), QString(), n);
        if (!erro.isEmpty())
            m->Mensagem = TextoDoElemento(erro);
    }
    return true;
}

bool TretSitLote::LerXml_proCONAM()
{
    if (Leitor.rExtrai(1, S("Sdt_consultaprotocoloout")).isEmpty() &&
        Leitor.rExtrai(1, S("Sdt_consultanotasprotocoloout")).isEmpty())
        return true;
    InfSit.Situacao = campo("PrtXSts");
    InfSit.Sucesso = campo("Id");
    // Sucesso holds a text here, not a boolean; only this exact wording lets Protocolo become the
    // batch number.
    if (InfSit.Sucesso == S("Arquivo Aceito"))
        InfSit.NumeroLote = campo("Protocolo");
    if (InfSit.Situacao != S("5") && !Leitor.rExtrai(2, S("Messages")).isEmpty())
        ParaCada(Leitor, 3, S("Message"), [&](const QString &) { mensagem("Id", "Description", nullptr); });
    return true;
}

bool TretSitLote::LerXML_proEquiplano()
{
    InfSit.NumeroLote = campo("nrLoteRps");
    InfSit.Situacao = campo("stLote");
    if (Leitor.rExtrai(1, S("mensagemRetorno")).isEmpty())
        return true;
    for (const auto &[lista, item] : {std::pair{"listaErros", "erro"}, std::pair{"listaAlertas", "alerta"}})
        if (!Leitor.rExtrai(2, S(lista)).isEmpty())
            ParaCada(Leitor, 3, S(item), [&](const QString &) { mensagem("cdMensagem", "dsMensagem", "dsCorrecao"); });
    return true;
}

bool TretSitLote::LerXML_proInfisc()
{
    const auto situacaoDaNota = [](const QString &s) {
        if (s == S("100"))
            return S("4");
        if (s == S("217"))
            return S("2");
        return s;
    };
    InfSit.NumeroLote = campo("cLote");
    const QString sitDoLote = campo("sit");
    // The same code maps differently by level: 217 becomes 1 for the batch, but 2 for a single
    // note in situacaoDaNota.
    InfSit.Situacao = sitDoLote == S("217") ? S("1") : sitDoLote;
    const auto motivo = [&](const QString &texto, const QString &chave) {
        TMsgRetornoNFSeCollectionItem *m = mensagemTexto(CodigoDoMotivo(texto), texto);
        m->chvAcessoNFSe = chave;
        m->sit = sitDoLote;
    };
    if (InfSit.Situacao == S("100")) {
        InfSit.Situacao = S("4");
        // The last note with a sit decides: notes 100 then 217 give "4", then "2". If no note has
        // one, the 4 set above stays.
        for (int i = 1;; ++i) {
            const QString nota = Leitor.rExtrai(1, S("NFSe"), QString(), i);
            if (nota.isEmpty())
                break;
            const QString chave = campo("chvAcessoNFSe");
            const QString sit = campo("sit");
            if (!sit.isEmpty())
                InfSit.Situacao = situacaoDaNota(sit);
            if (!Leitor.rExtrai(2, S("motivos")).isEmpty())
                ParaCada(Leitor, 3, S("mot"), [&](const QString &e) { motivo(TextoDoElemento(e), chave); });
        }
    }
    // A separate test, not an else: situacaoDaNota passes 200 through unchanged, so a last note
    // with 200 also lands here and ends as 3.
    if (InfSit.Situacao == S("200")) {
        InfSit.Situacao = S("3");
        // The note extractions may have moved the reader's group; this widens it to the whole
        // answer before mot is looked up.
        Leitor.Grupo = Leitor.Arquivo;
        const QString texto = campo("mot");
        if (!texto.isEmpty())
            motivo(texto, {});
    }
    return true;
}

bool TretSitLote::LerXML_proEL()
{
    InfSit.NumeroLote = campo("numeroLote");
    InfSit.Situacao = campo("situacaoLoteRps");
    for (int i = 1;; ++i) {
        const QString e = Leitor.rExtrai(1, S("mensagens"), QString(), i);
        if (e.isEmpty())
            break;
        const QString texto = TextoDoElemento(e);
        // The text is cut by position, four characters of code, three of separator, then the
        // message: "E001 - Lote" gives "E001" and "Lote". Nothing after the seventh character ends
        // the loop.
        if (texto.mid(7).trimmed().isEmpty())
            break;
        mensagemTexto(texto.left(4), texto.mid(7));
    }
    return true;
}

// Unlike the other readers here, this one returns false when its outer group is missing.
bool TretSitLote::LerXml_proSP()
{
    TLeitor &L = Leitor;
    if (L.rExtrai(1, S("RetornoInformacoesLote")).isEmpty())
        return false;
    if (!L.rExtrai(2, S("Cabecalho")).isEmpty()) {
        InfSit.Sucesso = campo("Sucesso");
        // Only the exact text "false" gives 2; other values, an empty one included, give 4.
        InfSit.Situacao = InfSit.Sucesso == S("false") ? S("2") : S("4");
        if (!L.rExtrai(3, S("InformacoesLote")).isEmpty()) {
            TInformacoesLote &i = InfSit.InformacoesLote;
            lerInformacoesLote(i);
            i.QtdNotasProcessadas = L.rCampo(tcInt, "QtdeNotasProcessadas").toInt();
        }
    }
    // The mensagem call is evaluated first, so code and description are read before lerChave fills
    // the key of the item just created.
    for (const char *tag : {"Alerta", "Erro"})
        ParaCada(L, 2, S(tag), [&](const QString &) { lerChave(mensagem("Codigo", "Descricao", nullptr)->ChaveNFeRPS, 3, "Numero"); });
    return true;
}

} // namespace quelvar::nfse
