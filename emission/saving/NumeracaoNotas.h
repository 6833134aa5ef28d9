#pragma once
// Numbers of the issued notes, drawn from the shared counters (Sequencial, one row per company;
// SequencialNFC, one row per NFC-e series) under a lock: the draw and the advance run inside the
// caller's db::Transaction opened with db::Lock::Write, so a second workstation waits at its draw
// until the first commits or rolls back, and a rolled-back note gives its number back.
#include <QString>

#include "platform/db/Connection.h"

// The note on screen as its numbering sees it.
struct NotaNumerada {
  bool notaRestaurada = false;  // rebuilt from its XML: keeps its number, no counter moves
  QString numeroDaNota;         // the current number (kept by a restored note and the NFS-e component path)
  bool isNFC = false;           // the counter tab
  bool servico = false;         // NF-e tab, a service note (RPS)
  QString serie = QStringLiteral("1");  // the NFC-e series
  bool clientePainel = false;   // the issuer prints call tickets with its NFC-e
  QString provedorNFSe;         // "NENHUM": the program's own service-note path
  // Filled by the draw.
  int numeroLoteRPS = 0;
  QString sequenciaPainel;      // the call ticket, "000"
};

class NumeracaoNotas {
 public:
  explicit NumeracaoNotas(db::Connection& conexao) : m_c(conexao) {}

  // The next number of the note, read under the lock of the caller's write transaction and formatted
  // "0000000" (NF-e), "000" (NFC-e) or "00000" (service note); longer numbers keep every digit.
  // A missing counter row is created in that transaction. Never throws: a failure (a lock wait
  // beyond the time-out among them) answers empty with the reason in ultimoErro(); for a service
  // note it answers the current number.
  QString getNumeroNotaFiscal(NotaNumerada& nota);
  // Without a transaction (the NFS-e component path, the correction letter): nothing stays locked.
  // A service note answers its next batch number "00000", anything else nrNota + 1 as "00000000".
  QString getNumeroNotaFiscalSemTransacao(NotaNumerada& nota);
  // The NFS-e component path's RPS (batch) number, drawn and advanced under the lock in a transaction
  // of its own, so two workstations never send the same one; a failed sending leaves it spent.
  // 0 on failure, with the reason in ultimoErro().
  int reservarLoteRps();
  // Advances the counter of the note inside the caller's write transaction; throws DbError.
  void salvarTabSequecial(const NotaNumerada& nota);
  // Gives a service number back after its header was removed, only while it is still the last one
  // drawn (another station may have drawn since); the batch number stays spent. Inside the caller's
  // transaction; answers whether the number was given back.
  bool devolverNumeroServico(int numero);

  const QString& ultimoErro() const { return m_erro; }

  // Skips one NFC-e number of the series in a transaction of its own; false (reason in erro) on failure.
  static bool PularNumeroNFCe(db::Connection& conexao, const QString& serie, QString* erro = nullptr);

  // The next numbers as the information box shows them; the parts not read stay empty.
  struct Proximas {
    QString nfce, nfe, rps;
    QString erro;  // empty when every read worked
    QString texto() const;  // "Próxima NFC-e: 001 , NF-e: 0000001 , e RPS da NFS-e: 00001"
  };
  static Proximas proximasNotas(db::Connection& conexao, const QString& serieNFCe);

 private:
  int lerContador(const QString& sql, const QString& serie = QString());
  void garantirLinhas(const NotaNumerada& nota);
  db::Connection& m_c;
  QString m_erro;
};

// Zero padding that never cuts: formatarNumero(12345678, 7) == "12345678".
QString formatarNumero(qint64 numero, int digitos);

// "Número da próxima nota": the next NFC-e (of the series), NF-e and RPS numbers in one information
// box, read without locks; a failed read still shows what was read, then says so.
void mostrarNumeroProximasNotas(db::Connection& conexao, const QString& serieNFCe);
