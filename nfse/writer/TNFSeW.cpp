/*
 * Chooses and keeps the layout writer that turns a service note into RPS XML. The front stores a
 * pointer to the note and owns one writer; choosing a layout swaps that writer through a built-in
 * factory or one from the registration table, and hands it the note. Generation on the front is
 * forwarded to the current writer. The base writer supplies the steps a layout calls in order:
 * start the output, prepare the namespace attribute, write its fields, close the root. A separate
 * function lists the provider credentials found in a note.
 */
#include "nfse/writer/TNFSeW.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <array>

namespace quelvar::nfse {

namespace {

// The table lives inside the function so that it is built on first use; a factory can then be
// registered even from another unit's static initialiser.
std::array<FabricaEscritor, kQuantidadeLayouts> &fabricas()
{
    static std::array<FabricaEscritor, kQuantidadeLayouts> tabela;
    return tabela;
}

} // namespace

// The layout's numeric value is the index and is not checked here, so it must be below
// kQuantidadeLayouts. A second registration replaces the first. Layouts with their own case in
// SetLayOutXML never look at this table.
void RegistrarEscritorNFSe(TLayOutXML layout, FabricaEscritor fabrica)
{
    fabricas()[static_cast<std::size_t>(layout)] = std::move(fabrica);
}

// The writers of this library; their factories are registered here so that linking the
// front is enough to reach them.
std::unique_ptr<TNFSeWClass> CriarEscritorABRASFv1(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorABRASFv2(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorISSDSF(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorSiat(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorSP(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorInfisc(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorEL(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorAgili(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorIPM(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorGeisWeb(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorLencois(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorEGoverneISS(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorGoverna(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorWebFisco(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorSigISS(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorAssessorPublico(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorGiap(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorCONAM(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorEquiplano(TNFSeW *front);
std::unique_ptr<TNFSeWClass> CriarEscritorSMARAPD(TNFSeW *front);

// A null front is accepted and leaves NFSe null until someone sets it.
TNFSeWClass::TNFSeWClass(TNFSeW *ANFSeW)
{
    Gerador.IgnorarTagNivel = QStringLiteral("|?xml version|NFSe xmlns|infNFSe versao|obsCont|obsFisco|");
    if (ANFSeW)
        NFSe = ANFSeW->NFSe();
}

QString TNFSeWClass::ObterNomeArquivo()
{
    throw EFxDFeException(NomeClasse() + QStringLiteral(".ObterNomeArquivo, não implementado"));
}

// A front without a chosen layout holds this base writer, so generating then raises an error
// instead of giving an empty document.
bool TNFSeWClass::GerarXml()
{
    throw EFxDFeException(NomeClasse() + QStringLiteral(".GerarXml, não implementado"));
}

// Alerts must go first: FecharRaiz judges success by that list, and one left from an earlier run
// would make a good generation return false.
void TNFSeWClass::IniciarGeracao()
{
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Prefixo.clear();
    Gerador.Opcoes.QuebraLinha = QuebradeLinha;
}

// Prefixo4 "ns2:" gives the attribute name xmlns:ns2, since the colon is taken out; a blank prefix
// gives plain xmlns.
QString TNFSeWClass::MontarAtributo() const
{
    const QString valor = QLatin1Char('"') + URL + DefTipos + QLatin1Char('"');
    const QString prefixo = Prefixo4.trimmed();
    if (prefixo.isEmpty())
        return QStringLiteral(" xmlns=") + valor;
    QString nome = prefixo;
    const qsizetype doisPontos = nome.indexOf(QLatin1Char(':'));
    if (doisPontos >= 0)
        nome.remove(doisPontos, 1);
    return QStringLiteral(" xmlns:") + nome + QLatin1Char('=') + valor;
}

// DefTipos itself is changed: "tipos.xsd" becomes "/tipos.xsd" when URL has no final slash. Set
// DefTipos afresh before each generation, or a second call adds another slash.
void TNFSeWClass::PrepararAtributo()
{
    if (!DefTipos.isEmpty() && !URL.endsWith(QLatin1Char('/')))
        DefTipos.prepend(QLatin1Char('/'));
    Atributo = MontarAtributo();
}

// The prefix is cleared before the closing tag is written, and NFSe must be set because its ID is
// read here.
bool TNFSeWClass::FecharRaiz()
{
    Gerador.Prefixo.clear();
    Gerador.wGrupo(QStringLiteral("/Rps"));
    Gerador.gtAjustarRegistros(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TNFSeWClass::DigitosId() const
{
    return ExtrairDigitos(NFSe->InfID.ID) + QStringLiteral(".xml");
}

TNFSeW::TNFSeW(TNFSe *AOwner) : FNFSe(AOwner)
{
    Clear();
}

void TNFSeW::Clear()
{
    FLayOutXML = TLayOutXML::loNone;
    FNFSeWClass = std::make_unique<TNFSeWClass>(this);
}

// Choosing the current layout again keeps the writer and its settings. Another layout destroys it,
// so references taken from NFSeWClass() end here and the settings must be copied again.
void TNFSeW::SetLayOutXML(TLayOutXML valor)
{
    if (valor == FLayOutXML)
        return;
    // Until the switch has run the front has no writer; a factory may read the front's note but
    // not call its NFSeWClass().
    FNFSeWClass.reset();
    FLayOutXML = valor;
    switch (valor) {
    case TLayOutXML::loABRASFv1: FNFSeWClass = CriarEscritorABRASFv1(this); break;
    case TLayOutXML::loABRASFv2: FNFSeWClass = CriarEscritorABRASFv2(this); break;
    case TLayOutXML::loISSDSF: FNFSeWClass = CriarEscritorISSDSF(this); break;
    case TLayOutXML::loSiat: FNFSeWClass = CriarEscritorSiat(this); break;
    case TLayOutXML::loSP: FNFSeWClass = CriarEscritorSP(this); break;
    case TLayOutXML::loInfisc: FNFSeWClass = CriarEscritorInfisc(this); break;
    case TLayOutXML::loEL: FNFSeWClass = CriarEscritorEL(this); break;
    case TLayOutXML::loAgili: FNFSeWClass = CriarEscritorAgili(this); break;
    case TLayOutXML::loIPM: FNFSeWClass = CriarEscritorIPM(this); break;
    case TLayOutXML::loGeisWeb: FNFSeWClass = CriarEscritorGeisWeb(this); break;
    case TLayOutXML::loLencois: FNFSeWClass = CriarEscritorLencois(this); break;
    case TLayOutXML::loEGoverneISS: FNFSeWClass = CriarEscritorEGoverneISS(this); break;
    case TLayOutXML::loGoverna: FNFSeWClass = CriarEscritorGoverna(this); break;
    case TLayOutXML::loWebFisco: FNFSeWClass = CriarEscritorWebFisco(this); break;
    case TLayOutXML::loSigIss: FNFSeWClass = CriarEscritorSigISS(this); break;
    case TLayOutXML::loAssessorPublico: FNFSeWClass = CriarEscritorAssessorPublico(this); break;
    case TLayOutXML::loGiap: FNFSeWClass = CriarEscritorGiap(this); break;
    case TLayOutXML::loCONAM: FNFSeWClass = CriarEscritorCONAM(this); break;
    case TLayOutXML::loEquiplano: FNFSeWClass = CriarEscritorEquiplano(this); break;
    case TLayOutXML::loSMARAPD: FNFSeWClass = CriarEscritorSMARAPD(this); break;
    default:
        // An unregistered layout has an empty std::function, which tests false and leads to the
        // base writer below.
        if (const FabricaEscritor &f = fabricas()[static_cast<std::size_t>(valor)])
            FNFSeWClass = f(this);
        break;
    }
    // Also covers a factory that returns null, so NFSeWClass() can dereference without a check.
    if (!FNFSeWClass)
        FNFSeWClass = std::make_unique<TNFSeWClass>(this);
    FNFSeWClass->NFSe = FNFSe;
}

QStringList CredenciaisNoRps(TnfseProvedor provedor, const TNFSe &nfse)
{
    QStringList valores;
    const TIdentificacaoPrestador &p = nfse.Prestador;
    switch (provedor) {
    case TnfseProvedor::proISSDigital: valores << p.Senha << p.FraseSecreta; break;
    case TnfseProvedor::proAdm: valores << p.Key << p.Auth << p.RequestId; break;
    case TnfseProvedor::proAsten: valores << p.Token; break;
    case TnfseProvedor::proSigIss:
    case TnfseProvedor::proWebFisco: valores << p.Senha; break;
    case TnfseProvedor::proAgili:
    case TnfseProvedor::proAgiliv2:
    case TnfseProvedor::proGoverna:
    case TnfseProvedor::proEgoverneISS: valores << p.ChaveAcesso; break;
    default: break;
    }
    // Drops unfilled credentials: values "A", empty and "C" come back as "A" and "C". A provider
    // not listed above gives an empty list.
    valores.removeAll(QString());
    return valores;
}

} // namespace quelvar::nfse
