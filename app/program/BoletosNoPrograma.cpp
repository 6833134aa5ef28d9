/*
 * Gathers the connection, e-mail settings and support telephone that the slip form needs, then
 * opens it for the instalments of one sale. The customer is settled first, since the instalment
 * query depends on it.
 */
#include "app/program/BoletosNoPrograma.h"

#include <stdexcept>

#include "app/program/EmailNoPrograma.h"
#include "boleto/app/BuscaObjetos.h"
#include "boleto/app/DAOBanco.h"
#include "domain/neg/NEGPessoa.h"
#include "platform/core/ArquivoIni.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "sale/state/EstadoPrincipal.h"

ServicosEmissaoBoleto servicosBoletoDoPrograma(db::Connection& c, const QString& pasta) {
  ServicosEmissaoBoleto s;
  // Only the address is kept, so the connection must outlive the returned services.
  s.conexao = &c;
  s.pastaDoPrograma = pasta;
  const ConfiguracaoEmail email = lerConfiguracaoEmail(pasta);
  const QString ini = ConfiguracaoInstalacao(pasta).arquivo();
  s.email = lerConfiguracaoEmailBoleto(ini, email.relay, email.remetente);
  s.telefoneSuporte = ArquivoIni(ini).lerTexto(QStringLiteral("Boleto"), QStringLiteral("Telefone"));
  return s;
}

void emitirBoletosDaVenda(db::Connection& c, const EstadoPrincipal& e, const QString& pasta, const QDate& de, const QDate& ate) {
  // Owns a customer loaded from the note's recipient; it is declared at function level so that the
  // plain pointer below stays valid until the form returns.
  std::unique_ptr<TPessoa> doDestinatario;
  TPessoa* cliente = e.clienteSelecionado.get();
  if (!cliente && e.dest) {
    bool ok = false;
    const int codigo = e.dest->_CODIGO.trimmed().toInt(&ok);
    if (ok) doDestinatario = TNEGPEssoa::getPessoa(c, codigo);
    // A code that is not a number skips the lookup, and a loaded person with code -1 counts as not
    // found; both end in the exception below.
    if (doDestinatario && doDestinatario->codigo != -1) cliente = doDestinatario.get();
  }
  if (!cliente) throw std::runtime_error("A venda não tem cliente para o boleto.");
  Lista<TParcela> parcelas = TNegParcela::getParcelas(c, *cliente, de, ate, TTipoParcela::tpReceber, e.numeroDaNota, QString());
  TBuscaObjeto::EmiteBoletoBancario(&parcelas, QString::number(e.vCodigoOperador), servicosBoletoDoPrograma(c, pasta));
}
