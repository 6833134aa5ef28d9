#pragma once
// Settles this workstation's journal rows not yet saved, oldest first, at every login and before every
// emission: a number that never left is given back (or left to be voided), a note that may have reached
// the authority is consulted by its key and, when the authority never got it, sent again as it was
// signed; a note the authority accepted gets its rows completed; an off-line one gets the issued-XML
// row the off-line queue sends from; a number that could not be given back is voided. A row that cannot
// be settled now stops its series.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "emission/saving/DiarioEmissao.h"
#include "emission/sending/PassosEmissao.h"

struct EstadoEmissao;

struct AmbienteRecuperacao {
  DiarioEmissao* diario = nullptr;
  db::Connection* conexao = nullptr;
  IRegistrosDiario* registros = nullptr;
  ITransmissorNota* transmissor = nullptr;
  EstadoEmissao* estado = nullptr;  // the back-end's working state while a row is consulted or sent
  std::function<QString(bool isNFC)> servico;  // the web-service code of a model
  // A number left to be voided, voided at the authority and recorded: "protocolo N" (or why the authority
  // gave none: it held the number voided already), or empty with the reason. None: such numbers wait
  // (the emission job leaves them to the login).
  std::function<QString(const LinhaDiario&, QString& motivo)> inutilizar;
};

struct ResultadoRecuperacao {
  QStringList avisos;  // one line per row settled, for the operator
  struct Bloqueio {
    QString modelo, serie, texto;
  };
  std::vector<Bloqueio> bloqueios;
  bool aceitas = false;  // a note of this workstation was found accepted: its sale is not offered again
  // The text that stops the emission of that series; empty when it may go on.
  QString bloqueio(const QString& modelo, const QString& serie) const;
};

class RecuperacaoEmissao {
 public:
  explicit RecuperacaoEmissao(AmbienteRecuperacao a) : m_a(std::move(a)) {}

  ResultadoRecuperacao recuperar();

  // A number whose note was refused, in one commit: the header removed, the number given back while it
  // is the last drawn (rejeitado), or left to be voided (inutilizar). Throws DbError.
  void recusarNumero(const LinhaDiario& l, const QString& motivo);
  // 539: the key the authority holds for the number, from the answer's text; empty when none.
  static QString chaveDaDuplicidade(const QString& motivo);
  // The note of the key the authority holds is settled: consulted, and completed when the journal has
  // it; one the program has no rows of is journalled to stop its series until its XML is restored. The
  // row that was refused gives its header up and keeps the number spent. The operator's line.
  QString resolverOutraChave(const LinhaDiario& recusada, const QString& motivo, ResultadoRecuperacao& r);
  // The rows of an accepted (or off-line) row completed and the row saved; the operator's line.
  QString concluir(const LinhaDiario& l);

  static QString nomeDoModelo(const QString& modelo);

 private:
  void resolver(LinhaDiario l, ResultadoRecuperacao& r);
  void inutilizarNumeros(ResultadoRecuperacao& r);
  void consultar(LinhaDiario l, ResultadoRecuperacao& r);
  void bloquear(const LinhaDiario& l, const QString& porque, ResultadoRecuperacao& r);
  // A row of a note the authority holds that the program has no XML of: saved once the program's rows hold
  // its key (its XML restored), else it stops its series. True when saved.
  bool semXml(const LinhaDiario& l, ResultadoRecuperacao& r);
  void aceitar(LinhaDiario l, bool denegada, const QString& protocolo, const QString& xmlAutorizado, ResultadoRecuperacao& r);
  AmbienteRecuperacao m_a;
};
