#pragma once
// "Referenciamento de notas para devolução ou complemento": the documents a note refers to, found
// by their sale number or typed in (access key, ECF coupon, paper note). The grid is the working list;
// only the confirmation replaces the sale's reference list. Each refusal is a message and leaves the
// grid and the list as they were.
#include <QDialog>

#include <functional>

#include "domain/model/DocumentosVenda.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
struct TListasVenda;
namespace db {
class Connection;
}

class TFormReferenciamento : public QDialog {
  Q_OBJECT
 public:
  struct Ambiente {
    db::Connection& conexao;
    TListasVenda& listas;            // the sale's, whose reference list the confirmation writes
    std::function<int()> natureza;   // the header's nature index
    std::function<void(int)> vendedorDaNota;  // the header's seller set from a referenced sale
  };
  // The recipient code of the search and whether "Retorno Consignado" is offered are set here, once.
  TFormReferenciamento(Ambiente ambiente, int codigoDestinatario, QWidget* pai = nullptr);

  QLineEdit *EdtCodigo, *EdtRazao;
  QCheckBox *chkConsignado, *chkAguardandoVenda, *chkCredito;
  QPushButton* btnConfirmarC;
  QTabWidget* pgcReferenciamento;
  QWidget *tsDados, *tsBuscar, *tsNF;
  QTableWidget* StringGrid1;
  QLineEdit *EdtLancto, *edtDestinatario;
  QPushButton* BtnAdicionar;
  QCheckBox* chkBuscarLancamento;
  QComboBox *cbbTipo, *cbbModelo, *cbbUF;
  QLineEdit *edtChaveAcesso, *edtSerie, *edtCodigoMunicipio, *edtNumeroNota, *EdtEmissao, *edtCupomFiscal, *edtCNPJ;
  QPushButton* btnChaveAcesso;

  // Looks the sale up and adds it to the grid; false with its message when it cannot.
  bool referenciarNotaDevolucao(const QString& numero);
  void adicionarReferenciamentoNaLista(const TNotaReferenciada& nota);

  void BtnAdicionarClick();
  void btnChaveAcessoClick();
  void btnConfirmarCClick();
  void cbbTipoChange();
  void excluirLinha(int linha);

 private:
  void criarTela();
  void criarAbaBuscar();
  void criarAbaDigitar();
  void criarAtalhos();
  bool complementoRecusado();
  bool duplicado(const QString& numero);
  int ultimaLinha() const;
  void celula(int linha, int coluna, const QString& texto);
  QString celula(int linha, int coluna) const;
  void novaLinha();
  QString textoCredito() const;
  void aplicarCredito();
  void habilitar(QWidget* w, bool ligado);
  void limparDigitacao();
  void focarLancto();
  void listaDaGrade();

  Ambiente m_a;
};
