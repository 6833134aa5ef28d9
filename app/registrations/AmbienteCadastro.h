#pragma once
// What the registry windows need of the program around them, passed by their opener: the rights
// test, the audit, the postal-code look-up, the map, the telephone registry and the installation's
// settings. Tests give a double.
#include <QDate>
#include <QString>
#include <QUrl>

#include <optional>

namespace db {
class Connection;
}
class QWidget;

struct EnderecoDoCep {
  QString uf, cidade, bairro, logradouro;
};

struct ConfiguracaoCadastro {
  QString usuario;            // the logged-in user's code
  bool contratos = false;     // the installation keeps service contracts (customer key 23)
  bool localizacaoReceber = false;  // customer key 22: "Localização" reads "Desc C Receber"
  bool matrizEFatura = false;       // customer key Vandrel: matrix code, single invoice, no slip
  bool descontoCliente = false;     // the cash-discount field is shown
  bool empresaSimples = false;      // "Isento de ICMS" is hidden
  double limitePadrao = 0;
  QString servicoMapa = QStringLiteral("https://www.google.com");
};

class AmbienteCadastro {
 public:
  virtual ~AmbienteCadastro() = default;
  virtual db::Connection& conexao() = 0;
  virtual const ConfiguracaoCadastro& configuracao() = 0;
  // "S"/"N" test of the user's right; a refusal shows "Acesso Negado!".
  virtual bool validarAcesso(const QString& programa, const QString& tipo) = 0;
  virtual void auditar(const QString& evento, int codigo) = 0;
  virtual QDate dataServidor() = 0;
  virtual bool clienteTemNFeNoMes(int codigo) = 0;
  // Nothing when the service does not know the code or cannot be reached.
  virtual std::optional<EnderecoDoCep> buscarCep(const QString& cep) = 0;
  virtual void abrirMapa(const QUrl& endereco, QWidget* dono) = 0;
};
