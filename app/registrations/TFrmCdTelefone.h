#pragma once
// The telephone registry of one person, opened from the customer registry for the customer shown
// there (handed over with FormQueChamamouC and FormQueChamamouN before the window is created).
#include "app/registrations/TFrmMdCadastro.h"
#include "domain/registrations/Telefones.h"

namespace db {
class Connection;
}

void FormQueChamamouC(const QString& Texto1);  // the person's code, cut to 8 characters
void FormQueChamamouN(const QString& Texto2);  // the person's name, cut to 40 characters

class TFrmCdTelefone : public TFrmMdCadastro {
  Q_OBJECT
 public:
  TFrmCdTelefone(db::Connection& conexao, QWidget* parent = nullptr);

  QLineEdit *EdtCdPessoa, *EdtCodigo, *EdtNome, *EdtTelefone, *EdtRamal, *EdtTipo;

  void listarTelefones();
  void mostrarTelefone();

  void BtnMdNovoClick() override;
  void BtnMdSalvarClick() override;
  void BtnMdAlterarClick() override;
  void BtnMdExcluirClick() override;
  void BtnMdCancelarClick() override;
  void BtnMdProximoClick() override;
  void BtnMdAnteriorClick() override;
  void PgCtrolMdCadastroChange() override;
  void DBGrid1DblClick() override;

 private:
  void travar(bool travado);
  void desabilitarComandos();
  db::Connection& m_c;
  QList<TelefonePessoa> m_lista;
};
