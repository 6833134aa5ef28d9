#pragma once
// The emission journal (table DiarioEmissao): a row per number drawn, reserved in the transaction that
// draws the number and committed before anything leaves the machine; every later state is a short
// commit of its own, so whatever stops the program the row tells what the note was doing. Rows belong
// to the workstation that wrote them: only it settles them (another may be sending its own right now).
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

enum class EstadoDiario { Reservado, Enviando, Autorizado, Gravado, Denegado, Rejeitado, Contingencia, Inutilizar, Inutilizado };

QString textoDoEstado(EstadoDiario estado);
std::optional<EstadoDiario> estadoDoTexto(const QString& texto);

struct LinhaDiario {
  qint64 id = 0;
  QString modelo, serie, numero;
  int tpAmb = 2;
  int modoEmissao = 1;  // 6: SVC-AN; a row of its former series 900 was numbered by its own counter
  EstadoDiario estado = EstadoDiario::Reservado;
  QString chave, status, xmlAssinado, xmlAutorizado, protocolo, motivo;
  int cdPessoa = 0;
  int senhaPainel = 0;  // the call ticket drawn with an NFC-e; 0 when none
  // The stock phase 2 moves for the note's items (JSON of ItensLancto::estoqueDaNota); empty when none was kept.
  QString estoque;
  // The receivables phase 2 writes (JSON of FinanceiroVenda::financeiroDaNota); empty when none was kept.
  QString financeiro;
  // The links to the sale's pre-sales, comandas, orders and coupons phase 2 writes (JSON of
  // GravacaoNota::origensDaNota); empty when none was kept.
  QString origens;
  // The rest phase 2 writes (JSON of complementoDaNota); empty when none was kept.
  QString complemento;
  // Authorised or denied at the authority: the note stands there, the rows may still be missing.
  bool aceita() const { return estado == EstadoDiario::Autorizado || estado == EstadoDiario::Denegado; }
};

class DiarioEmissao {
 public:
  DiarioEmissao(db::Connection& conexao, QString estacao) : m_c(conexao), m_estacao(std::move(estacao)) {}
  // This computer and its program folder: the journal's owner of a row.
  static QString estacaoDaPasta(const QString& pastaDoPrograma);

  // Inside the caller's write transaction that draws the number (it commits both or neither).
  qint64 reservar(const QString& modelo, const QString& serie, const QString& numero, int tpAmb, int modoEmissao = 1,
                  int senhaPainel = 0);
  // Each of these is its own commit; a DbError leaves the row as it was. A complement given (the rest
  // phase 2 writes) is kept with the row, NULL when empty; not given, the row's stays as it was.
  void enviando(qint64 id, const QString& chave, const QString& xmlAssinado, int cdPessoa, const QString& status,
                const QString& estoque = QString(), const QString& financeiro = QString(),
                const QString& origens = QString(), const std::optional<QString>& complemento = std::nullopt);
  void contingencia(qint64 id, const QString& chave, const QString& xmlAssinado, int cdPessoa, const QString& status,
                    const QString& estoque = QString(), const QString& financeiro = QString(),
                    const QString& origens = QString(), const std::optional<QString>& complemento = std::nullopt);
  void aceitar(qint64 id, bool denegada, const QString& chave, const QString& protocolo, const QString& xmlAutorizado);
  void marcar(qint64 id, EstadoDiario estado, const QString& motivo = QString());

  std::optional<LinhaDiario> linha(qint64 id) const;
  // This workstation's rows still to settle (not saved, refused nor waiting to be voided), oldest first.
  std::vector<LinhaDiario> pendentes() const;
  // This workstation's numbers left to be voided at the authority, oldest first.
  std::vector<LinhaDiario> aInutilizar() const;
  // Every row of the series and number (any workstation), oldest first.
  std::vector<LinhaDiario> doNumero(const QString& modelo, const QString& serie, const QString& numero) const;

 private:
  void gravarEnviada(qint64 id, EstadoDiario estado, const QString& chave, const QString& xml, int cdPessoa,
                     const QString& status, const QString& estoque, const QString& financeiro, const QString& origens,
                     const std::optional<QString>& complemento);
  db::Connection& m_c;
  QString m_estacao;
};

// What completing an accepted note's rows wrote: phase 2 had written the sale's rows; or the recovery wrote
// the item rows with the stock and/or the receivables the row kept; or only the note's own rows.
enum class Completado { Fase2, Estoque, Financeiro, EstoqueEFinanceiro, Fiscal };

// What settling a journal row writes besides the row itself.
class IRegistrosDiario {
 public:
  virtual ~IRegistrosDiario() = default;
  // Inside the caller's write transaction: the number given back to its counter while it is still the
  // last one drawn; false when another was drawn since (it must then be voided). The call ticket drawn
  // with it goes back the same way.
  virtual bool devolverNumero(const LinhaDiario& l) = 0;
  // Inside the caller's write transaction: the header written before the sending removed.
  virtual void excluirCabecalho(const LinhaDiario& l) = 0;
  // In a transaction of its own: the rows of a note accepted at the authority (or kept off-line)
  // completed from its row: key, protocol and situation into the header, the issued-XML row, and the
  // item rows from the note when phase 2 left none, with the stock the row kept moved in the same commit
  // and the receivables it kept written (so once only: the item rows tell it was done).
  virtual Completado completar(const LinhaDiario& l) = 0;
  // Whether the program's issued rows hold a note of that key (issued here or restored from its XML).
  virtual bool chaveGravada(const QString& chave) = 0;
  // Whether the last completar wrote the links to the sale's pre-sales, comandas, orders and coupons the
  // row kept (also when the sale had none).
  virtual bool origensGravadas() const { return false; }
  // Whether the last completar wrote, with the stock, the composite products' components, the purchase
  // cost and the dealer's vehicle the row kept.
  virtual bool compostosGravados() const { return false; }
};

// The shared counters and the sale tables of the program.
class RegistrosDiario : public IRegistrosDiario {
 public:
  explicit RegistrosDiario(db::Connection& conexao) : m_c(conexao) {}
  bool devolverNumero(const LinhaDiario& l) override;
  void excluirCabecalho(const LinhaDiario& l) override;
  Completado completar(const LinhaDiario& l) override;
  bool chaveGravada(const QString& chave) override;
  bool origensGravadas() const override { return m_origens; }
  bool compostosGravados() const override { return m_compostos; }

 private:
  // True when the stock the row kept was moved with them.
  bool gravarItensDaNota(const LinhaDiario& l, const QString& xml);
  // True when the row kept the receivables and they were written.
  bool gravarFinanceiroDaNota(const LinhaDiario& l);
  db::Connection& m_c;
  bool m_origens = false;
  bool m_compostos = false;
};
