#pragma once
// The receipt-printer component: a port text (see platform/device/TabelaPortas.h), a command set,
// a buffer of receipt markup and the calls the receipts make. Activating opens the port; printing
// an inactive component opens it for that job only. A printer that answers status is asked
// before each job and a job it would lose (off-line, out of paper) is refused; its answer after
// the job confirms the bytes arrived. Every failure
// throws dispositivo::ErroDispositivo; a job counts as printed only when its bytes went out.
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/device/CanalDispositivo.h"
#include "platform/posprinter/Codificador.h"
#include "platform/posprinter/Marcacao.h"

namespace posprinter {

// The Daruma status codes every brand's status check answers in.
enum StatusImpressora { StatusPronta = 1, StatusDesligada = 0, StatusErroGenerico = -27, StatusOffline = -50, StatusSemPapel = -51 };

// A job refused because the printer's status said it would be lost.
class ErroStatusImpressora : public dispositivo::ErroDispositivo {
 public:
  ErroStatusImpressora(int status, const QString& texto) : ErroDispositivo(texto), m_status(status) {}
  int status() const { return m_status; }

 private:
  int m_status;
};

class TFxPosPrinter {
 public:
  TFxPosPrinter();
  ~TFxPosPrinter();

  QString Porta;
  // The port set as the component keeps it (dispositivo::normalizarPorta); a text that names no
  // port is refused and the port stays as it was. Answers whether it was taken.
  bool DefinirPorta(const QString& texto);
  int Velocidade = 9600;
  int Modelo = 1;  // command set: 0 text only, any other ESC/POS
  int ColunasFonteNormal = 48;
  // Font B of an ESC/POS head (9 dots a character against 12) and the double-width font.
  int ColunasFonteCondensada() const { return ColunasFonteNormal * 4 / 3; }
  int ColunasFonteExpandida() const { return ColunasFonteNormal / 2; }
  bool CortaPapel = true;
  AjustesMarcacao Ajustes;
  QStringList Buffer;

  int EspacoEntreLinhas = 30;  // printer dots a text line takes (ESC 3 in page mode)

  // The tags this command set cannot do ("<mp>": page mode needs ESC/POS).
  QStringList TagsNaoSuportadas() const;
  int CalcularAlturaTexto(int linhas) const { return linhas * EspacoEntreLinhas; }
  // Dots a QR code of the text takes (alphanumeric capacity at level M, the module width set).
  int CalcularAlturaQRCodeAlfaNumM(const QString& texto) const;
  // The markup that places the next text at that region of the page.
  QString ConfigurarRegiaoModoPagina(int esquerda, int topo, int altura, int largura) const;

  bool Ativo() const;
  void Ativar();
  void Desativar();

  // Prints the buffer (and `texto` after it) `copias` times; the flags are those of the calls
  // the receipts make: an extra line, tags decoded (false prints the markup as text), page coded.
  void Imprimir(const QString& texto, bool pularLinha, bool decodificarTags, bool codificarPagina, int copias);
  void ImprimirOperacoes(const Operacoes& ops);
  void ImprimirBytes(const QByteArray& bytes);
  void AbrirGaveta(int gaveta);
  // StatusPronta when ready or when the port cannot answer (a file, a CUPS queue).
  int LerStatus();

 private:
  ConjuntoComandos conjunto() const;
  void enviar(const QByteArray& bytes);
  int statusAberto();
  void exigirPronta();

  std::unique_ptr<dispositivo::CanalDispositivo> m_canal;
  QString m_portaAberta;
  bool m_inicializado = false;  // ESC @ and the code page went out in this session
};

// The Daruma text of a status code ("[-51] - Impressora sem papel!"); empty for StatusPronta.
QString textoStatus(int status);

}  // namespace posprinter
