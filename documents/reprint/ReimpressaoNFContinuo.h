#pragma once
// The reprint of a saved paper note on continuous forms: the note found by its number (models 01
// and 04 issued by the company, not cancelled), then loaded onto the main form's note state and
// printed by the main form's paper-note layout; the state is left empty again whatever happened.
// The look-up binds the number; database errors raise db::DbError.
#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Currency.h"

class TDestinatario2G;
struct EstadoPrincipal;
namespace db {
class Connection;
}

// One row per item of the note; the header values repeat on every row.
struct LinhaNotaContinua {
  QString lancamento, uf, modelo, codigoVendedor, cdPessoa, cpfCnpj, destinatario, inscricao;
  QDate emissao, saida;
  Currency valor, desconto, baseIcms, valorIcms, frete, ipi, baseIcmsSub, icmsSub, outras, seguro, valorProdutos;
  QString cdProduto, descricao, unidade, cfop, cst;
  Currency quantidade, aliquotaIcms, unitario, totalItem;
  double pesoBruto = 0, pesoLiquido = 0, volumes = 0;
  QString logradouro, numero, municipio, bairro, cidade, cep;
};

std::vector<LinhaNotaContinua> linhasNotaContinua(db::Connection& c, const QString& numero);

// The recipient as the note had it (a foreign one with the exterior municipality and no IE).
std::unique_ptr<TDestinatario2G> destinatarioNotaContinua(db::Connection& c, const LinhaNotaContinua& l, const QString& ufEmpresa);

struct AmbienteReimpressaoContinuo {
  db::Connection* conexao = nullptr;
  std::function<EstadoPrincipal*()> estado;
  // The main form's NF-e total edits by name.
  std::function<void(const QString& campo, const QString& texto)> escreverCampo;
  // The main form's paper-note print over its note state, with the note's dates.
  std::function<void(const QDate& emissao, const QDate& saida)> imprimeNotaVinteItens;
};

class ReimpressaoNFContinuo {
 public:
  explicit ReimpressaoNFContinuo(AmbienteReimpressaoContinuo a) : m_a(std::move(a)) {}
  // True when found; the rows are kept for the reprint.
  bool buscarNota(const QString& numero);
  const std::vector<LinhaNotaContinua>& linhas() const { return m_linhas; }
  // Loads, prints and empties the main form's note state; "Selecione ..." when nothing was found.
  void reimprimirNota();
  void limpar() { m_linhas.clear(); }

 private:
  void carregarItensDaNota(EstadoPrincipal& e);
  void carregarTotaisDaNota(EstadoPrincipal& e);
  void limparTotaisDaTela();
  AmbienteReimpressaoContinuo m_a;
  QString m_numero;
  std::vector<LinhaNotaContinua> m_linhas;
};
