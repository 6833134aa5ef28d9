#pragma once
// The header's rules that need no window: who counts as a non-contributor, the issue-date limit, the
// documents each kind needs, the document's display form, the counter's CPF/CNPJ check and the
// rounding of a home-delivery freight.
#include <QDate>
#include <QString>

#include "domain/model/Destinatario2G.h"
#include "platform/core/Currency.h"
#include "sale/state/CabecalhoNFe.h"

namespace cabecalho {

QString somenteDigitos(const QString& texto);
// A CPF (11 digits), an empty registration, or a CNPJ whose person is marked "Não contribuinte".
bool destinatarioNaoContribuinte(const QString& digitos, const QString& ie, int indIEDest);
// Refused when the server's date is later than the issue date plus 30 days.
bool dataDeEmissaoAceita(const QDate& emissao, const QDate& servidor);
// The refusal of a kind without the documents it is built from; empty when it passes.
QString documentosDoTipo(int tipo, bool temNFCe, bool temPedido, bool temPrevenda);
// 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99, anything else as stored (blanks removed).
QString formatarDocumento(const QString& documento);
// A positive number of 11 digits with CPF check digits, or of 14 with CNPJ check digits.
bool ValidaCpfCnpj(const QString& texto);
// The freight rounded to a whole number, half to even, is zero.
bool freteArredondadoZero(Currency valor);

// The note's recipient object from the header's recipient and seller.
void preencherDestinatario(TDestinatario2G& d, const CabecalhoNFe& c);

}  // namespace cabecalho
