/*
 * Builds the notes that the layout tests print, starting from the writer tests' base note and
 * replacing its items, totals, payment and protocol. The same number gives the same key, so a test
 * can call chave again to know what a note carries. autorizada fills the model only, while nfeProc
 * runs the writer over it and changes the note it is given.
 */
#include "layouts/NotasDeTeste.h"

#include "nfe/writer/NFeW.h"
#include "nfe_writer/ApoioNFe.h"

#include <stdexcept>

namespace notas {

// Item 0 is PRD0001. From the ten-thousandth item the code gains a digit and stays unique.
QString codigoItem(int i) { return QStringLiteral("PRD%1").arg(i + 1, 4, 10, QLatin1Char('0')); }

QString chave(int numero) {
  return QStringLiteral("352306123456780001955500100%1112345678").arg(numero, 6, 10, QLatin1Char('0')).left(43) +
         QStringLiteral("0");
}

std::unique_ptr<TNFe> autorizada(int itens, int numero) {
  std::unique_ptr<TNFe> n = apoio::NotaBase(55);
  n->Ide.nNF = numero;
  n->Det.Clear();
  // Each item is 2 x 5 = 10, so three items give a total of 30,00 and an ICMS of 5,40.
  Currency total;
  for (int i = 0; i < itens; ++i) {
    TDetCollectionItem* d = apoio::NovoItem(*n);
    d->Prod.cProd = codigoItem(i);
    d->Prod.cEAN = QStringLiteral("SEM GTIN");
    // One, two and three or more printed lines in turn.
    const QString palavras = QStringLiteral(" PARAFUSO SEXTAVADO ZINCADO COM PORCA E ARRUELA");
    d->Prod.xProd = QStringLiteral("PRODUTO %1").arg(i + 1) + palavras.repeated(i % 3 == 0 ? 0 : 2);
    // Every third item also has additional information, in two parts divided by a semicolon.
    if (i % 3 == 2) d->infAdProd = QStringLiteral("LOTE 123;VALIDADE 12/2025");
    d->Prod.qCom = Currency::fromInt(2);
    d->Prod.vUnCom = 5;
    d->Prod.vProd = Currency::fromInt(10);
    d->Prod.qTrib = d->Prod.qCom;
    d->Prod.vUnTrib = 5;
    total += d->Prod.vProd;
  }
  TICMSTot& t = n->Total.ICMSTot;
  t.vProd = t.vNF = t.vBC = total;
  t.vICMS = total * 0.18;
  // The payment is changed, not added, so the base note must already have one.
  n->pag.Items(0)->vPag = total;
  n->infNFe.ID = QStringLiteral("NFe") + chave(numero);
  TProcNFe& p = n->procNFe;
  p.tpAmb = TpcnTipoAmbiente::taProducao;
  p.chNFe = chave(numero);
  p.nProt = QStringLiteral("135230000012345");
  p.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 20, 30));
  p.cStat = 100;
  p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
  p.digVal = QStringLiteral("a=");
  p.verAplic = QStringLiteral("SP");
  p.Versao = QStringLiteral("4.00");
  return n;
}

QString nfeProc(TNFe& nfe) {
  // The writer draws the key; the protocol must name it, and then the writer gives the nfeProc itself.
  const QString protocolo = nfe.procNFe.nProt;
  // The first pass runs without a protocol number, only to obtain the key in infNFe.ID. If it
  // fails, the exception leaves the note with this field empty.
  nfe.procNFe.nProt.clear();
  TNFeW w(nfe);
  if (!w.GerarXml()) throw std::runtime_error(w.Gerador().ListaDeAlertas.join(u'\n').toStdString());
  nfe.procNFe.nProt = protocolo;
  // The id is the key after the three letters NFe, which mid(3) drops. The note keeps this key in
  // its protocol after the call.
  nfe.procNFe.chNFe = nfe.infNFe.ID.mid(3);
  if (!w.GerarXml()) throw std::runtime_error(w.Gerador().ListaDeAlertas.join(u'\n').toStdString());
  const QString xml = w.Gerador().ArquivoFormatoXML;
  if (!xml.contains(QLatin1String("<nfeProc"))) throw std::runtime_error("sem nfeProc");
  return xml;
}

}  // namespace notas
