// The issued-XML table the DANFC-e reprint reads. Created only when missing (the emission's save
// writes its rows), so a shop database keeps its own.
#include "domain/schema/Ddl.h"
#include "domain/schema/Migracoes.h"

namespace esquema {

namespace {

const char kXmlEmitidos[] =
    "CREATE TABLE xml_emitidos (cdXml {id}, dsLancamento VARCHAR(12) NOT NULL, cdPessoa INTEGER NOT NULL, "
    "dsStatus VARCHAR(1), dsModelo VARCHAR(2) NOT NULL, dtemissao {datetime}, valor {money}, chaveacesso VARCHAR(44), "
    "nrProtocolo VARCHAR(20), tpEmissao INTEGER, nrCod_Sit INTEGER, dsCancelado VARCHAR(1), dsCartaCorrecao VARCHAR(1), "
    "arquivo TEXT)";

void criarXmlEmitidos(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("xml_emitidos"), QString::fromLatin1(kXmlEmitidos));
  c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_xml_emitidos_modelo ON xml_emitidos (dsModelo, dtemissao)"));
}

// The fiscal printer's PAF records: R1 (the printer's identification, one row per serial number) and
// R4 (the day closes' coupons, which the coupon cancellation reads). Created only when missing.
const char kReducaoZR1[] =
    "CREATE TABLE ReducaoZ_R1 (cdR1 {id}, nrFabricacao VARCHAR(20) NOT NULL, nrFabricacao_CRI VARCHAR(20), "
    "dsMFAdicional VARCHAR(1), dsTipoECF VARCHAR(7), dsMarcaECF VARCHAR(20), dsModeloECF VARCHAR(20), dsVersaoSB VARCHAR(10), "
    "dtInstalacaoSB {date}, dsHRInstalacaoSB VARCHAR(6), dsNumeroECF VARCHAR(3), dsCNPJUsuario VARCHAR(20), "
    "dsCNPJUsuario_CRI VARCHAR(20), dsIEUsuario VARCHAR(20), dsIEMunicipalUsuario VARCHAR(20), dsNomePAFECF VARCHAR(40), "
    "dsVersaoPAFECF VARCHAR(10), dsMD5PAFECF VARCHAR(32), dsVersaoERP VARCHAR(10), dsCNPJDesenvolvedor VARCHAR(14), "
    "dsIEDesenvolvedor VARCHAR(14), dsIEMunicipalDesenvolvedor VARCHAR(14), dsVersaoBiblioteca VARCHAR(10), "
    "dsVersaoAtoCOTEPE VARCHAR(10), dsNomeContribuinte VARCHAR(40), dsEndereco VARCHAR(120), dtCadastroUsuario {date}, "
    "dsHrCadastroUsuario VARCHAR(6))";
const char kReducaoZR4[] =
    "CREATE TABLE ReducaoZ_R4 (cdR4 {id}, dsECF VARCHAR(3), dsCOO INTEGER, nrFabricacao VARCHAR(20), dtMovimento {datetime}, "
    "dsIndicadorCancelamento VARCHAR(1))";

void criarRegistrosECF(db::Connection& c) {
  criarTabelaSeFaltar(c, QStringLiteral("ReducaoZ_R1"), QString::fromLatin1(kReducaoZR1));
  criarTabelaSeFaltar(c, QStringLiteral("ReducaoZ_R4"), QString::fromLatin1(kReducaoZR4));
}

// What the DANFC-e footer prints of a service order: the kilometres of the order and the object's
// serial number or plate. Added only when missing.
void criarColunasOrdemServico(db::Connection& c) {
  adicionarColunaSeFaltar(c, QStringLiteral("Orcamento"), QStringLiteral("nrQuantd"), QStringLiteral("{float} DEFAULT 0"));
  adicionarColunaSeFaltar(c, QStringLiteral("Objeto"), QStringLiteral("dsNumSeriePlaca"), QStringLiteral("VARCHAR(30)"));
}

}  // namespace

QList<db::Migration> migracoesRecibos() {
  return {{1400, QStringLiteral("XML das notas emitidas"), criarXmlEmitidos},
          {1401, QStringLiteral("Registros R1 e R4 do ECF"), criarRegistrosECF},
          {2150, QStringLiteral("Ordem de serviço no rodapé da NFC-e"), criarColunasOrdemServico}};
}

}  // namespace esquema
