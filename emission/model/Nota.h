#pragma once
// The root of the note model: the access key and every group of one NF-e or NFC-e 4.00.
#include <QList>
#include <QString>

#include "emission/model/NotaCabecalho.h"
#include "emission/model/NotaFechamento.h"
#include "emission/model/NotaImposto.h"
#include "emission/model/NotaItem.h"

namespace nota {

struct TNota {
  QString _versao = QStringLiteral("4.00");
  QString _id;  // the access key
  Ref<Tidentificador202006> _identificador;
  Ref<TEmitente2G> _emitente;
  Ref<TDestinatario2G> _destinatario;
  Ref<QList<Ref<TProduto>>> _produto;  // an absent entry is skipped and keeps its number
  Ref<TtotalICMS400> _totalICMS;
  Ref<TTransportador2G> _transporte;
  Ref<TInfAdic2G> _infAdic;
  Ref<TCobr> _cobr;
  Ref<TautXML> _autXML;
  QString _pag;  // the finished pag group
  Ref<TExporta> _exporta;
  Ref<TinfRespTec> _infRespTec;
  Ref<TEnderecoEntregaFD> _entrega;

  static Ref<TNota> Novo(const QString& id, Ref<Tidentificador202006> identificador, Ref<TEmitente2G> emitente,
                         Ref<TDestinatario2G> destinatario, Ref<TEnderecoEntregaFD> entrega,
                         Ref<QList<Ref<TProduto>>> produto, Ref<TtotalICMS400> totalICMS,
                         Ref<TTransportador2G> transporte, Ref<TInfAdic2G> infAdic, Ref<TCobr> cobr,
                         const QString& pag, Ref<TautXML> autXML, Ref<TExporta> exporta,
                         Ref<TinfRespTec> infRespTec);
  // The unsigned note through the closed component; a refused group raises.
  QString getXML() const;
};

// The recipient's dest group (the sale's own recipient class).
QString getXML(const TDestinatario2G& destinatario);

}  // namespace nota
