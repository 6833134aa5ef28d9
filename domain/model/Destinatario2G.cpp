/*
 * Builds recipients in two layers: Novo cleans and stores the identity and address, and
 * NovoDestinatario calls it and then adds the sale data. Cleaning happens only here, on the way
 * in; the fields are public, so a later direct assignment bypasses it.
 */
#include "domain/model/Destinatario2G.h"

#include "platform/core/FiltroTexto.h"

namespace {
QString digitos(const QString& t) { return somenteDigitos(t).trimmed(); }
}  // namespace

// All twenty parameters are QString, so the compiler cannot notice two swapped arguments; check
// the order at each call.
std::unique_ptr<TDestinatario2G> TDestinatario2G::Novo(
    const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro, const QString& xNome,
    const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, const QString& cMun,
    const QString& xMun, const QString& UF, const QString& CEP, const QString& cPais, const QString& xPais,
    const QString& fone, const QString& indIEDest, const QString& IE, const QString& ISUF, const QString& IM,
    const QString& email) {
  auto d = std::make_unique<TDestinatario2G>();
  d->_CNPJ = digitos(CNPJ);
  d->_CPF = digitos(CPF);
  // Stored as given, since a foreign document may contain letters that the digit filter would
  // drop.
  d->_idEstrangeiro = idEstrangeiro;
  d->_xNome = textoPlano(xNome);
  d->_xLgr = textoPlano(xLgr);
  d->_nro = nro;
  d->_xCpl = textoPlano(xCpl);
  d->_xBairro = textoPlano(xBairro);
  d->_cMun = cMun;
  d->_xMun = textoPlano(xMun);
  d->_UF = UF;
  // Not filtered, unlike the documents: a CEP passed as 01310-100 keeps its hyphen.
  d->_CEP = CEP;
  d->_cPais = cPais;
  d->_xPais = textoPlano(xPais);
  d->_fone = digitos(fone);
  d->_indIEDest = indIEDest;
  // A text without digits, such as ISENTO, ends up empty.
  d->_IE = digitos(IE);
  d->_ISUF = ISUF;
  d->_IM = digitos(IM);
  d->_email = email;
  return d;
}

std::unique_ptr<TDestinatario2G> TDestinatario2G::NovoDestinatario(
    const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro, const QString& xNome,
    const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, const QString& cMun,
    const QString& xMun, const QString& UF, const QString& CEP, const QString& cPais, const QString& xPais,
    const QString& fone, const QString& indIEDest, const QString& IE, const QString& ISUF, const QString& IM,
    const QString& email, const QString& observacao, const QString& codigo, const QString& tipoDestinatario,
    const QString& tipoCliente, const QString& codigoVendedor, bool comprarNoCrediario, int indFinal,
    int idDest, bool naoContribuinteICMS) {
  auto d = Novo(CNPJ, CPF, idEstrangeiro, xNome, xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais,
                fone, indIEDest, IE, ISUF, IM, email);
  // The sale fields are stored unchanged, so accents in the remark survive.
  d->_observacao = observacao;
  d->_CODIGO = codigo;
  d->_tipoDestinatario = tipoDestinatario;
  d->_tipoCliente = tipoCliente;
  d->_codigoVendedor = codigoVendedor;
  d->_comprarAPrazo = comprarNoCrediario;
  d->_indFinal = indFinal;
  d->_idDest = idDest;
  d->_naoContribuinteICMS = naoContribuinteICMS;
  // _UFDestinatario is set by neither factory and stays empty until the caller fills it.
  return d;
}
