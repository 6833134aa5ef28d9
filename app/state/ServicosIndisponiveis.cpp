/*
 * Implements several service interfaces in one object, which servicos() hands out under each of
 * their pointers. Most commands end in avisar, which puts the function's name into a single
 * message, while queries answer a fixed value without a dialog. The exceptions do real work: the
 * mirror files are deleted, the fiscal folders are created, and confirmar first runs the payment
 * window when one was set.
 */
#include "app/state/ServicosIndisponiveis.h"

#include <QDir>
#include <QFile>

#include "platform/ui/MessageService.h"

QString nomeDoComando(ComandoVenda c) {
  switch (c) {
    case ComandoVenda::ExcluirItem: return QStringLiteral("Excluir Item");
    case ComandoVenda::Prevenda: return QStringLiteral("Pré-venda");
    case ComandoVenda::Comanda: return QStringLiteral("Comanda");
    case ComandoVenda::Pedido: return QStringLiteral("Transformar Pedido em NFC-e");
    case ComandoVenda::IdentificarConsumidor: return QStringLiteral("Incluir ou alterar o CPF para NFC-e");
    case ComandoVenda::AlterarValorUnitario: return QStringLiteral("Alterar o valor unitário do item");
    case ComandoVenda::LancamentosSelecionados: return QStringLiteral("Lançamentos selecionados");
    case ComandoVenda::DesbloquearComanda: return QStringLiteral("Desbloquear Comanda (catraca)");
    case ComandoVenda::AlterarCfopItens: return QStringLiteral("Alterar todos os CFOP dos itens");
    case ComandoVenda::ExibirDescontoPrevenda: return QStringLiteral("Exibir o desconto atribuido na pré-venda");
    case ComandoVenda::IniciarNFe: return QStringLiteral("Iniciar NF-e");
    case ComandoVenda::ConcatenarTextoServico: return QStringLiteral("Concatenar texto serviço");
    case ComandoVenda::DescontoEmValor: return QStringLiteral("Desconto em valor");
    case ComandoVenda::ZerarPisCofins: return QStringLiteral("Zerar valor do Pis e Cofins de todos os produtos");
    case ComandoVenda::DescontoIcmsX20: return QStringLiteral("Gerenciar desconto ICMS CST x20");
    case ComandoVenda::SalvarNFe: return QStringLiteral("Salvar NF-e");
    case ComandoVenda::RecalcularTributos: return QStringLiteral("Recálculo dos tributos dos itens");
    case ComandoVenda::EditarTotais: return QStringLiteral("Edição dos totais da NF-e");
  }
  // Reached when a value has no case above; executar would then show the message with an empty
  // name between the quotes. Without a default case, a compiler that checks enum switches can
  // point out a command added without a label.
  return QString();
}

bool PagamentoDaVenda::temCartaoAutorizado() const {
  if (valorCartao <= Currency()) return false;
  for (const QString& a : autorizacoesCartao)
    if (!a.trimmed().isEmpty()) return true;
  return false;
}

ServicosIndisponiveis::ServicosIndisponiveis(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {}

QString ServicosIndisponiveis::texto(const QString& funcao) {
  return QStringLiteral("A função \"%1\" ainda não está disponível nesta versão do Quelvar.\n"
                        "Nada foi feito.")
      .arg(funcao);
}

void ServicosIndisponiveis::avisar(const QString& funcao) {
  ui::information(texto(funcao), ui::captions::atencao());
}

// The pointers refer to this object and carry no ownership, so it must outlive each copy of the
// returned structure.
Servicos ServicosIndisponiveis::servicos() {
  Servicos s;
  s.venda = this;
  s.emissao = this;
  s.impressao = this;
  s.pagamento = this;
  s.dialogos = this;
  s.documentos = this;
  return s;
}

// The state is left untouched, so the sale stays as it was before the command.
void ServicosIndisponiveis::executar(ComandoVenda comando, EstadoPrincipal&) { avisar(nomeDoComando(comando)); }

void ServicosIndisponiveis::excluirArquivosEspelho() {
  // QFile::remove returns false for a file that is not there and the result is ignored, so the
  // call can be repeated freely.
  for (const char* nome : {"EspelhoNF.txt", "EspelhoNFDest.txt"}) QFile::remove(QDir(m_pasta).filePath(QLatin1String(nome)));
}

// A false from pagarVenda ends the confirmation here without a further message; a true, or no
// payment window set, goes on to the notice. The pointer is not owned, so the window must outlive
// its use here or be reset to null through definirPagamentoDaVenda.
void ServicosIndisponiveis::confirmar(EstadoPrincipal& estado, int) {
  // The sale is paid in the payment window when it exists; the note itself is not issued yet.
  if (m_pagamentoDaVenda && !m_pagamentoDaVenda->pagarVenda(estado)) return;
  avisar(QStringLiteral("Confirmar"));
}
void ServicosIndisponiveis::mostrarProximoNumero(EstadoPrincipal&) { avisar(QStringLiteral("Número da próxima nota")); }
// This is a question put by the caller and not an operator's command, so it answers without a
// dialog.
bool ServicosIndisponiveis::lancamentoSemFinanceiro(const EstadoPrincipal&) { return false; }
void ServicosIndisponiveis::abrirVeiculoNovo() { avisar(QStringLiteral("Detalhamento de veículo novo")); }

// A folder that cannot be made does not stop the start-up: the step that writes there says so.
void ServicosIndisponiveis::criarPastasNFe() { ::criarPastasNFe(m_pasta); }

void ServicosIndisponiveis::abrirGavetaDinheiro() { avisar(QStringLiteral("Abrir gaveta do dinheiro")); }
void ServicosIndisponiveis::imprimirCancelamentoNFCe(const EstadoPrincipal&) {
  avisar(QStringLiteral("Impressão do cancelamento da NFC-e"));
}
void ServicosIndisponiveis::reimprimirUltimaNFCe() { avisar(QStringLiteral("Reimprimir a última NFC-e")); }
void ServicosIndisponiveis::definirImpressora() { avisar(QStringLiteral("Definir impressora...")); }
void ServicosIndisponiveis::mostrarJanelaPagamento(EstadoPrincipal&) { avisar(QStringLiteral("Formas de Pagamento")); }
// The caller's window title serves as the function name, so the notice names the release that was
// asked for; the state and the action number are not used.
void ServicosIndisponiveis::abrirJanelaLiberacao(EstadoPrincipal&, int, const QString& titulo) { avisar(titulo); }
void ServicosIndisponiveis::mostrarDeclaracaoImportacao() { avisar(QStringLiteral("Formulário de Importação")); }
void ServicosIndisponiveis::abrirOutrasOpcoes(bool) { avisar(QStringLiteral("Outras opções")); }
