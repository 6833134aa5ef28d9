#pragma once
// The program's own DANFE printed from the note's XML: the authorised nfeProc, or for a pre-view the
// note just built (a bare NFe). Fifteen items a page, every page kept as a PDF file in the customer's
// folder ("0000123-1-2.pdf") and, when asked, shown in the modal preview. Notes of layout 3.10 print
// with their older rules. An unreadable XML or a missing group raises std::runtime_error naming the
// note, before any page is written; a page is written whole or not at all.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/report/Relatorio.h"

// What the XML does not carry of an item: the sale's item when the note was just issued, or else
// the product row.
struct ReferenciasItemDanfe {
  QString codigoBarras, referenciaInterna, referenciaFabrica, codigoRegistroMS, codigoSIMPRO;
};

struct ConfiguracaoDanfe {
  QString pastaDoPrograma;
  QByteArray logoMarca;        // JPEG or bitmap; empty: "Logo_Cupom.JPG" of the program's folder, if any
  QString logoFormato;         // "R": portrait logo
  bool especificacao = false;  // the sale screen's "Especificação": the one-item grid on every page
  int modoEmissao = 1;         // 4: security-form contingency
  QString tipoAtividade, tipoCampoDanf;
  bool danfeDuasLinhas = false;
  int casasQtd = 2, casasPreco = 2;
  QString enderecoEmitente, numeroLogradouroEmitente, bairroEmitente, cidadeEmitente, estado, cepEmitente, emailEmitente;
  // 3.10 issuer block: the company keys (upper case) whose block prints only for the CNPJ beside them.
  QString empresa, cnpjEmitente;
  QHash<QString, QString> blocoEmitentePorEmpresa;
  QString portalNacional = QStringLiteral("www.nfe.fazenda.gov.br/portal");
  bool comDadosVeiculo = false;  // the vehicle-data window exists: its RENAVAM is printed
  QString renavam;
  // The item's references by its number in the note and its code; unset: none.
  std::function<ReferenciasItemDanfe(int numeroItem, const QString& codigo, const QString& infAdProd)> referencias;
};

struct PedidoDanfe {
  int codigoCliente = 0;
  QString arquivoXML;  // read when `textoXML` is empty
  bool visualizar = true, guardarCaminhoPDF = false, imprimirLogo = true;
  QString textoXML;
  bool previa = false;
};

// One print run: the item counter, the pages and the PDF path live here, not in globals.
class ImpressaoDanfe {
 public:
  explicit ImpressaoDanfe(ConfiguracaoDanfe c);

  // Prints the note; returns the PDF files written, in page order (none when the first row has no code).
  QStringList imprimir(const PedidoDanfe& pedido);

  // The preview of one page; by default the report engine's modal preview.
  std::function<void(const std::vector<relatorio::Pagina>&, const QString& legenda)> mostrar;

  // After a run: the path to keep as the note's PDF (empty when the layout keeps none), and the
  // prepared pages.
  QString caminhoPDFNota;
  std::vector<relatorio::Pagina> paginas;
  // The run state, back at its start after every run.
  int itemAtual = 1, paginaAtual = 0, totalPaginas = 0;

 private:
  ConfiguracaoDanfe m_c;
};

// The layout version of a note's XML ("4.00" for a pre-view); empty when it has no infNFe.
QString versaoDoXml(const QString& xml);
