/*
 * Checks the items of a sale against fixed rules and tells the user what to correct.
 * conferirItensNFCe stops at the first wrong row and names the product, whereas
 * validarItensParaEmissao goes through the whole list, gathers product codes by kind of error and
 * then shows one message per kind. Both return true when there is no item list, and neither
 * changes the sale.
 */
#include "emission/sending/ConfirmacaoVenda.h"

#include <QStringList>

#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {
const QStringList kCfopNFCe{"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933"};
// Two-digit CST and three-digit CSOSN codes share one list, so a code is accepted whichever regime
// the company has. Callers drop the leading digit before asking.
const QStringList kCstNFCe{"00", "20", "40", "41", "60", "102", "103", "300", "400", "500"};
}  // namespace

bool cfopPermitidoNFCe(const QString& cfop) { return kCfopNFCe.contains(cfop); }
bool cstPermitidoNFCe(const QString& cst) { return kCstNFCe.contains(cst); }

bool conferirItensNFCe(const EstadoPrincipal& estado) {
  if (!estado.listas.listaDeItensNF) return true;
  for (const auto& item : *estado.listas.listaDeItensNF) {
    // Rows still lacking either code are passed over here; on the counter tab
    // validarItensParaEmissao reports them if they are goods.
    if (item->_CFOP.isEmpty() || item->_CST_ICMS.isEmpty()) continue;
    QString campo;
    if (!cfopPermitidoNFCe(item->_CFOP))
      campo = QStringLiteral("CFOP");
    else if (!cstPermitidoNFCe(item->_CST_ICMS.mid(1)))
      campo = estado.vTipoEmpresa == QLatin1String("S") ? QStringLiteral("CSOSN") : QStringLiteral("CST");
    if (campo.isEmpty()) continue;
    ui::showMessage(QStringLiteral("O produto %1 está com o campo %2 preenchido incorretamente.").arg(item->_descricao, campo),
                    ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  return true;
}

bool validarItensParaEmissao(const EstadoPrincipal& estado, bool abaNFC) {
  QString cfop, cst, ncm, cstCurto, barras;
  if (estado.listas.listaDeItensNF) {
    for (const auto& item : *estado.listas.listaDeItensNF) {
      if (!item->_isProduto) continue;
      const QString codigo = QLatin1Char('[') + item->_codigo + QLatin1Char(']');
      // NCM needs eight characters, with "00" and "99" accepted as they are. An item may fail
      // several tests and then appears in several lists.
      if (item->_NCM.size() != 8 && item->_NCM != QLatin1String("00") && item->_NCM != QLatin1String("99")) ncm += codigo;
      if (item->_CST_ICMS.size() < 3) cstCurto += codigo;
      // Length 0 lets goods without a bar code through; only the length is tested, not the check
      // digit.
      if (!QList<qsizetype>{0, 8, 12, 13, 14}.contains(item->_codigoBarras.size())) barras += codigo;
      if (abaNFC && !cfopPermitidoNFCe(item->_CFOP)) cfop += codigo;
      if (abaNFC && !cstPermitidoNFCe(item->_CST_ICMS.mid(1))) cst += codigo;
    }
  }
  const bool simples = estado.vTipoEmpresa == QLatin1String("S");
  const QString fim = QStringLiteral("\rFavor regularizar o cadastro deste(s) produto(s).");
  // Holds pointers to the lists filled above, and its order is the order of the messages. Codes
  // are joined with their brackets, so products 12 and 15 read "[12][15]".
  const std::pair<const QString*, std::pair<QString, QString>> listas[] = {
      {&cfop,
       {QStringLiteral("CFOP inválido para NFC-e, no(s) produto(s) de código "),
        QStringLiteral("Válidos: 5101, 5102, 5103, 5104, 5115, 5405, 5656, 5667, 5933")}},
      {&cst,
       simples ? std::pair{QStringLiteral("CSOSN do ICMS inválido para NFC-e, no(s) produto(s) de código "),
                           QStringLiteral("Válidos, CSOSN 102,103,300,400,500")}
               : std::pair{QStringLiteral("CST do ICMS inválido para NFC-e, no(s) produto(s) de código "),
                           QStringLiteral("Válidos, CST 00,20,40,41,60")}},
      {&ncm,
       {QStringLiteral("Não será possível emitir a nota devido a inconsistência de NCM no(s) produto(s) de código "),
        ui::captions::atencao()}},
      {&cstCurto,
       {QStringLiteral("Não será possível emitir a nota devido a inconsistência de CST de ICMS no(s) produto(s) de código "),
        ui::captions::atencao()}},
      {&barras,
       {QStringLiteral("Não será possível emitir a nota. O tamanho do código de barras está diferente de 0, 8, 12, 13 ou "
                       "14 no(s) produto(s) de código(s) "),
        ui::captions::atencao()}},
  };
  bool ok = true;
  // Goes on after a failure, so the user sees all the problems in one pass.
  for (const auto& [codigos, textos] : listas) {
    if (codigos->isEmpty()) continue;
    ui::showMessage(textos.first + *codigos + fim, textos.second, ui::Icon::Error);
    ok = false;
  }
  return ok;
}
