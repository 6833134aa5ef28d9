#pragma once
// The A4 portrait DANFE: the receipt stub, the DANFE header on every page, the page-1 blocks, the
// item table running over as many pages as needed and the additional data with its continuation.
#include "layouts/DANFeRL.h"
#include "layouts/StatusNota.h"

#include <map>

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
  TfrlDANFeRLRetrato(const TNFe& nfe, TFxNFeDANFeRL& danfe);

  int FNumItem = 0;
  QString FRecebemoDe =
      QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");

  // One item column of the table: its field, left edge, width and caption.
  struct Coluna {
    QString campo;
    double x = 0, largura = 0;
    QString legenda;
  };
  const std::vector<Coluna>& Colunas() const { return FColunas; }

  // What a layout of this family changes: its item columns right of the description and how a
  // few fields read. One table per layout; the bands read it.
  struct Largura {
    const char* campo;
    double largura;
    double inicio = -1;  // where it starts in the right panel, when the layout fixes it
  };
  struct Forma {
    bool paisagem = false;
    std::vector<Largura> colunasDireita;
    bool colunaEAN = false;        // a GTIN column after the code, which then always shows cProd
    bool cstDeServico = false;     // service items show their CST too
    bool numeroAgrupado = false;   // "Nº 000.001.234", "SÉRIE 1"
    QString cnpjEmitente = QStringLiteral("CNPJ / CPF");
    double larguraImposto = 143, larguraImpostoComTributos = 115;  // the tax row's first cells
    std::map<QString, QString> legendas;  // cell name to its caption where it differs
    QString antesDoCEP = QStringLiteral(" - CEP:");
    bool consultaEmDuasLinhas = false;  // the portal's address and the authority's site on one line
    double alturaItem = 12, alturaItemCourier = 12;  // below EspacoEntreProdutos' threshold
    double folgaEspaco = 0;                          // EspacoEntreProdutos counts above alturaItem + this
    double larguraTituloGirado = 0;  // the blocks' titles turned up their left edge in a strip this wide
    int colunasGrade = 4;            // instalments and payments per row
    double passoGrade = 13, folgaGrade = 7;  // each further row, and below the frame
    double folgaPainelDireito = 0;  // the value columns start this far right of the description's end
    // Quantity, unit value and total captions: their top below the heading frame's top, by lines
    // (0: centred in the frame).
    double topoLegendaUmaLinha = 0, topoLegendaDuasLinhas = 0;
  };

protected:
  void RLNFeBeforePrint(relatorio::Relatorio& r) override;
  // Places the receipt stub: before the header bands (`inicio`) or after the footers.
  virtual void adicionarCanhoto(relatorio::Relatorio& r, bool inicio);
  Forma FForma;

  // Header and page-1 blocks.
  relatorio::Banda rlbReciboHeader();
  relatorio::Banda rlbDivisaoRecibo();
  relatorio::Banda rlbEmitente();
  relatorio::Banda rlbDestinatario();
  relatorio::Banda rlbLocal(const QString& nome, const QString& titulo, const TLocal& local);
  relatorio::Banda rlbFaturaReal();
  relatorio::Banda rlbFatura();
  relatorio::Banda rlbPagamentoReal();
  relatorio::Banda rlbImposto();
  relatorio::Banda rlbTransp();
  relatorio::Banda rlbCanceladaDenegada();
  relatorio::Banda rlbAvisoContingencia();
  void emitenteEsquerda(relatorio::Banda& b);
  void emitenteChave(relatorio::Banda& b);
  bool rlbEmitenteBeforePrint(relatorio::Banda& b, int pagina);
  // Item table and page flow.
  void layoutColunas();
  relatorio::Banda rlbCabecalhoItens();
  QRectF lugarLegenda(const Coluna& c, const relatorio::Fonte& f) const;
  relatorio::Banda subItens();
  void rlbItensBeforePrint(relatorio::Banda& b);
  // Additional data and its continuation.
  void dividirDadosAdicionais();
  relatorio::Banda rlbContinuacaoInformacoesComplementares();
  relatorio::Banda rlbISSQN();
  relatorio::Banda rlbDadosAdicionais();
  void aplicarFontes(relatorio::Relatorio& r);
  relatorio::Fonte fonteInformacoes() const;
  QString numeroNota() const;
  QString legendaDe(const QString& nome, const QString& padrao) const;
  QString serieNota() const;
  // Where the blocks' cells start and how wide they run: right of a turned title's strip.
  double X0() const { return FForma.larguraTituloGirado; }
  double WB() const { return W - X0(); }

  double W = 740;
  StatusImpresso FStatus{};
  bool FColunaDesconto = true;
  bool FFimItens = false;
  bool FTemLogo = false;
  std::vector<Coluna> FColunas;
  QString FDadosAdicionais, FContinuacao;
  double FLarguraInformacoes = 480;
};
