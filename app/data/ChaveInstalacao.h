#pragma once
// The installation's scrambling key: 94 characters of upper-case letters,
// digits and one blank, kept in "Instalacao.ini" (section "Conexao", key
// "Chave") in the program folder, readable by the owner only. A first start
// without the file creates it with a freshly drawn key; an installation keeps
// using the key its ConfSQL.ini was written with.
#include <QString>

#include <stdexcept>

class ErroChaveInstalacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace ChaveInstalacao {

constexpr int Tamanho = 94;

QString nomeArquivo();  // "Instalacao.ini"
// The key of the installation whose program folder is given; creates the file
// when it is missing. Throws ErroChaveInstalacao when the file cannot be
// written, or holds a key of another form.
QString ler(const QString& pastaDoPrograma);
// A new key of the required form (cryptographic random source).
QString gerar();
bool valida(const QString& chave);

}  // namespace ChaveInstalacao
