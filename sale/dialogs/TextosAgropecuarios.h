#pragma once
// The legal texts of the agricultural product families (stores of activity "D" in SE and BA) for
// the note's additional data: one line per rule that applies, in the order the note lists them.
// A pure function of the items and of the store's figures and rules.
#include <QString>
#include <QStringList>

#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"

struct ContextoAgropecuario {
  QString ufLoja, ufDestinatario, tipoDestinatario;
  double aliquotaInterna = 0;      // the store's internal ICMS rate, %
  bool regraIsencaoBA = false;     // customer rule: exempt goods of group 1 sold to BA
  bool regraIsentas = false;       // customer rule: the exempt-goods value text
  bool regraArtigo20 = false;      // customer rule: exemption by art. 20 of the RICMS
  bool regraSementes70 = false;    // customer rule (store CNPJ): the seeds' 70 % reduction
  bool regraAgropecuaria = false;  // the sale screen's agricultural rule (fertilisers to other states)
  bool mesmoEstado() const { return ufDestinatario == ufLoja; }
};

QStringList textosAgropecuarios(const Lista<TItemNF>& itens, const ContextoAgropecuario& c);
// " Valor das Mercadorias Isentas R$ ..." of the exempt (CST 40) goods, or an empty text.
QString textoMercadoriasIsentas(const Lista<TItemNF>& itens, const ContextoAgropecuario& c);
