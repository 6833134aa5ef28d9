/*
 * Turns a customer into the nine texts of the participant register and maps each slot to its field
 * number.
 */
#include "domain/registrations/Cliente.h"

FotoSped fotoSped(const DadosCliente& d) {
  return {d.nome,
          d.juridica ? d.cnpj : QString(),
          d.juridica ? QString() : d.cpf,
          d.juridica ? d.inscricaoEstadual : d.inscricaoProdutor,
          d.cdMunicipio,
          d.logradouro,
          d.numero,
          d.complemento,
          d.bairro};
}

QString campoSped(int slot) {
  static const char* const kCampos[9] = {"03", "05", "06", "", "08", "10", "11", "12", "13"};
  // A slot outside 0 to 8 gives an empty text.
  return slot >= 0 && slot < 9 ? QString::fromLatin1(kCampos[slot]) : QString();
}
