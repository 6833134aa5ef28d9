#pragma once
// The station's receipt printer as the cash reports drive it (the payment means, the settlement's
// text receipt), with the login's settings.
#include "payment/cash/TFrmMeiosPagamento.h"

class EstacaoImpressao;

class ImpressoraEstacao : public ImpressoraMeios {
 public:
  ImpressoraEstacao(EstacaoImpressao& estacao, std::function<bool()> isECF) : m_estacao(estacao), m_isECF(std::move(isECF)) {}
  void abrirPorta(const QString& modelo) override;
  void fecharPorta(const QString& modelo) override;
  QString cabecalhoEmpresa(const QString& modelo) override;
  EmitenteMeios emitente() override;
  FormatosMeios formatos() override;
  int executar(const ChamadaMeios& chamada, const QString& modelo) override;
  bool verificarRetorno(int codigo, const QString& modelo, const QString& nome) override;

 private:
  bool atendRequisito() const;
  EstacaoImpressao& m_estacao;
  std::function<bool()> m_isECF;
};
