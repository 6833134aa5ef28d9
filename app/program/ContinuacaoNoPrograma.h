#pragma once
// The emission window's continue command in the running program: the sale on screen, the current
// payment and the login's settings read into the command's situation, and its prints done by the
// real parts (the DANFC-e on the receipt printer, the DANFE and the A4 DANFC-e through the NF-e
// component's reports, the exchange slip, the NF-e's e-mail). Prints whose subsystem this version does not have yet
// come from `vizinhos`; an unset one says plainly that it is not available.
#include <QDate>
#include <QString>

#include <functional>

#include "emission/followup/PassosContinuacao.h"

class ComponentesFiscaisLogin;
class EstacaoImpressao;
class RodapeNoPrograma;
class TFrmAguardaNFe;
struct EstadoPrincipal;
struct TConfiguracaoPrincipal;
class TPagamentoComposto;
namespace db {
class Connection;
}

struct VizinhosContinuacao {
  std::function<void()> confirmarCartoesDaVenda, imprimirDuplicatasLancamento;
  // `vinculado`: after the DANFC-e, linked to it on a fiscal printer.
  std::function<void(bool vinculado)> imprimirComprovantesTEFVenda;
  std::function<void(const DevolucaoContinuacao&)> imprimirComprovanteDevolucao;
  std::function<void(const ReciboContinuacao&)> imprimirReciboVenda;
};

struct ApoioContinuacao {
  std::function<const TConfiguracaoPrincipal*()> configuracao;
  std::function<ComponentesFiscaisLogin*()> componentes;
  std::function<TFrmAguardaNFe*()> janela;  // the emission window being continued
  std::function<bool()> notaServico;
  std::function<bool()> abaNFC;             // the counter tab is the active one
  QString pastaDoPrograma;
  std::function<bool()> especificacao;  // the sale screen's "Especificação" box is ticked
  const RodapeNoPrograma* rodape = nullptr;  // the DANFC-e footer and the call ticket of the sale
  std::function<bool(const EstadoPrincipal&)> lancamentoSemFinanceiro;  // the sale makes no financial entries
  db::Connection* conexao = nullptr;  // the main connection: the bank slips read and save through it
};

class ContinuacaoNoPrograma {
 public:
  ContinuacaoNoPrograma(EstacaoImpressao& estacao, ApoioContinuacao apoio) : m_estacao(estacao), m_apoio(std::move(apoio)) {}

  VizinhosContinuacao vizinhos;

  // What the emission's confirmation runs as its continue command.
  std::function<void(EstadoPrincipal&)> comando() {
    return [this](EstadoPrincipal& e) { continuar(e); };
  }
  void continuar(EstadoPrincipal& estado);

 private:
  EstacaoImpressao& m_estacao;
  ApoioContinuacao m_apoio;
};

// A note's XML printed through the NF-e component: the DANFE (`nfe`), else the DANFC-e on the receipt
// printer when the station has one and prints there (its DANFC-e kind not 0) and A4 is not forced,
// else the A4 DANFC-e.
void imprimirPeloComponente(ComponentesFiscaisLogin* c, EstacaoImpressao& estacao, const EstadoPrincipal& e, const QString& pasta,
                            const QString& xml, bool nfe, bool forcarA4);

// The command's situation from the sale on screen, the payment (may be null) and the login's settings.
SituacaoContinuacao situacaoDaVenda(const EstadoPrincipal& e, const TPagamentoComposto* pagamento,
                                    const TConfiguracaoPrincipal* cfg, bool legendaImprimir, bool notaServico, bool abaNFC);
