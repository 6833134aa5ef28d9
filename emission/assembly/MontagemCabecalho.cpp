/*
 * Turns one snapshot of the form, held by const reference as m_t, into the header groups of a
 * note. The getters keep nothing between calls and write nothing back, so the snapshot only has to
 * outlive the object. The identification draws on the others here for its nature text, dates and
 * references. Lookups such as the text of a CFOP reach this code as callbacks in the snapshot; one
 * that is unset gives empty text.
 */
#include "emission/assembly/MontagemCabecalho.h"

#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "emission/assembly/DataHoraNota.h"
#include "emission/classification/ClassificacaoVenda.h"
#include "platform/core/FiltroTexto.h"

using namespace nota;

namespace {

// The nature text of the operation kinds 0 to 9, by item index (6 and 9 give way to the CFOP's text).
const char* const kNaturezas[] = {"VENDA DE MERCADORIA",   "DEVOLUCAO DE MERCADORIA",   "DEVOLUCAO DE MERCADORIA",
                                  "SIMPLES REMESSA",       "REMESSA PARA CONSERTO",     "REMESSA PARA DEMONSTRACAO",
                                  "REMESSA PARA DEMONSTRACAO", "TRANSFERENCIA",         "NOTA FISCAL COMPLEMENTAR",
                                  "REMESSA PARA DEMONSTRACAO"};

// Consulted only for the nature text, after the numbered kinds have been ruled out.
bool tipoServico(int tipo) {
  return tipo == tipo_nota::PedidoServicos || tipo == tipo_nota::Servico || tipo == tipo_nota::OSServicos;
}

// Surrounding spaces are accepted, but empty text or something like "12a" gives the default.
int inteiroOu(const QString& texto, int padrao) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

}  // namespace

// The instant comes from the snapshot and not from the clock, so all dates of one note rest on the
// same moment.
QString MontagemCabecalho::agoraNoEstado(const QDate& data) const { return dataHoraDaNota(m_t.vEstado, data, m_t.instante); }

// A consumer note passes a null date, so the entry date on the form has no effect on it.
QString MontagemCabecalho::getDataEmissao() const {
  return agoraNoEstado(m_t.identificacao.isNFC ? QDate() : m_t.dataLancamento);
}

// Items without a product, or whose CFOP has no text, are passed over; the first text found wins.
QString MontagemCabecalho::textoDoPrimeiroCfop() const {
  for (const auto& i : m_t.itens) {
    if (!i.produto || !m_t.textoDoCfop) continue;
    const QString texto = m_t.textoDoCfop(i.cfop);
    if (!texto.isEmpty()) return texto;
  }
  return QString();
}

// The first rule that applies wins: consumer note, text typed for the DANFE, note made from an
// NFC-e, numbered kind, service type, then the two adjustment kinds. Empty when none applies.
QString MontagemCabecalho::getNaturezaOperacao() const {
  if (m_t.identificacao.isNFC) return QStringLiteral("VENDA A CONSUMIDOR FINAL");
  if (!m_t.naturezaDanfe.isEmpty()) return m_t.naturezaDanfe;
  const int n = m_t.natureza;
  if (n == natureza_nota::Venda && m_t.tipo == tipo_nota::NFeDeNFCe)
    return QStringLiteral("LANCAMENTO EM DECORRENCIA DE EMISSAO REGISTRADO EM NFCe");
  // The bounds must match the ten entries of kNaturezas, since n indexes it directly; a wider
  // range would read past its end.
  if (n >= natureza_nota::Venda && n <= natureza_nota::Complementar + 1) {
    const bool peloCfop = n == natureza_nota::OutrasSaidas || n == natureza_nota::Entrada ||
                          (n == natureza_nota::Transferencia && m_t.transferenciaPeloCfop);
    // When the CFOP gives no text, the fixed text of the kind is used, so this branch never
    // returns empty.
    const QString cfop = peloCfop ? textoDoPrimeiroCfop() : QString();
    return cfop.isEmpty() ? QString::fromLatin1(kNaturezas[n]) : cfop;
  }
  if (tipoServico(m_t.tipo)) return QStringLiteral("NOTA DE SERVICO");
  if (n == natureza_nota::Ajuste) return QStringLiteral("NOTA FISCAL DE AJUSTE");
  if (n == natureza_nota::CreditoIcms) return QStringLiteral("Credito de ICMS/ST/Estoque");
  return QString();
}

Ref<Tidentificador202006> MontagemCabecalho::getIdentificadorFD() const {
  const TelaIdentificacao& id = m_t.identificacao;
  Tidentificador202006 c;
  c._natOpe = getNaturezaOperacao();
  c._finNFe = 1;
  if (!id.isNFC) {
    // The first item's CFOP decides between a complementary note (2) and an adjustment (3), which
    // also replaces the nature text set above. The list is checked first because first() needs at
    // least one item.
    if (m_t.natureza == natureza_nota::Complementar) {
      if (m_t.itens.isEmpty()) throw std::runtime_error("nota complementar sem itens");
      const QString cfop = m_t.itens.first().cfop;
      c._finNFe = 2;
      if (cfop == QLatin1String("5603") || cfop == QLatin1String("6603")) {
        c._finNFe = 3;
        c._natOpe = QStringLiteral("RESSARCIMENTO DO ICMS");
      }
    } else if (m_t.natureza == natureza_nota::Ajuste || m_t.natureza == natureza_nota::CreditoIcms) {
      c._finNFe = 3;
    } else if (m_t.natureza == natureza_nota::DevolucaoCliente || m_t.natureza == natureza_nota::DevolucaoFornecedor) {
      c._finNFe = 4;
    }
  }
  c._mode = id.isNFC ? 65 : 55;
  c._serie = getSerieNF(id).toInt();
  c._nNF = m_t.numeroDaNota.toInt();
  c._cNF = inteiroOu(m_t.codigoNumericoNF, c._nNF);
  c._cDV = inteiroOu(m_t.digitoVerificadorNF, c._nNF);
  c._dEmi = getDataEmissao();
  if (!id.isNFC && m_t.comDataSaida) c._dSaiEnt = agoraNoEstado(m_t.dataSaida);
  c._tpNF = 0;
  // The first item with a product sets the direction: CFOP 1102 gives 0 (entry), 5102 gives 1
  // (exit). The isEmpty test matters because contains() is true for an empty string, which would
  // turn a blank CFOP into an entry. With no product at all, 0 stays.
  for (const auto& i : m_t.itens)
    if (i.produto) {
      c._tpNF = QStringLiteral("123").contains(i.cfop.left(1)) && !i.cfop.isEmpty() ? 0 : 1;
      break;
    }
  // Must come before the NFC-e block, which overrides both values.
  if (m_t.dest) {
    c._idDest = m_t.dest->_idDest;
    c._indFinal = m_t.dest->_indFinal;
  }
  // An NFC-e is always an internal sale to the final consumer, with or without a recipient.
  if (id.isNFC) {
    c._indFinal = 1;
    c._idDest = 1;
  }
  c._indPres = m_t.indPres;
  c._cMunFG = m_t.cdMunicipioDoEmitente;
  c._cUF = m_t.cUF.toInt();
  c._NFRef = getReferenciamentoFD();
  c._tpImp = m_t.tpImp;
  c._tpEmis = getTpEmis(id);
  c._tpAmb = id.modoEmissao == 2 ? 2 : 1;
  c._procEmi = 0;
  c._verProc = m_t.verProc;
  // Offline emission (9) takes the day contingency began; types 5 to 7 pass a null date. In other
  // types both fields stay unset.
  if (c._tpEmis == 9) {
    c._xJust = QStringLiteral("Internet indisponivel no momento");
    c._dhCont = agoraNoEstado(m_t.dataEntradaContingencia.date());
  } else if (c._tpEmis == 5 || c._tpEmis == 6 || c._tpEmis == 7) {
    // The security form needs them too: without them the layout refuses the note.
    c._xJust = QStringLiteral("Servidor principal esta fora do ar");
    c._dhCont = agoraNoEstado(QDate());
  }
  // Text that does not parse gives an invalid date and so -1. Outside mode 2, "30/04/2021" gives
  // -1 and "01/05/2021" gives 0.
  const QDate servidor = QDate::fromString(m_t.dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
  c._indIntermed = id.modoEmissao == 2 || (servidor.isValid() && servidor >= QDate(2021, 5, 1)) ? 0 : -1;
  return Tidentificador202006::Novo(std::move(c));
}

// Null means no references at all, whereas the flag with an empty list gives an empty list.
// Coupons take precedence: when there are some, the referenced notes are ignored.
Ref<QList<Ref<TNFreferenciada>>> MontagemCabecalho::getReferenciamentoFD() const {
  if (m_t.cupons.isEmpty() && !m_t.comReferenciadas) return nullptr;
  auto lista = std::make_shared<QList<Ref<TNFreferenciada>>>();
  if (m_t.cupons.isEmpty()) {
    for (const auto& r : m_t.referenciadas) {
      TNFreferenciada c;
      // Without an access key the note is identified as a paper one, by state, month, CNPJ, model,
      // series and number; an unreadable series becomes 1.
      if (!r._chaveAcesso.trimmed().isEmpty()) {
        c._tipo = TNFreferenciada::NFe;
        c._refNFe = r._chaveAcesso;
      } else {
        c._tipo = TNFreferenciada::NotaPapel;
        c._cUF = r._cUF;
        c._AAMM = r._emissao;
        c._CNPJ = r._CNPJ;
        c._mode = r._modelo.toInt();
        c._serie = inteiroOu(r._serie, 1);
        c._nNF = r._numero.toInt();
      }
      lista->append(TNFreferenciada::Novo(std::move(c)));
    }
    return lista;
  }
  for (const auto& cupom : m_t.cupons) {
    TNFreferenciada c;
    // Only a full 44-character key counts as an NFC-e. Otherwise the number is split by position:
    // "12345603" gives COO 123456 and ECF 3.
    if (cupom._chaveAcessoNFCe.size() == 44) {
      c._tipo = TNFreferenciada::NFe;
      c._refNFe = cupom._chaveAcessoNFCe;
    } else {
      c._tipo = TNFreferenciada::CupomECF;
      c._Cmod = QStringLiteral("2D");
      c._nCOO = inteiroOu(cupom._numero.left(6), 0);
      c._nECF = inteiroOu(cupom._numero.mid(6, 2), 0);
    }
    lista->append(TNFreferenciada::Novo(std::move(c)));
  }
  return lista;
}

Ref<TEmitente2G> MontagemCabecalho::getEmitenteFD() const {
  const auto limpo = [](const QString& t) { return TiraEspacoDuplo(RetiraAcento(t)); };
  const EmpresaEmitente& e = m_t.empresa;
  TEmitente2G c;
  // The length picks the field: 14 digits go to the CNPJ, 11 to the CPF.
  const QString doc = m_t.identificacao.cnpjEmitente;
  (doc.size() >= 12 ? c._CNPJ : c._CPF) = doc;
  c._xNome = limpo(e.razao);
  c._xFant = limpo(e.fantasia);
  c._xLgr = limpo(e.endereco);
  c._nro = e.numero.trimmed();
  c._xCpl = limpo(e.complemento);
  c._xBairro = limpo(e.bairro);
  c._cMun = m_t.cdMunicipioDoEmitente;
  c._xMun = limpo(e.cidade);
  c._UF = m_t.vEstado;
  c._CEP = e.cep;
  c._cPais = QStringLiteral("1058");
  c._xPais = QStringLiteral("Brasil");
  c._fone = ManterSomenteDigitos(e.fone).trimmed();
  c._IE = ManterSomenteDigitos(e.ie).trimmed();
  c._IEST = getIESubstitutoTributario();
  // Any other company type, empty included, falls into regime 3.
  c._CRT = m_t.vTipoEmpresa == QLatin1String("S") ? QStringLiteral("1")
           : m_t.vTipoEmpresa == QLatin1String("E") ? QStringLiteral("2")
                                                    : QStringLiteral("3");
  return TEmitente2G::Novo(std::move(c));
}

// Works on a copy, so the state changed below does not reach the snapshot, whose own value
// getIESubstitutoTributario compares. Without a recipient the result is an empty object, not null.
Ref<TDestinatario2G> MontagemCabecalho::getDestinatarioFD() const {
  auto d = std::make_shared<TDestinatario2G>(m_t.dest ? *m_t.dest : TDestinatario2G());
  // A consumer note keeps the state only with presence 4, home delivery.
  if (m_t.identificacao.isNFC && m_t.indPres != 4)
    d->_UF.clear();
  else if (m_t.entrega && !d->_UFDestinatario.isEmpty())
    d->_UF = d->_UFDestinatario;
  return d;
}

Ref<TEnderecoEntregaFD> MontagemCabecalho::getEnderecoEntregaFD() const {
  if (!m_t.entrega) return std::make_shared<TEnderecoEntregaFD>();
  const TEnderecoEntrega& e = *m_t.entrega;
  // Only one of the two documents is passed on; the CNPJ wins when both are filled.
  const bool pj = !e._Cnpj.isEmpty();
  return TEnderecoEntregaFD::novo(pj ? e._Cnpj : QString(), pj ? QString() : e._Cpf, e._logradouro, e._numero,
                                  e._cpl, e._bairro, e._cMunicipio, e._cidade, e._uf, e._ie, e._nome, e._CEP,
                                  e._cPais, e._pais, e._fone, e._email);
}

// Hands back the snapshot's own object, shared and not copied, when there is one.
Ref<TExporta> MontagemCabecalho::getExporta() const {
  return m_t.vendaExportacao ? m_t.vendaExportacao : std::make_shared<TExporta>();
}

Ref<TautXML> MontagemCabecalho::getAutXmlFD() const {
  TautXML c;
  const QString doc = m_t.contabilista;
  // Whatever is not 11 characters long goes to the CNPJ, an empty document included.
  if (doc.size() == 11)
    c._CPF = doc;
  else
    c._CNPJ = doc;
  return TautXML::Novo(std::move(c));
}

QString MontagemCabecalho::getIESubstitutoTributario() const {
  // The registration is needed only for a sale into another state, so the same state, no recipient
  // or no lookup gives empty text.
  if (!m_t.dest || m_t.dest->_UF == m_t.vEstado || !m_t.ieSubstituto) return QString();
  return somenteDigitos(m_t.ieSubstituto(m_t.dest->_UF));
}
