#pragma once
// The rows the tax steps read, behind one interface: the product row by code, the state rates,
// the tax-situation and IPI tables, the CEST of an NCM, the registered CFOPs and the company's
// state. A failed look-up gives an empty row or 0; nothing here throws.
#include <QString>
#include <QStringList>

#include <optional>

// The product columns the tax steps read (an empty row when the product is not found).
struct ProdutoTributario {
  bool encontrado = false;
  bool emPromocao = false;   // ItePromocao.dsPromocao "S"
  QString cdProduto, nmProduto, cstICMS, cstPIS, dsStIPI, NCM, dsCFOPD, dsCFOPF, Fabricacao, FlagMVAST,
      cdControleFCI;
  int codigoNCM = 0;
  double aliquotaICMS_ISSQN = 0, reducaoICMS = 0, DistRed = 0, MVAST = 0, MVASTRET = 0, nrIPI = 0,
         IcmsDeCompra = 0, aliqFCP_Estadual = 0, AliqCredSN = 0, aliquotaPis = 0, aliquotaCofins = 0,
         nrCustofinal_v = 0, nrCustofinal_a = 0;
  std::optional<int> ModalidadeDeterminacaoST;
};

struct EstadoTributario {
  double nrICMS = 0, nrISS = 0, icmsRevenda = 0, aliqCombatePobreza = 0;
};

class ConsultasTributarias {
 public:
  virtual ~ConsultasTributarias() = default;
  // Reads the rows of these products at once, before a run over many items.
  virtual void prepararProdutos(const QStringList& codigos) { (void)codigos; }
  virtual ProdutoTributario produto(const QString& codigo) = 0;
  virtual EstadoTributario estado(const QString& uf) = 0;
  virtual double aliqCredSNDoCodigoST(const QString& cst) = 0;   // CodigoST.ALIQCREDSN, 0 without row
  virtual std::optional<double> aliquotaIPI(const QString& codigo) = 0;
  virtual QString cest(int codigoNCM) = 0;                       // empty without row
  virtual bool cfopCadastrado(const QString& cfop) = 0;
  virtual QString ufDaEmpresa() = 0;
  virtual bool existemAliquotasDeServico() = 0;                  // Aliquotas rows flagged "S"
  virtual double percentualConsumidorPadrao() = 0;               // e-mail column of person 1 as a number
  virtual double descontoAVistaCliente(const QString& codigoPessoa) = 0;
};
