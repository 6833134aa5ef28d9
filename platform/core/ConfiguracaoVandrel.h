#pragma once
// The workstation's device and behaviour settings file "Vandrel.ini" in the program's folder.
// Nearly every setting has a section of its own with one generic key. The file is read anew at each
// use and never kept open; names are compared without regard to case. Writes throw ErroIni.

#include <QString>

#include <functional>

class ConfiguracaoVandrel {
public:
  static QString nomeArquivo() { return QStringLiteral("Vandrel.ini"); }

  ConfiguracaoVandrel();                              // "Vandrel.ini" of PastaDoPrograma()
  explicit ConfiguracaoVandrel(const QString &caminho); // another file (tests, tools)

  QString caminho() const; // looked up without regard to case, at each call
  bool existe() const;

  QString ler(const QString &secao, const QString &chave, const QString &padrao = {}) const;
  int lerInteiro(const QString &secao, const QString &chave, int padrao) const;
  void gravar(const QString &secao, const QString &chave, const QString &valor) const;

  // Scale.
  QString portaBalanca() const;           // "Porta_Balanca" / "porta"
  QString marcaBalanca() const;           // "MARCA_BALANCA" / "tipo"; empty: no scale
  QString velocidadePortaBalanca() const; // "VELOCIDADE_PORTA_BALANCA" / "velocidade"

  // HIPERCARD card module; at most 40 characters kept.
  QString tefHipercardPasta() const;      // "TEF_HIPERCARD" / "Path"
  QString tefHipercardExecutavel() const; // "TEF_HIPERCARD" / "EXE"

  // Receipt or fiscal printer (values as written; the login upper-cases brand and port).
  QString impressoraFiscal() const;                 // "IMP_FISCAL" / "flag"
  void gravarImpressoraFiscal(const QString &marca) const;
  QString portaImpressora() const;                  // "PORTAIMP" / "Porta"
  void gravarPortaImpressora(const QString &porta) const; // written under "porta"
  int modeloPosPrinter(int padrao) const;           // "PosPrinter" / "Modelo"; padrao when missing or no number
  void gravarModeloPosPrinter(int modelo) const;
  QString mostraEndereco() const;                   // "MOSTRA_ENDERECO" / "flag", one character kept
  QString velocidadePortaEpson() const;             // "VELOCIDADE PORTA EPSON" / "velocidade"

  // Certificate and emission back-end.
  QString numeroSerieCertificado() const;           // "numeroSerieCertificado" / "numeroSerie"
  void gravarNumeroSerieCertificado(const QString &numero) const;
  QString numeroTokenCertificado() const;           // "numeroTokenCertificado" / "numeroToken"
  int integradorNF() const;                         // "dllIntegracaoNF" / "integrador"; 1 when missing or no number
  // The NF-e's DANFE form, by the note's print-form codes (1 portrait, 2 landscape, 3 simplified).
  int tipoDANFE() const;                            // "DANFE" / "tipo"; 1 when missing or no number
  QString usaCertificadoDigital() const;            // "usaCertificadoDigital" / "flag"
  // True only for exactly "NAO": the certificate test is then off.
  bool testeDoCertificadoDesligado() const;
  void gravarUsoCertificado(bool ligado) const;     // "SIM" or "NAO"

  // Volumes of the NF-e.
  QString marcaDosVolumes() const;   // "NOTA" / "Marca"
  QString especieDosVolumes() const; // "NOTA" / "Especie"

  // "FLAG" of a section named by an installation setting, upper-cased, at most 50 characters kept.
  QString flagDaSecao(const QString &secao) const;

  // Cash register.
  QString numeroCaixa() const; // "CAIXA" / "numero", as written
  // The register number with at least two digits: the key's integer value (1 when no number); when the
  // key is empty the number comes from `proximoLivre` and is written to the key.
  QString obterNumeroDoCaixa(const std::function<int()> &proximoLivre) const;

  bool focoNaPrevenda() const; // "FOCONAPREVENDA" / "flag" exactly "S"

  // Bank-slip window.
  int indiceBancoPadrao() const;                // "BANCOPADRAO" / "INDICE", 0
  void gravarIndiceBancoPadrao(int indice) const;
  bool gerarArquivoRemessa() const;             // "BANCOPADRAO" / "GERAR_ARQUIVO_REMESSA" = "1"
  void gravarGerarArquivoRemessa(bool gerar) const;

  // Product look-up window.
  int modoConsultaProduto() const;              // "FrmConsultaProduto" / "RadioGroup1.ItemIndex", 1
  void gravarModoConsultaProduto(int modo) const;
  QString textoConsultaProduto() const;         // "FrmConsultaProduto" / "EdtConsulta.Text"
  void gravarTextoConsultaProduto(const QString &texto) const;

private:
  QString m_caminho; // empty: the program's folder, resolved at each use
};
