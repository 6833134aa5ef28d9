#include "sale/taxes/ContextoTributario.h"

#include "platform/core/NumeroBr.h"
#include "sale/taxes/AvisosTributarios.h"

#include <cmath>

namespace {
std::optional<double> lerTexto(const QString& t) {
  const QString s = t.trimmed();
  if (s.isEmpty()) return std::nullopt;
  if (auto v = lerNumeroBr(s)) return v;
  bool ok = false;
  const double d = s.toDouble(&ok);  // a dot form written by a "0.00" format
  if (ok && std::isfinite(d)) return d;
  return std::nullopt;
}
}  // namespace

double CaixaDigitada::valor() const { return lerTexto(texto).value_or(0); }
bool CaixaDigitada::ehNumero() const { return lerTexto(texto).has_value(); }
CaixaDigitada CaixaDigitada::de(double v) { return {formatarNumeroBr(v, 4, false), true}; }

bool ContextoTributario::isNotaDeVenda() const {
  if (isNFC()) return true;
  return dest.existe && (tipoLancamento == 2 || tipoLancamento == 4 || tipoLancamento == 6) && natureza == 0;
}

bool ContextoTributario::aNotaIsServico() const {
  return nfe() && janelaDestinatario && (tipoLancamento == 3 || tipoLancamento == 5 || tipoLancamento == 6);
}

bool ContextoTributario::chave(int numero) const { return chave(QString::number(numero)); }

bool ContextoTributario::chave(const QString& nome) const {
  if (!chaves) return false;
  const QString valor = chaves->chaveCliente(nome);
  return !valor.isEmpty() && vEmpresa.toUpper() == valor.toUpper();
}

bool ContextoTributario::cnpjNaLista(const QString& regra) const {
  if (!chaves || cnpjEmitente.isEmpty()) return false;
  return chaves->cnpjs(regra).contains(cnpjEmitente);
}

void AvisosDeUmaExecucao::avisar(const QString& texto, const QString& titulo) {
  if (!m_avisos || m_mostrados.contains(texto)) return;
  m_mostrados.insert(texto);
  m_avisos->avisar(texto, titulo);
}

bool AvisosDeUmaExecucao::perguntarST(const QString& titulo) { return m_avisos && m_avisos->perguntarST(titulo); }
