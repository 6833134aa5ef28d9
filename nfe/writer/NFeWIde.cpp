/*
 * Turns the opening parts of the note in FNFe into XML: identification, emitter, tax-office data,
 * recipient, other addresses and the autXML list. A group opens with FGerador.wGrupo(name, id) and
 * closes with the same name behind a slash; in between, campo receives the fields in the order the
 * NF-e schema expects, so moving a call moves a tag. The layout version from versao() and the
 * model (55 or 65) decide which tags appear and in which form. Doubtful content goes to alerta or
 * rejeitar beside the field concerned. The methods read FNFe directly, and GerarDest also writes
 * to it.
 */
#include "nfe/writer/NFeW.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/ChaveAcesso.h"
#include "dfe/validators/UFs.h"
#include "nfe/model/ConversaoNFe.h"

namespace {
// Common reason text for alerts about codes, keys and registrations that fail their check; an
// alert with a more specific reason spells out its own.
const QString kInvalido = QStringLiteral("Conteúdo inválido");

// Normalises a state registration for output. The word ISENTO has to be caught first, because
// reducing it to digits would leave nothing. With surrounding spaces it still matches, but the
// comparison is case-sensitive. Other input loses its punctuation, so 12.345-6 becomes 123456, and
// blank input gives an empty string.
QString inscricao(const QString &ie)
{
    return ie.trimmed() == QLatin1String("ISENTO") ? ie.trimmed() : ExtrairDigitos(ie);
}
} // namespace

// Writes the ide group for layouts below 3.0, from 3.0 up to 4.0, and from 4.0 on. The version
// tests are spread through the method because tags that come and go sit between common ones. At
// 3.1, for example, a note gets indPag, dhEmi, idDest and NFref near the end; at 4.0 it loses
// indPag and may gain indIntermed.
void TNFeW::GerarIde()
{
    const TIde &ide = FNFe.Ide;
    const double v = versao();
    FGerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    campo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF,
          QStringLiteral("Código do UF (Unidade da Federação)"));
    // The value has already gone to campo when it is checked, so a bad code is both passed on and
    // reported. The cMunFG check below works the same way.
    if (!CodigoUFValido(ide.cUF))
        alerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código do UF (Unidade da Federação)"),
               kInvalido);
    // Passed as text of fixed width, since the field is exactly 8 characters long and a plain
    // integer would lose its leading zeros.
    campo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1,
          InteiroParaTextoFixo(ide.cNF, 8), QStringLiteral("Número da Nota Fiscal Eletrônica"));
    campo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, ide.natOp,
          QStringLiteral("Descrição da Natureza da Operação"));
    if (v < 4.0)
        campo(tcStr, QStringLiteral("B05"), QStringLiteral("indPag"), 1, 1, 1, IndicadorPagamentoParaTexto(ide.indPag),
              QStringLiteral("Indicador da forma de pagamento"));
    campo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, ide.modelo, QStringLiteral("Modelo"));
    campo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, ide.serie,
          QStringLiteral("Série do Documento Fiscal"));
    campo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, ide.nNF,
          QStringLiteral("Número do Documento Fiscal"));
    // Below 3.0 the date and the time of day travel in separate tags. From 3.0 on a single tag
    // carries date, time and UTC offset, so tag names, lengths and formatting all change together.
    if (v < 3.0) {
        campo(tcDat, QStringLiteral("B09"), QStringLiteral("dEmi"), 10, 10, 1, ide.dEmi, QStringLiteral("Data de emissão"));
        campo(tcDat, QStringLiteral("B10"), QStringLiteral("dSaiEnt"), 10, 10, 0, ide.dSaiEnt,
              QStringLiteral("Data de saída ou entrada da mercadoria/produto"));
        // The time comes from hSaiEnt, a field apart from dSaiEnt, but the date decides whether it
        // is written: a time without a valid date is left out.
        if (ide.dSaiEnt.isValid())
            campo(tcHor, QStringLiteral("B10a"), QStringLiteral("hSaiEnt"), 8, 8, 0, ide.hSaiEnt.time(),
                  QStringLiteral("Hora de saída ou entrada da mercadoria/produto"));
    } else {
        // The 25 characters are 10 for the date, 1 for the T, 8 for the time and 6 for the offset.
        // An invalid dEmi becomes an empty string instead of being formatted, and the field is
        // still handed to campo as required.
        campo(tcStr, QStringLiteral("B09"), QStringLiteral("dhEmi"), 25, 25, 1,
              ide.dEmi.isValid() ? dataHoraComFuso(ide.dEmi) : QString(), QStringLiteral("Data de emissão"));
        // Tied to model 55: in these layouts a note of another model gets no dhSaiEnt, even when
        // the date is filled in.
        if (ide.modelo == 55 && ide.dSaiEnt.isValid())
            campo(tcStr, QStringLiteral("B10"), QStringLiteral("dhSaiEnt"), 25, 25, 0, dataHoraComFuso(ide.dSaiEnt),
                  QStringLiteral("Data de saída ou entrada da mercadoria/produto"));
    }
    campo(tcStr, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, TipoNFeParaTexto(ide.tpNF),
          QStringLiteral("Tipo do Documento Fiscal"));
    if (v >= 3.0)
        campo(tcStr, QStringLiteral("B11a"), QStringLiteral("idDest"), 1, 1, 1, DestinoOperacaoParaTexto(ide.idDest),
              QStringLiteral("Destino da Operação"));
    campo(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, ide.cMunFG,
          QStringLiteral("Código do Município FG"));
    if (!CodigoMunicipioValido(ide.cMunFG))
        alerta(QStringLiteral("B12"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"), kInvalido);
    // Referenced documents stand here, before tpImp, in the older layouts; from 3.0 on they are
    // written at the end of the group. The two conditions exclude each other, so the list is
    // written once.
    if (v < 3.0) {
        GerarIdeNFref();
        // GerarIdeNFref opens groups with ids of their own, so the level is put back to that of
        // ide for the fields that follow. The later call needs no such step, because just the
        // closing tag comes after it.
        FGerador.IDNivel = QStringLiteral("B01");
    }
    campo(tcStr, QStringLiteral("B21"), QStringLiteral("tpImp"), 1, 1, 1, TipoImpressaoParaTexto(ide.tpImp),
          QStringLiteral("Formato de Impressão do Documento Auxiliar"));
    campo(tcStr, QStringLiteral("B22"), QStringLiteral("tpEmis"), 1, 1, 1, TipoEmissaoParaTexto(ide.tpEmis),
          QStringLiteral("Forma de Emissão do DF-e"));
    campo(tcInt, QStringLiteral("B23"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV, QStringLiteral("Digito Verificador"));
    campo(tcStr, QStringLiteral("B24"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteParaTexto(ide.tpAmb),
          QStringLiteral("Identificação do Ambiente"));
    campo(tcStr, QStringLiteral("B25"), QStringLiteral("finNFe"), 1, 1, 1, FinalidadeNFeParaTexto(ide.finNFe),
          QStringLiteral("Finalidade de emissão da NFe"));
    if (v >= 3.0) {
        campo(tcStr, QStringLiteral("B25a"), QStringLiteral("indFinal"), 1, 1, 1, ConsumidorFinalParaTexto(ide.indFinal),
              QStringLiteral("Indicador de Operação com Consumidor Final"));
        campo(tcStr, QStringLiteral("B25b"), QStringLiteral("indPres"), 1, 1, 1,
              PresencaCompradorParaTexto(ide.indPres), QStringLiteral("Indicador de Presença do Consumidor Final"));
    }
    // The enum has a state whose text is empty. That state means not informed, and the tag is then
    // left out rather than written empty.
    if (v >= 4.0 && !IndIntermedParaTexto(ide.indIntermed).isEmpty())
        campo(tcStr, QStringLiteral("B25b"), QStringLiteral("indIntermed"), 1, 1, 0,
              IndIntermedParaTexto(ide.indIntermed), QStringLiteral("Indicador de Intermediador/marketplace"));
    campo(tcStr, QStringLiteral("B26"), QStringLiteral("procEmi"), 1, 1, 1, ProcessoEmissaoParaTexto(ide.procEmi),
          QStringLiteral("Processo de emissão do DF-e"));
    campo(tcStr, QStringLiteral("B27"), QStringLiteral("verProc"), 1, 20, 1, ide.verProc,
          QStringLiteral("Versão do Processo de emissão do DF-e"));
    // Contingency date and reason belong together: if either one is filled, both are passed as
    // required fields, so a half-filled pair reaches campo with its missing half empty. A note
    // with neither gets no contingency tags.
    if (ide.dhCont.isValid() || !ide.xJust.isEmpty()) {
        // Three cases: no valid date gives an empty text, layouts from 3.0 on take the form with
        // offset (25 characters), and older ones the form without it (19, that is 25 less the 6 of
        // the offset). The lengths passed below must follow the same version test.
        const QString dh = !ide.dhCont.isValid() ? QString()
                           : v >= 3.0            ? dataHoraComFuso(ide.dhCont)
                                                 : DataHoraParaTextoISO(ide.dhCont);
        campo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), v >= 3.0 ? 25 : 19, v >= 3.0 ? 25 : 19, 1, dh,
              QStringLiteral("Data e Hora de entrada em contingencia"));
        campo(tcStr, QStringLiteral("B29"), QStringLiteral("xJust"), 1, 256, 1, ide.xJust,
              QStringLiteral("Justificativa de entrada em contingencia"));
    }
    if (v >= 3.0)
        GerarIdeNFref();
    FGerador.wGrupo(QStringLiteral("/ide"));
}

// Writes one NFref group for each referenced document. GerarIde calls it at one of two places
// depending on the version, so it must not rely on which ide fields have already been written.
void TNFeW::GerarIdeNFref()
{
    const TNFrefCollection &lista = FNFe.Ide.NFref;
    for (const TNFrefCollectionItem *r : lista) {
        // Counts the kinds of reference filled in this item. Numbered documents count as present
        // when their number is above zero, keys and the COO when their text is not empty. A refNFe
        // together with a refCTe gives 2, an untouched item gives 0, and both are rejected.
        const int partes = int(!r->refNFe.isEmpty()) + int(r->RefNF.nNF > 0) + int(r->RefNFP.nNF > 0) +
                           int(!r->refCTe.isEmpty()) + int(!r->RefECF.nCOO.isEmpty());
        if (partes != 1)
            rejeitar(QStringLiteral("B12a"), QStringLiteral("NFref"), QStringLiteral("Documento Fiscal Referenciado"),
                     QStringLiteral("cada documento referenciado deve ter exatamente uma parte preenchida"));
        FGerador.wGrupo(QStringLiteral("NFref"), QStringLiteral("B12a"));
        // The five blocks are independent ifs using the same presence tests as the count above. A
        // new kind of reference needs its test in both places, or it would be written without
        // being counted.
        if (!r->refNFe.isEmpty()) {
            // Formatting is removed from the key, so that just its digits are measured against the
            // 44 positions.
            campo(tcEsp, QStringLiteral("B13"), QStringLiteral("refNFe"), 44, 44, 1, ExtrairDigitos(r->refNFe),
                  QStringLiteral("Chave de acesso das NF-e referenciadas"));
            if (!ChaveAcessoValida(r->refNFe))
                alerta(QStringLiteral("B13"), QStringLiteral("refNFe"),
                       QStringLiteral("Chave de acesso das NF-e referenciadas"), kInvalido);
        }
        if (r->RefNF.nNF > 0) {
            const TRefNF &n = r->RefNF;
            FGerador.wGrupo(QStringLiteral("refNF"), QStringLiteral("B14"));
            campo(tcInt, QStringLiteral("B15"), QStringLiteral("cUF"), 2, 2, 1, n.cUF);
            if (!CodigoUFValido(n.cUF))
                alerta(QStringLiteral("B15"), QStringLiteral("cUF"), QString(), kInvalido);
            campo(tcEsp, QStringLiteral("B16"), QStringLiteral("AAMM"), 4, 4, 1, n.AAMM, QStringLiteral("Ano e Mês"));
            if (!AnoMesValido(n.AAMM))
                alerta(QStringLiteral("B16"), QStringLiteral("AAMM"), QStringLiteral("Ano e Mês"),
                       QStringLiteral("Periodo inválido"));
            // The same id is given twice because this group holds a CNPJ alone. The refNFP group
            // below passes two different ids, as its field may hold a CNPJ or a CPF.
            FGerador.wCampoCNPJCPF(QStringLiteral("B17"), QStringLiteral("B17"), n.CNPJ, true, true);
            campo(tcInt, QStringLiteral("B18"), QStringLiteral("mod"), 2, 2, 1, n.modelo, QStringLiteral("Modelo"));
            // The version is part of the check, because the set of models that may be referenced
            // depends on the layout.
            if (!ModeloNFReferenciadaValido(n.modelo, versao()))
                alerta(QStringLiteral("B18"), QStringLiteral("mod"), QStringLiteral("Modelo"),
                       QStringLiteral("Modelo de documento inválido"));
            campo(tcInt, QStringLiteral("B19"), QStringLiteral("serie"), 1, 3, 1, n.serie);
            campo(tcInt, QStringLiteral("B20"), QStringLiteral("nNF"), 1, 9, 1, n.nNF);
            FGerador.wGrupo(QStringLiteral("/refNF"));
        }
        if (r->RefNFP.nNF > 0) {
            const TRefNFP &n = r->RefNFP;
            FGerador.wGrupo(QStringLiteral("refNFP"), QStringLiteral("B20a"));
            campo(tcInt, QStringLiteral("B20b"), QStringLiteral("cUF"), 2, 2, 1, n.cUF);
            if (!CodigoUFValido(n.cUF))
                alerta(QStringLiteral("B20b"), QStringLiteral("cUF"), QString(), kInvalido);
            campo(tcEsp, QStringLiteral("B20c"), QStringLiteral("AAMM"), 4, 4, 1, n.AAMM);
            if (!AnoMesValido(n.AAMM))
                alerta(QStringLiteral("B20c"), QStringLiteral("AAMM"), QString(), QStringLiteral("Periodo inválido"));
            FGerador.wCampoCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), n.CNPJCPF, true, true);
            campo(tcStr, QStringLiteral("B20f"), QStringLiteral("IE"), 1, 14, 1, n.IE,
                  QStringLiteral("Inscrição Estadual"));
            // The model is kept as text here, unlike in refNF, and QString::toInt gives 0 when
            // that text is not a number.
            campo(tcInt, QStringLiteral("B20f"), QStringLiteral("mod"), 2, 2, 1, n.modelo.toInt());
            campo(tcInt, QStringLiteral("B20g"), QStringLiteral("serie"), 1, 3, 1, n.serie);
            campo(tcInt, QStringLiteral("B20h"), QStringLiteral("nNF"), 1, 9, 1, n.nNF);
            FGerador.wGrupo(QStringLiteral("/refNFP"));
        }
        if (!r->refCTe.isEmpty()) {
            campo(tcEsp, QStringLiteral("B20i"), QStringLiteral("refCTe"), 44, 44, 1, ExtrairDigitos(r->refCTe),
                  QStringLiteral("Chave de acesso do CT-e referenciado"));
            if (!ChaveAcessoValida(r->refCTe))
                alerta(QStringLiteral("B20i"), QStringLiteral("refCTe"),
                       QStringLiteral("Chave de acesso do CT-e referenciado"), kInvalido);
        }
        // The COO is text, so its presence is tested by emptiness and not by a value above zero as
        // for the note numbers.
        if (!r->RefECF.nCOO.isEmpty()) {
            FGerador.wGrupo(QStringLiteral("refECF"), QStringLiteral("B20j"));
            campo(tcStr, QStringLiteral("B20k"), QStringLiteral("mod"), 2, 2, 1, ECFModRefParaTexto(r->RefECF.modelo));
            campo(tcInt, QStringLiteral("B20l"), QStringLiteral("nECF"), 3, 3, 1, r->RefECF.nECF.toInt(),
                  QStringLiteral("Número de ordem seqüencial do ECF"));
            campo(tcInt, QStringLiteral("B20m"), QStringLiteral("nCOO"), 6, 6, 1, r->RefECF.nCOO.toInt(),
                  QStringLiteral("Número do Contador de Ordem de Operação - COO"));
            FGerador.wGrupo(QStringLiteral("/refECF"));
        }
        FGerador.wGrupo(QStringLiteral("/NFref"));
    }
    // Checked on the whole list once it has been written. The loop itself does not stop at 500, so
    // a longer list is reported, not cut short.
    limite(lista.Count(), 500, QStringLiteral("B12a"), QStringLiteral("NFref"),
           QStringLiteral("Quantidade de Documento Fiscal"));
}

// Adjusts a municipality code, its name and the state in place. The parameters are references and
// the callers pass local copies, so the addresses stored in the note keep their original content.
void TNFeW::AjustarMunicipioUF(int &cMun, QString &xMun, QString &uf, int cPais) const
{
    // Every country code other than 1058 gets the fixed values for a foreign address, whatever was
    // typed. This includes 0, so the caller must supply 1058 for a Brazilian address. It happens
    // even when NormatizarMunicipios is off.
    if (cPais != 1058) {
        cMun = 9999999;
        xMun = QStringLiteral("EXTERIOR");
        uf = QStringLiteral("EX");
    }
    if (!Opcoes.NormatizarMunicipios)
        return;
    // Fills whichever half is missing from the municipality file: the code from name and state, or
    // the name from the code. If both are present neither is touched. The values set for a foreign
    // address match neither condition, so they are not looked up.
    if (cMun == 0 && xMun != QLatin1String("EXTERIOR"))
        cMun = CodigoDoMunicipio(xMun, uf, Opcoes.PathArquivoMunicipios);
    else if (cMun != 0 && cMun != 9999999 && xMun.trimmed().isEmpty())
        xMun = NomeDoMunicipio(cMun, Opcoes.PathArquivoMunicipios);
}

// Writes the emit group: identification, the nested enderEmit address, then registrations and tax
// regime. The address is adjusted on copies before any of its tags is written.
void TNFeW::GerarEmit()
{
    const TEmit &e = FNFe.Emit;
    FGerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    FGerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF, true, true);
    campo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, e.xNome, QStringLiteral("Razão Social ou Nome"));
    campo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant, QStringLiteral("Nome de Fantasia"));
    const TenderEmit &a = e.EnderEmit;
    int cMun = a.cMun;
    QString xMun = a.xMun, uf = a.UF;
    // The country is fixed at 1058 because the emitter is treated as Brazilian. The foreign branch
    // therefore cannot run here, and at most a missing municipality code or name is filled in. The
    // cPais tag below uses the same constant instead of the stored value.
    AjustarMunicipioUF(cMun, xMun, uf, 1058);
    FGerador.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
    campo(tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 1, a.xLgr, QStringLiteral("Logradouro"));
    campo(tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 1, a.nro, QStringLiteral("Número"));
    campo(tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, a.xCpl, QStringLiteral("Complemento (Endereço)"));
    campo(tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 1, a.xBairro, QStringLiteral("Bairro"));
    campo(tcInt, QStringLiteral("C10"), QStringLiteral("cMun"), 1, 7, 1, cMun, QStringLiteral("Código do Município"));
    if (!CodigoMunicipioValido(cMun))
        alerta(QStringLiteral("C10"), QStringLiteral("cMun"), QStringLiteral("Código do Município"), kInvalido);
    campo(tcStr, QStringLiteral("C11"), QStringLiteral("xMun"), 2, 60, 1, xMun, QStringLiteral("Nome do Município"));
    campo(tcStr, QStringLiteral("C12"), QStringLiteral("UF"), 2, 2, 1, uf, QStringLiteral("Sigla da UF"));
    if (!SiglaUFValida(uf))
        alerta(QStringLiteral("C12"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), kInvalido);
    campo(tcInt, QStringLiteral("C13"), QStringLiteral("CEP"), 8, 8, 1, a.CEP, QStringLiteral("CEP"));
    campo(tcInt, QStringLiteral("C14"), QStringLiteral("cPais"), 4, 4, 0, 1058, QStringLiteral("Código do País"));
    campo(tcStr, QStringLiteral("C15"), QStringLiteral("xPais"), 1, 60, 0, a.xPais, QStringLiteral("Nome do País"));
    campo(tcStr, QStringLiteral("C16"), QStringLiteral("fone"), 6, 14, 0, ExtrairDigitos(a.fone), QStringLiteral("Telefone"));
    FGerador.wGrupo(QStringLiteral("/enderEmit"));
    // Back to the level of emit, now that the nested address with its own id is closed.
    FGerador.IDNivel = QStringLiteral("C01");
    // Required but with a minimum length of 0, so an emitter without a registration can still have
    // the tag, empty.
    campo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1, inscricao(e.IE), QStringLiteral("Inscrição Estadual"));
    // Notes issued by the tax office itself (peAvulsaFisco) skip this check. For the others a
    // blank registration and a wrong one give different messages. The state used comes from the
    // cUF of ide, not from the emitter's address.
    if (Opcoes.ValidarInscricoes && FNFe.Ide.procEmi != TpcnProcessoEmissao::peAvulsaFisco) {
        if (e.IE.trimmed().isEmpty())
            alerta(QStringLiteral("C17"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"),
                   QStringLiteral("Nenhum valor informado"));
        else if (!InscricaoEstadualValida(e.IE, CodigoUFParaSigla(FNFe.Ide.cUF)))
            alerta(QStringLiteral("C17"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"), kInvalido);
    }
    campo(tcStr, QStringLiteral("C18"), QStringLiteral("IEST"), 2, 14, 0, e.IEST,
          QStringLiteral("Inscrição Estadual do Substituto tributário"));
    campo(tcStr, QStringLiteral("C19"), QStringLiteral("IM"), 1, 15, 0, e.IM, QStringLiteral("Inscrição Municipal"));
    // CNAE depends on the municipal registration: without an IM it is not written, even when it is
    // filled in.
    if (!e.IM.isEmpty())
        campo(tcStr, QStringLiteral("C20"), QStringLiteral("CNAE"), 7, 7, 0, e.CNAE,
              QStringLiteral("Classificação Nacional de Atividades Econômicas"));
    campo(tcStr, QStringLiteral("C21"), QStringLiteral("CRT"), 1, 1, 1, CRTParaTexto(e.CRT),
          QStringLiteral("Código de Regime Tributário"));
    FGerador.wGrupo(QStringLiteral("/emit"));
}

// Writes the data of the tax office that issued the note. A blank CNPJ means there is no such
// office, and the whole group is left out, including whatever other fields are filled.
void TNFeW::GerarAvulsa()
{
    const TAvulsa &a = FNFe.Avulsa;
    if (a.CNPJ.trimmed().isEmpty())
        return;
    FGerador.wGrupo(QStringLiteral("avulsa"), QStringLiteral("D01"));
    campo(tcStr, QStringLiteral("D02"), QStringLiteral("CNPJ"), 14, 14, 1, a.CNPJ, QStringLiteral("CNPJ(MF)"));
    campo(tcStr, QStringLiteral("D03"), QStringLiteral("xOrgao"), 1, 60, 1, a.xOrgao, QStringLiteral("Orgão emitente"));
    campo(tcStr, QStringLiteral("D04"), QStringLiteral("matr"), 1, 60, 1, a.matr, QStringLiteral("Matrícula do agente"));
    campo(tcStr, QStringLiteral("D05"), QStringLiteral("xAgente"), 1, 60, 1, a.xAgente, QStringLiteral("Nome do agente"));
    campo(tcStr, QStringLiteral("D06"), QStringLiteral("fone"), 6, 14, 0, ExtrairDigitos(a.fone));
    campo(tcStr, QStringLiteral("D07"), QStringLiteral("UF"), 2, 2, 1, a.UF);
    if (!SiglaUFValida(a.UF))
        alerta(QStringLiteral("D07"), QStringLiteral("UF"), QString(), kInvalido);
    campo(tcStr, QStringLiteral("D08"), QStringLiteral("nDAR"), 1, 60, 0, a.nDAR,
          QStringLiteral("Número do Documento Arrecadação de Receita"));
    campo(tcDat, QStringLiteral("D09"), QStringLiteral("dEmi"), 10, 10, 0, a.dEmi, QStringLiteral("Data de emissão"));
    valor(QStringLiteral("D10"), QStringLiteral("vDAR"), a.vDAR, 0,
          QStringLiteral("Valor total constante no Documento de arrecadação de Receita"));
    campo(tcStr, QStringLiteral("D11"), QStringLiteral("repEmi"), 1, 60, 1, a.repEmi,
          QStringLiteral("Repartição Fiscal emitente"));
    campo(tcDat, QStringLiteral("D12"), QStringLiteral("dPag"), 10, 10, 0, a.dPag,
          QStringLiteral("Data de pagamento do Documento de Arrecadação"));
    FGerador.wGrupo(QStringLiteral("/avulsa"));
}

// Writes the enderDest group and returns the state as adjusted, which is EX for an address abroad.
// GerarDest needs that value, not the stored one, to check the recipient's state registration.
QString TNFeW::GerarDestEnderDest()
{
    const TenderDest &a = FNFe.Dest.EnderDest;
    int cMun = a.cMun;
    QString xMun = a.xMun, uf = a.UF;
    AjustarMunicipioUF(cMun, xMun, uf, a.cPais);
    FGerador.wGrupo(QStringLiteral("enderDest"), QStringLiteral("E05"));
    campo(tcStr, QStringLiteral("E06"), QStringLiteral("xLgr"), 2, 60, 1, a.xLgr, QStringLiteral("Logradouro"));
    campo(tcStr, QStringLiteral("E07"), QStringLiteral("nro"), 1, 60, 1, a.nro, QStringLiteral("Número"));
    campo(tcStr, QStringLiteral("E08"), QStringLiteral("xCpl"), 1, 60, 0, a.xCpl);
    campo(tcStr, QStringLiteral("E09"), QStringLiteral("xBairro"), 1, 60, 1, a.xBairro, QStringLiteral("Bairro"));
    campo(tcInt, QStringLiteral("E10"), QStringLiteral("cMun"), 1, 7, 1, cMun);
    if (!CodigoMunicipioValido(cMun))
        alerta(QStringLiteral("E10"), QStringLiteral("cMun"), QString(), kInvalido);
    campo(tcStr, QStringLiteral("E11"), QStringLiteral("xMun"), 2, 60, 1, xMun);
    campo(tcStr, QStringLiteral("E12"), QStringLiteral("UF"), 2, 2, 1, uf);
    if (!SiglaUFValida(uf))
        alerta(QStringLiteral("E12"), QStringLiteral("UF"), QString(), kInvalido);
    campo(tcInt, QStringLiteral("E13"), QStringLiteral("CEP"), 8, 8, 0, a.CEP);
    campo(tcInt, QStringLiteral("E14"), QStringLiteral("cPais"), 2, 4, 0, a.cPais, QStringLiteral("Código do País"));
    // A code of 0 means no country was given and is not checked, as the tag is optional. For the
    // rest, 1 is the single result of VerificarCodigoPais taken as valid.
    if (a.cPais > 0 && VerificarCodigoPais(a.cPais) != 1)
        alerta(QStringLiteral("E14"), QStringLiteral("cPais"), QStringLiteral("Código do País"), kInvalido);
    campo(tcStr, QStringLiteral("E15"), QStringLiteral("xPais"), 2, 60, 0, a.xPais);
    campo(tcStr, QStringLiteral("E16"), QStringLiteral("fone"), 6, 14, 0, ExtrairDigitos(a.fone));
    FGerador.wGrupo(QStringLiteral("/enderDest"));
    return uf;
}

// Writes the recipient. Model 55 demands a document, a name and an address, while other models may
// leave them out. The order matters inside too: the address has to come before the registration,
// because it yields the state against which the registration is checked.
void TNFeW::GerarDest()
{
    TDest &d = FNFe.Dest;
    const double v = versao();
    const bool m55 = FNFe.Ide.modelo == 55;
    FGerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // A recipient counts as foreign with a foreign document or with a country that is neither 0
    // nor 1058. The tag is then required but may be empty, which covers a foreigner without a
    // document. Below 3.0 this tag does not exist, and the CNPJ or CPF is used.
    if (v >= 3.0 && (!d.idEstrangeiro.isEmpty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058)))
        campo(tcStr, QStringLiteral("E03a"), QStringLiteral("idEstrangeiro"), 0, 20, 1, d.idEstrangeiro,
              QStringLiteral("Documento de Identificação do Estrangeiro"));
    else
        FGerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, m55, true);
    // In the test environment a fixed text takes the place of the recipient's name. It goes into a
    // local variable, so xNome in the note stays as it was.
    const QString nome = FNFe.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao
                             ? QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                             : d.xNome;
    campo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 2, 60, m55 ? 1 : 0, nome,
          QStringLiteral("Razão Social ou Nome"));
    QString uf;
    const TenderDest &e = d.EnderDest;
    // An NFC-e's recipient may go without address, and the counter consumer's goes without its state: the
    // group is written only whole. An NF-e's recipient must have one, whole, or the note is not sent.
    const bool temEndereco = !e.xLgr.trimmed().isEmpty() && !e.UF.trimmed().isEmpty();
    // A recipient without a document is already flagged by its own alerts.
    if (m55 && !(d.CNPJCPF.trimmed().isEmpty() && d.idEstrangeiro.trimmed().isEmpty())) {
        // The completeness test looks at adjusted values, not stored ones. A foreign address
        // without a city thus passes, having received 9999999, EXTERIOR and EX, and so does a code
        // or name that the municipality file can supply. GerarDestEnderDest repeats the same
        // adjustment from the same data.
        int cMun = e.cMun;
        QString xMun = e.xMun, ufAjustada = e.UF;
        AjustarMunicipioUF(cMun, xMun, ufAjustada, e.cPais);
        // One row for each part that must be present, with the id and tag to report and the
        // wording for the message. The postal code is not among them, as its tag is optional.
        const struct {
            const char *id, *tag, *nome;
            bool falta;
        } obrigatorios[] = {
            {"E06", "xLgr", "o logradouro", e.xLgr.trimmed().isEmpty()},
            {"E07", "nro", "o número", e.nro.trimmed().isEmpty()},
            {"E09", "xBairro", "o bairro", e.xBairro.trimmed().isEmpty()},
            {"E10", "cMun", "o código do município", cMun == 0},
            {"E11", "xMun", "o município", xMun.trimmed().isEmpty()},
            {"E12", "UF", "a UF", ufAjustada.trimmed().isEmpty()},
        };
        // Each missing part gets its own rejection: without number and district, two messages
        // result. The wording has accents and is therefore read as UTF-8, while ids and tags are
        // plain ASCII.
        for (const auto &o : obrigatorios)
            if (o.falta)
                rejeitar(QLatin1String(o.id), QLatin1String(o.tag), QStringLiteral("Endereço do destinatário"),
                         QStringLiteral("a NF-e exige o endereço do destinatário; falta ") + QString::fromUtf8(o.nome) +
                             QStringLiteral(" no cadastro do cliente."));
    }
    // For model 55 the address group is written even if parts of it were rejected above. For other
    // models without a whole address, uf stays empty for the registration check further down.
    if (m55 || temEndereco) {
        uf = GerarDestEnderDest();
        FGerador.IDNivel = QStringLiteral("E01");
    }
    // Layouts before 3.10 have no indIEDest tag. The value is then set in the note itself, so that
    // a leftover inIsento cannot suppress the IE tag below; this is why d is not const.
    if (v >= 3.10)
        campo(tcStr, QStringLiteral("E16a"), QStringLiteral("indIEDest"), 1, 1, 1, IndIEDestParaTexto(d.indIEDest),
              QStringLiteral("Indicador da IE do Destinatário"));
    else
        d.indIEDest = TpcnindIEDest::inContribuinte;
    // An exempt recipient gets no IE tag. Otherwise it is written when filled, and below 3.0 even
    // when empty. An empty IE thus gives an empty value for the tag in 2.0 and no tag in 4.0.
    if (d.indIEDest != TpcnindIEDest::inIsento && (!d.IE.isEmpty() || v < 3.0)) {
        // An IE made of blanks alone is not the same as an empty one. It passes the test above
        // and, for model 55, is reduced to an empty text for the tag; for model 65 the tag is left
        // out.
        const bool soBrancos = !d.IE.isEmpty() && d.IE.trimmed().isEmpty();
        if (!(FNFe.Ide.modelo == 65 && soBrancos)) {
            const QString ie = inscricao(d.IE);
            campo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, ie, QStringLiteral("Inscrição Estadual"));
            // ISENTO is a word and not a number, so it is kept away from the check that applies
            // the rules of the state.
            if (Opcoes.ValidarInscricoes && ie != QLatin1String("ISENTO") && !InscricaoEstadualValida(ie, uf))
                alerta(QStringLiteral("E17"), QStringLiteral("IE"), QStringLiteral("Inscrição Estadual"), kInvalido);
        }
    }
    campo(tcStr, QStringLiteral("E18"), QStringLiteral("ISUF"), 8, 9, 0, d.ISUF, QStringLiteral("Inscrição na SUFRAMA"));
    if (Opcoes.ValidarInscricoes && !d.ISUF.isEmpty() && !InscricaoSuframaValida(d.ISUF))
        alerta(QStringLiteral("E18"), QStringLiteral("ISUF"), QStringLiteral("Inscrição na SUFRAMA"), kInvalido);
    campo(tcStr, QStringLiteral("E18a"), QStringLiteral("IM"), 1, 15, 0, d.IM, QStringLiteral("Inscrição Municipal"));
    campo(tcStr, QStringLiteral("E19"), QStringLiteral("email"), 1, 60, 0, d.Email, QStringLiteral("Endereço de Email"));
    FGerador.wGrupo(QStringLiteral("/dest"));
}

// Writes an address group whose name and id letter are chosen by the caller, so that groups of the
// same shape share this code. Without a street the address counts as absent and nothing is
// written.
void TNFeW::GerarLocal(const TLocal &l, const QString &grupo, const QString &letra, bool ajustar)
{
    if (l.xLgr.trimmed().isEmpty())
        return;
    // Builds a field id from the letter and a number: with the letter F, 07 gives F07. It captures
    // by reference and is used within this call alone.
    auto id = [&](const char *n) { return letra + QLatin1String(n); };
    int cMun = l.cMun;
    QString xMun = l.xMun, uf = l.UF;
    if (ajustar)
        AjustarMunicipioUF(cMun, xMun, uf, FNFe.Emit.EnderEmit.cPais);
    FGerador.wGrupo(grupo, id("01"));
    FGerador.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
    campo(tcStr, id("02b"), QStringLiteral("xNome"), 2, 60, 0, l.xNome, QStringLiteral("Razão Social ou Nome"));
    campo(tcStr, id("03"), QStringLiteral("xLgr"), 2, 60, 1, l.xLgr);
    campo(tcStr, id("04"), QStringLiteral("nro"), 1, 60, 1, l.nro);
    campo(tcStr, id("05"), QStringLiteral("xCpl"), 1, 60, 0, l.xCpl);
    campo(tcStr, id("06"), QStringLiteral("xBairro"), 1, 60, 1, l.xBairro);
    campo(tcInt, id("07"), QStringLiteral("cMun"), 1, 7, 1, cMun);
    if (!CodigoMunicipioValido(cMun))
        alerta(id("07"), QStringLiteral("cMun"), QString(), kInvalido);
    campo(tcStr, id("08"), QStringLiteral("xMun"), 2, 60, 1, xMun);
    campo(tcStr, id("09"), QStringLiteral("UF"), 2, 2, 1, uf);
    if (!SiglaUFValida(uf))
        alerta(id("09"), QStringLiteral("UF"), QString(), kInvalido);
    campo(tcInt, id("10"), QStringLiteral("CEP"), 8, 8, 0, l.CEP);
    campo(tcInt, id("11"), QStringLiteral("cPais"), 2, 4, 0, l.cPais);
    if (l.cPais > 0 && VerificarCodigoPais(l.cPais) != 1)
        alerta(id("11"), QStringLiteral("cPais"), QString(), kInvalido);
    campo(tcStr, id("12"), QStringLiteral("xPais"), 2, 60, 0, l.xPais);
    campo(tcStr, id("13"), QStringLiteral("fone"), 6, 14, 0, ExtrairDigitos(l.fone));
    campo(tcStr, id("14"), QStringLiteral("email"), 1, 60, 0, l.Email);
    // ISENTO is passed as a required field. A number is optional with at least 2 digits, so a
    // blank registration is no demand for the tag. This difference is why the shared helper
    // inscricao is not used here.
    if (l.IE.trimmed() == QLatin1String("ISENTO"))
        campo(tcStr, id("15"), QStringLiteral("IE"), 0, 14, 1, l.IE.trimmed(), QStringLiteral("Inscrição Estadual"));
    else
        campo(tcStr, id("15"), QStringLiteral("IE"), 2, 14, 0, ExtrairDigitos(l.IE), QStringLiteral("Inscrição Estadual"));
    FGerador.wGrupo(QLatin1Char('/') + grupo);
}

// Writes one autXML group per entry, each holding a single CNPJ or CPF. An empty list writes
// nothing.
void TNFeW::GerarAutXML()
{
    for (const TautXMLCollectionItem *a : FNFe.autXML) {
        FGerador.wGrupo(QStringLiteral("autXML"), QStringLiteral("G50"));
        FGerador.wCampoCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), a->CNPJCPF, true, true);
        FGerador.wGrupo(QStringLiteral("/autXML"));
    }
    // As with NFref, the limit is checked on the whole list after the loop has written it.
    limite(FNFe.autXML.Count(), 10, QStringLiteral("G50"), QStringLiteral("autXML"), QString());
}
