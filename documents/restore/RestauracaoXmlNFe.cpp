/*
 * Supplies two steps that aplicar calls at different moments. aplicarCabecalhoNFe runs before the
 * items and can turn the restore down, since an NF-e needs a recipient already registered in the
 * database. aplicarTotais runs after the items and serves the NFC-e as well, leaving before it
 * reaches the NF-e boxes. Both write to the shared EstadoPrincipal and show the values through the
 * item view.
 */
#include "documents/restore/RestauracaoXml.h"

// The NF-e side of the restore: the recipient found by the file's document, the header window, the
// returned sale's reference, and the file's totals in the note and on the NF-e tab.

#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/items/ItensVenda.h"

bool RestauracaoXml::aplicarCabecalhoNFe(const NotaDoXml& n) {
  EstadoPrincipal& e = *m_t.estado;
  if (m_t.ativarAba) m_t.ativarAba(EstadoPrincipal::AbaNFE);
  db::Connection& c = *m_t.conexao;
  // A CNPJ in the file selects the company table and its absence the individuals' table; if both
  // documents were present, the CNPJ would win.
  const bool juridica = !n.cnpjDestinatario.isEmpty();
  db::Query q(c, juridica ? QStringLiteral("SELECT J.cdPessoa FROM P_Juridica J INNER JOIN Pessoa P ON J.cdPessoa = P.cdPessoa "
                                           "WHERE J.CGC = :doc")
                          : QStringLiteral("SELECT F.cdPessoa FROM P_Fisica F INNER JOIN Pessoa P ON F.cdPessoa = P.cdPessoa "
                                           "WHERE F.dsCPF = :doc"));
  const QString documento = juridica ? n.cnpjDestinatario : n.cpfDestinatario;
  // The empty test comes first so that a file without a document never runs the query and cannot
  // match a person whose own document is blank. When several rows match, the first is taken.
  const bool achou = !documento.isEmpty() && q.bind(QStringLiteral("doc"), documento).exec().next();
  const int pessoa = achou ? q.integer(QStringLiteral("cdPessoa")) : 0;
  // The person's code has been copied out by now, so the query can be closed before any window
  // opens.
  q.finish();
  if (!achou) {
    ui::information(QStringLiteral("Destinatário não encontrado."), ui::captions::aviso());
    // Returning false makes aplicar stop here, before the note's number, key, payments and items
    // are touched.
    m_t.janelas->fecharDestinatario();
    return false;
  }
  if (n.referencia) {
    try {
      aplicarReferencia(n);
    } catch (const std::exception&) {
      // The reference stays as far as it was filled; the restore goes on.
    }
  }
  const TransporteDoXml& tr = n.transporte;
  CabecalhoDaJanela cab;
  cab.tipo = 2;  // "F7 Natureza da Operação"
  cab.natureza = n.natureza;
  cab.presenca = n.presenca;
  cab.frete = tr.frete;
  // A file without a freight total shows zero here, not an empty box.
  cab.valorFrete = formatarNumeroBr(n.totais.vFrete.value_or(0), 2, false);
  cab.emissao = n.emissao;
  cab.saida = n.saida;
  cab.doArquivo = true;
  // Carrier data is copied only under a carrier name; without one the window's fields keep their
  // defaults. The file's CNPJ and IE travel in the fields cpfTransp and rgTransp.
  if (!tr.xNome.isEmpty()) {
    cab.transportadora = tr.xNome;
    cab.cpfTransp = tr.CNPJ;
    cab.rgTransp = tr.IE;
    cab.enderecoTransp = tr.xEnder;
    cab.cidadeTransp = tr.xMun;
    cab.ufTransp = tr.UF;
  }
  // The plate is tested apart from the carrier, because a file can give a vehicle without naming
  // who carries the goods.
  if (!tr.placa.isEmpty()) {
    cab.placa = tr.placa;
    cab.ufPlaca = tr.ufPlaca;
  }
  m_t.janelas->restaurarCabecalhoNFe(cab, QString::number(pessoa), 0);
  // Kept whether the operator confirms the header or leaves it.
  e.cabecalho.emissao = n.emissao;
  e.cabecalho.saida = n.saida;
  e.cabecalho.indPres = n.indPres;
  VisaoItens& v = m_t.itens->ambiente.visao;
  // Species and volume overwrite their boxes only when the file has them; an empty value leaves
  // the box as it was.
  if (!tr.especie.isEmpty()) v.definirTextoDoCampo(QStringLiteral("EdtEspecieNota"), tr.especie);
  if (!tr.nVol.isEmpty()) v.definirTextoDoCampo(QStringLiteral("EdtNumeroNota"), tr.nVol);
  v.definirTextoDoCampo(QStringLiteral("lblIniciarNF"), QStringLiteral("[F5] Destinatário"));
  return true;
}

// A return always carries one reference, filled from the sale the referenced key names.
void RestauracaoXml::aplicarReferencia(const NotaDoXml& n) {
  // The entry joins the list before any lookup, so it exists with at least its key even if the
  // query finds nothing or throws. The list owns it; the raw pointer is only used to fill it in.
  auto& lista = TListasVenda::garantir(m_t.estado->listas.listaDeReferenciamento);
  lista.push_back(std::make_unique<TNotaReferenciada>());
  TNotaReferenciada* r = lista.back().get();
  r->_chaveAcesso = n.refNFe;
  if (!n.refNFe.isEmpty()) {
    db::Connection& c = *m_t.conexao;
    db::Query q(c, QStringLiteral("SELECT cdPessoa, dsLancamento, dsModelo, dsSerie FROM Lancto WHERE nrChvAcesso = :chave") +
                       c.dialect().noLock());
    // A key that matches no stored sale is not an error: the reference then carries the key alone.
    if (q.bind(QStringLiteral("chave"), n.refNFe).exec().next()) {
      r->_numero = q.text(QStringLiteral("dsLancamento"));  // the referenced sale's own number
      r->_emissao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
      r->_modelo = q.text(QStringLiteral("dsModelo"));
      r->_serie = q.text(QStringLiteral("dsSerie"));
      r->_tipoEmisao = QString::number(n.tpNF);
      r->_tipoOperacao = n.tpNF;
      r->_codigoPessoa = q.integer(QStringLiteral("cdPessoa"));
    }
  }
}

// Overwrites the note's totals with those in the file. A total the file omits keeps the value
// already in totaisNF.
void RestauracaoXml::aplicarTotais(const NotaDoXml& n) {
  TImpostosNF& t = *m_t.estado->totaisNF;
  const TotaisDoXml& x = n.totais;
  // Money fields are rounded to four decimals on the way in.
  const auto moeda = [](const std::optional<double>& v, Currency& campo) {
    if (v) campo = Currency::fromDouble(*v).arredondado(4);
  };
  // These fields are plain doubles and take the file's number unrounded.
  const auto real = [](const std::optional<double>& v, double& campo) {
    if (v) campo = *v;
  };
  moeda(x.vBC, t._vBcIcmsProdutos);
  moeda(x.vICMS, t._vIcmsProdutos);
  moeda(x.vICMSDeson, t._vIcmsDesonerado);
  real(x.vFCP, t._vFCP);
  moeda(x.vBCST, t._vBcIcmsSTProdutos);
  moeda(x.vST, t._vIcmsSTProdutos);
  real(x.vFCPST, t._vFCPST);
  real(x.vFCPSTRet, t._vFCPSTRet);
  moeda(x.vProd, t._vTotalProdutos);
  moeda(x.vFrete, t._vFrete);
  moeda(x.vSeg, t._vSeg);
  moeda(x.vDesc, t._vDesconto);
  moeda(x.vIPI, t._vIpiProdutos);
  real(x.vIPIDevol, t._vIPIDevol);
  moeda(x.vPIS, t._vPisProdutos);
  moeda(x.vCOFINS, t._vCofinsProdutos);
  moeda(x.vOutro, t._vOutrasDespAcessoria);
  moeda(x.vNF, t._vTotalNF);
  moeda(x.vTotTrib, t._vTotalTributos);
  // The boxes below belong to the NF-e tab; for an NFC-e, aplicar writes the subtotal itself.
  if (n.nfce) return;
  VisaoItens& v = m_t.itens->ambiente.visao;
  // The discount box shows a percentage of this value: 5.00 off products worth 200.00 gives 5 /
  // 200 * 100 = 2.5. With no products it shows 0, which avoids dividing by zero.
  const double produtos = t._vTotalProdutos.toDouble();
  // Built from the note's fields and not from the file's, so a total the file omitted still shows
  // the value the note kept.
  const struct {
    const char* caixa;
    double valor;
  } caixas[] = {
      {"EdtBaseCalculoICMS", t._vBcIcmsProdutos.toDouble()}, {"EdtValorIcms", t._vIcmsProdutos.toDouble()},
      {"EdtBaseCalcIcmsSub", t._vBcIcmsSTProdutos.toDouble()}, {"EdtIcmsSub", t._vIcmsSTProdutos.toDouble()},
      {"EdtTotalIpi", t._vIpiProdutos.toDouble()},           {"EdtvlPIS", t._vPisProdutos.toDouble()},
      {"EdtvlCOFINS", t._vCofinsProdutos.toDouble()},        {"EdtSubTotal", produtos},
      {"EdtTotal", t._vTotalNF.toDouble()},                  {"EdtVlFrete", t._vFrete.toDouble()},
      {"EdtOutrasDesp", t._vOutrasDespAcessoria.toDouble()},
      {"EdtDesconto", produtos > 0 ? t._vDesconto.toDouble() / produtos * 100 : 0},
  };
  for (const auto& c : caixas) v.definirTextoDoCampo(QLatin1String(c.caixa), formatarNumeroBr(c.valor, 2, false));
}
