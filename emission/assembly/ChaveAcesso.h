#pragma once
// The note's access key, numeric code and check digit, asked of the closed NF-e component before
// any group is built. The key's year and month are those of the note's issue date-time, so a note
// dated in another month than today keeps a key the authority accepts.
#include <QString>

#include "emission/assembly/RegrasIdentificacao.h"

struct EstadoEmissao;

struct PedidoChave {
  QString cUF;               // the issuer's state code, two digits
  QString dhEmi;             // the note's issue date-time text ("YYYY-MM-DD...")
  TelaIdentificacao nota;    // series, model and emission form
  QString codigoSeguranca;   // the installation's security text (secret)
};

// True when the component created the key; the key state of `estado` then holds it. The issuer's
// document is reduced to its digits and an empty number becomes "0000001", both stored back.
// A refusal counts one validation error and shows the component's message.
bool geraChaveAcessoFlexDocs(EstadoEmissao& estado, PedidoChave pedido, QString& cnpjEmitente,
                             QString& numeroDaNota);
