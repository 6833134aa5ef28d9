/*
 * Prepares the fiscal printer through the driver and gathers what identifies it, in one pass led
 * by ConfigurarECFEVerificarReducaoZ. The library settings go first, then indexed reads fill both
 * the IdentificacaoECF handed back and the RegistroR1 offered to the caller's storage. Last, a
 * pending day close is looked for and issued. The steps share nothing but the driver, the caller's
 * environment and the `id` being filled.
 */
#include "emission/ecf/IdentificacaoECF.h"

#include <QDir>

#include "platform/helpers/RotinasTexto.h"
#include "platform/ui/MessageService.h"

namespace {

// The answer is cut to `tamanho` but not padded, so a short one stays short, and it is empty when
// the driver writes nothing into `v`.
QString ler(IDriverECF& d, const char* indice, int tamanho) {
  QString v;
  d.rRetornarInformacao_ECF_Daruma(QLatin1String(indice), v);
  return v.left(tamanho);
}

void mensagem(const AmbienteConfiguracaoECF& a, const QString& texto) {
  if (a.mensagemLogin) a.mensagemLogin(texto);
}

void configurarBiblioteca(IDriverECF& d, const QString& pasta) {
  // The library gets an absolute folder with native separators and a closing one: on Windows
  // "C:/Loja" becomes "C:\Loja\".
  const QString barra = QDir::toNativeSeparators(QDir(pasta).absolutePath() + QLatin1Char('/'));
  const std::pair<const char*, QString> valores[] = {
      {"ECF\\ReducaoZAutomatica", QStringLiteral("0")},
      {"ECF\\ArredondarTruncar", QStringLiteral("T")},
      {"ECF\\LMFCompleta", QStringLiteral("1")},
      {"ECF\\RetornarAvisoErro", QStringLiteral("1")},
      {"ECF\\ReceberInfoEstendida", QStringLiteral("1")},
      {"ECF\\SCU\\QuantCasasDecimaisPrecoUnitarioVenda", QStringLiteral("3")},
      {"START\\LocalArquivosRelatorios", QStringLiteral("C:\\")},
      {"START\\LocalArquivos", QStringLiteral("C:\\")},
      {"ECF\\ATOCOTEPE\\Automatico", QStringLiteral("0")},
      {"START\\PathBibliotecasAuxiliares", barra},
  };
  for (const auto& [chave, valor] : valores) d.regAlterarValor_Daruma(QLatin1String(chave), valor);
}

// The answer is split by position as ddMMyyyyHHmmss: "05032012143000" gives the time "143000" and
// the date "05/03/2012". Digits that make no valid date leave the date text empty.
void lerInstalacao(IDriverECF& d, IdentificacaoECF& id) {
  const QString f = ler(d, "85", 14);
  id.Hr_Insta_SB = f.mid(8, 6);
  const QDate data(f.mid(4, 4).toInt(), f.mid(2, 2).toInt(), f.left(2).toInt());
  id.Dt_Insta_SB = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

RegistroR1 identificar(AmbienteConfiguracaoECF& a, IdentificacaoECF& id) {
  IDriverECF& d = *a.driver;
  RegistroR1 r;
  r.dsCNPJUsuario = ManterSomenteDigitos(ler(d, "90", 20));
  r.dsIEUsuario = ManterSomenteDigitos(ler(d, "91", 20));
  r.dsIEMunicipalUsuario = ManterSomenteDigitos(ler(d, "92", 20));
  r.dsVersaoSB = ler(d, "83", 6).leftJustified(10, QLatin1Char(' '));
  lerInstalacao(d, id);
  r.dsTipoECF = ler(d, "79", 7);
  r.dsMarcaECF = ler(d, "80", 20);
  id.modeloECF = ler(d, "81", 20).leftJustified(20, QLatin1Char(' '));
  id.numeroUsuario_ECF = ManterSomenteDigitos(ler(d, "94", 2));
  d.eVerificarVersaoDLL_Daruma(r.dsVersaoBiblioteca);
  id.NFabricacao_ECF = ler(d, "78", 20);
  // The same index is read again one character longer: the 21st character is the additional
  // letter, and a missing or blank one becomes a single space.
  const QString mf = ler(d, "78", 21);
  id.MFAdicional = mf.size() >= 21 && !mf.at(20).isSpace() ? QString(mf.at(20)) : QStringLiteral(" ");
  // Drops the first of the three characters: "012" gives "12".
  id.numeroDoCaixaECF = ler(d, "107", 3).mid(1, 2);

  r.nrFabricacao = id.NFabricacao_ECF.left(20);
  r.dsMFAdicional = id.MFAdicional.left(1);
  r.dsModeloECF = id.modeloECF.left(20);
  // An empty date text parses to a null QDate, which is how the record marks the date as unknown.
  r.dtInstalacaoSB = QDate::fromString(id.Dt_Insta_SB, QStringLiteral("dd/MM/yyyy"));
  r.dsHRInstalacaoSB = id.Hr_Insta_SB.left(6);
  r.dsNumeroECF = id.numeroDoCaixaECF;
  r.dsVersaoBiblioteca = r.dsVersaoBiblioteca.left(8);
  r.dsCNPJDesenvolvedor = a.cnpjDesenvolvedor;
  r.dsIEDesenvolvedor = a.ieDesenvolvedor;
  r.dsIEMunicipalDesenvolvedor = a.imDesenvolvedor;
  r.dsNomeContribuinte = a.razaoSocial.left(40);
  r.dsEndereco = a.endereco.left(120);
  return r;
}

// Does nothing unless both callbacks are set and the serial number is still unrecorded. A failed
// insert is shown and goes no further, so the pending day close is still checked afterwards.
void gravarR1(AmbienteConfiguracaoECF& a, const RegistroR1& r) {
  if (!a.existeR1 || !a.gravarR1 || a.existeR1(r.nrFabricacao)) return;
  mensagem(a, QStringLiteral("Salvando Redução Z R1"));
  try {
    a.gravarR1(r);
  } catch (const std::exception&) {
    ui::error(QStringLiteral("Não foi possível cadastrar registro R1"), ui::captions::erro());
  }
}

}  // namespace

IdentificacaoECF ConfigurarECFEVerificarReducaoZ(AmbienteConfiguracaoECF& a, const QString& modelo, bool mostrar) {
  IdentificacaoECF id;
  // The defaults go back here: empty texts and statusTruncamentoECF 1, which becomes 0 once the
  // settings have been sent.
  if (modelo == QLatin1String("ECFBEMATECH") || !a.driver) return id;
  if (mostrar) mensagem(a, QStringLiteral("Verificando informações sobre Reduções Z"));
  configurarBiblioteca(*a.driver, a.pastaPrograma);
  id.statusTruncamentoECF = 0;
  mensagem(a, QStringLiteral("Aguarde... Identificando o ECF!"));
  gravarR1(a, identificar(a, id));
  QString pendente;
  a.driver->rVerificarReducaoZ_ECF_Daruma(pendente);
  // The first character decides: "1" means pending, while an empty or non-numeric answer converts
  // to 0 and issues nothing.
  if (pendente.left(1).toInt() == 1) {
    if (mostrar) mensagem(a, QStringLiteral("Encontrada Redução Z pendente"));
    a.driver->iReducaoZ_ECF_Daruma(QStringLiteral(" "), QStringLiteral(" "));
  }
  return id;
}
