#include "sale/items/AmbienteItens.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGQuelvar.h"

namespace {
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
