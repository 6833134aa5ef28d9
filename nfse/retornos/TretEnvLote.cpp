/*
 * Turns a provider's answer to a sent batch into the fields of InfRec. LerXml cleans the answer,
 * hands it to the shared reader, picks one routine by provider and runs it, then collects SOAP
 * faults. The routines keep no state of their own: they move Leitor from group to group and read
 * fields where it stands, so the order of extractions matters.
 */
#include "nfse/retornos/TretEnvLote.h"

#include "nfse/retornos/LimpezaRetornoNFSe.h"
#include "nfse/conversao/TabelaProvedores.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {
QString S(const char *t) { return QString::fromLatin1(t); }
} // namespace

bool TretEnvLote::LerXml()
{
    using R = bool (TretEnvLote::*)();
    // Built once, on the first call. A provider without a row here goes to LerXml_ABRASF, and
    // providers listed in one row share its routine.
    static const TabelaProvedores<R> rotinas{
        {{P::proIssDSF}, &TretEnvLote::LerXml_proISSDSF},
        {{P::proEquiplano}, &TretEnvLote::LerXml_proEquiplano},
        {{P::proEL}, &TretEnvLote::LerXml_proEL},
        {{P::proInfisc, P::proInfiscv11}, &TretEnvLote::LerXml_proInfisc},
        {{P::proNFSeBrasil}, &TretEnvLote::LerXml_proNFSeBrasil},
        {{P::proCONAM}, &TretEnvLote::LerXml_proCONAM},
        {{P::proGoverna}, &TretEnvLote::LerXml_proGoverna},
        {{P::proSP, P::proNotaBlu}, &TretEnvLote::LerXml_proSP},
        {{P::proFriburgo}, &TretEnvLote::LerXML_proFriburgo},
        {{P::proCTA}, &TretEnvLote::LerXml_proCTA},
        {{P::proSMARAPD}, &TretEnvLote::LerXML_proSmarapd},
        {{P::proIPM}, &TretEnvLote::LerXML_proIPM},
        {{P::proGiap}, &TretEnvLote::LerXML_proGiap},
        {{P::proAssessorPublico}, &TretEnvLote::LerXML_proAssessorPublica},
        {{P::proSigIss}, &TretEnvLote::LerXML_proSigIss},
        {{P::proSiat}, &TretEnvLote::LerXML_proSiat},
        {{P::proGeisWeb}, &TretEnvLote::LerXML_proGeisWeb},
    };
    const QString limpo = RetornoParaLeitura(Leitor.Arquivo, Provedor);
    Leitor.Arquivo = limpo;
    Leitor.Grupo = limpo;
    const R rotina = rotinas.rotina(Provedor, &TretEnvLote::LerXml_ABRASF);
    // An exception from the Giap routine leaves LerXml at this point, so lerFaults does not run
    // for it. For the others the error becomes False and the faults are still read.
    const bool ok = Provedor == P::proGiap ? (this->*rotina)() : LerProtegido([&] { return (this->*rotina)(); });
    lerFaults();
    return ok;
}

void TretEnvLote::lerFaults()
{
    // The routine leaves the reader on whatever group it extracted last, so it goes back to the
    // whole answer before the faults are searched.
    Leitor.Grupo = Leitor.Arquivo;
    ParaCada(Leitor, 1, S("Fault"), [this](const QString &) {
        TMsgRetornoEnvCollectionItem *m = InfRec.MsgRetorno.New();
        // SOAP 1.1 names come first; Code and Reason are the SOAP 1.2 names, tried only when the
        // first pair is empty.
        m->Codigo = campo("faultcode");
        if (m->Codigo.isEmpty())
            m->Codigo = campo("Code");
        m->Mensagem = campo("faultstring");
        if (m->Mensagem.isEmpty())
            m->Mensagem = campo("Reason");
        m->Correcao = campo("Detail");
    });
}

bool TretEnvLote::LerXml_ABRASF()
{
    TLeitor &L = Leitor;
    InfRec.NumeroLote = campo("NumeroLote");
    InfRec.Protocolo = campo("Protocolo");
    const QString data = campo("DataRecebimento");
    if (!data.isEmpty()) {
        // A text of up to ten characters, such as 2024-05-10, is a date alone and gets midnight;
        // 2024-05-10T08:30:00 has 19 and is read with its time.
        if (data.size() < 11)
            InfRec.DataRecebimento = QDateTime(L.rCampo(tcDat, S("DataRecebimento")).toDate(), QTime(0, 0));
        else
            InfRec.DataRecebimento = L.rCampo(tcDatHor, S("DataRecebimento")).toDateTime();
    }
    // Messages sit one level deeper when a list wrapper surrounds them, so m is the level for the
    // message loops below.
    int m = 1;
    if (!L.rExtrai(1, S("ListaMensagemRetorno")).isEmpty() || !L.rExtrai(1, S("ListaMensagemRetornoLote")).isEmpty())
        m = 2;
    const auto seisCampos = [this](TMsgRetornoEnvCollectionItem *msg) {
        msg->IdentificacaoRps.Numero = campo("Numero");
        msg->IdentificacaoRps.Serie = campo("Serie");
        bool ok = false;
        msg->IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, campo("Tipo"));
        msg->Codigo = campo("Codigo");
        msg->Mensagem = campo("Mensagem");
        msg->Correcao = campo("Correcao");
    };
    ParaCada(L, m, S("MensagemRetorno"), [&](const QString &) { seisCampos(InfRec.MsgRetorno.New()); });
    if (Provedor == P::proISSDigital || Provedor == P::proElotech)
        for (int i = 1;; ++i) {
            // Here each repetition of the wrapper is itself read as one message; counting starts
            // at 1 and ends when neither name has an i-th occurrence.
            if (L.rExtrai(1, S("ListaMensagemRetorno"), QString(), i).isEmpty()
                && L.rExtrai(1, S("ListaMensagemRetornoLote"), QString(), i).isEmpty())
                break;
            seisCampos(InfRec.MsgRetorno.New());
        }
    if (Provedor == P::proABase && !L.rExtrai(1, S("ListaMensagemRetornoLote")).isEmpty())
        seisCampos(InfRec.MsgRetorno.New());
    if (Provedor == P::proElotech)
        ParaCada(L, 1, S("InfNfse"), [&](const QString &) {
            InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS.Numero = campo("ChaveAcesso");
        });
    ParaCada(L, m, S("ErroWebServiceResposta"), [&](const QString &) { mensagem("CodigoErro", "MensagemErro", nullptr); });
    ParaCada(L, m, S("Erro"), [&](const QString &) { mensagem("ErroID", "ErroMensagem", "ErroSolucao"); });
    if (Provedor == P::proAEG && L.Arquivo.contains(S("ResultadoErro")))
        ParaCada(L, m, S("Resultado"), [&](const QString &) { mensagem("ResultadoCodigo", "ResultadoErro", nullptr); });
    // True says the answer was read, not that the batch was accepted; a refusal shows in
    // MsgRetorno.
    return true;
}

} // namespace quelvar::nfse
