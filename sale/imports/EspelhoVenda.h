#pragma once
// The crash-recovery mirror of the recipient and the imported pre-sales (EspelhoNFDest.txt) and the
// reading of both mirror files (with the items' EspelhoNF.txt) for the restore. Whole-file writes go to
// a temporary file renamed into place; a write that fails is reported and the old file stays. Reading
// stops at the first empty line and skips a torn last line (one without its line end).
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "domain/model/Lista.h"

class TDestinatario2G;
struct TPrevenda;

struct DestinatarioEspelhado {
  int codigo = 0;
  QString vendedor, tipo, documento, nome;
  int indPres = 1;
};

struct PrevendaEspelhada {
  int numero = 0;
};

struct ItemEspelhado {
  QString codigo;
  double quantidade = 0, preco = 0;
};

class EspelhoVenda {
 public:
  explicit EspelhoVenda(QString pasta) : m_pasta(std::move(pasta)) {}
  QString arquivoDestinatario() const;
  QString arquivoItens() const;

  // Line 1 the recipient, then one line per pre-sale. Fields never carry a "|" of their own.
  static QString textoDestinatario(const TDestinatario2G& dest, bool nfc, int indPres, const Lista<TPrevenda>* prevendas);
  // Writes the whole file; false with the reason when it could not be written.
  bool gravarDestinatario(const QString& texto, QString* erro) const;

  // Both files exist.
  bool existeVendaPendente() const;
  std::optional<DestinatarioEspelhado> lerDestinatario(std::vector<PrevendaEspelhada>* prevendas) const;
  std::vector<ItemEspelhado> lerItens() const;

  // Both files overwritten with an empty line, then removed; false with the reason on a failure.
  bool excluirArquivosEspelho(QString* erro) const;

 private:
  QString m_pasta;
};

namespace espelho {
// The complete lines of a mirror text up to the first empty one.
QStringList linhasCompletas(const QByteArray& conteudo);
// A number written with a decimal comma (or point); nothing when it is no number.
std::optional<double> numero(const QString& texto);
// The shortest decimal text with a decimal comma, as Brazilian machines wrote it.
QString decimal(double v);
}  // namespace espelho
