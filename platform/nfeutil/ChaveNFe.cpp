// The access key of a note: its fields checked, a random numeric code that is none of the forbidden
// ones, the check digit.
#include <QDate>
#include <QDateTime>

#include "dfe/signature/FxDFeUtil.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

// The field as a number when it has only digits and at most `tamanho` of them.
bool numero(const QString& t, int tamanho, int& valor) {
  // Callers pass at most 9 as tamanho, which keeps toInt from overflowing: 999999999 still fits in
  // an int. On refusal valor is left untouched.
  if (t.isEmpty() || t.size() > tamanho) return false;
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  valor = t.toInt();
  return true;
}

}  // namespace

int NFe_Util_2G_Interface::CriaChaveNFe2G(const QString& cUF, const QString& ano, const QString& mes,
                                          const QString& cnpj, const QString& modelo, const QString& serie,
                                          const QString& numeroNota, const QString& tpEmis,
                                          const QString& /*codigoSeguranca*/, QString& msgResultado, QString& cNF,
                                          QString& cDV, QString& chave) const {
  // The outputs are cleared before the checks, so a refusal with 5602 leaves no part of an earlier
  // key behind.
  cNF.clear();
  cDV.clear();
  chave.clear();
  int uf = 0, yy = 0, mm = 0, mod = 0, ser = 0, nro = 0, forma = 0, ignorado = 0;
  const auto recusar = [&](const QString& campo) {
    msgResultado = QStringLiteral("5602 - Chave de acesso não criada: %1 inválido").arg(campo);
    return 5602;
  };
  if (!numero(cUF, 2, uf) || uf < 11 || uf > 53) return recusar(QStringLiteral("código da UF"));
  // Two digits are required, so "5" is refused and "05" accepted.
  if (!numero(ano, 2, yy) || ano.size() != 2) return recusar(QStringLiteral("ano"));
  if (!numero(mes, 2, mm) || mm < 1 || mm > 12) return recusar(QStringLiteral("mês"));
  // Fourteen digits do not fit in an int, so the document is checked in two pieces: 7 and 7 for a
  // CNPJ, 7 and 4 for a CPF. The numbers themselves are discarded.
  if ((cnpj.size() != 14 && cnpj.size() != 11) || !numero(cnpj.left(7), 7, ignorado) ||
      !numero(cnpj.mid(7), 7, ignorado))
    return recusar(QStringLiteral("CNPJ/CPF"));
  if (!numero(modelo, 2, mod) || (mod != 55 && mod != 65)) return recusar(QStringLiteral("modelo"));
  if (!numero(serie, 3, ser)) return recusar(QStringLiteral("série"));
  if (!numero(numeroNota, 9, nro) || nro < 1) return recusar(QStringLiteral("número"));
  if (!numero(tpEmis, 1, forma) || forma < 1) return recusar(QStringLiteral("tipo de emissão"));
  // The key carries only year and month, so the day is fixed at 1; "24" and "03" give 1 March
  // 2024.
  const QDateTime mesDaChave(QDate(2000 + yy, mm, 1), QTime(0, 0));
  const int codigo = GerarCodigoAleatorio(nro);
  chave = MontarChaveAcesso(uf, mesDaChave, cnpj, ser, nro, forma, codigo, mod);
  // The fields before the numeric code take 2 + 4 + 14 + 2 + 3 + 9 + 1 = 35 characters, so it
  // starts at index 35; its 8 digits and the check digit complete the 44.
  cNF = chave.mid(35, 8);
  cDV = chave.right(1);
  msgResultado = QStringLiteral("5601 - Chave de acesso criada com sucesso");
  return 5601;
}
