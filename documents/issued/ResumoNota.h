#pragma once
// The summary tab's values of one listed note, read once from its stored XML: a bare signed NFe when
// the row has no protocol, else the authorised wrapper. Values stay as the XML writes them. An
// empty or malformed XML raises std::runtime_error with the parser's words and the note's number.
#include <QString>

struct ResumoNota {
  QString operacao, cliente, tipo, modelo;
  QString dataEmissao, horaEmissao, dataSaida, horaSaida, dataRecibo, horaRecibo;
  QString baseIcms, valorIcms, baseIcmsSt, valorIcmsSt, valorProdutos, valorFrete, valorSeguro, desconto, valorIpi,
      despesas, valorNota;
  QString especie, pesoLiquido, pesoBruto, quantidade;
};

ResumoNota lerResumoNota(const QString& xml, bool comProtocolo, const QString& numero);

// "dd/mm/yyyy" of an XML date ("yyyy-mm-dd..."); empty for an empty text.
QString formatarDataXML(const QString& texto);
