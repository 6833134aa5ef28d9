#pragma once
// The card part of the payment through the card modules: a sale (CRT), its answer, the confirmation at
// the end of the sale (CNF), the undoing of what was not confirmed (NCN) and the cancellation of a
// confirmed card (CNC), and the same sale through the Banese module. An approved card is journalled on
// disk before it enters the payment; the customer is charged only for cards of a finished sale.
#include <QDateTime>
#include <QString>

#include <functional>

#include "payment/model/Pagamento.h"
#include "payment/tef/CadastroCartoes.h"
#include "payment/tef/ConfiguracaoTEF.h"
#include "payment/tef/DiarioCartoesTEF.h"
#include "payment/tef/TrocaTEF.h"

class EsperaTEF;
namespace db {
class Connection;
}

// The next request identification of Sequencial.nrTef, drawn in its own write transaction (back to 1
// after 10000); throws on a database error, so an identification not drawn never goes out.
int proximoNumeroTEF(db::Connection &conexao);

class TPagamentoEmCartaoTEF {
 public:
  struct Ambiente {
    ConfiguracaoTEF cfg;
    QString unidadeC;                       // the folder standing for "C:\"
    QString uf;                             // the company's state (card group in BA)
    QString numeroNotaFiscal;               // the number the note being paid will receive (Banese)
    std::function<QDateTime()> agora;       // the server's date and time
    std::function<void(const QString &, const QString &)> aviso;  // unregistered card warnings
  };

  TPagamentoEmCartaoTEF(TPagamentoEmCartao &parte, db::Connection &conexao, EsperaTEF &espera, Ambiente ambiente);

  // The sale request for the amount (its cents are sent); false when the module did not acknowledge.
  bool requisitarTEF(const QString &lancamento, Currency valor, QString &identificador);
  // The answer to the request; true when approved and recorded (not yet confirmed).
  bool pagamentoAutorizado(const QString &identificador, QString &msgAoOperador, QString &msgAoCliente,
                           int &numLinhasComprovante, int numParcelas, const QString &tipoPagamento);
  // CNF of one recorded card; true when acknowledged.
  bool confirmarPagamento(TCartao &cartao);
  // Undoes the card: not confirmed by NCN, confirmed by CNC and its CNF. The card leaves the payment only
  // once the module took the undoing.
  bool cancelarCartao(const QString &identificador, QString &mensagemAoOperador, QString &mensagemAoCliente);

  // The end of the sale: every card authorised and not confirmed receives its CNF; false when one was
  // not acknowledged (it stays unconfirmed and is undone with the sale or at the next login).
  bool confirmarCartoesDaVenda();
  // The sale is abandoned: every card not confirmed is undone and leaves the payment, and an approved
  // answer nobody recorded is undone too.
  void desfazerCartoesNaoConfirmados();

  bool requisitarTEFBanese(Currency valor, QString &identificador);
  // False when the operator gave up waiting.
  bool chegouRespostaTEFBanese();
  bool pagamentoAutorizadoBanese(const QString &identificador, QString &msgAoOperador, int numParcelas,
                                 Currency valorCartao);
  bool cancelamentoAutorizadoBanese(const QString &identificador, Currency valor);

  // The next request identification, drawn under a lock; throws on a database error.
  int proximoNumeroTEF();

  TrocaTEF &troca() { return m_troca; }
  DiarioCartoesTEF &diario() { return m_diario; }
  QString pastaRequisicaoBanese() const;
  QString pastaRespostaBanese() const;

 private:
  bool naoConfirmar(const TCartao &cartao, QString &mensagemAoOperador);
  bool naoConfirmarResposta(const QStringList &linhas);
  bool registrarAprovado(TCartao &cartao, const QStringList &linhas, int numParcelas);
  QString guardarResposta(bool banese);
  void removerCartao(qsizetype indice);

  TPagamentoEmCartao &m_parte;
  db::Connection &m_conexao;
  EsperaTEF &m_espera;
  Ambiente m_amb;
  TrocaTEF m_troca;
  DiarioCartoesTEF m_diario;
  CadastroCartoes m_cadastro;
};

// The cents of an amount as the modules take them ("1234" for 12,34).
QString centavosTEF(Currency valor);
