/*
 * Writes the Infisc NFS-e in two schema versions, 1.00 and 1.1, from one description. The row
 * functions fill a LayoutVersionado: ambas puts a row in both versions, primeira in 1.00, segunda
 * in 1.1, and ambas with two rows gives one to each version. The layout is built once and shared,
 * and its rows read the document through the context when they run. GerarXml turns VersaoNFSe into
 * a provider value, which selects the row list and also drives the group names that depend on the
 * version. The order of the calls in montar is the order of the groups in the XML.
 */
#include "nfse/writer/NFSeW_Infisc.h"

#include "dfe/util/FxTexto.h"
#include "tables/Municipios.h"

namespace quelvar::nfse {

std::unique_ptr<TNFSeWClass> CriarEscritorInfisc(TNFSeW *front) { return std::make_unique<TNFSeW_Infisc>(front); }

namespace {

using P = TnfseProvedor;
using C = const ContextoEscrita &;
using A = AjusteCampo::Acao;

ValorCampo texto(QString (*f)(C)) { return [f](C c) { return QVariant(f(c)); }; }
// Keeps the pointer and converts it when the row runs, so the argument must outlive the layout;
// the calls here pass string literals.
ValorCampo fixo(const char *s) { return [s](C) { return QVariant(QString::fromLatin1(s)); }; }
// Key and tag are separate because tags such as xLgr, fone and IE occur in more than one group,
// and the key tells those rows apart. The shorter overload below uses the tag as key and takes no
// condition, which is why conditional rows spell the same name twice.
LinhaCampo s(const char *chave, const char *tag, qint16 min, qint16 max, qint16 occ, ValorCampo v, CondicaoCampo cond = {})
{
    return Campo(QString::fromLatin1(chave), QString(), QString::fromLatin1(tag), tcStr, min, max, occ, std::move(v),
                 std::move(cond));
}
LinhaCampo s(const char *tag, qint16 min, qint16 max, qint16 occ, ValorCampo v) { return s(tag, tag, min, max, occ, std::move(v)); }

// Text that is not a number yields 0, so the municipality table is then asked for code 0.
int codigo(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString nomeComUF(const QString &texto) { return tables::MunicipioIBGEToNome(codigo(texto)); }

// False when the provider's municipality code is exactly 4308607; the three 1.1 rows with this
// condition are then left out. The comparison is on text, so the code must come without spaces.
bool fora4308607(C c) { return c.nfse.PrestadorServico.Endereco.CodigoMunicipio != QLatin1String("4308607"); }

// The regime as the layout codes it.
QString regime(C c)
{
    // Real and presumed profit share the code 3. The default takes in whatever has no case of its
    // own, so a new regime is written as 1 until one is added.
    switch (c.nfse.RegimeEspecialTributacao) {
    case TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP: return QStringLiteral("2");
    case TnfseRegimeEspecialTributacao::retLucroReal:
    case TnfseRegimeEspecialTributacao::retLucroPresumido: return QStringLiteral("3");
    default: return QStringLiteral("1");
    }
}

void linhasId(LayoutVersionado &l)
{
    l.ambas(Grupo("Id"));
    // Takes the nine characters from position 30, counted from 0, which are the last nine of a
    // 39-character key. A shorter key gives fewer: 35 characters leave five, and 30 or less leave
    // an empty value.
    l.ambas(s("cNFS-e", 1, 9, 1, texto([](C c) { return c.nfse.ChaveNFSe.mid(30, 9); })));
    l.primeira(s("natOp", 1, 50, 1, texto([](C c) { return NfseNaturezaOperacaoParaTexto(c.nfse.NaturezaOperacao); })));
    l.ambas(s("mod", 1, 2, 1, texto([](C c) { return c.nfse.ModeloNFSe; })));
    l.ambas(s("serie", 1, 3, 1, texto([](C c) { return c.nfse.SeriePrestacao; })));
    l.ambas(s("nNFS-e", 1, 9, 1, texto([](C c) { return c.nfse.Numero; })));
    // One timestamp is split over two tags, and the time drops its seconds: 14:05:59 is written as
    // 14:05. An invalid date gives empty text in both.
    l.ambas(s("dEmi", 1, 10, 1, texto([](C c) { return c.nfse.DataEmissao.toString(QStringLiteral("yyyy-MM-dd")); })));
    l.ambas(s("hEmi", 1, 10, 1, texto([](C c) { return c.nfse.DataEmissao.toString(QStringLiteral("hh:mm")); })));
    l.ambas(s("tpNF", 1, 1, 1, fixo("1")));
    l.primeira(s("cMunFG", 1, 7, 1, texto([](C c) { return c.nfse.Servico.CodigoMunicipio; })));
    l.ambas(s("refNF", 1, 39, 1, texto([](C c) { return c.nfse.ChaveNFSe; })));
    l.ambas(s("tpEmis", 1, 1, 1, texto([](C c) { return NfseTEmissaoParaTexto(c.nfse.TipoEmissao); })));
    // Version 1.00 has a fixed "N" here; the Cancelada field of the document reaches the XML
    // through the 1.1 row below.
    l.primeira(s("anulada", 1, 1, 1, fixo("N")));
    l.segunda(s("cancelada", 1, 1, 1, texto([](C c) { return NfseSimNaoParaLetra(c.nfse.Cancelada); })));
    l.segunda(s("canhoto", 1, 1, 1, texto([](C c) { return NfseCanhotoParaTexto(c.nfse.Canhoto); })));
    l.segunda(s("ambienteEmi", "ambienteEmi", 1, 1, 1, texto([](C c) { return NfseSimNaoParaTexto(c.nfse.Producao); }),
            fora4308607));
    l.segunda(s("formaEmi", "formaEmi", 1, 1, 1, fixo("2"), fora4308607));
    l.segunda(s("empreitadaGlobal", "empreitadaGlobal", 1, 1, 1,
            texto([](C c) { return NfseTEmpreitadaGlobalParaTexto(c.nfse.EmpreitadaGlobal); }), fora4308607));
    l.ambas(FimGrupo("Id"));
}

void linhasPrestador(LayoutVersionado &l)
{
    const auto e = [](C c) -> const TEndereco & { return c.nfse.PrestadorServico.Endereco; };
    LinhaCampo grupo = Grupo("emit");
    // The element name itself depends on the version, emit in 1.00 and prest in 1.1. The closing
    // row takes the same function so that the opening and closing tags match.
    grupo.nome = [](C c) { return c.provedor == P::proInfisc ? QStringLiteral("emit") : QStringLiteral("prest"); };
    LinhaCampo fim = FimGrupo("emit");
    fim.nome = grupo.nome;
    l.ambas(grupo);
    l.ambas(s("CNPJ", 1, 14, 1, texto([](C c) { return c.nfse.Prestador.Cnpj; })));
    l.ambas(s("xNome", 1, 100, 1, texto([](C c) { return c.nfse.PrestadorServico.RazaoSocial; })));
    l.ambas(s("xFant", 1, 60, 1, texto([](C c) { return c.nfse.PrestadorServico.NomeFantasia; })));
    l.ambas(s("IM", 1, 15, 1, texto([](C c) { return c.nfse.Prestador.InscricaoMunicipal; })));
    l.segunda(s("prest.xEmail", "xEmail", 1, 50, 1, texto([](C c) { return c.nfse.PrestadorServico.Contato.Email; })));
    l.ambas(Grupo("end"));
    l.ambas(s("end.xLgr", "xLgr", 1, 100, 1, [e](C c) { return QVariant(e(c).Endereco); }));
    l.ambas(s("end.nro", "nro", 1, 15, 1, [e](C c) { return QVariant(e(c).Numero); }));
    l.primeira(s("end.xCpl", "xCpl", 1, 100, 1, [e](C c) { return QVariant(e(c).Complemento); }));
    l.ambas(s("end.xBairro", "xBairro", 1, 100, 1, [e](C c) { return QVariant(e(c).Bairro); }));
    l.ambas(s("end.cMun", "cMun", 1, 7, 1, [e](C c) { return QVariant(e(c).CodigoMunicipio); }));
    l.ambas(s("end.xMun", "xMun", 1, 60, 1, [e](C c) { return QVariant(NomeMunicipioSemUF(e(c).CodigoMunicipio)); }));
    l.ambas(s("end.UF", "UF", 1, 2, 1, [e](C c) { return QVariant(e(c).UF); }));
    l.ambas(s("end.CEP", "CEP", 1, 8, 1, [e](C c) { return QVariant(e(c).CEP); }));
    l.ambas(Campo("end.cPais", "", "cPais", tcInt, 1, 100, 1, [e](C c) { return QVariant(e(c).CodigoPais); }));
    l.ambas(s("end.xPais", "xPais", 1, 100, 1, [e](C c) { return QVariant(e(c).xPais); }));
    // One value, two places: 1.00 has the telephone inside the end group, 1.1 has it after that
    // group closes.
    const ValorCampo fone = texto([](C c) { return c.nfse.PrestadorServico.Contato.Telefone; });
    l.primeira(s("end.fone", "fone", 1, 100, 1, fone));
    l.ambas(FimGrupo("end"));
    l.segunda(s("prest.fone", "fone", 1, 100, 1, fone));
    l.segunda(s("prest.IE", "IE", 1, 15, 1, texto([](C c) { return c.nfse.Prestador.InscricaoEstadual; })));
    // The 1.00 schema has no regime in the issuer group.
    l.segunda(s("regimeTrib", 1, 1, 1, texto(regime)));
    l.ambas(fim);
}

void linhasTomador(LayoutVersionado &l)
{
    const auto t = [](C c) -> const TDadosTomador & { return c.nfse.Tomador; };
    const auto doc = [](C c) { return c.nfse.Tomador.IdentificacaoTomador.CpfCnpj; };
    // The length alone decides between CPF and CNPJ, so the document must arrive as bare digits:
    // 11 characters take the CPF row, and 14, or an empty value, take the CNPJ row. The two
    // conditions are opposites, so exactly one row applies.
    const auto cpf = [doc](C c) { return doc(c).size() == 11; };
    l.ambas(Grupo("TomS"));
    l.ambas(s("TomS.CPF", "CPF", 1, 11, 1, [doc](C c) { return QVariant(doc(c)); }, cpf));
    l.ambas(s("TomS.CNPJ", "CNPJ", 1, 14, 1, [doc](C c) { return QVariant(doc(c)); }, [cpf](C c) { return !cpf(c); }));
    l.ambas(s("TomS.xNome", "xNome", 1, 100, 1, [t](C c) { return QVariant(t(c).RazaoSocial); }));
    l.ambas(Grupo("ender"));
    const auto campo = [&l, t](const char *tag, qint16 max, QString TEndereco::*f) {
        // The temporary QByteArray lives until the end of the whole statement, and s copies the
        // key into a QString before that, so the pointer from constData stays valid long enough.
        l.ambas(s((QByteArray("ender.") + tag).constData(), tag, 1, max, 1, [t, f](C c) { return QVariant(t(c).Endereco.*f); }));
    };
    campo("xLgr", 100, &TEndereco::Endereco);
    campo("nro", 15, &TEndereco::Numero);
    campo("xCpl", 100, &TEndereco::Complemento);
    campo("xBairro", 100, &TEndereco::Bairro);
    campo("cMun", 7, &TEndereco::CodigoMunicipio);
    // Version 1.00 gets the table's name unchanged, and 1.1 gets the part before the slash.
    l.ambas(s("ender.xMun", "xMun", 1, 60, 1, [t](C c) { return QVariant(nomeComUF(t(c).Endereco.CodigoMunicipio)); }),
            s("ender.xMun", "xMun", 1, 60, 1, [t](C c) { return QVariant(NomeMunicipioSemUF(t(c).Endereco.CodigoMunicipio)); }));
    campo("UF", 2, &TEndereco::UF);
    campo("CEP", 8, &TEndereco::CEP);
    // Country code and name are constants in 1.00, whatever the taker's address holds; 1.1 takes
    // both from the document.
    l.ambas(s("ender.cPais", "cPais", 1, 4, 1, fixo("1058")),
            Campo("ender.cPais", "", "cPais", tcInt, 1, 100, 1, [t](C c) { return QVariant(t(c).Endereco.CodigoPais); }));
    l.ambas(s("ender.xPais", "xPais", 1, 100, 1, fixo("Brasil")),
            s("ender.xPais", "xPais", 1, 100, 1, [t](C c) { return QVariant(t(c).Endereco.xPais); }));
    const ValorCampo fone = [t](C c) { return QVariant(t(c).Contato.Telefone); };
    l.primeira(s("ender.fone", "fone", 1, 100, 1, fone));
    l.ambas(FimGrupo("ender"));
    const ValorCampo email = [t](C c) { return QVariant(t(c).Contato.Email); };
    // The two rows differ just in the occurrence, 1 in version 1.00 and 0 in 1.1.
    l.ambas(s("TomS.xEmail", "xEmail", 1, 100, 1, email), s("TomS.xEmail", "xEmail", 1, 100, 0, email));
    l.segunda(s("TomS.IE", "IE", 1, 15, 1, [t](C c) { return QVariant(t(c).IdentificacaoTomador.InscricaoEstadual); }));
    l.ambas(s("TomS.IM", "IM", 1, 15, 1, [t](C c) { return QVariant(t(c).IdentificacaoTomador.InscricaoMunicipal); }));
    l.segunda(s("TomS.fone", "fone", 1, 100, 0, fone));
    // Left out when the municipality of incidence is 0. Code 4303905 has its own fixed spelling
    // with a hyphen, and other codes use the table's name.
    l.primeira(s("Praca", "Praca", 1, 60, 1, texto([](C c) {
        const int m = c.nfse.Servico.MunicipioIncidencia;
        return m == 4303905 ? QStringLiteral("Campo Bom-RS") : tables::MunicipioIBGEToNome(m);
    }), [](C c) { return c.nfse.Servico.MunicipioIncidencia != 0; }));
    l.ambas(FimGrupo("TomS"));
}

void linhasObraETransporte(LayoutVersionado &l)
{
    const auto o = [](C c) -> const TDadosConstrucaoCivil & { return c.nfse.ConstrucaoCivil; };
    // The rows inside carry no condition, so this one on the group has to cover them up to the
    // closing row. It tests the written code "1" and not the enumerator, so it depends on the
    // mapping in NfseTEmpreitadaGlobalParaTexto.
    l.ambas(Grupo("dadosDaObra", [](C c) { return NfseTEmpreitadaGlobalParaTexto(c.nfse.EmpreitadaGlobal) == QLatin1String("1"); }));
    const auto obra = [&l, o](const char *tag, qint16 max, qint16 occ, QString TDadosConstrucaoCivil::*f) {
        l.ambas(s(tag, 1, max, occ, [o, f](C c) { return QVariant(o(c).*f); }));
    };
    obra("xLogObra", 100, 1, &TDadosConstrucaoCivil::LogradouroObra);
    obra("xComplObra", 100, 1, &TDadosConstrucaoCivil::ComplementoObra);
    obra("vNumeroObra", 6, 1, &TDadosConstrucaoCivil::NumeroObra);
    obra("xBairroObra", 100, 1, &TDadosConstrucaoCivil::BairroObra);
    obra("xCepObra", 8, 1, &TDadosConstrucaoCivil::CEPObra);
    obra("cCidadeObra", 7, 1, &TDadosConstrucaoCivil::CodigoMunicipioObra);
    // The city name is derived from the code of the works' municipality, so name and code cannot
    // disagree.
    l.ambas(s("xCidadeObra", 1, 60, 1, [o](C c) { return QVariant(NomeMunicipioSemUF(o(c).CodigoMunicipioObra)); }));
    obra("xUfObra", 2, 1, &TDadosConstrucaoCivil::UFObra);
    l.ambas(Campo("cPaisObra", "", "cPaisObra", tcInt, 1, 100, 1, [o](C c) { return QVariant(o(c).CodigoPaisObra); }));
    obra("xPaisObra", 100, 1, &TDadosConstrucaoCivil::xPaisObra);
    obra("numeroArt", 12, 0, &TDadosConstrucaoCivil::Art);
    obra("numeroCei", 12, 0, &TDadosConstrucaoCivil::nCei);
    obra("numeroProj", 15, 0, &TDadosConstrucaoCivil::nProj);
    obra("numeroMatri", 15, 0, &TDadosConstrucaoCivil::nMatri);
    l.ambas(FimGrupo("dadosDaObra"));

    const auto tr = [](C c) -> const TDadosTransportadora & { return c.nfse.Transportadora; };
    // The carrier's CPF or CNPJ decides for the whole group: a carrier with a name but no document
    // number is not written.
    l.ambas(Grupo("transportadora", [tr](C c) { return !tr(c).xCpfCnpjTrans.isEmpty(); }));
    const auto trans = [&l, tr](const char *tag, qint16 max, QString TDadosTransportadora::*f) {
        l.ambas(s(tag, 1, max, 1, [tr, f](C c) { return QVariant(tr(c).*f); }));
    };
    // A second helper is needed because pointers to int members and to QString members are
    // different types; this one also writes tcInt rows.
    const auto inteiro = [&l, tr](const char *tag, qint16 max, int TDadosTransportadora::*f) {
        l.ambas(Campo(tag, "", tag, tcInt, 1, max, 1, [tr, f](C c) { return QVariant(tr(c).*f); }));
    };
    trans("xNomeTrans", 100, &TDadosTransportadora::xNomeTrans);
    trans("xCpfCnpjTrans", 14, &TDadosTransportadora::xCpfCnpjTrans);
    trans("xInscEstTrans", 15, &TDadosTransportadora::xInscEstTrans);
    trans("xPlacaTrans", 7, &TDadosTransportadora::xPlacaTrans);
    trans("xEndTrans", 100, &TDadosTransportadora::xEndTrans);
    inteiro("cMunTrans", 7, &TDadosTransportadora::cMunTrans);
    trans("xMunTrans", 60, &TDadosTransportadora::xMunTrans);
    trans("xUfTrans", 2, &TDadosTransportadora::xUFTrans);
    inteiro("cPaisTrans", 4, &TDadosTransportadora::cPaisTrans);
    trans("xPaisTrans", 100, &TDadosTransportadora::xPaisTrans);
    // The freight code is produced as text and converted to fit the tcInt row; text that is not a
    // number would become 0.
    l.ambas(Campo("vTipoFreteTrans", "", "vTipoFreteTrans", tcInt, 1, 1, 1,
                  [tr](C c) { return QVariant(NfseFreteParaTexto(tr(c).vTipoFreteTrans).toInt()); }));
    l.ambas(FimGrupo("transportadora"));
}

LayoutVersionado montar()
{
    LayoutVersionado l = NovoLayoutInfisc();
    LinhaCampo info = Grupo("infNFSe");
    // The version attribute is part of the opening name. The closing row needs no function of its
    // own, unlike that of the provider group, because the element is infNFSe in both versions.
    info.nome = [](C c) {
        return c.provedor == P::proInfisc ? QStringLiteral("infNFSe versao=\"1.00\"") : QStringLiteral("infNFSe versao=\"1.1\"");
    };
    l.ambas(Grupo("NFS-e"));
    l.ambas(info);
    linhasId(l);
    linhasPrestador(l);
    linhasTomador(l);
    linhasObraETransporte(l);
    LinhasInfiscItensETotais(l);
    l.ambas(FimGrupo("infNFSe"));
    l.ambas(FimGrupo("NFS-e"));
    return l;
}

} // namespace

// The order of the arguments fixes the meaning of primeira and segunda throughout the layout: the
// first provider and label belong to 1.00, the second to 1.1.
LayoutVersionado NovoLayoutInfisc()
{
    return LayoutVersionado(P::proInfisc, P::proInfiscv11, QStringLiteral("@1.00"), QStringLiteral("@1.1"));
}

QString NomeMunicipioSemUF(const QString &texto)
{
    const QString nome = nomeComUF(texto);
    const qsizetype barra = nome.indexOf(QLatin1Char('/'));
    // "Caxias do Sul/RS" becomes "Caxias do Sul". A name without a slash gives an empty result and
    // not the whole name.
    return barra < 0 ? QString() : nome.left(barra);
}

// The static is initialised once, on the first call, even if several threads arrive together. Rows
// must therefore capture nothing that belongs to a single document.
const LayoutVersionado &LayoutInfisc()
{
    static const LayoutVersionado layout = montar();
    return layout;
}

bool TNFSeW_Infisc::GerarXml()
{
    IniciarGeracao();
    // The prefix and the ID are set before EscreverCampos runs, and gtAjustarRegistros uses the
    // same ID afterwards.
    Gerador.Prefixo = Prefixo4;
    NFSe->InfID.ID = NFSe->Numero;
    // Any version other than ve100 is written as 1.1. This value goes into the context in place of
    // the writer's own provider, because the names of infNFSe and of the provider group compare
    // c.provedor with proInfisc.
    const TnfseProvedor versao = VersaoNFSe == TVersaoNFSe::ve100 ? TnfseProvedor::proInfisc : TnfseProvedor::proInfiscv11;
    const ContextoEscrita contexto{*NFSe, versao, QuebradeLinha, Identificador, VersaoDados, {}};
    const LayoutVersionado &layout = LayoutInfisc();
    EscreverCampos(Gerador, layout.Para(versao), contexto);
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    // A single recorded alert makes the result false, although the rows have been written by then.
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace quelvar::nfse
