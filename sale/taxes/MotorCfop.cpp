// The CFOP proposed for an item and the nine checks of a typed CFOP.
#include "sale/taxes/MotorTributario.h"

#include "sale/taxes/RegrasCST.h"

// Reads m_produto, which must already hold this item's row, and c, the item's CST, so the CST has
// to be settled first. The first branch that applies decides: counter, service note, launch type,
// exterior, same state, other state.
QString MotorTributario::definirCFOPDoItem(const TItemNF& item, const QString& c) {
  const bool st = isCstComST(c), retido = cst::icmsRetidoAnteriormente(c);
  // Only "T" marks goods as not manufactured; an empty Fabricacao counts as manufactured.
  const bool fabricado = m_produto.Fabricacao != QLatin1String("T");
  const QString cfopD = m_produto.dsCFOPD.trimmed(), cfopF = m_produto.dsCFOPF.trimmed();
  if (m_ctx.isNFC()) {
    if (!cfopD.isEmpty()) {
      static const QStringList st5 = {"5401", "5402", "5403"};
      // A Simples company selling at the counter gets 5405 in place of a registered 5401, 5402 or
      // 5403; any other registered CFOP goes through unchanged.
      return m_ctx.simples() && st5.contains(cfopD) ? QStringLiteral("5405") : cfopD;
    }
    return fabricado ? QStringLiteral("5101") : retido ? QStringLiteral("5405") : QStringLiteral("5102");
  }
  if (m_ctx.aNotaIsServico()) return m_ctx.mesmoEstado() ? cfopD : cfopF;
  const int tipo = m_ctx.tipoLancamento, n = m_ctx.natureza;
  if (tipo == 0) return QStringLiteral("5929");
  if (tipo == 5 || tipo == 6 || (tipo == 2 && n != 0)) {
    // Of these launches only nature 1 gets a proposal; the others keep the CFOP the item has. The
    // choice looks at the product's own CST, not at c: 60 or 500 in the same state gives 1411,
    // otherwise 1202, and the first digit becomes 2 for another state.
    if (n != 1) return item._CFOP;
    const QString& p = m_produto.cstICMS;
    const bool stAnterior = cst::par(p) == QLatin1String("60") || cst::codigo(p) == 500;
    if (stAnterior) return m_ctx.mesmoEstado() ? QStringLiteral("1411") : QStringLiteral("2411");
    return m_ctx.mesmoEstado() ? QStringLiteral("1202") : QStringLiteral("2202");
  }
  if (!(tipo == 1 || tipo == 3 || tipo == 4 || (tipo == 2 && n == 0))) return item._CFOP;
  // An operation with the exterior takes an export CFOP: the authority refuses an internal one with it.
  if (m_ctx.dest.UF == QLatin1String("EX") || m_ctx.dest.idDest == 3)
    return m_ctx.dest.idDest != 3 ? QStringLiteral("5102") : fabricado ? QStringLiteral("7101") : QStringLiteral("7102");
  if (m_ctx.mesmoEstado()) {
    // Comes before the product's own CFOP, so the rule wins over it. The call may also rewrite the
    // recipient in the context.
    if (entrouNaRegraSTNaoContribuinte()) return QStringLiteral("5401");
    if (!cfopD.isEmpty()) return cfopD;
    if (fabricado) return st ? QStringLiteral("5401") : QStringLiteral("5101");
    // Tested before st, so a CST that meets both tests takes 5405.
    if (retido) return QStringLiteral("5405");
    if (st) return QStringLiteral("5403");
    return m_ctx.alterarCfopCst00 ? QStringLiteral("5106") : QStringLiteral("5102");
  }
  if (!cfopF.isEmpty()) return cfopF;
  const auto& d = m_ctx.dest;
  // Final consumer, other state, non-contributor. It is tested ahead of st and retido below, so
  // manufactured goods with ST sold to such a recipient get 6107 and not 6401.
  const bool finalNaoContribuinte = d.indFinal == 1 && d.idDest == 2 && d.indIEDest == QLatin1String("9");
  if (fabricado) return finalNaoContribuinte ? QStringLiteral("6107") : st ? QStringLiteral("6401") : QStringLiteral("6101");
  if (finalNaoContribuinte) return QStringLiteral("6108");
  if (retido) return QStringLiteral("6404");
  if (st) return QStringLiteral("6403");
  return m_ctx.alterarCfopCst00 ? QStringLiteral("6106") : QStringLiteral("6102");
}

// Runs the checks in order and keeps the first message that applies; an empty mensagem means
// accepted. The database look-up is last, so it is only made for a CFOP that passed the others.
bool MotorTributario::ValidarCFOPDoItem(const QString& cfopDigitado, bool entrada, const QString& ufDestinatario,
                                         QString& mensagem) {
  const QString cfop = cfopDigitado.trimmed();
  mensagem.clear();
  const QString ufEmpresa = m_consultas.ufDaEmpresa().toUpper();
  const bool mesmos = ufEmpresa == ufDestinatario.trimmed().toUpper();
  bool ok = false;
  const int primeiro = cfop.left(1).toInt(&ok);
  // A first character that is no digit gives 0 and -1, which lie outside the ranges tested below,
  // so "A102" is left to the registration check. For 5102 on an exit note to another state, d is 5
  // and mesmos is false, which gives the interstate message.
  const int d3 = ok ? primeiro : 0, d = ok ? primeiro : -1;
  const QString estaduais = QStringLiteral("Não é permitido usar este CFOP em operações estaduais.");
  const QString interestaduais = QStringLiteral("Não é permitido usar este CFOP em operações interestaduais.");
  if (cfop.isEmpty())
    mensagem = QStringLiteral("O CFOP é um campo obrigatório e deve ser preenchido.");
  else if (cfop.size() < 4)
    mensagem = QStringLiteral("O CFOP deve possuir quatro (4) caracteres.");
  else if (entrada && d3 >= 4 && d3 <= 6)
    mensagem = QStringLiteral("Não é permitido usar CFOP de saída em itens de nota de entrada.");
  else if (!entrada && d >= 1 && d <= 3)
    mensagem = QStringLiteral("Não é permitido usar CFOP de entrada em itens de nota de saída.");
  else if (mesmos && d == 2 && entrada)
    mensagem = estaduais;
  else if (!mesmos && d == 1 && entrada)
    mensagem = interestaduais;
  else if (mesmos && d == 6 && !entrada)
    mensagem = estaduais;
  else if (!mesmos && d == 5 && !entrada)
    mensagem = interestaduais;
  else if (!m_consultas.cfopCadastrado(cfop))
    mensagem = QStringLiteral("CFOP inválido ou não cadastrado.");
  if (!mensagem.isEmpty()) m_avisos.avisar(mensagem);
  return mensagem.isEmpty();
}
