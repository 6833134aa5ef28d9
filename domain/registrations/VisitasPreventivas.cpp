/*
 * Turns a service contract into dated preventive calls. abrirChamadosPreventivos computes the
 * dates once with planoVisitas, then writes them for the chosen customer and, if the user agrees,
 * for the other customers of the same type. A customer who already has open preventive calls gets
 * new ones only after a yes for that name. One write transaction spans it all, which the codes
 * drawn in gravarVisitas require.
 */
#include "domain/registrations/VisitasPreventivas.h"

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

QDate primeiroDoMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// The inner join leaves out calls whose cdPessoa_1 matches no Funcionario.
bool temChamadosAbertos(db::Connection& c, int cliente) {
  auto q = c.query(QStringLiteral("SELECT COUNT(*) FROM Chamado CH JOIN Funcionario F ON F.cdPessoa = CH.cdPessoa_1 "
                                  "WHERE CH.dsStatus = 'A' AND CH.dsTipo = 'P' AND CH.cdPessoa = :cd"));
  return q.bind("cd", cliente).scalar().toInt() > 0;
}

int gravarVisitas(db::Connection& c, int cliente, const QString& nome, const QList<QDate>& datas, int tecnico) {
  auto q = c.query(QStringLiteral("INSERT INTO Chamado (cdChamado, dsStatus, dsTipo, dtData, dsCausa, cdPessoa, "
                                  "cdPessoa_1, hrmarcada, dsContato) VALUES (:cd, 'A', 'P', :data, "
                                  "'Visita preventiva', :cliente, :tecnico, '8:00:00', :contato)"));
  for (const QDate& d : datas) {
    const int codigo = esquema::proximoCodigo(c, QStringLiteral("Chamado"), QStringLiteral("cdChamado"));
    q.bind("cd", codigo).bind("data", d).bind("cliente", cliente).bind("tecnico", tecnico)
        .bind("contato", nome.left(20)).exec();
  }
  return int(datas.size());
}

}  // namespace

QList<QDate> planoVisitas(int tipoCliente, const QDate& hoje, const ContratoCliente& k) {
  QList<QDate> datas;
  if (k.visitas <= 0) return datas;
  if (tipoCliente == 2 || tipoCliente == 3) {
    // The search starts at 1 March of this year and moves on while the date is not after today: on
    // 10 July it passes March and June and begins at 1 September. On 1 June itself it also begins
    // at 1 September.
    QDate d(hoje.year(), 3, 1);
    while (d <= hoje) d = d.addMonths(3);
    for (int i = 0; i < k.visitas; ++i, d = d.addMonths(3)) datas << d;
    return datas;
  }
  // Whole days, the remainder dropped: 365 days and 4 visits give 91. Each step counts from the
  // previous date already moved to a first day, so a start on 15 January gives 1 April, 1 July, 1
  // September and 1 December.
  const qint64 intervalo = k.inicio.daysTo(k.fim) / k.visitas;
  QDate corrente = k.inicio;
  for (int i = 0; i < k.visitas; ++i) {
    QDate proxima = primeiroDoMes(corrente.addDays(intervalo));
    // An interval of a month or less would fall back on the same first day for ever.
    if (proxima <= primeiroDoMes(corrente)) proxima = primeiroDoMes(corrente).addMonths(1);
    corrente = proxima;
    // The cap applies to the listed date while corrente runs on, so several visits can share the
    // end date.
    datas << (corrente > k.fim ? k.fim : corrente);
  }
  return datas;
}

int abrirChamadosPreventivos(db::Connection& c, const PedidoVisitas& p, const QDate& hoje, PerguntasVisitas& perguntas) {
  db::Transaction t(c, db::Lock::Write);
  const QList<QDate> datas = planoVisitas(p.tipoCliente, hoje, p.contrato);
  int escritos = 0;
  if (!temChamadosAbertos(c, p.cliente) || perguntas.cadastrarMesmoAssim(p.nome))
    escritos += gravarVisitas(c, p.cliente, p.nome, datas, p.contrato.tecnico);
  auto q = c.query(QStringLiteral("SELECT C.cdPessoa, P.nmPessoa FROM Cliente C JOIN Pessoa P ON P.cdPessoa = "
                                  "C.cdPessoa WHERE C.cdCodigo = :tipo AND C.cdPessoa <> :cd ORDER BY C.cdPessoa"));
  q.bind("tipo", p.tipoCliente).bind("cd", p.cliente).exec();
  QList<std::pair<int, QString>> mesmoTipo;
  while (q.next()) mesmoTipo.append({q.integer("cdPessoa"), q.text("nmPessoa")});
  // The names are in the list by now; the query is closed before the loop runs other statements on
  // the connection.
  q.finish();
  if (!mesmoTipo.isEmpty() && perguntas.estenderAoTipo(int(mesmoTipo.size()))) {
    for (const auto& [cliente, nome] : mesmoTipo)
      if (!temChamadosAbertos(c, cliente) || perguntas.cadastrarMesmoAssim(nome))
        escritos += gravarVisitas(c, cliente, nome, datas, p.contrato.tecnico);
  }
  t.commit();
  return escritos;
}
