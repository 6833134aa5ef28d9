#pragma once
// The reads and writes of the imports on the main connection: the pre-sale's in-use mark, its
// comandas and service-order state, the person and customer rows of the recipient. Values are always
// bound; a database error reaches the caller unless the operation says it is swallowed.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace importacao {

// The in-use mark. `condicional`: set with one conditional statement, false when another counter
// already holds the pre-sale (no row changed); otherwise written as it is, errors swallowed.
bool marcarPrevendaEmUso(db::Connection& c, int nrOrcamento, bool condicional);
// The mark freed unless the pre-sale became a document; errors are swallowed.
void DesbloqueiaAlteracaoPreVenda(db::Connection& c, int nrOrcamento);

struct MarcaPrevenda {
  bool emUso = false;
  bool conferido = false;
};
std::optional<MarcaPrevenda> lerMarcaPrevenda(db::Connection& c, int nrOrcamento);

bool existeComandaAbertaDaPrevenda(db::Connection& c, int nrOrcamento);
// A service order whose status is "5" (not finished).
bool osNaoFinalizada(db::Connection& c, int nrOrcamento);
// Sum of the pre-sale's line discounts is not 0.
bool prevendaTemDescontoNosItens(db::Connection& c, int nrOrcamento);

// "cdPessoa|nmPessoa", each empty without a row.
QString CodigoENomeCliente(db::Connection& c, int codigo);

// The person of a recipient: kind (natural "F"), role, NF-e e-mail and SUFRAMA registration.
struct PessoaDestinatario {
  bool fisica = false;
  QString ser, email, suframa;
  bool aVista = false;  // Cliente.DSVISTA "S"
  bool isento = false;  // Cliente.dsIsento "S"
};
std::optional<PessoaDestinatario> lerPessoaDestinatario(db::Connection& c, int codigo);

// Cliente due days, read when an interrupted counter sale is restored.

// One row of a recorded sale (order, coupon or return) with its line: the header columns repeat.
struct LinhaPedido {
  int cdPessoa = 0, cdItelcto = 0, cdVendedor = 0;
  QString dsLancamento, dsStatus, dsObs, cdProduto, dsLancamento_1, dsCFOP, dsFlag, nrChvAcesso, dsServico;
  double nrQtd = 0, vlUnitario = 0, vlUnitario_Bruto = 0, vlUnitario_Desc = 0, valor = 0, vlDesconto = 0,
         PrecoTrelvo = 0;
};
// The document's rows. `filtroStatus` is one of the fixed status texts of the import; `pessoa`
// restricts it to one customer, `emissao` (when valid) to one issue date.
std::vector<LinhaPedido> lerDocumento(db::Connection& c, const QString& numero, const char* filtroStatus,
                                      std::optional<int> pessoa, const QDate& emissao);
// The model of an issued note of that sale ("S" a service note), nothing when none was issued.
std::optional<QString> modeloEmitido(db::Connection& c, const QString& lancamento);

}  // namespace importacao
