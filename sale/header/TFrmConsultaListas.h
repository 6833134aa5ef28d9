#pragma once
// "Consulta lançamentos selecionados": the read-only view of what the sale on screen has brought in
// (recipient, kind of document, imported lists, delivery address). F12 or "[F12] Sair" closes it.
#include <QDialog>

#include "sale/header/ConteudoListas.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TFrmConsultaListas : public QDialog {
  Q_OBJECT
 public:
  TFrmConsultaListas(const EstadoPrincipal& estado, const OrigemConsultaListas& origem, QWidget* pai = nullptr);

  QLineEdit *edtDestinatario = nullptr, *edtTipoDocumento = nullptr, *edtTipoXML = nullptr, *edtFlag = nullptr,
            *edtCSC = nullptr;
  QTabWidget* pgcConsulta = nullptr;
  QTableWidget *sgPrevenda = nullptr, *sgPedidos = nullptr, *sgCupomFiscal = nullptr, *sgReferenciamento = nullptr,
               *sgDevolucao = nullptr;
  QPlainTextEdit* mmEndereco = nullptr;
  QPushButton* btnSair = nullptr;

 private:
  QLineEdit* campo(const char* nome, const char* rotulo);
  void montarAbas();
  void mostrar(const ConteudoListas& c);
};
