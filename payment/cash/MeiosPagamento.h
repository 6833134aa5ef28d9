#pragma once
// The period's totals by means of payment: the two selections of sales rows summed per means, the
// report's content, the calls each receipt-printer model gets and the text file. The builders are
// pure; the window runs the query and hands the calls to the printer.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct FiltroMeios {
  QDate inicial, final;
  int modelo = 0;  // 0 NFC-e, NF-e and NFS-e; 1 NFC-e; 2 NF-e; 3 NFS-e
  bool somenteEsteCaixa = false;
  bool somenteOperador = false;
  QString caixa, operador;
};

enum class Meio { Dinheiro, ChequeVista, ChequePrazo, Cartao, Prazo, Credito, Deposito };
constexpr int kMeios = 7;

struct TotaisMeios {
  Currency valores[kMeios];
  bool vazio = true;  // no rows at all
  Currency operator[](Meio m) const { return valores[int(m)]; }
  // Post-dated cheques are never part of it.
  Currency total() const;
};

TotaisMeios lerTotaisMeios(db::Connection& c, const FiltroMeios& f);
// The means of a Caixa.dsExtenso text; -1 for a text that is none.
int meioDoExtenso(const QString& extenso);

struct EmitenteMeios {
  QString razaoSocial, cnpj, ie, im, endereco, numero, bairro, cidade, estado, fone;
};

// Column helpers of the receipt printers (the station's own).
struct FormatosMeios {
  std::function<QString(int largura, const QString& texto)> centralizar;
  std::function<QString(const QString& documento)> documentoEmitente;
  std::function<QString(int largura, const QString& rotulo, const QString& valor)> alinhar;
};

struct ConteudoMeios {
  QString cabecalho;  // the company header in the model's markup
  QString titulo, datas, dataHora, filtro, credito;
  TotaisMeios totais;
};
QString tituloMeios(int modelo);
QString linhaFiltro(const FiltroMeios& f);
// The six means lines; the cheque line adds the post-dated cheques unless `chequesAVistaSozinhos`.
QStringList linhasMeios(const TotaisMeios& t, bool chequesAVistaSozinhos);

// One call to the receipt printer, in order.
struct ChamadaMeios {
  enum Tipo { Daruma, Epson, Bematech, Guilhotina, Elgin, Gaveta };
  ChamadaMeios(Tipo t, QString x = {}, int n = 0, QString v = {})
      : tipo(t), texto(std::move(x)), negrito(n), verificar(std::move(v)) {}
  Tipo tipo;
  QString texto;
  int negrito = 0;
  QString verificar;  // the call's name when its result is checked
};
// Nothing for a model other than the four printers.
std::vector<ChamadaMeios> chamadasMeios(const QString& modelo, const ConteudoMeios& c, const FormatosMeios& f);

// The text file in Windows-1252, each line as the report writes it.
QByteArray arquivoMeios(const ConteudoMeios& c, const EmitenteMeios& e, const FormatosMeios& f);

// The Daruma library's result text; empty for success (1).
QString mensagemRetornoDaruma(int codigo);
