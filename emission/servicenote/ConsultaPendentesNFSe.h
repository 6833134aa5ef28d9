#pragma once
// The service notes left pending on the program's own path (the municipality received the batch but
// did not confirm the NFS-e) are consulted again by their protocol. An issued NFS-e completes the
// note's header and its issued-XML row and writes the answer file; a batch the municipality processed
// with errors removes a lone header, or marks a sale saved in full as refused (its number stays spent
// either way); any other answer keeps the note pending. A batch sent without a protocol coming back
// is asked for by its RPS.
// Each settled note is told to the operator once.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "emission/nfse/ComponenteNFSe.h"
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
  // The program's own path, through the closed component's stand-in.
  ResultadoPendentesNFSe consultar();
  // The notes sent through the NFS-e component.
  ResultadoPendentesNFSe consultarProvedor(IComponenteNFSe& componente);

 private:
  enum class Fim { Emitida, Recusada, Pendente };
  ResultadoPendentesNFSe consultarPasta(const QString& pasta, const std::function<Fim(const QString&)>& consultarUma);
  Fim consultarNota(NFSe_Util_Interface& util, const QString& numero);
  Fim consultarRpsProvedor(IComponenteNFSe& componente, const QString& numero);
  Fim recusada(const QString& numero, const QString& protocolo, const QString& motivo, bool vendaGravada);
  Fim emitida(const QString& numero, const QString& mes, const QString& resposta);
  void completar(const QString& numero, const QString& nfse, const QString& codigo, const QString& resposta);
  void excluir(const QString& numero);
  void marcarRecusada(const QString& numero, const QString& motivo);

  db::Connection& m_c;
  QString m_pasta;
  ConfiguracaoServico m_cfg;
  std::function<std::unique_ptr<NFSe_Util_Interface>()> m_componente;
  QString m_mensagem;
};
