#pragma once
// Repairs of notes issued but not (or not wholly) saved: the stored XML of a period whose sale row
// is missing written out one file per note, and a folder of such files restored one note at a time
// through the single-note restore, saving what the database lacks (the whole note, or its items,
// receivables or issued-XML row) and clearing the sale screen after each.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class RestauracaoXml;
struct EstadoPrincipal;
namespace db {
class Connection;
}

// What the batch needs of the emission's save and of the sale screen.
class SalvamentoLote {
 public:
  virtual ~SalvamentoLote() = default;
  // Both phases; false after their own message when nothing was saved.
  virtual bool salvarNotaInteira() = 0;
  // The missing parts in one transaction; throws when it was rolled back.
  virtual void salvarPartes(bool itens, bool financeiro, bool xml) = 0;
  // The sale screen cleared without a question (the NF-e tab for an NF-e, both for an NFC-e).
  virtual void limparTela(bool nfe) = 0;
};

struct ResumoLote {
  int inseridas = 0, chavesAlteradas = 0;
  QString ultimaNota;
  QStringList naoSalvas;  // file names
  // "Inseridas : ..." with the files that were not saved after it.
  QString mensagem() const;
};

class XmlTemporarios {
 public:
  XmlTemporarios(db::Connection& c, EstadoPrincipal& e, RestauracaoXml& restauracao, SalvamentoLote& s)
      : m_c(c), m_e(e), m_restauracao(restauracao), m_s(s) {}
  // The orphaned stored XML of the period and model into `pasta`, each named by its key; `posicao`
  // gets each record's position among both models. Answers how many files were written.
  int exportar(const QDate& inicio, const QDate& fim, const QString& modelo, const QString& pasta,
               const std::function<void(int)>& posicao);
  // Every file in list order until one cannot be rebuilt; `posicao` gets each file's position.
  ResumoLote restaurar(const QStringList& arquivos, const std::function<void(int)>& posicao);

  bool notaExisteNoBanco(const QString& numero, const QString& modelo, int pessoa);
  bool notaSemItens(const QString& numero, const QString& modelo, int pessoa);
  bool notaSemFinanceiro(const QString& numero, const QString& modelo, int pessoa);
  bool notaSemXml(const QString& numero, const QString& modelo, int pessoa);
  bool atualizarChaveXmlEmitido(const QString& numero, const QString& modelo, int pessoa, const QString& chave);

 private:
  bool existe(const QString& sql, const QString& numero, const QString& modelo, int pessoa);
  // One file: true when the batch goes on.
  bool restaurarArquivo(const QString& arquivo, ResumoLote& r);
  // What the database lacks of the rebuilt note; throws when the database fails.
  void salvarNoBanco(const QString& numero, const QString& modelo, int pessoa, const QString& nome, ResumoLote& r);
  db::Connection& m_c;
  EstadoPrincipal& m_e;
  RestauracaoXml& m_restauracao;
  SalvamentoLote& m_s;
};
