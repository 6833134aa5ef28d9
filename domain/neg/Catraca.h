#pragma once
// Turnstile drop files: one small XML file per comanda event in the folder the turnstile
// controller watches (the folder comes from the configuration row).
#include "platform/db/Connection.h"

#include <QString>

class ICatraca {
 public:
  virtual ~ICatraca() = default;
  virtual bool liberarComanda(int id, const QString& caminhoArquivo) = 0;
  virtual bool bloquearComanda(int id, const QString& caminhoArquivo) = 0;
};

class CatracaHenrry : public ICatraca {
 public:
  // Write "<folder>/<ten-digit number>.xml", replacing an earlier one; true when written.
  // Throws std::runtime_error with the reason when the file cannot be written.
  bool liberarComanda(int id, const QString& caminhoArquivo) override;
  bool bloquearComanda(int id, const QString& caminhoArquivo) override;

  static QString nomeArquivo(int id, const QString& caminhoArquivo);
  static QByteArray conteudo(int id, char evento);
};

class TNEGCatracaHenry {
 public:
  static QString getCaminhoXML(db::Connection& c);  // empty: the store has no turnstile
};
