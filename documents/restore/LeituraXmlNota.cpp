/*
 * Reads a whole distribution file into a NotaDoXml, or throws. lerNotaDoXml checks the size,
 * parses, finds infNFe and lets conferirOrigem settle issuer and signature before it fills the
 * result. The model then picks lerConsumidor or lerCabecalhoNFe, and payments, items, totals and
 * protocol follow for both. Refusals leave as RecusaXml or its subclass RecusaConfianca, and
 * mensagemRecusa turns either into the operator's sentence. The rules for nature, presence and
 * totals sit in tables walked by short loops.
 */
#include "documents/restore/LeituraXmlNota.h"

#include <QRegularExpression>

#include "dfe/ssl/TDadosCertificado.h"
#include "documents/restore/LeituraXmlItens.h"
#include "documents/restore/NosDoXml.h"
#include "platform/crypto/XmlSigner.h"

#include <algorithm>

namespace restauracao {

namespace {

// Raw texts, so a missing tpNF satisfies none of the rules that test it, even though
// lerCabecalhoNFe stores 1 for it in the note.
struct Ide {
  QString tpNF, finNFe, natOp;
};

// The recipient window's nature entry: the first rule that holds.
const struct {
  // Row order decides: a note with tpNF 1, natOp starting with VENDA and finNFe 2 gets entry 0,
  // not 8. Comparisons are case-sensitive, and those on natOp without left() need the whole text
  // to match. The row for finNFe 4 with tpNF 1 has to stand before the one for finNFe 4 alone, or
  // it would never be reached.
  bool (*vale)(const Ide&);
  int entrada;
} kNaturezas[] = {
    {[](const Ide& i) { return i.tpNF == QLatin1String("0") && i.natOp.left(6) == QLatin1String("COMPRA"); }, 9},
    {[](const Ide& i) { return i.tpNF == QLatin1String("1") && i.natOp.left(5) == QLatin1String("VENDA"); }, 0},
    {[](const Ide& i) { return i.natOp.left(25) == QLatin1String("LANCAMENTO EM DECORRENCIA"); }, 0},
    {[](const Ide& i) { return i.finNFe == QLatin1String("2"); }, 8},
    {[](const Ide& i) { return i.finNFe == QLatin1String("3"); }, 11},
    {[](const Ide& i) { return i.natOp == QLatin1String("TRANSFERENCIA"); }, 7},
    {[](const Ide& i) { return i.natOp == QLatin1String("RETORNO DE MERCADORIA DEPOSITA"); }, 6},
    {[](const Ide& i) { return i.natOp == QLatin1String("OUTRA SAIDA DE MERCADORIA OU P"); }, 6},
    {[](const Ide& i) { return i.natOp == QLatin1String("VASILHAME"); }, 3},
    {[](const Ide& i) { return i.finNFe == QLatin1String("4") && i.tpNF == QLatin1String("1"); }, 2},
    {[](const Ide& i) { return i.finNFe == QLatin1String("4"); }, 1},
};
constexpr int kNaturezaSemRegra = 3;  // "Saída p/ Simples Remessa"

// The presence box lists the codes 0 to 5 and 9, in this order.
const int kPresencas[] = {0, 1, 2, 3, 4, 5, 9};

// Payment codes: cash less the change, cheque, the other means as cash; 90 and the rest no payment.
PagamentoDoXml::Forma formaDoPagamento(int tPag) {
  switch (tPag) {
    case 1: return PagamentoDoXml::Forma::Dinheiro;
    case 2: return PagamentoDoXml::Forma::Cheque;
    case 3: case 4: case 5: case 10: case 11: case 12: case 13: case 15: case 99:
      return PagamentoDoXml::Forma::Dinheiro;
    // Code 14 ends here like 90; lerPagamentos then leaves the payment out.
    default: return PagamentoDoXml::Forma::Nenhuma;
  }
}

// Each total and its field; a missing element leaves the field absent.
const struct {
  const char* tag;
  std::optional<double> TotaisDoXml::*campo;
} kTotais[] = {
    {"vBC", &TotaisDoXml::vBC},       {"vICMS", &TotaisDoXml::vICMS},         {"vICMSDeson", &TotaisDoXml::vICMSDeson},
    {"vFCP", &TotaisDoXml::vFCP},     {"vBCST", &TotaisDoXml::vBCST},         {"vST", &TotaisDoXml::vST},
    {"vFCPST", &TotaisDoXml::vFCPST}, {"vFCPSTRet", &TotaisDoXml::vFCPSTRet}, {"vProd", &TotaisDoXml::vProd},
    {"vFrete", &TotaisDoXml::vFrete}, {"vSeg", &TotaisDoXml::vSeg},           {"vDesc", &TotaisDoXml::vDesc},
    {"vIPI", &TotaisDoXml::vIPI},     {"vIPIDevol", &TotaisDoXml::vIPIDevol}, {"vPIS", &TotaisDoXml::vPIS},
    {"vCOFINS", &TotaisDoXml::vCOFINS}, {"vOutro", &TotaisDoXml::vOutro},     {"vNF", &TotaisDoXml::vNF},
    {"vTotTrib", &TotaisDoXml::vTotTrib},
};

QString digitos(QString t) { return t.remove(QRegularExpression(QStringLiteral("\\D"))); }

// The width is a minimum: 45 with three places gives "045", while 1234 stays "1234". An empty nNF
// does not convert either and refuses the file.
QString comZeros(const QString& nNF, int casas) {
  bool ok = false;
  const qlonglong n = nNF.toLongLong(&ok);
  if (!ok) throw RecusaXml("nNF \"" + nNF.toStdString() + "\" não é um número");
  return QStringLiteral("%1").arg(n, casas, 10, QLatin1Char('0'));
}

// dest/xNome is cut at the hyphens and the first two parts are used. "12-JOAO" gives customer 12
// and the name JOAO; a first part that is no number gives customer 1, with the second part still
// taken as the name. Without dest, or without a hyphen, the defaults of NotaDoXml stay, final
// consumer included.
void lerConsumidor(NotaDoXml& n, const TNoXml& inf, const TNoXml& ide) {
  const QDate emissao = data(texto(ide, "dhEmi"));
  n.dataEmissaoTexto = emissao.toString(QStringLiteral("dd/MM/yyyy"));
  const TNoXml dest = filho(inf, "dest");
  if (!dest.Existe()) return;
  const QStringList partes = texto(dest, "xNome").split(QLatin1Char('-'));
  if (partes.size() < 2) return;
  bool ok = false;
  const int codigo = partes.at(0).trimmed().toInt(&ok);
  n.codigoCliente = ok ? codigo : 1;
  n.nomeConsumidor = partes.at(1);
  n.consumidorFinal = false;
}

void lerTransporte(TransporteDoXml& t, const TNoXml& transp) {
  // Absent or unreadable counts as 9, which falls outside 0 to 4 and so lands on entry 5.
  const int mod = inteiro(transp, "modFrete").value_or(9);
  t.frete = mod >= 0 && mod <= 4 ? mod : 5;
  const TNoXml transporta = filho(transp, "transporta");
  t.xNome = texto(transporta, "xNome");
  t.CNPJ = texto(transporta, "CNPJ");
  t.IE = texto(transporta, "IE");
  t.xEnder = texto(transporta, "xEnder");
  t.xMun = texto(transporta, "xMun");
  t.UF = texto(transporta, "UF");
  const TNoXml veiculo = filho(transp, "veicTransp");
  t.placa = texto(veiculo, "placa");
  t.ufPlaca = texto(veiculo, "UF");
  const TNoXml vol = filho(transp, "vol");
  t.especie = texto(vol, "esp");
  t.nVol = texto(vol, "nVol");
}

void lerCabecalhoNFe(NotaDoXml& n, const TNoXml& inf, const TNoXml& ide) {
  const Ide i{texto(ide, "tpNF"), texto(ide, "finNFe"), texto(ide, "natOp")};
  n.natureza = kNaturezaSemRegra;
  for (const auto& r : kNaturezas)
    if (r.vale(i)) {
      n.natureza = r.entrada;
      break;
    }
  n.tpNF = inteiro(ide, "tpNF").value_or(1);
  n.referencia = i.finNFe == QLatin1String("4");
  n.refNFe = texto(filho(ide, "NFref"), "refNFe");
  n.indPres = inteiro(ide, "indPres").value_or(1);
  // -1 stays when the code is not in the list, such as 6; code 9 gives position 6.
  n.presenca = -1;
  for (int p = 0; p < int(std::size(kPresencas)); ++p)
    if (kPresencas[p] == n.indPres) n.presenca = p;
  n.emissao = data(texto(ide, "dhEmi"));
  n.saida = data(texto(ide, "dhSaiEnt"));
  if (!n.emissao.isValid()) {  // an older layout
    n.emissao = data(texto(ide, "dEmi"));
    n.saida = data(texto(ide, "dSaiEnt"));
  }
  if (!n.saida.isValid()) n.saida = n.emissao;
  const TNoXml dest = filho(inf, "dest");
  n.cnpjDestinatario = texto(dest, "CNPJ");
  n.cpfDestinatario = texto(dest, "CPF");
  lerTransporte(n.transporte, filho(inf, "transp"));
}

void lerPagamentos(NotaDoXml& n, const TNoXml& pag) {
  const double troco = numero(pag, "vTroco").value_or(0);
  for (const TNoXml& d : pag.Filhos(QStringLiteral("detPag"))) {
    if (texto(d, "tPag").isEmpty()) break;
    bool ok = false;
    int tPag = texto(d, "tPag").trimmed().toInt(&ok);
    if (!ok) tPag = 1;
    PagamentoDoXml p;
    p.forma = formaDoPagamento(tPag);
    p.valor = numero(d, "vPag").value_or(1);
    // Only code 1 loses the change: 100 paid with vTroco 20 is kept as 80, while code 3, also
    // filed as Dinheiro, keeps its full value.
    if (tPag == 1) p.valor -= troco;
    if (p.forma != PagamentoDoXml::Forma::Nenhuma) n.pagamentos.push_back(p);
  }
}

[[noreturn]] void recusar(const QString& motivo) { throw RecusaConfianca(motivo.toStdString()); }

// The holder's root: the first 8 digits of a CNPJ, the whole of a CPF.
QString raiz(const QString& documento) { return documento.size() == 14 ? documento.left(8) : documento; }

// The note is the company's own, its signature verifies on the note as it stands, and it was made
// with a certificate of the issuer (the key embedded in a file proves nothing by itself).
void conferirOrigem(const QByteArray& xml, const TNoXml& inf, const QString& cnpjEmpresa) {
  const TNoXml emitenteNo = filho(inf, "emit");
  const QString emitente =
      digitos(texto(emitenteNo, "CNPJ").isEmpty() ? texto(emitenteNo, "CPF") : texto(emitenteNo, "CNPJ"));
  // The empty test matters when the company's document is blank too: two empty texts would
  // otherwise compare equal.
  if (emitente.isEmpty() || emitente != digitos(cnpjEmpresa))
    recusar(QStringLiteral("O emitente do XML (%1) não é esta empresa (%2).").arg(emitente, digitos(cnpjEmpresa)));
  // Verification runs on the file's own bytes, since text decoded and written out again could
  // differ from what was signed.
  const quelvar::crypto::VerifyResult assinatura = quelvar::crypto::verifyEnveloped(xml, "Id");
  if (assinatura.signatures == 0) recusar(QStringLiteral("O XML não está assinado."));
  if (!assinatura.valid)
    recusar(QStringLiteral("A assinatura digital do XML não confere: o arquivo foi alterado depois de assinado (%1).")
                .arg(assinatura.message));
  // A valid signature may cover some other element. The reference has to name this infNFe: Id
  // "NFe123" is looked for as "#NFe123".
  const QByteArray referencia = "#" + inf.Atributo(QStringLiteral("Id")).toUtf8();
  const auto daNota = std::find_if(assinatura.signedParts.begin(), assinatura.signedParts.end(),
                                   [&](const auto& p) { return p.uri == referencia; });
  if (daNota == assinatura.signedParts.end()) recusar(QStringLiteral("A assinatura do XML não cobre os dados da nota (infNFe)."));
  if (daNota->certificate.isNull()) recusar(QStringLiteral("A assinatura do XML não traz o certificado de quem assinou."));
  const QString assinante = TDadosCertificado::GetCNPJFromSubjectName(daNota->certificate.subjectName());
  // Comparing roots accepts a certificate issued to another branch of the same company: 14-digit
  // numbers that share their first 8 digits pass. A CPF has 11 digits and must match whole.
  if (assinante.isEmpty() || raiz(assinante) != raiz(emitente))
    recusar(QStringLiteral("O XML foi assinado com o certificado de outro CNPJ (%1), não do emitente (%2).")
                .arg(assinante.isEmpty() ? QStringLiteral("sem CNPJ") : assinante, emitente));
}

}  // namespace

QString mensagemErroImportacao() {
  return QStringLiteral("Ocorreu um erro ao importar o XML, ou o usuário desistiu da operação. Verifique se este XML é "
                        "de uma NF-e ou NFC-e, pois só é possível recuperar estes tipos.");
}

QString mensagemRecusa(const RecusaXml& recusa) {
  // Works only if the exception was caught by reference; a RecusaXml copied by value has lost its
  // subclass and would get the general message.
  if (dynamic_cast<const RecusaConfianca*>(&recusa)) return QString::fromUtf8(recusa.what());
  return mensagemErroImportacao() + QStringLiteral("\r\nMotivo: ") + QString::fromUtf8(recusa.what());
}

QString mensagemTamanho(qint64 bytes) {
  return QStringLiteral("O arquivo tem %1 bytes; só é restaurado um XML de até %2 MB.")
      .arg(bytes)
      .arg(kTamanhoMaximoXml / (1024 * 1024));
}

NotaDoXml lerNotaDoXml(const QByteArray& xml, const QString& cnpjEmpresa) {
  if (xml.size() > kTamanhoMaximoXml) recusar(mensagemTamanho(xml.size()));
  QString erro;
  const auto doc = TDocumentoXml::Ler(QString::fromUtf8(xml), erro);
  if (!doc) throw RecusaXml(erro.toStdString());
  // Nodes point into the tree that doc owns, so doc has to outlive them. The name also hides the
  // function raiz inside this body.
  const TNoXml raiz = doc->Raiz();
  const TNoXml nfe = raiz.Nome() == QLatin1String("NFe") ? raiz : filho(raiz, "NFe");
  const TNoXml inf = filho(nfe, "infNFe");
  if (!inf.Existe()) throw RecusaXml("o arquivo não tem o grupo infNFe");
  conferirOrigem(xml, inf, cnpjEmpresa);

  NotaDoXml n;
  // The Id is the access key behind the prefix NFe; what remains is compared with the protocol's
  // digits below.
  n.chave = inf.Atributo(QStringLiteral("Id")).remove(QStringLiteral("NFe"), Qt::CaseInsensitive);
  n.cnpjEmitente = digitos(texto(filho(inf, "emit"), "CNPJ"));
  const TNoXml ide = filho(inf, "ide");
  n.nfce = texto(ide, "mod") == QLatin1String("65");
  n.numero = comZeros(texto(ide, "nNF"), n.nfce ? 3 : 7);
  n.tpEmis = inteiro(ide, "tpEmis").value_or(1);
  n.tpAmb = texto(ide, "tpAmb");
  if (n.nfce) lerConsumidor(n, inf, ide);
  else lerCabecalhoNFe(n, inf, ide);
  lerPagamentos(n, filho(inf, "pag"));
  n.itens = lerItens(inf, n.nfce);
  const TNoXml tot = filho(filho(inf, "total"), "ICMSTot");
  // Pointers to members let one loop fill the fields; a new total needs its field in TotaisDoXml
  // and a row in kTotais.
  for (const auto& t : kTotais) n.totais.*t.campo = numero(tot, t.tag);
  // A bare NFe has no protNFe under its root, so protocolo and cStat stay empty and denegada() is
  // false.
  const TNoXml infProt = filho(filho(raiz, "protNFe"), "infProt");
  if (infProt.Existe()) {
    // The key stays the signed one: a protocol of another note is no protocol of this one.
    const QString chaveDoProtocolo = digitos(texto(infProt, "chNFe"));
    if (chaveDoProtocolo != n.chave)
      recusar(QStringLiteral("O protocolo de autorização do XML é de outra nota (chave %1), não desta (chave %2).")
                  .arg(chaveDoProtocolo, n.chave));
    n.protocolo = texto(infProt, "nProt");
    n.cStat = texto(infProt, "cStat");
  }
  return n;
}

}  // namespace restauracao
