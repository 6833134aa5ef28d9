#pragma once
// What the main form holds besides its widgets: the sale in progress, the values the start-up
// and the login leave, and the per-sale flags the clearing resets. The shell and the classes of
// each subsystem work on this one object.
#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ListasVenda.h"
#include "sale/state/CabecalhoNFe.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/core/Currency.h"

struct EstadoPrincipal {
  enum Aba { AbaNFC = 0, AbaNFE = 1 };

  // Sale in progress.
  TListasVenda listas;
  std::unique_ptr<std::vector<int>> listaDeMesas;
  std::unique_ptr<TDestinatario2G> dest;  // the recipient of the note; _UF empty for an unidentified consumer
  std::unique_ptr<TImpostosNF> totaisNF;
  CabecalhoNFe cabecalho;  // the NF-e header, kept current by the header form
  std::unique_ptr<TCliente> clienteSelecionado;  // the sale's loyalty member
  std::unique_ptr<TPremio> premioFidelidade;     // the prize chosen for the sale
  std::unique_ptr<THospitalar> hospitalar;       // who used the material of a hospital supplier's note
  std::unique_ptr<TEnderecoEntrega> enderecoEntrega;  // the note's delivery place, when one was chosen

  // Start-up.
  std::uint32_t vInicioTempo = 0;
  bool isECF = false;
  bool ecfBloqueado = false;  // set by the fiscal printer's day close (reduction Z): no more supplies today
  bool bloqueioVosk = false;
  QString cnpj_cpf_CONTABILISTA;
  bool focoNoEditPreVenda = false;
  QDate dataEntradaContingencia;
  Currency impostosFederais;
  Currency custoFixoVariavel;
  Currency AliquotaIcmsSimples;
  Currency aliquotaCreditoSimplesNacional;
  bool isPrecoVenda = false;

  // Login.
  int vCodigoOperador = 0;
  QString vEmpresa;        // the installation's company key, upper case
  QString cnpjEmitente;    // the issuer's CNPJ, digits
  bool liberarPrecoVenda = false;
  bool imprimeCancelamentoTela = false;
  QString tipoAtividade;   // "H", "D" ...
  QString vEstado;         // the company's state
  QString imprimeEnderecoECF;  // "S": the consumer dialog proposes the customer's address line
  bool usarLoteValidade = false;
  QString clienteConserssionaria;
  // Tax settings of the issuer (login).
  QString cdMunicipioDoEmitente, vAtacadista, destacarIcmsNotaDeCupom;
  bool vDescontoCliente = false;
  double aliquotaInterna_ICMS = 0;
  double descontoPermitido = 0;  // the note discount allowed without a release, in percent
  double vLimiteCredito = 0;     // a new customer's credit limit
  // The cash register, the shift and the server date ("dd/mm/yyyy") of the login.
  QString numeroDoCaixaECF, vTurno, vDataBanco;
  // The NF-e volumes' brand and kind the station configures (empty: none).
  QString vMarca, vEspecie;
  // The web proxy's user and password of the configuration row (the postal-code look-up's retry).
  QString vProxyUsuario, vProxySenha;
  // The recipient's due-day settings (`PegaVencimento`): first and second day, kind of due date.
  int vNrDias = 0, vnrdias2 = 0;
  QString vTpVencimento;
  // The IPI the imported documents' values hold on top of lines that came without it (the
  // IPI-inclusive price): the documents' discount leaves it out of the lines' target.
  double ipiDentroDosDocumentos = 0;

  // Item entry settings (login).
  int vCasasPreco = 2, vCasasQtd = 2;
  int vCasasPreco_old = -1;  // the price decimals an import note put aside; -1 when none are
  double vMaxQtd = 0;
  int vTipoCodigoBalanca = 0;  // 1: the scale label carries the price
  int vAmbienteEmissao = 1;    // 2: homologation
  QString vEstqNegativo, vTipoEmpresa, modeloImpressora;
  bool statusTruncamentoECF = false, isAtacarejo = false, forcarNumeroPedido = false;
  // Import settings (login): honour the pre-sale in-use mark, require the conference, the ERP's
  // delivery and comanda module, show the pre-sale item discount, the SPED file, the discount kind,
  // the turnstile drop folder.
  bool vPreVendaEmUso = false, vConferencia = false, UsaVoskDelivery = false, mostrarDescontoItemPrevenda = false,
       gerarSpedFiscal = false;
  QString vTpDesconto, vCaminhoCatraca;
  QString concatenaVandrel;  // "Concatenar texto serviço": appended to a service item's description

  // Per sale (reset by the clearing).
  bool isNFC = false, precoDeVarejo = true;
  bool danfeDuasLinhas = false;  // the note's description carries the product's name before it
  double precoItem = 0;
  QString observacaoNFCe, sequenciaPainel, numeroDaNota, dataXmlRestaruado;
  bool loteComEstoqueNegativo = false, mostrarDescontoDadoNaPrevenda = false,
       entrouNaRegraPrecoAtacadoForcado = false, notaComplementarDeValor = false,
       notaComplementarDeQuantidade = false, gerouCreditoNaDevolucao = false, vendaComCamanda = false,
       agruparPedidos = false, salvarPrecoCustoNotaDeEntrada = false, lancamentoDeOS = false,
       existeVendaPendente = false, jaUsouDescontoFidelidade = false, usuarioAlterouDesconto = false,
       alterarCfopCst00 = false, notaCarregadaDoXML = false;
  double vCalcSub = 0;
  double mvaSTTemp = 0;
  int cdOperadorCancelamento = 0;
  // The service note's CNAE (at most 10 characters) and ISS exigibility ("0" to "6"), chosen with the
  // service kind in the header window; both empty when none was chosen.
  QString cnaeNFSe, exigibilidadeISSNFSe;
  // Discount audit rows kept until the sale is saved.
  std::vector<std::pair<QString, double>> descontosAuditar;
  int vflagSenha = -1;
  // The NF-e tab's total and retention boxes as shown when a service note went out: its RPS receipt
  // prints them after the send.
  struct CaixasServico {
    QString total, inss, ir, csll;
  } caixasServico;

  // The document being built, numbered, sent and saved from this main form.
  EstadoEmissao emissao;

  // State tests.
  bool listaDeItensEstaVazia() const { return !listas.listaDeItensNF || listas.listaDeItensNF->empty(); }
  bool listaDePedidosEstaVazia() const { return !listas.listaDePedidos || listas.listaDePedidos->empty(); }
  bool listaDePrevendaEstaVazia() const { return !listas.listaDePrevendas || listas.listaDePrevendas->empty(); }
  bool listaDeCuponsEstaVazia() const { return !listas.listaDeCupons || listas.listaDeCupons->empty(); }

  // Releases the sale's lists; the pre-sale list is kept, emptied.
  void limparListas();
  // The per-sale fields back to their values before the first item.
  void reiniciarCamposDaVenda();
};
