#pragma once
// The DANFC-e footer's data taken from the sale on the main form: the recipient's salesman and
// remark, the imported pre-sales and orders, the service order's object, the loyalty line and the
// call ticket, with the station's settings. Both the receipt and the NFC-e's additional
// information are written from it, so they say the same.
#include <QString>

#include <optional>

#include "emission/receipts/RodapeDanfce.h"

struct EstadoPrincipal;

namespace db {
class Connection;
}

// What the station's settings give the footer.
struct AjustesRodape {
  QString modeloImpressora;
  bool isECF = false;
  bool abaNFe = false;
  QString vMensagemPromocional;
  QString chaveVendaDireta;  // the customer key whose stores print "Venda direta no caixa"
  QString enderecoProcon;
  TabelaTributos tabela;
  Currency valorProdutoFidelizado;  // the loyalty items' value of a prize of kind "R$"
};

// The vehicle or equipment of the sale's service order; empty when there is none or it cannot be read.
QString mensagemOrdemServico(db::Connection& c, const EstadoPrincipal& e);
// The loyalty line of the sale; empty when there is none or it cannot be read.
QString mensagemProgFidelizacao(db::Connection& c, const EstadoPrincipal& e, Currency valorProdutoFidelizado);
// A salesman code that is not a number is no salesman.
DadosRodape dadosRodapeDaVenda(db::Connection& c, const EstadoPrincipal& e, const AjustesRodape& a);
// The sale's call ticket; none when the sale has no ticket number.
std::optional<SenhaPainel> senhaDaVenda(const EstadoPrincipal& e, const QString& data, const QString& hora);
