/*
 * Turns a distribution XML into the state the sale screen works on. LerXML reads and parses the
 * file, settles the cases that end early, and hands the parsed note to aplicar, which fills the
 * shared EstadoPrincipal in a fixed order: recipient, payments, items, totals, then the XML and
 * the restored flag. The order matters because the payment takes its amount from the totals, and
 * the totals must overwrite what item entry left. The mostrarMensagem argument separates a restore
 * watched by an operator from a silent one, which asks nothing and takes the payments from the
 * file.
 */
#include "documents/restore/RestauracaoXml.h"

#include <QFile>
#include <QFileDialog>

#include "documents/restore/ItensRestaurados.h"
#include "documents/restore/LeituraXmlNota.h"
#include "payment/model/PagamentoAtual.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"
#include "sale/header/ConsultasCabecalho.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/imports/RegrasDestinatario.h"
#include "sale/items/ItensVenda.h"

bool RestauracaoXml::LerXML(const QString& arquivo, bool mostrarMensagem) {
  EstadoPrincipal& e = *m_t.estado;
  QFile f(arquivo);
  NotaDoXml n;
  QByteArray xml;
  try {
    if (!f.open(QIODevice::ReadOnly)) throw RecusaXml(f.errorString().toStdString());
    // The size is known before a byte is read; a file that grows meanwhile is cut at the limit.
    if (f.size() > restauracao::kTamanhoMaximoXml) throw RecusaConfianca(restauracao::mensagemTamanho(f.size()).toStdString());
    // The extra byte keeps a file that grew after the size check distinguishable from one of
    // exactly the maximum size, while memory stays bounded.
    xml = f.read(restauracao::kTamanhoMaximoXml + 1);
    n = restauracao::lerNotaDoXml(xml, e.cnpjEmitente);
  } catch (const RecusaXml& r) {
    // Read whole before the screen changes: a refused file leaves the sale as it was.
    e.notaCarregadaDoXML = false;
    if (mostrarMensagem) ui::warning(restauracao::mensagemRecusa(r), ui::captions::atencao());
    return false;
  } catch (const std::exception& x) {
    e.notaCarregadaDoXML = false;
    if (mostrarMensagem) ui::warning(restauracao::mensagemRecusa(RecusaXml(x.what())), ui::captions::atencao());
    return false;
  }
  // The text kept with the note comes from the same bytes that were parsed, so what gets stored is
  // the file itself and not a document rebuilt from the parsed fields.
  const QString texto = QString::fromUtf8(xml);
  // Emission type 9 is the NFC-e off-line contingency. When the update returns false, because it
  // failed or did not find exactly one stored row, control falls through and the note is restored
  // like any other.
  if (n.nfce && n.tpEmis == 9 && atualizarXmlNFCeOffLine(n.numero, texto)) {
    if (m_t.fecharOpcoes) m_t.fecharOpcoes();
    return true;
  }
  // Only a production installation refuses a homologation NF-e.
  if (!n.nfce && n.tpAmb == QLatin1String("2") && e.vAmbienteEmissao != 2) {
    // This stands ahead of aplicar, so the sale on screen is still intact when the note is turned
    // down.
    ui::information(QStringLiteral("Não é possivel restaurar uma nota fiscal eimitida em homologação."), ui::captions::aviso());
    return false;
  }
  // From here the state changes step by step, so an exception can leave part of a note behind; the
  // lowered flag marks that it is not a restored one.
  try {
    return aplicar(n, texto, mostrarMensagem);
  } catch (const std::exception&) {
    e.notaCarregadaDoXML = false;
    if (mostrarMensagem) ui::warning(restauracao::mensagemErroImportacao(), ui::captions::atencao());
    return false;
  }
}

// Returns false only when the NF-e header step finds no recipient; other failures leave by
// exception and are handled in LerXML.
bool RestauracaoXml::aplicar(const NotaDoXml& n, const QString& xml, bool mostrarMensagem) {
  EstadoPrincipal& e = *m_t.estado;
  e.isNFC = n.nfce;
  if (n.nfce) {
    if (m_t.ativarAba) m_t.ativarAba(EstadoPrincipal::AbaNFC);
    e.dataXmlRestaruado = n.dataEmissaoTexto;
    e.cabecalho.indPres = 1;
    aplicarConsumidor(n, mostrarMensagem);
  } else if (!aplicarCabecalhoNFe(n)) {
    return false;
  }
  e.numeroDaNota = n.numero;
  e.emissao.chaveAcessoNF = n.chave;
  // Only a silent restore takes the file's payments. It has to come before the totals, because the
  // payment created here receives its valor from the note's total further down.
  if (!mostrarMensagem) aplicarPagamentos(n);
  const bool construido = restauracao::restaurarItens(m_t, n);
  TListasVenda::garantir(e.listas.listaDeItensNF);
  // aplicarTotais dereferences totaisNF without a test, so the object must exist even when no item
  // was built.
  if (!e.totaisNF) e.totaisNF = std::make_unique<TImpostosNF>();
  aplicarTotais(n);
  if (TPagamentoComposto* p = pagamentoAtual()) p->valor = e.totaisNF->_vTotalNF;
  if (n.nfce) {
    m_t.itens->ambiente.visao.mostrarCaixaLivre(!construido);
    m_t.itens->ambiente.visao.definirTexto(CampoItem::SubTotalC,
                                           QStringLiteral("R$ ") + formatarNumeroBr(e.totaisNF->_vTotalProdutos.toDouble(), 2, false));
  }
  if (!n.protocolo.isEmpty()) e.emissao.protocoloNF = n.protocolo;
  if (n.denegada()) {
    e.emissao.notaDenegada = true;
    if (m_t.bloquearFinanceiro) m_t.bloquearFinanceiro();
  }
  // The XML and the flag come last, after every step that can throw. XmlTemporarios saves a note
  // only while this flag is up.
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
  // The previous payment is released even when the file brings none, so it cannot be saved with
  // this note.
  liberarPagamentoAtual();
  if (n.pagamentos.empty()) return;
  // What is not a cheque counts as cash here: groups of 30.00 cash, 50.00 cheque and 20.00 cash
  // give dinheiro 50.00 and cheque 50.00. A sum of zero adds no payment of that kind.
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
  // A sale to the final consumer uses customer code 1 and a fixed name, whatever the file says
  // about the person.
  d.codigo = n.consumidorFinal ? 1 : n.codigoCliente;
  d.nome = n.consumidorFinal ? QStringLiteral("VENDA A CONSUMIDOR FINAL") : n.nomeConsumidor;
  // The customer's own seller is the starting value: the suggestion in the question below, or the
  // answer when nobody can be asked.
  QString vendedor = getCodigoVendedor(QString::number(d.codigo));
  if (mostrarMensagem && !m_t.loteEmJanela) {
    // Asked until an employee's code is typed; a cancel gives the restore up rather than asking forever.
    do {
      const QString nome = cabecalho::nomeDaPessoa(*m_t.conexao, vendedor.toInt());
      const std::optional<QString> r = ui::inputQuery(
          QStringLiteral("Código do vendedor: ") + vendedor + QStringLiteral(" - ") + nome,
          QStringLiteral("Digite o código do vendedor:"), vendedor);
      // The method has no result to return, so giving up is an exception. It leaves aplicar before
      // payments, items and totals are touched, though the tab and the restored date have already
      // changed.
      if (!r) throw RecusaXml("o operador desistiu");
      vendedor = r->trimmed();
    } while (!codigoVendedorValido(vendedor));
  } else if (vendedor.isEmpty() || vendedor == QLatin1String("1")) {
    // With nobody to ask, a customer without a seller, or with seller 1, gets the operator's code
    // instead.
    vendedor = QString::number(e.vCodigoOperador);
  }
  d.codigoVendedor = vendedor;
  e.dest = destinatario::montar(d).dest;
  cabecalho::PegaVencimento(*m_t.conexao, d.codigo, e);
}

// Returns true only when exactly one off-line NFC-e row carries the number after the update.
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
  // One row means the stored note was replaced and the flag goes down; zero or two rows raise it
  // and send LerXML on to the full restore.
  e.emissao.nfceOffline = linhas != 1;
  if (linhas != 1) return false;
  ui::information(QStringLiteral("NFCe offLine atualizada na base de dados, lembre de reenviar para a SEFAZ"),
                  ui::captions::aviso());
  return true;
}

QString RestauracaoXml::getCodigoVendedor(const QString& codigoCliente) {
  db::Connection& c = *m_t.conexao;
  db::Query q(c, QStringLiteral("SELECT cdPessoa_1 FROM Cliente WHERE cdPessoa = :codigo") + c.dialect().noLock());
  // An empty result covers both a customer without a row and one whose seller column is empty; a
  // code that is not a number is looked up as 0.
  return q.bind(QStringLiteral("codigo"), codigoCliente.toInt()).exec().next() ? q.text(QStringLiteral("cdPessoa_1")) : QString();
}

bool RestauracaoXml::codigoVendedorValido(const QString& codigoVendedor) {
  bool ok = false;
  // Empty or non-numeric text fails the conversion and is refused without a query, which makes
  // aplicarConsumidor ask again.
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
  // The second test protects first(), which must not be called on an empty list.
  if (ui::runModal(OpenDialog1) != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty()) return;
  try {
    RestauracaoXml(std::move(t)).LerXML(OpenDialog1.selectedFiles().first(), true);
  } catch (const std::exception&) {
    // LerXML answers for reading and applying itself; this catches what it throws outside those
    // blocks, such as a failure of the count query after an off-line update.
    ui::warning(QStringLiteral("Não foi possível realizar a importação, o arquivo selecionado não corresponde a um xml de "
                               "distribuição."),
                ui::captions::atencao());
  }
}
