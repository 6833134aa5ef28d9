/*
 * Reads two semicolon-separated tables into lists held by the settings: the tax rates of the
 * company's state and the fuel-product descriptions. For the rates, the state first picks a
 * built-in file name; a state with none falls back to a file found in the program's folder, and
 * tabelaIBPT drops to 0 when no file is found. The descriptions wait for the first lookup. Both
 * readers append through porLinha, which gives no rows and no error for a file it cannot open, so
 * the loaders look for the file first.
 */
#include "app/login/TabelasTributos.h"

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/Caminhos.h"
#include "platform/core/PaginaCodigo.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A rate written with a decimal point (or comma); 0 when it is no number.
double lerAliquota(const QString &campo) {
  QString t = campo;
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0.0;
}

template <class F>
void porLinha(const QString &arquivo, F &&f) {
  QFile file(arquivo);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    QByteArray linha = file.readLine();
    while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
    f(linha);
  }
}

} // namespace

// Matches upper-case codes only: "PA" gives TabelaIBPTaxPA21.1.C.csv and "BA" gives
// TabelaIBPTaxBA20.2.A.csv, while "MG" gives an empty name, which sends carregarTabelaIBPT to the
// shop's own file.
QString arquivoIBPTDoEstado(const QString &uf) {
  if (uf == QLatin1String("PA") || uf == QLatin1String("PB"))
    return QStringLiteral("TabelaIBPTax") + uf + QStringLiteral("21.1.C.csv");
  static const QStringList versao20 = {"SE", "BA", "AL", "RN", "PE", "RJ"};
  if (versao20.contains(uf)) return QStringLiteral("TabelaIBPTax") + uf + QStringLiteral("20.2.A.csv");
  return {};
}

void lerTabelaIBPT(const QString &arquivo, Lista<TIBPT> &lista) {
  porLinha(arquivo, [&](const QByteArray &bytes) {
    const QString linha = deWindows1252(bytes);
    // The third field must be exactly "0", so a heading line with text there is dropped as well.
    if (ExtrairCampoSeparado(linha, QStringLiteral(";"), 3) != QLatin1String("0")) return;
    auto t = std::make_unique<TIBPT>(TIBPT::novo());
    t->_NCM = ExtrairCampoSeparado(linha, QStringLiteral(";"), 1);
    t->_tabela = ExtrairCampoSeparado(linha, QStringLiteral(";"), 3);
    t->_aliquotaNacionalFederal = lerAliquota(ExtrairCampoSeparado(linha, QStringLiteral(";"), 5));
    t->_aliquotaImportadaFederal = lerAliquota(ExtrairCampoSeparado(linha, QStringLiteral(";"), 6));
    t->_aliquotaEstadual = lerAliquota(ExtrairCampoSeparado(linha, QStringLiteral(";"), 7));
    t->_aliquotaMunicipal = lerAliquota(ExtrairCampoSeparado(linha, QStringLiteral(";"), 8));
    lista.push_back(std::move(t));
  });
}

QString arquivoIBPTDaLoja(const QString &uf) {
  // Without this test an empty state would give the pattern "TabelaIBPTax*.csv" and could take
  // another state's file.
  if (uf.size() != 2) return {};
  QStringList achados = QDir(PastaDoPrograma())
                            .entryList({QStringLiteral("TabelaIBPTax") + uf + QStringLiteral("*.csv")}, QDir::Files,
                                       QDir::Name | QDir::IgnoreCase);
  // Names sort as text, so a name ending in 21.1.C.csv comes after one ending in 20.2.A.csv and is
  // taken.
  return achados.isEmpty() ? QString() : QDir(PastaDoPrograma()).filePath(achados.last());
}

bool carregarTabelaIBPT(TConfiguracaoPrincipal &cfg, int flag) {
  cfg.tabelaIBPT = flag;
  if (!cfg.listaIBPT) cfg.listaIBPT = std::make_unique<Lista<TIBPT>>();
  const QString nome = arquivoIBPTDoEstado(cfg.vEstado);
  // Must come before the empty-name test: an unset state also has no file name and would raise the
  // warning below. The flag stays as given and no rows are added.
  if (cfg.vEstado.isEmpty()) return true; // the login asks for the state afterwards
  if (nome.isEmpty()) {
    // No built-in table: the shop's own download of its state, else the receipts would read 0 unsaid.
    const QString daLoja = arquivoIBPTDaLoja(cfg.vEstado);
    if (daLoja.isEmpty()) {
      cfg.tabelaIBPT = 0;
      ui::warning(QStringLiteral("Tabela IBPT do estado %1 não encontrada na pasta do programa: o valor aproximado "
                                 "dos tributos não será informado. Copie para a pasta o arquivo TabelaIBPTax%1 "
                                 "baixado do IBPT.").arg(cfg.vEstado),
                  ui::captions::aviso());
      return true;
    }
    lerTabelaIBPT(daLoja, *cfg.listaIBPT);
    return true;
  }
  const QString arquivo = arquivoDoPrograma(nome);
  if (!QFileInfo::exists(arquivo)) {
    cfg.tabelaIBPT = 0;
    ui::error(QStringLiteral("O arquivo %1 IBPT está desatualizado. Ligue para nosso atendimento e solicite a "
                             "atualização.").arg(nome),
              QStringLiteral("Atenção, o sistema será encerrado."));
    return false;
  }
  lerTabelaIBPT(arquivo, *cfg.listaIBPT);
  return true;
}

void lerTabelaANP(const QString &arquivo, Lista<TANP> &lista) {
  porLinha(arquivo, [&](const QByteArray &bytes) {
    const QString linha = deCp850(bytes);
    // Every line becomes an entry, a heading included; field 6 is passed first, then field 5.
    lista.push_back(std::make_unique<TANP>(TANP::novo(ExtrairCampoSeparado(linha, QStringLiteral(";"), 6),
                                                      ExtrairCampoSeparado(linha, QStringLiteral(";"), 5))));
  });
}

QString obterDescricaoANP(TConfiguracaoPrincipal &cfg, const QString &codigo) {
  const QString arquivo = arquivoDoPrograma(QStringLiteral("T012-ANP.CSV"));
  if (!QFileInfo::exists(arquivo)) {
    ui::information(QStringLiteral("O arquivo T012-ANP.CSV, com a tabela de descrição ANP não foi encontrado! Ligue "
                                   "para o atendimento da VANDREL INFORMÁTICA."),
                    ui::captions::aviso());
    return {};
  }
  if (!cfg.listaANP) cfg.listaANP = std::make_unique<Lista<TANP>>();
  // An empty list is what marks the table as unread, so later calls skip the file. The existence
  // test above still runs each time.
  if (cfg.listaANP->empty()) lerTabelaANP(arquivo, *cfg.listaANP);
  return TANP::retornarDescricaoANP(cfg.listaANP.get(), codigo);
}
