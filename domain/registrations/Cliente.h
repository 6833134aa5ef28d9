#pragma once
// One customer as the registry edits it: the rows of Pessoa, P_Fisica or P_Juridica, Cliente,
// Endereco and the first telephone. Texts are kept as typed; the save trims what it must.
#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The service contract of the installations that keep one per customer.
struct ContratoCliente {
  QString numero;
  QDate inicio, fim;
  int visitas = 0;
  int status = 0;  // "Sem Contrato", "Aberto", "Garantia", "A Cobrar", "Fechado", "Cancelado"
  QString equipamentos;
  int ramais = 0;
  QString outros;
  int tecnico = 0;
  int objeto = 0;
};

struct DadosCliente {
  int codigo = 0;
  QString nome;
  QDate desde;
  QString formaRecebimento;
  bool ativo = true;
  bool juridica = false;
  QString memo, homePage, email, emailNFe;
  double comissao = 0;
  bool naoContribuinte = false;

  QString cpf, identidade, apelido, inscricaoProdutor;
  QDate nascimento;  // null: the empty pattern
  QString cnpj, inscricaoEstadual, razao, contato, telefoneContato, ramalContato;

  int tipoCliente = 0;
  QString tipoVencimento = QStringLiteral("I");  // "I" normal, "2" base date, "3" days, "4" two dates
  double limiteCredito = 0;
  int diaVencimento = 0, diaVencimento2 = 0;
  int regiao = 0, vendedor = 0;
  QString motivo, localizacao, prevenda, cartao, inscricaoMunicipal;
  bool atacado = false, restricao = false, somenteVista = false, isento = false;
  double descontoVista = 0, descontoPrazo = 0;
  std::optional<int> matriz;
  bool faturaUnica = false, semBoleto = false;

  QString logradouro, numero, complemento, cep, bairro, cidade, cdMunicipio, uf;
  QString telefone, ramal, tipoTelefone;  // written on insert only

  std::optional<ContratoCliente> contrato;
};

// The nine texts that the participant register of the tax files reports, in slot order: name,
// CNPJ, CPF, state registration, municipality code, street, number, complement, district.
using FotoSped = std::array<QString, 9>;
FotoSped fotoSped(const DadosCliente& d);
// Field number of each slot in the register; slot 4 (state registration) is never recorded.
QString campoSped(int slot);
