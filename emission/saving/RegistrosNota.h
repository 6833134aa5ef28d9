#pragma once
// The rows the issued-document management and the tax records read besides header and items: the
// issued XML, the referenced document, the additional-information lines, and the recipient made
// active again.
#include "emission/saving/ConsultasPreparadas.h"
#include "emission/saving/VendaGravada.h"
#include "platform/db/Connection.h"

class RegistrosNota {
 public:
  RegistrosNota(db::Connection& c, const VendaGravada& v) : m_c(c), m_v(v) {}

  void salvarTabXML();
  void excluirXmlTemp();
  void salvarReferenciamento();
  void salvarIteTransportadora();
  void salvarInformacoesNF();
  void ativarDestinatario();
  // The note is held by its document element's NFe/infNFe (other models always pass); a text that
  // is no XML throws DbError.
  static bool xmlTemGrupoInfNFe(const QString& modelo, const QString& xml);

 private:
  db::Connection& m_c;
  mutable ConsultasPreparadas m_q{m_c};  // each statement prepared once, run per row
  const VendaGravada& m_v;
};
