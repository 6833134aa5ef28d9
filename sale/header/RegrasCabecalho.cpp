/*
 * Works from its arguments alone and keeps no state between calls. somenteDigitos is the shared
 * base: it strips a text to digits and, when its result is compared with the input, tells whether
 * the text was nothing but digits. Refusals come back as a text to show, empty when accepted, and
 * only preencherDestinatario writes into an object of the caller's.
 */
#include "sale/header/RegrasCabecalho.h"

#include <cmath>

#include "platform/helpers/DigitosVerificadores.h"

namespace cabecalho {

QString somenteDigitos(const QString& texto) {
  QString d;
  for (QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
  return d;
}

bool destinatarioNaoContribuinte(const QString& digitos, const QString& ie, int indIEDest) {
  // An empty registration decides before the indicator is looked at. Here indIEDest 1 marks a
  // non-contributor, while the "1" written to _indIEDest below goes with a registration.
  if (digitos.size() == 11 || ie.trimmed().isEmpty()) return true;
  return digitos.size() == 14 && indIEDest == 1;
}

// Issued on 01/03, a note still passes with the server on 31/03 and is refused on 01/04.
bool dataDeEmissaoAceita(const QDate& emissao, const QDate& servidor) { return !(servidor > emissao.addDays(30)); }

QString documentosDoTipo(int tipo, bool temNFCe, bool temPedido, bool temPrevenda) {
  if (tipo == 0 && !temNFCe)
    return QStringLiteral("Este tipo de lançamento só é válido quando pelo menos um cupom fiscal estiver selecionado.");
  if ((tipo == 1 || tipo == 3) && !temPedido)
    return QStringLiteral("Este tipo de lançamento só é válido quando pelo menos um pedido ou O.S. estiver selecionado.");
  if (tipo == 4 && !temPrevenda)
    return QStringLiteral("Este tipo de lançamento só é válido quando pelo menos uma prevenda estiver selecionado.");
  return QString();
}

QString formatarDocumento(const QString& documento) {
  const QString d = QString(documento).remove(QLatin1Char(' '));
  if (d.size() == 14 && somenteDigitos(d) == d)
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
  if (d.size() == 11 && somenteDigitos(d) == d)
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
  return d;
}

bool ValidaCpfCnpj(const QString& texto) {
  // All zeros stop here, as does a number too long for 64 bits, since toLongLong then gives 0.
  if (texto.isEmpty() || somenteDigitos(texto) != texto || somenteDigitos(texto).toLongLong() <= 0) return false;
  if (texto.size() == 11) return CpfEhValido(texto);
  if (texto.size() == 14) return CnpjEhValido(texto);
  return false;
}

bool freteArredondadoZero(Currency valor) { return std::nearbyint(valor.toDouble()) == 0.0; }

void preencherDestinatario(TDestinatario2G& d, const CabecalhoNFe& c) {
  const DestinatarioNFe& r = c.destinatario;
  d._CODIGO = QString::number(r.codigo);
  d._xNome = r.razaoSocial.isEmpty() ? r.nome : r.razaoSocial;
  // The length picks the field; a document of any other length leaves both empty.
  d._CNPJ = r.cpfCnpj.size() == 14 ? r.cpfCnpj : QString();
  d._CPF = r.cpfCnpj.size() == 11 ? r.cpfCnpj : QString();
  d._idEstrangeiro = r.idEstrangeiro;
  d._IE = r.ie;
  d._xLgr = r.endereco;
  d._nro = r.numero;
  d._xBairro = r.bairro;
  d._cMun = r.codigoMunicipio;
  d._xMun = r.cidade;
  d._UF = r.uf;
  d._CEP = r.cep;
  d._cPais = r.cPais;
  d._xPais = r.xPais;
  d._fone = somenteDigitos(r.telefone);
  d._email = r.email;
  d._observacao = r.observacao;
  d._codigoVendedor = QString::number(c.codigoVendedor);
  d._idDest = r.idDest;
  d._naoContribuinteICMS = r.naoContribuinteICMS;
  // The recipient's indicators: a contributor has its state registration; anyone else buys as the
  // final consumer (left empty, the note said contributor without the registration and was refused).
  const bool contribuinte = !somenteDigitos(r.ie).isEmpty();
  // A registration text without digits, such as "ISENTO", counts as none and gives "9" and 1.
  d._indIEDest = contribuinte ? QStringLiteral("1") : QStringLiteral("9");
  d._indFinal = contribuinte ? 0 : 1;
}

}  // namespace cabecalho
