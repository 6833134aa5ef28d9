#pragma once
// What the tax engine reads of the sale screen, taken as a snapshot at each action: the tab, the
// recipient, the NF-e tab's boxes as typed (a box that holds no number counts as 0), the company's
// settings and the per-sale flags. The engine changes only the few fields listed in AlteracoesDaTela.
#include <QDate>
#include <QHash>
#include <QString>
#include <array>

#include "domain/model/ChavesInstalacao.h"
#include "platform/core/Currency.h"

// A typed box: its text as typed and whether it is enabled.
struct CaixaDigitada {
  QString texto;
  bool habilitado = true;
  double valor() const;                 // 0 when the text is no number
  bool ehNumero() const;
  static CaixaDigitada de(double v);    // a box holding a number (tests and callers without a widget)
};

struct DestinatarioTributario {
  bool existe = false;
  QString CODIGO, UF, indIEDest, ISUF, tipoDestinatario, tipoCliente;
  int indFinal = 0;
  int idDest = 0;
  bool naoContribuinteICMS = false;
};

// What a run changed outside the items and the totals; the screen applies it.
struct AlteracoesDaTela {
  bool destinatarioAlterado = false;   // the non-contributor ST rule set indIEDest "2" and indFinal 0
  bool vCalcSubAlterado = false;
  bool icmsDevolucaoAlterado = false;  // leaving the CST box in the DIFAL situation
  QString textoIcmsDevolucao;
  bool cfopAlterado = false;           // leaving the CST box with the GNRE MVA
  QString textoCfop;
};

struct ContextoTributario {
  // Tab and note kind.
  int aba = 0;                 // 0 counter (NFC-e), 1 NF-e
  bool janelaDestinatario = false;
  int natureza = -1;           // CbxNatureza, -1 without the recipient window
  int tipoLancamento = -1;     // RgTipo, -1 without the recipient window
  int tipoFrete = -1;          // RGFrete, -1 without the recipient window
  DestinatarioTributario dest;

  // NF-e tab check boxes.
  bool editar = false, importacao = false, agregarIpiIcms = false, agregarFreteAoIPI = false, comprasNet = false,
       desonerado = false, calcularST = false, removeIpiIcmsSt = false, gnre = false, gnreHabilitado = true,
       isencaoICMS = false, bcIcmsSoItens = false;
  // NF-e tab boxes, as typed.
  CaixaDigitada icmsDevolucao{QString(), false}, cst, reducaoICMS, impostoImp, ipi, icmsST, mva, aliqFCP, pis, cofins,
      aliqIR, aliqCSLL, aliqINSS;
  bool cstComSelecao = false;
  CaixaDigitada vlFrete, vlSeguro, outrasDesp;
  // Totals panel boxes read by the typed-totals spreads.
  CaixaDigitada baseCalculoICMS, valorIcms, baseCalcIcmsSub, icmsSub, totalIpi, total;
  // Import declaration window.
  CaixaDigitada icmsRecolhido, totalBcIcms, capatazia, siscomex, afrmm, armazenagem;

  // Company settings.
  QString vEstado, vTipoEmpresa, tipoAtividade, vEmpresa, cnpjEmitente, cdMunicipioDoEmitente;
  QString vAtacadista, destacarIcmsNotaDeCupom, vTpCLIENTE, modeloImpressora;
  Currency impostosFederais, AliquotaIcmsSimples, aliquotaCreditoSimplesNacional;
  double aliquotaInterna_ICMS = 0;
  int vCasasPreco = 2;
  bool vDescontoCliente = false, statusTruncamentoECF = false, precoDeVarejo = true;
  const TChavesInstalacao* chaves = &TChavesInstalacao::instancia();

  // Per-sale flags.
  bool notaCarregadaDoXML = false, existeVendaPendente = false, alterarCfopCst00 = false,
       notaComplementarDeValor = false, notaComplementarDeQuantidade = false, entrouNaRegraPrecoAtacadoForcado = false;
  bool vCalcSub = false;
  double mvaSTTemp = 0;
  QDate dataServidor;

  AlteracoesDaTela alteracoes;

  // Derived tests.
  bool nfe() const { return aba == 1; }
  bool isNFC() const { return aba == 0; }
  bool simples() const { return vTipoEmpresa == QLatin1String("S"); }
  bool mesmoEstado() const { return vEstado == dest.UF; }
  bool importacaoExterior() const { return importacao && dest.UF == QLatin1String("EX"); }
  bool isNotaDeVenda() const;
  bool aNotaIsServico() const;
  // Company key tests: the upper-cased company key equals the configured key (never an empty one).
  bool chave(int numero) const;
  bool chave(const QString& nome) const;
  bool cnpjNaLista(const QString& regra) const;

 private:
  // The answers of chave() and cnpjNaLista(), asked many times per item, kept while the company is the same.
  bool consultarCache(const QString& nome, bool& resposta) const;
  void validarCache() const;  // forgets the answers when the company changed
  mutable QHash<QString, bool> m_cache;
  mutable std::array<signed char, 64> m_cacheNumero{};  // chave(n) for small n: 0 unknown, 1 no, 2 yes
  mutable QString m_cacheEmpresa, m_cacheCnpj;
  mutable const TChavesInstalacao* m_cacheFonte = nullptr;
};
