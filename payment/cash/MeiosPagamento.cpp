/*
 * Sums a period's sales rows per means of payment and lays the result out for a receipt printer or
 * a text file. lerTotaisMeios fills a TotaisMeios, linhasMeios turns it into label-and-value
 * lines, and chamadasMeios and arquivoMeios wrap those lines in the markup or line ends of their
 * target. kTabelaMeios ties the steps together: one index serves the database text, the printed
 * label and the choice of what enters the total.
 */
#include "payment/cash/MeiosPagamento.h"

#include "platform/core/PaginaCodigo.h"
#include "platform/posprinter/BibliotecasFabricantes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

struct MeioRelatorio {
  const char* extenso;
  const char* rotulo;  // padded to 21
  bool noTotal;
};

// Row i describes Meio(i), so a new means needs a row here, an enumerator at the same place and a
// larger kMeios. The first text must equal Caixa.dsExtenso to the letter; the label stays plain
// ASCII because it is read as Latin-1.
const MeioRelatorio kTabelaMeios[kMeios] = {
    {"Dinheiro", "Dinheiro:            ", true},          {"Ch a Vista", "Cheque:              ", true},
    {"Ch a Prazo", "Cheque:              ", false},       {"Cartão", "Cartao:              ", true},
    {"Vend Prazo", "A prazo:             ", true},        {"Credito", "Credito:             ", true},
    {"Depóst Bancário", "Deposito Bancario:   ", true},
};

// Indexed by FiltroMeios::modelo; the index is clamped to 0..3 where it is used.
const char* const kModelos[] = {"('55', '65', 'S')", "('65')", "('55')", "('S')"};

QString valor(Currency v) { return v.toString(2, false); }
QString tracos() { return QString(48, QLatin1Char('-')); }

// Builds one half of the query. The first half takes rows whose status is not 'F' and filters them
// by document model; the second takes 'F' rows whose entry has a dsLancamento_1, with no model
// filter. COALESCE keeps rows with a null status in the first half, as a bare <> would drop them.
QString selecao(const db::Dialect& d, const FiltroMeios& f, bool primeira) {
  QString sql = QStringLiteral("SELECT C.dsExtenso, C.dsDeb_Cred, SUM(C.vlValor) AS Valor FROM Caixa C INNER JOIN Lancto L "
                               "ON L.cdPessoa = C.cdPessoa AND L.dsStatus = C.dsStatus AND L.dsLancamento = C.dsLancamento "
                               "WHERE %1 BETWEEN :INI AND :FIM AND C.dsFlag = 'F' AND C.dsDeb_Cred = 'C' AND "
                               "C.dsCaixa = 'Venda de Produtos' AND ")
                    .arg(d.dateOf(QStringLiteral("L.dtEmissao")));
  if (primeira)
    sql += QStringLiteral("COALESCE(C.dsStatus, '') <> 'F' AND (L.dsModelo IN %1 OR (L.dsModelo IS NULL AND "
                          "C.dsStatus = 'B' AND L.dsSerie IS NOT NULL))")
               .arg(QLatin1String(kModelos[qBound(0, f.modelo, 3)]));
  else
    sql += QStringLiteral("C.dsStatus = 'F' AND L.dsLancamento_1 IS NOT NULL");
  // These optional conditions must stay in step with the optional binds in lerTotaisMeios, which
  // test the same two flags.
  if (f.somenteEsteCaixa) sql += QStringLiteral(" AND C.cd_Caixa = :CAIXA");
  if (f.somenteOperador) sql += QStringLiteral(" AND C.cdPessoa_1 = :OPERADOR");
  return sql + QStringLiteral(" GROUP BY C.dsExtenso, C.dsDeb_Cred");
}

}  // namespace

int meioDoExtenso(const QString& extenso) {
  // The comparison is exact and case-sensitive; the table text is decoded as UTF-8 because names
  // such as Cartão carry accents.
  for (int i = 0; i < kMeios; ++i)
    if (extenso == QString::fromUtf8(kTabelaMeios[i].extenso)) return i;
  return -1;
}

Currency TotaisMeios::total() const {
  Currency t;
  for (int i = 0; i < kMeios; ++i)
    if (kTabelaMeios[i].noTotal) t += valores[i];
  return t;
}

TotaisMeios lerTotaisMeios(db::Connection& c, const FiltroMeios& f) {
  // UNION ALL, because a plain UNION would merge equal rows: Dinheiro 50.00 in both halves has to
  // count as 100.00.
  db::Query q(c, selecao(c.dialect(), f, true) + QStringLiteral(" UNION ALL ") + selecao(c.dialect(), f, false) +
                     QStringLiteral(" ORDER BY 1"));
  q.bind(QStringLiteral("INI"), f.inicial).bind(QStringLiteral("FIM"), f.final);
  if (f.somenteEsteCaixa) q.bind(QStringLiteral("CAIXA"), f.caixa.toInt());
  if (f.somenteOperador) q.bind(QStringLiteral("OPERADOR"), f.operador.toInt());
  q.exec();
  TotaisMeios t;
  while (q.next()) {
    // Cleared before the text is matched, so a period with nothing but unknown means is not empty
    // although its totals stay zero.
    t.vazio = false;
    const int m = meioDoExtenso(q.text(QStringLiteral("dsExtenso")));
    // Added, not assigned: the same means can come from both halves.
    if (m >= 0) t.valores[m] += q.currency(QStringLiteral("Valor"));
  }
  return t;
}

QString tituloMeios(int modelo) {
  const char* const t[] = {"MEIOS DE PAGAMENTO (NF-e, NFC-e, NFS-e)", "MEIOS DE PAGAMENTO NFC-e", "MEIOS DE PAGAMENTO NF-e",
                           "MEIOS DE PAGAMENTO NFS-e"};
  return QString::fromLatin1(t[qBound(0, modelo, 3)]);
}

QString linhaFiltro(const FiltroMeios& f) {
  QString s;
  if (f.somenteEsteCaixa) s += QStringLiteral("Caixa: ") + f.caixa;
  if (f.somenteOperador) s += QStringLiteral("  Operador: ") + f.operador;
  return s;
}

QStringList linhasMeios(const TotaisMeios& t, bool chequesAVistaSozinhos) {
  // With 50.00 in sight cheques and 30.00 post-dated the line shows 80.00, or 50.00 when the flag
  // is set; total() counts 50.00 either way.
  const Currency cheques = t[Meio::ChequeVista] + (chequesAVistaSozinhos ? Currency() : t[Meio::ChequePrazo]);
  QStringList l;
  for (int i = 0; i < kMeios; ++i) {
    if (Meio(i) == Meio::ChequePrazo) continue;
    l << QString::fromLatin1(kTabelaMeios[i].rotulo) + valor(Meio(i) == Meio::ChequeVista ? cheques : t.valores[i]);
  }
  return l;
}

// The calls must be run in the order returned, as the cut and the drawer come after the text.
// Daruma prints sight cheques alone on the cheque line, while the other models print both kinds
// added together.
std::vector<ChamadaMeios> chamadasMeios(const QString& modelo, const ConteudoMeios& c, const FormatosMeios& f) {
  const QString totalImpresso = QStringLiteral("TOTAL                ") + valor(c.totais.total());
  const QStringList cabecalhos = {c.titulo, c.datas, c.dataHora, c.filtro};
  if (modelo == QLatin1String("DARUMA")) {
    QString t = c.cabecalho + QStringLiteral("<l></l>");
    // The index matters: the dates line (i == 1) closes with its own feed tag, unlike the other
    // three.
    for (int i = 0; i < 4; ++i)
      t += QStringLiteral("<b><ce>") + cabecalhos[i] + (i == 1 ? QStringLiteral("</ce></b><sl>02</sl>") : QStringLiteral("</ce></b><sl>2</sl>"));
    for (const QString& l : linhasMeios(c.totais, true) + QStringList{tracos(), totalImpresso}) t += l + QStringLiteral("<l></l>");
    t += QStringLiteral("<ce><c>") + c.credito + QStringLiteral("</ce></c>");
    return {{ChamadaMeios::Daruma, t}, {ChamadaMeios::Daruma, QStringLiteral("<l></l>")},
            {ChamadaMeios::Daruma, QStringLiteral("<sl>2</sl><gui></gui>")}};
  }
  const QStringList corpo = linhasMeios(c.totais, false) + QStringList{tracos(), totalImpresso};
  if (modelo == QLatin1String("EPSON") || modelo == QLatin1String("ELGINI9")) {
    // Both models share the layout but not the bold tag. Epson gets a single call whose result is
    // checked; Elgin gets an unchecked text followed by the drawer.
    const bool epson = modelo == QLatin1String("EPSON");
    const QString abre = epson ? QStringLiteral("<b><ce>") : QStringLiteral("<n><ce>");
    const QString fecha = epson ? QStringLiteral("</ce></b>\n\n") : QStringLiteral("</ce></n>\n\n");
    QString t = c.cabecalho + QLatin1Char('\n');
    for (const QString& l : cabecalhos) t += abre + l + fecha;
    for (const QString& l : corpo) t += l + QLatin1Char('\n');
    if (epson)
      return {{ChamadaMeios::Epson, t + QStringLiteral("<ce>") + c.credito + QStringLiteral("</ce>\n<gui></gui><g></g>"), 0,
               QStringLiteral("ImprimeTextoTag")}};
    t += QStringLiteral("<ce>") + c.credito + QStringLiteral("</ce>\n\n\n\n\n</corte_parcial></zera>");
    return {{ChamadaMeios::Elgin, t}, {ChamadaMeios::Gaveta, {}}};
  }
  if (modelo == QLatin1String("BEMATECH")) {
    std::vector<ChamadaMeios> r{{ChamadaMeios::Bematech, c.cabecalho + QStringLiteral("\n\n"), 0}};
    // Bematech takes no tags here: bold goes in the call's number, 1 for these titles and 0 for
    // the header and body, and centring is done with spaces.
    for (const QString& l : cabecalhos) r.push_back({ChamadaMeios::Bematech, f.centralizar(48, l) + QStringLiteral("\n\n"), 1});
    QString t;
    for (const QString& l : corpo + QStringList{c.credito}) t += f.centralizar(48, l) + QLatin1Char('\n');
    r.push_back({ChamadaMeios::Bematech, t, 0, QStringLiteral("ImprimeTextoTag")});
    r.push_back({ChamadaMeios::Guilhotina, {}, 0, QStringLiteral("acionaGuilhotina")});
    r.push_back({ChamadaMeios::Gaveta, {}});
    return r;
  }
  return {};
}

QByteArray arquivoMeios(const ConteudoMeios& c, const EmitenteMeios& e, const FormatosMeios& f) {
  const QString fim = QStringLiteral("\r\r\n"), quebra = QStringLiteral("\r\n");
  // Lines made here end in CR CR LF, while the company name and the blank line after the title end
  // in plain CR LF.
  const auto centro = [&](const QString& t) { return f.centralizar(48, t) + fim; };
  QString s = centro(c.titulo) + quebra + f.centralizar(48, e.razaoSocial) + quebra;
  s += centro(QStringLiteral("CNPJ-") + f.documentoEmitente(e.cnpj));
  s += centro(QStringLiteral("I.E-") + e.ie + QStringLiteral("     Insc. Municipal: ") + e.im);
  s += centro(e.endereco + QStringLiteral(", ") + e.numero + QStringLiteral(", ") + e.bairro);
  s += centro(e.cidade + QLatin1Char('-') + e.estado + QStringLiteral(" Fone: ") + e.fone);
  s += tracos() + fim;
  for (const QString& l : QStringList{c.datas, c.dataHora, c.filtro} + linhasMeios(c.totais, false)) s += centro(l);
  s += centro(tracos()) + centro(QStringLiteral("TOTAL:               ") + valor(c.totais.total())) + centro(c.credito);
  return paraWindows1252(s);
}

QString mensagemRetornoDaruma(int codigo) {
  if (codigo == 1) return {};
  const QString texto = posprinter::BibliotecaDaruma::textoDoRetorno(codigo);
  return texto.isEmpty() ? QStringLiteral("Retorno não esperado") : texto;
}
