#pragma once
// What the DANFC-e is printed from: the note's items, totals, payment, consumer and emission
// state, taken once when the emission window continues (or from the authorised XML), so the
// receipt text is a pure function of this snapshot and the station's settings.
#include <QString>

#include <vector>

#include "platform/core/Currency.h"

struct ItemDanfce {
  bool isProduto = true;
  QString codigo, descricao, unidade;
  double quantidade = 0, precoReal = 0;
  Currency precoRealTotal;
};

struct CartaoDanfce {
  Currency valor;
  bool debito = false;  // card type code 2
};

struct PagamentoDanfce {
  Currency dinheiro, credito, transferencia, cartao, cheque, crediario;
  std::vector<CartaoDanfce> cartoes;
  Currency troco;  // the change in cash; negative counts as none
};

struct ConsumidorDanfce {
  QString cnpj, cpf, codigo, xNome, xLgr, nro, xBairro, xMun, uf, fone, email;
};

struct EmissaoDanfce {
  QString numero, serie;
  QString chave, protocolo;
  QString dataHoraAutorizacao;  // "YYYY-MM-DDThh:mm:ss..." as the authority wrote it
  bool offLine = false;
  int ambiente = 1;             // 2: homologation
  QString urlConsulta;          // the state's consultation address
  QString qrCode;               // the QR code's text
};

struct VendaDanfce {
  std::vector<ItemDanfce> itens;
  Currency vTotalNF, vDesconto, vFrete;
  PagamentoDanfce pagamento;
  ConsumidorDanfce dest;
  int indPres = 1;
  EmissaoDanfce emissao;
  QString rodape;  // the footer block in the brand's markup
};
