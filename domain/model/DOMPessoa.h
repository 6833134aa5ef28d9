/*
 * Plain data holders for the parties, which the data layer fills and other code reads. The roles
 * derive from one person class, which owns its parts through unique pointers and therefore cannot
 * be copied. Telephones are the exception to plain storage: they come from a loader function when
 * first asked for, so the loader has to be set before that.
 */
#pragma once
// The ERP's parties: person with its natural- or legal-person part, address, telephones and
// region; the customer, supplier, manufacturer and employee roles; the loyalty factor.
#include "domain/model/Lista.h"
#include "platform/core/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

enum class TTipoPessoa {
  tpCliente, tpFuncionario, tpFornecedor, tpFabricante, tpCartao, tpFilial, tpTransportador, tpCredor, tpPaciente
};

// Holds the details of both kinds of person side by side; isPessoaFisica in TPessoa tells which
// kind applies.
struct TPessoaFisicaJuridica {
  QString nmContato;
  QString dsInscricaoEstadual;
  QString dsTelefContato;
  QString nmRazao;
  QString dsNaturalidade;
  QDateTime dtNascimento;
  QString dsCPF;
  QString dsRamalContato;
  QString dsIdentidade;
  QString CGC;
};

struct TEndereco {
  QString dsCidade;
  int cdMunicipio = 0;
  QString nmLogradouro;
  QString nrNumero;
  QString dsBairro;
  int cdCidade = 0;
  QString dsCep;
  int cdBairro = 0;
  int cdPessoa = 0;
  QString dsComplemento;
  QString dsUF;
  double taxaEntrega = 0;
  QString nomePessoa;
  QString telefone;
  QString pontoDeReferencia;
  int nrPedidoApp = 0;
  QString CpfCnpj;
};

struct TTelefone {
  QString numero;
  QString tipo;
  QString ddd;
};

struct TRegiao {
  QString dsRegiao;
  int cdRegiao = 0;
};

struct TFator {
  Currency vlFator;
  QString dsFator;
  int idFator = 0;
  int diasExpiracao = 0;
};

struct TPermissao {
  int codigoPermissao = 0;
  QChar letraTipoPermissao;
};

struct TDOMTipoCliente {
  int codigo = 0;
  QString tipo;
};

// Address and personal details exist from construction, so they can be filled directly, while
// regiao starts null and has to be tested before use.
class TPessoa {
 public:
  // Reads a person's telephones; set by the data layer so that the list loads on first use.
  using CarregadorTelefones = std::function<Lista<TTelefone>(int cdPessoa)>;

  TPessoa() : pessoaFisicaJuridica(std::make_unique<TPessoaFisicaJuridica>()) {}
  // Virtual so that a customer or supplier deleted through a TPessoa pointer also releases its own
  // members.
  virtual ~TPessoa() = default;
  TPessoa(const TPessoa&) = delete;
  TPessoa& operator=(const TPessoa&) = delete;

  const QString& CPF_CNPJ() const { return F_CPF_CNPJ; }
  // Trims outer spaces only; dots, dashes and slashes stay, so compare numbers in the same format.
  void setCPF_CNPJ(const QString& v) { F_CPF_CNPJ = v.trimmed(); }

  // Loaded on the first read and kept; later reads give the same list.
  const Lista<TTelefone>& telefones();
  // Setting a loader does not discard a list that has already been read.
  void setCarregadorTelefones(CarregadorTelefones c) { F_carregador = std::move(c); }

  QString nome;
  int codigo = 0;
  std::unique_ptr<TEndereco> endereco = std::make_unique<TEndereco>();
  QString razaoSocial;
  bool isPessoaFisica = false;
  // Every role starts as tpCliente, since no derived class here changes it; code that builds a
  // supplier or employee has to set it.
  TTipoPessoa tipoPessoa = TTipoPessoa::tpCliente;
  QString telefone;
  std::unique_ptr<TPessoaFisicaJuridica> pessoaFisicaJuridica;
  QString flag;
  int cdImportacao = 0;
  QString apelido;
  bool ativo = false;
  QDateTime dtCadastro;
  QDateTime dtAlteracao;
  QString dsObservacao;
  QString dsInscricaoEstadual;
  QString dsEmailNFE;
  QString nomeFuncionario;
  QString dsEmail;
  QString formaRecebimento;
  QString dsHomePage;
  QString dsUsuario;
  double vlComissao = 0;
  bool dsIndIEDest = false;
  QString dsMotivo;
  QString dsRestricao;
  QDateTime dtNascimento;
  std::unique_ptr<TRegiao> regiao;

 private:
  QString F_CPF_CNPJ;
  // Empty means not yet read, which differs from a list that was read and holds no telephones.
  std::optional<Lista<TTelefone>> F_telefones;
  CarregadorTelefones F_carregador;
};

class TFuncionario : public TPessoa {
 public:
  QString senha;
  QString usuario;
  Currency descontoMaximo;
  Lista<TPermissao> permissoes;
};

// A customer declares its own apelido, dsMotivo and regiao, apart from the person's.
class TCliente : public TPessoa {
 public:
  bool isAtacado = false;
  double descontoPercentual = 0;
  // Hides the person's member of the same name. Code holding a TPessoa reference sees the other
  // one, so a value set here does not appear there; regiao and dsMotivo below behave alike.
  QString apelido;
  QString observacaoPrevenda;
  QDateTime dtFidelizacao;  // invalid when not a member
  int tipoPremioFidelizacao = 0;
  // Another name for tipoPremioFidelizacao, with no storage of its own.
  int tioPremioFidelizacao() const { return tipoPremioFidelizacao; }
  void setTioPremioFidelizacao(int v) { tipoPremioFidelizacao = v; }
  // This and the next three pointers start null.
  std::unique_ptr<TFator> fator;
  std::unique_ptr<TDOMTipoCliente> tipoCliente;
  std::unique_ptr<TFuncionario> vendedor;
  std::unique_ptr<TRegiao> regiao;
  QString dsMotivo;
  bool restricao = false;
  bool atacado = false;
  QString localizacao;
  QString dsPrevenda;
  double vlDescPrazo = 0;
  double vlDescVista = 0;
  bool somenteAVista = false;
  bool faturaUnica = false;
  int cdMatriz = 0;
  QString nrCartao;
  bool naoEmiteBoleto = false;
  QString dsIsento;
  QString dsInscricaoMunicipal;
  QString _dsIndIEDest;
  int cdTabelaPreco = 0;
};

class TFornecedor : public TPessoa {
 public:
  QString formaPagamento;
  // Text, because dao::mapearFreteFornecedor replaces the stored number with its name, such as 1
  // with FOB.
  QString TipoFreteFornecedor;
  Currency descontoMaximoPessoaJuridica;
  Currency descontoMaximoPessoaFisica;
  QString dsFlag;
};

class TFabricante : public TPessoa {};
