/*
 * Gathers the data of the RPS receipt into one flat structure, without reading the database or
 * printing. The sale's state gives the note, taker, services and taxes, and the login's
 * configuration gives the issuer. Absent parts are skipped and keep the structure's defaults.
 */
#include "app/program/ReciboRPSNoPrograma.h"

#include <QTime>

#include "app/login/ConfiguracaoPrincipal.h"
#include "domain/model/ItemNF.h"
#include "sale/state/EstadoPrincipal.h"

EntradaReciboRPS entradaReciboRPS(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg) {
  EntradaReciboRPS r;
  // The service note keeps the NFS-e number where an NF-e keeps its key, and the code as its protocol.
  r.numeroNFSe = e.emissao.chaveAcessoNF;
  r.codigoVerificacao = e.emissao.protocoloNF;
  r.numeroDaNota = e.numeroDaNota;
  // The date kept when the note went out wins; the sale's database date serves when that one is
  // empty.
  r.dataServidor = e.emissao.dataServidorTexto.isEmpty() ? e.vDataBanco : e.emissao.dataServidorTexto;
  // The hour is this computer's clock at the moment of the call, not a time stored with the note.
  r.hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  if (const TDestinatario2G* d = e.dest.get()) {
    r.tomadorNome = d->_xNome, r.tomadorCNPJ = d->_CNPJ, r.tomadorCPF = d->_CPF, r.tomadorIE = d->_IE;
    r.tomadorLogradouro = d->_xLgr, r.tomadorNumero = d->_nro, r.tomadorBairro = d->_xBairro;
    r.tomadorMunicipio = d->_xMun, r.tomadorUF = d->_UF;
  }
  // Null entries and products are passed over, so a mixed sale lists its services alone.
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i && !i->_isProduto)
        r.servicos.push_back({i->_descricao, i->_quantidade, Currency::fromDouble(i->_precoReal), i->_precoTotal, i->_PrecoRealTotal,
                              i->_vAliq_ISSQN});
  // Without calculated totals the tax and discount fields keep their defaults.
  if (const TImpostosNF* t = e.totaisNF.get()) {
    r.baseISS = t->_vBcIssqnServicos, r.valorISS = t->_vIssqnServicos;
    r.pis = t->_vPisProdutos, r.cofins = t->_vCofinsProdutos, r.desconto = t->_vDesconto;
  }
  const EstadoPrincipal::CaixasServico& c = e.caixasServico;
  r.total = c.total, r.inss = c.inss, r.ir = c.ir, r.csll = c.csll;
  r.cnpj = cfg.CNPJ_Emitente, r.ie = cfg.IE_Emitente, r.im = cfg.IM_Emitente;
  r.razaoSocial = cfg.razaoSocialEmitente, r.nomeFantasia = cfg.nomeFantasiaEmitente;
  r.endereco = cfg.enderecoEmitente, r.numero = cfg.numeroLogradouroEmitente, r.bairro = cfg.bairroEmitente;
  r.cidade = cfg.cidadeEmitente, r.uf = cfg.vEstado, r.fone = cfg.foneEmitente, r.email = cfg.emailEmitente;
  r.simples = cfg.vTipoEmpresa == QLatin1String("S");
  return r;
}
