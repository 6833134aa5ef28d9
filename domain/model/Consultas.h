#pragma once
// Look-up rows the item building and the tax code consult: tax-burden rates by NCM, ANP fuel
// descriptions, NCM messages and the CFOP chosen per ICMS situation.
#include "domain/model/Lista.h"
#include "platform/core/Currency.h"

#include <QString>

class TItemNF;
struct TListasVenda;

struct TIBPT {
  static TIBPT novo() { return {}; }
  // Earliest row whose code is a prefix of the NCM; import rate for origins other than 0, 3, 4, 5.
  static double retornarAliquotaIBPT(const Lista<TIBPT>* listaIBPT, const QString& NCM, int CST_ICMS);
  // The three rates as fractions; outputs untouched when no row matches. Always 0.
  static int retornarAliquotaIBTP(const Lista<TIBPT>* listaIBPT, const QString& NCM, int CST_ICMS,
                                  Currency& impostoFederal, Currency& impostoEstadual, Currency& impostoMunicipal);
  QString _NCM;
  QString _tabela;
  double _aliquotaNacionalFederal = 0;
  double _aliquotaImportadaFederal = 0;
  double _aliquotaEstadual = 0;
  double _aliquotaMunicipal = 0;
};

struct TANP {
  static TANP novo(const QString& codigo, const QString& descricao) { return {codigo, descricao}; }
  static QString retornarDescricaoANP(const Lista<TANP>* listaANP, const QString& codigo);
  QString _cdANP;
  QString _dsANP;
};

struct TMensagemNCM {
  static TMensagemNCM novo() { return {}; }
  static TMensagemNCM* retornarNCM(int codigo, const Lista<TMensagemNCM>* lista);
  static bool mensagemJaExsisteNaLista(const Lista<TMensagemNCM>* listaDeMensagens, const QString& mensagem);
  // Drops the messages whose NCM row no item refers to any more.
  static void organizarListaMensagens(Lista<TMensagemNCM>* listaMensagen, const Lista<TItemNF>* listaItens);
  int codigo = 0;
  QString NCM;
  QString observacao_NCM;
};

struct TCFOPItem {
  static TCFOPItem novo() { return {}; }
  static QString retornarCFOP(const TListasVenda& venda, const QString& CST_ICMS);
  QString _CstIcms;
  QString _CFOP;
  bool _repetir = false;
};
