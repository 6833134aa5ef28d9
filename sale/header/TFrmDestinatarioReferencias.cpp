// The header's referenced documents: the reference window opened for the recipient, or for a
// returned sale's number, and the seller of a referenced sale put into the header.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/MessageService.h"
#include "sale/header/TFormReferenciamento.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/state/EstadoPrincipal.h"

// Opens the reference window and takes back what it decides for the header. The button path needs
// a recipient and a note that did not come from XML; subirTelaReferenciamento can also be called
// with a returned sale's number, which it references before showing the window. One window
// instance is kept in m_referencias, so its check boxes can still be read by aguardandoVenda after
// it closes.
void TFrmDestinatario::BtnReferenciamentoClick() {
  if (!m_estado.dest) {
    ui::information(QStringLiteral("Primeiro você deverá selecionar o destinatário!"), ui::captions::atencao());
    EdtCdDestinatario->setFocus();
    return;
  }
  if (m_estado.notaCarregadaDoXML) {
    ui::information(QStringLiteral("O referenciamento já fora feito na hora da importação do Xml!"),
                    ui::captions::informacao());
    return;
  }
  subirTelaReferenciamento(EdtCdDestinatario->text().trimmed().toInt(), edtRazaoSocial->text(), QString());
}

// A disabled reference button counts as success and opens nothing. Otherwise the result is that of
// referenciarNotaDevolucao, or true when no launch number was given.
bool TFrmDestinatario::subirTelaReferenciamento(int codigoPessoa, const QString& nome, const QString& lancamento) {
  if (!BtnReferenciamento->isEnabled()) return true;
  // Created once and reused, so the recipient and launch fields are written again on each opening.
  if (!m_referencias) {
    TFormReferenciamento::Ambiente a{m_c, m_estado.listas, [this] { return CbxNatureza->currentIndex(); },
                                     [this](int vendedor) { vendedorDaReferencia(vendedor); }};
    m_referencias = new TFormReferenciamento(std::move(a), codigoPessoa, this);
  }
  TFormReferenciamento& f = *m_referencias;
  f.EdtCodigo->setText(QString::number(codigoPessoa));
  f.EdtRazao->setText(nome);
  bool resposta = true;
  if (lancamento.isEmpty()) {
    f.EdtLancto->clear();
  } else {
    f.chkCredito->setChecked(false);
    f.chkCredito->setEnabled(false);
    f.EdtLancto->setText(lancamento);
    resposta = f.referenciarNotaDevolucao(lancamento);
  }
  const int n = CbxNatureza->currentIndex();
  const bool devolucao = n == 1 || n == 2;
  f.chkCredito->setVisible(devolucao);
  if (!devolucao) f.chkCredito->setChecked(false);
  f.chkBuscarLancamento->setEnabled(devolucao);
  f.chkBuscarLancamento->setChecked(true);
  const bool temReferencias = m_estado.listas.listaDeReferenciamento && !m_estado.listas.listaDeReferenciamento->empty();
  // Page 0 when references already exist, page 1 when the list is absent or empty.
  f.pgcReferenciamento->setCurrentIndex(temReferencias ? 0 : 1);
  ui::runModal(f);
  activateWindow();  // back from the references, the keys come here again
  return resposta;
}

void TFrmDestinatario::vendedorDaReferencia(int vendedor) {
  for (int i = 0; i < CbxVendedor->count(); ++i) {
    // The code follows the bar: "Nome | 12" gives 12. With no match the header keeps its seller.
    if (CbxVendedor->itemText(i).section(u'|', 1, 1).trimmed().toInt() != vendedor) continue;
    CbxVendedor->setCurrentIndex(i);
    m_estado.cabecalho.codigoVendedor = codigoDoVendedor();
    if (lojaNaRegra("vendedorDaReferencia")) CbxVendedor->setEnabled(false);
    return;
  }
}

// False until the reference window has been created; a ticked but disabled chkConsignado does not
// count.
bool TFrmDestinatario::aguardandoVenda() const {
  return m_referencias && m_referencias->chkConsignado->isEnabled() && m_referencias->chkConsignado->isChecked() &&
         m_referencias->chkAguardandoVenda->isChecked();
}
