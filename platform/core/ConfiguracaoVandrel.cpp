/*
 * Reads and writes the workstation's settings through short-lived ArquivoIni objects. Each access
 * resolves the path, loads the file, does one operation and drops the object, so the only state
 * held here is the optional path. The named accessors are thin layers over ler, lerInteiro and
 * gravar that fix the section, the key, the default and any cut or comparison. Because nothing is
 * cached, a value changed on disk is seen at the next read, and two reads in a row may come from
 * different states of the file.
 */
#include "platform/core/ConfiguracaoVandrel.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/core/NumeroBr.h"

ConfiguracaoVandrel::ConfiguracaoVandrel() = default;

ConfiguracaoVandrel::ConfiguracaoVandrel(const QString &caminho) : m_caminho(caminho) {}

// The search runs at each call, so a file created or renamed after construction is still found.
QString ConfiguracaoVandrel::caminho() const {
  return m_caminho.isEmpty() ? arquivoDoPrograma(nomeArquivo()) : localizarSemCaixa(m_caminho);
}

bool ConfiguracaoVandrel::existe() const { return ArquivoIni(caminho()).existe(); }

QString ConfiguracaoVandrel::ler(const QString &secao, const QString &chave, const QString &padrao) const {
  return ArquivoIni(caminho()).lerTexto(secao, chave, padrao);
}

int ConfiguracaoVandrel::lerInteiro(const QString &secao, const QString &chave, int padrao) const {
  return ArquivoIni(caminho()).lerInteiro(secao, chave, padrao);
}

// Const because only the disk changes, not this object. The file is loaded just before the write,
// so the write starts from its present contents and not from an older copy; ErroIni passes through
// to the caller.
void ConfiguracaoVandrel::gravar(const QString &secao, const QString &chave, const QString &valor) const {
  ArquivoIni(caminho()).gravarTexto(secao, chave, valor);
}

QString ConfiguracaoVandrel::portaBalanca() const { return ler(QStringLiteral("Porta_Balanca"), QStringLiteral("porta")); }
QString ConfiguracaoVandrel::marcaBalanca() const { return ler(QStringLiteral("MARCA_BALANCA"), QStringLiteral("tipo")); }
QString ConfiguracaoVandrel::velocidadePortaBalanca() const {
  return ler(QStringLiteral("VELOCIDADE_PORTA_BALANCA"), QStringLiteral("velocidade"));
}

// The cut applies to what is returned; the file keeps the full text.
QString ConfiguracaoVandrel::tefHipercardPasta() const {
  return ler(QStringLiteral("TEF_HIPERCARD"), QStringLiteral("Path")).left(40);
}
QString ConfiguracaoVandrel::tefHipercardExecutavel() const {
  return ler(QStringLiteral("TEF_HIPERCARD"), QStringLiteral("EXE")).left(40);
}

QString ConfiguracaoVandrel::impressoraFiscal() const { return ler(QStringLiteral("IMP_FISCAL"), QStringLiteral("flag")); }
void ConfiguracaoVandrel::gravarImpressoraFiscal(const QString &marca) const {
  gravar(QStringLiteral("IMP_FISCAL"), QStringLiteral("flag"), marca);
}
QString ConfiguracaoVandrel::portaImpressora() const { return ler(QStringLiteral("PORTAIMP"), QStringLiteral("Porta")); }
// The spelling "porta" reaches the same key that portaImpressora reads as "Porta", since names are
// compared without regard to case. Both must go on differing in case only.
void ConfiguracaoVandrel::gravarPortaImpressora(const QString &porta) const {
  gravar(QStringLiteral("PORTAIMP"), QStringLiteral("porta"), porta);
}
// The caller supplies the fallback here, unlike integradorNF and tipoDANFE, which fix it at 1.
int ConfiguracaoVandrel::modeloPosPrinter(int padrao) const {
  return lerInteiro(QStringLiteral("PosPrinter"), QStringLiteral("Modelo"), padrao);
}
void ConfiguracaoVandrel::gravarModeloPosPrinter(int modelo) const {
  gravar(QStringLiteral("PosPrinter"), QStringLiteral("Modelo"), QString::number(modelo));
}
QString ConfiguracaoVandrel::mostraEndereco() const {
  return ler(QStringLiteral("MOSTRA_ENDERECO"), QStringLiteral("flag")).left(1);
}
QString ConfiguracaoVandrel::velocidadePortaEpson() const {
  return ler(QStringLiteral("VELOCIDADE PORTA EPSON"), QStringLiteral("velocidade"));
}

QString ConfiguracaoVandrel::numeroSerieCertificado() const {
  return ler(QStringLiteral("numeroSerieCertificado"), QStringLiteral("numeroSerie"));
}
void ConfiguracaoVandrel::gravarNumeroSerieCertificado(const QString &numero) const {
  gravar(QStringLiteral("numeroSerieCertificado"), QStringLiteral("numeroSerie"), numero);
}
QString ConfiguracaoVandrel::numeroTokenCertificado() const {
  return ler(QStringLiteral("numeroTokenCertificado"), QStringLiteral("numeroToken"));
}
int ConfiguracaoVandrel::integradorNF() const {
  return lerInteiro(QStringLiteral("dllIntegracaoNF"), QStringLiteral("integrador"), 1);
}
int ConfiguracaoVandrel::tipoDANFE() const { return lerInteiro(QStringLiteral("DANFE"), QStringLiteral("tipo"), 1); }
QString ConfiguracaoVandrel::usaCertificadoDigital() const {
  return ler(QStringLiteral("usaCertificadoDigital"), QStringLiteral("flag"));
}
// The comparison is case-sensitive: "nao", "N" or a missing key leaves the test on.
// gravarUsoCertificado must therefore write exactly "NAO" to turn it off.
bool ConfiguracaoVandrel::testeDoCertificadoDesligado() const { return usaCertificadoDigital() == QLatin1String("NAO"); }
void ConfiguracaoVandrel::gravarUsoCertificado(bool ligado) const {
  gravar(QStringLiteral("usaCertificadoDigital"), QStringLiteral("flag"),
         ligado ? QStringLiteral("SIM") : QStringLiteral("NAO"));
}

QString ConfiguracaoVandrel::marcaDosVolumes() const { return ler(QStringLiteral("NOTA"), QStringLiteral("Marca")); }
QString ConfiguracaoVandrel::especieDosVolumes() const { return ler(QStringLiteral("NOTA"), QStringLiteral("Especie")); }

// Upper-casing comes before the cut because it can lengthen a text ("ß" becomes "SS"); in the
// other order the result could exceed 50 characters.
QString ConfiguracaoVandrel::flagDaSecao(const QString &secao) const {
  return ler(secao, QStringLiteral("FLAG")).toUpper().left(50);
}

QString ConfiguracaoVandrel::numeroCaixa() const { return ler(QStringLiteral("CAIXA"), QStringLiteral("numero")); }

// Calls proximoLivre only when the key is empty or missing, and stores its answer so that later
// calls return the same number. An exception from the callback or from the write leaves the caller
// without a number.
QString ConfiguracaoVandrel::obterNumeroDoCaixa(const std::function<int()> &proximoLivre) const {
  const QString atual = numeroCaixa();
  if (!atual.isEmpty()) {
    bool ok = false;
    const int n = atual.toInt(&ok);
    // A value already present is formatted but not written back: "7" gives "07", and "abc" gives
    // "01" while the file still says "abc".
    return formatarMascara(QStringLiteral("00"), ok ? n : 1);
  }
  const QString novo = formatarMascara(QStringLiteral("00"), proximoLivre());
  gravar(QStringLiteral("CAIXA"), QStringLiteral("numero"), novo);
  return novo;
}

// Exact match: a lower-case "s" counts as no.
bool ConfiguracaoVandrel::focoNaPrevenda() const {
  return ler(QStringLiteral("FOCONAPREVENDA"), QStringLiteral("flag")) == QLatin1String("S");
}

int ConfiguracaoVandrel::indiceBancoPadrao() const {
  return lerInteiro(QStringLiteral("BANCOPADRAO"), QStringLiteral("INDICE"), 0);
}
void ConfiguracaoVandrel::gravarIndiceBancoPadrao(int indice) const {
  gravar(QStringLiteral("BANCOPADRAO"), QStringLiteral("INDICE"), QString::number(indice));
}
// Compared as a number, so "01" also counts as yes; a missing key, text or another number counts
// as no.
bool ConfiguracaoVandrel::gerarArquivoRemessa() const {
  return lerInteiro(QStringLiteral("BANCOPADRAO"), QStringLiteral("GERAR_ARQUIVO_REMESSA"), 0) == 1;
}
void ConfiguracaoVandrel::gravarGerarArquivoRemessa(bool gerar) const {
  gravar(QStringLiteral("BANCOPADRAO"), QStringLiteral("GERAR_ARQUIVO_REMESSA"),
         gerar ? QStringLiteral("1") : QStringLiteral("0"));
}

int ConfiguracaoVandrel::modoConsultaProduto() const {
  return lerInteiro(QStringLiteral("FrmConsultaProduto"), QStringLiteral("RadioGroup1.ItemIndex"), 1);
}
// The key names the radio group's index, which modoConsultaProduto reads back with 1 as its
// default, so a stored 0 stays distinct from a missing key.
void ConfiguracaoVandrel::gravarModoConsultaProduto(int modo) const {
  gravar(QStringLiteral("FrmConsultaProduto"), QStringLiteral("RadioGroup1.ItemIndex"), QString::number(modo));
}
QString ConfiguracaoVandrel::textoConsultaProduto() const {
  return ler(QStringLiteral("FrmConsultaProduto"), QStringLiteral("EdtConsulta.Text"));
}
void ConfiguracaoVandrel::gravarTextoConsultaProduto(const QString &texto) const {
  gravar(QStringLiteral("FrmConsultaProduto"), QStringLiteral("EdtConsulta.Text"), texto);
}
