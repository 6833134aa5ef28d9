#pragma once
// The few widget facts the shell's commands need, so they run without the form.
class VisaoShell {
 public:
  virtual ~VisaoShell() = default;
  virtual int abaAtiva() const = 0;
  // Changes the active tab from code, without the tab change handler.
  virtual void ativarAbaPorCodigo(int aba) = 0;
  virtual void focarCodigoNFC() = 0;
  // Only when the NF-e tab is active and its code box enabled.
  virtual void focarCodigoNFE(bool selecionarTexto) = 0;
};
