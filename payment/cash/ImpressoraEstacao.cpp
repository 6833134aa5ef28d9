/*
 * Carries the cash reports' printer calls over to the station's own printing functions. The port
 * methods open and close the channel for a model, executar passes one call to the sender of its
 * make, and verificarRetorno judges the code that comes back. The settings are asked of the
 * station again wherever they are needed and are not kept here.
 */
#include "payment/cash/ImpressoraEstacao.h"

#include "emission/receipts/CabecalhoEmpresa.h"
#include "emission/receipts/EnvioRecibo.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/FormatacaoRecibo.h"

// True when the station is not a fiscal-printer one and has a dsCSC set. Opening and closing pass
// this same answer on, and m_isECF must hold a callable, since an empty one throws.
bool ImpressoraEstacao::atendRequisito() const { return !m_isECF() && !m_estacao.configuracao().dsCSC.isEmpty(); }

void ImpressoraEstacao::abrirPorta(const QString& modelo) {
  const ConfiguracaoRecibos c = m_estacao.configuracao();
  m_estacao.prepararCanais(c);
  TNEGImpressorasNFC::abrirPortaImpressora(m_estacao, atendRequisito(), modelo, c.porta, c.velocidade);
}

void ImpressoraEstacao::fecharPorta(const QString& modelo) {
  TNEGImpressorasNFC::fecharPortaImpressora(m_estacao, atendRequisito(), modelo, m_estacao.configuracao().porta);
}

QString ImpressoraEstacao::cabecalhoEmpresa(const QString& modelo) {
  return MontarCabecalhoEmpresaCupom(modelo, m_estacao.configuracao().emitente, m_estacao.bematech);
}

EmitenteMeios ImpressoraEstacao::emitente() {
  const EmitenteRecibo e = m_estacao.configuracao().emitente;
  // Filled by position: the order must follow the fields of EmitenteMeios, which are all QString,
  // so a swap would still compile.
  return {e.razaoSocial, e.cnpj, e.ie, e.im, e.endereco, e.numero, e.bairro, e.cidade, e.uf, e.fone};
}

FormatosMeios ImpressoraEstacao::formatos() { return {&CentralizarTexto, &FormatarDocumentoEmitente, &AlinharRotuloValor}; }

int ImpressoraEstacao::executar(const ChamadaMeios& ch, const QString& modelo) {
  switch (ch.tipo) {
    case ChamadaMeios::Daruma: return enviarDaruma(m_estacao, ch.texto);
    case ChamadaMeios::Epson: return enviarEpson(m_estacao, ch.texto);
    case ChamadaMeios::Bematech: return enviarBematech(m_estacao, ch.texto, 2, ch.negrito);
    case ChamadaMeios::Guilhotina: return m_estacao.bematech.AcionaGuilhotina(1);
    case ChamadaMeios::Elgin: return enviarPeloComponente(m_estacao, ch.texto);
    case ChamadaMeios::Gaveta:
      m_estacao.prepararCanais(m_estacao.configuracao());  // the drawer may come before the port is opened
      return AbrirGavetaDinheiro(m_estacao, modelo) ? 1 : 0;
  }
  return 0;
}

bool ImpressoraEstacao::verificarRetorno(int codigo, const QString& modelo, const QString& nome) {
  // The station's last error is fetched only for a code other than 1; success passes an empty
  // text.
  return VerificarRetornoImpressora(codigo, modelo, nome, true, codigo == 1 ? QString() : m_estacao.ultimoErro());
}
