/*
 * Seeds a settings file from a table of section and key pairs, adds one key that starts with a
 * value, and then has ConfiguracaoVandrel obtain the cash-register number. The database is reached
 * only through the callback given for that number. The file's existence is tested first, so the
 * call returns before any write when there is one.
 */
#include "app/startup/VandrelInicial.h"

#include <QDir>

#include "platform/helpers/RotinasBanco.h"
#include "platform/core/ConfiguracaoVandrel.h"

namespace {

struct Chave {
  const char* secao;
  const char* chave;
};

// What the login reads, in its reading order; empty is each key's "not configured" value.
constexpr Chave kChavesDoLogin[] = {
    {"Porta_Balanca", "porta"},     {"MARCA_BALANCA", "tipo"},
    {"VELOCIDADE_PORTA_BALANCA", "velocidade"},
    {"TEF_HIPERCARD", "Path"},      {"TEF_HIPERCARD", "EXE"},
    {"IMP_FISCAL", "flag"},         {"PORTAIMP", "Porta"},
    {"MOSTRA_ENDERECO", "flag"},    {"VELOCIDADE PORTA EPSON", "velocidade"},
    {"numeroSerieCertificado", "numeroSerie"}, {"numeroTokenCertificado", "numeroToken"},
    {"usaCertificadoDigital", "flag"}, {"NOTA", "Marca"}, {"NOTA", "Especie"},
};

}  // namespace

bool criarVandrelIniSeFaltar(db::Connection& c, const QString& pasta) {
  const ConfiguracaoVandrel ini(QDir(pasta).filePath(ConfiguracaoVandrel::nomeArquivo()));
  if (ini.existe()) return false;
  // Sections and keys are written exactly as spelled in the table, spaces included, as in
  // "VELOCIDADE PORTA EPSON".
  for (const Chave& k : kChavesDoLogin) ini.gravar(QString::fromLatin1(k.secao), QString::fromLatin1(k.chave), QString());
  ini.gravar(QStringLiteral("dllIntegracaoNF"), QStringLiteral("integrador"), QStringLiteral("1"));
  (void)ini.obterNumeroDoCaixa([&c] { return ProximoCaixaLivre(c); });
  return true;
}
