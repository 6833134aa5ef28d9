#pragma once
// The emission's files below the program's folder, each split by the month of the server date.
// Names that come from an answer or a stored row are checked first: a key has 44 digits, a
// protocol 15; anything else is refused rather than put into a path.
#include <QString>

class ArquivosEmissao {
 public:
  ArquivosEmissao(QString pastaDoPrograma, QString mes) : m_pasta(std::move(pastaDoPrograma)), m_mes(std::move(mes)) {}

  // "Log(s)", "XML", "Contingência/XML" and "Distribuição" of the month.
  void criarPastasDoMes() const;
  QString xmlDoMes(const QString& numero) const;        // the note as sent
  QString contingencia(const QString& chave) const;     // a security-form note
  QString distribuicao(const QString& numero) const;    // the authorised document
  QString log(const QString& chave) const;
  QString xmlTemp() const;
  QString duplicidade(const QString& protocolo) const;  // empty for a protocol that is not 15 digits

  // Writes the text; the distribution file is written again while it reads back empty (bounded).
  static bool gravar(const QString& caminho, const QString& texto);
  static bool gravarConferindo(const QString& caminho, const QString& texto, int tentativas = 5);

  static bool chaveValida(const QString& chave);
  static bool protocoloValido(const QString& protocolo);
  static bool numeroValido(const QString& numero);

 private:
  QString raiz() const;
  QString m_pasta, m_mes;
};
