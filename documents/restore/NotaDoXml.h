#pragma once
// One issued note as its distribution XML tells it, read into plain values before anything on the
// sale screen changes: header, recipient, reference, transport, items with their taxes and batch,
// totals, payments and protocol. Numbers are the file's own (point decimals read as numbers); an
// element the file leaves empty or that is no number is absent (`std::nullopt`).
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct LoteDoXml {
  QString nLote;
  double qLote = 0;
  QDate dFab, dVal;  // invalid when the file's date cannot be read
};

struct ItemDoXml {
  QString cProd, xProd, uCom, CFOP, NCM;
  QString qCom, vUnCom;  // the file's text, for the grid and the registration
  double vDesc = 0;
  std::optional<LoteDoXml> lote;
  QString codigoTributacao;  // origin digit and CST ("000") or CSOSN ("0102")
  // ICMS of the item's own group; what the group does not carry stays absent.
  std::optional<int> modBC, modBCST;
  std::optional<double> vBC, pICMS, vICMS, pMVAST, vBCST, pICMSST, vICMSST, vBCSTRet, pST, vICMSSTRet;
  bool buscarCEST = false;  // a CST whose fiscal class carries a CEST (10, and 60 with retained ST)
  struct Contribuicao {
    QString CST;
    std::optional<double> qBCProd, vAliqProd, valor;
    bool informada = true;  // false: an NFC-e item without the group, which the layout leaves out at zero
  } pis, cofins;
};

struct PagamentoDoXml {
  enum class Forma { Dinheiro, Cheque, Nenhuma };
  Forma forma = Forma::Nenhuma;
  double valor = 0;  // cash already less the change
};

struct TotaisDoXml {
  std::optional<double> vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vIPI,
      vIPIDevol, vPIS, vCOFINS, vOutro, vNF, vTotTrib;
};

struct TransporteDoXml {
  int frete = 5;  // entry of the freight box: 0 to 4 the code, 5 "Sem frete"
  QString xNome, CNPJ, IE, xEnder, xMun, UF, placa, ufPlaca, especie, nVol;
};

struct NotaDoXml {
  bool nfce = false;
  QString numero;  // "045" for an NFC-e, "0000045" for an NF-e
  QString chave, protocolo, cStat;
  int tpEmis = 1;
  QString tpAmb;
  QString cnpjEmitente;

  // NFC-e: the customer code and name written in dest/xNome ("12-JOAO"), else customer 1.
  int codigoCliente = 1;
  QString nomeConsumidor;
  bool consumidorFinal = true;
  QString dataEmissaoTexto;  // dd/mm/yyyy

  // NF-e header.
  int natureza = 3;          // entry of the recipient window's nature list
  bool referencia = false;   // a return: one referenced note is always added
  QString refNFe;
  int tpNF = 1;
  int indPres = 1;
  int presenca = 1;          // entry of the presence box
  QDate emissao, saida;
  QString cnpjDestinatario, cpfDestinatario;
  TransporteDoXml transporte;

  TotaisDoXml totais;
  std::vector<PagamentoDoXml> pagamentos;
  std::vector<ItemDoXml> itens;

  bool denegada() const { return cStat == QLatin1String("302"); }
};
