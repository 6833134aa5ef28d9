#pragma once
// The tax look-ups over the shop's database. Each row is read once per engine run: the products
// of a whole-sale run in one query, every state in one. A failed query (a lost connection
// included) gives an empty row or 0.
#include <QHash>

#include "platform/db/Connection.h"
#include "sale/taxes/ConsultasTributarias.h"

class ConsultasTributariasBanco : public ConsultasTributarias {
 public:
  explicit ConsultasTributariasBanco(db::Connection& c) : m_c(c) {}

  void prepararProdutos(const QStringList& codigos) override;
  ProdutoTributario produto(const QString& codigo) override;
  EstadoTributario estado(const QString& uf) override;
  double aliqCredSNDoCodigoST(const QString& cst) override;
  std::optional<double> aliquotaIPI(const QString& codigo) override;
  QString cest(int codigoNCM) override;
  bool cfopCadastrado(const QString& cfop) override;
  QString ufDaEmpresa() override;
  bool existemAliquotasDeServico() override;
  double percentualConsumidorPadrao() override;
  double descontoAVistaCliente(const QString& codigoPessoa) override;

  // Forgets the rows read, so the next run reads them again.
  void novaExecucao();
  int consultasFeitas() const { return m_consultas; }

 private:
  void lerProdutos(const QStringList& codigos);
  db::Connection& m_c;
  QHash<QString, ProdutoTributario> m_produtos;
  QHash<QString, EstadoTributario> m_estados;
  bool m_estadosLidos = false;
  QHash<int, QString> m_cest;
  int m_consultas = 0;
};
