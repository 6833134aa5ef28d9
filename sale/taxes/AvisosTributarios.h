#pragma once
// The warnings and the one question of the tax steps, shown by the screen. A warning of one run
// is shown once, however many items raise it.
#include <QSet>
#include <QString>

class AvisosTributarios {
 public:
  virtual ~AvisosTributarios() = default;
  virtual void avisar(const QString& texto, const QString& titulo) = 0;
  // "Deseja calcular o ICMS substituto para este produto?" with the product as caption; No is the default.
  virtual bool perguntarST(const QString& titulo) = 0;
};

// Shows each warning text once per run.
class AvisosDeUmaExecucao {
 public:
  explicit AvisosDeUmaExecucao(AvisosTributarios* avisos) : m_avisos(avisos) {}
  void avisar(const QString& texto, const QString& titulo = QStringLiteral("Atenção"));
  bool perguntarST(const QString& titulo);
  void novaExecucao() { m_mostrados.clear(); }

 private:
  AvisosTributarios* m_avisos;
  QSet<QString> m_mostrados;
};

// Rights and the supervisor release; the release says whether it was granted.
class DireitosDesconto {
 public:
  virtual ~DireitosDesconto() = default;
  virtual bool temDireito(int nrTag) = 0;
  virtual bool liberar(int acao) = 0;
  // The pending audit row of a note discount (written when the sale is saved).
  virtual void auditarDesconto(const QString& dsEvento, double valor) = 0;
};
