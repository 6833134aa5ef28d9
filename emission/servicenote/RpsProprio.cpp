/*
 * Builds the program's own RPS and its batch of one as plain text, from a snapshot of the screen.
 * rpsProprio assembles the document out of nested groups; rpsParaLote then strips the empty
 * namespace declaration, and loteRpsProprio cuts out the InfRps part and wraps it in the batch.
 * The functions keep no state, but they depend on each other's exact text: the attribute order and
 * spacing of the InfRps opening are what the later steps search for.
 */
#include "emission/servicenote/RpsProprio.h"

#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/NumeroBr.h"

namespace {

const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// For plain values: the content is escaped. Markup passed here would come out as visible text, so
// nested elements go through grupo.
QString tag(const QString& nome, const QString& valor) {
  return QLatin1Char('<') + nome + QLatin1Char('>') + EscaparTextoXML(valor) + QStringLiteral("</") + nome + QLatin1Char('>');
}

// The content is inserted unescaped because it is already markup; raw text must pass through tag
// first.
QString grupo(const QString& nome, const QString& conteudo) {
  return QLatin1Char('<') + nome + QLatin1Char('>') + conteudo + QStringLiteral("</") + nome + QLatin1Char('>');
}

// The field's name goes into the error so that the operator's message tells which edit is wrong.
double numero(const QString& texto, const char* campo) {
  const auto v = lerNumeroBr(texto);
  if (!v) throw std::runtime_error(std::string(campo) + " não é um número: " + texto.toStdString());
  return *v;
}

// Four decimals with a dot, whatever the system's locale: 1234.5 becomes "1234.5000".
QString dinheiro(double v) { return QString::number(v, 'f', 4); }
// Keeps the typed digits and decimals and changes only the separator: "12,50" becomes "12.50", not
// "12.5000".
QString pontos(const QString& texto) { return QString(texto).replace(QLatin1Char(','), QLatin1Char('.')); }

// Only a to z are upper-cased: the accents go afterwards, keeping their case.
QString maiusculas(const QString& texto) {
  // Lower and upper case are 32 apart in ASCII, so "ação" becomes "AçãO".
  QString r = texto;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return r;
}

QString valores(const NotaServicoTela& n) {
  const double total = numero(n.EdtTotal, "EdtTotal");
  // Parsed only when withheld, since only then is it subtracted.
  const double iss = n.issRetido ? numero(n.EdtValorISSQN, "EdtValorISSQN") : 0;
  QString v = tag(QStringLiteral("ValorServicos"), dinheiro(numero(n.EdtSubTotal, "EdtSubTotal"))) +
              tag(QStringLiteral("ValorDeducoes"), dinheiro(n.desconto.toDouble())) +
              tag(QStringLiteral("ValorPis"), pontos(n.EdtvlPIS)) + tag(QStringLiteral("ValorCofins"), pontos(n.EdtvlCOFINS)) +
              tag(QStringLiteral("ValorInss"), pontos(n.EdtValorINSS)) + tag(QStringLiteral("ValorIr"), pontos(n.EdtValorIR)) +
              tag(QStringLiteral("ValorCsll"), pontos(n.edtValorCSLL)) +
              tag(QStringLiteral("IssRetido"), n.issRetido ? QStringLiteral("1") : QStringLiteral("2")) +
              tag(n.issRetido ? QStringLiteral("ValorIssRetido") : QStringLiteral("ValorIss"), pontos(n.EdtValorISSQN)) +
              tag(QStringLiteral("BaseCalculo"), dinheiro(numero(n.EdtBaseCalculoISSQN, "EdtBaseCalculoISSQN")));
  // The item holds a percentage and the document takes a fraction: 5 becomes "0.050000". The first
  // item's rate stands for the whole note, and a note without items has no Aliquota element.
  if (!n.itens.isEmpty()) v += tag(QStringLiteral("Aliquota"), QString::number(n.itens.first().aliquota / 100.0, 'f', 6));
  return grupo(QStringLiteral("Valores"), v + tag(QStringLiteral("ValorLiquidoNfse"), dinheiro(total - iss)));
}

QString servico(const NotaServicoTela& n) {
  QString s = valores(n);
  // The service codes also come from the first item alone, so items with different codes are not
  // told apart here. The description below is written even without items.
  if (!n.itens.isEmpty()) {
    const QString item = n.itens.first().itemListaServico.trimmed();
    s += tag(QStringLiteral("ItemListaServico"), item);
    if (!n.cnaeNFSe.isEmpty()) s += tag(QStringLiteral("CodigoCnae"), ManterSomenteDigitos(n.cnaeNFSe));
    s += tag(QStringLiteral("CodigoTributacaoMunicipio"), item);
  }
  s += tag(QStringLiteral("Discriminacao"), discriminacaoRps(n)) + tag(QStringLiteral("CodigoMunicipio"), n.cdMunicipioDoEmitente);
  return grupo(QStringLiteral("Servico"), s);
}

QString tomador(const TomadorRps& t) {
  // Exactly 14 digits select the Cnpj element; any other length, including an empty field, falls
  // back to the CPF.
  const QString cnpj = ManterSomenteDigitos(t.cnpj);
  QString id = grupo(QStringLiteral("CpfCnpj"), cnpj.size() == 14 ? tag(QStringLiteral("Cnpj"), cnpj)
                                                                   : tag(QStringLiteral("Cpf"), ManterSomenteDigitos(t.cpf)));
  if (!t.im.isEmpty()) id += tag(QStringLiteral("InscricaoMunicipal"), t.im);
  const QString endereco = tag(QStringLiteral("Endereco"), t.logradouro) + tag(QStringLiteral("Numero"), t.numero) +
                           tag(QStringLiteral("Bairro"), t.bairro) + tag(QStringLiteral("CodigoMunicipio"), t.codigoMunicipio) +
                           tag(QStringLiteral("Uf"), t.uf) + tag(QStringLiteral("Cep"), ManterSomenteDigitos(t.cep));
  // Phone and e-mail are optional, but the Contato group is written even when both are missing.
  QString contato;
  if (!ManterSomenteDigitos(t.fone).isEmpty()) contato += tag(QStringLiteral("Telefone"), ManterSomenteDigitos(t.fone));
  if (!t.email.trimmed().isEmpty()) contato += tag(QStringLiteral("Email"), t.email.trimmed());
  return grupo(QStringLiteral("Tomador"), grupo(QStringLiteral("IdentificacaoTomador"), id) + tag(QStringLiteral("RazaoSocial"), t.nome) +
                                              grupo(QStringLiteral("Endereco"), endereco) + grupo(QStringLiteral("Contato"), contato));
}

// Begins with a space because callers append it directly to an element name. The namespace is
// inserted as it is, without escaping.
QString declaracoes(const QString& ns) {
  return QStringLiteral(" xmlns:xsi=\"") + kXsi + QStringLiteral("\" xmlns:xsd=\"") + kXsd + QStringLiteral("\" xmlns=\"") + ns +
         QLatin1Char('"');
}

}  // namespace

QString discriminacaoRps(const NotaServicoTela& n) {
  // Four lines per item, then the additional lines, then the optional tax text. Empty additional
  // lines are kept and appear as a bare separator.
  QStringList linhas;
  for (const ItemServicoRps& i : n.itens)
    linhas << maiusculas(i.descricao) << QStringLiteral(" | Qtd...........: ") + formatarNumeroBr(i.quantidade, 2, false)
           << QStringLiteral(" | Valor Unitario: ") + formatarNumeroBr(i.precoUnitario, 2, false)
           << QStringLiteral(" | Valor Total...: ") + i.precoTotal.toString(2, false);
  for (const QString& l : n.memoAdicional) linhas << QStringLiteral(" | ") + maiusculas(l);
  if (n.comTributos) linhas << QStringLiteral(" | ") << maiusculas(n.textoTributos);
  // Accents are removed from the joined text, after the upper-casing, and the trim drops blank
  // space at both ends only.
  return RetiraAcento(linhas.join(QStringLiteral("\r\n")).trimmed());
}

// The groups are concatenated in the order the document needs, and a value that is not a number
// throws before any text is returned.
QString rpsProprio(const NotaServicoTela& n) {
  const QString id = grupo(QStringLiteral("IdentificacaoRps"), tag(QStringLiteral("Numero"), n.numeroDaNota) +
                                                                   tag(QStringLiteral("Serie"), n.serie) + tag(QStringLiteral("Tipo"), QStringLiteral("1")));
  const QString inf =
      id + tag(QStringLiteral("DataEmissao"), n.agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) +
      tag(QStringLiteral("NaturezaOperacao"), QStringLiteral("1")) + tag(QStringLiteral("RegimeEspecialTributacao"), QStringLiteral("1")) +
      tag(QStringLiteral("OptanteSimplesNacional"), n.vTipoEmpresa == QLatin1String("S") ? QStringLiteral("1") : QStringLiteral("2")) +
      tag(QStringLiteral("IncentivadorCultural"), QStringLiteral("2")) + tag(QStringLiteral("Status"), QStringLiteral("1")) + servico(n) +
      grupo(QStringLiteral("Prestador"), tag(QStringLiteral("Cnpj"), ManterSomenteDigitos(n.cnpjEmitente)) +
                                             tag(QStringLiteral("InscricaoMunicipal"), n.imEmitente)) +
      tomador(n.tomador);
  // Note 123 gets the id "Rps123". The empty xmlns takes InfRps out of the default namespace
  // declared on Rps; it must stay before the id and be followed by one space, because rpsParaLote
  // removes exactly that text.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Rps") + declaracoes(n.namespaceAbrasf) +
         QStringLiteral("><InfRps xmlns=\"\" id=\"Rps") + EscaparTextoXML(n.numeroDaNota) + QStringLiteral("\">") + inf +
         QStringLiteral("</InfRps></Rps>");
}

// The trailing space is part of the removed text, so the opening becomes "<InfRps id=" with a
// single space, which loteRpsProprio still finds.
QString rpsParaLote(const QString& documento) { return QString(documento).remove(QStringLiteral("xmlns=\"\" ")); }

QString loteRpsProprio(const QString& xmlRps, int lote, const QString& cnpj, const QString& im, const QString& ns) {
  const QString numero = QString::number(lote);
  // Everything before InfRps is dropped: the XML declaration, which may not occur inside another
  // document, and the outer Rps opening with its namespaces.
  const qsizetype inicio = xmlRps.indexOf(QLatin1String("<InfRps "));
  if (inicio < 0) throw std::runtime_error("RPS sem InfRps");
  // The literal opens Rps without closing it, because the text taken from InfRps to the end still
  // carries the closing tag. Whatever stands between InfRps and that tag is carried along. Batch 7
  // gets the id "lote7" and NumeroLote 7.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio") + declaracoes(ns) +
         QStringLiteral(" ><LoteRps id=\"lote") + numero + QStringLiteral("\">") + tag(QStringLiteral("NumeroLote"), numero) +
         tag(QStringLiteral("Cnpj"), cnpj) + tag(QStringLiteral("InscricaoMunicipal"), im) +
         QStringLiteral("<QuantidadeRps>1</QuantidadeRps><ListaRps><Rps>") + xmlRps.mid(inicio) +
         QStringLiteral("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
}
