/*
 * Answers which customer rules apply, by comparing the company and issuer in the sale's state with
 * the installation's keys, and keeps the note's quantity field up to date for one of those rules.
 */
#include "sale/items/AmbienteItens.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGQuelvar.h"
#include "platform/core/NumeroBr.h"
#include "sale/items/FormatosItem.h"
#include "sale/totals/DescontosDaVenda.h"

namespace {
// A blank key matches nothing, not even an empty company name.
bool mesmaChave(const QString& empresa, const QString& chave) {
  return !chave.trimmed().isEmpty() && empresa.toUpper() == chave.trimmed().toUpper();
}
}  // namespace

bool AmbienteItens::chaveCliente(int n) const {
  return mesmaChave(estado.vEmpresa, TChavesInstalacao::instancia().chaveCliente(n));
}

bool AmbienteItens::chaveCliente(const QString& nome) const {
  return mesmaChave(estado.vEmpresa, TChavesInstalacao::instancia().chaveCliente(nome));
}

bool AmbienteItens::referenciaInterna() const {
  return TNEGQuelvar::procurarProdutoPelaReferenciaInterna(estado.vEmpresa, estado.cnpjEmitente);
}

bool AmbienteItens::cnpjNaRegra(const char* regra) const {
  return TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(regra)).contains(estado.cnpjEmitente);
}

bool AmbienteItens::regraDaChave13() const { return chaveCliente(13) && descontos && descontos->isNotaDeVenda(estado); }

void AmbienteItens::somarQuantidadeNota(bool somar, double quantidade) {
  if (balcao() || !regraDaChave13()) return;
  // The field itself holds the running total: "10" plus 3 becomes 13, and removing 3 brings it
  // back to 10.
  const double total = itens::valorDoTexto(visao.textoDoCampo(QStringLiteral("EdtQtdNota"))) + (somar ? quantidade : -quantidade);
  visao.definirTextoDoCampo(QStringLiteral("EdtQtdNota"), formatarNumeroBr(total, 0, false));
}
