#pragma once
// The neighbours of the sending job as a test drives them: the number drawn from a counter row and the
// header written in the job's transaction (so a rollback shows), the second phase recorded, and the note
// of the sale loaded into the NF-e component with the number drawn; the emission window records what
// it is told.
#include "emission/saving/DiarioEmissao.h"
#include "emission/sending/PassosEmissao.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/db/Connection.h"

#include <QSet>

#include <functional>
#include <QStringList>

class TFxNFe;

struct JanelaGravada : IJanelaEmissao {
  QStringList info, erros;
  QSet<EtapaEmissao> etapas;
  bool relatorio = false, continuar = false;
  QString url;
  QStringList legendas;
  void informar(const QString& t) override { info << t; }
  void marcarEtapa(EtapaEmissao e) override { etapas.insert(e); }
  void adicionarErro(const QString& l) override { erros << l; }
  void mostrarRelatorio() override { relatorio = true; }
  void habilitarContinuar(bool h) override { continuar = h; }
  void definirUrlConsulta(const QString& u) override { url = u; }
  void legendaConsulta(const QString& t) override { legendas << t; }
};

struct VendaSimulada : INumeracaoEmissao, IGravacaoEmissao, IConstrucaoNota, IRegistrosDiario {
  VendaSimulada(db::Connection& c, TFxNFe& nfe, EstadoEmissao& estado, QString& numero, int modelo);
  static void criarTabelas(db::Connection& c);

  QString getNumeroNotaFiscal() override;
  void salvarTabSequecial() override;
  Currency calcularComissaoItens() override { return Currency(); }
  void salvarTabLancto(Currency) override;
  int codigoPessoa() override { return 0; }
  bool devolverNumero(const LinhaDiario& l) override;
  void excluirCabecalho(const LinhaDiario& l) override;
  Completado completar(const LinhaDiario& l) override;
  bool chaveGravada(const QString& chave) override;
  bool salvarNotaFiscal_Fase2(bool denegada) override;
  bool notaEletronicaFlexDocs() override;
  QString serieDaNota() const override { return QStringLiteral("1"); }

  // The sample note of the sale with that number and form of emission.
  static QString nota(int modelo, int numero, int tpEmis, int cNF = 12345678, int itens = 2);

  db::Connection& c;
  TFxNFe& nfe;
  EstadoEmissao& estado;
  QString& numero;
  int modelo;
  int cNF = 12345678;
  int itens = 2;
  QStringList fase2;  // "N" / "S" per call, with the protocol
  QStringList completadas;  // numbers whose rows the journal's recovery completed
  // Called at "montagem" (the note built), "fase2" (phase 2 begins) and "durante-fase2" (its rows written,
  // not yet committed).
  std::function<void(const char*)> ponto;
};

// The journal's rows as "numero|estado|chave", oldest first.
QStringList diario(db::Connection& c);
// Counter and header rows as they stand: the next number, and "numero|chave|protocolo|xml?" per header.
int proximoNumero(db::Connection& c, int modelo);
QStringList cabecalhos(db::Connection& c);
