#pragma once
// The A4 DANFC-e layout: stub, issuer, items, totals, payments, taxes, messages, consumer and QR.
#include "layouts/FxNFeDANFCeFortesA4.h"

class TfrmFxDANFCeFortesFrA4 {
public:
  TfrmFxDANFCeFortesFrA4(TFxNFeDANFCeFortesA4& componente, const TNFe& nfe);

  relatorio::Relatorio rlReportA4;
  int FNumItem = 0;
  bool FResumido = false;
  QString FRecebemoDe =
      QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");

private:
  void montar(relatorio::Relatorio& r);
  relatorio::Banda recibo();
  relatorio::Banda emitente();
  relatorio::Banda itens();
  relatorio::Banda cabecalhoItens();
  void totais(relatorio::Relatorio& r);
  relatorio::Banda pagamentos();
  void tributos(relatorio::Relatorio& r);
  relatorio::Banda mensagemFiscal();
  relatorio::Banda consumidor();
  relatorio::Banda rodape();

  TFxNFeDANFCeFortesA4& FComponente;
  const TNFe& FNFe;
  double W = 780;
};

// "Tributos aproxidamente R$:" with the federal, state and municipal values above zero.
QString TextoTributosA4(double federal, double estadual, double municipal);
