#pragma once
// The recipient of the note on screen: what the header form fills and the note's dest group sends.
// Documents and phone keep digits only and names and addresses lose their accents as they are stored,
// so every reader sees the same clean values. Storing never fails on content.
#include <QString>

#include <memory>

class TDestinatario2G {
 public:
  QString _CNPJ, _CPF, _idEstrangeiro, _xLgr, _nro, _xCpl, _xBairro, _cMun, _xMun, _CEP, _cPais, _xPais,
      _fone, _indIEDest, _ISUF, _IM, _CODIGO, _xNome, _UF, _IE, _observacao, _tipoDestinatario, _tipoCliente,
      _email, _codigoVendedor;
  bool _comprarAPrazo = false;
  int _indFinal = 0;
  int _idDest = 0;
  bool _naoContribuinteICMS = false;
  // The state of the delivery place when it differs from the recipient's own (header form).
  QString _UFDestinatario;

  static std::unique_ptr<TDestinatario2G> Novo(
      const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro, const QString& xNome,
      const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, const QString& cMun,
      const QString& xMun, const QString& UF, const QString& CEP, const QString& cPais, const QString& xPais,
      const QString& fone, const QString& indIEDest, const QString& IE, const QString& ISUF, const QString& IM,
      const QString& email);
  static std::unique_ptr<TDestinatario2G> NovoDestinatario(
      const QString& CNPJ, const QString& CPF, const QString& idEstrangeiro, const QString& xNome,
      const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, const QString& cMun,
      const QString& xMun, const QString& UF, const QString& CEP, const QString& cPais, const QString& xPais,
      const QString& fone, const QString& indIEDest, const QString& IE, const QString& ISUF, const QString& IM,
      const QString& email, const QString& observacao, const QString& codigo, const QString& tipoDestinatario,
      const QString& tipoCliente, const QString& codigoVendedor, bool comprarNoCrediario, int indFinal,
      int idDest, bool naoContribuinteICMS);
};
