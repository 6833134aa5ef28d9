/*
 * Turns the net value typed for the whole note into a product discount. Confirmar1Click takes the
 * other charges out of the value, gets the percentage, has it released by liberar, and then writes
 * it to the screen, the totals and the items. The order matters: nothing on the note changes
 * before the release, and the cents are settled last, after aplicarDescontoNota has run. Releases
 * that needed a right leave an entry in the sale's event log through auditar.
 */
#include "sale/dialogs/TFormDescontoNF.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "domain/schema/Servidor.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MessageService.h"
#include "sale/dialogs/ControlesJanela.h"
#include "sale/dialogs/DescontoNota.h"
#include "sale/items/FormatosItem.h"
#include "sale/totals/SomasItens.h"

TFormDescontoNF::TFormDescontoNF(AmbienteJanelas& a, Currency totalNota, QWidget* parent) : QDialog(parent), m_a(a) {
  setObjectName(QStringLiteral("FormDescontoNF"));
  setWindowTitle(QStringLiteral("Desconto no valor da NF-e"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Valor líquido"), this));
  edtValorLiquido = new QLineEdit(formatarMascara(QStringLiteral("0.00"), totalNota.toDouble()), this);
  edtValorLiquido->setObjectName(QStringLiteral("edtValorLiquido"));
  edtValorLiquido->setAlignment(Qt::AlignRight);
  edtValorLiquido->setToolTip(
      QStringLiteral("Digite o valor do total da venda que o sistema vai fazer o cálculo do desconto para você."));
  installKeyFilter(edtValorLiquido, FiltrarTeclaValor);
  edtValorLiquido->installEventFilter(this);
  l->addWidget(edtValorLiquido);
  auto* b = new QHBoxLayout;
  btnConfirmar = botaoJanela(this, "btnConfirmar", QStringLiteral("F2 Confirmar"));
  btnCancelar = botaoJanela(this, "btnCancelar", QStringLiteral("F4 Cancelar"));
  b->addWidget(btnConfirmar);
  b->addWidget(btnCancelar);
  l->addLayout(b);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar1Click(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
  atalhoJanela(this, "Confirmar", Qt::Key_F2, [this] { Confirmar1Click(); });
  atalhoJanela(this, "Cancelar", Qt::Key_F4, [this] { reject(); });
  edtValorLiquido->selectAll();
}

bool TFormDescontoNF::eventFilter(QObject* o, QEvent* e) {
  // Formats on leaving the field, but not when the user switches to another window in mid-typing.
  if (o == edtValorLiquido && e->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
    edtValorLiquido->setText(itens::FormatarEditDecimal(edtValorLiquido->text(), 2, true));
  return QDialog::eventFilter(o, e);
}

void TFormDescontoNF::auditar(const QString& texto, int usuario) {
  TLogEvento l;
  try {
    // The server's clock dates the event; if it cannot be read the local clock stands in, so the
    // entry is still made.
    l.dtEvento = esquema::dataHoraServidor(m_a.conexao);
  } catch (const std::exception&) {
    l.dtEvento = QDateTime::currentDateTime();
  }
  l.hrEvento = l.dtEvento.time().toString(QStringLiteral("HH:mm:ss"));
  l.dsEvento = texto;
  l.vlValor = m_a.estado.totaisNF ? m_a.estado.totaisNF->_vDesconto.toDouble() : 0;
  l.cdUsuario = usuario;
  l.cdOpcao = QStringLiteral("18");
  TListasVenda::garantir(m_a.estado.listas.listaDeLogEventos).push_back(std::make_unique<TLogEvento>(l));
}

bool TFormDescontoNF::liberar(double p) {
  DireitosNota* d = m_a.direitos;
  // Without a rights object the limit is 0 and no one can release, so nothing passes but a
  // discount that decidir lets through free.
  const auto decisao =
      descontonota::decidir(p, d ? d->percentualMaximoDesconto() : 0, d ? d->notaDeVenda() : true);
  if (decisao.livre) return true;
  if (d && d->temPermissao(decisao.direito)) {
    auditar(decisao.auditoria, m_a.estado.vCodigoOperador);
    return true;
  }
  const std::optional<int> liberador = d ? d->liberar(decisao.direito, decisao.dialogo) : std::nullopt;
  if (!liberador) return false;
  // Logged under the supervisor who released it, not the operator.
  auditar(decisao.autorizacao, *liberador);
  return true;
}

void TFormDescontoNF::Confirmar1Click() {
  // A text that is no number (F2 while typing) is refused like a value of 0.
  const double digitado = lerNumeroBr(edtValorLiquido->text().trimmed(), 0.0);
  auto& t = m_a.estado.totaisNF;
  if (digitado <= 0 || !t) {
    ui::warning(QStringLiteral("O valor líquido deve ser maior que zero."), QStringLiteral("Valor inválido"));
    edtValorLiquido->setFocus();
    return;
  }
  Lista<TItemNF>& itens = TListasVenda::garantir(m_a.estado.listas.listaDeItensNF);
  const Currency convenio = Currency::fromDouble(somas::getValorDescontoConvenioICMS(itens));
  // With products of 1000, IPI of 50 and freight of 20, a typed 970 leaves 900 for the products, a
  // discount of 10%.
  const Currency liquido = descontonota::produtosLiquido(Currency::fromDouble(digitado), *t, convenio);
  const Currency produtos = t->_vTotalProdutos;
  const auto p = descontonota::percentual(produtos, liquido);
  if (!p) {
    ui::warning(QStringLiteral("O total dos produtos da nota é zero: não há sobre o que calcular o desconto."),
                QStringLiteral("Valor inválido"));
    return;
  }
  if (!liberar(*p)) return;  // refused: the note stays as it was
  // Fifteen significant digits, so the percentage is not cut to two decimals: 300 brought down to
  // 200 gives "33,3333333333333".
  m_a.visao.definirTexto(CampoItem::Desconto, QString::number(*p, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
  t->_pDesconto = *p;
  for (auto& i : itens)
    if (i) i->_temDesconto = *p > 0;
  if (m_a.aplicarDescontoNota) m_a.aplicarDescontoNota(*p);
  if (liquido < produtos) {
    // The exact difference replaces whatever the percentage gave: products of 100,00 at a net
    // 66,67 make 33,33, and if the items' rounded discounts add up to 33,32 the missing 0,01 goes
    // onto one item.
    t->_vDesconto = produtos - liquido;
    descontonota::acertarCentavos(itens, t->_vDesconto);
  }
  accept();
}
