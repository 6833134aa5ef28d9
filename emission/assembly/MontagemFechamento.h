#pragma once
// The note's closing groups from a snapshot of the screen: transport with carrier, vehicle and
// volumes, the ICMS totals, the additional information, the technical contact and the print form;
// plus the new vehicle's detail and two small helpers the item groups use.
#include <QList>
#include <QString>
#include <QStringList>

#include "domain/model/ImpostosNF.h"
#include "emission/model/Nota.h"

struct TransporteDaTela {
  bool comFormulario = false;  // the recipient form exists
  int frete = 5;               // the freight choice's item index; 5 "Sem frete"
  QString transportadora;      // the carrier chosen; empty: none
  QString documento, ie, endereco, cidade, uf;
  QString placa, ufPlaca, rntc;
};

struct FechamentoDaTela {
  bool isNFC = false;
  QString vEstado;          // the issuer's state
  int cUFEmitente = 0;
  QString ufDestinatario;
  TransporteDaTela transporte;
  QString qtdVolumes, especie, marca, numeracao;  // the main form's volume boxes
  QString vlFrete, vlSeguro, outrasDespesas;      // as typed
  TImpostosNF totais;
  QString obsDanfNFC;       // the receipt footer text of an NFC-e
  bool danfSemLinhas = false;
  bool comTributos = false;
  QString tributos;
  QStringList memoAdicional;
  QString respTecCNPJ, respTecContato, respTecEmail, respTecFone;
  int tipoDanfNfc = 0;
};

// What the vehicle form holds for a new car.
struct VeiculoDaTela {
  int tpOp = 0;
  QString chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist, anoMod, anoFab, tpPint,
      VIN, cMod, lota;
  QString tpVeic, espVeic, cCorDENATRAN, tpRest;  // the combo texts
  int condVeic = 0;                               // item index
};

class MontagemFechamento {
 public:
  explicit MontagemFechamento(const FechamentoDaTela& tela) : m_t(tela) {}

  nota::Ref<nota::TTransportador2G> getTransportadorFD() const;
  nota::Ref<nota::TTransporta> getTransporta() const;
  nota::Ref<nota::TVeicTransp> getVeicTransp() const;
  nota::Ref<nota::TVol> getVol() const;
  nota::Ref<nota::TtotalICMS400> getTotaisFD() const;
  nota::Ref<nota::TInfAdic2G> getInfAdic2GFD() const;
  nota::Ref<nota::TinfRespTec> getInfRespTec() const;
  int getTipoEnvioNF() const;

 private:
  const FechamentoDaTela& m_t;
};

nota::Ref<nota::TVeicProd2G> getVeicProdFD(const VeiculoDaTela& v);
// Pairs of blanks collapsed until none is left, unit separators (31) removed.
QString removerEspacosDuplos(const QString& texto);
bool valorNaLista(int valor, const QList<int>& lista);
