#pragma once
// The provisional service receipt (RPS) of a service note just sent: the 48-column slip on the
// receipt printer when one is configured and the operator asks for it, then always the A4 report,
// kept as a PDF named by the NFS-e number (digits only) in the service notes' reprint folder and
// previewed. The service-note emission gives everything as one plain entry. A retention or total
// that is not a number raises std::runtime_error before the A4 report; a printer failure does not
// stop the report.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

class EstacaoImpressao;

struct ServicoRPS {
  QString descricao;
  double quantidade = 0;
  Currency precoReal, precoTotal, precoRealTotal;
  double aliquotaISS = 0;
};

struct EntradaReciboRPS {
  QString numeroNFSe, codigoVerificacao, numeroDaNota, dataServidor, hora;  // dd/mm/yyyy, HH:MM:SS
  // Recipient.
  QString tomadorNome, tomadorCNPJ, tomadorCPF, tomadorIE, tomadorLogradouro, tomadorNumero, tomadorBairro, tomadorMunicipio,
      tomadorUF;
  std::vector<ServicoRPS> servicos;  // service items only
  Currency baseISS, valorISS, pis, cofins, desconto;
  QString total, inss, ir, csll;  // the NF-e tab's boxes as shown ("1.000,00")
  // Issuer.
  QString cnpj, ie, im, razaoSocial, nomeFantasia, endereco, numero, bairro, cidade, uf, fone, email;
  bool simples = false;
  // The additional-data window, when it exists.
  bool comObservacoes = false, comTributos = false;
  QString tributos;
  QStringList linhasObservacao;
};

// The slip's body lines (the title first on fiscal-printer models).
QStringList corpoReciboRPS(const EntradaReciboRPS& r, const QString& modeloImpressora);
// Total − INSS − PIS − COFINS − IR − CSLL; raises for a box that is not a number.
Currency valorLiquidoRPS(const EntradaReciboRPS& r);
relatorio::Relatorio relatorioRPS(const EntradaReciboRPS& r);

// The whole print: the question and slip (receipt-printer models), the PDF and the preview. Answers
// the PDF's path, to be kept as the note's.
QString ImprimirReciboRPS(EstacaoImpressao& estacao, const EntradaReciboRPS& r, const QString& pastaDoPrograma,
                          const std::function<void(const std::vector<relatorio::Pagina>&, const QString&)>& mostrar);
