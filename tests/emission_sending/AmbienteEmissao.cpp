/*
 * Sets up one sending station for the tests and runs sales through it. The constructor fills the
 * settings of both back-ends, picks one by dllEnvio and writes the service addresses through
 * enderecos, which can be called again to move the station to another server. Each confirmar
 * starts from a fresh window and note state and hands pointers to the station's members to
 * TEnviaNFe. The closed back-end's settings sit in one instance shared by the whole process, so
 * the destructor resets them.
 */
#include "AmbienteEmissao.h"

#include "nfe/component/ConfiguracoesNFe.h"
#include "platform/nfeutil/NFeUtil.h"

#include <QFile>

namespace emissaoteste {

using quelvar::testsupport::EmissaoComponente;

// Members are built in the order the struct declares them: programa, estado, cfg and numero must
// stay before venda and the two back-ends that receive them, and transmissor after both back-ends,
// since it binds to one of them.
Estacao::Estacao(db::Connection& c, EmissaoComponente& comp, int mod, int dllEnvio)
    : conexao(c),
      e(comp),
      modelo(mod),
      venda(c, comp.nfe, estado, numero, mod),
      transmissorFx(comp.nfe, programa.path()),
      transmissorFechado(cfg, programa.path(), QStringLiteral("SP"), mod == 65),
      transmissor(dllEnvio == 1 ? static_cast<ITransmissorNota&>(transmissorFechado) : transmissorFx) {
  cfg.dllEnvio = dllEnvio;
  cfg.certificadoDigital = quelvar::testsupport::pki().cliente.serial;
  cfg.idTokenCSC = QStringLiteral("000001");
  cfg.tokenCSC = kCsc;
  transmissorFechado.esperar = [](int) {};
  if (dllEnvio == 1) {
    quelvar::testsupport::TestPki::write(programa.filePath(QStringLiteral("a1.pfx")), quelvar::testsupport::pki().cliente.pfx);
    auto& u = ConfiguracaoNFeUtil::instancia();
    u.pastaCertificados = programa.path();
    u.senhaCertificados = "1234";
    u.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
    // Takes just the path here; enderecos writes the file itself further down.
    u.arquivoServicos = e.nfe.Configuracoes()->Arquivos()->IniServicos();
    u.arquivoCAs = quelvar::testsupport::pki().ca;
    u.tempoLimiteMs = quelvar::testsupport::kTempoResposta;
    u.tpAmb = 2;
  }
  TConfiguracoesNFe& conf = *e.nfe.Configuracoes();
  conf.Geral()->SetModeloDF(modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
  conf.Geral()->SetIdCSC(QStringLiteral("1"));
  conf.Geral()->SetCSC(kCsc);
  enderecos(e.server->url());
  estado.dataServidorTexto = QStringLiteral("15/01/2024");
  cfg.modoEmissao = 2;
  cfg.siglaAutorizador = QStringLiteral("SP");
}

void Estacao::enderecos(const QString& url) {
  TConfiguracoesNFe& c = *e.nfe.Configuracoes();
  QString ini;
  // BA: an NF-e issued there goes as a batch to its own service. The NFC-e section last: the QR-code
  // addresses below belong to it.
  for (const QString& secao : {QStringLiteral("NFe_BA_H"), QStringLiteral("NFe_SP_H"), QStringLiteral("NFCe_SP_H")}) {
    ini += QLatin1Char('[') + secao + QStringLiteral("]\n");
    for (const char* servico :
         {"NfeAutorizacao_4.00", "NfeRetAutorizacao_4.00", "NfeConsultaProtocolo_4.00", "RecepcaoEvento_1.00"})
      ini += QLatin1String(servico) + QLatin1Char('=') + url + QLatin1Char('\n');
  }
  ini += QStringLiteral("URL-QRCode=") + kQrCode + QStringLiteral("\nURL-ConsultaNFCe=") +
         QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n");
  QFile f(c.Arquivos()->IniServicos());
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(ini.toUtf8());
  f.close();
  // Emptied before the reload, so no entry of an earlier address is left in it.
  c.WebServices()->Params.clear();
  e.nfe.CarregarIniServicos(false);
}

Estacao::~Estacao() {
  if (cfg.dllEnvio == 1) ConfiguracaoNFeUtil::instancia() = {};
}

bool Estacao::confirmar() {
  AmbienteEnvio a;
  a.conexao = &conexao;
  a.estado = &estado;
  a.cfg = &cfg;
  a.janela = &janela;
  a.pastaDoPrograma = programa.path();
  a.isNFC = modelo == 65;
  a.vEstado = QStringLiteral("SP");
  a.numeroDaNota = &numero;
  a.esperar = [](int) {};
  a.consultas = consultas;
  a.estacao = estacao;
  PassosDoEnvio p{numeracao ? numeracao : &venda, &venda, &venda, envio ? envio : &transmissor};
  p.registros = &venda;
  // Assigned in place, so the pointer already stored in a.janela stays valid and shows this sale's
  // window.
  janela = JanelaGravada();
  estado.limparNota();
  estado.iniciarEnvio();
  return TEnviaNFe(a, p).executarEnvio();
}

}  // namespace emissaoteste
