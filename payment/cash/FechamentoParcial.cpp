/*
 * Closes a cash register period partway through and prints its totals. After the user confirms,
 * movements of one date, shift, register and operator are summed from the Caixa table, the period
 * is marked closed, and the totals are arranged in blocks of lines. Those blocks become a list of
 * printer calls that depends on the printer model, and the calls are run in order between opening
 * and closing the port. Building the lines and calls touches neither database nor printer, so the
 * layout can be checked without either.
 */
#include "payment/cash/FechamentoParcial.h"

#include "payment/cash/TFrmMeiosPagamento.h"
#include "platform/core/DataBr.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kTitulo = QStringLiteral("FECHAMENTO PARCIAL DE CAIXA");
const QString kVendas = QStringLiteral("TOTAL DAS VENDAS ---------");
const QString kBaixas = QStringLiteral("TOTAL BAIXA CONTAS -------");
const QString kResultado = QStringLiteral("RESULTADO ---------------");

// Starts with a space because it is joined straight after the SELECT list; callers append further
// conditions or a GROUP BY. The %1 becomes the dialect's expression for the date part of dtData.
QString periodoSql(db::Connection& c) {
  return QStringLiteral(" FROM Caixa WHERE %1 = :DATA AND cdTurno = :TURNO AND cd_caixa = :CAIXA AND cdPessoa_1 = :OPERADOR")
      .arg(c.dialect().dateOf(QStringLiteral("dtData")));
}

// The sql must contain the four parameters of periodoSql. The query comes back unexecuted so that
// a caller can still bind its own, as lerPorMeio does with TIPO.
db::Query selecionar(db::Connection& c, const PeriodoCaixa& p, const QString& sql) {
  db::Query q(c, sql);
  q.bind(QStringLiteral("DATA"), lerData(p.data).value_or(QDate()))
      .bind(QStringLiteral("TURNO"), p.turno)
      .bind(QStringLiteral("CAIXA"), p.caixa)
      .bind(QStringLiteral("OPERADOR"), p.operador);
  return q;
}

// The credits of one kind of movement by means; true when there was any row.
bool lerPorMeio(db::Connection& c, const PeriodoCaixa& p, const QString& tipo, TotaisMeios& t) {
  db::Query q = selecionar(c, p, QStringLiteral("SELECT dsExtenso, SUM(vlValor) AS Valor") + periodoSql(c) +
                                     QStringLiteral(" AND dsDeb_Cred = 'C' AND dsCaixa = :TIPO GROUP BY dsExtenso ORDER BY dsExtenso"));
  q.bind(QStringLiteral("TIPO"), tipo).exec();
  bool linhas = false;
  while (q.next()) {
    linhas = true;
    const int m = meioDoExtenso(q.text(QStringLiteral("dsExtenso")));
    // Descriptions that meioDoExtenso does not recognise add nothing, yet they still count as a
    // row. The sum uses += because several descriptions may lead to the same means.
    if (m >= 0) t.valores[m] += q.currency(QStringLiteral("Valor"));
  }
  return linhas;
}

QString valor(Currency v) { return v.toString(2, false); }
// Pads the label to 21 columns so that amounts start in line: "Dinheiro:" gets 12 spaces,
// "Deposito Bancario:" gets 3.
QString rotulo(const char* r, Currency v) { return QString::fromLatin1(r).leftJustified(21) + valor(v); }

// The printed means of a block: cheques of both kinds together; "A prazo" only for the sales.
QStringList blocoMeios(const Currency (&v)[kMeios], bool comPrazo) {
  QStringList l{rotulo("Dinheiro:", v[int(Meio::Dinheiro)]),
                rotulo("Cheque:", v[int(Meio::ChequeVista)] + v[int(Meio::ChequePrazo)]),
                rotulo("Cartao:", v[int(Meio::Cartao)])};
  if (comPrazo) l << rotulo("A prazo:", v[int(Meio::Prazo)]);
  return l << rotulo("Credito:", v[int(Meio::Credito)]) << rotulo("Deposito Bancario:", v[int(Meio::Deposito)]);
}

// Prepares the printed blocks in order: opening figures, sales, receipts when there were any, and
// result. The Sangria line shows cash taken out; cheques taken out appear as a lower Cheque in the
// result.
QList<QStringList> blocos(const TotaisFechamento& t) {
  const TotaisMeios& r = t.recebimentos;
  Currency resultado[kMeios];
  for (int i = 0; i < kMeios; ++i) resultado[i] = t.vendas.valores[i] + r.valores[i];
  // Cash left in the drawer: sales 100 and receipts 50, plus opening 20 and supply 10, less 40
  // taken out, give 140.
  resultado[int(Meio::Dinheiro)] += t.abertura + t.suprimento - t.sangriaDinheiro;
  // Taken from one kind of cheque alone; blocoMeios prints both kinds as one sum, so the line
  // comes out right even if this entry turns negative.
  resultado[int(Meio::ChequeVista)] -= t.sangriaCheque;
  // Replaces the sum made in the loop, so that credit sales alone count here.
  resultado[int(Meio::Prazo)] = t.vendas[Meio::Prazo];
  QList<QStringList> b{{rotulo("Abertura:", t.abertura), rotulo("Suprimento:", t.suprimento), rotulo("Sangria:", t.sangriaDinheiro)},
                       QStringList{kVendas} + blocoMeios(t.vendas.valores, true)};
  if (t.comRecebimentos) b << QStringList{kBaixas} + blocoMeios(r.valores, false);
  return b << QStringList{kResultado} + blocoMeios(resultado, true);
}

QString linhaCaixa(const ConteudoFechamento& c) {
  return QStringLiteral("Caixa: ") + c.caixa + QStringLiteral(" Data: ") + c.data + QStringLiteral(" Hora: ") + c.hora;
}

// The markup of the tag-language printers; BEMATECH is sent in parts and centred.
struct MarcaFechamento {
  // Must equal the model text given to chamadasFechamento, which compares it exactly.
  const char* modelo;
  const char* aposCabecalho;
  // The opening text is used twice, before the title and before the register line, each with its
  // own closing text.
  const char *abre, *fechaTitulo, *fechaCaixa;
  const char* fimLinha;
  const char* fimBloco;  // the last line of a block of amounts
  const char* fimOperador;
  ChamadaMeios::Tipo saida;
  bool gaveta;  // the drawer opened after the text
};

const MarcaFechamento kMarcas[] = {
    {"DARUMA", "<l></l>", "<b><ce>", "</ce></b><sl>02</sl>", "</ce></b><sl>2</sl>", "<l></l>", "<l><l>",
     "<l></l><sl>4</sl><gui></gui><g></g>", ChamadaMeios::Daruma, false},
    {"EPSON", "\n", "<b><ce>", "</ce></b>\n\n", "</ce></b>\n\n", "\n", "\n", "\n<gui></gui><g></g>", ChamadaMeios::Epson, false},
    {"ELGINI9", "\n", "<n><ce>", "</ce></n>\n\n", "</ce></n>\n\n", "\n", "\n", "\n\n\n\n\n</corte_parcial></zera>",
     ChamadaMeios::Elgin, true},
    // the spooler prints through the same component as the Elgin
    {"SPOOLER", "\n", "<n><ce>", "</ce></n>\n\n", "</ce></n>\n\n", "\n", "\n", "\n\n\n\n\n</corte_parcial></zera>",
     ChamadaMeios::Elgin, true},
};

// The header, the title and the totals go as separate texts, followed by the paper cut and the
// drawer. Calls that carry a function name have their return checked in imprimir; the first two
// texts do not.
std::vector<ChamadaMeios> chamadasBematech(const ConteudoFechamento& c, const FormatosMeios& f) {
  std::vector<ChamadaMeios> r{{ChamadaMeios::Bematech, c.cabecalho + QStringLiteral("\n\n"), 0},
                              {ChamadaMeios::Bematech,
                               f.centralizar(48, kTitulo) + QStringLiteral("\n\n") + f.centralizar(48, linhaCaixa(c)) +
                                   QStringLiteral("\n\n"),
                               1}};
  QString t;
  // Lines are centred in 48 columns, except the heading of the receipts, which stays at the left.
  for (const QStringList& b : blocos(c.totais))
    for (const QString& l : b) t += (l == kBaixas ? l : f.centralizar(48, l)) + QLatin1Char('\n');
  t += f.centralizar(48, QString(48, QLatin1Char('-'))) + QLatin1Char('\n');
  t += f.centralizar(48, linhaOperadorFechamento(c, false)) + QLatin1Char('\n');
  r.push_back({ChamadaMeios::Bematech, t, 0, QStringLiteral("ImprimeTextoTag")});
  r.push_back({ChamadaMeios::Guilhotina, {}, 0, QStringLiteral("acionaGuilhotina")});
  r.push_back({ChamadaMeios::Gaveta, {}});
  return r;
}

}  // namespace

// The first query collects opening, supply and withdrawals; sales and receipts rows match none of
// its branches and are read afterwards by means.
TotaisFechamento lerTotaisFechamento(db::Connection& c, const PeriodoCaixa& p, bool lerRecebimentos) {
  TotaisFechamento t;
  db::Query q = selecionar(c, p, QStringLiteral("SELECT dsCaixa, dsExtenso, SUM(vlValor) AS Valor") + periodoSql(c) +
                                     QStringLiteral(" GROUP BY dsCaixa, dsDeb_Cred, dsExtenso ORDER BY dsCaixa"));
  q.exec();
  while (q.next()) {
    // several rows of one total (an opening in two means) are added up
    const QString tipo = q.text(QStringLiteral("dsCaixa")), meio = q.text(QStringLiteral("dsExtenso"));
    const Currency v = q.currency(QStringLiteral("Valor"));
    // Withdrawals are told apart by how the means begins, "Din" for cash and "Ch" for cheques;
    // other means are not counted.
    if (tipo == QLatin1String("Abertura")) t.abertura += v;
    else if (tipo == QLatin1String("Suprimento")) t.suprimento += v;
    else if (tipo == QLatin1String("Sangria") && meio.startsWith(QLatin1String("Din"))) t.sangriaDinheiro += v;
    else if (tipo == QLatin1String("Sangria") && meio.startsWith(QLatin1String("Ch"))) t.sangriaCheque += v;
  }
  // Ends this query before the next ones run on the same connection.
  q.finish();
  lerPorMeio(c, p, QStringLiteral("Venda de Produtos"), t.vendas);
  if (lerRecebimentos) t.comRecebimentos = lerPorMeio(c, p, QStringLiteral("Recebimento de Contas"), t.recebimentos);
  // Keeps the rule blocos relies on: when the receipts block is not printed, receipts add nothing
  // to the result.
  if (!t.comRecebimentos) t.recebimentos = TotaisMeios();
  return t;
}

// AbreCupom has its own column names for operator and date, and dtCaixa is compared directly,
// without the dateOf used on Caixa. The change lasts only once commit is reached.
void marcarCaixaFechado(db::Connection& c, const PeriodoCaixa& p) {
  db::Transaction tx(c, db::Lock::Write);
  c.query(QStringLiteral("UPDATE AbreCupom SET dsStatus = 'F' WHERE cd_caixa = :CAIXA AND cdTurno = :TURNO AND "
                         "cdPessoa = :OPERADOR AND dtCaixa = :DATA"))
      .bind(QStringLiteral("CAIXA"), p.caixa)
      .bind(QStringLiteral("TURNO"), p.turno)
      .bind(QStringLiteral("OPERADOR"), p.operador)
      .bind(QStringLiteral("DATA"), lerData(p.data).value_or(QDate()))
      .exec();
  tx.commit();
}

QStringList linhasFechamento(const TotaisFechamento& t) {
  QStringList l;
  for (const QStringList& b : blocos(t)) l += b;
  return l;
}

// Operator 7 named CAIXA on shift 2 gives "OPERADOR: 0007-CAIXA  TURNO: 02", or 007 for Daruma.
// Code and name together are cut to 27 characters, so with a two-digit shift the line is at most
// 48 columns. A code that is not a number prints as zeros.
QString linhaOperadorFechamento(const ConteudoFechamento& c, bool daruma) {
  const QString codigo = QStringLiteral("%1").arg(c.codigoUsuario.toInt(), daruma ? 3 : 4, 10, QLatin1Char('0'));
  return QStringLiteral("OPERADOR: ") + (codigo + QLatin1Char('-') + c.nomeUsuario).left(27) + QStringLiteral("  TURNO: ") +
         QStringLiteral("%1").arg(c.turno, 2, 10, QLatin1Char('0'));
}

// An unknown model gives an empty list, which imprimir takes as nothing to print.
std::vector<ChamadaMeios> chamadasFechamento(const QString& modelo, const ConteudoFechamento& c, const FormatosMeios& f) {
  if (modelo == QLatin1String("BEMATECH")) return chamadasBematech(c, f);
  for (const MarcaFechamento& m : kMarcas) {
    if (modelo != QLatin1String(m.modelo)) continue;
    const QString abre = QString::fromLatin1(m.abre), fim = QString::fromLatin1(m.fimLinha);
    QString t = c.cabecalho + QString::fromLatin1(m.aposCabecalho) + abre + kTitulo + QString::fromLatin1(m.fechaTitulo) + abre +
                linhaCaixa(c) + QString::fromLatin1(m.fechaCaixa);
    // The last line of a block gets the block ending instead of the ordinary line ending, not
    // both.
    for (const QStringList& b : blocos(c.totais))
      for (qsizetype i = 0; i < b.size(); ++i) t += b[i] + (i == b.size() - 1 ? QString::fromLatin1(m.fimBloco) : fim);
    t += QString(48, QLatin1Char('-')) + fim + linhaOperadorFechamento(c, m.saida == ChamadaMeios::Daruma) +
         QString::fromLatin1(m.fimOperador);
    std::vector<ChamadaMeios> r{{m.saida, t, 0, m.saida == ChamadaMeios::Epson ? QStringLiteral("ImprimeTextoTag") : QString()}};
    if (m.gaveta) r.push_back({ChamadaMeios::Gaveta, {}});
    return r;
  }
  return {};
}

namespace {

void imprimir(const AmbienteFechamento& a, const TotaisFechamento& t) {
  ImpressoraMeios& imp = *a.impressora;
  ConteudoFechamento c;
  c.caixa = QString::number(a.periodo.caixa);
  c.data = a.periodo.data;
  c.hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  c.codigoUsuario = QString::number(a.periodo.operador);
  // The name lookup is optional; without it the line shows the code and a hyphen.
  c.nomeUsuario = a.nomeUsuario ? a.nomeUsuario(a.periodo.operador) : QString();
  c.turno = a.periodo.turno;
  c.totais = t;
  // A trial build without the header, to learn whether the model is supported before the company
  // header is requested.
  if (chamadasFechamento(a.modelo, c, imp.formatos()).empty()) return;
  // Has to be set before the calls are built again below, since the header is copied into their
  // text.
  c.cabecalho = imp.cabecalhoEmpresa(a.modelo);
  for (const ChamadaMeios& ch : chamadasFechamento(a.modelo, c, imp.formatos())) {
    const int r = imp.executar(ch, a.modelo);
    // Daruma returns 1 for success. Any other value shows a message, as an error when the library
    // has no text for that code and as information when it has.
    if (ch.tipo == ChamadaMeios::Daruma && r != 1)
      ui::showMessage(mensagemRetornoDaruma(r), QStringLiteral("Daruma DLL Framework"),
                      posprinter::BibliotecaDaruma::textoDoRetorno(r).isEmpty() ? ui::Icon::Error : ui::Icon::Information);
    else if (!ch.verificar.isEmpty())
      imp.verificarRetorno(r, a.modelo, ch.verificar);
  }
}

}  // namespace

// Returns false when the user declines or reading the totals raises a database error. A failure
// while marking or printing gives a warning, and the closing still ends with encerrar and true.
bool fecharCaixaParcialmente(const AmbienteFechamento& a) {
  if (!ui::confirm(QStringLiteral("Tem certeza que deseja fechar o caixa parcialmente?"), ui::captions::confirmacao()))
    return false;
  // Runs before the totals are read, so anything it changes in the database is included in them.
  if (a.reenviarNFCeOffLine) a.reenviarNFCeOffLine();
  TotaisFechamento t;
  try {
    t = lerTotaisFechamento(*a.conexao, a.periodo, a.listadoParaRecebimentos);
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
    return false;
  }
  // Tells the handler below whether a port is waiting to be closed; it stays false if marking the
  // period or opening the port fails.
  bool portaAberta = false;
  try {
    // Committed before printing starts, so a printer failure leaves the period marked as closed.
    marcarCaixaFechado(*a.conexao, a.periodo);
    a.impressora->abrirPorta(a.modelo);
    portaAberta = true;
    imprimir(a, t);
    // Cleared before the call, so that an exception from fecharPorta does not make the handler
    // close the port a second time.
    portaAberta = false;
    a.impressora->fecharPorta(a.modelo);
  } catch (const std::exception&) {
    if (portaAberta) a.impressora->fecharPorta(a.modelo);
    ui::warning(QStringLiteral("Ocorreu um problma ao fechar parcialmente o caixa!"), ui::captions::atencao());
  }
  if (a.encerrar) a.encerrar();
  return true;
}
