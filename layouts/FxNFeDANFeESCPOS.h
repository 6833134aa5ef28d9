#pragma once
// The DANFC-e on the receipt printer: the receipt composed as the printer component's markup in
// its buffer and printed by it; also the summary (no items), the cancellation or event receipt
// and the number-inutilização receipt. Every text that came from a document passes the markup
// neutraliser, so a name or a remark can never become a printer command.
#include "layouts/FxNFeDANFCEClass.h"

#include <QStringList>

namespace posprinter {
class TFxPosPrinter;
}
class TNFe;
class TinutNFe;
class TInfEventoCollectionItem;

class TFxNFeDANFeESCPOS : public TFxNFeDANFCEClass {
  Q_OBJECT
public:
  explicit TFxNFeDANFeESCPOS(QObject* owner = nullptr);

  posprinter::TFxPosPrinter* PosPrinter = nullptr;  // not owned: the station's component outlives this
  bool SuportaCondensado = true;

  void ImprimirDANFE(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFEResumido(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFECancelado(const INotaDANFe* nota = nullptr) override;
  void ImprimirEVENTO(const INotaDANFe* nota = nullptr) override;
  void ImprimirINUTILIZACAO(const INotaDANFe* nota = nullptr) override;

  // The markup of each printout, line by line as it goes to the printer's buffer.
  QStringList MontarDANFCe(const TNFe& nfe);
  QStringList MontarEvento(const TNFe& nfe, const TInfEventoCollectionItem* evento);
  QStringList MontarInutilizacao(const TNFe* nfe, const TinutNFe& inut);

  int ColunasUteis() const;
  QString MarcaCondensado() const;
  // The side-by-side form needs the condensed font, 48 columns and page mode.
  bool LateralDisponivel() const;

private:
  void ExigirPosPrinter();
  void Imprimir(const QStringList& linhas);

  void MontarCabecalhoEmitente(const TNFe& n);
  void MontarCabecalhoLateral(const TNFe& n);
  void MontarQRCodeLateral(const TNFe& n, const QString& qr);
  void MontarTituloDANFCe(const TNFe& n);
  void MontarItensDANFCe(const TNFe& n);
  void MontarDescAcrescItem(const TNFe& n, int i);
  void MontarTotaisDANFCe(const TNFe& n);
  void MontarPagamentosDANFCe(const TNFe& n);
  void MontarConsultaChave(const TNFe& n);
  void MontarObservacoesDANFCe(const TNFe& n);
  void MontarTributosDANFCe(const TNFe& n);
  void MontarRodapeDANFCe();
  QString TextoConsumidor(const TNFe& n, int w) const;
  QString TextoIdentificacaoNFCe(const TNFe& n, int w, bool lateral) const;
  QString TextoMensagemFiscal(const TNFe& n) const;
  // A null fill character gives the narrow side-by-side form.
  QString TextoAvisos(const TNFe& n, QChar preenchimento) const;
  QString TextoBlocoQRCode(const TNFe& n, const QString& qr, bool cancelado) const;
  void MontarDadosEvento(const TNFe& n, const TInfEventoCollectionItem& e);
  void MontarMotivoEvento(const TInfEventoCollectionItem& e);
  void MontarDadosInutilizacao(const TinutNFe& inut);

  QStringList m_linhas;  // the printout being composed
};
