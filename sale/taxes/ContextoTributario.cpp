/*
 * Turns the typed texts of the screen snapshot into numbers and answers the yes-or-no questions
 * the tax steps ask about the note and the company. Both are asked many times per item, so both
 * remember their answers: numbers in a small store per thread, company answers inside the context
 * until the company or the key source changes. The run's filter for repeated warnings is here too.
 */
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

// The steps read the same few boxes for every item: the last texts read are kept with their numbers.
std::optional<double> lido(const QString& texto) {
  struct Lido {
    QString texto;
    std::optional<double> valor;
  };
  if (texto.isEmpty()) return std::nullopt;  // an empty box is no number
  // One store per thread, so no lock is needed. It is a ring of 16: the seventeenth different text
  // overwrites the oldest slot. Texts that are no number are kept as well.
  thread_local std::array<Lido, 16> lidos;
  thread_local std::size_t proximo = 0;
  for (const Lido& l : lidos)
    if (!l.texto.isNull() && (l.texto.isSharedWith(texto) || l.texto == texto)) return l.valor;
  Lido& l = lidos[proximo];
  proximo = (proximo + 1) % lidos.size();
  l = {texto, lerTexto(texto)};
  return l.valor;
}
}  // namespace

double CaixaDigitada::valor() const { return lido(texto).value_or(0); }
bool CaixaDigitada::ehNumero() const { return lido(texto).has_value(); }
CaixaDigitada CaixaDigitada::de(double v) { return {formatarNumeroBr(v, 4, false), true}; }

bool ContextoTributario::isNotaDeVenda() const {
  if (isNFC()) return true;
  return dest.existe && (tipoLancamento == 2 || tipoLancamento == 4 || tipoLancamento == 6) && natureza == 0;
}

bool ContextoTributario::aNotaIsServico() const {
  return nfe() && janelaDestinatario && (tipoLancamento == 3 || tipoLancamento == 5 || tipoLancamento == 6);
}

// Small numbers use the array and skip building a string per call; others, or a context without a
// key source, go to the text overload.
bool ContextoTributario::chave(int numero) const {
  if (!chaves || numero < 0 || numero >= static_cast<int>(m_cacheNumero.size()))
    return chave(QString::number(numero));
  validarCache();
  if (m_cacheNumero[numero] == 0) m_cacheNumero[numero] = chave(QString::number(numero)) ? 2 : 1;
  return m_cacheNumero[numero] == 2;
}

// Must run before any kept answer is read, since each depends on the key source, company key and
// CNPJ. A change in one of them drops all answers.
void ContextoTributario::validarCache() const {
  // Texts kept from the last look are mostly the very same data (literals and empty texts too).
  const auto igual = [](const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
  };
  if (m_cacheFonte == chaves && igual(m_cacheEmpresa, vEmpresa) && igual(m_cacheCnpj, cnpjEmitente)) return;
  m_cache.clear();
  m_cacheNumero.fill(0);
  m_cacheFonte = chaves;
  m_cacheEmpresa = vEmpresa;
  m_cacheCnpj = cnpjEmitente;
}

bool ContextoTributario::consultarCache(const QString& nome, bool& resposta) const {
  validarCache();
  const auto it = m_cache.constFind(nome);
  if (it == m_cache.cend()) return false;
  resposta = *it;
  return true;
}

bool ContextoTributario::chave(const QString& nome) const {
  if (!chaves) return false;
  bool r = false;
  if (consultarCache(nome, r)) return r;
  const QString valor = chaves->chaveCliente(nome);
  // An unconfigured key comes back empty and never matches, even when vEmpresa is empty too.
  r = !valor.isEmpty() && vEmpresa.toUpper() == valor.toUpper();
  m_cache.insert(nome, r);
  return r;
}

bool ContextoTributario::cnpjNaLista(const QString& regra) const {
  if (!chaves || cnpjEmitente.isEmpty()) return false;
  // The prefix keeps rule names apart from key names, as both share m_cache.
  const QString k = QStringLiteral("cnpj:") + regra;
  bool r = false;
  if (consultarCache(k, r)) return r;
  r = chaves->cnpjs(regra).contains(cnpjEmitente);
  m_cache.insert(k, r);
  return r;
}

void AvisosDeUmaExecucao::avisar(const QString& texto, const QString& titulo) {
  // Only the text is remembered: the same text under another title is not shown again.
  if (!m_avisos || m_mostrados.contains(texto)) return;
  m_mostrados.insert(texto);
  m_avisos->avisar(texto, titulo);
}

// Without a screen the answer is No. Answers are not remembered here, so each call asks.
bool AvisosDeUmaExecucao::perguntarST(const QString& titulo) { return m_avisos && m_avisos->perguntarST(titulo); }
