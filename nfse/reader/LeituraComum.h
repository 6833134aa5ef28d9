#pragma once

// Helpers every layout reader uses on top of TLeitor.

#include "dfe/xml/TLeitor.h"
#include "nfse/model/TNFSe.h"

#include <initializer_list>
#include <utility>

namespace quelvar::nfse {

QString Texto(TLeitor &l, const QString &tag);
Currency Decimal(TLeitor &l, const QString &tag, TpcnTipoCampo tipo = tcDe2);
int Inteiro(TLeitor &l, const QString &tag);
// The group at the first level, else at the second; empty when at neither.
QString ExtrairEm(TLeitor &l, int nivel, int senao, const QString &tag);
// Codes shorter than seven characters: the first two, then characters 3 to 7 as a five-digit number.
QString CompletarCodigoMunicipio(const QString &codigo);
// The IBGE code of a SIAFI code read from a document: empty stays empty, a code the table lacks gives
// "-1", one that is no number raises EFxErroConversao naming it.
QString ibgeDoSiafi(const QString &siafi);
// The street element shares its group's tag; the first match can be the group itself.
QString RuaDoEndereco(const QString &lido);
// A party's address from the current group. The street comes from EnderecoDescricao first when asked;
// the municipality from CodigoMunicipio, else Cidade (else CodigoMunicipioIBGE when asked); an empty state
// takes `ufPadrao` when that is given.
void LerEnderecoParte(TLeitor &l, TEndereco &e, bool descricao, bool codigoIbge, const QString *ufPadrao);

// Text elements of the current group into the fields of one part, a row per element.
template <class T>
void LerTextos(TLeitor &l, T &alvo, std::initializer_list<std::pair<const char *, QString T::*>> campos)
{
    for (const auto &[tag, campo] : campos)
        alvo.*campo = Texto(l, QString::fromLatin1(tag));
}

// Cpf when filled, else Cnpj, of the current group.
QString CpfOuCnpj(TLeitor &l);
// Net value and calculation base derived when the text gave none.
void DerivarValores(TValores &v);

// The short forms the layout readers read their literal tag names with.
namespace leitura {
inline QString t(TLeitor &l, const char *tag) { return Texto(l, QString::fromLatin1(tag)); }
inline Currency dec(TLeitor &l, const char *tag, TpcnTipoCampo tipo = tcDe2)
{
    return Decimal(l, QString::fromLatin1(tag), tipo);
}
} // namespace leitura

} // namespace quelvar::nfse

namespace quelvar::nfse {

// The document with every element named in `nomes`, in whatever case it was written, renamed to that
// spelling: for providers whose answers do not keep one case.
QString TagsComoNomes(const QString &xml, const QStringList &nomes);

} // namespace quelvar::nfse
