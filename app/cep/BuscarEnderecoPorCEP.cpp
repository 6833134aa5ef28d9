/*
 * Looks a postal code up over HTTPS and fills an address record from the reply. The request
 * address is built first, then fetched directly and, if that gives nothing, once more through a
 * configured proxy. The body is turned into text and cut into values, and the record is written
 * only when enough of them are present. Everything a call needs travels in its arguments, so two
 * calls share nothing but a constant table of letter codes.
 */
#include "app/cep/BuscarEnderecoPorCEP.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <curl/curl.h>

#include "platform/helpers/RotinasTexto.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/core/Caminhos.h"
#include "platform/core/PaginaCodigo.h"

namespace {

// Returning less than was given ends the transfer: an answer past the cap is never kept.
size_t receber(char* dados, size_t tamanho, size_t n, void* destino) {
  auto* corpo = static_cast<QByteArray*>(destino);
  const auto bytes = static_cast<qsizetype>(tamanho * n);
  // Tested before the append, so the body never grows past 8192 bytes: with 8000 held, a block of
  // 193 is refused, curl ends with a write error and obter returns nothing.
  if (corpo->size() + bytes > kRespostaCEPMaxima) return 0;
  corpo->append(dados, bytes);
  return tamanho * n;
}

// One GET; nothing when the transfer fails or the server does not answer 200.
std::optional<QByteArray> obter(const QString& endereco, const ServicoCEP& s, bool viaProxy) {
  CURL* curl = curl_easy_init();
  if (!curl) return std::nullopt;
  QByteArray corpo;
  const QByteArray url = endereco.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Stops a reply whose announced length is over the cap; receber covers a reply that announces
  // none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kRespostaCEPMaxima));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receber);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &corpo);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s.tempoLimiteMs);
  // Keeps curl from using signals for its timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray ca = QFile::encodeName(s.arquivoCA);
  if (!s.arquivoCA.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
  const QByteArray proxy = s.proxy.toUtf8(), usuario = s.proxyUsuario.toUtf8(), senha = s.proxySenha.toUtf8();
  if (viaProxy) {
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, 8080L);
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, usuario.constData());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, senha.constData());
  } else {
    // An empty string, unlike leaving the option out, also keeps curl from taking a proxy out of
    // the environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  }
  const CURLcode r = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // Redirects are not followed, as that option stays off, so a 301 counts as no answer too.
  if (r != CURLE_OK || status != 200) return std::nullopt;
  return corpo;
}

}  // namespace

// Trailing slashes are dropped so that the path is joined by exactly one: base "b//" and CEP
// "01310-100" give "b/web_cep.php?cep=01310100&formato=query_string".
QString enderecoDaConsulta(const QString& base, const QString& cep) {
  QString raiz = base;
  while (raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
  QUrlQuery consulta;
  consulta.addQueryItem(QStringLiteral("cep"), QString::fromLatin1(QUrl::toPercentEncoding(ManterSomenteDigitos(cep))));
  consulta.addQueryItem(QStringLiteral("formato"), QStringLiteral("query_string"));
  return raiz + QStringLiteral("/web_cep.php?") + consulta.toString(QUrl::FullyEncoded);
}

QString decodificarPercentuais(const QString& texto) {
  static const QList<QPair<QString, QString>> codigos = {
      {QStringLiteral("%F4"), QStringLiteral("Ô")}, {QStringLiteral("%E1"), QStringLiteral("Á")},
      {QStringLiteral("%E7"), QStringLiteral("Ç")}, {QStringLiteral("%E9"), QStringLiteral("É")},
      {QStringLiteral("%E3"), QStringLiteral("Ã")}, {QStringLiteral("%E2"), QStringLiteral("Â")}};
  QString r;
  for (int i = 0; i < texto.size(); ++i) {
    // A code takes three characters, so a '%' among the last two is copied as it is. The
    // comparison is in upper case: "%e7" and "%E7" both give "Ç".
    if (texto[i] == QLatin1Char('%') && i + 2 < texto.size()) {
      const QString codigo = texto.mid(i, 3).toUpper();
      bool achou = false;
      for (const auto& [de, para] : codigos) {
        if (codigo == de) {
          r += para;
          // With the loop's own step this passes all three characters of the code.
          i += 2;
          achou = true;
          break;
        }
      }
      if (achou) continue;
    }
    r += texto[i];
  }
  return r;
}

bool lerRespostaCEP(const QString& resposta, TEnderecoCEP& endereco) {
  const QStringList linhas = QString(resposta).replace(QLatin1Char('&'), QLatin1Char('\n')).toUpper().split(QLatin1Char('\n'));
  QStringList valores;
  int iguais = 0;
  for (const QString& linha : linhas) {
    const int p = linha.indexOf(QLatin1Char('='));
    if (p < 0) continue;
    // Values are kept from the third '=' on, which skips the first two pairs: "a=1&b=2&c=sp&d=x"
    // yields "SP" and "X". An empty value still takes its place, so the positions read below do
    // not shift.
    iguais += static_cast<int>(linha.count(QLatin1Char('=')));
    if (iguais >= 3) valores << linha.mid(p + 1).trimmed();
  }
  if (valores.size() < 5) return false;
  endereco.uf = valores[0];
  endereco.cidade = decodificarPercentuais(valores[1]);
  endereco.bairro = decodificarPercentuais(valores[2]);
  endereco.logradouro = decodificarPercentuais(valores[3] + QLatin1Char(' ') + valores[4]);
  return true;
}

void BuscarEnderecoPorCEP(const QString& cep, TEnderecoCEP& endereco, const ServicoCEP& servico) {
  if (cep.isEmpty()) return;
  try {
    const QString url = enderecoDaConsulta(servico.endereco, cep);
    auto resposta = obter(url, servico, false);
    // Each attempt has its own time limit, so with the default of 15000 ms a call can block for
    // about 30 seconds.
    if (!resposta && !servico.proxy.isEmpty()) resposta = obter(url, servico, true);
    if (!resposta) return;
    // The service answers in Latin-1 and percent-codes the accented letters.
    lerRespostaCEP(deWindows1252(*resposta), endereco);
  } catch (const std::exception&) {
  }
}

void BuscarEnderecoPorCEP(const QString& cep, TEnderecoCEP& endereco, const QString& vProxyUsuario,
                          const QString& vProxySenha) {
  const ConfiguracaoInstalacao conf(PastaDoPrograma());
  // The time limit and the CA file are not set here and keep the defaults of ServicoCEP.
  ServicoCEP s;
  s.endereco = conf.servicoCEP();
  s.proxy = conf.proxyCEP();
  s.proxyUsuario = vProxyUsuario;
  s.proxySenha = vProxySenha;
  BuscarEnderecoPorCEP(cep, endereco, s);
}
