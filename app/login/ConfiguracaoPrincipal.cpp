/*
 * Fills the login's configuration record from two sources: the station's ini file and row 1 of the
 * Configuracao table. The table row is copied into a lookup by column name, then each field is cut
 * to its width or converted, and blank or missing columns become empty text, zero or false. Both
 * loaders write the certificate serial number and the back-end choice, so the one that runs last
 * decides them, while the CSC identifier from the ini survives if it is long enough. Small helpers
 * map codes to the emission environment, the authorising service and the status text.
 */
#include "app/login/ConfiguracaoPrincipal.h"

#include "platform/helpers/RotinasTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/Catraca.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QHash>
#include <QSqlRecord>
#include <QVariant>

#include <stdexcept>

namespace {

// The row by lower-case column name; a column the database does not have reads as NULL, like the ERP's
// empty columns.
class Linha {
public:
  Linha() = default;
  // The query must already stand on a row. The values are copied, so the query can be finished
  // while this object is still in use.
  explicit Linha(db::Query &q) {
    const QSqlRecord r = q.qt().record();
    // Names are lowered here and again on lookup because databases differ in the case they report;
    // "Campo_17" and "campo_17" find the same value.
    for (int i = 0; i < r.count(); ++i) m_valores.insert(r.fieldName(i).toLower(), q.qt().value(i));
  }
  QVariant valor(const char *coluna) const { return m_valores.value(QString::fromLatin1(coluna).toLower()); }
  QString texto(const char *coluna, int largura = -1) const {
    const QVariant v = valor(coluna);
    const QString t = v.isNull() ? QString() : v.toString();
    // Text beyond the width is cut silently; a negative width keeps it whole.
    return largura < 0 ? t : t.left(largura);
  }
  int inteiro(const char *coluna) const { return valor(coluna).isNull() ? 0 : valor(coluna).toInt(); }
  double real(const char *coluna) const { return valor(coluna).isNull() ? 0.0 : valor(coluna).toDouble(); }
  bool booleano(const char *coluna) const {
    const QVariant v = valor(coluna);
    if (v.isNull()) return false;
    // Drivers give booleans in different forms, such as 1 or true, so the text is compared.
    // Anything else, "S" included, is false.
    const QString t = v.toString().trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("t");
  }
  // Exact comparison: "s" or "S" followed by a blank counts as off.
  bool flagS(const char *coluna) const { return texto(coluna) == QLatin1String("S"); }
  // Here "0" is what switches the option on; an empty or missing column leaves it off.
  bool flag0(const char *coluna) const { return texto(coluna) == QLatin1String("0"); }

private:
  QHash<QString, QVariant> m_valores;
};

// ok tells a real zero from text that is no number, since both return 0.
int inteiroOuZero(const QString &t, bool *ok = nullptr) {
  bool certo = false;
  const int v = t.trimmed().toInt(&certo);
  if (ok) *ok = certo;
  return certo ? v : 0;
}

// The configured NFC-e CSC identifier as six digits; 1 when empty.
QString idTokenConfigurado(const Linha &l) {
  QString t = l.texto("idToken").trimmed();
  if (t.isEmpty()) t = l.texto("dsIdToken").trimmed();
  // Empty text gives "000001" and "12" gives "000012", while text that is no number gives
  // "000000". A number longer than six digits is not cut.
  const int n = t.isEmpty() ? 1 : inteiroOuZero(t);
  return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

} // namespace

TpcnTipoImpressao tipoDanfeDaEstacao(int codigo) {
  switch (codigo) {
  case 2: return TpcnTipoImpressao::tiPaisagem;
  case 3: return TpcnTipoImpressao::tiSimplificado;
  // Codes other than 2 and 3, an unset 0 among them, print in portrait.
  default: return TpcnTipoImpressao::tiRetrato;
  }
}

void lerConfiguracoesVandrel(const ConfiguracaoVandrel &ini, TConfiguracaoPrincipal &cfg) {
  cfg.portaBalanca = ini.portaBalanca();
  cfg.marcaBalanca = ini.marcaBalanca();
  cfg.velocidadePortaBalanca = ini.velocidadePortaBalanca();
  cfg.tefHipercardPasta = ini.tefHipercardPasta();
  cfg.tefHipercardExecutavel = ini.tefHipercardExecutavel();
  cfg.modeloImpressora = ini.impressoraFiscal().toUpper();
  cfg.vPortaImpressora = ini.portaImpressora().toUpper();
  cfg.driveSpooler = ini.modeloPosPrinter(kProtocoloPadraoImpressora);
  cfg.imprimeEnderecoECF = ini.mostraEndereco();
  cfg.vVelocidadePortaEpson = ini.velocidadePortaEpson();
  // carregarConfiguracao overwrites this with the row's serial number, even an empty one, if it
  // runs afterwards.
  cfg.numeroSerieCertificado = ini.numeroSerieCertificado();
  cfg.vIdToken = ini.numeroTokenCertificado();
  cfg.dllEnvio = ini.integradorNF();
  cfg.tipoDANFE = tipoDanfeDaEstacao(ini.tipoDANFE());
}

int regraAmbiente(int valor, const QString &uf) {
  // 3 always becomes 6, and 6 becomes 7 for the listed states: 3 with "SP" gives 6, 3 with "BA"
  // gives 7, and 1 with "BA" stays 1. The order matters, as the second rule relies on the first
  // one's result. The state must be in upper case to match.
  if (valor == 3) valor = 6;
  static const QStringList svcRs = {"AM", "BA", "CE", "GO", "MA", "MS", "MT", "PE", "PR"};
  if (valor == 6 && svcRs.contains(uf)) valor = 7;
  return valor;
}

QString autorizadorDaUF(int codigoUF) {
  // Keys are the two-digit IBGE state codes. States sharing a virtual service are grouped first;
  // the others answer with their own abbreviation.
  switch (codigoUF) {
  case 11: case 12: case 14: case 16: case 17: case 24: case 25: case 27: case 28: case 33: case 42: case 53:
    return QStringLiteral("SVRS");
  case 15: case 21: case 22: case 32:
    return QStringLiteral("SVAN");
  case 13: return QStringLiteral("AM");
  case 23: return QStringLiteral("CE");
  case 26: return QStringLiteral("PE");
  case 29: return QStringLiteral("BA");
  case 31: return QStringLiteral("MG");
  case 35: return QStringLiteral("SP");
  case 41: return QStringLiteral("PR");
  case 43: return QStringLiteral("RS");
  case 50: return QStringLiteral("MS");
  case 51: return QStringLiteral("MT");
  case 52: return QStringLiteral("GO");
  // A number that is no state code gives an empty name and does not stop the load.
  default: return {};
  }
}

QString textoDoAmbiente(const TConfiguracaoPrincipal &cfg) {
  QString t;
  switch (cfg.vAmbienteEmissao) {
  case 1: t = QStringLiteral("NF-e/NFC-e/NFS-e: 1-Produção | "); break;
  case 2: t = QStringLiteral("NF-e/NFC-e/NFS-e: 2-Homologação | "); break;
  case 3: t = QStringLiteral("NF-e/NFC-e/NFS-e: 3-Contingência SCAN | "); break;
  case 4: t = QStringLiteral("NF-e/NFC-e/NFS-e: 4-Formaulario de Contingencia | "); break;
  case 5: t = QStringLiteral("NF-e/NFC-e/NFS-e: 5-Contingencia On-Line | "); break;
  case 6: t = QStringLiteral("Contingência SVC-AN (SEFAZ Virtual de Contingência) | "); break;
  case 7: t = QStringLiteral("Contingência SVC-RS (SEFAZ Virtual de Contingência) | "); break;
  default: break;
  }
  // Environment 1, authoriser "SP" and back-end 2 give "NF-e/NFC-e/NFS-e: 1-Produção | SP | Fx".
  // An unknown environment leaves out the first part only.
  t += cfg.vAutorizadorUF;
  t += cfg.dllEnvio == 2 ? QStringLiteral(" | Fx") : QStringLiteral(" | Flex");
  return t;
}

ResultadoConfiguracao carregarConfiguracao(db::Connection &conexao, TConfiguracaoPrincipal &cfg,
                                           const std::function<QString(const QString &)> &decifrarSenhaFTP) {
  db::Query q = conexao.query(QStringLiteral("Select * From Configuracao%1 WHERE cdConfiguracao = 1 ")
                                  .arg(conexao.dialect().noLock()));
  q.exec();
  const bool temLinha = q.next();
  const Linha l = temLinha ? Linha(q) : Linha(); // no row: every column reads as empty
  // The row is already copied, so the query is released before others run on this connection.
  q.finish();

  // Eleven digits make a CPF, a person's number; a company's CNPJ has fourteen.
  cfg.emiteProdutorRural = ManterSomenteDigitos(l.texto("dsCGC")).size() == 11;
  cfg.vCSC = l.texto("dsCSC");
  // An identifier of six or more characters already in cfg, such as the ini file's, is kept; a
  // shorter one is replaced by the row's.
  if (cfg.vIdToken.size() < 6) cfg.vIdToken = idTokenConfigurado(l);
  cfg.tipoDanfNfc = l.inteiro("tipoEnvioNFC");
  if (cfg.tipoDanfNfc == 3) cfg.tipoDanfNfc = 4;
  cfg.vdtBloqueio = l.inteiro("dsDiasAtrazo");
  cfg.descontoPermitido = l.real("dsPorcDesconto");
  cfg.vTpDesconto = l.texto("DescontoOS", 1);
  cfg.vEstqNegativo = l.texto("dsBloqEstqNegativo", 1);
  cfg.vLimiteCredito = l.real("nrLimiteCredito");
  cfg.vMensagemPromocional = l.texto("dsMenPromocional", 50);
  cfg.gerarSpedFiscal = l.flagS("campo_52");
  cfg.usa_Controle_Bancario = l.booleano("ControleBancario");
  cfg.vGaveta = l.texto("dsGaveta", 1);
  cfg.vMaxQtd = l.real("nrMaxQtd");
  cfg.nomeFantasiaEmitente = l.texto("nmEmpresa", 50);
  cfg.cdMunicipioDoEmitente = l.texto("Codigo_Municipio");
  cfg.vTipoEmpresa = l.texto("tpEmpresa", 1);
  cfg.cadastrarCehque = l.flagS("Campo_4");
  cfg.vCasasPreco = cfg.vCasasPreco_old = l.inteiro("CasasPreco");
  cfg.vCasasQtd = l.inteiro("CasasQtd");
  cfg.vLogoMarca = l.valor("LogoMarca").toByteArray();
  cfg.vLogoFormato = l.texto("Campo_50", 1);
  cfg.vEstado = l.texto("dsUf", 2);
  cfg.tipoAtividade = l.texto("Campo_8", 1);
  cfg.vEmpresa = l.texto("Campo_19", 50);
  cfg.vTipoNF = l.texto("Campo_15", 1);
  cfg.numeroDeViasTEF = l.inteiro("nrQtdViaTef");
  cfg.vTeste_do_Financeiro = l.texto("CAMPO_16", 1);
  cfg.vBaixaAutomatica_Credito = l.texto("Campo_27", 1);
  cfg.forcarNumeroPedido = l.flagS("Campo_47");
  cfg.baixarSomenteNrQtdContab = l.texto("Campo_56", 1);
  cfg.clienteConserssionaria = l.texto("Campo_21");
  cfg.imprimirPromissoria = l.texto("Campo_28", 1);
  cfg.mostrarDescontoItemPrevenda = l.flag0("Campo_38");
  cfg.imprimeCancelamentoTela = l.flag0("Campo_39");
  cfg.UsaVoskDelivery = l.booleano("UsaVoskDelivery");
  cfg.emailParaEnviarDanf = l.texto("dsEnviaEmail");
  cfg.SenhaEmailParaEnviarDanf = l.texto("dsSenhaEmail", 20);
  cfg.emailEmitente = l.texto("dsEmail", 100);
  cfg.homePageEmitente = l.texto("dsHomePage");
  // Must follow the reading of vEstado above, which decides between 6 and 7. Blank text gives
  // environment 0.
  cfg.vAmbienteEmissao = regraAmbiente(inteiroOuZero(l.texto("Campo_17")), cfg.vEstado);
  cfg.cUF = l.texto("Codigo_Municipio", 2);
  bool ufNumerica = false;
  // The municipality code starts with the state's: "3304557" gives 33 and so "SVRS". A blank code,
  // or no configuration row at all, fails here and throws, leaving cfg partly filled.
  const int codigoUF = cfg.cUF.toInt(&ufNumerica);
  if (!ufNumerica)
    throw std::runtime_error(QStringLiteral("'%1' não é um código de estado válido no código do município do emitente.")
                                 .arg(cfg.cUF).toStdString());
  cfg.vAutorizadorUF = autorizadorDaUF(codigoUF);
  bool nfsNumero = false;
  cfg.vAmbienteNFs = l.texto("Campo_43").trimmed().toInt(&nfsNumero);
  // Blank or non-numeric text means 1, but a stored "0" is kept; that is why the flag is tested
  // and not the value.
  if (!nfsNumero) cfg.vAmbienteNFs = 1;
  cfg.vCertificado = l.texto("Certificado");
  cfg.numeroSerieCertificado = l.texto("nrSerieCertificado");
  cfg.vnrSegundos = l.texto("nrSegundos", 2);
  cfg.vProxyUsuario = l.texto("USUARIOPROXY");
  cfg.vProxySenha = l.texto("SENHAPROXY");
  cfg.vProxyHost = l.texto("PROXY");
  cfg.vProvedorNFSe = l.texto("dsProvedorNFSe");
  cfg.destacarIcmsNotaDeCupom = l.texto("campo_45");
  cfg.CNPJ_Emitente = l.texto("dsCGC", 20);
  cfg.razaoSocialEmitente = l.texto("dsRazaoSocial", 60);
  cfg.enderecoEmitente = l.texto("dsLogradouro", 100);
  cfg.numeroLogradouroEmitente = l.texto("dsNumero", 15);
  cfg.complementoEndEmitente = l.texto("dsComplemto", 100);
  cfg.bairroEmitente = l.texto("dsBairro", 100);
  cfg.cidadeEmitente = l.texto("dsCidade", 30);  // no separator: it is the note's <xMun> too
  cfg.cepEmitente = l.texto("dsCEP", 10);
  cfg.IM_Emitente = l.texto("IEMunicipal", 20);
  cfg.foneEmitente = l.texto("dstelefone", 20);
  cfg.IE_Emitente = l.texto("dsInscricao", 20);
  cfg.vAtacadista = l.texto("Campo_34", 1);
  cfg.enviarDanfe = l.flagS("campo_33");
  cfg.danfeDuasLinhas = l.booleano("danfeDuasLinhas");
  cfg.liberarPrecoVenda = l.flagS("dsMudaPreco");
  cfg.usarLoteValidade = l.booleano("habilitaLoteValidade");
  cfg.tipoCampoDanf = l.texto("Campo_49");
  cfg.vDescontoCliente = l.booleano("DescontoCliente");
  cfg.vConferencia = l.booleano("ConferenciaPrevenda");
  cfg.vPreVendaEmUso = l.booleano("BloqueiaPrevenda");
  cfg.comprovanteDevolucao40Colunas = l.texto("CAMPO_25");
  cfg.comprovanteDevolucao80Colunas = l.texto("CAMPO_18");
  cfg.isAtacarejo = l.booleano("boAtacarejo");
  cfg.vIpFTP = l.texto("IpFTP");
  cfg.vUsuarioFTP = l.texto("DsUsuarioFTP");
  // Without a decipher function the password is left empty; the stored text is never used as it
  // stands.
  cfg.vSenhaFTP = decifrarSenhaFTP ? decifrarSenhaFTP(l.texto("DsSenhaFTP")) : QString();
  cfg.vCaminhoCatraca = TNEGCatracaHenry::getCaminhoXML(conexao);
  const QString balanca = l.texto("Campo_6");
  cfg.vTipoCodigoBalanca = balanca.isEmpty() ? 0 : inteiroOuZero(balanca);

  ResultadoConfiguracao r;
  // Blank or non-numeric text reads as 0 and so selects the same as 1. A value outside 0 to 3
  // leaves tipo_TEF as it was.
  switch (inteiroOuZero(l.texto("campo_37"))) {
  case 0:
  case 1: cfg.tipo_TEF = true; break;
  case 2: cfg.tipo_TEF = false; break;
  case 3:
    ui::ask(QStringLiteral("Nesta versão não contempla o TEF Dedicado da Direção.  Verifique as "
                                           "configurações do tipo de TEF nas configurações do Vosk!"),
                            QString(), ui::Icon::Error, {ui::Button::Ok});
    // The caller must look at continuar: this path returns normally, before the back-end choice
    // and the customer update below.
    r.continuar = false;
    return r;
  default: break;
  }
  // Replaces what the ini file gave: only an exact "2" selects the certificate-service back-end,
  // and blank or other text gives 1.
  cfg.dllEnvio = l.texto("campo_36") == QLatin1String("2") ? 2 : 1;

  // The installation configured for this rule sells as the walk-in customer's own salesman.
  const QStringList cnpjs = TChavesInstalacao::instancia().cnpjs(QStringLiteral("vendedorDoConsumidor"));
  // The number is compared as stored, punctuation included, so the configured entry must be
  // written the same way. The empty test keeps a blank issuer from matching a blank entry.
  // Repeating the update at each load sets the same value again.
  if (!cfg.CNPJ_Emitente.isEmpty() && cnpjs.contains(cfg.CNPJ_Emitente))
    conexao.query(QStringLiteral("update cliente set cdpessoa_1 = 1 where cdPessoa = 1")).exec();
  return r;
}
