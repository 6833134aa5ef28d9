/*
 * Carries the item editor's texts into a TItemNF, as a whole on Save or one control at a time when
 * the focus leaves it. Both routes look up the same table of controls, whose entries name the
 * member a text goes to and say when it is taken; controls with a rule of their own are handled
 * beside that table. Callers pass texts by control name and the sale's facts in ContextoItem, so
 * no widget is touched here.
 */
#include "sale/dialogs/GravacaoItem.h"

#include "platform/core/NumeroBr.h"
#include "sale/dialogs/CamposEditorItem.h"

namespace editor {

namespace {
QString t(const Textos& texto, const char* nome) { return texto(nome); }
}  // namespace

std::optional<QString> gravarAlteracoesNoItem(TItemNF& item, const Textos& texto, const ContextoItem& c) {
  const bool consignado = !item._listaNotasConsignadas.empty() && item._listaNotasConsignadas.front();
  // Checked first, so a refusal leaves the item as it was.
  const QString qtdConsignada = t(texto, "edtQtdConsignada").trimmed();
  if (consignado && !lerNumeroBr(qtdConsignada))
    return QStringLiteral("A quantidade devolvida \"") + qtdConsignada + QStringLiteral("\" não é um número válido.");
  // Entries without a property (monostate) have no member to receive the text. The loop runs
  // before the special fields, so where both set a member the later value stands.
  for (const Campo& k : campos())
    if (k.noSalvar && !std::holds_alternative<std::monostate>(k.propriedade)) escrever(item, k.propriedade, texto(k.nome));
  item._vDesconto = numero(t(texto, "edtDescontoItem")) + numero(t(texto, "edtDescontoConvenioICMS"));
  // Origin and CST are joined as text: "0" and "60" give "060".
  item._CST_ICMS = t(texto, "edtOrigemICMS") + t(texto, "edtCSTICMS");
  item._motDesICMS = t(texto, "EdtMotDesoneracao").trimmed().toInt();
  if (!c.outroEstado()) {
    item._vFCP = Currency::fromDouble(numero(t(texto, "edtFcp")));
    item._pFCP = Currency::fromDouble(numero(t(texto, "EdtAliqFCP")));
  } else {
    item._pFCPUFDest = numero(t(texto, "EdtAliqFCP"));
    item._vFCPUFDest = numero(t(texto, "edtFcp"));
  }
  const bool devolveIpi = item._vIPI > 0 && c.natureza == 2;
  item._pDevol_Opc = devolveIpi ? 100 : 0;
  item._vIPIDevol_Opc = devolveIpi ? item._vIPI : 0;
  if (consignado) {
    item._listaNotasConsignadas.front()->_quantidade = numero(qtdConsignada);
    item._listaNotasConsignadas.front()->_numeroNota = t(texto, "EdtNotaFiscalConsignada");
  }
  return std::nullopt;
}

QString codigoDeBarras(const QString& texto) {
  // "7891234567895" is kept; "1234567" is too short and "2000012345678" starts with 2, so both
  // become SEM GTIN.
  if (texto.size() >= 8 && !texto.startsWith(QLatin1Char('2'))) return texto;
  return QStringLiteral("SEM GTIN");
}

bool gravarNaSaida(TItemNF& item, const char* nome, const QString& texto, const ContextoItem& c) {
  const QString n = QLatin1String(nome);
  if (n == QLatin1String("EdtCodigoBarras")) {
    item._codigoBarras = codigoDeBarras(texto);
    return true;
  }
  if (n == QLatin1String("edtUnidadeItem")) {
    const bool natureza = c.cabecalho && (c.natureza == 2 || c.natureza == 11);
    if (texto.isEmpty() || !(c.exterior || natureza)) return false;
    item._unidade = texto;
    return true;
  }
  const Campo* k = campo(n);
  // naSaida decides: a negative one is not written on leaving, 0 takes text of whatever length,
  // and a positive one asks for exactly that length, so 4 takes "5102" and refuses "510".
  if (!k || k->naSaida < 0 || (k->naSaida > 0 && texto.size() != k->naSaida)) return false;
  escrever(item, k->propriedade, texto);
  return true;
}

void gravarDadosAdicionais(TItemNF& item, const Textos& texto) {
  item._especificacao = t(texto, "mmoInfAdicional");
  const QString codigo = t(texto, "edtCodigoItemOrigem"), nota = t(texto, "edtNotaOrigem"),
                serie = t(texto, "edtSerieNotaOrigem"), numeroItem = t(texto, "edtNumItemNotaOrigem");
  if (codigo.isEmpty() || nota.isEmpty() || serie.isEmpty() || numeroItem.isEmpty()) return;
  // Supplier data the item already has is reused, so a second save overwrites the four texts in
  // the same object.
  if (!item._dadosDevolucaoFornecedor) item._dadosDevolucaoFornecedor = std::make_unique<TDadosNotaDevolucaoFornecedor>();
  auto& d = *item._dadosDevolucaoFornecedor;
  d.set_codigoItem(codigo);
  d.set_numeroNota(nota);
  d.set_serieNota(serie);
  d.set_numeroItem(numeroItem);
}

QString calcularValorDoImposto(const QString& base, const QString& aliquota) {
  return formatarMascara(QStringLiteral("0.00"), numero(base) * numero(aliquota) / 100);
}

void zerarPisCofins(Lista<TItemNF>& itens) {
  for (auto& i : itens) {
    if (!i) continue;
    i->_CST_PIS = i->_CST_COFINS = QStringLiteral("06");
    i->_vBC_PIS = i->_pPIS = i->_vPIS = i->_vBC_COFINS = i->_pCOFINS = i->_vCOFINS = 0;
    i->_pPIS_ST = i->_vPIS_ST = i->_pCOFINS_ST = i->_vCOFINS_ST = 0;
  }
}

}  // namespace editor
