#pragma once
// A value snapshot of what the note's header groups read on the main form: the issuer loaded at
// login, the recipient and header form, the additional-data nature, the sale's documents and the
// contingency state. Taken once per build, so the getters never reach into a window.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "domain/model/DocumentosVenda.h"
#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/model/NotaCabecalho.h"

struct ItemDaNota {
  QString cfop;
  bool produto = true;
};

struct EmpresaEmitente {
  QString razao, fantasia, endereco, numero, complemento, bairro, cidade, cep, fone, ie;
};

struct TelaDaNota {
  TelaIdentificacao identificacao;  // tab, issuer document, mode, off-line, series rules
  QString numeroDaNota, cUF, vEstado, cdMunicipioDoEmitente, vTipoEmpresa, verProc;
  EmpresaEmitente empresa;
  int tipo = -1, natureza = -1;  // recipient form's kind and nature; -1 without the form
  QString naturezaDanfe;         // the additional-data form's nature text, when shown
  bool transferenciaPeloCfop = false;  // the issuer's transfers are named by their CFOP (customer rule)
  QDate dataLancamento, dataSaida;
  bool comDataSaida = false;
  int indPres = 0, tpImp = 0;
  QDateTime dataEntradaContingencia;
  QString dataServidorTexto;     // dd/mm/yyyy
  QString codigoNumericoNF, digitoVerificadorNF;
  const TDestinatario2G* dest = nullptr;
  const TEnderecoEntrega* entrega = nullptr;
  nota::Ref<nota::TExporta> vendaExportacao;
  QString contabilista;
  QList<ItemDaNota> itens;
  QList<TNotaReferenciada> referenciadas;  // entered references
  bool comReferenciadas = false;           // the reference list exists
  QList<TCupomFiscal> cupons;
  QDateTime instante;                      // now
  // The note text of a CFOP (empty without a row) and the issuer's ST-substitute registration in a state.
  std::function<QString(const QString&)> textoDoCfop;
  std::function<QString(const QString&)> ieSubstituto;
};
