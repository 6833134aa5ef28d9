#pragma once
// Small rules the item steps share: the CST/CSOSN combo's codes, one CFOP for every item of the
// note, a group's commission, the item's CEST and the ISSQN retention boxes.
#include <QString>
#include <QStringList>

struct AmbienteItens;
class GradeItens;
class TItemNF;

struct DestinatarioTributario;

class RegrasItem {
 public:
  // The item owes the destination state's FCP: goods subject to it, a CST that shares the ICMS
  // difference, sold to a final non-contributor in another state.
  static bool calcularFCPDestino(const TItemNF& item, const DestinatarioTributario& dest);
  RegrasItem(AmbienteItens& a, GradeItens& grade) : m_a(a), m_grade(grade) {}
  // The codes the CST combo offers: the CSOSN with origin (4 characters) for a Simples Nacional
  // issuer, the CST with origin (3) otherwise.
  QStringList montarComboCST_CSOSN();
  static int tamanhoCST(const QString& vTipoEmpresa) { return vTipoEmpresa == QLatin1String("S") ? 4 : 3; }
  // Asks one CFOP and gives it to every item of the note, checked for the tab first.
  void alterarCFOPDeTodosItens();
  void aplicarCFOPEmTodosItens(const QString& cfop);
  // The group's commission: the instalment rate when the payment has an instalment part, the card
  // rate when it has a card part, the plain rate otherwise; 0 without the group.
  double getPercentualComissaoGrupo(int grupo);
  // "Solicitação da alíquota de comissão": the rate typed for the product ("0.00"), "0,00" on any error.
  QString pedirAliquotaComissao(const QString& padrao, const QString& descricao);
  // An item without CFOP: the one remembered for its CST, else the operator's choice; what was
  // found before when the window fails.
  void escolherCFOPDoItem(const QString& codigo, const QString& descricao, QString& cfop, const QString& cst);
  // The CEST of the item's NCM, kept in the item; empty when the NCM has none (the restore of a note's XML).
  QString getCEST(TItemNF& item);
  // The retention boxes (IR, CSLL, INSS) enabled or locked together.
  static void habilitarCamposISSQN(AmbienteItens& a, bool habilitado);
  // The price without IPI, for the issuer whose prices include it and a positive rate.
  static constexpr const char* kRegraPrecoComIPI = "precoComIPI";
  QString retirarIPIDoPreco(const QString& preco, const QString& ipi);

 private:
  bool notaDeServico() const;
  AmbienteItens& m_a;
  GradeItens& m_grade;
};
