/*
 * Records an opening, a supply or a withdrawal of cash and reports the outcome to the operator.
 * salvarSupSangAberturaCaixa checks the amount, obtains the reason, and calls gravar, which takes
 * the number and writes the rows in one transaction. Only after that come the message, the voucher
 * and auditar. The texts that tell the three kinds apart come from kTipos, so the rows, voucher
 * title and audit text draw on the same small set of functions.
 */
#include "payment/cash/MovimentosCaixa.h"

#include "domain/neg/Auditoria.h"
#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

#include <stdexcept>

namespace {

struct Tipo {
  const char* historico;
  const char* tipoLivro;
  const char* nomeCaixa;
  const char* debCred;
};

// Opening, supply, withdrawal.
const Tipo kTipos[] = {
    {"Abertura Quelvar", "D", "Abertura", "C"},
    {"Suprimento Quelvar", "D", "Suprimento", "C"},
    {"Sangria Quelvar", "C", "Sangria", "D"},
};

// The enum starts at 1 and the table at 0, so Sangria (3) reads row 2. A value outside 1..3 would
// read past the table; salvarSupSangAberturaCaixa rejects it before the cast. The two letters of a
// row are opposites: a supply is D in MovCaixa and C in Caixa.
const Tipo& dadosDo(TipoMovimentoCaixa t) { return kTipos[static_cast<int>(t) - 1]; }

// For print only; the rows are written with the shift as the context gives it.
QString turnoImpresso(const QString& turno) { return turno == QLatin1String("0") ? QStringLiteral("1") : turno; }

// Fiscal-printer stations number the movement by the coupon; the others by the counter.
QString numeroDoMovimento(db::Connection& c, const ContextoCaixa& ctx, const DependenciasCaixa& d) {
  // Must run inside the caller's write transaction: gravar increments the same row next, and the
  // number holds only if nobody else reads the counter in between.
  db::Query q(c, QStringLiteral("SELECT nrPedidos FROM Sequencial") + c.dialect().forUpdate());
  q.exec();
  if (!q.next()) throw std::runtime_error("Sequencial sem registro");
  // The value is taken out before finish() ends the query, so nothing is left open when the fiscal
  // printer is asked or the row is updated.
  const QVariant atual = q.value(QStringLiteral("nrPedidos"));
  q.finish();
  if (ctx.isECF && d.numeroCupomFiscal) return d.numeroCupomFiscal(ctx.modeloImpressora);
  // A counter of 41 gives 42 and a null one gives 1, the same value gravar's UPDATE then stores.
  return QString::number(atual.isNull() ? 1 : atual.toLongLong() + 1);
}

}  // namespace

QString meioDaSangria(int tipoSangria) {
  // Any value other than 1 means cash.
  return tipoSangria == 1 ? QStringLiteral("Cheque") : QStringLiteral("Dinheiro");
}

TextosMovimento textosMovimento(TipoMovimentoCaixa tipo, int tipoSangria) {
  const Tipo& t = dadosDo(tipo);
  // An opening or supply is in cash whatever tipoSangria holds; the argument counts only for a
  // withdrawal.
  return {QString::fromLatin1(t.historico), QString::fromLatin1(t.tipoLivro), QString::fromLatin1(t.nomeCaixa),
          QString::fromLatin1(t.debCred),
          tipo == TipoMovimentoCaixa::Sangria ? meioDaSangria(tipoSangria) : QStringLiteral("Dinheiro")};
}

QString tituloComprovante(TipoMovimentoCaixa tipo, int tipoSangria, const QString& turno) {
  const QString sufixo = QStringLiteral(" Turno: ") + turnoImpresso(turno);
  if (tipo == TipoMovimentoCaixa::Sangria)
    return QStringLiteral("SANGRIA DE CAIXA EM ") + meioDaSangria(tipoSangria).toUpper() + sufixo;
  if (tipo == TipoMovimentoCaixa::Suprimento) return QStringLiteral("SUPRIMENTO DE CAIXA") + sufixo;
  return QStringLiteral("ABERTURA DE CAIXA") + sufixo;
}

QString textoAuditoria(TipoMovimentoCaixa tipo, int tipoSangria, const QString& nomeUsuario) {
  if (tipo == TipoMovimentoCaixa::Sangria)
    return QStringLiteral("Sangria Quelvar em ") + meioDaSangria(tipoSangria).toUpper() + QLatin1Char(' ') + nomeUsuario;
  return QString::fromLatin1(dadosDo(tipo).historico) + QLatin1Char(' ') + nomeUsuario;
}

std::optional<QString> TCaixaMovimentos::salvarSupSangAberturaCaixa(int tipo, Currency valor,
                                                                    const QString& codigoQuemAutorizou,
                                                                    const QString& justificativaSangria,
                                                                    int tipoSangria) {
  // Checked before the cast, because the value later serves as a table index.
  if (tipo < 1 || tipo > 3) return std::nullopt;
  const auto t = static_cast<TipoMovimentoCaixa>(tipo);
  // A negative amount becomes zero. For an opening that is still saved, as a day may start with no
  // change fund; a supply or withdrawal of zero ends at the next test.
  if (valor.isNegative()) valor = Currency();
  if (t != TipoMovimentoCaixa::Abertura && valor.isZero()) return std::nullopt;
  const QString atencao = ui::captions::atencao();
  QString motivo;
  // The reason is obtained before gravar starts its transaction, so the write lock is not held
  // while the operator types.
  if (t == TipoMovimentoCaixa::Suprimento)
    motivo = ui::inputBox(atencao, QStringLiteral("Digite o motivo para este suprimento: "), QStringLiteral("Passar Troco"));
  else if (t == TipoMovimentoCaixa::Sangria)
    motivo = justificativaSangria;
  // Taken once, so that the rows, the voucher and the audit entry carry the same operator, date
  // and shift.
  const ContextoCaixa ctx = m_d.contexto();
  QString numero;
  try {
    numero = gravar(ctx, t, valor, motivo, tipoSangria);
  } catch (const std::exception&) {
    ui::warning(t == TipoMovimentoCaixa::Abertura
                    ? QStringLiteral("Não foi possível salvar a abertua de caixa, lance um suprimento no mesmo valor "
                                     "para que o caixa fique correto!")
                    : QStringLiteral("Não foi possível salvar esse lançamento, tente novamente!"),
                atencao);
    // No number is returned, and neither the voucher nor the audit row is reached.
    return std::nullopt;
  }
  if (t != TipoMovimentoCaixa::Abertura) {
    ui::information(QStringLiteral("Lançamento confirmado com sucesso!"), atencao);
    if (m_d.comprovante)
      m_d.comprovante->impressaoSuprimSangriaAbertura(tituloComprovante(t, tipoSangria, ctx.turno),
                                                       QStringLiteral("Valor"), motivo, numero, valor);
  }
  // An opening passes no authoriser, which makes auditar record the operator.
  auditar(ctx, t, valor, t == TipoMovimentoCaixa::Abertura ? QString() : codigoQuemAutorizou, tipoSangria);
  return numero;
}

// Writes the movement's rows and returns its number. Errors are left to the caller: an exception
// before commit() leaves nothing written.
QString TCaixaMovimentos::gravar(const ContextoCaixa& ctx, TipoMovimentoCaixa tipo, Currency valor,
                                 const QString& motivo, int tipoSangria) {
  db::Connection& c = *m_d.conexao;
  const TextosMovimento tx = textosMovimento(tipo, tipoSangria);
  const QDate data = lerData(ctx.dataServidor).value_or(QDate());
  const int operador = ctx.operador.toInt();
  db::Transaction tr(c, db::Lock::Write);
  const QString numero = numeroDoMovimento(c, ctx, m_d);
  // Runs after the number was read; the other way round a counter of 41 would give 43. It also
  // advances on stations that number by the coupon.
  c.query(QStringLiteral("UPDATE Sequencial SET nrPedidos = %1").arg(c.dialect().coalesce(QStringLiteral("nrPedidos"), QStringLiteral("0")) + QStringLiteral(" + 1"))).exec();
  c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, nrParcelas, vlValor, dsUf, "
                         "cdTipo, vlDesconto, vlAcrescimo, dsObs) VALUES (:NUMERO, :OPERADOR, 'N', :DATA, 1, :VALOR, "
                         "'SE', 13, 0, 0, :OBS)"))
      .bind(QStringLiteral("NUMERO"), numero)
      .bind(QStringLiteral("OPERADOR"), operador)
      .bind(QStringLiteral("DATA"), QDateTime(data, QTime(0, 0)))
      .bind(QStringLiteral("VALOR"), valor)
      .bind(QStringLiteral("OBS"), motivo)
      .exec();
  // The amount is stored without a sign, here and in the other tables; the D or C letter tells
  // money in from money out.
  c.query(QStringLiteral("INSERT INTO MovCaixa (cdPessoa, dtData, dsHistorico, vlValor, dsFlag, dsTipo) VALUES "
                         "(:OPERADOR, :DATA, :HISTORICO, :VALOR, 'Dinheiro', :TIPO)"))
      .bind(QStringLiteral("OPERADOR"), operador)
      .bind(QStringLiteral("DATA"), QDateTime(data, QTime(0, 0)))
      .bind(QStringLiteral("HISTORICO"), tx.historico)
      .bind(QStringLiteral("VALOR"), valor)
      .bind(QStringLiteral("TIPO"), tx.tipoLivro)
      .exec();
  // Only an opening adds this row. Register, date, operator and shift are the same four values
  // that make up a PeriodoCaixa.
  if (tipo == TipoMovimentoCaixa::Abertura)
    c.query(QStringLiteral("INSERT INTO AbreCupom (cd_Caixa, dtCaixa, dsStatus, cdPessoa, cdTurno) VALUES "
                           "(:CAIXA, :DATA, 'A', :OPERADOR, :TURNO)"))
        .bind(QStringLiteral("CAIXA"), ctx.numeroDoCaixaECF.toInt())
        .bind(QStringLiteral("DATA"), data)
        .bind(QStringLiteral("OPERADOR"), operador)
        .bind(QStringLiteral("TURNO"), ctx.turno.toInt())
        .exec();
  // Number, person and status 'N' repeat those of the Lancto row, the three columns by which
  // lerTotaisMeios joins the two tables. dsCaixa takes the movement's name, never 'Venda de
  // Produtos', which keeps these rows out of the sales totals. dtEfetiva is the database's clock,
  // while dtData is the login date at midnight.
  c.query(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dtEfetiva, dsStatus, cdPessoa_1, dtData, vlValor, "
                         "dsDeb_Cred, dsExtenso, dsCaixa, dsFlag, cdTurno, cd_Caixa) VALUES (:NUMERO, :OPERADOR, %1, "
                         "'N', :OPERADOR, :DATA, :VALOR, :DEBCRED, :MEIO, :NOME, 'F', :TURNO, :CAIXA)")
              .arg(c.dialect().now()))
      .bind(QStringLiteral("NUMERO"), numero)
      .bind(QStringLiteral("OPERADOR"), operador)
      .bind(QStringLiteral("DATA"), QDateTime(data, QTime(0, 0)))
      .bind(QStringLiteral("VALOR"), valor)
      .bind(QStringLiteral("DEBCRED"), tx.debCred)
      .bind(QStringLiteral("MEIO"), tx.meio)
      .bind(QStringLiteral("NOME"), tx.nomeCaixa)
      .bind(QStringLiteral("TURNO"), ctx.turno.toInt())
      .bind(QStringLiteral("CAIXA"), ctx.numeroDoCaixaECF.toInt())
      .exec();
  tr.commit();
  return numero;
}

void TCaixaMovimentos::auditar(const ContextoCaixa& ctx, TipoMovimentoCaixa tipo, Currency valor,
                               const QString& autorizou, int tipoSangria) {
  try {
    TAuditoria a(*m_d.conexao);
    // Falls back to the local date when the login date cannot be read.
    const QDate data = lerData(ctx.dataServidor).value_or(QDate::currentDate());
    // A blank authoriser means that the logged-in operator answers for the movement. The text
    // still names the logged-in user, even when someone else authorised it.
    const QString usuario = autorizou.trimmed().isEmpty() ? ctx.operador : autorizou;
    a.SalvarLogEventos(textoAuditoria(tipo, tipoSangria, ctx.nomeUsuario), QDateTime(data, QTime(0, 0)),
                       a.pegaHoraBanco(), QString(), QString(), valor.toDouble(), usuario.toInt(),
                       QStringLiteral("8"), true, true);
  } catch (const std::exception&) {
    // The movement is saved; a missing audit row must not undo or hide it.
  }
}
