#pragma once
// A recording double of the continue command's prints: each call is written down in order (with the
// values it was given), and the steps named in `falhar` raise as a failing print would.
#include <QSet>
#include <QStringList>

#include <functional>
#include <ostream>
#include <stdexcept>

#include "emission/followup/PassosContinuacao.h"
#include "emission/state/IJanelaEmissao.h"

// Readable failures: texts and the calls as text.
inline void PrintTo(const QString& t, std::ostream* os) { *os << '"' << t.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

struct PassosGravados : PassosContinuacao, IJanelaEmissao {
  QStringList chamadas;
  QSet<QString> falhar;
  std::function<void(const QString&)> durante;  // runs inside each print, as its own dialogues would

  void passo(const QString& nome) {
    chamadas << nome;
    if (durante) durante(nome);
    if (falhar.contains(nome)) throw std::runtime_error("Impressora sem papel");
  }
  void confirmarCartoesDaVenda() override { passo(QStringLiteral("confirmarCartoes")); }
  void imprimirDanfce() override { passo(QStringLiteral("danfce")); }
  void imprimirReciboRPS() override { passo(QStringLiteral("rps")); }
  void imprimeDanfeNFCeFX() override { passo(QStringLiteral("danfeComponente")); }
  void imprimirDanfeDoXML() override { passo(QStringLiteral("danfe")); }
  void enviaEmailFx() override { passo(QStringLiteral("email")); }
  void imprimirDuplicatasLancamento() override { passo(QStringLiteral("duplicatas")); }
  void imprimirComprovantesTEFVenda() override { passo(QStringLiteral("tef")); }
  void imprimirComprovanteDevolucao(const DevolucaoContinuacao& d) override {
    passo(QStringLiteral("devolucao %1 %2 %3 %4 %5 %6 %7")
              .arg(d.codigoCliente)
              .arg(d.codigoVendedor)
              .arg(d.nomeCliente, d.numeroNota, d.gerarCredito ? QStringLiteral("credito") : QStringLiteral("sem-credito"),
                   d.data.toString(Qt::ISODate), d.total.toString()));
  }
  void imprimirCupomTroca() override { passo(QStringLiteral("troca")); }
  void imprimirReciboVenda(const ReciboContinuacao& r) override {
    passo(QStringLiteral("recibo %1 %2 %3 %4").arg(r.codigoCliente, r.numeroNota, r.dinheiro.toString(), r.cartao.toString()));
  }
  void emitirBoletos(const QDate& de, const QDate& ate) override {
    passo(QStringLiteral("boletos %1 %2").arg(de.toString(Qt::ISODate), ate.toString(Qt::ISODate)));
  }
  void esperar(int ms) override { chamadas << QStringLiteral("esperar %1").arg(ms); }

  // The window's continue button.
  void habilitarContinuar(bool h) override { chamadas << (h ? QStringLiteral("[+]") : QStringLiteral("[-]")); }
  void informar(const QString&) override {}
  void marcarEtapa(EtapaEmissao) override {}
  void adicionarErro(const QString&) override {}
  void mostrarRelatorio() override {}
  void definirUrlConsulta(const QString&) override {}
};
