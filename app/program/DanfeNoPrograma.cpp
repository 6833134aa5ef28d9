/*
 * Prepares the program's own DANFE, both for an issued note and for a preview. The login's
 * settings are copied into a ConfiguracaoDanfe, the note is described in a PedidoDanfe, and
 * ImpressaoDanfe prints from the two. The configuration also carries a callback that finds each
 * item's references, and that callback reads the sale's lists while printing. A missing
 * configuration or a note without any XML ends in an exception.
 */
#include "app/program/DanfeNoPrograma.h"

#include <QFileInfo>

#include <stdexcept>

#include "app/data/TDModulo.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/ItemNF.h"
#include "domain/neg/NEGQuelvar.h"
#include "emission/reports/ImprimirDanfeDoXML.h"
#include "emission/reports/ReferenciasProduto.h"
#include "platform/core/FiltroTexto.h"
#include "sale/state/EstadoPrincipal.h"

ConfiguracaoDanfe configuracaoDanfe(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg, const QString& pasta) {
  ConfiguracaoDanfe c;
  c.pastaDoPrograma = pasta;
  c.logoMarca = cfg.vLogoMarca;
  c.logoFormato = cfg.vLogoFormato;
  c.modoEmissao = cfg.vAmbienteEmissao;
  c.tipoAtividade = cfg.tipoAtividade;
  c.tipoCampoDanf = cfg.tipoCampoDanf;
  c.danfeDuasLinhas = cfg.danfeDuasLinhas;
  c.casasQtd = cfg.vCasasQtd;
  c.casasPreco = cfg.vCasasPreco;
  c.enderecoEmitente = cfg.enderecoEmitente;
  c.numeroLogradouroEmitente = cfg.numeroLogradouroEmitente;
  c.bairroEmitente = cfg.bairroEmitente;
  c.cidadeEmitente = cfg.cidadeEmitente;
  c.estado = cfg.vEstado;
  c.cepEmitente = cfg.cepEmitente;
  c.emailEmitente = cfg.emailEmitente;
  c.empresa = cfg.vEmpresa;
  c.cnpjEmitente = cfg.CNPJ_Emitente;
  // The callback below keeps this pointer, not a copy of the lists, so the sale state must outlive
  // the returned configuration and any print made with it.
  const TListasVenda* listas = &e.listas;
  const bool atividadeH = cfg.tipoAtividade == QLatin1String("H");
  // The sale's own item when the note was just issued from the screen, else the product row.
  c.referencias = [listas, atividadeH](int numero, const QString& codigo, const QString& infAdProd) {
    // The item is sought by its number in the note. When the sale has no such item, as with an
    // older note being reprinted, the product is looked up in the database by its code.
    if (const TItemNF* i = TItemNF::retonrarItemNF(*listas, numero))
      return ReferenciasItemDanfe{i->_codigoBarras, i->_referenciaInterna, i->_referenciaFabrica, i->_codigoRegistroMS, i->_codigoSIMPRO};
    return referenciasDoProduto(DModulo().Conexao, codigo, infAdProd, atividadeH);
  };
  return c;
}

namespace {

// Turns the possibly null pointer into a reference, so callers get a readable error instead of
// having to test it themselves.
const TConfiguracaoPrincipal& configuracaoCarregada(const TConfiguracaoPrincipal* cfg) {
  if (!cfg) throw std::runtime_error("A configuração da empresa não foi carregada pelo login.");
  return *cfg;
}

// A code that is not a whole number and a sale without a recipient both give 0, since ok stays
// false in either case; " 15 " gives 15.
int codigoDoCliente(const EstadoPrincipal& e) {
  bool ok = false;
  const int cliente = e.dest ? e.dest->_CODIGO.trimmed().toInt(&ok) : 0;
  return ok ? cliente : 0;
}

}  // namespace

QString imprimirDanfeDaNota(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pasta, bool especificacao) {
  ConfiguracaoDanfe c = configuracaoDanfe(e, configuracaoCarregada(cfg), pasta);
  // The shared configuration does not set this option, because it belongs to the sale screen and
  // not to the login.
  c.especificacao = especificacao;
  ImpressaoDanfe impressao(std::move(c));
  PedidoDanfe p;
  p.codigoCliente = codigoDoCliente(e);
  p.arquivoXML = e.emissao.caminhoXmlDistribuicao;
  // The distribution file is preferred, and the XML held in the sale state is added only when that
  // file is not found on disk.
  if (!QFileInfo::exists(p.arquivoXML)) p.textoXML = e.emissao.xmlAutorizadoNF;
  if (p.arquivoXML.isEmpty() && p.textoXML.isEmpty()) throw std::runtime_error("A nota não tem XML autorizado para imprimir.");
  impressao.imprimir(p);
  // The path is read after printing, from the same object that did the print, and the e-mail step
  // uses it for the attachment.
  return impressao.caminhoPDFNota;
}

void visualizarPreviaDanfe(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pasta,
                           const QString& xml, const std::function<void(const QString& xml)>& pelaComponente) {
  // The component is chosen only for the selected stores and when a callback was given. This comes
  // before the configuration is checked, so that route works without one, while the program's own
  // preview throws.
  if (TNEGQuelvar::imprimirDanfSemLinhas(somenteDigitos(e.cnpjEmitente)) && pelaComponente) return pelaComponente(xml);
  ImpressaoDanfe impressao(configuracaoDanfe(e, configuracaoCarregada(cfg), pasta));
  PedidoDanfe p;
  p.codigoCliente = codigoDoCliente(e);
  p.textoXML = xml;
  // Marks the request as a preview; its XML comes from the caller and not from the sale's
  // authorized note.
  p.previa = true;
  impressao.imprimir(p);
}
