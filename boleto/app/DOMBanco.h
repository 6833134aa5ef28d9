#pragma once
// One registered bank account of the company that issues slips: what the slip component needs
// about the issuer and the account, as the account register holds it. Plain data.
#include "platform/core/Currency.h"

#include <QString>

struct TBanco {
  QString instrucoes;
  QString especie;
  QString localPgto;
  Currency jurosDia;  // daily late interest, per cent of the face value
  QString nomeCedente;
  QString nossoNumero;  // the account's slip-number counter as read; the title's number after issuing
  QString aceite;
  QString moeda;
  QString numeroBanco;  // always three digits ("001", "748")
  QString layoutRemessa;
  int layoutBoleto = 0;  // 0 standard, 1 booklet, 2 invoice, 3 with delivery proof
  Currency multaAtraso;  // per cent
  QString conta;         // the account number as the bank class needs it (split per bank)
  QString carteira;
  QString cadastroBanco;  // the company's issuer code (convênio)
  QString agencia_codigoCedente;
  QString sequencialRemessa;  // seven digits, as read
  QString agencia;
  QString nomeBanco;
  QString digitoConta;
  QString digitoAgencia;
  QString tipoBoleto;  // bank 104: "S" charges through SICOB
  QString cpfCnpjCedente;  // empty: the company's own CNPJ
  QString modaliddade;
  QString caminhoRemessaBanco;  // folder of the bank's own software; empty: no copy
  bool semRegistro = false;
  bool emiteProtesto = false;
  int tipoNomeClienteBoleto = 0;
  bool GeraRemessa = false;
  int diasBaixa = 0;
  QString edi7;
  QString dsTipoCedente;
  // The account exactly as stored: every read and update of the account's counters matches it, so
  // "123" never takes or advances "1234".
  QString contaCorrente;
};
