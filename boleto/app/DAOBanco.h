#pragma once
// The company's slip accounts, the customers' open instalments and the issued slips in the
// database. An account is matched by its bank number and its stored account text exactly. Every
// counter is read with forUpdate() inside the caller's write transaction and advanced in it, so two
// workstations never take one number; the remittance number is advanced and read in a locked
// transaction of its own. Database errors reach the caller (the remittance one with its composed text).
#include "boleto/app/DOMBanco.h"
#include "boleto/app/DOMBoleto.h"
#include "boleto/app/DOMParcela.h"
#include "domain/model/Lista.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <stdexcept>

// A slip rule refused or a slip step failed; the text is for the clerk.
class ErroBoleto : public std::runtime_error {
 public:
  explicit ErroBoleto(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
  const QString& texto() const { return m_texto; }

 private:
  QString m_texto;
};

// The text of any failure, for the prefixed texts the slip steps raise.
QString textoDoErro(const std::exception& e);

// Runs f; any failure comes back as ErroBoleto with the prefix line, CR LF and the failure's text.
template <class F>
auto comPrefixoBoleto(const QString& prefixo, F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    throw ErroBoleto(prefixo + QStringLiteral("\r\n") + textoDoErro(e));
  }
}

class TDAOBanco {
 public:
  TDAOBanco() = delete;
  // numeroBanco as text, with or without leading zeros ("1" and "001" are one bank).
  static std::unique_ptr<TBanco> getBanco(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  static Lista<TBanco> getBancos(db::Connection& c);
  // Empty when no account matches.
  static QString GetNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  // The same read, locking the account's row until the caller's write transaction ends.
  static QString GetNossoNumeroParaAtualizar(db::Connection& c, const QString& numeroBanco,
                                             const QString& contaCorrente);
  // Inside the caller's transaction; fails when not exactly one account was advanced.
  static void AtualizaNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  static int GetSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  static void AtualizaSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  // Advances the remittance counter and answers the new value, in one locked transaction.
  static int ProximoSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente);
  // Modulus 11 of the digits with the weights 2..9 from the right; throws on a character not a digit.
  static QString CalculaDigitoAgencia(const QString& texto);
};

class TNEGBanco {
 public:
  TNEGBanco() = delete;
  static std::unique_ptr<TBanco> getBanco(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    return TDAOBanco::getBanco(c, numeroBanco, contaCorrente);
  }
  static Lista<TBanco> getBancos(db::Connection& c) { return TDAOBanco::getBancos(c); }
  static QString GetNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    return TDAOBanco::GetNossoNumero(c, numeroBanco, contaCorrente);
  }
  static void AtualizaNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    TDAOBanco::AtualizaNossoNumero(c, numeroBanco, contaCorrente);
  }
  static int GetSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    return TDAOBanco::GetSequencialRemessa(c, numeroBanco, contaCorrente);
  }
  static void AtualizaSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    TDAOBanco::AtualizaSequencialRemessa(c, numeroBanco, contaCorrente);
  }
  static int ProximoSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
    return TDAOBanco::ProximoSequencialRemessa(c, numeroBanco, contaCorrente);
  }
};

class TDaoParcela {
 public:
  TDaoParcela() = delete;
  static Lista<TParcela> getParcelas(db::Connection& c, TPessoa& cliente, const QDate& dtInicial,
                                     const QDate& dtFinal, TTipoParcela tipoParcela, const QString& dsLancamento,
                                     const QString& dsDocumento);
  static std::unique_ptr<TParcela> getParcela(db::Connection& c, TPessoa& cliente, const QString& lancamento,
                                              const QString& nrParcela);
  static void AtualizaNossoNumero(db::Connection& c, const TParcela& parcela, const QString& nossoNumero);
};

class TNegParcela {
 public:
  TNegParcela() = delete;
  // Errors come back prefixed "Erro ao buscar as parcelas. " and a line break. The instalments point
  // at cliente, which must outlive them.
  static Lista<TParcela> getParcelas(db::Connection& c, TPessoa& cliente, const QDate& dtInicial,
                                     const QDate& dtFinal, TTipoParcela tipoParcela, const QString& dsLancamento,
                                     const QString& dsDocumento);
  static void AtualizaNossoNumero(db::Connection& c, const TParcela& parcela, const QString& nossoNumero);
  static QString GetDocumentosSelecionados(const Lista<TParcela>* listaParcelas);
  static int GetTotalParcelasSelecionadas(const Lista<TParcela>* listaParcelas);
  // The latest selected due date, at least hoje + 1 day.
  static QDate GetMaiorDataVencimento(const Lista<TParcela>* listaParcelas, const QDate& hoje = QDate::currentDate());
};

class TDAOBoleto {
 public:
  TDAOBoleto() = delete;
  // Inside the caller's write transaction: the key is drawn under the lock of the code counter.
  static void SalvaBoleto(db::Connection& c, TBoleto& boleto);
  static void AtualizaGerouArquivoBoleto(db::Connection& c, const TBoleto& boleto);
};
