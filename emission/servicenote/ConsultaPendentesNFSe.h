#pragma once
// The service notes left pending on the program's own path (the municipality received the batch but
// did not confirm the NFS-e) are consulted again by their protocol. An issued NFS-e completes the
// note's header and its issued-XML row and writes the answer file; a batch the municipality processed
// with errors removes the header (its number stays spent); any other answer keeps the note pending.
// Each settled note is told to the operator once.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "emission/servicenote/TEnviaNFs.h"

namespace db {
class Connection;
}

struct ResultadoPendentesNFSe {
  QStringList emitidas, recusadas, pendentes;  // RPS numbers
};

class ConsultaPendentesNFSe {
 public:
  ConsultaPendentesNFSe(db::Connection& conexao, QString pastaDoPrograma, ConfiguracaoServico cfg,
                        std::function<std::unique_ptr<NFSe_Util_Interface>()> componente = {});
  ~ConsultaPendentesNFSe();
  ResultadoPendentesNFSe consultar();

 private:
  enum class Fim { Emitida, Recusada, Pendente };
  Fim consultarNota(NFSe_Util_Interface& util, const QString& numero);
  void completar(const QString& numero, const QString& nfse, const QString& codigo, const QString& resposta);
  void excluir(const QString& numero);

  db::Connection& m_c;
  QString m_pasta;
  ConfiguracaoServico m_cfg;
  std::function<std::unique_ptr<NFSe_Util_Interface>()> m_componente;
  QString m_mensagem;
};
