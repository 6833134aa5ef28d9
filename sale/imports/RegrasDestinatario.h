#pragma once
// The recipient of the note built from the person's row and the values the windows hold: the
// counter consumer or the NF-e recipient, its category and the three indicators that follow from it,
// with the layout's length limits. No database and no window: the caller gathers the values.
#include <QString>

#include <memory>

#include "domain/model/Destinatario2G.h"

struct EntradaDestinatario {
  int codigo = 0;
  QString cpfCnpj, nome, codigoVendedor, observacao;
  bool pessoaFisica = false;
  QString emailPessoa, suframa;
  bool comprarNoCrediario = true;
  bool isNFC = false;
  int indPres = 1;  // presence code of the note; 4 a home delivery
  bool importadoDeXml = false;
  QString emailJanela;  // the consumer window's ticked, non-empty e-mail (counter), else empty
  QString vEstado;      // the company's state
  // NF-e: the recipient window's edits.
  QString ieJanela, ufJanela, rua, numero, bairro, cMun, cidade, cep, cPais, xPais, fone, documentoJanela;
  bool estrangeiro = false, vendaExportacao = false, importacao = false, tipoF5 = false;
  int indIEDestPessoa = 0;  // the person's stored indicator
  QString tipoCliente;
};

struct DestinatarioMontado {
  std::unique_ptr<TDestinatario2G> dest;
  bool isRevenda = false;
  bool desonerado = false;  // an NF-e recipient with a SUFRAMA registration
};

namespace destinatario {
// "PFSEMIE" for every NFC-e; on an NF-e by the CNPJ and the IE.
QString categoria(bool isNFC, const QString& cnpj, const QString& ie);
DestinatarioMontado montar(const EntradaDestinatario& e);
}  // namespace destinatario
