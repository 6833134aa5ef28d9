/*
 * Turns a note's stored XML into the flat set of texts that the summary tab shows. lerResumoNota
 * parses the document, finds infNFe and reads the values through texto, which walks down with
 * caminho. A missing element yields an empty string, while a document that cannot be parsed
 * throws.
 */
#include "documents/issued/ResumoNota.h"

#include <stdexcept>

#include "nfe/model/NoXml.h"

namespace {

// The child path from `no`, each step the first child of that name.
TNoXml caminho(TNoXml no, std::initializer_list<const char*> passos) {
  for (const char* p : passos) {
    // Once a step is missing the walk stops, and the caller gets a node whose Existe() is false.
    if (!no.Existe()) return no;
    const QList<TNoXml> f = no.Filhos(QLatin1String(p));
    no = f.isEmpty() ? TNoXml() : f.first();
  }
  return no;
}

QString texto(const TNoXml& base, std::initializer_list<const char*> passos) {
  const TNoXml n = caminho(base, passos);
  return n.Existe() ? n.Conteudo() : QString();
}

// The offset is dropped: "2024-03-05T14:07:09-03:00" gives "14:07:09", and a date without a time
// gives an empty text.
QString hora(const QString& t) { return t.mid(11, 8); }

}  // namespace

QString formatarDataXML(const QString& texto) {
  if (texto.isEmpty()) return QString();
  return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
}

ResumoNota lerResumoNota(const QString& xml, bool comProtocolo, const QString& numero) {
  QString erro;
  const auto doc = TDocumentoXml::Ler(xml, erro);
  if (!doc) {
    if (xml.trimmed().isEmpty()) erro = QStringLiteral("documento vazio");
    throw std::runtime_error(QStringLiteral("XML da nota %1 ilegível: %2").arg(numero, erro).toStdString());
  }
  const TNoXml raiz = doc->Raiz();
  // The wrapper holds NFe beside protNFe; without a protocol the root itself is the NFe, so a
  // wrong comProtocolo leaves the fields empty.
  const TNoXml nfe = comProtocolo ? caminho(raiz, {"NFe"}) : raiz;
  const TNoXml inf = caminho(nfe, {"infNFe"});
  ResumoNota r;
  r.operacao = texto(inf, {"ide", "natOp"});
  r.cliente = texto(inf, {"dest", "xNome"});
  r.tipo = texto(inf, {"ide", "tpNF"});
  r.modelo = texto(inf, {"ide", "mod"});
  const QString emissao = texto(inf, {"ide", "dhEmi"});
  r.dataEmissao = formatarDataXML(emissao);
  r.horaEmissao = hora(emissao);
  // An authorised NFC-e shows its emission as the exit, without reading dhSaiEnt.
  if (comProtocolo && r.modelo == QLatin1String("65")) {
    r.dataSaida = r.dataEmissao;
    r.horaSaida = r.horaEmissao;
  } else {
    const QString saida = texto(inf, {"ide", "dhSaiEnt"});
    r.dataSaida = formatarDataXML(saida);
    r.horaSaida = hora(saida);
  }
  if (comProtocolo) {
    const QString recibo = texto(raiz, {"protNFe", "infProt", "dhRecbto"});
    r.dataRecibo = formatarDataXML(recibo);
    r.horaRecibo = hora(recibo);
  }
  const TNoXml tot = caminho(inf, {"total", "ICMSTot"});
  r.baseIcms = texto(tot, {"vBC"});
  r.valorIcms = texto(tot, {"vICMS"});
  r.baseIcmsSt = texto(tot, {"vBCST"});
  r.valorIcmsSt = texto(tot, {"vST"});
  r.valorProdutos = texto(tot, {"vProd"});
  r.valorFrete = texto(tot, {"vFrete"});
  r.valorSeguro = texto(tot, {"vSeg"});
  r.desconto = texto(tot, {"vDesc"});
  r.valorIpi = texto(tot, {"vIPI"});
  r.despesas = texto(tot, {"vOutro"});
  r.valorNota = texto(tot, {"vNF"});
  // Only the first vol is read; several volumes are not added up.
  const TNoXml vol = caminho(inf, {"transp", "vol"});
  r.especie = texto(vol, {"esp"});
  r.pesoLiquido = texto(vol, {"pesoL"});
  r.pesoBruto = texto(vol, {"pesoB"});
  r.quantidade = texto(vol, {"qVol"});
  return r;
}
