#pragma once

#include <QString>

class TInfEventoCollectionItem;
class TSignature;
class TinutNFe;

#include <string>

namespace auxmsg {

// A valid access key of the given parts (issue date 2024-05, code 12345678, normal emission).
QString Chave(int cUF, const QString &cnpjCpf14, int modelo, int serie, int nNF);

// Validation of a message against a schema file of the NF-e package; empty when valid.
std::string ErrosSchema(const QString &xml, const QString &arquivoXsd);

// Offsets of the states' own table, whatever the machine's zone.
void UsarFusoDasUFs();

// Placeholder signature values that satisfy the schema types.
QString DigestFicticio();
QString AssinaturaFicticia();
// Placeholder signature block with the given reference; for an event, the reference of its Id.
void AssinarFicticio(TSignature &assinatura, const QString &uri);
void AssinarFicticio(TInfEventoCollectionItem &evento);

// An inutilização of numbers 10 to 12 of series 1, model 55, in São Paulo (2024), homologation.
TinutNFe InutilizacaoDeExemplo();

inline const QString kCNPJ = QStringLiteral("11222333000181");
inline const QString kCPF = QStringLiteral("11144477735");

}  // namespace auxmsg
