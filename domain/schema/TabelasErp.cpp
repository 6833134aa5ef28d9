// The ERP's tables as the program reads and writes them. The columns that an older ERP
// database lacks are not here: the schema upgrade adds them (AtualizacaoEsquema.cpp).
#include "domain/schema/Migracoes.h"
#include "domain/schema/Ddl.h"

namespace esquema {

namespace {

// Pessoa is created before the tables that reference it. P_Fisica, P_Juridica, Funcionario,
// Cliente and Fornecedor use cdPessoa as both primary and foreign key, so a person has at most one
// row in each, may be client and supplier at once, and loses those rows by cascade. Endereco also
// cascades but allows several rows per person. Telefone, EnderecoEntrega, Senha and Cartao hold
// cdPessoa without a reference, so deleting the person leaves their rows. Literals with no comma
// between them join into one statement, and a comma ends it. Words in braces are placeholders, not
// SQL types.
const QStringList kPessoas = {
    "CREATE TABLE Pessoa (cdPessoa INTEGER NOT NULL PRIMARY KEY, nmPessoa VARCHAR(60) NOT NULL DEFAULT '', "
    "Ser VARCHAR(1) NOT NULL DEFAULT 'C', Existir VARCHAR(1) NOT NULL DEFAULT 'F', dsAtivo VARCHAR(1) NOT NULL DEFAULT 'S', "
    "dsMemo TEXT, dsEmailNfe VARCHAR(100), dtCadastro {datetime}, dtAlteracao {datetime})",
    "CREATE TABLE P_Fisica (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "dsCPF VARCHAR(14), dsIdentidade VARCHAR(20), dsNaturalidade VARCHAR(60), dsInscricaoEstadual VARCHAR(20), "
    "dtNascimento {datetime})",
    "CREATE TABLE P_Juridica (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "CGC VARCHAR(18), nmRazao VARCHAR(60), nmContato VARCHAR(60), dsInscricaoEstadual VARCHAR(20))",
    "CREATE TABLE Regiao (cdRegiao INTEGER NOT NULL PRIMARY KEY, dsRegiao VARCHAR(50) NOT NULL DEFAULT '')",
    "CREATE TABLE fator (idFator INTEGER NOT NULL PRIMARY KEY, dsFator VARCHAR(50) NOT NULL DEFAULT '', "
    "vlFator {money} NOT NULL DEFAULT 0, diasExpiracao INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE Funcionario (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "nmFuncionario VARCHAR(60), vlDescontoMaximo {money})",
    "CREATE TABLE Cliente (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "vlDescVista {float}, vlDescPrazo {float}, dsAtacado VARCHAR(1), idFator INTEGER, dsIsento VARCHAR(1), "
    "dtFidelizacao {datetime}, cdTabelaPreco INTEGER, dsPreVenda VARCHAR(200), dsRestricao VARCHAR(1), "
    "dsMotivo VARCHAR(200), cdRegiao INTEGER, cdPessoa_1 INTEGER, nrLimiteCredito {float})",
    "CREATE TABLE Fornecedor (cdPessoa INTEGER NOT NULL PRIMARY KEY REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "DescontoMaxPFisica {money}, DescontoMaxPJuridica {money}, dsFormaPagamento VARCHAR(50), "
    "TipoFreteFornecedor VARCHAR(10), dsFlag VARCHAR(1))",
    "CREATE TABLE Bairro (cdBairro INTEGER NOT NULL PRIMARY KEY, dsBairro VARCHAR(60), vlTaxa {float})",
    "CREATE TABLE Endereco (cdEndereco {id}, cdPessoa INTEGER NOT NULL REFERENCES Pessoa(cdPessoa) ON DELETE CASCADE, "
    "nmLogradouro VARCHAR(100), nrNumero VARCHAR(15), dsComplemento VARCHAR(100), dsBairro VARCHAR(60), "
    "cdBairro INTEGER, dsCidade VARCHAR(60), cdCidade VARCHAR(10), dsUF VARCHAR(2), dsCEP VARCHAR(10), "
    "cdMunicipio VARCHAR(10))",
    "CREATE INDEX ix_Endereco_cdPessoa ON Endereco (cdPessoa)",
    "CREATE TABLE Telefone (cdTelefone INTEGER NOT NULL PRIMARY KEY, cdPessoa INTEGER NOT NULL, "
    "nmTelefone VARCHAR(20), dsTelefone VARCHAR(30), nrDDD VARCHAR(3))",
    "CREATE TABLE EnderecoEntrega (id {id}, cdPessoa INTEGER NOT NULL, nmLogradouro VARCHAR(100), "
    "nrNumero VARCHAR(15), dsBairro VARCHAR(60), dsCidade VARCHAR(60), dsUF VARCHAR(2), dsCEP VARCHAR(10))",
    "CREATE TABLE Senha (dsNome VARCHAR(30) NOT NULL PRIMARY KEY, dsSenha VARCHAR(200) NOT NULL, cdPessoa INTEGER)",
    "CREATE TABLE Permissao (dsNome VARCHAR(30) NOT NULL, nrTag VARCHAR(10) NOT NULL, dsIncluir VARCHAR(1), "
    "dsAlterar VARCHAR(1), dsExcluir VARCHAR(1), dsVisualizar VARCHAR(1), dsImprimir VARCHAR(1), dsBaixa VARCHAR(1), "
    "PRIMARY KEY (dsNome, nrTag))",
    "CREATE TABLE Cartao (cdPessoa INTEGER NOT NULL PRIMARY KEY, nmCartao VARCHAR(60))",
};

// Produto holds its group, unit, fiscal class and tax codes in plain columns without foreign keys,
// so the database accepts a cdGrupo that does not exist. Only ItePromocao is tied to Produto: one
// row per product, deleted with it, so Produto must be created first. Formula allows many rows per
// product, hence its index, and they stay when the product goes. Many price and cost columns have
// DEFAULT 0 without NOT NULL: leaving one out of an insert stores 0, while writing null stores
// null, so readers must expect both.
const QStringList kProdutos = {
    "CREATE TABLE Estado (dsUf VARCHAR(2) NOT NULL PRIMARY KEY, nmEstado VARCHAR(30) NOT NULL, cdUF INTEGER NOT NULL, "
    "nrIcms {float} NOT NULL DEFAULT 0, nrISS {float} NOT NULL DEFAULT 0, Icms_Revenda {float} NOT NULL DEFAULT 0, "
    "nrFCP {float} NOT NULL DEFAULT 0)",
    "CREATE TABLE CFOP (cdCFOP VARCHAR(5) NOT NULL PRIMARY KEY, dsCFOP VARCHAR(200) NOT NULL DEFAULT '', "
    "FL_AlterarEstoque INTEGER)",
    "CREATE TABLE Aliquotas (dsCodTributacao VARCHAR(5) NOT NULL PRIMARY KEY, dsDescricao VARCHAR(60), "
    "vlValor {float} NOT NULL DEFAULT 0, dsFlag VARCHAR(1) NOT NULL DEFAULT 'C', nrReducao {float} NOT NULL DEFAULT 0, "
    "vlAliquotaReduzida {float} NOT NULL DEFAULT 0, dsICMSCombatePobreza {float} NOT NULL DEFAULT 0, "
    "nrPIS {float} NOT NULL DEFAULT 0, nrCOFINS {float} NOT NULL DEFAULT 0, cstPIS VARCHAR(2), cstCOFINS VARCHAR(2), "
    "nrCreditoSimples {float} NOT NULL DEFAULT 0)",
    "CREATE TABLE AliquotasIPI (id {id}, dsCodTributacao VARCHAR(5) NOT NULL, vlValor {float} NOT NULL DEFAULT 0)",
    "CREATE TABLE CodigoST (cdCodigoST VARCHAR(4) NOT NULL PRIMARY KEY, dsCodigoST VARCHAR(200))",
    "CREATE TABLE Unidade (dsUnidade VARCHAR(6) NOT NULL PRIMARY KEY, dsDescricaoUnidade VARCHAR(40), "
    "fracionado INTEGER NOT NULL DEFAULT 0, numero INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE Grupo (cdGrupo INTEGER NOT NULL PRIMARY KEY, nmGrupo VARCHAR(50) NOT NULL DEFAULT '', "
    "dsAtivoVOSKComanda INTEGER NOT NULL DEFAULT 0, vlComissao {float} NOT NULL DEFAULT 0)",
    "CREATE TABLE SubGrupo (cdSubGrupo INTEGER NOT NULL PRIMARY KEY, nmSubGrupo VARCHAR(50) NOT NULL DEFAULT '', "
    "cdGrupo INTEGER)",
    "CREATE TABLE ClFiscal (cdCodigo INTEGER NOT NULL PRIMARY KEY, cdClassificacao VARCHAR(10) NOT NULL DEFAULT '', "
    "dsClassificacao VARCHAR(200), vlTaxa {float} NOT NULL DEFAULT 0, cdCEST VARCHAR(7), MemoNCM TEXT)",
    "CREATE TABLE clServico (cdCodigo INTEGER NOT NULL PRIMARY KEY, cdClassificacao VARCHAR(10) NOT NULL DEFAULT '', "
    "dsClassificacao VARCHAR(200), MemoNCM TEXT)",
    "CREATE TABLE Fci (cdProduto INTEGER NOT NULL PRIMARY KEY, cdControleFCI VARCHAR(36))",
    "CREATE TABLE Produto (cdProduto INTEGER NOT NULL PRIMARY KEY, nmProduto VARCHAR(120) NOT NULL DEFAULT '', "
    "dsProdutoNota VARCHAR(120), dsUnidade VARCHAR(6), dsAtivo VARCHAR(1) NOT NULL DEFAULT 'S', dsTIPO_ITEM VARCHAR(2) DEFAULT '00', "
    "tipoComposicao INTEGER NOT NULL DEFAULT 0, cdFabricante VARCHAR(20), cEAN VARCHAR(14), dsReferencia VARCHAR(30), "
    "cdCodigoDic VARCHAR(30), dsPrateleira VARCHAR(20), dsEspecificacao TEXT, cdGrupo INTEGER, cdSubGrupo INTEGER, "
    "cdPessoa INTEGER, cdPessoa_1 INTEGER, cdClassificacaoFiscal INTEGER, dsCodTributacao VARCHAR(5), "
    "dsSituacaoTributaria VARCHAR(4), cdIPI VARCHAR(5), "
    "nrQtdReal {float} NOT NULL DEFAULT 0, nrQtdContab {float} NOT NULL DEFAULT 0, nrQtdMinima {float} DEFAULT 0, "
    "nrQtdMaxima {float} DEFAULT 0, nrQtdAtacarejo {float} DEFAULT 0, "
    "vlPreco {float} NOT NULL DEFAULT 0, vlPrecoNovo {float} DEFAULT 0, vlAtacado {float} DEFAULT 0, vlAtacadoNovo {float} DEFAULT 0, "
    "vlCompra {float} DEFAULT 0, vlCompra_Antes {float} DEFAULT 0, vlCustoMedio {float} DEFAULT 0, vlCustoAvulso {float} DEFAULT 0, "
    "nrCustoFinal_v {float} DEFAULT 0, nrCustoFinal_a {float} DEFAULT 0, nrCustoFinal_V_Antes {float} DEFAULT 0, "
    "nrCustoFinal_a_antes {float} DEFAULT 0, nrCustoAquisicao {money} DEFAULT 0, NrCustoFixo {float} DEFAULT 0, "
    "nrMarkup_A {float} DEFAULT 0, nrMarkup_V {float} DEFAULT 0, nrMarkup_A_Antes {float} DEFAULT 0, nrMarkup_V_Antes {float} DEFAULT 0, "
    "nrMargem {money} DEFAULT 0, nrMargemAtacado {money} DEFAULT 0, nrMargem_A_Antes {float} DEFAULT 0, nrMargem_V_Antes {float} DEFAULT 0, "
    "margTeorica {float} DEFAULT 0, NrOutrosImpostos {float} DEFAULT 0, nrIcms {float} DEFAULT 0, nrRedIcmsCompra {float} DEFAULT 0, "
    "nrIPI {float} DEFAULT 0, nrIcmsSub {float} DEFAULT 0, nrFrete {float} DEFAULT 0, MVAST {float} DEFAULT 0, MVASTRET {float} DEFAULT 0, "
    "FlagMVAST VARCHAR(1), ind_med VARCHAR(1), dsCFOPD VARCHAR(5), dsCFOPF VARCHAR(5), dsCFOPEntD VARCHAR(5), dsCFOPEntF VARCHAR(5), "
    "nrPeso {float} DEFAULT 0, nrPesoBruto {float} DEFAULT 0, dsEmbalagem VARCHAR(20), DISTRED {float} DEFAULT 0, "
    "dsOcultarLote VARCHAR(1), impressoraComanda VARCHAR(60), codPedidoOnLine INTEGER DEFAULT 0, nrDiasValidade VARCHAR(10), "
    "PesoVariado INTEGER NOT NULL DEFAULT 0, dsCaminho VARCHAR(255), cdAnvisa VARCHAR(13), cdSimpro VARCHAR(20), cdANP VARCHAR(9), "
    "MemoAdic TEXT, excluirProdutoFidelidade INTEGER DEFAULT 0, dtCadastro {datetime}, dtCompra {datetime}, dsDadosExemplo VARCHAR(1))",
    "CREATE TABLE ItePromocao (cdProduto INTEGER NOT NULL PRIMARY KEY REFERENCES Produto(cdProduto) ON DELETE CASCADE, "
    "dsPromocao VARCHAR(1) NOT NULL DEFAULT 'N', dsPromocaoAtacado VARCHAR(1) NOT NULL DEFAULT 'N', vlPreco {float} DEFAULT 0, "
    "vlAtacado {float} DEFAULT 0, dtInicio {datetime}, dtFim {datetime}, dtInicioAtacado {datetime}, dtFimAtacado {datetime})",
    "CREATE TABLE Formula (cdProduto INTEGER NOT NULL, cdProdFormula INTEGER NOT NULL, nrQtd {float} NOT NULL DEFAULT 0, "
    "nrOrdem {id})",
    "CREATE INDEX ix_Formula_cdProduto ON Formula (cdProduto)",
};

// A Lancto row is identified by dsLancamento, cdPessoa and dsStatus together, so one dsLancamento
// may recur with another person or status. IteLcto and Caixa repeat the three columns without a
// foreign key: a lookup by dsLancamento alone can mix entries, and deleting a Lancto row leaves
// theirs behind. The IteLcto index follows the same column order. Orcamento is keyed by a text
// number of up to seven characters, shared with at most one MemoOrcamento row and many
// IteOrcamento rows. SequenciaCodigo keeps one last number per table name, starting from 0.
const QStringList kMovimento = {
    "CREATE TABLE Lancto (dsLancamento VARCHAR(12) NOT NULL, cdPessoa INTEGER NOT NULL, dsStatus VARCHAR(1) NOT NULL, "
    "dtEmissao {datetime}, dtDataHora {datetime}, vlTotal {money} DEFAULT 0, dsCancelado VARCHAR(1), "
    "PRIMARY KEY (dsLancamento, cdPessoa, dsStatus))",
    "CREATE TABLE IteLcto (cdIteLcto {id}, dsLancamento VARCHAR(12) NOT NULL, cdPessoa INTEGER NOT NULL, "
    "dsStatus VARCHAR(1) NOT NULL, cdProduto INTEGER, nrQtd {float} DEFAULT 0, vlUnitario {float} DEFAULT 0)",
    "CREATE INDEX ix_IteLcto_lancto ON IteLcto (dsLancamento, cdPessoa, dsStatus)",
    "CREATE TABLE Caixa (cdCaixa {id}, dsLancamento VARCHAR(12), cdPessoa INTEGER, dsStatus VARCHAR(1), "
    "vlValor {money} DEFAULT 0, dsExtenso VARCHAR(60), dsCaixa VARCHAR(60), dtData {datetime})",
    "CREATE TABLE Orcamento (nrOrcamento VARCHAR(7) NOT NULL PRIMARY KEY, cdPessoa INTEGER, cdCliente INTEGER, "
    "vlValor {money} DEFAULT 0, nrDesconto {float} DEFAULT 0, dsFormatacao INTEGER, dsImpresso VARCHAR(1), "
    "nrObjeto INTEGER DEFAULT 0, dtEmissao {datetime}, dsVendaWeb VARCHAR(1), tipoPedido VARCHAR(1), "
    "vlTaxaEntrega {money} DEFAULT 0, cdMesa VARCHAR(10), dsLancamento_1 VARCHAR(12), dsEmUso VARCHAR(1))",
    "CREATE TABLE MemoOrcamento (nrOrcamento VARCHAR(7) NOT NULL PRIMARY KEY, dsMemo TEXT)",
    "CREATE TABLE IteOrcamento (cdIteLcto {id}, nrOrcamento VARCHAR(7) NOT NULL, nrItem INTEGER, cdProduto INTEGER NOT NULL, "
    "NrQtd {float} DEFAULT 0, vlPreco {float} DEFAULT 0, nrFatorConversao {float} DEFAULT 1, vlDesconto {float} DEFAULT 0, "
    "valorDesconto {float} DEFAULT 0, descontoItem {float} DEFAULT 0, dsServico TEXT, nrLote VARCHAR(20), "
    "dsMetragem VARCHAR(30), dsSituacao VARCHAR(1), dsCFOP VARCHAR(5))",
    "CREATE INDEX ix_IteOrcamento_nr ON IteOrcamento (nrOrcamento)",
    "CREATE TABLE IteVeiculo (cdIteVeiculo {id}, cdProduto INTEGER, dsChassi VARCHAR(17))",
    "CREATE TABLE Sequencial (cdCodigo INTEGER NOT NULL PRIMARY KEY, nrNota INTEGER NOT NULL DEFAULT 0, "
    "nrLancamento INTEGER NOT NULL DEFAULT 0, nrTef INTEGER NOT NULL DEFAULT 0, nrNotaD1 INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE SequencialNFC (cdCodigo INTEGER NOT NULL PRIMARY KEY, nrNota INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE LogEventos (idLog {id}, dtEvento {datetime}, hrEvento VARCHAR(8), dsEvento VARCHAR(180), "
    "dsLancamento VARCHAR(12), dsDocumento VARCHAR(12), vlValor {float}, cdUsuario INTEGER, cdOpcao VARCHAR(10))",
    "CREATE TABLE PREMIO (idPremio INTEGER NOT NULL PRIMARY KEY, idTipo INTEGER, cdProduto VARCHAR(15), "
    "vlValor {money} DEFAULT 0, dsPremio VARCHAR(60), nrPontos INTEGER NOT NULL DEFAULT 0, dtInicio {datetime}, dtFinal {datetime})",
    "CREATE TABLE TipoValorPremio (idTipo INTEGER NOT NULL PRIMARY KEY, dsTipo VARCHAR(10))",
    "CREATE TABLE UsoPontos (iduso {id}, idPremio INTEGER NOT NULL, cdPessoa INTEGER NOT NULL, "
    "dsLancamento VARCHAR(12), dsStatus VARCHAR(1), dtUso {datetime})",
    "CREATE TABLE Inventario (ANO INTEGER NOT NULL PRIMARY KEY, dsFlag VARCHAR(1))",
    "CREATE TABLE Ite_Inventario (id {id}, cdProduto INTEGER NOT NULL, nrQtdReal {float}, nrQtdContab {float}, "
    "vlCompra {float}, vlPreco {float}, vlCustoMedio {float}, dsAlteracao VARCHAR(1), dtData {datetime}, ano INTEGER NOT NULL, "
    "nrIPI {float}, nrFrete {float}, NRMARGEM {float}, NRICMS {float}, NRREDUCAO {float}, NROUTROSIMPOSTOS {float}, "
    "NRCUSTOFIXO {float}, NRICMSSUB {float}, NRMARGEMATACADO {float}, VLATACADO {float}, NRMARKUP_A {float}, "
    "NRMARKUP_V {float}, MARGTEORICA {float}, NRCUSTOAQUISICAO {float}, MVAST {float}, MVASTRET {float}, "
    "NRREDICMSCOMPRA {float}, DSICMSCOMBATEPOBREZA {float})",
    "CREATE INDEX ix_Ite_Inventario_ano ON Ite_Inventario (ano)",
    "CREATE TABLE InventarioProdutoErro (cdProduto INTEGER NOT NULL, Ano INTEGER NOT NULL)",
    "CREATE TABLE SequenciaCodigo (nmTabela VARCHAR(40) NOT NULL PRIMARY KEY, nrUltimo INTEGER NOT NULL DEFAULT 0)",
};

// The primary key together with the CHECK lets the table hold a single row: cdConfiguracao 2 fails
// the CHECK and a second 1 fails the key. Readers can therefore ask for cdConfiguracao = 1 without
// ordering or limiting. The statement creates the table empty, so a reader must still cope with
// finding no row. Apart from the key no column is NOT NULL, and only CasasPreco (2), CasasQtd (3)
// and ordemImpressaoPreVenda (0) have defaults, so the other settings are null until something
// writes them.
const QStringList kConfiguracao = {
    "CREATE TABLE configuracao (cdConfiguracao INTEGER NOT NULL PRIMARY KEY CHECK (cdConfiguracao = 1), "
    "dsCGC VARCHAR(20), dsRazaoSocial VARCHAR(60), nmEmpresa VARCHAR(50), dsInscricao VARCHAR(20), IEMunicipal VARCHAR(20), "
    "dsLogradouro VARCHAR(100), dsNumero VARCHAR(15), dsComplemto VARCHAR(100), dsBairro VARCHAR(100), dsCidade VARCHAR(60), "
    "dsUF VARCHAR(2), dsCEP VARCHAR(10), Codigo_Municipio VARCHAR(10), dstelefone VARCHAR(20), dsEmail VARCHAR(100), "
    "dsHomePage VARCHAR(100), tpEmpresa VARCHAR(1), Campo_17 VARCHAR(2), Campo_43 VARCHAR(2), campo_19 VARCHAR(50), "
    "Campo_8 VARCHAR(1), Campo_15 VARCHAR(1), campo_36 VARCHAR(2), campo_37 VARCHAR(10), Campo_6 VARCHAR(2), "
    "dsCSC VARCHAR(60), dsIdToken VARCHAR(10), tipoEnvioNFC INTEGER, dsDiasAtrazo INTEGER, dsPorcDesconto {float}, "
    "DescontoOS VARCHAR(1), dsBloqEstqNegativo VARCHAR(1), nrLimiteCredito {float}, dsMenPromocional VARCHAR(50), "
    "CasasPreco INTEGER DEFAULT 2, CasasQtd INTEGER DEFAULT 3, nrMaxQtd {float}, dsGaveta VARCHAR(1), LogoMarca {blob}, "
    "Campo_50 VARCHAR(1), dsProvedorNFSe VARCHAR(40), Certificado VARCHAR(200), nrSerieCertificado VARCHAR(60), "
    "nrSegundos VARCHAR(2), USUARIOPROXY VARCHAR(60), SENHAPROXY VARCHAR(200), PROXY VARCHAR(100), "
    "dsEnviaEmail VARCHAR(100), dsSenhaEmail VARCHAR(200), ordemImpressaoPreVenda INTEGER DEFAULT 0, "
    "NrOutrosImpostos {money}, BsCalcICMSSubst {money}, aliqIcmsSimples {float}, NrCustoFixo {money}, "
    "dsCaminhoCatraca VARCHAR(255), cdCodFtp VARCHAR(10), IpFTP VARCHAR(100), DsUsuarioFTP VARCHAR(60), "
    "DsSenhaFTP VARCHAR(200), dsDadosExemplo VARCHAR(1))",
};

// Configuration columns the login copies into the main form; flags the ERP keeps as bits are INTEGER.
const QStringList kConfiguracaoLogin = {
    "ALTER TABLE configuracao ADD COLUMN campo_52 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN ControleBancario INTEGER",
    "ALTER TABLE configuracao ADD COLUMN Campo_4 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN nrQtdViaTef INTEGER",
    "ALTER TABLE configuracao ADD COLUMN CAMPO_16 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_27 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_47 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_56 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_21 VARCHAR(50)",
    "ALTER TABLE configuracao ADD COLUMN Campo_28 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_38 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN Campo_39 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN UsaVoskDelivery INTEGER",
    "ALTER TABLE configuracao ADD COLUMN dsMudaPreco VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN habilitaLoteValidade INTEGER",
    "ALTER TABLE configuracao ADD COLUMN Campo_49 VARCHAR(10)",
    "ALTER TABLE configuracao ADD COLUMN DescontoCliente INTEGER",
    "ALTER TABLE configuracao ADD COLUMN ConferenciaPrevenda INTEGER",
    "ALTER TABLE configuracao ADD COLUMN BloqueiaPrevenda INTEGER",
    "ALTER TABLE configuracao ADD COLUMN CAMPO_25 VARCHAR(50)",
    "ALTER TABLE configuracao ADD COLUMN CAMPO_18 VARCHAR(50)",
    "ALTER TABLE configuracao ADD COLUMN boAtacarejo INTEGER",
    "ALTER TABLE configuracao ADD COLUMN Campo_34 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN campo_33 VARCHAR(1)",
    "ALTER TABLE configuracao ADD COLUMN danfeDuasLinhas INTEGER",
    "ALTER TABLE configuracao ADD COLUMN campo_45 VARCHAR(1)",
};

// The cash-register openings of each day and shift.
const QStringList kAbreCupom = {
    "CREATE TABLE AbreCupom (cdAbreCupom {id}, cd_Caixa INTEGER, dtCaixa {date}, cdPessoa INTEGER, "
    "cdTurno INTEGER, dsStatus VARCHAR(1))",
    "CREATE INDEX ix_AbreCupom_caixa ON AbreCupom (cd_Caixa, dtCaixa)",
};

}  // namespace

// Pairs each numbered step with one statement list. The one dependency between the steps is 1005,
// which alters the configuracao table that 1004 creates, so it has to run later; the foreign keys
// of the other lists stay inside their own list. The columns 1005 adds have neither default nor
// NOT NULL, so a configuration row that already exists reads null in them. The lambdas capture
// nothing and read the file's constant lists when a step runs, so building this list touches no
// database.
QList<db::Migration> migracoesTabelasErp() {
  return {
      {1001, QStringLiteral("Tabelas de pessoas"), [](db::Connection& c) { executarDdl(c, kPessoas); }},
      {1002, QStringLiteral("Tabelas de produtos e tributos"), [](db::Connection& c) { executarDdl(c, kProdutos); }},
      {1003, QStringLiteral("Tabelas de movimento"), [](db::Connection& c) { executarDdl(c, kMovimento); }},
      {1004, QStringLiteral("Tabela de configuração"), [](db::Connection& c) { executarDdl(c, kConfiguracao); }},
      {1005, QStringLiteral("Colunas da configuração lidas no login"),
       [](db::Connection& c) { executarDdl(c, kConfiguracaoLogin); }},
      {1006, QStringLiteral("Abertura do caixa"), [](db::Connection& c) { executarDdl(c, kAbreCupom); }},
  };
}

}  // namespace esquema
