/*
 * Turns the live sale state, the issuer's data, the settings and the screen's callbacks into the
 * input structures for building a note and into the context for saving it. notaDaVenda fills
 * header, items, closing and payment, then completes the header from the closing part.
 * contextoDaVenda works on its own and reads the screen again, so the two agree only if nothing
 * changes between the calls. Both take the identification from identificacaoDaVenda. Items,
 * recipient and some lookups are handed over as pointers or callbacks, so the sale state and the
 * connection must outlive the results.
 */
#include "emission/venda/NotaDaVenda.h"

#include "emission/classification/ClassificacaoDaTela.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGQuelvar.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "platform/core/FiltroTexto.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace {

bool tipoServico(int tipo) {
  return tipo == tipo_nota::PedidoServicos || tipo == tipo_nota::Servico || tipo == tipo_nota::OSServicos;
}

bool comFormulario(const VendaNaTela& v) { return v.dialogos && v.dialogos->janelaDestinatarioExiste(); }
// -1 tells the readers that there is no header form to ask.
int tipoDaVenda(const VendaNaTela& v) { return comFormulario(v) ? v.dialogos->tipoDeLancamento() : -1; }
int naturezaDaVenda(const VendaNaTela& v) { return comFormulario(v) ? v.dialogos->naturezaOperacao() : -1; }

// A customer rule applies to the shop by its company key or by the issuer's CNPJ.
bool lojaNaRegra(const EstadoPrincipal& e, const char* regra) {
  const TChavesInstalacao& chaves = TChavesInstalacao::instancia();
  const QString nome = QString::fromLatin1(regra);
  if (chaves.empresaNaRegra(nome, e.vEmpresa)) return true;
  // Both sides are reduced to digits, so a CNPJ stored with punctuation still matches one without.
  const QString cnpj = somenteDigitos(e.cnpjEmitente);
  // The empty check keeps an issuer without a CNPJ from matching a rule entry that holds no
  // digits, which would switch the rule on for it.
  for (const QString& c : chaves.cnpjs(nome))
    if (!cnpj.isEmpty() && somenteDigitos(c) == cnpj) return true;
  return false;
}

// The freight choice's item index: modes 0 to 4 in order, then "Sem frete".
int indiceDoFrete(int modFrete) { return modFrete >= 0 && modFrete <= 4 ? modFrete : 5; }

QString texto(Currency valor) { return valor.toString(2, false); }

// Only the NF-e tab's boxes count; the counter has none.
bool marcada(const VendaNaTela& v, const char* caixa) {
  // Without the callback a box counts as unticked; a caller that needs the opposite default has to
  // test for the callback itself.
  return !v.estado->isNFC && v.caixaMarcada && v.caixaMarcada(QLatin1String(caixa));
}

std::optional<ObservacaoDaTela> observacaoDaVenda(const VendaNaTela& v) {
  // Nothing comes back both when the window is closed and when no callback was given.
  return v.observacao ? v.observacao() : std::nullopt;
}

TelaDaNota cabecalhoDaVenda(const VendaNaTela& v) {
  EstadoPrincipal& e = *v.estado;
  const EmissorDaVenda& emissor = *v.emissor;
  TelaDaNota t;
  t.identificacao = identificacaoDaVenda(v);
  t.numeroDaNota = e.numeroDaNota;
  t.cUF = emissor.cUF;
  t.vEstado = e.vEstado;
  t.cdMunicipioDoEmitente = e.cdMunicipioDoEmitente;
  t.vTipoEmpresa = e.vTipoEmpresa;
  t.verProc = v.cfg->verProc;
  t.empresa = emissor.empresa;
  t.tipo = tipoDaVenda(v);
  t.natureza = naturezaDaVenda(v);
  t.transferenciaPeloCfop = emissor.transferenciaPeloCfop;
  // An unset issue date falls back to this machine's current date.
  t.dataLancamento = e.cabecalho.emissao.isValid() ? e.cabecalho.emissao : QDate::currentDate();
  t.dataSaida = e.cabecalho.saida;
  // The date alone is not enough: the operator must also have ticked the box, which on the counter
  // always reads as unticked.
  t.comDataSaida = marcada(v, "CkbDtSaida") && e.cabecalho.saida.isValid();
  // A counter sale is fixed at 1, the layout's code for a sale made in person, whatever the NF-e
  // header holds.
  t.indPres = e.isNFC ? 1 : e.cabecalho.indPres;
  t.dataEntradaContingencia = e.emissao.dataEntradaContingencia;
  t.dataServidorTexto = e.emissao.dataServidorTexto;
  // Points at the recipient in the sale state, null when there is none; nothing is copied.
  t.dest = e.dest.get();
  if (!e.isNFC) t.entrega = e.enderecoEntrega.get();
  if (const std::optional<ObservacaoDaTela> o = observacaoDaVenda(v); o && !e.isNFC) t.naturezaDanfe = o->naturezaDanfe;
  if (!e.isNFC && e.cabecalho.vendaExportacao) {
    const ExportacaoNFe& x = *e.cabecalho.vendaExportacao;
    t.vendaExportacao = nota::TExporta::Novo({x.UFSaidaPais, x.xLocEmbarq, x.xLocDspacho});
  }
  t.contabilista = e.cnpj_cpf_CONTABILISTA;
  // The header needs just the CFOP and the product flag of each line, not the line itself.
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF) t.itens << ItemDaNota{i->_CFOP, i->_isProduto};
  // Tells a list that exists from one that was never created: an existing but empty list still
  // gives true, with no entries in referenciadas.
  t.comReferenciadas = e.listas.listaDeReferenciamento != nullptr;
  if (e.listas.listaDeReferenciamento)
    for (const auto& r : *e.listas.listaDeReferenciamento) t.referenciadas << *r;
  if (e.listas.listaDeCupons)
    for (const auto& c : *e.listas.listaDeCupons) t.cupons << *c;
  t.instante = QDateTime::currentDateTime();
  db::Connection* c = v.conexao;
  // These lookups run when the assembly asks for them. They capture the connection pointer and not
  // v, so they do not depend on v still existing, but the connection must. Without a connection
  // they answer with empty text.
  t.textoDoCfop = [c](const QString& cfop) { return c ? textoDoCfop(*c, cfop) : QString(); };
  t.ieSubstituto = [c](const QString& uf) { return c ? ieSubstitutoNaUF(*c, uf) : QString(); };
  return t;
}

ItensDaTela itensDaVenda(const VendaNaTela& v) {
  EstadoPrincipal& e = *v.estado;
  ItensDaTela t;
  // Lines and totals are passed as pointers into the sale state, null when not created, so a later
  // change to them shows in this structure too.
  t.itens = e.listas.listaDeItensNF.get();
  t.totais = e.totaisNF.get();
  t.isNFC = e.isNFC;
  t.isECF = e.isECF;
  t.pagina = e.isNFC ? 0 : 1;
  t.natureza = naturezaDaVenda(v);
  t.complementarDeValor = e.notaComplementarDeValor;
  t.complementarDeQuantidade = e.notaComplementarDeQuantidade;
  t.vTipoEmpresa = e.vTipoEmpresa;
  t.vCasasPreco = e.vCasasPreco;
  t.ufDestinatario = e.dest ? e.dest->_UF : QString();
  t.ufEmpresa = e.vEstado;
  t.semPedidos = e.listaDePedidosEstaVazia();
  t.semPrevendas = e.listaDePrevendaEstaVazia();
  t.importacao = marcada(v, "chkImportacao");
  if (!e.isNFC && v.declaracao) t.declaracao = v.declaracao();
  if (const std::optional<ObservacaoDaTela> o = observacaoDaVenda(v); o && !e.isNFC) t.numeroPedido = o->numeroPedido;
  db::Connection* c = v.conexao;
  // Without a connection the maximum price is 0 and the registration empty, so the items can still
  // be built.
  t.precoMaximo = [c](int codigo) { return c ? getPrecoMaximoConsumidor(*c, codigo) : 0.0; };
  t.registroMS = [c](int codigo) { return c ? getCodigoRegistroMS(*c, codigo) : QString(); };
  t.descricaoANP = [](const QString& codigo) { return getDescricaoANP(codigo); };
  // The measuring function is copied into the lambda, which may be called after v is gone.
  if (v.larguraDoTexto)
    t.quebrarTexto = [medir = v.larguraDoTexto](const QString& texto) { return quebrarNaLargura(texto, 185, medir); };
  return t;
}

FechamentoDaTela fechamentoDaVenda(const VendaNaTela& v) {
  EstadoPrincipal& e = *v.estado;
  const CabecalhoNFe& cab = e.cabecalho;
  FechamentoDaTela f;
  f.isNFC = e.isNFC;
  f.vEstado = e.vEstado;
  f.cUFEmitente = v.emissor->cUF.toInt();
  f.ufDestinatario = e.dest ? e.dest->_UF : QString();
  TransporteDaTela& tr = f.transporte;
  tr.comFormulario = comFormulario(v);
  // A mode outside 0 to 4 becomes index 5: mode 9 gives 5, mode 3 stays 3.
  tr.frete = indiceDoFrete(cab.modFrete);
  tr.transportadora = cab.transportador.nome;
  tr.documento = cab.transportador.cpfCnpj;
  tr.ie = cab.transportador.ieRg;
  tr.endereco = cab.transportador.endereco;
  tr.cidade = cab.transportador.cidade;
  tr.uf = cab.transportador.uf;
  tr.placa = cab.placa;
  tr.ufPlaca = cab.ufPlaca;
  tr.rntc = cab.transportador.rntc;
  // The volume texts exist only on the NF-e tab, so the counter leaves them empty.
  if (!e.isNFC && v.textoDoCampo) {
    f.qtdVolumes = v.textoDoCampo(QStringLiteral("EdtQtdNota")).trimmed();
    f.especie = v.textoDoCampo(QStringLiteral("EdtEspecieNota")).trimmed();
    f.marca = v.textoDoCampo(QStringLiteral("EdtMarcaNota")).trimmed();
    f.numeracao = v.textoDoCampo(QStringLiteral("EdtNumeroNota")).trimmed();
  }
  // The totals are copied here, unlike in itensDaVenda, so this part keeps the values of this
  // moment. Without totals both texts stay as they were created.
  if (e.totaisNF) {
    f.totais = *e.totaisNF;
    f.vlFrete = texto(e.totaisNF->_vFrete);
    f.outrasDespesas = texto(e.totaisNF->_vOutrasDespAcessoria);
  }
  // The footer, then the observation the operator typed for this NFC-e.
  f.obsDanfNFC = v.rodapeNFCe && e.isNFC ? v.rodapeNFCe() : QString();
  // The space is added only between two texts: footer "A" with observation "B" gives "A B", while
  // "B" without a footer stays "B".
  if (!e.observacaoNFCe.isEmpty()) f.obsDanfNFC += (f.obsDanfNFC.isEmpty() ? QString() : QStringLiteral(" ")) + e.observacaoNFCe;
  // Read for the counter as well, whereas the header and the items take their part of this window
  // only for an NF-e.
  if (const std::optional<ObservacaoDaTela> o = observacaoDaVenda(v)) {
    f.comTributos = o->comTributos;
    f.tributos = o->tributos;
    f.memoAdicional = o->linhas;
  }
  f.danfSemLinhas = TNEGQuelvar::imprimirDanfSemLinhas(somenteDigitos(e.cnpjEmitente));
  const ConfiguracaoEmissao& cfg = *v.cfg;
  f.respTecCNPJ = cfg.respTecCNPJ;
  f.respTecContato = cfg.respTecContato;
  f.respTecEmail = cfg.respTecEmail;
  f.respTecFone = cfg.respTecFone;
  f.tipoDanfNfc = cfg.tipoDanfNfc;
  return f;
}

PagamentoDaTela pagamentoDaVenda(const VendaNaTela& v, const TelaClassificacao& classificacao) {
  EstadoPrincipal& e = *v.estado;
  PagamentoDaTela p;
  p.pagamento = v.pagamento;
  p.isNFC = e.isNFC;
  p.dllEnvio = v.cfg->dllEnvio;
  p.imprimirFatura = marcada(v, "CkbFatura");
  // The classification is passed in by the caller, which computes it from the same state and
  // header form.
  p.semFinanceiro = ClassificacaoVenda(classificacao).lancamentoSemFinanceiro();
  p.pedidosImportados = e.listas.listaDePedidos ? static_cast<int>(e.listas.listaDePedidos->size()) : 0;
  p.numeroDaNota = e.numeroDaNota;
  if (e.totaisNF) p.totalNota = e.totaisNF->_vTotalNF;
  p.agoraServidor = QDateTime::currentDateTime();
  p.conexao = v.conexao;
  // The emptiness test must come first, because front() on an empty list is undefined. Only the
  // first coupon's number is carried.
  if (!e.listaDeCuponsEstaVazia()) p.cupom = e.listas.listaDeCupons->front()->_numero;
  // With two or more imported orders no single number can stand for the sale, so the order number
  // is left unset, as are the order lookups further down.
  if (p.pedidosImportados == 1) p.pedido = e.listas.listaDePedidos->front()->_numero;
  p.notaPapelSemFormulario = v.cfg->vTipoNF == QLatin1String("0") && !comFormulario(v);
  if (e.totaisNF) {
    p.seguro = e.totaisNF->_vSeg;
    p.outras = e.totaisNF->_vOutrasDespAcessoria;
    // Freight counts only with a header form and a mode other than 9, the layout's code for no
    // freight; insurance and other expenses are carried regardless.
    if (comFormulario(v) && e.cabecalho.modFrete != 9) p.frete = e.totaisNF->_vFrete;
  }
  if (p.pedidosImportados == 1 && v.conexao) {
    const TPedido& pedido = *e.listas.listaDePedidos->front();
    db::Connection* c = v.conexao;
    // Number and customer are captured by value, so the later call works even if the order has
    // left the list by then; the connection must still be alive.
    p.caixaDoPedido = [c, numero = pedido._numero, cliente = pedido._codigoPessoa] {
      return lerCaixaDoPedido(*c, numero, cliente);
    };
    p.parcelasDoPedido = [c, numero = pedido._numero] { return somarParcelasDoPedido(*c, numero); };
  }
  return p;
}

}  // namespace

TelaIdentificacao identificacaoDaVenda(const VendaNaTela& v) {
  const EstadoPrincipal& e = *v.estado;
  TelaIdentificacao t;
  t.isNFC = e.isNFC;
  // The header form's kind is ignored on the counter, so an NFC-e is never taken for a service
  // note.
  t.notaIsServico = !e.isNFC && tipoServico(tipoDaVenda(v));
  t.cnpjEmitente = somenteDigitos(e.cnpjEmitente);
  t.vTipoNF = v.cfg->vTipoNF;
  t.emiteProdutorRural = v.emissor->emiteProdutorRural;
  t.modoEmissao = v.cfg->modoEmissao;
  t.nfceOffline = e.emissao.nfceOffline;
  t.series = v.emissor->series;
  return t;
}

NotaDaTela notaDaVenda(const VendaNaTela& v) {
  NotaDaTela n;
  n.cabecalho = cabecalhoDaVenda(v);
  n.itens = itensDaVenda(v);
  n.fechamento = fechamentoDaVenda(v);
  // The print type is derived from the closing part, so this line must stay after fechamento is
  // filled.
  n.cabecalho.tpImp = MontagemFechamento(n.fechamento).getTipoEnvioNF();
  // The classification is taken once here and handed on, so the payment part is built from the
  // same kind and nature that were read now.
  const TelaClassificacao classificacao = telaClassificacao(*v.estado, v.estado->isNFC, *v.dialogos, v.pagamento);
  n.pagamento = pagamentoDaVenda(v, classificacao);
  n.cnpjEmitente = somenteDigitos(v.estado->cnpjEmitente);
  n.dllEnvio = v.cfg->dllEnvio;
  n.componenteNFe = v.componenteNFe;
  return n;
}

namespace {

// The NF-e tab's options as the sale's audit row keeps them: "V" or "F" for the exit date (twice),
// "Gerar Financeiro", "Alterar Estoque", the invoice, the items' technical text, ComprasNet and the ICMS
// exemption, then the kind of sale's index; empty on the counter.
QString opcoesDaTelaNFe(const VendaNaTela& v, int tipo) {
  // An empty text tells a counter sale apart from an NF-e with every box unticked, which starts
  // with eight times "F".
  if (v.estado->isNFC) return QString();
  QString t;
  for (const char* caixa : {"CkbDtSaida", "CkbDtSaida", "CkbDuplicata", "chkBaixaEstoque", "CkbFatura", "CkbEspecificacao",
                            "chkComprasNet", "ckIsencaoICMS"})
    t += marcada(v, caixa) ? QLatin1Char('V') : QLatin1Char('F');
  // Eight letters, then the index: all boxes ticked and kind 3 give "VVVVVVVV3". The cut at 15
  // characters leaves seven for the index.
  return (t + QString::number(tipo)).left(15);
}

}  // namespace

ContextoGravacao contextoDaVenda(const VendaNaTela& v) {
  EstadoPrincipal& e = *v.estado;
  const EmissorDaVenda& emissor = *v.emissor;
  ContextoGravacao c;
  // The save gets the live state and not a copy, so it sees whatever the sale holds when it runs.
  c.estado = &e;
  c.pagamento = v.pagamento;
  c.classificacao = telaClassificacao(e, e.isNFC, *v.dialogos, v.pagamento);
  c.identificacao = identificacaoDaVenda(v);
  c.vTipoNF = v.cfg->vTipoNF;
  c.codigoUsuarioLogado = emissor.codigoUsuarioLogado;
  c.finalizarComanda = v.finalizarComanda;
  c.usuarioPainel = emissor.usuarioPainel;
  c.vTurno = emissor.vTurno;
  c.numeroDoCaixaECF = emissor.numeroDoCaixaECF;
  c.vBaixaAutomatica_Credito = emissor.vBaixaAutomatica_Credito;
  c.provedorNFSe = v.cfg->provedorNFSe;
  c.clientePainel = emissor.clientePainel;
  c.pastaPrograma = v.pastaPrograma;
  // The flag lets the save tell an open window without lines from no window at all.
  if (const std::optional<ObservacaoDaTela> o = observacaoDaVenda(v)) {
    c.dialogoObs = true;
    c.memoAdicional = o->linhas;
  }
  // -1 means there is no header form, which differs from index 5, a form on which no freight was
  // chosen.
  c.indiceFrete = comFormulario(v) ? indiceDoFrete(e.cabecalho.modFrete) : -1;
  // Stock is changed unless an NF-e tab is there with its box unticked. The first two tests are
  // needed because marcada answers false on the counter and without a callback, which would leave
  // the stock unchanged.
  c.alterarEstoque = e.isNFC || !v.caixaMarcada || marcada(v, "chkBaixaEstoque");
  c.mostrarDescontoItemPrevenda = e.mostrarDescontoItemPrevenda;
  c.gerarSpedFiscal = e.gerarSpedFiscal;
  c.baixarSomenteNrQtdContab = emissor.baixarSomenteNrQtdContab;
  c.impostosFederais = e.impostosFederais.toDouble();
  c.aliquotaIcmsSimples = e.AliquotaIcmsSimples.toDouble();
  c.custoFixoVariavel = e.custoFixoVariavel.toDouble();
  c.vTipoEmpresa = e.vTipoEmpresa;
  if (v.textoDoCampo) {
    // The subtotal is read for both kinds of sale, the volume quantity only for an NF-e.
    c.subtotalBalcao = v.textoDoCampo(QStringLiteral("edtSubTotalC"));
    if (!e.isNFC) c.quantidadeVolumes = v.textoDoCampo(QStringLiteral("EdtQtdNota")).trimmed().toInt();  // 0 when no number
  }
  // Uses the kind held in the classification, so c.classificacao must have been filled before this
  // line.
  c.textoOpcoesNFe = opcoesDaTelaNFe(v, c.classificacao.tipo);
  // Without the callback the command counts as enabled, the opposite of the option boxes, which
  // then count as unticked.
  c.exclusaoItemHabilitada = !v.comandoHabilitado || v.comandoHabilitado(QStringLiteral("lblExcluirItemE"));
  if (v.chassiVeiculo) c.chassiVeiculo = v.chassiVeiculo().trimmed();
  // Each customer rule is resolved now through lojaNaRegra, so the save receives plain yes or no
  // values and need not know whether the company key or the CNPJ matched.
  c.regraSegundaQuantidade = lojaNaRegra(e, "regraSegundaQuantidade");
  c.regraDescricaoServicoItem = lojaNaRegra(e, "regraDescricaoServicoItem");
  c.regraConsignacao = lojaNaRegra(e, "regraConsignacao");
  // Without the dialog services no consignment counts as waiting.
  c.consignacaoAguardandoVenda = v.dialogos && v.dialogos->consignacaoAguardandoVenda();
  c.regraSemFinanceiroNFeF7 = lojaNaRegra(e, "regraSemFinanceiroNFeF7");
  c.regraLanctoPedidoD = lojaNaRegra(e, "regraLanctoPedidoD");
  c.regraComissaoDistribuidora = lojaNaRegra(e, "regraComissaoDistribuidora");
  c.regraEstoqueContabilNFCe = lojaNaRegra(e, "regraEstoqueContabilNFCe");
  c.regraEstoqueOutrasSaidas = lojaNaRegra(e, "regraEstoqueOutrasSaidas");
  return c;
}
