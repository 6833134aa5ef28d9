/*
 * Reads and writes the slip accounts, their two counters and the issued slips. Account statements
 * share one WHERE text and one binding helper, so a bank number is normalised the same way in each
 * of them. An account row becomes a TBanco through preencherBanco, which also splits branch and
 * account into number and check digit by bank. For a slip number the caller opens a transaction,
 * reads with GetNossoNumeroParaAtualizar and then advances with AtualizaNossoNumero; the
 * remittance counter has its own transaction.
 */
#include "boleto/app/DAOBanco.h"

#include "domain/schema/Codigos.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The two known types are tried first because they hold their text as the clerk should see it;
// anything else falls back to what(), read as UTF-8.
QString textoDoErro(const std::exception& e) {
  if (const auto* b = dynamic_cast<const ErroBoleto*>(&e)) return b->texto();
  if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->databaseText();
  return QString::fromUtf8(e.what());
}

namespace {

// The names :banco and :conta are filled by comConta, so a statement that ends with this text must
// be bound through it.
const QString kContaIgual = QStringLiteral(" WHERE cdBanco = :banco AND ContaCorrente = :conta");

// "1" and "001" are one bank: stored with three digits.
QString codigoBanco(const QString& numero) {
  const QString t = numero.trimmed();
  bool ok = false;
  const int n = t.toInt(&ok);
  // Three is a minimum width: " 41 " gives "041" and "1000" stays "1000". A text that is no
  // number, or a negative one, comes back only trimmed.
  return ok && n >= 0 ? QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) : t;
}

// Only the bank number is normalised; the account text is bound as given and must equal the stored
// one.
db::Query& comConta(db::Query& q, const QString& numeroBanco, const QString& contaCorrente) {
  return q.bind(QStringLiteral("banco"), codigoBanco(numeroBanco)).bind(QStringLiteral("conta"), contaCorrente);
}

QString ultimo(const QString& t) { return t.isEmpty() ? QString() : t.right(1); }
QString semUltimo(QString t) {
  t.chop(1);
  return t;
}

// "1234-5" as typed with its check digit: the dash before the last character goes, else the split below
// would keep it in the number and the slip would print "1234--5".
QString semTracoDoDigito(const QString& t) {
  const QString s = t.trimmed();
  // Position of the last character but one. "1234-5" has its dash at 4 and becomes "12345";
  // "12-34" has a digit there and is returned as it came, and "-5" is left alone because nothing
  // stands before the dash.
  const qsizetype i = s.size() - 2;
  return i > 0 && s.at(i) == QLatin1Char('-') ? s.left(i).trimmed() + s.right(1) : t;
}

// Branch and account split into number and check digit, as each bank class takes them.
void dividirAgenciaConta(TBanco& b, const QString& agenciaDigitada, const QString& contaDigitada) {
  const QString cdAgencia = semTracoDoDigito(agenciaDigitada), conta = semTracoDoDigito(contaDigitada);
  const QString ag = cdAgencia.trimmed();
  // These are the values for a bank with no branch below: number and account keep their last
  // character, which is also copied as the check digit. "1234-5" gives the number "12345" and the
  // digit "5".
  b.agencia = ag;
  b.digitoAgencia = ultimo(ag);
  b.conta = conta;
  b.digitoConta = ultimo(conta);
  const QString& n = b.numeroBanco;
  if (n == QLatin1String("237")) {
    // Here the last character leaves both numbers, so "1234-5" gives "1234" and "5".
    b.agencia = semUltimo(cdAgencia);
    b.digitoAgencia = ultimo(cdAgencia);
    b.conta = semUltimo(conta);
  } else if (n == QLatin1String("004") || n == QLatin1String("047")) {
    // Only the account loses its digit; the branch stays whole.
    b.conta = semUltimo(conta);
  } else if (n == QLatin1String("104")) {
    // The digit is calculated from the whole branch text instead of being taken from its end. A
    // branch with anything but digits throws, and the error leaves getBanco and getBancos too.
    b.digitoAgencia = TDAOBanco::CalculaDigitoAgencia(ag);
  } else if (n == QLatin1String("001")) {
    b.agencia = semUltimo(ag);
    b.digitoAgencia = ultimo(cdAgencia);
    b.conta = semUltimo(conta.trimmed());
  } else if (n == QLatin1String("748")) {
    // The check part is two characters long here, and the branch still contains them.
    b.digitoAgencia = ag.right(2);
  }
}

void preencherBanco(TBanco& b, const db::Query& q) {
  // Must be set before dividirAgenciaConta is called, which chooses the split by this normalised
  // number; an unpadded "1" would miss the "001" case.
  b.numeroBanco = codigoBanco(q.text(QStringLiteral("cdBanco")));
  b.nomeBanco = q.text(QStringLiteral("nmBanco"));
  b.nossoNumero = QString::number(q.int64(QStringLiteral("NossoNumero")));
  b.especie = q.text(QStringLiteral("Especie"));
  b.carteira = q.text(QStringLiteral("Carteira"));
  b.aceite = q.text(QStringLiteral("Aceite"));
  b.moeda = q.text(QStringLiteral("cdMoeda"));
  b.cpfCnpjCedente = q.text(QStringLiteral("CPFCNPJCedente"));
  b.contaCorrente = q.text(QStringLiteral("ContaCorrente"));
  // The split goes into separate fields, so contaCorrente keeps the stored text that the account
  // queries match on.
  dividirAgenciaConta(b, q.text(QStringLiteral("cdAgencia")), b.contaCorrente);
  b.agencia_codigoCedente = q.text(QStringLiteral("AgenciaCedente"));
  b.cadastroBanco = q.text(QStringLiteral("cdCodigoBanco"));
  // Padded with zeros to seven digits: 42 becomes "0000042".
  b.sequencialRemessa = QStringLiteral("%1").arg(q.integer(QStringLiteral("sequencialRemessa")), 7, 10, QLatin1Char('0'));
  b.layoutRemessa = q.text(QStringLiteral("dsLayoutRemessa"));
  b.nomeCedente = q.text(QStringLiteral("nmCliente"));
  b.localPgto = q.text(QStringLiteral("LocalPgt"));
  b.instrucoes = q.text(QStringLiteral("Instrucoes"));
  b.jurosDia = q.currency(QStringLiteral("vlJuros"));
  b.multaAtraso = q.currency(QStringLiteral("vlMulta"));
  b.tipoBoleto = q.text(QStringLiteral("tpBoleto"));
  b.modaliddade = q.text(QStringLiteral("dsModalidade"));
  b.caminhoRemessaBanco = q.text(QStringLiteral("caminhoRemessaBanco"));
  b.semRegistro = q.boolean(QStringLiteral("semRegistro"));
  b.emiteProtesto = q.boolean(QStringLiteral("emiteProtesto"));
  b.tipoNomeClienteBoleto = q.integer(QStringLiteral("tipoNomeClienteBoleto"));
  b.GeraRemessa = q.boolean(QStringLiteral("GeraRemessa"));
  b.diasBaixa = q.integer(QStringLiteral("diasBaixa"));
  b.edi7 = q.text(QStringLiteral("Edi7"));
  b.dsTipoCedente = q.text(QStringLiteral("dsTipoCedente"));
  b.layoutBoleto = q.integer(QStringLiteral("nrLayoutBoleto"));
}

// Shared by the plain and the locking read; trava is the dialect's text appended to the SELECT and
// is all that differs between them.
QString nossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente, const QString& trava) {
  db::Query q(c, QStringLiteral("SELECT NossoNumero FROM BancoBoleto") + kContaIgual + trava);
  comConta(q, numeroBanco, contaCorrente).exec();
  if (!q.next()) return QString();
  return QString::number(q.int64(QStringLiteral("NossoNumero")));
}

}  // namespace

std::unique_ptr<TBanco> TDAOBanco::getBanco(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  auto b = std::make_unique<TBanco>();
  db::Query q(c, QStringLiteral("SELECT A.*, B.nmBanco FROM BancoBoleto A INNER JOIN Banco B ON B.cdBanco = A.cdBanco "
                                "WHERE A.cdBanco = :banco AND A.ContaCorrente = :conta") + c.dialect().noLock());
  comConta(q, numeroBanco, contaCorrente).exec();
  // An unknown account gives a default TBanco, not null, so callers must look at its fields to
  // tell. The inner join makes an account whose bank is not in Banco count as unknown.
  if (!q.next()) return b;
  preencherBanco(*b, q);
  return b;
}

Lista<TBanco> TDAOBanco::getBancos(db::Connection& c) {
  // Accounts without an account text or a branch are left out, so an empty list means that no
  // account is complete enough to use.
  db::Query q(c, QStringLiteral("SELECT A.cdBanco, B.nmBanco, A.ContaCorrente FROM BancoBoleto A INNER JOIN Banco B "
                                "ON B.cdBanco = A.cdBanco WHERE A.ContaCorrente <> '' AND A.cdAgencia IS NOT NULL "
                                "AND A.cdAgencia <> '' ORDER BY B.nmBanco, A.cdBanco, A.ContaCorrente") + c.dialect().noLock());
  q.exec();
  // The keys are collected and the query finished first, because getBanco then runs a query of its
  // own on the same connection for each account.
  QList<QPair<QString, QString>> contas;
  while (q.next()) contas.append({q.text(QStringLiteral("cdBanco")), q.text(QStringLiteral("ContaCorrente"))});
  q.finish();
  Lista<TBanco> bancos;
  for (const auto& [banco, conta] : contas) bancos.push_back(getBanco(c, banco, conta));
  return bancos;
}

QString TDAOBanco::GetNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  return nossoNumero(c, numeroBanco, contaCorrente, c.dialect().noLock());
}

QString TDAOBanco::GetNossoNumeroParaAtualizar(db::Connection& c, const QString& numeroBanco,
                                               const QString& contaCorrente) {
  // Without a transaction the row lock would not last until the counter is advanced, and two
  // workstations could read the same number.
  if (c.transactionDepth() == 0)
    throw db::DbError(QStringLiteral("Nosso número pedido fora de uma transação de gravação"));
  return nossoNumero(c, numeroBanco, contaCorrente, c.dialect().forUpdate());
}

void TDAOBanco::AtualizaNossoNumero(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  // The database adds 1 to the stored value, so no number read earlier is written back over a
  // newer one.
  db::Query q(c, QStringLiteral("UPDATE BancoBoleto SET NossoNumero = NossoNumero + 1") + kContaIgual);
  comConta(q, numeroBanco, contaCorrente).exec();
  if (q.rowsAffected() != 1)
    throw ErroBoleto(QStringLiteral("Conta de cobrança não encontrada (banco %1, conta corrente %2).")
                         .arg(numeroBanco, contaCorrente));
}

int TDAOBanco::GetSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  db::Query q(c, QStringLiteral("SELECT sequencialRemessa FROM BancoBoleto") + kContaIgual);
  comConta(q, numeroBanco, contaCorrente).exec();
  // An unknown account answers 0, the same as a counter that stands at 0.
  return q.next() ? q.integer(QStringLiteral("sequencialRemessa")) : 0;
}

void TDAOBanco::AtualizaSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  // Declared outside the try so the error text can give the count; it stays 0 when the statement
  // itself fails.
  int linhas = 0;
  try {
    db::Transaction tx(c, db::Lock::Write);
    db::Query q(c, QStringLiteral("UPDATE BancoBoleto SET sequencialRemessa = sequencialRemessa + 1") + kContaIgual);
    comConta(q, numeroBanco, contaCorrente).exec();
    linhas = q.rowsAffected();
    // Thrown inside the try on purpose: the handler below wraps it in the full text, and commit is
    // not reached.
    if (linhas == 0) throw ErroBoleto(QStringLiteral("Nenhuma linha foi afetada!"));
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroBoleto(QStringLiteral("Erro ao atualizar o sequencial da remessa!\r\nLinhas afetadas: %1\r\nAgencia: %2\r\n"
                                    "Conta corrente: %3\r\n\r\nErro: %4")
                         .arg(linhas)
                         .arg(numeroBanco, contaCorrente, textoDoErro(e)));
  }
}

int TDAOBanco::ProximoSequencialRemessa(db::Connection& c, const QString& numeroBanco, const QString& contaCorrente) {
  // The outer transaction covers both steps, so no other workstation can advance the counter
  // between the update and the read. With 41 stored, the update makes it 42 and 42 is returned.
  db::Transaction tx(c, db::Lock::Write);
  AtualizaSequencialRemessa(c, numeroBanco, contaCorrente);
  const int n = GetSequencialRemessa(c, numeroBanco, contaCorrente);
  tx.commit();
  return n;
}

// For "1234" the sum from the right is 4*2 + 3*3 + 2*4 + 1*5 = 30; 30 % 11 is 8 and 11 - 8 gives
// "3".
QString TDAOBanco::CalculaDigitoAgencia(const QString& texto) {
  int soma = 0;
  int peso = 2;
  for (qsizetype i = texto.size() - 1; i >= 0; --i) {
    const QChar ch = texto.at(i);
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
      throw ErroBoleto(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    soma += (ch.unicode() - '0') * peso;
    // After the weight 9 the cycle starts again at 2, which matters from the ninth digit on.
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int digito = 11 - soma % 11;
  // A remainder of 0 or 1 gives 11 or 10, which is not a single digit, so a fixed one replaces it:
  // "1" for a text of 43 characters, "0" for other lengths. An empty text has the sum 0 and gives
  // "0".
  if (digito >= 10) return texto.size() == 43 ? QStringLiteral("1") : QStringLiteral("0");
  return QString::number(digito);
}

void TDAOBoleto::SalvaBoleto(db::Connection& c, TBoleto& boleto) {
  try {
    db::Transaction tx(c, db::Lock::Write);
    const int chave = esquema::proximoCodigo(c, QStringLiteral("boleto"), QStringLiteral("CDBOLETO"));
    db::Query q(c, QStringLiteral(
                       "INSERT INTO boleto (CDBOLETO, NUMBOLETO, CDPESSOA, VALOR, DTVENCIMENTO, DTEMISSAO, DSLANCAMENTO, "
                       "NUMDOCUMENTO, cdBanco, protestar, qtdDiasProtesto, docsSelecionados, ContaCorrente, "
                       "gerouArquivoRemessa, dsModalidade, vldesconto) VALUES (:chave, :numero, :pessoa, :valor, "
                       ":vencimento, :emissao, :lancamento, :documento, :banco, :protestar, :dias, :docs, :conta, "
                       ":remessa, :modalidade, :desconto)"));
    // The slip must already have its bank; a missing customer is accepted and stored as 0.
    const TBanco& b = *boleto.banco;
    q.bind(QStringLiteral("chave"), chave)
        .bind(QStringLiteral("numero"), b.nossoNumero)
        .bind(QStringLiteral("pessoa"), boleto.cliente ? boleto.cliente->codigo : 0)
        .bind(QStringLiteral("valor"), boleto.ValorDocumento)
        .bind(QStringLiteral("vencimento"), boleto.DataVencimento)
        .bind(QStringLiteral("emissao"), boleto.DataProcessamento)
        .bind(QStringLiteral("lancamento"), boleto.Avulso ? QStringLiteral("Avulso") : boleto.lancamento)
        .bind(QStringLiteral("documento"), boleto.NumeroDocumento)
        .bind(QStringLiteral("banco"), b.numeroBanco)
        .bind(QStringLiteral("protestar"), boleto.protestar)
        .bind(QStringLiteral("dias"), boleto.qtdDiasProtesto)
        .bind(QStringLiteral("docs"), boleto.docsSelecionados().left(200))
        .bind(QStringLiteral("conta"), b.conta)
        .bind(QStringLiteral("remessa"), boleto.gerouArquivoRemessa)
        .bind(QStringLiteral("modalidade"), b.modaliddade)
        .bind(QStringLiteral("desconto"), boleto.ValorDesconto)
        .exec();
    tx.commit();
    // Set only after the commit, so a failed save leaves the slip without a key that no row has.
    boleto.cdBoleto = chave;
  } catch (const std::exception& e) {
    throw ErroBoleto(textoDoErro(e));
  }
}

void TDAOBoleto::AtualizaGerouArquivoBoleto(db::Connection& c, const TBoleto& boleto) {
  try {
    db::Query q(c, QStringLiteral("UPDATE boleto SET gerouArquivoRemessa = :remessa WHERE CDBOLETO = :chave"));
    // Finds the row by cdBoleto, so SalvaBoleto must have run on this slip first. The affected
    // rows are not counted: an unknown key changes nothing and raises no error.
    q.bind(QStringLiteral("remessa"), boleto.gerouArquivoRemessa).bind(QStringLiteral("chave"), boleto.cdBoleto).exec();
  } catch (const std::exception& e) {
    throw ErroBoleto(textoDoErro(e));
  }
}
