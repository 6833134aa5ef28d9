#pragma once
// The address of a postal code (CEP) from the outside postal-code service: an HTTPS GET of its page
// "web_cep.php" (cep, formato=query_string), retried once through the shop's proxy when the direct
// call fails. Only HTTPS with the server's certificate checked, and an answer of a few KB at most:
// a plain-http address or a longer answer is refused. Never reports a failure: on any problem the
// record stays as it was.
#include <QString>

struct TEnderecoCEP {
  QString uf, cidade, bairro, logradouro;
};

struct ServicoCEP {
  QString endereco;       // base address of the service
  QString proxy;          // host of the shop's proxy; empty: no retry through it
  QString proxyUsuario;   // basic authentication at the proxy
  QString proxySenha;
  long tempoLimiteMs = 15000;
  QString arquivoCA;      // extra CA bundle for the service's certificate (empty: the system's)
};

// The longest answer read; the service's line is about 200 bytes.
constexpr qsizetype kRespostaCEPMaxima = 8 * 1024;

void BuscarEnderecoPorCEP(const QString& cep, TEnderecoCEP& endereco, const ServicoCEP& servico);
// The service of the installation's settings, with the proxy user and password of the configuration row.
void BuscarEnderecoPorCEP(const QString& cep, TEnderecoCEP& endereco, const QString& vProxyUsuario,
                          const QString& vProxySenha);

// The answer read into the record (five values needed); false leaves it untouched.
bool lerRespostaCEP(const QString& resposta, TEnderecoCEP& endereco);
// "%F4" "Ô", "%E1" "Á", "%E7" "Ç", "%E9" "É", "%E3" "Ã", "%E2" "Â"; other codes are kept as sent.
QString decodificarPercentuais(const QString& texto);
// The request's address: only the digits of the CEP go into it, percent-encoded.
QString enderecoDaConsulta(const QString& base, const QString& cep);
