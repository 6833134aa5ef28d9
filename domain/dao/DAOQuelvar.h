#pragma once
// Pre-sale and sale checks, the note's XML kept between validation and final save, the
// turnstile drop folder and the store's folder code on the archive server.
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"

#include <QString>

class TDAOQuelvar {
 public:
  static bool existeServicoNaOS(db::Connection& c, int numeroDaPrevenda);
  static bool prevendaJaFoiTransformada(db::Connection& c, const QString& numeroPrevenda);
  static Currency getValorPagoCredito(db::Connection& c, const QString& numeroLancamento, const QString& dsstatus,
                                      int cdpessoa);
  static bool salvarXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                            const QString& modelo, const QString& emissao, Currency valor, const QString& xml);
  // Runs inside the caller's transaction (the note's second save phase).
  static bool excluirXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                             const QString& modelo);
};

class TDAOCatracaHenry {
 public:
  static QString getCaminhoXML(db::Connection& c);
};

class TDAOFtp {
 public:
  static QString getCodFtp(db::Connection& c);
};
