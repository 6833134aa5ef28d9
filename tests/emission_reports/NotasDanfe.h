#pragma once
// The DANFE tests' notes and run: the NF-e writer's authorised note of n items (as the layout tests
// build it), changed where a case needs it, printed by the program's own DANFE into a temporary
// program folder with the preview recorded instead of shown.
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

#include "emission/reports/ImprimirDanfeDoXML.h"
#include "layouts/NotasDeTeste.h"
#include "nfe/model/TNFe.h"

namespace danfeteste {

// The note's nfeProc; `ajustar` changes the model before it is written.
inline QString nota(int itens, const std::function<void(TNFe&)>& ajustar = {}, int numero = 123) {
  auto n = notas::autorizada(itens, numero);
  if (ajustar) ajustar(*n);
  return notas::nfeProc(*n);
}

// `de` replaced once by `para`; a case whose anchor is missing fails loudly.
inline QString trocar(QString xml, const QString& de, const QString& para) {
  const qsizetype i = xml.indexOf(de);
  if (i < 0) throw std::logic_error(("fixture: not found " + de).toStdString());
  return xml.replace(i, de.size(), para);
}

struct Execucao {
  QTemporaryDir pasta;
  ConfiguracaoDanfe config;
  int previas = 0;
  Execucao() {
    config.pastaDoPrograma = pasta.path();
    config.enderecoEmitente = QStringLiteral("RUA DAS FLORES");
    config.numeroLogradouroEmitente = QStringLiteral("100");
    config.bairroEmitente = QStringLiteral("CENTRO");
    config.cidadeEmitente = QStringLiteral("SAO PAULO,");
    config.estado = QStringLiteral("SP");
    config.cepEmitente = QStringLiteral("01001000");
    config.emailEmitente = QStringLiteral("loja@exemplo.com.br");
  }
  // Prints `xml` for customer 7 with the preview on; the run object is given back for its pages.
  ImpressaoDanfe imprimir(const QString& xml, bool previa = false, int cliente = 7) {
    ImpressaoDanfe r(config);
    r.mostrar = [this](const std::vector<relatorio::Pagina>&, const QString&) { ++previas; };
    PedidoDanfe p;
    p.codigoCliente = cliente;
    p.textoXML = xml;
    p.previa = previa;
    r.imprimir(p);
    return r;
  }
  QString pastaCliente(int cliente = 7) const {
    return QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/%1").arg(cliente));
  }
};

inline QString campo(const relatorio::Pagina& p, const QString& nome) {
  const relatorio::Colocado* c = p.elemento(nome);
  return c ? c->texto() : QStringLiteral("<ausente>");
}
inline bool mostrado(const relatorio::Pagina& p, const QString& nome) { return p.elemento(nome) != nullptr; }

}  // namespace danfeteste
