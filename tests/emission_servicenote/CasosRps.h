/*
 * Supplies one fixed service note, filled as the screen would fill it, so that tests of the RPS
 * can compare their output with known text.
 */
#pragma once
// The fixture service note of the RPS tests: a company taker in Porto Velho, one service at 5 %.
#include "emission/servicenote/RpsProprio.h"

namespace servicoteste {

// The amounts agree with each other: 1.5 units at 100 make 150,00, and 5 % of that is the 7,50 of
// ISSQN.
inline NotaServicoTela notaFixa() {
  NotaServicoTela n;
  n.numeroDaNota = QStringLiteral("00042");
  n.serie = QStringLiteral("1");
  n.vTipoEmpresa = QStringLiteral("R");
  n.EdtSubTotal = QStringLiteral("150,00");
  n.EdtvlPIS = QStringLiteral("0,98");
  n.EdtvlCOFINS = QStringLiteral("4,50");
  n.EdtValorINSS = QStringLiteral("0,00");
  n.EdtValorIR = QStringLiteral("0,00");
  n.edtValorCSLL = QStringLiteral("0,00");
  n.EdtValorISSQN = QStringLiteral("7,50");
  n.EdtBaseCalculoISSQN = QStringLiteral("150,00");
  n.EdtTotal = QStringLiteral("150,00");
  n.itens << ItemServicoRps{QStringLiteral("Manutenção de computador"), QStringLiteral(" 1401 "), 5, 1.5, 100,
                            Currency::fromDouble(150)};
  // The taker's data stay as typed, with punctuation, an ampersand and blanks around the e-mail,
  // so a test sees what the RPS code makes of them.
  n.tomador = {QStringLiteral("22.333.444/0001-81"), QString(), QString(), QStringLiteral("CLIENTE & FILHOS LTDA"),
               QStringLiteral("RUA DAS FLORES"), QStringLiteral("10"), QStringLiteral("CENTRO"), QStringLiteral("1100205"),
               QStringLiteral("RO"), QStringLiteral("76.801-000"), QStringLiteral("(69) 3221-0000"),
               QStringLiteral(" cliente@exemplo.com.br ")};
  n.cnpjEmitente = QStringLiteral("11.222.333/0001-81");
  n.imEmitente = QStringLiteral("123456");
  n.cdMunicipioDoEmitente = QStringLiteral("1100205");
  // A fixed clock keeps the issue date in the RPS the same on each run.
  n.agora = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5));
  n.namespaceAbrasf = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
  return n;
}

}  // namespace servicoteste
