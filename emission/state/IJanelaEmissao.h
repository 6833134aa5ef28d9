#pragma once
// The emission window as the building, sending and saving steps drive it: the information line,
// the step marks, the error lines and the continue button. The follow-up window implements it; a
// step that has no window (a test, an off-line re-send) passes none.
#include <QString>

enum class EtapaEmissao { Validacao, Assinatura, Transmissao, Retorno, GravacaoBanco, Email };

class IJanelaEmissao {
 public:
  virtual ~IJanelaEmissao() = default;
  virtual void informar(const QString& texto) = 0;         // the information line
  virtual void marcarEtapa(EtapaEmissao etapa) = 0;        // the step's mark shown with the OK picture
  virtual void adicionarErro(const QString& linha) = 0;    // one line of the error memo
  virtual void mostrarRelatorio() = 0;                     // the "problem details" link
  virtual void habilitarContinuar(bool habilitado) = 0;    // the continue button
  virtual void definirUrlConsulta(const QString& url) = 0; // the NFC-e QR-code address for printing
  // The answer step's caption while it waits; a window without that caption keeps its own.
  virtual void legendaConsulta(const QString& texto) { (void)texto; }
};
