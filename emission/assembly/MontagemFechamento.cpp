/*
 * Builds the closing groups of a note from the snapshot m_t: transport, totals, additional
 * information and technical contact. Amounts arrive in two forms, typed text that dinheiro parses
 * and calculated totals that real converts to double. A consumer note takes a reduced path through
 * several groups, and a group that does not apply is built from empty values. The free functions
 * at the end copy vehicle details and tidy text.
 */
#include "emission/assembly/MontagemFechamento.h"

#include "platform/core/FiltroTexto.h"

using namespace nota;

namespace {

// A typed amount; 0 when it is not a number.
double dinheiro(const QString& texto) {
  // Dots are thousands marks and the comma is the decimal one: "1.234,56" becomes "1234.56". The
  // dots must go first, or the converted comma would be removed with them. The result is rounded
  // to four places.
  QString t = texto.trimmed();
  t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? qRound64(v * 10000) / 10000.0 : 0;
}

double real(Currency c) { return c.toDouble(); }

// The states that ask for the technical contact in every note.
const QList<int> kUFsComResponsavel = {13, 17, 26, 41, 42, 50};

}  // namespace

Ref<TTransportador2G> MontagemFechamento::getTransportadorFD() const {
  TTransportador2G t;
  const auto& tr = m_t.transporte;
  // No transport form, choice 5 or a negative choice (nothing selected) all become code "9", no
  // freight.
  const bool semFrete = !tr.comFormulario || tr.frete == 5 || tr.frete < 0;
  t._modFrete = semFrete ? QStringLiteral("9") : QString::number(tr.frete);
  t._transporta = getTransporta();
  t._veicTransp = getVeicTransp();
  t._vol = getVol();
  return TTransportador2G::Novo(std::move(t));
}

Ref<TTransporta> MontagemFechamento::getTransporta() const {
  const auto& tr = m_t.transporte;
  // The name decides: when it is blank the whole group stays empty, even if a document was typed.
  if (!tr.comFormulario || tr.transportadora.trimmed().isEmpty()) return TTransporta::Novo({});
  TTransporta t;
  // Fewer than 12 typed characters is a CPF; a CNPJ is typed longer, punctuation included.
  (tr.documento.size() < 12 ? t._CPF : t._CNPJ) = somenteDigitos(tr.documento);
  t._xNome = tr.transportadora;
  t._IE = tr.ie;
  t._xEnder = tr.endereco;
  t._xMun = tr.cidade;
  t._UF = tr.uf;
  return TTransporta::Novo(std::move(t));
}

Ref<TVeicTransp> MontagemFechamento::getVeicTransp() const {
  // The vehicle goes out only when the recipient is in the emitter's state, and never on a
  // consumer note.
  if (m_t.isNFC || m_t.ufDestinatario != m_t.vEstado) return TVeicTransp::Novo({});
  return TVeicTransp::Novo({m_t.transporte.placa, m_t.transporte.ufPlaca, m_t.transporte.rntc});
}

Ref<TVol> MontagemFechamento::getVol() const {
  TVol v;
  // A consumer note leaves the volume fields at their defaults but still carries both weights.
  if (!m_t.isNFC) {
    v._qVol = dinheiro(m_t.qtdVolumes);
    v._esp = m_t.especie;
    v._marca = m_t.marca;
    v._nVol = m_t.numeracao;
  }
  v._pesoB = real(m_t.totais._vPesoBruto);
  v._pesoL = real(m_t.totais._vPesoLiquido);
  return TVol::Novo(std::move(v));
}

// Freight is taken from the form for both models, while insurance and other expenses are zero on a
// consumer note.
Ref<TtotalICMS400> MontagemFechamento::getTotaisFD() const {
  const TImpostosNF& n = m_t.totais;
  TtotalICMS400 t;
  t._vBC = real(n._vBcIcmsProdutos);
  t._vICMS = real(n._vIcmsProdutos);
  t._vBCST = real(n._vBcIcmsSTProdutos);
  t._vST = real(n._vIcmsSTProdutos);
  t._vProd = real(n._vTotalProdutos);
  t._vFrete = dinheiro(m_t.vlFrete);
  t._vSeg = m_t.isNFC ? 0 : dinheiro(m_t.vlSeguro);
  t._vDesc = real(n._vDesconto);
  t._vII = real(n._vIIProdutos);
  // Returned IPI has its own total, so the ordinary one is zeroed: with 10.00 returned, _vIPI is 0
  // and _vIPIDevol 10.00.
  t._vIPI = n._vIPIDevol > 0 ? 0 : real(n._vIpiProdutos);
  t._vPIS = real(n._vPisProdutos);
  t._vCOFINS = real(n._vCofinsProdutos);
  t._vOutro = m_t.isNFC ? 0 : dinheiro(m_t.outrasDespesas);
  t._vNF = real(n._vTotalNF);
  t._vTotTrib = real(n._vTotalTributos);
  t._vICMSDeson = real(n._vIcmsDesonerado);
  t._vICMSUFDest_Opc = real(n._vICMSUFDest_Opc);
  t._vICMSUFRemet_Opc = real(n._vICMSUFRemet_Opc);
  t._vFCPUFDest_Opc = real(n._vFCPUFDest_Opc);
  t._vFCP = n._vFCP;
  t._vFCPST = n._vFCPST;
  t._vFCPSTRet = n._vFCPSTRet;
  t._vIPIDevol = n._vIPIDevol;
  return TtotalICMS400::Novo(t);
}

Ref<TInfAdic2G> MontagemFechamento::getInfAdic2GFD() const {
  if (m_t.isNFC) return TInfAdic2G::Novo({}, m_t.obsDanfNFC, {}, {}, {});
  const QString separador = m_t.danfSemLinhas ? QStringLiteral(";") : QStringLiteral("***");
  // The tax text comes first and brings its own separator: "T" with lines "a" and "b" gives
  // "T;a;b" or "T***a***b".
  QString texto = m_t.comTributos ? m_t.tributos + separador : QString();
  texto += m_t.memoAdicional.join(separador);
  return TInfAdic2G::Novo({}, texto, {}, {}, {});
}

Ref<TinfRespTec> MontagemFechamento::getInfRespTec() const {
  // The emitter's numeric state code is what counts; for a state off the list the contact is left
  // empty.
  if (!valorNaLista(m_t.cUFEmitente, kUFsComResponsavel)) return TinfRespTec::Novo({});
  return TinfRespTec::Novo({m_t.respTecCNPJ, m_t.respTecContato, m_t.respTecEmail, m_t.respTecFone, {}, {}, {}});
}

int MontagemFechamento::getTipoEnvioNF() const {
  if (!m_t.isNFC) return 1;
  // For a consumer note 0 means no choice was made and becomes 4.
  return m_t.tipoDanfNfc != 0 ? m_t.tipoDanfNfc : 4;
}

Ref<TVeicProd2G> getVeicProdFD(const VeiculoDaTela& v) {
  TVeicProd2G p;
  p._tpOp = v.tpOp;
  p._chassi = v.chassi;
  p._cCor = v.cCor;
  p._xCor = v.xCor;
  p._pot = v.pot;
  p._cilin = v.cilin;
  p._pesoL = v.pesoL;
  p._pesoB = v.pesoB;
  p._nSerie = v.nSerie;
  p._tpComb = v.tpComb;
  p._nMotor = v.nMotor;
  p._CMT = v.CMT;
  p._dist = v.dist;
  p._anoMod = v.anoMod;
  p._anoFab = v.anoFab;
  p._tpPint = v.tpPint;
  // The left() cuts keep only the leading code of the text: two characters here, one for the other
  // fields cut this way.
  p._tpVeic = v.tpVeic.left(2);
  p._espVeic = v.espVeic.left(1);
  p._VIN = v.VIN;
  // The form's value is zero-based and the code starts at 1, so 0 becomes "1".
  p._condVeic = QString::number(v.condVeic + 1);
  p._Cmod = v.cMod;
  p._cCorDENATRAN = v.cCorDENATRAN.left(1);
  p._lota = v.lota;
  p._tpRest = v.tpRest.left(1);
  return TVeicProd2G::Novo(std::move(p));
}

QString removerEspacosDuplos(const QString& texto) {
  QString r = texto;
  // One pass only halves a run of spaces, so it repeats: five become three, then two, then one.
  // The original length caps the number of passes.
  for (qsizetype i = 0; i < texto.size() && r.contains(QLatin1String("  ")); ++i)
    r.replace(QLatin1String("  "), QLatin1String(" "));
  r.remove(QChar(31));
  return r;
}

bool valorNaLista(int valor, const QList<int>& lista) { return lista.contains(valor); }
