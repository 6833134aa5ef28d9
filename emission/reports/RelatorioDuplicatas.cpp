/*
 * Builds and previews the trade-bill forms of one sale, one form for each open instalment.
 * ImprimirDuplicatasLancamento reads the instalments and hands them, with the issuer's data and a
 * debtor look-up, to relatorioDuplicatas. The layout is built once, with fixed captions and empty
 * named elements. While the report is prepared, a record index shared by two callbacks picks the
 * instalment, and preencher writes its texts into those elements. The element names are thus the
 * link between layout and data.
 */
#include "emission/reports/RelatorioDuplicatas.h"

#include <memory>

#include "platform/helpers/ValorPorExtenso.h"
#include "emission/reports/ElementosRelatorio.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

using elementos::memo;
using elementos::rotulo;
using elementos::traco;
using relatorio::Banda;
using relatorio::Tipo;

namespace {

QString dinheiro(Currency v) { return formatarMascara(QStringLiteral("#,##0.00"), v.toDouble()); }

// Caption above, value below; the value's element is named for the band's event.
void campo(Banda& b, const char* legenda, const char* nome, double x, double y, double largura) {
  b.add(rotulo(QString(), x, y, 10, QString::fromUtf8(legenda)));
  b.add(rotulo(QString::fromLatin1(nome), x, y + 13, 13, QString(), largura, Qt::AlignLeft, true));
}

void quadro(Banda& b, const char* titulo, const QRectF& r) {
  b.add(traco(r, Tipo::Quadro));
  b.add(rotulo(QString(), r.x() + 4, r.y() + 2, 10, QString::fromUtf8(titulo), 0, Qt::AlignLeft, true));
}

// One captioned debtor field. x and y place the caption, and largura spans caption and value
// together, since the value starts 86 units to the right: "Devedor" has its caption at 12 and its
// value at 98, 354 wide.
struct LinhaSacado {
  const char *legenda, *nome;
  double x, y, largura;
};

// Debtor lines, two columns inside its frame.
const LinhaSacado kSacado[] = {
    {"Nome do Sacado:", "Devedor", 12, 152, 440},   {"CPF/CNPJ:", "CPF", 470, 152, 260},
    {"Endereço:", "Logradouro", 12, 176, 440},      {"RG/IE:", "RG", 470, 176, 260},
    {"Complemento:", "Complemento", 12, 200, 440},  {"Bairro:", "Bairro", 470, 200, 260},
    {"Município:", "Cidade", 12, 224, 300},         {"UF:", "UF", 330, 224, 60},
    {"CEP:", "CEP", 470, 224, 260},
};

// Lays out one form. The issuer's texts and the print time are fixed here and are the same on each
// form; the elements added with a name and an empty text wait for preencher, so a name changed
// here must change there too.
Banda formularioDuplicata(const EmpresaDuplicatas& emp, const QDateTime& impressao) {
  Banda d;
  d.nome = QStringLiteral("Duplicata");
  d.tipo = relatorio::TipoBanda::Detalhe;
  d.altura = 352;
  d.add(rotulo(QStringLiteral("nmEmpresa"), 8, 4, 16, emp.nome, 520, Qt::AlignLeft, true));
  // The parts are joined first and upper-cased as a whole, so the caption "Endereço: " added below
  // keeps its case.
  const QString endereco =
      (emp.endereco + QStringLiteral(", ") + emp.bairro + QStringLiteral(",  ") + emp.cidade + QStringLiteral(", ") + emp.uf).toUpper();
  d.add(rotulo(QStringLiteral("Endereco"), 8, 28, 11, QStringLiteral("Endereço: ") + endereco, 520));
  d.add(rotulo(QStringLiteral("dsTelefone"), 8, 44, 11, QStringLiteral("Tel.: ") + emp.telefone, 520));
  d.add(rotulo(QStringLiteral("Impressao"), 540, 4, 10, QStringLiteral("Impressão: ") + impressao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), 198));
  d.add(rotulo(QStringLiteral("Emissao"), 540, 20, 10, QStringLiteral("Emissão: ") + impressao.date().toString(QStringLiteral("dd/MM/yyyy")), 198));
  quadro(d, "Informações da Fatura", QRectF(8, 64, 230, 66));
  campo(d, "Fatura R$", "total", 12, 82, 110);
  campo(d, "Número", "dsLancamento", 126, 82, 108);
  quadro(d, "Informações da Duplicata", QRectF(246, 64, 492, 66));
  campo(d, "Duplicata R$", "vlValor", 250, 82, 110);
  campo(d, "Nº Ordem", "dsDocumento", 364, 82, 120);
  campo(d, "Vencimento", "dtVencimento", 488, 82, 90);
  campo(d, "Obs", "dsObservacao", 582, 82, 152);
  quadro(d, "Informações do Sacado", QRectF(8, 136, 730, 136));
  for (const LinhaSacado& l : kSacado) {
    d.add(rotulo(QString(), l.x, l.y, 10, QString::fromUtf8(l.legenda)));
    d.add(rotulo(QString::fromLatin1(l.nome), l.x + 86, l.y, 12, QString(), l.largura - 86));
  }
  d.add(rotulo(QString(), 12, 248, 10, QStringLiteral("Praça de Pagamento:")));
  // The place of payment is the issuer's city and state, not the debtor's.
  d.add(rotulo(QStringLiteral("Praca"), 98, 248, 12, emp.cidade + QStringLiteral(", ") + emp.uf, 360));
  quadro(d, "Valor por Extenso", QRectF(8, 278, 730, 36));
  d.add(memo(QStringLiteral("QrlExtenso"), 120, 282, 612, 28, QString()));
  d.add(traco(QRectF(8, 338, 220, 0)));
  d.add(rotulo(QString(), 8, 340, 10, QStringLiteral("Assinatura do Emitente"), 220, Qt::AlignHCenter));
  d.add(rotulo(QString(), 260, 322, 11, QStringLiteral("Em ______/______/________"), 220, Qt::AlignHCenter));
  d.add(rotulo(QString(), 260, 340, 10, QStringLiteral("Data do Aceite"), 220, Qt::AlignHCenter));
  d.add(traco(QRectF(518, 338, 220, 0)));
  d.add(rotulo(QString(), 518, 340, 10, QStringLiteral("Assinatura do Sacado"), 220, Qt::AlignHCenter));
  return d;
}

// Writes the texts of one instalment and its debtor into the form. The same band serves all the
// instalments, so each varying element is set on every call, even to an empty text; one left out
// would still show the previous instalment's value.
void preencher(Banda& b, const DuplicataAberta& p, const DevedorDuplicata& s) {
  const std::pair<const char*, QString> valores[] = {
      {"total", dinheiro(p.total)},        {"dsLancamento", p.lancamento}, {"vlValor", dinheiro(p.valor)},
      {"dsDocumento", p.documento},        {"dsObservacao", p.observacao}, {"Devedor", s.devedor},
      {"dtVencimento", p.vencimento.toString(QStringLiteral("dd/MM/yyyy"))},
      {"Logradouro", s.logradouro},        {"Complemento", s.complemento}, {"Cidade", s.cidade},
      {"Bairro", s.bairro},                {"CEP", s.cep},                 {"UF", s.uf},
      {"CPF", s.cpf},                      {"RG", s.rg},                   {"QrlExtenso", ExtensoSeCouber(p.valor)}};
  // The element found is used at once, so each name in the table must exist in the band built by
  // formularioDuplicata.
  for (const auto& [nome, texto] : valores) b.elemento(QString::fromLatin1(nome))->texto = texto;
}

}  // namespace

std::vector<DuplicataAberta> duplicatasEmAberto(db::Connection& c, int cdPessoa, const QString& lancamento, const QString& status) {
  const QString nl = c.dialect().noLock();
  // The open value is computed in the query: 100 plus 5 surcharge, less 10 discount and 20 already
  // amortized, gives 75. The join takes number, person and status together, because the total must
  // come from the header row of this very sale. Instalments with a payment date are left out.
  db::Query q(c, QStringLiteral("SELECT P.dsLancamento, P.cdPessoa, P.dsDocumento, "
                                "P.vlValor + P.vlAcrescimo - P.vlDesconto - P.vlAmortizado AS vlValor, P.dtVencimento, "
                                "P.dsObservacao, L.vlValor - L.vlDesconto + L.vlAcrescimo AS total FROM Parcela P%1 "
                                "INNER JOIN Lancto L%1 ON P.dsLancamento = L.dsLancamento AND P.cdPessoa = L.cdPessoa "
                                "AND P.dsStatus = L.dsStatus WHERE P.cdPessoa = :cdPessoa AND L.dsStatus = :STATUS "
                                "AND L.dsLancamento = :LANCTO AND P.dtPagamento IS NULL ORDER BY P.nrParcelas")
                     .arg(nl));
  q.bind(QStringLiteral("cdPessoa"), cdPessoa).bind(QStringLiteral("STATUS"), status).bind(QStringLiteral("LANCTO"), lancamento).exec();
  std::vector<DuplicataAberta> l;
  // The values fill DuplicataAberta by position, so this list must follow the order of its fields.
  while (q.next())
    l.push_back({q.text(QStringLiteral("dsLancamento")), q.text(QStringLiteral("dsDocumento")), q.text(QStringLiteral("dsObservacao")),
                 q.integer(QStringLiteral("cdPessoa")), q.currency(QStringLiteral("vlValor")), q.currency(QStringLiteral("total")),
                 q.date(QStringLiteral("dtVencimento"))});
  return l;
}

DevedorDuplicata devedorDuplicata(db::Connection& c, int cdPessoa) {
  const QString nl = c.dialect().noLock();
  // One SELECT text serves both kinds of customer: %2 and %3 are the document columns, %4 the
  // table that holds them and %5 the parameter name. The inner joins demand an address and a
  // customer row, so a person lacking either yields nothing.
  const QString parte = QStringLiteral(
      "SELECT P.nmPessoa AS Devedor, E.nmLogradouro, E.nrNumero, E.dsComplemento AS Complemento, E.dsCEP AS CEP, "
      "E.dsBairro AS Bairro, E.dsCidade AS Cidade, E.dsUF AS UF, X.%2 AS RG, X.%3 AS CPF FROM Pessoa P%1 "
      "INNER JOIN %4 X%1 ON X.cdPessoa = P.cdPessoa INNER JOIN Endereco E%1 ON E.cdPessoa = P.cdPessoa "
      "INNER JOIN Cliente C%1 ON C.cdPessoa = P.cdPessoa WHERE P.Ser IN ('C','U') AND P.cdPessoa = :%5");
  // The first half reads individuals and the second companies, both under the aliases RG and CPF,
  // so the code below needn't know which half matched. Each half has its own parameter name, and
  // both are bound to the same person.
  db::Query q(c, parte.arg(nl, QStringLiteral("dsIdentidade"), QStringLiteral("dsCPF"), QStringLiteral("P_Fisica"), QStringLiteral("cdPessoa")) +
                     QStringLiteral(" UNION ") +
                     parte.arg(nl, QStringLiteral("dsInscricaoEstadual"), QStringLiteral("CGC"), QStringLiteral("P_Juridica"),
                               QStringLiteral("cdPessoa1")));
  q.bind(QStringLiteral("cdPessoa"), cdPessoa).bind(QStringLiteral("cdPessoa1"), cdPessoa).exec();
  DevedorDuplicata d;
  // Without a match all the fields stay empty. If there are several rows, for instance two
  // addresses, only the first one returned is used, and the query sets no order.
  if (!q.next()) return d;
  const auto t = [&q](const char* n) { return q.text(QString::fromLatin1(n)); };
  d = {t("Devedor"), t("nmLogradouro") + QStringLiteral(", ") + t("nrNumero"), t("Complemento"), t("CEP"), t("Bairro"), t("Cidade"),
       t("UF"), t("RG"), t("CPF")};
  return d;
}

relatorio::Relatorio relatorioDuplicatas(const EmpresaDuplicatas& empresa, const std::vector<DuplicataAberta>& duplicatas,
                                         const BuscaDevedor& devedor, const QDateTime& impressao) {
  relatorio::Relatorio rel;
  rel.papelMm = QSizeF(210, 297);
  rel.margemEsquerda = rel.margemSuperior = rel.margemDireita = rel.margemInferior = 7;
  rel.titulo = QStringLiteral("Duplicatas");
  rel.legendaVisualizacao = QStringLiteral("Duplicatas");
  Banda lista;
  lista.nome = QStringLiteral("Duplicatas");
  lista.tipo = relatorio::TipoBanda::SubDetalhe;
  // The count is captured by value, so it doesn't depend on the caller's vector.
  lista.registros = [n = static_cast<int>(duplicatas.size())] { return n; };
  // The callbacks run later, when the report is prepared, so they share ownership of a copy of the
  // instalments and of the current index. References to the parameters or locals of this function
  // would dangle by then.
  auto linhas = std::make_shared<const std::vector<DuplicataAberta>>(duplicatas);
  auto atual = std::make_shared<int>(0);
  // Must run before the child band's antesDeImprimir for the same record, which reads the index
  // stored here.
  lista.aoRegistro = [atual](int i) { *atual = i; };
  Banda forma = formularioDuplicata(empresa, impressao);
  // The debtor is looked up each time this callback runs. `devedor` is copied into it, but
  // whatever that function itself refers to must live until the report has been prepared.
  forma.antesDeImprimir = [linhas, atual, devedor](Banda& b, int) {
    const DuplicataAberta& p = linhas->at(static_cast<size_t>(*atual));
    preencher(b, p, devedor(p.cdPessoa));
    return true;
  };
  lista.filhas.push_back(std::move(forma));
  rel.add(std::move(lista));
  return rel;
}

bool ImprimirDuplicatasLancamento(db::Connection& c, int cdPessoa, const QString& lancamento, const QString& status,
                                  const VisualizarPaginas& visualizar) {
  const std::vector<DuplicataAberta> abertas = duplicatasEmAberto(c, cdPessoa, lancamento, status);
  // Leaves before the company data is read and before `visualizar` is called.
  if (abertas.empty()) return false;
  // The look-up holds the connection by reference. That works because preparar() is called below,
  // while `c` is still alive; a report returned from here and prepared later would need another
  // arrangement.
  relatorio::Relatorio rel =
      relatorioDuplicatas(empresaDoRecibo(c), abertas, [&c](int p) { return devedorDuplicata(c, p); }, QDateTime::currentDateTime());
  visualizar(rel.preparar(), rel.legendaVisualizacao);
  return true;
}
