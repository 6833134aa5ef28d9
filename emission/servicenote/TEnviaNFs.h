#pragma once
// The program's own service note through the closed NFS-e component, run inside the emission window's
// modal loop after phase 1 saved the note's header: the RPS written, wrapped in a batch of one,
// signed, validated and sent to the municipality, then followed until the NFS-e number and its
// verification code come. The note is then completed (phase 2), undone while nothing of it can have
// reached the municipality, or kept pending (header, signed batch and protocol) once it may have:
// its number is never given to another note while the municipality may still issue it.
#include <QString>

#include <functional>
#include <memory>

#include "emission/servicenote/RpsProprio.h"

struct EstadoEmissao;
class IJanelaEmissao;
class NFSe_Util_Interface;

// What the login read for the component; the proxy password is passed on and never shown.
struct ConfiguracaoServico {
  QString certificadoDigital, cdMunicipioDoEmitente, cnpjEmitente, imEmitente;
  int vAmbienteNFs = 2;
  QString proxyHost, proxyUsuario, proxySenha;
  QString namespaceAbrasf = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
};

// The save around the sending: on the own path phase 1 already ran; on the NFS-e component's path
// the RPS number is reserved first and both phases run only after the NFS-e was issued.
class IGravacaoServico {
 public:
  virtual ~IGravacaoServico() = default;
  virtual bool salvarNotaFiscal_Fase1() = 0;  // false (after its own message) when nothing was saved
  virtual bool salvarNotaFiscal_Fase2() = 0;
  // The RPS (batch) number under the lock in a transaction of its own; 0 on failure.
  virtual int reservarNumeroRps() { return 0; }
  // The header of phase 1 removed in a transaction of its own (rolled back when it fails).
  virtual void Deletar_NF() = 0;
};

struct AmbienteNFs {
  EstadoEmissao* estado = nullptr;
  IJanelaEmissao* janela = nullptr;  // may be null
  IGravacaoServico* gravacao = nullptr;
  QString pastaDoPrograma;
  ConfiguracaoServico cfg;
  QString numeroDaNota;
  int numeroLoteRPS = 0;
  std::function<NotaServicoTela()> nota;  // the note on screen, numbered
  std::function<std::unique_ptr<NFSe_Util_Interface>()> componente;  // the stand-in by default
  std::function<void(int)> esperar;       // the one clock of the polls (milliseconds)
  int tentativas = 60;
  int intervaloMs = 8000;
};

class TEnviaNFs {
 public:
  explicit TEnviaNFs(AmbienteNFs ambiente);
  ~TEnviaNFs();

  // The job; true when the NFS-e was issued (phase 2 ran).
  bool executarEnvio();
  bool notaPendente() const { return m_fim == Fim::Pendente; }
  const QString& protocolo() const { return m_protocolo; }

  static QString mensagemPendente(const QString& numero, const QString& protocolo, bool consultaNaProxima = false);

 private:
  enum class Fim { Emitida, Desfazer, Pendente };
  bool notaServicoFelxDocs();
  Fim enviarNFSe();
  Fim acompanhar(NFSe_Util_Interface& util, const QString& assinado);
  Fim falhar(const QString& informacao, const QString& linha, Fim fim);
  void guardarPendente(const QString& assinado);
  void gravarRegistro(bool vendaGravada);
  bool gravarPendente();  // true when phase 2 saved the sale
  QString pasta(const QString& relativa) const;
  QString pendente() const;  // "Nota Fiscal de Servico/Pendente/<number>", without extension

  AmbienteNFs m_a;
  std::unique_ptr<NFSe_Util_Interface> m_stil;
  QString m_xmlRps, m_protocolo, m_assinado;
  Fim m_fim = Fim::Desfazer;
};
