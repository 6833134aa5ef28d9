#pragma once
// One line of the fiscal document being built on the sale screen (NFC-e and NF-e alike).
// A plain record: it computes nothing; the sale screen fills and recalculates it.
#include "domain/model/ItemCompanheiros.h"
#include "domain/model/Lista.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

struct TListasVenda;

class TItemNF {
 public:
  TItemNF();  // novo: numbers 0, texts empty, flags false, empty arrays
  static std::unique_ptr<TItemNF> novo() { return std::make_unique<TItemNF>(); }

  // Lot slot array: an emptied slot stays in place and is refilled first.
  void Add(std::unique_ptr<TLoteValidade> lote);
  void adicionarLote(std::unique_ptr<TLoteValidade> lote) { Add(std::move(lote)); }
  void AddConsignado(std::unique_ptr<TNotaMaeConsignacao> consignado);
  int Count() const;
  void Delete(int indice);
  void Clear();

  static bool oItemPossuiLotes(const TItemNF* item);
  static TItemNF* retonrarItemNF(const TListasVenda& venda, int numeroItem);
  static TItemNF* retonrarItemNFPeloCodigo(const QString& codigo, const Lista<TItemNF>* lista);
  // Moves the first matching line to the cancelled list; always false (callers ignore it).
  static bool excluirItemNF(TListasVenda& venda, int numeroItem);

  // Identity and product
  int _numeroItem = 0;
  int _cdItelctoTabela = 0;
  QString _codigo;
  QString _codigoBarras;
  QString _descricao;
  QString _unidade;
  int _codigoGrupo = 0;
  QString _nomeGrupo;
  bool _isProduto = false;
  bool _alterarEstoque = false;
  QString _especificacao;
  QString _referenciaFabrica;
  QString _referenciaInterna;
  QString _codigoProdutoNoDestinatario;
  QString _codigoTotalizadorECF;
  QString _observacao_CST_ICMS;

  // Quantities and prices
  double _quantidade = 0;
  double _quantidadeZUMVI = 0;
  double _precoReal = 0;
  double _precoUnitario = 0;
  double _precoOriginal = 0;
  double _precoRealSemAcrescimo = 0;  // the real price before a note surcharge; 0 without one
  Currency _PrecoRealTotal;
  Currency _precoTotal;
  double _vDesconto = 0;
  double _vDescontoConvenioICMS = 0;
  Currency _descontoPrevenda;  // an imported line's own discount, kept through every recalculation
  bool _temDesconto = false;
  double _precoCompra = 0;
  double _vlCompra = 0;
  double _nrCustoAquisicao = 0;
  double _nrCustoVenda = 0;
  double _valorComissao = 0;
  double _aliqComissaoDistribuidora = 0;
  double _pesoBruto = 0;
  double _pesoLiquido = 0;

  // Origin of the line
  bool _itemDePrevenda = false;
  bool _itemFidelidade = false;
  int _numeroPedido = 0;
  QString _nItemPed;
  bool _isComprasNET = false;
  bool _imprimeCupomTroca = false;
  QString _localEntrega;

  // Fiscal classification
  QString _CFOP;
  QString _NCM;
  int _codigo_NCM = 0;
  QString _CEST_Opc;
  QString _codigoFCI;
  QString _Orig_ICMS;

  // ICMS, Simples Nacional, desoneration and deferral
  QString _CST_ICMS;
  int _modBC_ICMS = 0;
  double _pRedBC_ICMS = 0;
  double _vBC_ICMS = 0;
  double _pAliquota_ICMS = 0;
  double _vICMS = 0;
  Currency _vICMSSimples;
  double _pCredSN = 0;
  double _vCredICMSSN = 0;
  bool _calcularIcmsDesonerado = false;
  double _vICMSDeson = 0;
  int _motDesICMS = 0;
  double _vICMSOp = 0;
  double _pDif = 0;
  double _vICMSDif = 0;
  double _pBCOp = 0;
  QString _UF_ST;

  // ICMS-ST, retained ST and ST of the destination state
  int _modBC_ST = 0;
  double _pMVAST = 0;
  double _pRedBC_ST = 0;
  double _vBC_ST = 0;
  double _pICMS_ST = 0;
  double _vPrecoPauta = 0;
  double _vICMS_ST = 0;
  double _vBC_STRet = 0;
  double _vICMS_STRet = 0;
  double _pST = 0;
  double _vBCSTDest = 0;
  double _vICMS_STDest = 0;

  // ICMS on the shares of freight, insurance and other expenses
  double _vFrete = 0;
  double _vBC_ICMS_Frete = 0;
  double _pICMS_Frete = 0;
  double _vICMS_Frete = 0;
  double _vSeg = 0;
  double _vBC_ICMS_Seg = 0;
  double _pICMS_Seg = 0;
  double _vICMS_Seg = 0;
  double _vOutro = 0;
  double _vBC_ICMS_Outro = 0;
  double _pICMS_Outro = 0;
  double _vICMS_Outro = 0;

  // FCP and DIFAL
  bool _calcularFundoCombPobreza = false;
  Currency _vBCFCP;
  Currency _pFCP;
  Currency _vFCP;
  Currency _vBCFCPST;
  Currency _pFCPST;
  Currency _vFCPST;
  Currency _vBCFCPSTRet;
  Currency _pFCPSTRet;
  Currency _vFCPSTRet;
  double _vBCUFDest = 0;
  double _vBCFCPUFDest = 0;
  double _pFCPUFDest = 0;
  double _pICMSUFDest = 0;
  double _pICMSInter = 0;
  double _pICMSInterPart = 0;
  double _vFCPUFDest = 0;
  double _vICMSUFDest = 0;
  double _vICMSUFRemet = 0;

  // Import
  double _vAduaneiro = 0;
  double _vBC_II = 0;
  double _pII = 0;
  double _vII = 0;
  double _vIOF_II = 0;
  Currency _capatazia;
  Currency _siscomex;
  Currency _AFRMM;
  Currency _armazenagem;

  // IPI
  QString _clEnq_IPI;
  QString _CNPJProd_IPI;
  QString _cSelo_IPI;
  double _qSelo_IPI = 0;
  QString _cEnq_IPI;
  QString _CST_IPI;
  double _vBC_IPI = 0;
  double _pIPI = 0;
  double _vIPI = 0;
  double _qUnid_IPI = 0;
  double _vUnid_IPI = 0;
  double _pDevol_Opc = 0;
  double _vIPIDevol_Opc = 0;

  // PIS and COFINS
  QString _CST_PIS;
  QString _CST_COFINS;
  double _vBC_PIS = 0;
  double _pPIS = 0;
  double _vPIS = 0;
  double _vBC_COFINS = 0;
  double _pCOFINS = 0;
  double _vCOFINS = 0;
  double _qBCProd_PIS = 0;
  double _vAliqProd_PIS = 0;
  double _qBCProd_COFINS = 0;
  double _vAliqProd_COFINS = 0;
  double _vBC_PIS_ST = 0;
  double _pPIS_ST = 0;
  double _vPIS_ST = 0;
  double _qBCProd_PIS_ST = 0;
  double _vAliqProd_PIS_ST = 0;
  double _vBC_COFINS_ST = 0;
  double _pCOFINS_ST = 0;
  double _vCOFINS_ST = 0;
  double _qBCProd_COFINS_ST = 0;
  double _vAliqProd_COFINS_ST = 0;
  Currency _vPisDescICMS;
  Currency _vCofinsDescICMS;

  // ISSQN and federal retentions
  double _vBC_ISSQN = 0;
  double _vAliq_ISSQN = 0;
  double _vISSQN = 0;
  QString _cMunFG_ISSQN;
  QString _cListServ_ISSQN;
  double _vDeducao_Opc_ISSQN = 0;
  double _vOutro_Opc_ISSQN = 0;
  double _vDescIncond_Opc_ISSQN = 0;
  double _vDescCond_Opc_ISSQN = 0;
  double _vISSRet_Opc = 0;
  int _indISS = 0;
  QString _cServico_Opc_ISSQN;
  QString _cMun_Opc_ISSQN;
  QString _cPais_Opc_ISSQN;
  QString _nProcesso_Opc_ISSQN;
  int _indIncentivo_ISSQN = 0;
  double _pIR = 0;
  double _pCSLL = 0;
  double _pINSS = 0;

  // Fuel, medicine and hospital use
  QString _codigoANP;
  QString _codigoANVISA;
  QString _xMotivoIsencao_Opc;
  QString _codigoRegistroMS;
  double _vPMC = 0;
  QString _codigoSIMPRO;
  QDateTime _dataUsoMaterial;

  // Lots, consignment and supplier returns (owned by the item)
  std::vector<std::unique_ptr<TLoteValidade>> _listaDeLoteValidade;
  std::vector<std::unique_ptr<TNotaMaeConsignacao>> _listaNotasConsignadas;
  std::unique_ptr<TDadosNotaDevolucaoFornecedor> _dadosDevolucaoFornecedor;
};
