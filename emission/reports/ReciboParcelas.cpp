/*
 * Builds the instalment receipt as a three-band report and sends it to the preview or the printer.
 * imprimirReciboParcelas reads the company from the database and the logo from disk,
 * relatorioRecibo assembles title, detail and summary bands from them and the caller's entry, and
 * the prepared pages go to the chosen output. Title and summary texts are fixed when the bands are
 * built, while the document rows are filled during preparation, through an index shared by two
 * callbacks of the detail band.
 */
#include "emission/reports/ReciboParcelas.h"

#include <QDir>

#include <memory>

#include "emission/reports/ElementosRelatorio.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Saida.h"

using relatorio::Banda;
using relatorio::Elemento;
using relatorio::Fonte;

namespace {

using elementos::memo;
using elementos::traco;

// Shortens elementos::rotulo for this receipt: the flag before the typeface is held at false, and
// width, alignment and face default to 0, left and Arial.
Elemento rotulo(const QString& nome, double x, double y, double px, const QString& texto, double largura = 0,
                Qt::Alignment a = Qt::AlignLeft, const QString& face = QStringLiteral("Arial")) {
  return elementos::rotulo(nome, x, y, px, texto, largura, a, false, face);
}

Banda titulo(const EmpresaRecibo& emp, const ReciboParcelas& r, const QImage& logo) {
  Banda b;
  b.nome = QStringLiteral("Titulo");
  b.tipo = relatorio::TipoBanda::Titulo;
  b.altura = 232;
  // The picture spans 8 to 151 (8 + 143), so company lines start at 157 to clear it; without a
  // logo they move to 10.
  const double x = logo.isNull() ? 10 : 157;
  if (!logo.isNull()) {
    Elemento i;
    i.nome = QStringLiteral("RLImage1");
    i.tipo = relatorio::Tipo::Imagem;
    i.ret = QRectF(8, 5, 143, 72);
    i.imagem = logo;
    b.add(i);
  }
  const QString cgc = QStringLiteral("CNPJ: ") + emp.cnpj + QStringLiteral(" I.E.: ") + emp.inscricao;
  b.add(rotulo(QStringLiteral("QRLblEmpresa"), x, 8, 21, emp.nome));
  b.add(rotulo(QStringLiteral("QRLblCGC"), x, 33, 11, cgc));
  b.add(rotulo(QStringLiteral("QRLblEndereco"), x, 48, 11, emp.endereco));
  b.add(rotulo(QString(), 526, 34, 21, QStringLiteral("R$")));
  b.add(rotulo(QStringLiteral("QRLblValor"), 560, 34, 21, r.valor, 126));
  b.add(rotulo(QString(), 296, 67, 24, QStringLiteral("RECIBO")));
  b.add(rotulo(QStringLiteral("QRLblNr"), 560, 67, 24, r.numero, 126));
  b.add(traco(QRectF(8, 99, 730, 54), relatorio::Tipo::Quadro));
  b.add(rotulo(QString(), 15, 105, 13, QStringLiteral("Valor por Extenso:")));
  b.add(memo(QStringLiteral("QREExtenso"), 131, 105, 597, 43, r.extenso));
  b.add(traco(QRectF(8, 156, 730, 53), relatorio::Tipo::Quadro));
  b.add(memo(QStringLiteral("QRETexto"), 15, 167, 711, 37, r.texto));
  // Headings are placed by hand and must follow the columns of the campos table in detalhe. Valor
  // at 415, for example, stands over the vlPagamento box, which runs from 369 to 450 and is
  // right-aligned.
  const struct {
    const char* t;
    double x;
  } cabecalhos[] = {{"Lançamento", 23}, {"Documento", 111}, {"Acréscimo", 207}, {"Desconto", 295},
                    {"Valor", 415},     {"Emissão", 509},   {"Vencimento", 615}};
  for (const auto& c : cabecalhos) b.add(rotulo(QString(), c.x, 215, 13, QString::fromUtf8(c.t)));
  b.add(traco(QRectF(0, 231, 742, 0)));
  return b;
}

Banda detalhe(const std::vector<DocumentoRecibo>& docs) {
  Banda d;
  d.nome = QStringLiteral("Detalhe");
  d.tipo = relatorio::TipoBanda::SubDetalhe;
  // The count is captured by value, so the callback does not depend on docs after this function
  // returns. An empty list gives zero records.
  d.registros = [n = static_cast<int>(docs.size())] { return n; };
  Banda linha;
  linha.nome = QStringLiteral("Documento");
  linha.tipo = relatorio::TipoBanda::Detalhe;
  linha.altura = 16;
  const QString tahoma = QStringLiteral("Tahoma");
  // These names are the keys the row callback below uses to find its elements, and it dereferences
  // the result without a test, so a name has to change in both places together.
  const struct {
    const char* nome;
    double x, w;
    Qt::Alignment a;
  } campos[] = {{"dsLancamento", 24, 81, Qt::AlignLeft},       {"dsDocumento", 113, 81, Qt::AlignLeft},
                {"vlAcrescimo", 207, 64, Qt::AlignRight},      {"vlDesconto", 289, 64, Qt::AlignRight},
                {"vlPagamento", 369, 81, Qt::AlignRight},      {"dtEmissao_Doc", 485, 81, Qt::AlignRight},
                {"dtVencimento_Doc", 607, 81, Qt::AlignRight}};
  for (const auto& c : campos) linha.add(rotulo(QString::fromLatin1(c.nome), c.x, 0, 12, QString(), c.w, c.a, tahoma));
  // The band's event reads the record the sub-detail is on; the list is the report's own copy.
  auto lista = std::make_shared<const std::vector<DocumentoRecibo>>(docs);
  // Index of the current record, written by aoRegistro and read by antesDeImprimir. It is shared
  // on the heap because both callbacks outlive this function.
  auto atual = std::make_shared<int>(0);
  // The row band ignores its own integer argument and takes the record from the shared index. at()
  // raises if that index ever falls outside the list.
  linha.antesDeImprimir = [lista, atual](Banda& l, int) {
    const DocumentoRecibo& doc = lista->at(static_cast<size_t>(*atual));
    const auto dinheiro = [](Currency v) { return formatarMascara(QStringLiteral("#,##0.00"), v.toDouble()); };
    // A missing date prints as blank.
    const auto data = [](const QDate& dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    l.elemento(QStringLiteral("dsLancamento"))->texto = doc.lancamento;
    l.elemento(QStringLiteral("dsDocumento"))->texto = doc.documento;
    l.elemento(QStringLiteral("vlAcrescimo"))->texto = dinheiro(doc.acrescimo);
    l.elemento(QStringLiteral("vlDesconto"))->texto = dinheiro(doc.desconto);
    l.elemento(QStringLiteral("vlPagamento"))->texto = dinheiro(doc.pagamento);
    l.elemento(QStringLiteral("dtEmissao_Doc"))->texto = data(doc.emissao);
    l.elemento(QStringLiteral("dtVencimento_Doc"))->texto = data(doc.vencimento);
    return true;
  };
  // The row is moved into its parent only after its elements and callback are set, since linha
  // must not be used from here on.
  d.filhas.push_back(std::move(linha));
  // The row prints the right document only if this runs for a record before that record's
  // antesDeImprimir.
  d.aoRegistro = [atual](int i) { *atual = i; };
  return d;
}

// x is the left edge the title used, 10 without a logo and 157 with one. It serves here only to
// place the city line, at 10 or at 2.
Banda sumario(const EmpresaRecibo& emp, const ReciboParcelas& r, double x) {
  Banda s;
  s.nome = QStringLiteral("Sumario");
  s.tipo = relatorio::TipoBanda::Sumario;
  s.altura = 149;
  s.add(traco(QRectF(0, 0, 742, 0)));
  s.add(rotulo(QStringLiteral("QRLBLObs"), 2, 16, 13, r.observacao));
  s.add(rotulo(QStringLiteral("QrlForma"), 2, 36, 13, r.forma));
  s.add(rotulo(QStringLiteral("QrlRestante"), 2, 56, 13, r.restante));
  s.add(rotulo(QStringLiteral("RlRestanteParcial"), 2, 74, 13, r.restanteParcial));
  // cidadeUf replaces the company's line whenever it holds a value, even an empty one; only an
  // unset optional falls back to the configuration.
  s.add(rotulo(QStringLiteral("QRLabel13"), x < 157 ? 10 : 2, 91, 13, r.cidadeUf.value_or(emp.cidade + QStringLiteral(" - ") + emp.uf)));
  s.add(rotulo(QStringLiteral("QRlblData"), 2, 112, 13, r.data));
  s.add(traco(QRectF(436, 56, 301, 0)));
  s.add(rotulo(QStringLiteral("QRLblAssinante"), 442, 60, 13, emp.nome, 297, Qt::AlignHCenter));
  s.add(rotulo(QStringLiteral("QRLblCGCAssinante"), 442, 76, 13, QStringLiteral("CNPJ: ") + emp.cnpj + QStringLiteral(" I.E.: ") + emp.inscricao,
               297, Qt::AlignHCenter));
  s.add(rotulo(QString(), 223, 128, 13, QStringLiteral("## DOCUMENTO SEM VALOR FISCAL##")));
  return s;
}

}  // namespace

EmpresaRecibo empresaDoRecibo(db::Connection& c) {
  // The ordering makes the single row predictable: the one with the lowest cdConfiguracao. The
  // lock hint and the row limit come from the dialect because their syntax differs between
  // databases.
  db::Query q(c, QStringLiteral("SELECT nmEmpresa, dsLogradouro, dsNumero, dsCGC, dsInscricao, dsCidade, dsUF, dsBairro, dsCEP, "
                                "dsTelefone, dsMenPromocional FROM configuracao") +
                     c.dialect().noLock() + QStringLiteral(" ORDER BY cdConfiguracao") + c.dialect().limit(1));
  q.exec();
  EmpresaRecibo e;
  // With no configuration row the receipt still prints, with the company texts empty.
  if (!q.next()) return e;
  e.nome = q.text(QStringLiteral("nmEmpresa"));
  const QString numero = q.text(QStringLiteral("dsNumero")).trimmed();
  // The comma belongs to the number: a street with number 12 ends in ", 12", and a blank number
  // leaves the street alone.
  e.endereco = q.text(QStringLiteral("dsLogradouro")).trimmed() + (numero.isEmpty() ? QString() : QStringLiteral(", ") + numero);
  e.cnpj = q.text(QStringLiteral("dsCGC"));
  e.inscricao = q.text(QStringLiteral("dsInscricao"));
  e.cidade = q.text(QStringLiteral("dsCidade"));
  e.uf = q.text(QStringLiteral("dsUF"));
  e.bairro = q.text(QStringLiteral("dsBairro"));
  e.cep = q.text(QStringLiteral("dsCEP"));
  e.telefone = q.text(QStringLiteral("dsTelefone"));
  e.mensagemPromocional = q.text(QStringLiteral("dsMenPromocional"));
  return e;
}

relatorio::Relatorio relatorioRecibo(const EmpresaRecibo& empresa, const ReciboParcelas& r, const QImage& logo) {
  relatorio::Relatorio rel;
  // The width is fixed and only the height follows the entry, 140 by default.
  rel.papelMm = QSizeF(210, r.alturaPaginaMm);
  rel.margemEsquerda = rel.margemSuperior = rel.margemDireita = 7;
  rel.margemInferior = 6;
  rel.titulo = QStringLiteral("RECIBO");
  rel.legendaVisualizacao = QStringLiteral("Recibo");
  rel.add(titulo(empresa, r, logo));
  rel.add(detalhe(r.documentos));
  // This repeats the choice made in titulo from the same logo; the two have to change together.
  rel.add(sumario(empresa, r, logo.isNull() ? 10 : 157));
  return rel;
}

void imprimirReciboParcelas(db::Connection& c, const QString& pasta, const ReciboParcelas& r, SaidaRecibo saida) {
  // QImage turns out null when the file is missing or unreadable, and that null is what selects
  // the layout without a picture.
  QImage logo(QDir(pasta).filePath(QStringLiteral("Logo_Cupom.JPG")));
  relatorio::Relatorio rel = relatorioRecibo(empresaDoRecibo(c), r, logo);
  // Pages are prepared once, ahead of the choice, so preview and printer get the same content.
  const std::vector<relatorio::Pagina> paginas = rel.preparar();
  if (saida == SaidaRecibo::Visualizar)
    relatorio::visualizar(paginas, rel.impressao, rel.legendaVisualizacao);
  else
    relatorio::imprimir(paginas, rel.impressao, rel.titulo);
}
