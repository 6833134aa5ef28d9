#pragma once
// A shop that takes cards: the station's network receipt printer (the loopback double), the card module
// (the simulator, a process of its own on the exchange folders of the data folder's "C:\"), and the shop's
// card administrator with its network card (2 % fee, 30 days) as their registration leaves them.
#include "journeys/LojaJornada.h"

#include "testsupport/impressora/ImpressoraDeTeste.h"
#include "testsupport/tef/SimuladorTEF.h"

namespace jornada {

class LojaComCartoes : public LojaJornada {
protected:
  void prepararPasta() override {
    ligarImpressoraDeRede(m_dados, m_impressora);
    m_simulador = std::make_unique<testsupport::SimuladorTEF>(QDir(m_dados).filePath(QStringLiteral("C")));
    ASSERT_TRUE(m_simulador->iniciar());
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (9050, 'ADM CARTOES', 'S')"));
    c.exec(QStringLiteral("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (9050, 1)"));
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, dsAtivo) VALUES (9010, 'REDECARD', 'S')"));
    c.exec(QStringLiteral("INSERT INTO Cartao (cdPessoa, nmCartao, cdRede, idADM, nrPrazo, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) "
                          "VALUES (9010, 'REDECARD', 1, 9050, 30, 2, 2, 2, 2)"));
  }
  void TearDown() override {
    m_programa.reset();
    if (m_simulador) m_simulador->parar();
    LojaJornada::TearDown();
  }

  testsupport::ImpressoraDeTeste m_impressora;
  std::unique_ptr<testsupport::SimuladorTEF> m_simulador;
};

} // namespace jornada
