#pragma once
// The cash movements that are not sales: the opening of the day's cash with its change fund, a
// supply into the drawer and a withdrawal of cash or cheques. Each is numbered under the write lock
// and written (entry, cash book, opening mark, cash row) in one transaction; a failure rolls all of
// it back, says so and answers no number. The voucher and the audit row follow the commit and never
// undo it.
#include <QString>

#include <functional>
#include <optional>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

enum class TipoMovimentoCaixa { Abertura = 1, Suprimento = 2, Sangria = 3 };

// The station and login values a movement is written with.
struct ContextoCaixa {
  QString operador;          // the logged-in user's person code
  QString dataServidor;      // "dd/mm/yyyy", read at login
  QString numeroDoCaixaECF;  // the cash register
  QString turno;             // one character
  bool isECF = false;
  QString modeloImpressora;
  QString nomeUsuario;
};

// The voucher of a supply or withdrawal on the receipt printer.
class ComprovanteCaixa {
 public:
  virtual ~ComprovanteCaixa() = default;
  virtual void impressaoSuprimSangriaAbertura(const QString& titulo, const QString& rotuloValor, const QString& motivo,
                                              const QString& movimento, Currency valor) = 0;
};

struct DependenciasCaixa {
  db::Connection* conexao = nullptr;
  std::function<ContextoCaixa()> contexto;
  ComprovanteCaixa* comprovante = nullptr;
  // The fiscal printer's current coupon number (fiscal-printer stations only); throws when unreadable.
  std::function<QString(const QString& modelo)> numeroCupomFiscal;
};

// The texts of one kind of movement, as they are written and printed.
struct TextosMovimento {
  QString historico;   // MovCaixa.dsHistorico
  QString tipoLivro;   // MovCaixa.dsTipo
  QString nomeCaixa;   // Caixa.dsCaixa
  QString debCred;     // Caixa.dsDeb_Cred
  QString meio;        // Caixa.dsExtenso
};
TextosMovimento textosMovimento(TipoMovimentoCaixa tipo, int tipoSangria);
// "Dinheiro" (0) or "Cheque" (1).
QString meioDaSangria(int tipoSangria);
// The voucher's title of a supply or withdrawal; a shift "0" prints as "1".
QString tituloComprovante(TipoMovimentoCaixa tipo, int tipoSangria, const QString& turno);
QString textoAuditoria(TipoMovimentoCaixa tipo, int tipoSangria, const QString& nomeUsuario);

class TCaixaMovimentos {
 public:
  explicit TCaixaMovimentos(DependenciasCaixa d) : m_d(std::move(d)) {}
  // The movement number, or nothing when nothing was saved.
  std::optional<QString> salvarSupSangAberturaCaixa(int tipo, Currency valor, const QString& codigoQuemAutorizou,
                                                    const QString& justificativaSangria, int tipoSangria);

 private:
  QString gravar(const ContextoCaixa& c, TipoMovimentoCaixa tipo, Currency valor, const QString& motivo,
                 int tipoSangria);
  void auditar(const ContextoCaixa& c, TipoMovimentoCaixa tipo, Currency valor, const QString& autorizou,
               int tipoSangria);
  DependenciasCaixa m_d;
};
