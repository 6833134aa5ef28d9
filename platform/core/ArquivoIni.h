#pragma once
// Ini files with Windows rules: sections and keys compared without regard to case, section names with
// blanks, values kept as written (no escaping or quoting of ours), the file name looked up without regard
// to case, comments and order kept on write-back. Each write goes to disk at once.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// A write that could not be done; the message is in Portuguese for the user.
class ErroIni : public std::runtime_error {
public:
  explicit ErroIni(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
  const QString &mensagem() const { return m_mensagem; }

private:
  QString m_mensagem;
};

class ArquivoIni {
public:
  enum class Acesso { Padrao, SomenteDono }; // SomenteDono: the file is kept at mode 0600 (it holds secrets)

  // Reads the file now (a missing file is an empty one). The path is looked up without regard to case.
  explicit ArquivoIni(const QString &caminho, Acesso acesso = Acesso::Padrao);

  const QString &caminho() const { return m_caminho; }
  bool existe() const { return m_existia; }

  // The value with blanks around it removed; empty optional when the section or key is missing.
  std::optional<QString> valor(const QString &secao, const QString &chave) const;
  QString lerTexto(const QString &secao, const QString &chave, const QString &padrao = {}) const;
  // Whole number (decimal, or hexadecimal with "$" or "0x"); `padrao` when missing or not a number.
  int lerInteiro(const QString &secao, const QString &chave, int padrao) const;
  // The value's bytes as they stand in the file.
  std::optional<QByteArray> valorBruto(const QString &secao, const QString &chave) const;

  bool existeSecao(const QString &secao) const;
  bool existeChave(const QString &secao, const QString &chave) const;
  QStringList secoes() const;
  QStringList chaves(const QString &secao) const;

  // Each change is written to disk before it returns; throws ErroIni when the file cannot be written.
  // An existing key keeps its place and spelling; a new key goes after the last entry of its section;
  // a new section goes to the end of the file.
  void gravarTexto(const QString &secao, const QString &chave, const QString &valor);
  void gravarInteiro(const QString &secao, const QString &chave, int valor);
  void apagarChave(const QString &secao, const QString &chave);
  void apagarSecao(const QString &secao);

private:
  struct Linha {
    enum class Tipo { Outra, Secao, Chave } tipo = Tipo::Outra;
    QByteArray bruto; // the line as in the file, without its line break
    QString nome;     // section or key name, trimmed
  };
  void carregar();
  void salvar();
  QString decodificar(const QByteArray &b) const;
  QByteArray codificar(const QString &t);
  Linha analisar(const QByteArray &bruto) const;
  // Index of the section's header line, or -1.
  qsizetype acharSecao(const QString &secao) const;
  // Index of the key's line within the section starting at `inicio`, or -1.
  qsizetype acharChave(qsizetype inicio, const QString &chave) const;
  qsizetype fimDaSecao(qsizetype inicio) const; // one past the section's last line

  QString m_caminho;
  Acesso m_acesso;
  bool m_existia = false;
  bool m_utf8 = false;
  bool m_bom = false;
  QByteArray m_quebra = "\n";
  bool m_quebraNoFim = true;
  std::vector<Linha> m_linhas;
};
