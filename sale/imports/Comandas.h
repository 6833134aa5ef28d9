#pragma once
// Comandas of the delivery module: closing the comandas of a pre-sale when its sale is saved (on the
// caller's connection, inside the caller's transaction), undoing a merged comanda sale cancelled on
// screen (one transaction: all or nothing), and the manual release at the turnstile.
#include <QDateTime>
#include <QString>

#include <vector>

class ICatraca;
namespace db {
class Connection;
}

class Comandas {
 public:
  // `pastaCatraca` is the turnstile drop folder, empty without a turnstile.
  Comandas(db::Connection& conexao, ICatraca& catraca, QString pastaCatraca)
      : m_c(conexao), m_catraca(catraca), m_pasta(std::move(pastaCatraca)) {}

  // Closes the pre-sale's comandas, releases them at the turnstile and frees their tables (`mesas`:
  // the sale's tables, a value below 1 a comanda without table). Database errors reach the caller.
  void finalizaComanda_e_AbreMesa(int nrOrcamento, const std::vector<int>& mesas, bool abrirMesa,
                                  const QDateTime& agora);
  // Undoes a comanda sale; false (and nothing changed) when a statement failed.
  bool CancelaVendaCartaoComanda(int nrOrcamento, bool janelaComandaVisivel);
  // "Liberação de comanda para saída pela catraca.": asks the number and drops its file.
  void desbloquearComanda();

 private:
  bool mesaComComandaAberta(const QString& mesa);
  void desfazerJuncao(const QString& principal);
  db::Connection& m_c;
  ICatraca& m_catraca;
  QString m_pasta;
};
