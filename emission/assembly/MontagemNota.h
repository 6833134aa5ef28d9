#pragma once
// The whole note: its access key, every group from the screen's snapshots, and the XML through the
// closed NF-e component. Any failure shows the one assembly message and leaves no XML behind.
#include "emission/assembly/ChaveAcesso.h"
#include "emission/assembly/MontagemCabecalho.h"
#include "emission/assembly/MontagemFechamento.h"
#include "emission/assembly/MontagemItens.h"
#include "emission/assembly/MontagemPagamento.h"

struct EstadoEmissao;
class TFxNFe;

struct NotaDaTela {
  TelaDaNota cabecalho;
  ItensDaTela itens;
  FechamentoDaTela fechamento;
  PagamentoDaTela pagamento;
  QString codigoSeguranca;  // the installation's security text (secret)
  QString cnpjEmitente;
  int dllEnvio = 1;         // 1 the closed NF-e component, else the NF-e component below
  TFxNFe* componenteNFe = nullptr;
};

class MontagemNota {
 public:
  MontagemNota(EstadoEmissao& estado, NotaDaTela& tela) : m_estado(estado), m_t(tela) {}

  // True when the key was created and the XML built; the XML stays in the emission state whenever it
  // could be built, even under a refused key.
  bool notaEletronicaFlexDocs();
  nota::Ref<nota::TNota> notaMontada() const { return m_nota; }
  QList<nota::Ref<nota::TdetPag>>& listaDePagamentosNF() { return m_pagamentos; }
  nota::Ref<nota::TDI> DI() const { return m_DI; }
  // What failed in the last build, for the log (the operator sees the assembly's message).
  const QString& erro() const { return m_erro; }

 private:
  QString xmlDaNota();
  EstadoEmissao& m_estado;
  NotaDaTela& m_t;
  nota::Ref<nota::TNota> m_nota;
  QList<nota::Ref<nota::TdetPag>> m_pagamentos;
  nota::Ref<nota::TDI> m_DI;
  QString m_erro;
};
