#pragma once
// The NF-e header as data: what the header form and the consumer identification leave for the taxes,
// the document building and the save, so they read values instead of widgets. The form keeps it
// current; a fresh sale starts from the defaults below.
#include <QDate>
#include <QString>

#include <optional>

#include "platform/core/Currency.h"

struct TransportadorNFe {
  QString codigo, nome, endereco, cidade, uf, cpfCnpj, ieRg, rntc;
};

struct DestinatarioNFe {
  int codigo = 0;
  QString nome, razaoSocial, endereco, numero, cep, bairro, cidade, codigoMunicipio, uf, telefone;
  QString cpfCnpj, ie, cadastradoComo, email, observacao;
  QString cPais = QStringLiteral("1058"), xPais = QStringLiteral("Brasil"), idEstrangeiro;
  int idDest = 1;  // 1 inside the state, 2 another state, 3 abroad
  bool naoContribuinteICMS = false;
  bool estrangeiro = false;
};

// The export group of a note to a foreign recipient.
struct ExportacaoNFe {
  QString UFSaidaPais, xLocEmbarq, xLocDspacho;
};

struct CabecalhoNFe {
  int tipo = -1;        // kind of launch, item of the kinds list (F5 ... F12); -1 none
  int natureza = -1;    // operation nature, item of the natures list; -1 none
  QDate emissao, saida;
  QString lancamento;   // number of the document the note is built from
  int indPres = 1;      // presence code as the note carries it (0 to 5, 9)
  int modFrete = 9;     // freight mode code (0 to 4, 9 no freight)
  Currency valorFrete;
  TransportadorNFe transportador;
  QString placa, ufPlaca;  // plate without the hyphen
  int codigoVendedor = 0;
  DestinatarioNFe destinatario;
  bool alterarCfop = false;
  std::optional<ExportacaoNFe> vendaExportacao;  // kept for the rest of the sale once confirmed  // the operator accepted the CFOP change question
};
