/*
 * Opens the customer registry as a modal window and serves as that window's environment. The
 * window calls back here for settings, rights, audit, server date, postal codes and the map. Most
 * answers draw on the main form's state, which arrives later through definirPrincipal; until then,
 * neutral values stand in for it.
 */
#include "app/registrations/AberturaCadastros.h"

#include "app/cep/BuscarEnderecoPorCEP.h"
#include "platform/helpers/RotinasBanco.h"
#include "app/permissions/Permissoes.h"
#include "app/registrations/TFrmCdCliente.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/Auditoria.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

#include <QDesktopServices>

#include <memory>

namespace {

// The comparison ignores case, and an empty key matches nothing; without that test an empty
// company would equal an unset key and switch the option on.
bool chaveIgual(const QString& empresa, const QString& chave) {
  return !chave.isEmpty() && empresa.toUpper() == chave.toUpper();
}

}  // namespace

AberturaCadastros::AberturaCadastros(db::Connection& conexao, ServicoAuditoria* auditoria)
    : m_c(conexao), m_auditoria(auditoria) {}

void AberturaCadastros::definirPrincipal(const EstadoPrincipal& estado, QWidget* dono) {
  // Only the address is kept, so the state must outlive this object or be replaced by another
  // call.
  m_estado = &estado;
  m_dono = dono;
}

void AberturaCadastros::subirTelaCadCliente() {
  if (!validarAcesso(QStringLiteral("11"), QStringLiteral("V"))) return;
  try {
    // Creation is inside the try because the window's constructor queries the database; its errors
    // end up in the message below.
    auto janela = std::make_unique<TFrmCdCliente>(*this, m_dono);
    ui::messages().runModal(*janela);
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

// Refills the one member on each call and returns a reference to it, so a held reference changes
// with the next call. Without a state the user is "0", the limit 0 and the flags false.
const ConfiguracaoCadastro& AberturaCadastros::configuracao() {
  const TChavesInstalacao& chaves = TChavesInstalacao::instancia();
  const QString empresa = m_estado ? m_estado->vEmpresa : QString();
  m_cfg.usuario = QString::number(m_estado ? m_estado->vCodigoOperador : 0);
  m_cfg.contratos = chaveIgual(empresa, chaves.chaveCliente(23));
  m_cfg.localizacaoReceber = chaveIgual(empresa, chaves.chaveCliente(22));
  m_cfg.matrizEFatura = chaveIgual(empresa, chaves.chaveCliente(QStringLiteral("Vandrel")));
  m_cfg.descontoCliente = m_estado && m_estado->vDescontoCliente;
  m_cfg.empresaSimples = m_estado && m_estado->vTipoEmpresa == QLatin1String("S");
  m_cfg.limitePadrao = m_estado ? m_estado->vLimiteCredito : 0;
  return m_cfg;
}

bool AberturaCadastros::validarAcesso(const QString& programa, const QString& tipo) {
  return ValidarAcessoUsuario(programa, tipo) == QLatin1String("S");
}

void AberturaCadastros::auditar(const QString& evento, int codigo) {
  // Without an audit service the event is dropped silently.
  if (m_auditoria)
    m_auditoria->registrar(evento, QString::number(codigo), QString(), 0, m_estado ? m_estado->vCodigoOperador : 0,
                           opcaoLog::cadastroCliente);
}

QDate AberturaCadastros::dataServidor() { return TAuditoria(m_c).PegaDatabanco(); }

bool AberturaCadastros::clienteTemNFeNoMes(int codigo) { return ClienteTemNFeNoMes(m_c, codigo); }

std::optional<EnderecoDoCep> AberturaCadastros::buscarCep(const QString& cep) {
  TEnderecoCEP e;
  // The retry through the shop's proxy authenticates as the station's configuration says.
  const QString usuario = m_estado ? m_estado->vProxyUsuario : QString();
  const QString senha = m_estado ? m_estado->vProxySenha : QString();
  BuscarEnderecoPorCEP(cep, e, usuario, senha);
  // The district decides success: an answer with a city but no district counts as not found.
  if (e.bairro.isEmpty()) return std::nullopt;
  return EnderecoDoCep{e.uf, e.cidade, e.bairro, e.logradouro};
}

void AberturaCadastros::abrirMapa(const QUrl& endereco, QWidget*) { QDesktopServices::openUrl(endereco); }
