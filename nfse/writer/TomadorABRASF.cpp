/*
 * Describes the taker part of an RPS as an ordered list of rows, shared by both national layouts.
 * One builder makes the rows, and each layout passes it the element name and the conditions of the
 * identification and address groups. The layout's adjustments then refer to rows by their text
 * keys to leave out, restrict, rename, resize or require them for certain providers. What reaches
 * the XML therefore depends on two things together: the row's own condition, tested against the
 * note, and the adjustments for the provider. A key changed in the rows must be changed in the
 * adjustments too.
 */
#include "nfse/writer/TomadorABRASF.h"

#include "nfse/writer/PartesABRASF.h"
#include "nfse/writer/PerfilABRASFv2.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

using P = TnfseProvedor;
using A = AjusteCampo::Acao;

namespace {

// The national schemas name the taker TomadorServico from version 2.04 on; for the providers that send
// them the version given decides.
const Provedores kTomadorPelaVersao = {P::proABRASFv2, P::proSmarAPDABRASF, P::proSmarAPDv23, P::proDSFv2};
// An empty taker of these is an empty TomadorServico.
const Provedores kVazioServico = {P::proVersaTecnologia, P::proSmarAPDABRASF, P::proAdm, P::proSmarAPDv23};
// A taker abroad with a NIF and a foreign address; the 2.04 schema has both, the 2.03 schema the NIF and
// the country inside the address, without the state.
const Provedores kExterior = {P::proSmarAPDABRASF, P::proISSJoinville};
// Providers whose NIF and foreign address rows survive AjustesTomadorV2. Being listed is not
// enough to write them: comNif and noExterior still test the note and its schema.
const Provedores kExteriorPeloEsquema = {P::proSmarAPDABRASF, P::proISSJoinville, P::proELv2,   P::proActconv204,
                                         P::proTiplanv2,      P::proSigCorp,      P::proABRASFv2, P::proSmarAPDv23,
                                         P::proDSFv2};
// These identify the taker even when the address has no state; a state of "EX" still prevents it.
const Provedores kIdentificadoSemUf = {P::proGoiania, P::proMegaSoft};
// Providers that normally leave the country out of the address; the condition of the
// Tomador.CodigoPais row holds the exceptions.
const Provedores kSemPais = {P::proDigifred, P::proPronimv2, P::proSmarAPDABRASF, P::proActconv204, P::proSigep,
                             P::proISSJoinville, P::proELv2, P::proGiss, P::proTcheInfov2, P::proElotech,
                             P::proiiBrasilv2, P::proMegaSoft, P::proModernizacaoPublica, P::proSiapSistemas,
                             P::proSmarAPDv23, P::proAbacov2};
// Of those, the ones that write the country of a foreign municipality.
const Provedores kPaisDoEstrangeiro = {P::proPronimv2, P::proElotech, P::proModernizacaoPublica};

const TDadosTomador &tom(const ContextoEscrita &c) { return c.nfse.Tomador; }
const TEndereco &end(const ContextoEscrita &c) { return c.nfse.Tomador.Endereco; }
// The exact state text "EX" is the one sign of a foreign taker used here; the country code is not
// consulted.
bool abroad(const ContextoEscrita &c) { return end(c).UF == QStringLiteral("EX"); }
// True when the address goes into the separate foreign group. Under the 2.04 schema this holds for
// any provider; outside it, for those in kExterior unless the schema is 2.03. ISS Joinville with
// 2.03 thus gives false, and its foreign taker keeps the ordinary address group.
bool noExterior(const ContextoEscrita &c)
{
    return abroad(c) && ((kExterior.contains(c.provedor) && !EsquemaABRASF203(c)) || EsquemaABRASF204(c));
}
// Wider than noExterior by the 2.03 case: there the NIF is written while the address stays in the
// ordinary group.
bool comNif(const ContextoEscrita &c)
{
    return abroad(c) && (kExterior.contains(c.provedor) || EsquemaABRASF203(c) || EsquemaABRASF204(c));
}

// The order of the tests matters. A given version decides first for the providers in
// kTomadorPelaVersao: proDSFv2 with "2.04" gives TomadorServico, with "2.03" Tomador. With no
// version they go on to the tests below like the rest.
QString nomeTomador(const ContextoEscrita &c)
{
    const P p = c.provedor;
    if (kTomadorPelaVersao.contains(p) && !c.versaoDados.isEmpty())
        return c.versaoDados == QStringLiteral("2.04") ? QStringLiteral("TomadorServico") : QStringLiteral("Tomador");
    // Must come before the general choice, because an empty taker follows its own list:
    // proVersaTecnologia gives TomadorServico here whatever the municipality.
    if (TomadorVazio(tom(c)))
        return kVazioServico.contains(p) ? QStringLiteral("TomadorServico") : QStringLiteral("Tomador");
    const QString m = c.nfse.Servico.CodigoMunicipio;
    // The municipality compared is that of the service, not of the taker's address. For the last
    // two providers one municipality is the exception: profintelISS writes TomadorServico except
    // for 3136702, unless kTomadorServicoV2 lists it.
    const bool servico = kTomadorServicoV2.contains(p) ||
                         ((p == P::proActconv2 || p == P::proActconv201) && c.versaoDados == QStringLiteral("2.01")) ||
                         (p == P::profintelISS && m != QStringLiteral("3136702")) ||
                         (p == P::proVersaTecnologia && m != QStringLiteral("3115300"));
    return servico ? QStringLiteral("TomadorServico") : QStringLiteral("Tomador");
}

// Builds an optional text row. The 0 passed to Campo is the occurrence, which AjusteOcorrencia
// raises to 1 where a provider requires the field.
LinhaCampo texto(const char *chave, const char *id, const char *tag, qint16 min, qint16 max,
                 std::function<QString(const ContextoEscrita &)> valor, CondicaoCampo condicao = {})
{
    return Campo(chave, id, tag, tcStr, min, max, 0,
                 [valor](const ContextoEscrita &c) { return QVariant(valor(c)); }, std::move(condicao));
}

// What differs between the layouts' takers beyond single rows.
struct FormaTomador {
    // Asked for the empty element, the opening and the closing of the group, so it must give the
    // same answer throughout one note.
    std::function<QString(const ContextoEscrita &)> nome;
    CondicaoCampo identificacao;
    CondicaoCampo endereco;
};

// Any one of the three numbers is enough, so the identification group may open without a CPF or
// CNPJ.
bool temDocumento(const ContextoEscrita &c)
{
    const auto &id = tom(c).IdentificacaoTomador;
    return !id.CpfCnpj.isEmpty() || !id.InscricaoMunicipal.isEmpty() || !id.InscricaoEstadual.isEmpty();
}

// The order of the rows is the order of the elements, so a new row belongs where the schema
// expects it. Rows for both layouts stand together here, some of them twice in different
// positions; the adjustments must leave a single one for each provider.
LayoutCampos linhasTomador(const FormaTomador &forma)
{
    LayoutCampos l;
    const auto digitos = [](const QString &s) { return ExtrairDigitos(s); };
    const auto nome = forma.nome;
    LinhaCampo vazio = Bloco("Tomador.Vazio", [nome](TGerador &g, const ContextoEscrita &c) {
        g.wCampo(tcStr, QStringLiteral("#"), nome(c), 0, 1, 1, QString());
    });
    // The exact opposite of the condition of the Tomador group below, so a note gets either the
    // empty element or the filled group, never both.
    vazio.condicao = [](const ContextoEscrita &c) { return TomadorVazio(tom(c)); };
    l.push_back(vazio);
    LinhaCampo grupo = Grupo("Tomador", [](const ContextoEscrita &c) { return !TomadorVazio(tom(c)); });
    // Replaces the fixed name by the computed one. The closing row at the end gets the same
    // function; if one of them were changed alone, the tags would not match.
    grupo.nome = nome;
    l.push_back(grupo);

    l.push_back(Grupo("IdentificacaoTomador", forma.identificacao));
    LinhaCampo doc = Bloco("Tomador.CpfCnpj", [](TGerador &g, const ContextoEscrita &c) {
        EscreverCpfCnpj(g, QStringLiteral("#36"), tom(c).IdentificacaoTomador.CpfCnpj);
    });
    // Needed because the group can open for a municipal or state registration alone.
    doc.condicao = [](const ContextoEscrita &c) { return !tom(c).IdentificacaoTomador.CpfCnpj.isEmpty(); };
    l.push_back(doc);
    l.push_back(texto("Tomador.InscricaoMunicipal", "#37", "InscricaoMunicipal", 1, 15,
                      [](const ContextoEscrita &c) { return tom(c).IdentificacaoTomador.InscricaoMunicipal; }));
    l.push_back(texto("Tomador.InscricaoEstadual", "#38", "InscricaoEstadual", 1, 30,
                      [](const ContextoEscrita &c) { return tom(c).IdentificacaoTomador.InscricaoEstadual; }));
    l.push_back(FimGrupo("IdentificacaoTomador"));

    l.push_back(texto("Tomador.NifTomador", "#38", "NifTomador", 1, 40,
                      [](const ContextoEscrita &c) { return tom(c).NifTomador; }, comNif));
    l.push_back(texto("Tomador.RazaoSocial", "#38", "RazaoSocial", 1, 115,
                      [](const ContextoEscrita &c) { return tom(c).RazaoSocial; }));

    // The foreign address is a single text of up to 255 characters taken from the street field, so
    // without a street there is no group. Number, district and zip are not added to it.
    l.push_back(Grupo("EnderecoExterior",
                      [](const ContextoEscrita &c) { return noExterior(c) && !end(c).Endereco.isEmpty(); }));
    l.push_back(Campo("Tomador.Exterior.CodigoPais", "#34", "CodigoPais", tcInt, 4, 4, 0,
                      [](const ContextoEscrita &c) { return QVariant(end(c).CodigoPais); }));
    l.push_back(texto("Tomador.EnderecoCompletoExterior", "#39", "EnderecoCompletoExterior", 1, 255,
                      [](const ContextoEscrita &c) { return end(c).Endereco; }));
    l.push_back(FimGrupo("EnderecoExterior"));

    l.push_back(Grupo("Endereco", forma.endereco));
    l.push_back(texto("Tomador.TipoLogradouro", "#39", "TipoLogradouro", 1, 50,
                      [](const ContextoEscrita &c) { return end(c).TipoLogradouro; }));
    l.push_back(texto("Tomador.Endereco", "#39", "Endereco", 1, 125, [](const ContextoEscrita &c) { return end(c).Endereco; }));
    l.push_back(texto("Tomador.Numero", "#40", "Numero", 1, 10, [](const ContextoEscrita &c) { return end(c).Numero; }));
    l.push_back(texto("Tomador.Complemento", "#41", "Complemento", 1, 60,
                      [](const ContextoEscrita &c) { return end(c).Complemento; }));
    l.push_back(texto("Tomador.Bairro", "#42", "Bairro", 1, 60, [](const ContextoEscrita &c) { return end(c).Bairro; }));
    const auto cep = [digitos](const ContextoEscrita &c) { return digitos(end(c).CEP); };
    // First of two places for the zip, both fed by the same function, which keeps the digits:
    // "12345-678" becomes "12345678" and meets the fixed length of 8.
    l.push_back(texto("Tomador.Cep.Antes", "#45", "Cep", 8, 8, cep));
    l.push_back(texto("Tomador.CodigoMunicipio", "#43", "CodigoMunicipio", 7, 7,
                      [digitos](const ContextoEscrita &c) { return digitos(end(c).CodigoMunicipio); }));
    // The 2.03 and 2.04 schemas know only Brazilian states.
    l.push_back(texto("Tomador.Uf", "#44", "Uf", 2, 2, [](const ContextoEscrita &c) {
        // A foreign taker under other schemas still gets "EX" written as its state.
        return abroad(c) && (EsquemaABRASF203(c) || EsquemaABRASF204(c)) ? QString() : end(c).UF;
    }));
    l.push_back(Campo("Tomador.CodigoPais", "#34", "CodigoPais", tcInt, 4, 4, 0,
                      [](const ContextoEscrita &c) { return QVariant(end(c).CodigoPais); },
                      [](const ContextoEscrita &c) {
                          // The code 9999999 marks a foreign municipality. proElotech is in
                          // kSemPais but also in kPaisDoEstrangeiro, so it writes the country for
                          // 9999999; proGiss is in the first list alone and does not. Apart from
                          // the lists, a foreign taker under the 2.03 schema has its country
                          // written.
                          const bool estrangeiro = ExtrairDigitos(end(c).CodigoMunicipio) == QStringLiteral("9999999");
                          return !kSemPais.contains(c.provedor) || (estrangeiro && kPaisDoEstrangeiro.contains(c.provedor)) ||
                                 (abroad(c) && EsquemaABRASF203(c));
                      }));
    l.push_back(texto("Tomador.Cep", "#45", "Cep", 8, 8, cep));
    l.push_back(FimGrupo("Endereco"));

    // Loose e-mail and telephone, outside any group. They hold the same values as the Contato rows
    // below, so a provider should keep one form or the other.
    l.push_back(texto("Tomador.Email.Solto", "#47", "Email", 1, 80, [](const ContextoEscrita &c) { return tom(c).Contato.Email; }));
    l.push_back(texto("Tomador.Telefone.Solto", "#46", "Telefone", 1, 11,
                      [digitos](const ContextoEscrita &c) { return digitos(tom(c).Contato.Telefone); }));

    // An area code or telephone type alone does not open the group.
    l.push_back(Grupo("Contato", [](const ContextoEscrita &c) {
        return !tom(c).Contato.Telefone.isEmpty() || !tom(c).Contato.Email.isEmpty();
    }));
    l.push_back(texto("Tomador.Telefone", "#46", "Telefone", 1, 11,
                      [digitos](const ContextoEscrita &c) { return digitos(tom(c).Contato.Telefone); }));
    l.push_back(texto("Tomador.Ddd", "#048", "Ddd", 1, 3, [](const ContextoEscrita &c) { return tom(c).Contato.DDD; }));
    l.push_back(texto("Tomador.TipoTelefone", "#049", "TipoTelefone", 1, 2,
                      [](const ContextoEscrita &c) { return tom(c).Contato.TipoTelefone; }));
    l.push_back(texto("Tomador.Email", "#47", "Email", 1, 80, [](const ContextoEscrita &c) { return tom(c).Contato.Email; }));
    l.push_back(FimGrupo("Contato"));

    // Takes a pointer to a yes/no member and returns a getter for it, so the two flags below share
    // one conversion to text.
    const auto simNao = [](TnfseSimNao TDadosTomador::*campo) {
        return [campo](const ContextoEscrita &c) { return QVariant(NfseSimNaoParaTexto(tom(c).*campo)); };
    };
    l.push_back(Campo("Tomador.AtualizaTomador", "#", "AtualizaTomador", tcStr, 1, 1, 1, simNao(&TDadosTomador::AtualizaTomador)));
    l.push_back(Campo("Tomador.TomadorExterior", "#", "TomadorExterior", tcStr, 1, 1, 1, simNao(&TDadosTomador::TomadorExterior)));
    LinhaCampo fim = FimGrupo("Tomador");
    fim.nome = nome;
    l.push_back(fim);
    return l;
}

// Rows of the second layout only, left out of the first.
const char *const kSoDaSegunda[] = {"Tomador.NifTomador", "EnderecoExterior", "Tomador.TipoLogradouro",
                                    "Tomador.Cep.Antes", "Tomador.CodigoPais", "Tomador.Ddd",
                                    "Tomador.TipoTelefone", "Tomador.AtualizaTomador", "Tomador.TomadorExterior"};

} // namespace

// The element name is fixed here, and the address opens on any one of six fields, not just the
// street.
LayoutCampos LinhasTomadorV1()
{
    // Static because the rows keep the lambda after this function returns, and a lambda without
    // capture can name a static.
    static const Provedores identificadoSempre = {P::proISSNet, P::proSimplISS, P::proFISSLex, P::proPronim,
                                                  P::proLexsom};
    return linhasTomador({[](const ContextoEscrita &) { return QStringLiteral("Tomador"); },
                          [](const ContextoEscrita &c) {
                              // The listed providers open the group even for a taker abroad or
                              // without any document; the others need a document and a state other
                              // than "EX".
                              return (end(c).UF != QStringLiteral("EX") && temDocumento(c)) ||
                                     identificadoSempre.contains(c.provedor);
                          },
                          [](const ContextoEscrita &c) {
                              const TEndereco &e = end(c);
                              return !e.Endereco.isEmpty() || !e.Numero.isEmpty() || !e.Bairro.isEmpty() ||
                                     !e.CodigoMunicipio.isEmpty() || !e.UF.isEmpty() || !e.CEP.isEmpty();
                          }});
}

// Identification needs a state: with a CPF but no state, proGoiania opens the group and proGiss
// does not. The ordinary address needs a street and gives way whenever noExterior holds, so the
// two address groups exclude each other.
LayoutCampos LinhasTomadorV2()
{
    return linhasTomador({nomeTomador,
                          [](const ContextoEscrita &c) {
                              const QString &uf = end(c).UF;
                              const bool temUf = !uf.isEmpty() || kIdentificadoSemUf.contains(c.provedor);
                              return temUf && uf != QStringLiteral("EX") && temDocumento(c);
                          },
                          [](const ContextoEscrita &c) { return !noExterior(c) && !end(c).Endereco.isEmpty(); }});
}

// Keys missing from the rows of LinhasTomadorV1 would have nothing to act on, so use both
// functions as a pair.
void AjustesTomadorV1(PerfilProvedor &p)
{
    // EnderecoExterior is named without its two inner rows; they depend on the whole group being
    // left out.
    for (const char *chave : kSoDaSegunda)
        p.push_back(Ajuste(A::Omitir, chave));
    p.push_back(Ajuste(A::Somente, "Tomador.InscricaoEstadual", {P::proBetha, P::proSimplISS, P::proFISSLex}));
    // No provider is named, so the shorter maximum of 20, instead of the 30 in the shared row,
    // holds for the whole layout.
    AjusteCampo tamanho = Ajuste(A::Tamanho, "Tomador.InscricaoEstadual");
    tamanho.min = 1;
    tamanho.max = 20;
    p.push_back(tamanho);
    p.push_back(AjusteOcorrencia("Tomador.Complemento", {P::proNFSeBrasil}, 1));
    // ISSNet names the municipality and the state of the address its own way.
    AjusteCampo cidade = Ajuste(A::Tag, "Tomador.CodigoMunicipio", {P::proISSNet});
    cidade.texto = QStringLiteral("Cidade");
    p.push_back(cidade);
    AjusteCampo estado = Ajuste(A::Tag, "Tomador.Uf", {P::proISSNet});
    estado.texto = QStringLiteral("Estado");
    p.push_back(estado);
    // NFSe Brasil writes e-mail and telephone loose, both required, and no contact group.
    p.push_back(Ajuste(A::Somente, "Tomador.Email.Solto", {P::proNFSeBrasil}));
    p.push_back(Ajuste(A::Somente, "Tomador.Telefone.Solto", {P::proNFSeBrasil}));
    p.push_back(AjusteOcorrencia("Tomador.Email.Solto", {P::proNFSeBrasil}, 1));
    p.push_back(AjusteOcorrencia("Tomador.Telefone.Solto", {P::proNFSeBrasil}, 1));
    // Without this the e-mail and telephone would be written a second time.
    p.push_back(Ajuste(A::Omitir, "Contato", {P::proNFSeBrasil}));
}

void AjustesTomadorV2(PerfilProvedor &p)
{
    // The second layout sends these two inside Contato, so the loose rows are dropped for all its
    // providers.
    p.push_back(Ajuste(A::Omitir, "Tomador.Email.Solto"));
    p.push_back(Ajuste(A::Omitir, "Tomador.Telefone.Solto"));
    // An empty taker: Giss writes nothing, the others one empty element of the taker's name.
    p.push_back(Ajuste(A::Omitir, "Tomador.Vazio", {P::proGiss}));
    p.push_back(Ajuste(A::Somente, "Tomador.InscricaoEstadual", {P::proCoplan}));
    // Narrows by provider on top of the row's condition: a listed provider still writes no NIF for
    // a taker in Brazil.
    p.push_back(Ajuste(A::Somente, "Tomador.NifTomador", kExteriorPeloEsquema));
    p.push_back(Ajuste(A::Somente, "EnderecoExterior", kExteriorPeloEsquema));
    // Sigep names the street Logradouro after its type.
    p.push_back(Ajuste(A::Somente, "Tomador.TipoLogradouro", {P::proSigep}));
    AjusteCampo logradouro = Ajuste(A::Tag, "Tomador.Endereco", {P::proSigep});
    logradouro.texto = QStringLiteral("Logradouro");
    p.push_back(logradouro);
    p.push_back(AjusteOcorrencia("Tomador.Complemento", {P::ProTecnos}, 1));
    // MegaSoft: the zip right after the district, no state, no contact.
    p.push_back(Ajuste(A::Somente, "Tomador.Cep.Antes", {P::proMegaSoft}));
    // The rows Tomador.Cep.Antes and Tomador.Cep must be switched together: omitting the later one
    // here is what keeps the zip from appearing twice.
    p.push_back(Ajuste(A::Omitir, "Tomador.Uf", {P::proMegaSoft}));
    p.push_back(Ajuste(A::Omitir, "Tomador.Cep", {P::proMegaSoft}));
    p.push_back(AjusteOcorrencia("Tomador.Cep", {P::proActconv204, P::proELv2}, 1));
    p.push_back(Ajuste(A::Omitir, "Contato", {P::proMegaSoft}));
    // Tecnos always writes its contact, both fields required.
    p.push_back(Ajuste(A::Sempre, "Contato", {P::ProTecnos}));
    p.push_back(AjusteOcorrencia("Tomador.Telefone", {P::ProTecnos}, 1));
    p.push_back(AjusteOcorrencia("Tomador.Email", {P::ProTecnos}, 1));
    p.push_back(Ajuste(A::Somente, "Tomador.Ddd", {P::proSigep}));
    p.push_back(Ajuste(A::Somente, "Tomador.TipoTelefone", {P::proSigep}));
    p.push_back(Ajuste(A::Somente, "Tomador.AtualizaTomador", {P::proiiBrasilv2}));
    p.push_back(Ajuste(A::Somente, "Tomador.TomadorExterior", {P::proiiBrasilv2}));
}

} // namespace quelvar::nfse
