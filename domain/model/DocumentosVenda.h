/*
 * Describes the documents as plain records that novo() returns by value with default fields. The
 * static look-ups take the whole sale and pick the right list themselves, matching on _numero.
 * What they return is a pointer into that list, not a copy, so edits through it change the sale.
 */
#pragma once
// Documents brought into the sale (pre-sales, orders, coupons, customer returns), the documents
// the note refers to, the delivery place and the hospital data. Look-ups search the sale's lists.
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

// A forward declaration is enough because the sale is only passed by reference here.
struct TListasVenda;

struct TPrevenda {
  static TPrevenda novo() { return {}; }
  // Returns null when the number is absent; the caller must not delete the result.
  static TPrevenda* retornarPrevenda(const TListasVenda& venda, const QString& numeroPrevenda);
  // Text here but an int in dom::TPrevenda, so moving a number between the two needs a conversion.
  QString _numero;
  int _codigoVendedor = 0;
  int _codigoCliente = 0;
  Currency _valor;
  int _formaDePagamento = 0;
  bool _isComanda = false;
  QString _tipo_prevenda;
  Currency _txEntrega;
  bool _isOrcamento = false;
  QString _observacao;
  int _cdObjeto = 0;
  QString _cdMesa;
};

struct TPedido {
  static TPedido novo() { return {}; }
  static TPedido* retornarPedido(const TListasVenda& venda, const QString& numeroPedido);
  QString _numero;
  int _codigoPessoa = 0;
  QString _status;
  Currency _valor;
  Currency _vDesconto;
  // Stored beside _vDesconto without being derived from it; a caller changing one must update the
  // other.
  double _pDesconto = 0;
  Currency _vSomaItens;
  QString _observacao;
};

struct TCupomFiscal {
  static TCupomFiscal novo() { return {}; }
  static TCupomFiscal* retornarCupomFiscal(const TListasVenda& venda, const QString& numeroCupom);
  QString _numero;
  int _codigoCliente = 0;
  Currency _valor;
  Currency _vDesconto;
  double _pDesconto = 0;
  Currency _vSomaItens;
  QString _chaveAcessoNFCe;
};

struct TDevCliente {
  static TDevCliente novo() { return {}; }
  static TDevCliente* retornarDevCliente(const TListasVenda& venda, const QString& numeroDevolucao);
  QString _numero;
  int _codigoPessoa = 0;
  QString _status;
  // A double, while the other imported documents above hold _valor as Currency.
  double _valor = 0;
};

struct TNotaReferenciada {
  static TNotaReferenciada novo() { return {}; }
  // Answers only yes or no, and compares numeroLancamento with _numero alone; the series and
  // access key play no part, so _numero must hold the same number that callers will ask for.
  static bool notaJaReferenciada(const TListasVenda& venda, const QString& numeroLancamento);
  QString _numero;
  double _valor = 0;
  QString _emissao;
  QString _modelo;
  QString _serie;
  QString _chaveAcesso;
  QString _numeroECF;
  QString _coo;
  int _cUF = 0;
  QString _CNPJ;
  QString _CPF;
  QString _IE;
  bool _gerarCredito = false;
  QString _tipoEmisao;
  int _tipoEmitente = 0;
  int _tipoOperacao = 0;
  int _codigoPessoa = 0;
};

struct TEnderecoEntrega {
  static TEnderecoEntrega novo() { return {}; }
  int _id = 0;
  int _cdPessoa = 0;
  QString _Cnpj;
  QString _Cpf;
  QString _ie;
  QString _nome;
  QString _logradouro;
  // Part of the address here, not a key for any look-up.
  QString _numero;
  QString _cpl;
  QString _bairro;
  QString _cMunicipio;
  QString _cidade;
  QString _uf;
  QString _CEP;
  QString _pais;
  QString _cPais;
  QString _fone;
  QString _email;
};

struct THospitalar {
  static THospitalar novo() { return {}; }
  QString _codigoPaciente;
  QString _nomePaciente;
  QString _atendimento;
  QString _codigoConvenio;
  QString _codigoMedico;
  QString _nomeHospital;
  // Invalid until assigned; check isValid() before formatting it.
  QDateTime _dataUsoMaterial;
};
