/*
 * Resets parts of the shared emission state at separate moments, so clearing the note's texts
 * leaves the outcome flags of the send readable, and derives the month folder from the server
 * date.
 */
#include "emission/state/EstadoEmissao.h"

#include <QDate>

void EstadoEmissao::iniciarEnvio() {
  notaAutorizada = false;
  falhaRetorno = false;
  notaDenegada = false;
  notaPendente = false;
  totalErrosValidacao = 0;
}

void EstadoEmissao::limparNota() {
  xmlNotaGerada.clear();
  xmlEnviado.clear();
  xmlAutorizadoNF.clear();
  caminhoXmlDistribuicao.clear();
  chaveAcessoNF.clear();
  codigoNumericoNF.clear();
  digitoVerificadorNF.clear();
  protocoloNF.clear();
  dataHoraRecebimento.clear();
  statusLancto.clear();
}

void EstadoEmissao::cancelarTela() {
  // An off-line mode that the send did not switch on itself stays on.
  if (offLineAutomatico) {
    nfceOffline = false;
    offLineAutomatico = false;
  }
  notaDenegada = false;
}

QString EstadoEmissao::pastaDoMes() const {
  // The day comes first: 05/03/2024 gives "03-2024". An empty or malformed date gives an empty
  // folder name, which callers must expect.
  const QDate d = QDate::fromString(dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
  return d.isValid() ? d.toString(QStringLiteral("MM-yyyy")) : QString();
}
