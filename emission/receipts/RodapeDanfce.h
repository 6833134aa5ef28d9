#pragma once
// The free-text block below the DANFC-e's totals (approximate taxes, the state's consumer-protection
// notice, poverty fund, promotion, salesman, remark, pre-sales or orders, service order, loyalty,
// call ticket), in the printer's markup or as the plain text of the note's additional information,
// and the call-ticket slip.
#include <QString>
#include <QStringList>

#include <vector>

#include "domain/model/Consultas.h"
#include "platform/core/Currency.h"

struct DadosRodape {
  QString modeloImpressora;
  bool isECF = false;
  bool abaNFe = false;
  QString vEstado, vMensagemPromocional, vEmpresa;
  QString chaveVendaDireta;   // the customer key whose stores print "Venda direta no caixa"
  QString sequenciaPainel;
  QString destUF, destNome, destObservacao;
  QString vendedor;           // `CodigoENomeCliente` of the salesman
  Currency vFCP;
  QStringList prevendas, pedidos;
  QString tributos, ordemServico, fidelidade;
  QString enderecoProcon;     // the consumer-protection office's address and telephones (a setting)
};

QString retornarObsDanfNFC(const DadosRodape& d, bool impressao);
// The numbers joined by ";", no trailing separator; empty for none.
QString NumerosDasPrevendas(const QStringList& numeros);
QString NumerosDosPedidos(const QStringList& numeros);
// The salesman's person code as the footer reads it: a code that is not a number is no salesman (0).
int codigoDoVendedor(const QString& codigo);

struct ItemTributos {
  QString ncm, origem;
  Currency precoTotal;
};
struct TabelaTributos {
  const Lista<TIBPT>* linhas = nullptr;
  int tabelaIBPT = 0;  // 0: national table; any other value: the state's
  QString versao;      // the table edition printed after "Fonte: IBPT "
};
// The approximate-tax text of the sale.
QString MontarTextoTributosIBPT(const TabelaTributos& t, const std::vector<ItemTributos>& itens, Currency vIssqnServicos,
                                Currency vTotalNF);

struct ItemSenha {
  double quantidade = 0;
  QString codigo, descricao;
};
struct SenhaPainel {
  QString sequencia, data, hora, observacao;
  std::vector<ItemSenha> itens;
};
// The call-ticket text: lines joined by CR LF, a final CR LF, ESC "m" to cut.
QByteArray textoSenhaPainel(const SenhaPainel& s);
// Writes "Texto.txt" in `pasta` and, 3 s later, starts `programa` (beside the program; no shell,
// no arguments) that prints it; says so when the program is missing. Raises when the file cannot be
// written. Always false.
bool ImprimirSenhaPainel(const SenhaPainel& s, const QString& pasta, const QString& programa);
