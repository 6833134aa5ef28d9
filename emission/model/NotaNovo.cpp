// The constructors that clean their fields as they store them.
#include "emission/model/Nota.h"

namespace nota {

// Works on its own by-value copy, so the caller's struct stays unchanged. The fields not named
// here are stored as given, including the texts that already hold XML fragments.
Ref<TProduto400> TProduto400::Novo(TProduto400 c) {
  c._xProd = plano(c._xProd);
  c._NCM = digitos(c._NCM);
  c._vDesc = duasCasas(c._vDesc);
  return std::make_shared<TProduto400>(std::move(c));
}

// Sets fields by name instead of by position because the optional percentages sit between _descANP
// and _CODIF in the struct. Those optionals keep their defaults.
Ref<TComb> TComb::Novo(const QString& cProdANP, const QString& descANP, const QString& CODIF, double qTemp,
                       const QString& UFCons, double qBCprod, double vAliqProd, double vCIDE) {
  TComb c;
  c._cProdANP = cProdANP;
  c._descANP = descANP;
  c._CODIF = CODIF;
  c._qTemp = qTemp;
  c._UFCons = UFCons;
  c._qBCprod = qBCprod;
  c._vAliqProd = vAliqProd;
  c._vCIDE = vCIDE;
  return std::make_shared<TComb>(std::move(c));
}

Ref<Ticms400> Ticms400::Novo(Ticms400 c) {
  // Whatever the caller filled in, the operation value and the two deferral figures are stored as
  // zero, and Ticms400::getXML passes them on that way.
  c._vICMSOp = c._pDif = c._vICMSDif = 0;
  // CST 51 without tax must not keep a base: with _vBC 100 and _vICMS 0 the base becomes 0, while
  // with _vICMS 18 it stays 100. Other CSTs keep their base even when the tax is zero.
  if (c._CST == QLatin1String("51") && c._vICMS <= 0) c._vBC = 0;
  return std::make_shared<Ticms400>(std::move(c));
}

Ref<TNFreferenciada> TNFreferenciada::Novo(TNFreferenciada c) {
  // Blanks around the referenced key would otherwise reach GeraRefNFe as part of it.
  c._refNFe = c._refNFe.trimmed();
  return std::make_shared<TNFreferenciada>(std::move(c));
}

Ref<Tidentificador202006> Tidentificador202006::Novo(Tidentificador202006 c) {
  c._natOpe = plano(c._natOpe);
  c._xJust = plano(c._xJust);
  return std::make_shared<Tidentificador202006>(std::move(c));
}

Ref<TEmitente2G> TEmitente2G::Novo(TEmitente2G c) {
  c._CNPJ = digitos(c._CNPJ);
  c._CPF = digitos(c._CPF);
  // The pointers refer to members of the local copy, so each assignment changes the struct that is
  // about to be stored. A new free-text field has to be added to this list to be cleaned.
  for (QString* t : {&c._xNome, &c._xFant, &c._xLgr, &c._xCpl, &c._xBairro, &c._xMun, &c._xPais}) *t = plano(*t);
  for (QString* t : {&c._IE, &c._IEST, &c._IM}) *t = digitos(*t);
  return std::make_shared<TEmitente2G>(std::move(c));
}

Ref<TEnderecoEntregaFD> TEnderecoEntregaFD::novo(const QString& CNPJ, const QString& CPF, const QString& xLgr,
                                                 const QString& nro, const QString& xCpl, const QString& xBairro,
                                                 const QString& cMun, const QString& xMun, const QString& UF,
                                                 const QString& IE, const QString& nome, const QString& CEP,
                                                 const QString& cPais, const QString& Pais, const QString& Fone,
                                                 const QString& email) {
  // The argument order here follows the struct, not the parameter list: IE and nome come after UF
  // in the signature but third and fourth in the fields. As they are all QString, a swap would
  // compile and put a value in the wrong tag.
  return std::make_shared<TEnderecoEntregaFD>(TEnderecoEntregaFD{CNPJ, CPF, IE, nome, xLgr, nro, xCpl, xBairro,
                                                                 cMun, xMun, UF, CEP, cPais, Pais, Fone, email});
}

Ref<TtotalICMS400> TtotalICMS400::Novo(TtotalICMS400 c) {
  // Gives the total's discount the same two-decimal treatment as the discount of each product, so
  // both are stored at the same precision.
  c._vDesc = duasCasas(c._vDesc);
  return std::make_shared<TtotalICMS400>(c);
}

Ref<TTransporta> TTransporta::Novo(TTransporta c) {
  c._CNPJ = digitos(c._CNPJ);
  c._CPF = digitos(c._CPF);
  c._xNome = plano(c._xNome);
  c._IE = digitos(c._IE);
  c._xMun = plano(c._xMun);
  return std::make_shared<TTransporta>(std::move(c));
}

// Goes through the text once and turns each pair of neighbouring spaces into one. Two spaces
// become one; three or four become two, because after a pair the scan goes on with the character
// that follows it. An empty text gives an empty result.
QString TInfAdic2G::TrimPalavra(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    r.append(texto[i]);
    if (texto[i] == u' ' && i + 1 < texto.size() && texto[i + 1] == u' ') ++i;
  }
  return r;
}

Ref<TInfAdic2G> TInfAdic2G::Novo(const QString& infAdFisco, const QString& infCpl, const QString& obsCont,
                                 const QString& obsFisco, const QString& procRef) {
  // The cut to 5000 characters comes last, so the limit counts the cleaned text and not the blanks
  // already removed. The other four texts are stored as received.
  const QString cpl = TrimPalavra(plano(infCpl)).trimmed().left(5000);
  return std::make_shared<TInfAdic2G>(TInfAdic2G{infAdFisco, cpl, obsCont, obsFisco, procRef});
}

// The groups are shared with the caller, not copied, and nothing is rendered here: a group changed
// after this call shows up in the XML when TNota::getXML runs. _versao is not a parameter and
// keeps its default.
Ref<TNota> TNota::Novo(const QString& id, Ref<Tidentificador202006> identificador, Ref<TEmitente2G> emitente,
                       Ref<TDestinatario2G> destinatario, Ref<TEnderecoEntregaFD> entrega,
                       Ref<QList<Ref<TProduto>>> produto, Ref<TtotalICMS400> totalICMS,
                       Ref<TTransportador2G> transporte, Ref<TInfAdic2G> infAdic, Ref<TCobr> cobr,
                       const QString& pag, Ref<TautXML> autXML, Ref<TExporta> exporta,
                       Ref<TinfRespTec> infRespTec) {
  auto n = std::make_shared<TNota>();
  n->_id = id;
  n->_identificador = std::move(identificador);
  n->_emitente = std::move(emitente);
  n->_destinatario = std::move(destinatario);
  n->_entrega = std::move(entrega);
  n->_produto = std::move(produto);
  n->_totalICMS = std::move(totalICMS);
  n->_transporte = std::move(transporte);
  n->_infAdic = std::move(infAdic);
  n->_cobr = std::move(cobr);
  n->_pag = pag;
  n->_autXML = std::move(autXML);
  n->_exporta = std::move(exporta);
  n->_infRespTec = std::move(infRespTec);
  return n;
}

}  // namespace nota
