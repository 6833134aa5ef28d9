#pragma once
// An issued document found for cancellation: one row per item of the look-up, as the undo reads it.
#include <QDateTime>
#include <QString>

#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

// The window's kinds (tipoLancamento): 3 is the fiscal-printer coupon, never listed.
enum TipoLancamento { kNFCe = 0, kNFe = 1, kNFSe = 2, kCupomECF = 3, kContinuo = 4 };

struct ItemCancelavel {
  int cdProduto = 0, cdIteLcto = 0, flEstoque = 0;
  double nrQtd = 0, convQtd = 0;
  QString cfop, nrLote, dsNotaConsignado;
};

struct DocumentoCancelavel {
  int tipo = kNFCe;
  QString numero;           // the number as stored
  QDateTime dtEmissao;
  Currency valor;
  QString chave, protocolo, modelo, modeloLancto, cancelado, arquivo;
  int cdPessoa = 0;
  QString nmPessoa, email, dsStatus;
  int tpEmissao = 0, cdConvenio = 0;
  std::vector<ItemCancelavel> itens;
};

// A mother note's balance the cancelled consignment return gives back.
struct NotaMaeConsignacao {
  QString numero;
  double quantidade = 0;
  QString lote;
  int cdIteLcto = 0, cdPessoa = 0, cdProduto = 0;
};

// A number typed as the receipt prints it ("1") as the notes of that model are stored: "001" for an
// NFC-e ("65"), "0000001" for an NF-e ("55"), "00001" for an NFS-e ("S"); a longer number keeps every
// digit, and a text that is no number or of another model stays as typed.
QString numeroDoModelo(const QString& modelo, const QString& digitado);
// The same by the window's kind.
QString numeroDoTipo(int tipo, const QString& digitado);

// The document of that kind and number (as stored, or as typed when stored so); empty when it has no
// item rows or does not exist.
// `consignacao`: the issuer is the consignment customer.
std::vector<DocumentoCancelavel> lerDocumentos(db::Connection& c, int tipo, const QString& numero, bool consignacao);
// The mother notes of a consignment return (CFOP 1918/2918).
std::vector<NotaMaeConsignacao> notasMaeConsignacao(db::Connection& c, const DocumentoCancelavel& d);
// The returns and warranties linked to the number ("Q", "K", "G", "H").
QStringList devolucoesVinculadas(db::Connection& c, const QString& numero);
bool temParcelasQuitadas(db::Connection& c, const DocumentoCancelavel& d);
// The pre-sale or service order linked to the sale: -1 none, else its nrObjeto.
int prevendaVinculada(db::Connection& c, const DocumentoCancelavel& d);
