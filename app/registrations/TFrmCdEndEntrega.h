#pragma once
// The delivery addresses of the NF-e recipient, opened from the header form's "Endereço Entrega":
// register, change and delete them, and choose one as the note's delivery place ("Selecionar"),
// which hands it to `escolher` and closes the window.
#include "app/registrations/AmbienteCadastro.h"
#include "app/registrations/TFrmMdCadastro.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/registrations/EnderecosEntrega.h"

#include <functional>

class TFrmCdEndEntrega : public TFrmMdCadastro {
  Q_OBJECT
 public:
  using Escolha = std::function<bool(const TEnderecoEntrega&)>;
  TFrmCdEndEntrega(AmbienteCadastro& ambiente, int codigoDestinatario, const QString& nomeDestinatario,
                   Escolha escolher, QWidget* parent = nullptr);
  ~TFrmCdEndEntrega() override;

  QPushButton *BitBtn1, *SpdBtnCEP;
  QLabel* LblCmbConsulta;
  QLineEdit *edtcdDestinatario, *edtDestinatario, *EdtNome, *EdtCdMunicipio, *EdtEndereco, *EdtNumero, *EdtCep,
      *EdtComplemento, *EdtBairro, *EdtEmail, *EdtTelContato, *edtCnpj, *edtIE;
  QComboBox *CbxEstado, *CbxCidade;

  void abrirConsulta();
  void mostrarRegistro();
  void selecionarEnderecoEntrega();

  void BtnMdNovoClick() override;
  void BtnMdSalvarClick() override;
  void BtnMdAlterarClick() override;
  void BtnMdExcluirClick() override;
  void BtnMdCancelarClick() override;
  void BtnMdPrimeiroClick() override;
  void BtnMdProximoClick() override;
  void BtnMdAnteriorClick() override;
  void BtnMdUltimoClick() override;
  void PgCtrolMdCadastroChange() override;
  void DBGrid1DblClick() override;
  void SpdBtnCEPClick();

 private:
  void montarDados();
  void carregarCidades(const QString& uf);
  void escolherEstado(const QString& uf);
  void liberarCampos(bool liberar);
  void mostrarPadrao();
  bool documentoValido();
  EnderecoEntregaPessoa doFormulario() const;
  const EnderecoEntregaPessoa* atual() const;

  AmbienteCadastro& m_amb;
  int m_codigo;
  QString m_nome;
  Escolha m_escolher;
  QList<EnderecoEntregaPessoa> m_lista;
};
