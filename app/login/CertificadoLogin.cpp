/*
 * Checks at login that invoices can be signed, along one of two paths chosen by cfg.dllEnvio: 2
 * uses the certificate service and a serial number, any other value the closed component and a
 * certificate name. The choice or opening of the certificate comes first, then the check whose
 * false result ends the program, then a last pass that only warns. The configuration must be
 * loaded beforehand, since the document type, back-end, certificate and company number are read
 * from cfg. Service failures inside the checks are turned into messages here and do not reach the
 * caller.
 */
#include "app/login/CertificadoLogin.h"

#include "platform/helpers/RotinasArquivo.h"
#include "platform/helpers/RotinasTexto.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString kSemEmissao = QStringLiteral("Sem ele, não será possível a emissão das notas fiscais (NF-e, NFC-e e NFS-e).");
const QString kAjuda = QStringLiteral("Entre em contato com o suporte da Vandrel Informática.");

// Blank or non-numeric text gives 0, which the checks below treat as no electronic invoices.
int tipoNF(const TConfiguracaoPrincipal &cfg) { return cfg.vTipoNF.trimmed().toInt(); }

QDateTime lerValidade(QString texto) {
  // With one separator a single position tells the order: "2030-03-31" becomes "2030/03/31" with a
  // slash at index 4, while "31/03/2030" has a digit there and goes on to the Brazilian readers.
  texto.replace(QLatin1Char('-'), QLatin1Char('/'));
  texto = texto.trimmed();
  if (texto.size() >= 10 && texto[4] == QLatin1Char('/')) { // year first, as some certificate readers give it
    // The time of day is dropped here, so such a certificate counts as expired from the start of
    // its last day.
    const QDate d = QDate::fromString(texto.left(10), QStringLiteral("yyyy/MM/dd"));
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
  }
  if (auto dh = lerDataHora(texto)) return *dh;
  if (auto d = lerData(texto)) return QDateTime(*d, QTime(0, 0));
  throw std::runtime_error("data de validade do certificado ilegível");
}

// False when expired; warns when it expires within 30 days.
bool validadeAceita(const TConfiguracaoPrincipal &cfg, const QString &validade, const QString &separador) {
  // The database date comes first; the station's clock is used only when that date cannot be read.
  const QDate hoje = lerData(cfg.vDataBanco).value_or(QDate::currentDate());
  const double dias = DiasEntreDatas(QDateTime(hoje, QTime(0, 0)), lerValidade(validade));
  if (dias <= 0) {
    ui::information(QStringLiteral("Seu certificado digital expirou!\r\n") + kSemEmissao, ui::captions::atencao());
    return false;
  }
  // The count is truncated, not rounded: 29.6 days left shows 29, and less than one day shows 0.
  // Exactly 30 gives no warning.
  if (dias < 30)
    ui::warning(QStringLiteral("Faltam %1 dia(s) para o CERTIFICADO DIGITAL expirar!").arg(qint64(std::trunc(dias))) +
                    separador + kSemEmissao,
                ui::captions::atencao());
  return true;
}

void mensagemVersao(const QString &versao, const QString &inicio) {
  ui::information(QStringLiteral("%1 (%2) não é compatível com a do Quelvar (%3).\r\n%4")
                      .arg(inicio, versao, kVersaoComponenteFechado, kAjuda),
                  ui::captions::atencao());
}

} // namespace

void escolherCertificado(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                         const ConfiguracaoVandrel &ini) {
  // The login screen is optional and may be null; the certificate service is used unchecked and
  // must be set.
  if (s.tela) s.tela->minimizar(true);
  const QString serie = s.certificado->SelecionarCertificado();
  if (s.tela) s.tela->minimizar(false);
  ini.gravarNumeroSerieCertificado(serie);
  try {
    db::Transaction t(conexao);
    conexao.query(QStringLiteral("Update Configuracao set nrSerieCertificado = :numeroDeSerie Where cdConfiguracao = 1"))
        .bind(QStringLiteral("numeroDeSerie"), serie)
        .exec();
    t.commit();
  } catch (const std::exception &) {
    // "Vandrel.ini" keeps the new value; the row is the ERP's and may refuse it
  }
  // Set whether or not the row was updated, so this login works with the certificate just picked.
  cfg.numeroSerieCertificado = serie;
}

void escolherCertificadoSeFaltar(db::Connection &conexao, TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                 const ConfiguracaoVandrel &ini) {
  if (cfg.dllEnvio == 2) {
    if (cfg.numeroSerieCertificado.isEmpty()) escolherCertificado(conexao, cfg, s, ini);
    return;
  }
  // The closed component's stand-in opens the named certificate now, its password asked once and kept,
  // as the NF-e component's choice does: the notes are signed with it later, whatever the check below.
  if (cfg.vCertificado.isEmpty() || !s.componenteFechado) return;
  // The result is dropped because only opening the certificate matters here; a failure must not
  // stop the login before the real check runs.
  try {
    (void)s.componenteFechado->certificado(cfg.vCertificado);
  } catch (const std::exception &) {
    // not found or refused: the check and the signing say so
  }
}

bool verificarVersaoDllNFe(const ServicosLogin &s) {
  const QStringList info = s.componenteFechado->informacoes();
  // value(1) yields an empty string when the list is too short, so an incomplete answer counts as
  // a wrong version. The match is exact: a newer version is refused as well.
  const QString versao = info.value(1);
  if (versao == kVersaoComponenteFechado) return true;
  mensagemVersao(versao, QStringLiteral("A versão da DLL da NF-e e NFC-e instalada"));
  return false;
}

bool verificarCertificadoDigital(const TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                 const ConfiguracaoVandrel &ini) {
  // Without electronic invoices, or with the test switched off in the ini file, the login goes on
  // unchecked.
  if (tipoNF(cfg) <= 0 || ini.testeDoCertificadoDesligado()) return true;
  if (cfg.dllEnvio == 2) {
    try {
      if (!validadeAceita(cfg, s.certificado->getValidadeCertificado(), QStringLiteral("\r\n"))) return false;
      // The first eight digits of a CNPJ name the company and the rest the branch, so a
      // head-office certificate serves its branches: "12.345.678/0002-00" is compared as
      // "12345678". Only the issuer's number is stripped of punctuation, so the certificate's must
      // come as plain digits.
      const QString doCertificado = s.certificado->getCNPJCertificado().left(8);
      if (doCertificado != ManterSomenteDigitos(cfg.CNPJ_Emitente).left(8)) {
        ui::information(QStringLiteral("CNPJ do certificado digital difere do CNPJ do emitente."), ui::captions::atencao());
        return false;
      }
      return true;
    } catch (const std::exception &) {
      ui::information(QStringLiteral("Seu certificado digital expirou ou não foi encontrado!\r\nSem ele, não será "
                                     "possível a emissão das notas fiscis (NF-e, NFC-e e NFS-e)."),
                      QString());
      return false;
    }
  }
  try {
    const QStringList r = s.componenteFechado->certificado(cfg.vCertificado);
    if (r.value(0).contains(QLatin1String("6006"))) {
      ui::information(QStringLiteral("Seu certificado digital expirou ou não foi encontrado!\r\n") + kSemEmissao, QString());
      return false;
    }
    bool valida = false;
    // An unreadable date needs its own catch: the outer one would report it as a component version
    // mismatch.
    try {
      valida = validadeAceita(cfg, r.value(6), QStringLiteral("\r\r\n"));
    } catch (const std::runtime_error &) {
      ui::information(QStringLiteral("Seu certificado digital expirou ou não foi encontrado!\r\n") + kSemEmissao, QString());
      return false;
    }
    // validadeAceita has already told the user why.
    if (!valida) return false;
    return verificarVersaoDllNFe(s);
  } catch (const std::exception &) {
    // The version is unknown at this point, so the message shows empty parentheses.
    mensagemVersao(QString(), QStringLiteral("A versão da DLL da NF-e instalada"));
    return false;
  }
}

void verificarPresencaCertificado(const TConfiguracaoPrincipal &cfg, const ServicosLogin &s,
                                  const std::function<void(const QString &)> &status) {
  if (tipoNF(cfg) < 1) return;
  const bool semCertificado = cfg.dllEnvio == 2 ? cfg.numeroSerieCertificado.isEmpty() : cfg.vCertificado.isEmpty();
  // Only a warning: unlike the check before it, a missing certificate does not end the program
  // here.
  if (semCertificado)
    ui::error(QStringLiteral("Nenhum certificado digital encontrado. Não será possível emitir notas fiscais."),
              QStringLiteral("Entre en contato com a Vandrel Informática"));
  if (cfg.dllEnvio != 2) {
    status(QStringLiteral("Aguarde... Verificando versão dll flexDocs!"));
    // The version result is ignored, so a mismatch shows its message and the login continues. This
    // also runs when the ini file switches the certificate test off.
    try {
      (void)verificarVersaoDllNFe(s);
    } catch (const std::exception &) {
      mensagemVersao(QString(), QStringLiteral("A versão da DLL da NF-e instalada"));
    }
  }
}
