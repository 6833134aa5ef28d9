#pragma once
// The instalment receipt ("RECIBO", TFrmRel_Recibo): a 210 mm wide report (140 mm high unless asked) with the company header
// from the configuration row, the amount and its words, a free text, one line per received document
// and the signature block. The callers (the sale receipt, the receivables' settlement) give the
// values as one plain entry; the header is read here. Database errors raise db::DbError; a logo
// file that cannot be read goes without a picture.
#include <QDate>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/report/Relatorio.h"

namespace db {
class Connection;
}

struct DocumentoRecibo {
  QString lancamento, documento;
  Currency acrescimo, desconto, pagamento;
  QDate emissao, vencimento;
};

// What the caller fills; texts as they are to print.
struct ReciboParcelas {
  QString valor, numero, extenso, texto, observacao, forma, restante, restanteParcial, data;
  std::optional<QString> cidadeUf;  // replaces the configuration's "city - UF" line
  double alturaPaginaMm = 140;      // half an A4 sheet; 297 for a whole one
  std::vector<DocumentoRecibo> documentos;
};

struct EmpresaRecibo {
  QString nome, cnpj, inscricao, endereco, cidade, uf, bairro, cep, telefone, mensagemPromocional;
};

// The first configuration row (empty texts when there is none).
EmpresaRecibo empresaDoRecibo(db::Connection& c);
// The report; `logo` null moves the company lines to the left edge.
relatorio::Relatorio relatorioRecibo(const EmpresaRecibo& empresa, const ReciboParcelas& r, const QImage& logo);

enum class SaidaRecibo { Visualizar, Imprimir };
// The entry the callers use: header from `c`, logo "Logo_Cupom.JPG" of the program's folder.
void imprimirReciboParcelas(db::Connection& c, const QString& pastaDoPrograma, const ReciboParcelas& r, SaidaRecibo saida);
