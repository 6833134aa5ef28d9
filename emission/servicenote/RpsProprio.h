#pragma once
// The program's own RPS (ABRASF version 1 names) of the service note on screen, and its batch of
// one. The note is a value snapshot taken after phase 1 gave it its number. A money value that is not
// a number throws std::runtime_error (nothing is written); texts are escaped for XML.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

struct ItemServicoRps {
  QString descricao, itemListaServico;  // _descricao, _cListServ_ISSQN
  double aliquota = 0;                  // percent
  double quantidade = 0;
  double precoUnitario = 0;             // F_PrecoReal
  Currency precoTotal;                  // _PrecoRealTotal
};

struct TomadorRps {
  QString cnpj, cpf, im, nome, logradouro, numero, bairro, codigoMunicipio, uf, cep, fone, email;
};

struct NotaServicoTela {
  QString numeroDaNota, serie, vTipoEmpresa;
  // The NF-e tab's edits as typed or computed (decimal comma).
  QString EdtSubTotal, EdtvlPIS, EdtvlCOFINS, EdtValorINSS, EdtValorIR, edtValorCSLL, EdtValorISSQN,
      EdtBaseCalculoISSQN, EdtTotal;
  bool issRetido = false;
  Currency desconto;
  QList<ItemServicoRps> itens;  // the service items, in list order
  TomadorRps tomador;
  QString cnpjEmitente, imEmitente, cdMunicipioDoEmitente, cnaeNFSe;
  QStringList memoAdicional;
  bool comTributos = false;
  QString textoTributos;
  QDateTime agora;
  QString namespaceAbrasf;
};

// The RPS document as its file holds it (InfRps carrying the empty default-namespace declaration).
QString rpsProprio(const NotaServicoTela& nota);
// The RPS as the batch takes it: every `xmlns="" ` removed.
QString rpsParaLote(const QString& documento);
// The batch of one RPS; `lote` without leading zeros.
QString loteRpsProprio(const QString& xmlRps, int lote, const QString& cnpj, const QString& im, const QString& ns);
// The description lines joined with CR LF, trimmed, without accents.
QString discriminacaoRps(const NotaServicoTela& nota);
