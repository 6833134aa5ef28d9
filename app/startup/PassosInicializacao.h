#pragma once
// The main form's creation steps, run once per process in a fixed order, the named ones timed
// into "Inicializacao_Quelvar.txt" (milliseconds since the start mark, cumulative).
#include <QString>
#include <QStringList>

#include <functional>

#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace db {
class Connection;
}
class VisaoCriarIniSQL;

// The widgets the steps touch.
class VisaoInicializacao {
 public:
  virtual ~VisaoInicializacao() = default;
  virtual void arredondarComponente() = 0;
  // Titles of the counter grid, then the counter grid copied (size and cells) into the NF-e grid.
  virtual void montarTitulosGrade(const QStringList& titulos) = 0;
  virtual void copiarGrade() = 0;
  virtual void mostrarBarrasDeRolagem() = 0;
  virtual void definirTitulo(const QString& titulo) = 0;
  // How long a hint stays up.
  virtual void definirPausaDasDicas(int ms) = 0;
};

struct DependenciasInicializacao {
  QString pasta;  // the program's folder
  EstadoPrincipal* estado = nullptr;
  VisaoInicializacao* visao = nullptr;
  db::Connection* conexao = nullptr;
  VisaoCriarIniSQL* visaoConexao = nullptr;
  ServicosImpressao* impressao = nullptr;
  // The company's tax settings into the state (federal taxes, fixed cost, Simples rates).
  std::function<void(db::Connection&, EstadoPrincipal&)> lerImpostosLoja;
  // Starts a program detached; false when it could not be started.
  std::function<bool(const QString&)> iniciarPrograma;
};

enum class ResultadoInicializacao {
  Concluida,
  Interrompida,  // a step failed: its message was shown and the remaining steps did not run
  SemBanco,      // the database cannot be reached: the program ends
  Cancelada,     // the first administrator was not given: its message was shown and the program ends
};

class PassosInicializacao {
 public:
  explicit PassosInicializacao(DependenciasInicializacao d);
  ResultadoInicializacao executar();

  static QStringList titulosDaGrade();  // "Item" ... "CST ICMS"
  static QString tituloDaJanela(const QString& versao);

  // The running executable's version, four numbers joined by ".".
  static QString versaoDoExecutavel();
  // The accountant's CNPJ (14 digits) or else CPF (11 digits) of the first CONTABILISTA row; empty otherwise.
  static QString buscarDocumentoContabilista(db::Connection& c);
  // "FOCONAPREVENDA" / "flag" of Vandrel.ini, exactly "S".
  static bool lerFocoNaPrevenda(const QString& pasta);
  // Runs the pending schema steps of every folder (the program's and the shell's).
  static void atualizarEsquema(db::Connection& c);

 private:
  void passos();
  void registrar(const char* rotulo);
  DependenciasInicializacao m;
  bool m_semBanco = false;
  bool m_cancelada = false;
};
