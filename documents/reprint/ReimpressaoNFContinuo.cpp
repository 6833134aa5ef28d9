/*
 * Finds a stored note and prints it again by borrowing the main form's note state. buscarNota
 * reads the note as joined rows, one per item, and keeps them; reimprimirNota then turns them into
 * a recipient, an item list and totals, writes the totals into the main form's edits and calls the
 * print function it was given. The print works on that shared state, so everything must be loaded
 * before it and is emptied after it. A search has to come first, because the loading steps take
 * the header values from the first kept row.
 */
#include "documents/reprint/ReimpressaoNFContinuo.h"

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

#include <iterator>

namespace {

// Builds the look-up for linhasNotaContinua. The only text put in is the dialect's lock hint,
// which replaces each %1; the note number stays a bound parameter. The person type chooses the
// source of document, name and state registration: 'F' reads P_Fisica and Pessoa, anything else
// P_Juridica. Address, items and products are inner joins, so a note lacking one of them gives no
// row and counts as not found, while missing transport data only leaves the weights and volumes
// without a value. Rows come in item order.
QString consultaNota(db::Connection& c) {
  return QStringLiteral(
             "SELECT L.dsLancamento, L.dtEmissao, L.Dt_Efefiva_E_S, L.vlValor AS Valor, L.vlDesconto AS Desconto, "
             "L.nrBaseCalculoIcms, L.nrValorIcms, L.vlFrete, L.vlIpi_Nota, L.nrBaseIcmsSub, L.nrIcmsSub, L.vlDesPAcessorias, "
             "L.vlSeguro, L.vlValorProd, L.dsUF, L.dsModelo, L.cdComissao AS CodigoVendedor, P.cdPessoa, "
             "CASE WHEN P.Existir = 'F' THEN PF.dsCPF ELSE PJ.CGC END AS CpfCnpj, "
             "CASE WHEN P.Existir = 'F' THEN P.nmPessoa ELSE PJ.nmRazao END AS destinatario, "
             "CASE WHEN P.Existir = 'F' THEN PF.dsInscricaoEstadual ELSE PJ.dsInscricaoEstadual END AS dsInscricaoEstadual, "
             "PR.cdProduto, PR.dsProdutoNota AS descricao, PR.dsUnidade, I.nrQtd AS qtd, I.dsCFOP AS CFOP, I.dsCST AS cstIcms, "
             "I.nrAliquotaIcms, I.vlUnitario, (I.vlUnitario * I.nrQtd) AS valorTotalItem, TR.PESO_BRT, TR.PESO_LIQ, TR.QTD_VOL, "
             "E.nmLogradouro, E.nrNumero, E.cdMunicipio, E.dsBairro, E.dsCidade, E.dsCEP "
             "FROM Pessoa P%1 LEFT JOIN P_Fisica PF%1 ON PF.cdPessoa = P.cdPessoa LEFT JOIN P_Juridica PJ%1 ON PJ.cdPessoa = P.cdPessoa "
             "INNER JOIN Endereco E%1 ON E.cdPessoa = P.cdPessoa INNER JOIN Lancto L%1 ON L.cdPessoa = P.cdPessoa "
             "LEFT JOIN ITETRANSPORTADORA TR%1 ON TR.CDPESSOA = L.cdPessoa AND TR.DSSTATUS = L.dsStatus AND TR.DSLANCAMENTO = L.dsLancamento "
             "INNER JOIN IteLcto I%1 ON I.cdPessoa = L.cdPessoa AND I.dsStatus = L.dsStatus AND I.dsLancamento = L.dsLancamento "
             "INNER JOIN Produto PR%1 ON PR.cdProduto = I.cdProduto "
             "WHERE L.dsLancamento = :numeroLancamento AND L.dsModelo IN ('01','1','04') AND L.dsEmitente = 'P' "
             "AND L.dsCancelado IS NULL ORDER BY I.cdIteLcto")
      .arg(c.dialect().noLock());
}

// A text shorter than n comes back whole; nothing is padded.
QString limite(const QString& t, int n) { return t.left(n); }

// The main form's total edits by name. The order is a contract with the valores array in
// carregarTotaisDaNota: both have 13 entries paired by index, so a name added, removed or moved
// here needs the same change there. limparTotaisDaTela walks the same list and also relies on the
// weight names beginning with EdtPeso.
const char* const kCamposTotais[] = {"EdtBaseCalculoICMS", "EdtValorIcms", "EdtSubTotal",  "EdtDesconto",        "EdtVlFrete",
                                     "EdtTotal",           "EdtTotalIpi",  "EdtBaseCalcIcmsSub", "EdtIcmsSub", "EdtOutrasDesp",
                                     "edtvlSeguro",        "EdtPesoBruto", "EdtPesoLiquido"};

QString dinheiro(Currency v) { return v.toString(2); }

}  // namespace

// Runs the look-up with the trimmed number and copies each row into its own struct, so the result
// outlives the query. An unknown number gives an empty vector.
std::vector<LinhaNotaContinua> linhasNotaContinua(db::Connection& c, const QString& numero) {
  db::Query q(c, consultaNota(c));
  q.bind(QStringLiteral("numeroLancamento"), numero.trimmed()).exec();
  std::vector<LinhaNotaContinua> l;
  // Both helpers read the row the query stands on, so they mean something only inside the loop,
  // after next() has succeeded.
  const auto t = [&q](const char* n) { return q.text(QString::fromLatin1(n)); };
  const auto m = [&q](const char* n) { return q.currency(QString::fromLatin1(n)); };
  while (q.next()) {
    LinhaNotaContinua x;
    x.lancamento = t("dsLancamento"), x.uf = t("dsUF"), x.modelo = t("dsModelo"), x.codigoVendedor = t("CodigoVendedor");
    x.cdPessoa = t("cdPessoa"), x.cpfCnpj = t("CpfCnpj"), x.destinatario = t("destinatario"), x.inscricao = t("dsInscricaoEstadual");
    x.emissao = q.date(QStringLiteral("dtEmissao")), x.saida = q.date(QStringLiteral("Dt_Efefiva_E_S"));
    x.valor = m("Valor"), x.desconto = m("Desconto"), x.baseIcms = m("nrBaseCalculoIcms"), x.valorIcms = m("nrValorIcms");
    x.frete = m("vlFrete"), x.ipi = m("vlIpi_Nota"), x.baseIcmsSub = m("nrBaseIcmsSub"), x.icmsSub = m("nrIcmsSub");
    x.outras = m("vlDesPAcessorias"), x.seguro = m("vlSeguro"), x.valorProdutos = m("vlValorProd");
    x.cdProduto = t("cdProduto"), x.descricao = t("descricao"), x.unidade = t("dsUnidade"), x.cfop = t("CFOP"), x.cst = t("cstIcms");
    x.quantidade = m("qtd"), x.aliquotaIcms = m("nrAliquotaIcms"), x.unitario = m("vlUnitario"), x.totalItem = m("valorTotalItem");
    x.pesoBruto = q.real(QStringLiteral("PESO_BRT")), x.pesoLiquido = q.real(QStringLiteral("PESO_LIQ"));
    x.volumes = q.real(QStringLiteral("QTD_VOL"));
    x.logradouro = t("nmLogradouro"), x.numero = t("nrNumero"), x.municipio = t("cdMunicipio"), x.bairro = t("dsBairro");
    x.cidade = t("dsCidade"), x.cep = t("dsCEP");
    l.push_back(std::move(x));
  }
  return l;
}

// Joins the note's row with the person's record: type and e-mail are read from Pessoa and a phone
// from Telefone, while name, document and address come from the row. Returns null when the
// person's code is not a number or the person no longer exists.
std::unique_ptr<TDestinatario2G> destinatarioNotaContinua(db::Connection& c, const LinhaNotaContinua& l, const QString& ufEmpresa) {
  db::Query q(c, QStringLiteral("SELECT Ser, Existir, dsEmailNfe FROM Pessoa%1 WHERE cdPessoa = :cdPessoa").arg(c.dialect().noLock()));
  bool ok = false;
  q.bind(QStringLiteral("cdPessoa"), l.cdPessoa.toInt(&ok)).exec();
  // A code such as "12a" leaves ok false, so whatever the query found for the fallback value 0 is
  // ignored.
  if (!ok || !q.next()) return nullptr;
  const QString documento = ManterSomenteDigitos(l.cpfCnpj).trimmed();
  const bool fisica = q.text(QStringLiteral("Existir")) == QLatin1String("F");
  QString email = q.text(QStringLiteral("dsEmailNfe"));
  // Character 31 is an unprintable control character; it is taken out before the address is cut to
  // 60.
  email.remove(QChar(31));
  // One phone at most, with no order asked for; a person without one gets an empty text.
  db::Query tel(c, QStringLiteral("SELECT nmTelefone FROM Telefone%1 WHERE cdPessoa = :cdPessoa").arg(c.dialect().noLock()) + c.dialect().limit(1));
  tel.bind(QStringLiteral("cdPessoa"), l.cdPessoa.toInt()).exec();
  const QString fone = tel.next() ? tel.text(QStringLiteral("nmTelefone")) : QString();
  // Cut to two characters first, because both the "EX" test and the comparison with the company's
  // state below use this value.
  const QString uf = limite(l.uf, 2);
  const bool exterior = uf == QLatin1String("EX");
  // The arguments are positional. The document fills the first place for a company or the second
  // for a natural person, and the other stays empty. Texts are cleaned before they are cut, so the
  // limits hold for the final text. The number before the last argument depends on the state: 3
  // for "EX", 1 when it equals ufEmpresa, else 2; with a company in SP, a recipient in RJ gives 2
  // and one in SP gives 1.
  return TDestinatario2G::NovoDestinatario(
      fisica ? QString() : documento, fisica ? documento : QString(), QString(), limite(TiraEspacoDuplo(RetiraAcento(l.destinatario)), 60),
      limite(RetiraAcento(l.logradouro), 60), l.numero, QString(), limite(RetiraAcento(l.bairro), 60),
      exterior ? QStringLiteral("9999999") : limite(l.municipio, 7), exterior ? QStringLiteral("EXTERIOR") : limite(RetiraAcento(l.cidade), 60),
      uf, limite(l.cep, 8), QStringLiteral("1058"), QStringLiteral("Brasil"), limite(fone, 14), exterior ? QStringLiteral("9") : QStringLiteral("1"),
      exterior ? QString() : limite(ManterSomenteDigitos(l.inscricao).trimmed(), 14), QString(), QString(), limite(email, 60), QString(),
      l.cdPessoa, QString(), QString(), l.codigoVendedor, false, 0, exterior ? 3 : (uf == ufEmpresa ? 1 : 2), false);
}

// The number is stored before the query runs and the rows only after it succeeds. If the query
// throws, m_numero is already the new one while m_linhas still holds the former note, so the
// caller must call limpar(), as the form does.
bool ReimpressaoNFContinuo::buscarNota(const QString& numero) {
  m_numero = numero.trimmed();
  m_linhas = linhasNotaContinua(*m_a.conexao, m_numero);
  return !m_linhas.empty();
}

void ReimpressaoNFContinuo::carregarItensDaNota(EstadoPrincipal& e) {
  // A list that already exists is added to, not emptied; reimprimirNota drops it after printing.
  if (!e.listas.listaDeItensNF) e.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  for (const LinhaNotaContinua& l : m_linhas) {
    auto i = std::make_unique<TItemNF>();
    i->_codigo = l.cdProduto, i->_descricao = l.descricao, i->_CFOP = l.cfop, i->_CST_ICMS = l.cst, i->_unidade = l.unidade;
    i->_quantidade = l.quantidade.toDouble(), i->_precoUnitario = l.unitario.toDouble(), i->_precoTotal = l.totalItem;
    i->_pAliquota_ICMS = l.aliquotaIcms.toDouble(), i->_isProduto = true;
    e.listas.listaDeItensNF->push_back(std::move(i));
  }
}

// Needs at least one row, which reimprimirNota checks beforehand. Header values repeat on each
// row, so the first is enough and nothing is summed.
void ReimpressaoNFContinuo::carregarTotaisDaNota(EstadoPrincipal& e) {
  if (!e.totaisNF) e.totaisNF = std::make_unique<TImpostosNF>();
  const LinhaNotaContinua& l = m_linhas.front();
  // Same order as kCamposTotais. The third value is the note before the discount and the sixth
  // after it: with valor 100.00 and desconto 10.00, EdtSubTotal gets 100.00 and EdtTotal 90.00.
  const QString valores[] = {dinheiro(l.baseIcms), dinheiro(l.valorIcms), dinheiro(l.valor), dinheiro(l.desconto),
                             dinheiro(l.frete), dinheiro(l.valor - l.desconto), dinheiro(l.ipi), dinheiro(l.baseIcmsSub),
                             dinheiro(l.icmsSub), dinheiro(l.outras), dinheiro(l.seguro),
                             formatarMascara(QStringLiteral("0.00"), l.pesoBruto), formatarMascara(QStringLiteral("0.00"), l.pesoLiquido)};
  for (size_t i = 0; i < std::size(kCamposTotais); ++i) m_a.escreverCampo(QString::fromLatin1(kCamposTotais[i]), valores[i]);
  m_a.escreverCampo(QStringLiteral("EdtQtdNota"), QString::number(l.volumes));
  m_a.escreverCampo(QStringLiteral("EdtEspecieNota"), QString());
  m_a.escreverCampo(QStringLiteral("EdtMarcaNota"), QString());
  // The state gets the same net total as EdtTotal, 90.00 in that example.
  e.totaisNF->_vTotalNF = l.valor - l.desconto;
  e.totaisNF->_vTotalProdutos = l.valorProdutos;
}

void ReimpressaoNFContinuo::limparTotaisDaTela() {
  // The weights as the empty sale screen shows them, with three places.
  for (const char* campo : kCamposTotais)
    m_a.escreverCampo(QString::fromLatin1(campo), QByteArray(campo).startsWith("EdtPeso") ? QStringLiteral("0,000") : QStringLiteral("0,00"));
  m_a.escreverCampo(QStringLiteral("EdtQtdNota"), QString());
}

void ReimpressaoNFContinuo::reimprimirNota() {
  if (m_linhas.empty())
    return ui::warning(QStringLiteral("Selecione uma nota fiscal para impressão."), ui::captions::atencao());
  EstadoPrincipal& e = *m_a.estado();
  QString falha;
  // Exceptions from the look-up, the loading and the print are only noted here, so that the
  // clearing after the block runs in either case.
  try {
    e.numeroDaNota = m_numero;
    // May be null when the person is not found; the print is called all the same.
    e.dest = destinatarioNotaContinua(*m_a.conexao, m_linhas.front(), e.vEstado);
    carregarItensDaNota(e);
    carregarTotaisDaNota(e);
    m_a.imprimeNotaVinteItens(m_linhas.front().emissao, m_linhas.front().saida);
  } catch (const std::exception& x) {
    falha = QString::fromUtf8(x.what());
  }
  // The state is emptied before the warning is shown, so it is already clean while the operator
  // reads it. The rows in m_linhas stay, which lets the same note be printed again without a new
  // search.
  e.totaisNF.reset();
  e.listas.listaDeItensNF.reset();
  e.dest.reset();
  e.numeroDaNota.clear();
  limparTotaisDaTela();
  // A print that failed says so rather than passing for done; the state is empty all the same.
  if (!falha.isEmpty())
    ui::warning(QStringLiteral("A nota fiscal não pôde ser reimpressa.\n\n") + falha, ui::captions::atencao());
}
