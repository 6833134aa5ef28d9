#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// States, municipalities, countries and the small tests of the codes and
// numbers a fiscal document carries. None of them raises.

// The UF of an IBGE state code (90 and 91 stand for DF); empty when invalid.
QString CodigoUFParaSigla(int codigo);
// The IBGE code of a UF; 0 for "EX" and for anything that is not a UF.
int SiglaUFParaCodigo(const QString &uf);
bool CodigoUFValido(int codigo);
// The 27 abbreviations and "EX", upper case only.
bool SiglaUFValida(const QString &uf);
bool CodigoMunicipioValido(int codigo);
// 1 when listed in the country table; otherwise 0 for a right check digit
// and -1 for a wrong one. Callers treat everything but 1 as invalid.
int VerificarCodigoPais(int codigo);
bool ItemListaServicoValido(int item);
bool ModeloNFReferenciadaValido(int modelo, double versao);
// Exactly four digits, the last two a month.
bool AnoMesValido(const QString &anoMes);
bool CNPJValido(const QString &cnpj);
bool CPFValido(const QString &cpf);
bool CNPJouCPFValido(const QString &documento);
bool InscricaoEstadualValida(const QString &inscricao, const QString &uf);
bool InscricaoSuframaValida(const QString &inscricao);
// Not empty and only digits.
bool TextoNumerico(const QString &texto);
// Whether a random numeric code of an access key may be used.
bool CodigoNumericoPermitido(qint64 codigo, qint64 numeroDocumento);

// 'YYYY-MM-DDThh:nn:ss' of the value's own fields; no offset.
QString DataHoraParaTextoISO(const QDateTime &dataHora);
// The rightmost `largura` characters of the zero-padded decimal text.
QString InteiroParaTextoFixo(qint64 valor, int largura);
QVariant CondicionalVariant(bool condicao, const QVariant &a, const QVariant &b);
// Whether the tag begins with one of the '|'-prefixed items of the list ("|" + item occurs in "|" + tag).
bool TagNaLista(const QString &tag, const QString &lista);
// The same over the list's non-empty items, split once by a caller that checks many tags.
bool TagNaLista(const QString &tag, const QStringList &itens);
// 1-based position of sub at or after inicio; 0 when absent.
int PosicaoAPartirDe(const QString &sub, const QString &texto, int inicio = 1);
