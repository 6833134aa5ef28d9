/*
 * Carries the login's configuration into the emission code: resending off-line NFC-e, querying a
 * key, settling notes and events that were interrupted, and querying pending service notes. Each
 * operation rebuilds its settings through configuracaoEmissao from the configuration held by
 * reference, so it sees the values of that moment. The setting dllEnvio selects the back-end: 2 is
 * the NF-e component, 1 the closed one. Transmitters, state and journals are locals that live for
 * one call and are lent to the code doing the work. Recovery and query failures become operator
 * messages, an empty answer or silence, so they do not stop the login.
 */
#include "app/login/principal/EmissaoDoLogin.h"

#include "app/login/principal/ComponenteFechadoLogin.h"

#include "documents/events/BackendEventos.h"
#include "documents/events/InutilizacaoNF.h"
#include "documents/events/RecuperacaoEventos.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/sending/RecuperacaoEmissao.h"
#include "emission/sending/ReenvioOffLine.h"
#include "emission/nfse/ComponenteNFSe.h"
#include "emission/servicenote/ConsultaPendentesNFSe.h"
#include "emission/sending/TransmissorFlexDocs.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/db/Query.h"
#include "platform/helpers/RotinasTexto.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/EspelhoVenda.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

// The closed component, set up once, on the environment the station emits in.
void prepararComponenteFechado(const ConfiguracaoEmissao &cfg) {
  if (cfg.dllEnvio != 1) return;
  // The configuration is one shared instance, and an empty schema folder marks it as not yet set
  // up. The environment below is written on every call, because the station's mode may have
  // changed since.
  if (ConfiguracaoNFeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
  // Only mode 2 is homologation; the others, contingency included, emit in production.
  ConfiguracaoNFeUtil::instancia().tpAmb = cfg.modoEmissao == 2 ? 2 : 1;
}

}  // namespace

// Flattens the login's record into what the emission reads, adding a few values from
// "Instalacao.ini". A key missing from that file falls back to the default given with it.
ConfiguracaoEmissao configuracaoEmissao(const TConfiguracaoPrincipal &cfg) {
  ConfiguracaoEmissao c;
  c.modoEmissao = cfg.vAmbienteEmissao;
  c.dllEnvio = cfg.dllEnvio;
  c.siglaAutorizador = cfg.vAutorizadorUF;
  // The component finds its certificate by serial number; the other paths take the login's
  // vCertificado instead.
  c.certificadoDigital = cfg.dllEnvio == 2 ? cfg.numeroSerieCertificado : cfg.vCertificado;
  c.idTokenCSC = cfg.vIdToken;
  c.tokenCSC = cfg.vCSC;
  c.proxyHost = cfg.vProxyHost;
  c.proxyUsuario = cfg.vProxyUsuario;
  c.proxySenha = cfg.vProxySenha;
  c.provedorNFSe = cfg.vProvedorNFSe;
  c.imEmitente = cfg.IM_Emitente;
  c.vAmbienteNFs = cfg.vAmbienteNFs;
  c.codigoUsuarioLogado = cfg.vCodigoOperador;
  c.vTipoNF = cfg.vTipoNF;
  c.modeloImpressora = cfg.modeloImpressora;
  c.tipoDanfNfc = cfg.tipoDanfNfc;
  // The process-version text of every note: a setting of the installation.
  const ArquivoIni instalacao(arquivoDoPrograma(QStringLiteral("Instalacao.ini")));
  c.verProc = instalacao.lerTexto(QStringLiteral("NFe"), QStringLiteral("VerProc"), QStringLiteral("Quelvar 1.0"));
  // The fallback is the value ConfiguracaoEmissao starts with, so the default namespace is kept in
  // one place.
  c.namespaceNFSe = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("NamespaceABRASF"), c.namespaceNFSe);
  c.cnpjClienteNFSe1 = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("CnpjCliente1"), QString());
  c.cnpjClienteNFSe2 = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("CnpjCliente2"), QString());
  c.emailHomologacaoNFSe = instalacao.lerTexto(QStringLiteral("NFSe"), QStringLiteral("EmailHomologacao"), QString());
  return c;
}

// The returned back-end belongs to the caller, and callers must test for null. It refers to *nfe
// when dllEnvio is 2, so that component has to outlive it.
std::unique_ptr<BackendEventos> backendEventosDoLogin(const TConfiguracaoPrincipal &cfg, TFxNFe *nfe) {
  const ConfiguracaoEmissao emissao = configuracaoEmissao(cfg);
  ConfiguracaoEventos ev;
  ev.ambienteEmissao = emissao.modoEmissao;
  ev.ufWebService = emissao.siglaAutorizador;
  ev.vEstado = cfg.vEstado;
  ev.certificado = emissao.certificadoDigital;
  ev.proxyHost = emissao.proxyHost;
  ev.proxyUsuario = emissao.proxyUsuario;
  ev.proxySenha = emissao.proxySenha;
  ev.cUF = cfg.cUF.trimmed().toInt();
  // Keeps digits only: "12.345.678/0001-95" becomes "12345678000195".
  ev.cnpjEmitente = QString(cfg.CNPJ_Emitente).remove(QRegularExpression(QStringLiteral("\\D")));
  if (emissao.dllEnvio == 2 && nfe) return backendComponenteNFe(*nfe, ev);
  // Value 2 without a component also ends here, so it gives no back-end rather than falling over
  // to the closed one.
  if (emissao.dllEnvio != 1) return nullptr;
  if (ConfiguracaoNFeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
  ConfiguracaoNFeUtil::instancia().tpAmb = emissao.modoEmissao == 2 ? 2 : 1;
  return backendComponenteFechado(ev);
}

// Builds the resending object with all it leans on and lends it to `acao`. The objects are gone
// when this returns, so `acao` must not keep the references it receives.
bool ReenvioNoLogin::comReenvio(const std::function<bool(ReenvioOffLine &, const ConfiguracaoEmissao &)> &acao) {
  const ConfiguracaoEmissao cfg = configuracaoEmissao(m_cfg);
  EstadoEmissao estado;
  estado.dataServidorTexto = m_cfg.vDataBanco;
  TransmissorFxNFe componente(m_nfe, m_pasta);
  TransmissorFlexDocs fechado(cfg, m_pasta, m_cfg.vEstado, true);
  // The cast gives both branches the common interface type; without it the two transmitter classes
  // would not fit one conditional expression.
  ITransmissorNota &transmissor = cfg.dllEnvio == 2 ? static_cast<ITransmissorNota &>(componente) : fechado;
  ReenvioOffLine r(m_conexao, estado, cfg, transmissor, m_pasta, m_cfg.vEstado);
  return acao(r, cfg);
}

void ReenvioNoLogin::ReenviarNFCeOffLine(int origem) {
  // The resending has no result to pass on, so the action answers true merely to suit comReenvio.
  comReenvio([origem](ReenvioOffLine &r, const ConfiguracaoEmissao &) {
    r.ReenviarNFCeOffLine(origem != 0);
    return true;
  });
}

bool ReenvioNoLogin::carregarNFCeOffLine(const QString &xml, const QString &chave, int cdPessoa) {
  RegrasRecarga regras;
  regras.homologacao = m_cfg.vAmbienteEmissao == 2;
  // CRT 1 is the code for Simples Nacional; codes 2 and 3 leave the flag false.
  regras.simplesNacional = xml.contains(QStringLiteral("<CRT>1</CRT>"));
  // Called back with a product code while the note is reloaded. It answers nullopt when the
  // product is no longer registered, leaving that case to the caller.
  regras.produto = [this](const QString &codigo) -> std::optional<ProdutoRecarga> {
    // The LEFT JOIN keeps products that have no fiscal class. For those C.cdClassificacao is null
    // and COALESCE takes P.dsMercosul.
    db::Query q(m_conexao, QStringLiteral("SELECT P.cEAN, P.dsProdutoNota, P.nmProduto, P.dsUnidade, P.dsCFOPD, "
                                          "COALESCE(C.cdClassificacao, P.dsMercosul) AS cdClassificacao, "
                                          "C.cdCEST FROM Produto P LEFT JOIN ClFiscal C ON C.cdCodigo = P.cdClassificacaoFiscal "
                                          "WHERE P.cdProduto = :codigo"));
    q.bind(QStringLiteral("codigo"), codigo.toInt()).exec();
    if (!q.next()) return std::nullopt;
    const QString gtin = q.text(QStringLiteral("cEAN")).trimmed();
    const QString nota = q.text(QStringLiteral("dsProdutoNota")).trimmed();
    // "SEM GTIN" is the text the NF-e layout requires for an item without a barcode. The note
    // description wins over the product name when it is filled in.
    return ProdutoRecarga{gtin.isEmpty() ? QStringLiteral("SEM GTIN") : gtin,
                          RetiraAcento(nota.isEmpty() ? q.text(QStringLiteral("nmProduto")) : nota),
                          q.text(QStringLiteral("cdClassificacao")).trimmed(), q.text(QStringLiteral("dsCFOPD")).trimmed(),
                          q.text(QStringLiteral("cdCEST")).trimmed(), q.text(QStringLiteral("dsUnidade")).trimmed()};
  };
  return comReenvio([&](ReenvioOffLine &r, const ConfiguracaoEmissao &cfg) {
    return r.carregarNFCeOffLine(xml, chave, cdPessoa, regras, cfg.dllEnvio == 2);
  });
}

RespostaConsulta ReenvioNoLogin::consultarChave(const QString &chave) {
  const ConfiguracaoEmissao cfg = configuracaoEmissao(m_cfg);
  EstadoEmissao estado;
  estado.dataServidorTexto = m_cfg.vDataBanco;
  // The closed component has to be set up before its transmitter is used; with dllEnvio 2 this
  // does nothing.
  prepararComponenteFechado(cfg);
  TransmissorFxNFe componente(m_nfe, m_pasta);
  TransmissorFlexDocs fechado(cfg, m_pasta, m_cfg.vEstado, true);
  ITransmissorNota &transmissor = cfg.dllEnvio == 2 ? static_cast<ITransmissorNota &>(componente) : fechado;
  try {
    // The second argument is fixed at true because the key belongs to an NFC-e; recuperarNotas
    // passes the note's own kind there.
    return transmissor.consultarChave(estado, servicoDoEnvio(UsoServico::Reenvio, true, cfg.modoEmissao, cfg.siglaAutorizador, m_cfg.vEstado),
                                      chave);
  } catch (const std::exception &) {
    return {};  // not answered: nothing is proven
  }
}

void ReenvioNoLogin::recuperarEmissoes() {
  const ConfiguracaoEmissao cfg = configuracaoEmissao(m_cfg);
  // Without a known back-end nothing can be asked of the authority, so the journals stay
  // untouched.
  if (cfg.dllEnvio != 1 && cfg.dllEnvio != 2) return;
  // Notes are settled before their events, and both sets of lines reach the operator in one
  // message. Each step catches its own exceptions, so a failure with the notes does not skip the
  // events.
  QStringList linhas = recuperarNotas(cfg);
  linhas += recuperarEventosDoLogin(cfg);
  if (!linhas.isEmpty()) ui::information(linhas.join(QLatin1Char('\n')), ui::captions::informacao());
}

QStringList ReenvioNoLogin::recuperarEventosDoLogin(const ConfiguracaoEmissao &cfg) {
  const QString estacao = DiarioEmissao::estacaoDaPasta(m_pasta);
  try {
    // Nothing left open (the usual login): no back-end is set up for it.
    if (!eventosAbertos(m_conexao, estacao)) return {};
    const std::unique_ptr<BackendEventos> eventos = backendEventosDoLogin(m_cfg, &m_nfe);
    // The server's text starts with the date: "31/12/2024 08:15:00" is cut to "31/12/2024". If it
    // cannot be read, the station's clock supplies the day below.
    const QDate hoje = QDate::fromString(m_cfg.vDataBanco.left(10), QStringLiteral("dd/MM/yyyy"));
    AmbienteRecuperacaoEventos a;
    a.conexao = &m_conexao;
    a.backend = eventos.get();
    a.estacao = estacao;
    a.pastaPrograma = m_pasta;
    a.dia = hoje.isValid() ? hoje : QDate::currentDate();
    a.uf = m_cfg.vEstado;
    // Translates the station's mode into the emission type: 4 becomes 5, while 6 and 7 stay as
    // they are. Any other mode, homologation included, counts as normal emission, 1.
    a.tpEmis = cfg.modoEmissao == 4 ? 5 : cfg.modoEmissao == 6 || cfg.modoEmissao == 7 ? cfg.modoEmissao : 1;
    return recuperarEventos(a);
  } catch (const std::exception &e) {
    return {QStringLiteral("Não foi possível conferir os eventos interrompidos: ") + QString::fromUtf8(e.what())};
  }
}

QStringList ReenvioNoLogin::recuperarNotas(const ConfiguracaoEmissao &cfg) {
  QStringList linhas;
  try {
    DiarioEmissao diario(m_conexao, DiarioEmissao::estacaoDaPasta(m_pasta));
    // Nothing left unsettled (the usual login): no component is set up for it.
    if (diario.pendentes().empty() && diario.aInutilizar().empty()) return {};
    EstadoEmissao estado;
    estado.dataServidorTexto = m_cfg.vDataBanco;
    prepararComponenteFechado(cfg);
    TransmissorFxNFe componente(m_nfe, m_pasta);
    TransmissorFlexDocs fechado(cfg, m_pasta, m_cfg.vEstado, true);
    RegistrosDiario registros(m_conexao);
    AmbienteRecuperacao a;
    // `a` only borrows these objects, so they must stay alive until recuperar() has returned.
    a.diario = &diario;
    a.conexao = &m_conexao;
    a.registros = &registros;
    a.transmissor = cfg.dllEnvio == 2 ? static_cast<ITransmissorNota *>(&componente) : &fechado;
    a.estado = &estado;
    // Worked out per note, since one run can meet both NF-e and NFC-e and their services differ.
    a.servico = [&](bool nfc) {
      return servicoDoEnvio(UsoServico::Envio, nfc, cfg.modoEmissao, cfg.siglaAutorizador, m_cfg.vEstado);
    };
    const std::unique_ptr<BackendEventos> eventos = backendEventosDoLogin(m_cfg, &m_nfe);
    // Without a back-end `inutilizar` stays unset, so recovery has no way to void a number.
    if (eventos)
      a.inutilizar = [&](const LinhaDiario &l, QString &motivo) {
        // The key's year when the note had one, else the server's.
        const QDate hoje = QDate::fromString(m_cfg.vDataBanco.left(10), QStringLiteral("dd/MM/yyyy"));
        const QDate dia = hoje.isValid() ? hoje : QDate::currentDate();
        // A 44-digit key holds the year in its third and fourth digits, so one starting "3524"
        // gives "24". The number appears twice because the request takes a range, here of a single
        // number.
        PedidoInutilizacao p{l.chave.size() == 44 ? l.chave.mid(2, 2) : dia.toString(QStringLiteral("yy")), l.serie, l.modelo,
                             l.numero, l.numero, QStringLiteral("Numero recusado pela SEFAZ que nao pode ser usado de novo")};
        const ResultadoInutilizacao i = inutilizarSemJanela(*eventos, m_conexao, p, dia, m_cfg.vEstado);
        motivo = i.motivo;
        // An empty return tells the recovery that the number was not voided, with the reason in
        // `motivo`. Otherwise the text is the proof: the protocol, or the authority's message when
        // no protocol came.
        if (!i.inutilizada()) return QString();
        return i.protocolo.isEmpty() ? i.motivo : QStringLiteral("protocolo %1").arg(i.protocolo);
      };
    const ResultadoRecuperacao r = RecuperacaoEmissao(a).recuperar();
    QString erro;
    // The sale of a note the authority holds is never offered again.
    if (r.aceitas) EspelhoVenda(m_pasta).excluirArquivosEspelho(&erro);
    linhas = r.avisos;
    for (const ResultadoRecuperacao::Bloqueio &b : r.bloqueios) linhas << b.texto;
  } catch (const std::exception &e) {
    linhas << QStringLiteral("Não foi possível conferir as notas interrompidas: ") + QString::fromUtf8(e.what());
  }
  return linhas;
}

void ReenvioNoLogin::ConsultarNFSePendentes() {
  const ConfiguracaoEmissao c = configuracaoEmissao(m_cfg);
  const QString provedor = c.provedorNFSe.trimmed().toUpper();
  // An issuer without a provider uses the program's own path; the trimming and upper case make "
  // nenhum " count as none.
  const bool proprio = provedor.isEmpty() || provedor == QLatin1String("NENHUM");
  // A named provider can only be asked through the NFS-e component, so without one the notes
  // simply stay pending.
  if (!proprio && !m_nfse) return;
  // The stand-in reads the installation's certificates, schemas and addresses.
  if (ConfiguracaoNFSeUtil::instancia().pastaSchemas.isEmpty()) configurarComponenteFechado();
  const ConfiguracaoServico s{c.certificadoDigital, m_cfg.cdMunicipioDoEmitente,
                              QString(m_cfg.CNPJ_Emitente).remove(QRegularExpression(QStringLiteral("\\D"))),
                              c.imEmitente, c.vAmbienteNFs, c.proxyHost, c.proxyUsuario, c.proxySenha, c.namespaceNFSe};
  try {
    ConsultaPendentesNFSe consulta(m_conexao, m_pasta, s);
    if (proprio) {
      consulta.consultar();
    } else {
      // Wraps the login's component for this query only; the component itself keeps the settings
      // the login gave it.
      ComponenteNFSe componente(*m_nfse);
      consulta.consultarProvedor(componente);
    }
  } catch (const std::exception &) {
    // An unreachable municipality or database keeps them pending for the next try.
  }
}
