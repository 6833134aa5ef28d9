#pragma once
// The note's additional data as the additional-data window first shows it: a pure function of the
// sale's snapshot (items, totals, recipient, documents, settings, and the names and messages read
// before) to memo lines, the rules in their fixed order. Nothing is read or written here.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "domain/model/Consultas.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "domain/model/Lista.h"
#include "sale/dialogs/TextosAgropecuarios.h"

// The customer rules of the composition, each already resolved for this store, and the installation's
// agreement numbers.
struct RegrasDadosAdicionais {
  bool acordo4 = false;                // the 4 % agreement, and the Alagoas DIFAL line
  QString numeroAcordo4;
  bool funruralEmpresa = false;        // the Funrural values, by company name
  bool funruralCnpj = false;           // the Funrural retention, by store CNPJ
  bool morvek = false;                 // the Alagoas exemption and reduction texts
  bool atacadista = false;             // the wholesaler's base reductions
  QString numeroAcordoAtacadista;
  bool semSimplesNacional = false;     // the store is excluded from the Simples Nacional line
  bool conserto = false;               // repair material
  bool simplesFederais = false;        // Simples in the federal taxes
  bool observacaoPrevenda = false;     // the single imported pre-sale's observation
  bool mensagensAdicionais = false;    // the messages of customer, products and state
};

struct NotaDadosAdicionais {
  const Lista<TItemNF>* itens = nullptr;
  const TImpostosNF* totais = nullptr;
  const TDestinatario2G* dest = nullptr;
  const Lista<TNotaReferenciada>* referenciadas = nullptr;
  const Lista<TCupomFiscal>* cupons = nullptr;
  const Lista<TPrevenda>* prevendas = nullptr;
  const Lista<TPedido>* pedidos = nullptr;
  const Lista<TMensagemNCM>* mensagensNCM = nullptr;
  const TEnderecoEntrega* enderecoEntrega = nullptr;
  const THospitalar* hospitalar = nullptr;
  QString vEstado, vTipoEmpresa, tipoAtividade;
  bool isNFC = false, abaNFe = false, servico = false, comprasNet = false;
  int natureza = -1;                   // the header's nature index
  double aliquotaCreditoSimplesNacional = 0;
  RegrasDadosAdicionais regras;
  ContextoAgropecuario agropecuario;
  // Read before: the store's ST registration in the recipient's state, the names of the hospital
  // data's insurance and doctor, the tax situations of the reference table, the additional messages.
  QString ieSubstituto, nomeConvenio, nomeMedico;
  QStringList cstsDaTabela;
  QStringList mensagensAdicionais;
  // The sale screen's rules and sums.
  std::function<bool(const TItemNF&)> regraX40, regraX20;
  bool calcularSTNaoContribuinte = false;
  double descontoConvenioICMS = 0;
};

QStringList comporDadosAdicionais(const NotaDadosAdicionais& n);
