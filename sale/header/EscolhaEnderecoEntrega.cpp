#include "sale/header/EscolhaEnderecoEntrega.h"

#include "domain/model/Destinatario2G.h"
#include "domain/model/ItemNF.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

bool selecionarEnderecoEntrega(ServicosTelaVenda& tela, const TEnderecoEntrega& endereco) {
  EstadoPrincipal& e = tela.estado();
  // The items were taxed for the state the recipient now has (its own or an earlier choice's).
  const QString ufTributacao = e.dest ? e.dest->_UF : QString();
  const bool comItens = !e.listaDeItensEstaVazia();
  if (comItens && ufTributacao.compare(endereco._uf, Qt::CaseInsensitive) != 0) {
    ui::warning(QStringLiteral("Somente poderemos selecionar um endereço cuja UF seja diferente da UF do destinatário, "
                               "antes de selecionar os produtos. A tributação é totalmente diferente para UFs "
                               "diferentes."),
                QStringLiteral("Aviso"));
    return false;
  }
  e.enderecoEntrega = std::make_unique<TEnderecoEntrega>(endereco);
  tributarNaUFDaEntrega(e);
  if (comItens) {
    for (auto& item : *e.listas.listaDeItensNF) item->_vICMSUFDest = item->_vICMSUFRemet = item->_vFCPUFDest = 0;
    tela.calcularTotaisNF();  // every item's taxes, the DIFAL and the totals with the note's discount
  }
  return true;
}

void tributarNaUFDaEntrega(EstadoPrincipal& e) {
  if (!e.dest || !e.enderecoEntrega) return;
  if (e.dest->_UFDestinatario.isEmpty()) e.dest->_UFDestinatario = e.dest->_UF;  // its own state, kept once
  e.dest->_UF = e.enderecoEntrega->_uf.toUpper();
  e.dest->_idDest = e.dest->_UF.compare(e.vEstado, Qt::CaseInsensitive) != 0 ? 2 : 1;
  e.cabecalho.destinatario.idDest = e.dest->_idDest;
}
