#pragma once
// The receipt-printer calls of the three vendor libraries the receipts were written for, each a
// thin front over the component: the same arguments, 1 for success, any other code a failure
// whose reason ultimoErro() keeps. The drawer and cut commands of each markup reach the printer
// only from the tags of the receipt text; values inside it are neutralised by the writers.
#include <QByteArray>
#include <QString>

#include "platform/posprinter/TFxPosPrinter.h"

namespace posprinter {

class FrenteFabricante {
 public:
  virtual ~FrenteFabricante() = default;
  QString ultimoErro() const { return m_erro; }
  TFxPosPrinter& impressora() { return m_impressora; }

 protected:
  // Runs one call: 1 when it went out, the printer's status code or 0 when it failed.
  template <class F>
  int chamar(F&& f) {
    try {
      f();
      m_erro.clear();
      return 1;
    } catch (const ErroStatusImpressora& e) {
      m_erro = e.texto();
      return e.status();
    } catch (const dispositivo::ErroDispositivo& e) {
      m_erro = e.texto();
      return 0;
    }
  }
  TFxPosPrinter m_impressora;
  QString m_erro;
};

// DarumaFrameWork: the DUAL receipt-printer calls. The port is the configured one.
class BibliotecaDaruma : public FrenteFabricante {
 public:
  void definirPorta(const QString& porta, int velocidade);
  int iImprimirTexto_DUAL_DarumaFramework(const QString& texto, int tamanho);
  int rStatusImpressora_DUAL_DarumaFramework();
  int eBuscarPortaVelocidade_DUAL_DarumaFramework();
  int regRetornaValorChave_DarumaFramework(const QString& produto, const QString& chave, QString& valor);
  // The text of a DUAL call's return code ("[-8] - Não foi possível localizar o arquivo"); empty for 1
  // (success) and for a code the library does not document.
  static QString textoDoRetorno(int codigo);
};

// InterfaceEpsonNF: port, speed and the tagged text.
class BibliotecaEpson : public FrenteFabricante {
 public:
  int ConfiguraTaxaSerial(int velocidade);
  int IniciaPorta(const QString& porta);
  int FechaPorta(const QString& porta = {});
  int ImprimeTextoTag(const QString& texto);
};

// MP2032: formatted blocks, the cutter, raw commands and the QR code.
class BibliotecaBematech : public FrenteFabricante {
 public:
  int ConfiguraModeloImpressora(int modelo);
  int IniciaPorta(const QString& porta);
  int FechaPorta();
  int FormataTX(const QString& texto, int tipoLetra, int italico, int sublinhado, int expandido, int negrito);
  int AcionaGuilhotina(int modo);
  int ComandoTX(const QByteArray& comando, int tamanho);
  int ConfiguraCodigoBarras(int altura, int largura, int posicaoCaracteres, int fonte, int margem);
  int ImprimeCodigoQRCODE(int correcao, int modulo, int tipo, int versao, int codificacao, const QString& dados);
};

}  // namespace posprinter
