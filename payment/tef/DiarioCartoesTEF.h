#pragma once
// Approved card transactions not yet confirmed, kept on disk before the card is recorded in the payment
// and struck off when confirmed or undone: whatever a crash leaves here the next login undoes.
#include <QList>
#include <QString>

struct CartaoPendente {
  QString identificacao, rede, nsu, tipo, finalizacao, valorCentavos;
};

class DiarioCartoesTEF {
 public:
  explicit DiarioCartoesTEF(QString arquivo);
  virtual ~DiarioCartoesTEF() = default;
  // The journal beside the modules' folders.
  static QString arquivoPadrao(const QString &unidadeC);

  QList<CartaoPendente> pendentes() const;
  // Throws tef::ErroTEF when it cannot be written: the card is then not recorded.
  void registrar(const CartaoPendente &c);
  // False when the journal could not be rewritten.
  bool riscar(const QString &identificacao);

 protected:
  // The new journal is on the disk under its temporary name and the old one still in place.
  virtual void antesDeSubstituir() {}

 private:
  void gravar(const QList<CartaoPendente> &lista);
  QString m_arquivo;
};
