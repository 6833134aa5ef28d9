#include "documents/restore/RestauracaoXml.h"

#include <QFile>
#include <QFileDialog>

#include "documents/restore/ItensRestaurados.h"
#include "documents/restore/LeituraXmlNota.h"
#include "payment/model/PagamentoAtual.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/imports/RegrasDestinatario.h"
#include "sale/items/ItensVenda.h"

namespace {

QString formatado(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

bool RestauracaoXml::LerXML(const QString& arquivo, bool mostrarMensagem) {
  EstadoPrincipal& e = *m_t.estado;
  QFile f(arquivo);
  NotaDoXml n;
  QByteArray xml;
  try {
    if (!f.open(QIODevice::ReadOnly)) throw RecusaXml(f.errorString().toStdString());
    xml = f.readAll();
    n = restauracao::lerNotaDoXml(xml, e.cnpjEmitente);
  } catch (const std::exception&) {
    // Read whole before the screen changes: a refused file leaves the sale as it was.
    e.notaCarregadaDoXML = false;
    if (mostrarMensagem) ui::warning(restauracao::mensagemErroImportacao(), ui::captions::atencao());
    return false;
  }
  const QString texto = QString::fromUtf8(xml);
  if (n.nfce && n.tpEmis == 9 && atualizarXmlNFCeOffLine(n.numero, texto)) {
    if (m_t.fecharOpcoes) m_t.fecharOpcoes();
    return true;
  }
  // Only a production installation refuses a homologation NF-e.
  if (!n.nfce && n.tpAmb == QLatin1String("2") && e.vAmbienteEmissao != 2) {
    ui::information(QStringLiteral("Não é possivel restaurar uma nota fiscal eimitida em homologação."), ui::captions::aviso());
    return false;
  }
  try {
    return aplicar(n, texto, mostrarMensagem);
  } catch (const std::exception&) {
    e.notaCarregadaDoXML = false;
    if (mostrarMensagem) ui::warning(restauracao::mensagemErroImportacao(), ui::captions::atencao());
    return false;
  }
}

bool RestauracaoXml::aplicar(const NotaDoXml& n, const QString& xml, bool mostrarMensagem) {
  EstadoPrincipal& e = *m_t.estado;
  e.isNFC = n.nfce;
  if (n.nfce) {
    if (m_t.ativarAba) m_t.ativarAba(EstadoPrincipal::AbaNFC);
    e.dataXmlRestaruado = n.dataEmissaoTexto;
    aplicarConsumidor(n, mostrarMensagem);
  } else if (!aplicarCabecalhoNFe(n)) {
    return false;
  }
  e.numeroDaNota = n.numero;
  e.emissao.chaveAcessoNF = n.chave;
  if (!mostrarMensagem) aplicarPagamentos(n);
  const bool construido = restauracao::restaurarItens(m_t, n);
  TListasVenda::garantir(e.listas.listaDeItensNF);
  if (!e.totaisNF) e.totaisNF = std::make_unique<TImpostosNF>();
  aplicarTotais(n);
  if (TPagamentoComposto* p = pagamentoAtual()) p->valor = e.totaisNF->_vTotalNF;
  if (n.nfce) {
    m_t.itens->ambiente.visao.mostrarCaixaLivre(!construido);
    m_t.itens->ambiente.visao.definirTexto(CampoItem::SubTotalC,
                                           QStringLiteral("R$ ") + formatado(e.totaisNF->_vTotalProdutos.toDouble()));
  }
  if (!n.protocolo.isEmpty()) e.emissao.protocoloNF = n.protocolo;
  if (n.denegada()) {
    e.emissao.notaDenegada = true;
    if (m_t.bloquearFinanceiro) m_t.bloquearFinanceiro();
  }
  e.emissao.xmlAutorizadoNF = xml;
  e.notaCarregadaDoXML = true;
  if (mostrarMensagem) {
    ui::information(QStringLiteral("Sucesso na importação do XML."), ui::captions::informacao());
    if (m_t.fecharOpcoes) m_t.fecharOpcoes();
    // The operator reviews the header the file gave before confirming the sale.
    if (!n.nfce) m_t.janelas->mostrarDestinatario();
  } else if (m_t.fecharOpcoes) {
    m_t.fecharOpcoes();
  }
  return true;
}

// Every payment group kept, the amounts of one kind added; 90 and the unknown codes pay nothing.
void RestauracaoXml::aplicarPagamentos(const NotaDoXml& n) {
  liberarPagamentoAtual();
  if (n.pagamentos.empty()) return;
  Currency dinheiro, cheque;
  for (const PagamentoDoXml& p : n.pagamentos)
    (p.forma == PagamentoDoXml::Forma::Cheque ? cheque : dinheiro) += Currency::fromDouble(p.valor);
  TPagamentoComposto& pagamento = novoPagamentoAtual(m_t.conexao);
  if (dinheiro != Currency()) pagamento.addPagamentoEmDinheiro(dinheiro, Currency());
  if (cheque != Currency()) pagamento.addPagamentoEmCheque(cheque);
}

void RestauracaoXml::aplicarConsumidor(const NotaDoXml& n, bool mostrarMensagem) {
  EstadoPrincipal& e = *m_t.estado;
  EntradaDestinatario d;
  d.isNFC = true;
  d.importadoDeXml = true;
  d.vEstado = e.vEstado;
  d.codigo = n.consumidorFinal ? 1 : n.codigoCliente;
  d.nome = n.consumidorFinal ? QStringLiteral("VENDA A CONSUMIDOR FINAL") : n.nomeConsumidor;
  QString vendedor = getCodigoVendedor(QString::number(d.codigo));
  if (mostrarMensagem && !m_t.loteEmJanela) {
    // Asked until an employee's code is typed; a cancel gives the restore up rather than asking forever.
    do {
      const QString nome = cabecalho::nomeDaPessoa(*m_t.conexao, vendedor.toInt());
      const std::optional<QString> r = ui::inputQuery(
          QStringLiteral("Código do vendedor: ") + vendedor + QStringLiteral(" - ") + nome,
          QStringLiteral("Digite o código do vendedor:"), vendedor);
      if (!r) throw RecusaXml("o operador desistiu");
      vendedor = r->trimmed();
    } while (!codigoVendedorValido(vendedor));
  } else if (vendedor.isEmpty() || vendedor == QLatin1String("1")) {
    vendedor = QString::number(e.vCodigoOperador);
  }
  d.codigoVendedor = vendedor;
  e.dest = destinatario::montar(d).dest;
  cabecalho::PegaVencimento(*m_t.conexao, d.codigo, e);
}

bool RestauracaoXml::aplicarCabecalhoNFe(const NotaDoXml& n) {
  EstadoPrincipal& e = *m_t.estado;
  if (m_t.ativarAba) m_t.ativarAba(EstadoPrincipal::AbaNFE);
  db::Connection& c = *m_t.conexao;
  const bool juridica = !n.cnpjDestinatario.isEmpty();
  db::Query q(c, juridica ? QStringLiteral("SELECT J.cdPessoa FROM P_Juridica J INNER JOIN Pessoa P ON J.cdPessoa = P.cdPessoa "
                                           "WHERE J.CGC = :doc")
                          : QStringLiteral("SELECT F.cdPessoa FROM P_Fisica F INNER JOIN Pessoa P ON F.cdPessoa = P.cdPessoa "
                                           "WHERE F.dsCPF = :doc"));
  const QString documento = juridica ? n.cnpjDestinatario : n.cpfDestinatario;
  const bool achou = !documento.isEmpty() && q.bind(QStringLiteral("doc"), documento).exec().next();
  const int pessoa = achou ? q.integer(QStringLiteral("cdPessoa")) : 0;
  q.finish();
  if (!achou) {
    ui::information(QStringLiteral("Destinatário não encontrado."), ui::captions::aviso());
    m_t.janelas->fecharDestinatario();
    return false;
  }
  if (n.referencia) {
    try {
      aplicarReferencia(n);
    } catch (const std::exception&) {
      // The reference stays as far as it was filled; the restore goes on.
    }
  }
  const TransporteDoXml& tr = n.transporte;
  CabecalhoDaJanela cab;
  cab.tipo = 2;  // "F7 Natureza da Operação"
  cab.natureza = n.natureza;
  cab.presenca = n.presenca;
  cab.frete = tr.frete;
  cab.valorFrete = formatado(n.totais.vFrete.value_or(0));
  if (!tr.xNome.isEmpty()) {
    cab.transportadora = tr.xNome;
    cab.cpfTransp = tr.CNPJ;
    cab.rgTransp = tr.IE;
    cab.enderecoTransp = tr.xEnder;
    cab.cidadeTransp = tr.xMun;
    cab.ufTransp = tr.UF;
  }
  if (!tr.placa.isEmpty()) {
    cab.placa = tr.placa;
    cab.ufPlaca = tr.ufPlaca;
  }
  m_t.janelas->restaurarCabecalhoNFe(cab, QString::number(pessoa), 0);
  e.cabecalho.emissao = n.emissao;
  VisaoItens& v = m_t.itens->ambiente.visao;
  if (!tr.especie.isEmpty()) v.definirTextoDoCampo(QStringLiteral("EdtEspecieNota"), tr.especie);
  if (!tr.nVol.isEmpty()) v.definirTextoDoCampo(QStringLiteral("EdtNumeroNota"), tr.nVol);
  v.definirTextoDoCampo(QStringLiteral("lblIniciarNF"), QStringLiteral("[F5] Destinatário"));
  return true;
}

// A return always carries one reference, filled from the sale the referenced key names.
void RestauracaoXml::aplicarReferencia(const NotaDoXml& n) {
  auto& lista = TListasVenda::garantir(m_t.estado->listas.listaDeReferenciamento);
  lista.push_back(std::make_unique<TNotaReferenciada>());
  TNotaReferenciada* r = lista.back().get();
  r->_chaveAcesso = n.refNFe;
  if (!n.refNFe.isEmpty()) {
    db::Connection& c = *m_t.conexao;
    db::Query q(c, QStringLiteral("SELECT cdPessoa, dsLancamento, dsModelo, dsSerie FROM Lancto WHERE nrChvAcesso = :chave") +
                       c.dialect().noLock());
    if (q.bind(QStringLiteral("chave"), n.refNFe).exec().next()) {
      r->_numero = q.text(QStringLiteral("dsLancamento"));  // the referenced sale's own number
      r->_emissao = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
      r->_modelo = q.text(QStringLiteral("dsModelo"));
      r->_serie = q.text(QStringLiteral("dsSerie"));
      r->_tipoEmisao = QString::number(n.tpNF);
      r->_tipoOperacao = n.tpNF;
      r->_codigoPessoa = q.integer(QStringLiteral("cdPessoa"));
    }
  }
}

void RestauracaoXml::aplicarTotais(const NotaDoXml& n) {
  TImpostosNF& t = *m_t.estado->totaisNF;
  const TotaisDoXml& x = n.totais;
  const auto moeda = [](const std::optional<double>& v, Currency& campo) {
    if (v) campo = Currency::fromDouble(*v).arredondado(4);
  };
  const auto real = [](const std::optional<double>& v, double& campo) {
    if (v) campo = *v;
  };
  moeda(x.vBC, t._vBcIcmsProdutos);
  moeda(x.vICMS, t._vIcmsProdutos);
  moeda(x.vICMSDeson, t._vIcmsDesonerado);
  real(x.vFCP, t._vFCP);
  moeda(x.vBCST, t._vBcIcmsSTProdutos);
  moeda(x.vST, t._vIcmsSTProdutos);
  real(x.vFCPST, t._vFCPST);
  real(x.vFCPSTRet, t._vFCPSTRet);
  moeda(x.vProd, t._vTotalProdutos);
  moeda(x.vFrete, t._vFrete);
  moeda(x.vSeg, t._vSeg);
  moeda(x.vDesc, t._vDesconto);
  moeda(x.vIPI, t._vIpiProdutos);
  real(x.vIPIDevol, t._vIPIDevol);
  moeda(x.vPIS, t._vPisProdutos);
  moeda(x.vCOFINS, t._vCofinsProdutos);
  moeda(x.vOutro, t._vOutrasDespAcessoria);
  moeda(x.vNF, t._vTotalNF);
  moeda(x.vTotTrib, t._vTotalTributos);
  if (n.nfce) return;
  VisaoItens& v = m_t.itens->ambiente.visao;
  const double produtos = t._vTotalProdutos.toDouble();
  const struct {
    const char* caixa;
    double valor;
  } caixas[] = {
      {"EdtBaseCalculoICMS", t._vBcIcmsProdutos.toDouble()}, {"EdtValorIcms", t._vIcmsProdutos.toDouble()},
      {"EdtBaseCalcIcmsSub", t._vBcIcmsSTProdutos.toDouble()}, {"EdtIcmsSub", t._vIcmsSTProdutos.toDouble()},
      {"EdtTotalIpi", t._vIpiProdutos.toDouble()},           {"EdtvlPIS", t._vPisProdutos.toDouble()},
      {"EdtvlCOFINS", t._vCofinsProdutos.toDouble()},        {"EdtSubTotal", produtos},
      {"EdtTotal", t._vTotalNF.toDouble()},                  {"EdtVlFrete", t._vFrete.toDouble()},
      {"EdtOutrasDesp", t._vOutrasDespAcessoria.toDouble()},
      {"EdtDesconto", produtos > 0 ? t._vDesconto.toDouble() / produtos * 100 : 0},
  };
  for (const auto& c : caixas) v.definirTextoDoCampo(QLatin1String(c.caixa), formatado(c.valor));
}

bool RestauracaoXml::atualizarXmlNFCeOffLine(const QString& numero, const QString& xml) {
  EstadoPrincipal& e = *m_t.estado;
  db::Connection& c = *m_t.conexao;
  try {
    db::Transaction tx(c, db::Lock::Write);
    c.query(QStringLiteral("UPDATE xml_emitidos SET arquivo = :xml WHERE dsLancamento = :numero AND dsModelo = '65' "
                           "AND tpEmissao = '9'"))
        .bind(QStringLiteral("xml"), xml)
        .bind(QStringLiteral("numero"), numero)
        .exec();
    tx.commit();
  } catch (const std::exception& ex) {
    ui::error(QStringLiteral("Não foi possível alterar o XML. Motivo: ") + QString::fromUtf8(ex.what()),
              QStringLiteral("Erro ao salvar a nota"));
    return false;
  }
  db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = :numero AND dsModelo = '65' "
                                "AND tpEmissao = '9'"));
  const int linhas = q.bind(QStringLiteral("numero"), numero).scalar().toInt();
  e.emissao.nfceOffline = linhas != 1;
  if (linhas != 1) return false;
  ui::information(QStringLiteral("NFCe offLine atualizada na base de dados, lembre de reenviar para a SEFAZ"),
                  ui::captions::aviso());
  return true;
}

QString RestauracaoXml::getCodigoVendedor(const QString& codigoCliente) {
  db::Connection& c = *m_t.conexao;
  db::Query q(c, QStringLiteral("SELECT cdPessoa_1 FROM Cliente WHERE cdPessoa = :codigo") + c.dialect().noLock());
  return q.bind(QStringLiteral("codigo"), codigoCliente.toInt()).exec().next() ? q.text(QStringLiteral("cdPessoa_1")) : QString();
}

bool RestauracaoXml::codigoVendedorValido(const QString& codigoVendedor) {
  bool ok = false;
  const int codigo = codigoVendedor.toInt(&ok);
  if (!ok) return false;
  db::Connection& c = *m_t.conexao;
  db::Query q(c, QStringLiteral("SELECT cdPessoa FROM Funcionario WHERE cdPessoa = :codigo") + c.dialect().noLock());
  return q.bind(QStringLiteral("codigo"), codigo).exec().next();
}

void restauracao::restaurarPeloXml(TelaRestauracao t, QWidget* dono) {
  QFileDialog OpenDialog1(dono, QStringLiteral("Abrir"), QString(), QStringLiteral("xml(*.xml)"));
  OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog1.setFileMode(QFileDialog::ExistingFile);
  OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
  if (ui::runModal(OpenDialog1) != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return;
  try {
    RestauracaoXml(std::move(t)).LerXML(OpenDialog1.selectedFiles().first(), true);
  } catch (const std::exception&) {
    ui::warning(QStringLiteral("Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de "
                               "distribuição."),
                ui::captions::atencao());
  }
}
