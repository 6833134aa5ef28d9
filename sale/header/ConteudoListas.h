#pragma once
// What the imported-lists view shows of the sale on screen: the recipient, the kind of document, the
// company key, the CSC identifier with the CSC masked, the first non-empty list of imported documents
// and the delivery address. Reads memory only; nothing here fails.
#include <QList>
#include <QString>
#include <QStringList>

struct EstadoPrincipal;

// What the opener knows besides the sale: the header form's kind and nature, the CSC settings.
struct OrigemConsultaListas {
  int tipoNota = -1;       // item of the header's kinds; -1 without the header form
  QString natureza;        // the header's nature text
  bool importadaDeXml = false;
  QString idTokenCSC, tokenCSC;
  QString codigoDestinatario;  // the header's code field: the recipient has its code only once confirmed
};

struct ConteudoListas {
  // The tabs in their order; `aba` is the one the filled grid sits on.
  enum Aba { Prevendas = 0, Pedidos, Cupons, Referenciados, Devolucao, EnderecoEntrega };
  QString destinatario, tipoDocumento, tipoXML, flag, csc, titulo, endereco;
  Aba aba = Prevendas;
  QList<QStringList> linhas;  // the rows of the filled grid
};

ConteudoListas lerConteudoListas(const EstadoPrincipal& e, const OrigemConsultaListas& origem);
// A pre-sale's payment kind as the view names it.
QString formaPagamentoListas(int forma);
