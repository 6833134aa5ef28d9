#pragma once
// Filling one DANFE page from the note: the header, totals, invoice, transport, additional data and
// protocol by the layout's rules (4.00 or 3.10), and one item row. Internal to the DANFE run.
#include <array>

#include "emission/reports/FormularioDanfe.h"
#include "emission/reports/ImprimirDanfeDoXML.h"
#include "emission/reports/NotaDanfe.h"

// Where the layouts 4.00 and 3.10 print differently; one table each.
struct RegrasLayoutDanfe {
  bool serieNoCanhoto, cpfEmitente, regraBlocoEmitente, numeroPedido, ipiComDevolucao, pesoFormatado, sempreGuardaPDF;
  QString (*endereco)(const ConfiguracaoDanfe&);
  QString (*cidade)(const ConfiguracaoDanfe&);
  QString (*foneEmitente)(const QString& fone, const QString& email);
  QString (*foneDestinatario)(const QString& fone);
  std::array<const char*, 10> fretes;  // by modFrete; null keeps the form's "0"
  const char* quantidadeVazia;
};

const RegrasLayoutDanfe& regrasLayoutDanfe(bool layout310);

void preencherCabecalhoDanfe(FormularioDanfe& f, const NotaDanfe& n, const ConfiguracaoDanfe& c, const RegrasLayoutDanfe& r,
                             bool previa);
void preencherTotaisDanfe(FormularioDanfe& f, const NotaDanfe& n, const ConfiguracaoDanfe& c, const RegrasLayoutDanfe& r,
                          bool previa);
// Row `linha` (0 to 14) with item `numeroItem` (from 1) of the note; left empty when there is none.
void preencherItemDanfe(FormularioDanfe& f, int linha, int numeroItem, const NotaDanfe& n, const ConfiguracaoDanfe& c);
