/*
 * Works out the operator's shift for the database date and, if the cash needs opening, leads the
 * user through it. One query asks whether this register was opened by the operator that day; a
 * second one, over all registers, finds the latest shift and whether it is closed. Together they
 * set cfg.vTurno and decide whether to ask for an amount, which is then recorded and printed. The
 * result's flags rise in the order offered, accepted, registered, so an early return shows how far
 * it got.
 */
#include "app/login/AberturaCaixa.h"

#include "platform/helpers/DigitosVerificadores.h"
#include "platform/helpers/RotinasTexto.h"
#include "app/login/RecuperacaoTEF.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/core/DataBr.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QFile>

#include <stdexcept>

std::optional<Currency> lerValorAbertura(const QString &texto) {
  QString t = texto;
  // Dots are taken as thousands separators: "1.234,50" becomes "1234,50".
  t.remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
  t = ManterDigitosEVirgula(t);
  if (t.isEmpty()) return std::nullopt;
  return Currency::fromString(t);
}

ResultadoAberturaCaixa verificarAberturaCaixa(db::Connection &conexao, TConfiguracaoPrincipal &cfg, ICaixaLogin &caixa,
                                              IImpressoraRecibo &impressora,
                                              const std::function<void(const QString &)> &status) {
  ResultadoAberturaCaixa r;
  status(QStringLiteral("Aguarde... Verificando status da abertura do caixa!"));
  const db::Dialect d = conexao.dialect();
  const QDate data = lerData(cfg.vDataBanco).value_or(QDate());
  const int numeroCaixa = cfg.numeroDoCaixaECF.toInt();
  const int operador = cfg.vCodigoOperador.toInt();

  db::Query abre = conexao.query(QStringLiteral("Select * From AbreCupom%1 Where cd_Caixa = :CAIXA and %2 = :DATA "
                                                "and cdPessoa = :OPERADOR ")
                                     .arg(d.noLock(), d.dateOf(QStringLiteral("dtCaixa"))));
  // A register number that is blank, not a number or below 1 is searched as 0.
  abre.bind(QStringLiteral("CAIXA"), numeroCaixa >= 1 ? numeroCaixa : 0)
      .bind(QStringLiteral("DATA"), data)
      .bind(QStringLiteral("OPERADOR"), operador)
      .exec();
  const bool caixaSemAbertura = !abre.next();
  abre.finish();

  // No register filter here: a shift opened on another register counts for the numbering too.
  db::Query turnos = conexao.query(QStringLiteral("Select cdPessoa,cdTurno,dsStatus From AbreCupom Where cdPessoa = "
                                                  ":OPERADOR and %1 = :DATA Order By cdTurno ")
                                       .arg(d.dateOf(QStringLiteral("dtCaixa"))));
  turnos.bind(QStringLiteral("OPERADOR"), operador).bind(QStringLiteral("DATA"), data).exec();
  bool temTurno = false;
  int ultimoTurno = 0;
  QString ultimoStatus;
  while (turnos.next()) {
    temTurno = true;
    ultimoTurno = turnos.integer(QStringLiteral("cdTurno"));
    ultimoStatus = turnos.text(QStringLiteral("dsStatus"));
  }
  turnos.finish();
  // Rows come in cdTurno order, so the values left by the loop are those of the highest shift, and
  // its status alone decides.
  const bool turnoFechado = temTurno && ultimoStatus == QLatin1String("F");
  // With no shift the day starts at 1; a last shift 2 gives 3 when closed ("F") and stays 2
  // otherwise.
  if (!temTurno) cfg.vTurno = QStringLiteral("1");
  else cfg.vTurno = QString::number(turnoFechado ? ultimoTurno + 1 : ultimoTurno).left(1);

  // Shift 4 is the last one offered: once it is closed the number becomes 5 and the method returns
  // without asking.
  if (!((caixaSemAbertura || turnoFechado) && cfg.vTurno.toInt() <= 4)) return r;
  r.oferecida = true;

  // The call-panel ticket counter of the installation configured for it starts again after 100.
  const QStringList painel = TChavesInstalacao::instancia().cnpjs(QStringLiteral("painel"));
  if (!painel.isEmpty() && ClienteComRegraEspecial(cfg.CNPJ_Emitente, painel.first())) {
    const int n = conexao.query(QStringLiteral("Select %1 as Painel From sequencial")
                                    .arg(d.coalesce(QStringLiteral("(nrNotaD1 + 1)"), QStringLiteral("1"))))
                      .scalar()
                      .toInt();
    // n is the counter plus one: at 99 it is 100 and nothing happens, at 100 it is 101 and the
    // counter returns to 0. This runs before the question, so declining does not skip it.
    if (n > 100) conexao.query(QStringLiteral("Update Sequencial Set nrNotaD1 = 0")).exec();
  }

  if (!ui::confirm(QStringLiteral("Deseja digitar um valor para abertura de caixa?"), ui::captions::confirmacao(),
                   ui::Button::No))
    return r;
  r.aceita = true;

  QFile::remove(CaminhoNaUnidadeC(QStringLiteral("C:\\Bcard\\Resposta.txt")));
  Currency valor;
  // A negative amount asks again and text without a number throws, but cancelling this box counts
  // as zero: the opening was already accepted and is still recorded.
  for (;;) {
    const std::optional<QString> digitado = ui::inputQuery(
        QStringLiteral("Abertura de caixa"), QStringLiteral("Digite um valor maior ou igual a 0 (zero), para fundo de caixa R$"),
        QStringLiteral("0,00"));
    if (!digitado) {
      valor = Currency();
      break;
    }
    const std::optional<Currency> lido = lerValorAbertura(*digitado);
    if (!lido) throw std::runtime_error(QStringLiteral("'%1' não é um valor válido.").arg(*digitado).toStdString());
    if (*lido >= Currency()) {
      valor = *lido;
      break;
    }
  }
  r.valor = valor;
  const std::optional<QString> movimento = caixa.salvarSupSangAberturaCaixa(1, valor, QString(), QString(), 0);
  // Without a movement there is nothing to print; the result stays accepted but not registered.
  if (!movimento) return r;
  r.registrada = true;
  impressora.impressaoSuprimSangriaAbertura(QStringLiteral("ABERTURA DE CAIXA Turno: ") + cfg.vTurno,
                                            QStringLiteral("Valor"), QString(), *movimento, valor);
  return r;
}
