// Crafted files brought to the "XML" method by its file dialog: each is refused with its own cause,
// and neither the screen nor the database changes.
#include "sale_imports/RestauracaoFixture.h"

#include <QDialog>

#include <functional>

#include "documents/restore/LeituraXmlNota.h"
#include "documents_restore/NotasRestauracao.h"

namespace saleimportstest {
namespace {

using namespace notasrestauracao;
using ui::testing::ScriptedMessageService;

struct Forjado {
  const char* nome;
  std::function<QByteArray()> arquivo;
  QString motivo;  // the message, or its beginning
};

QByteArray comProtocoloDe(const QByteArray& arquivo, const QByteArray& chave) {
  QByteArray x = arquivo;
  return x.replace("<chNFe>" + Nota{}.chave() + "</chNFe>", "<chNFe>" + chave + "</chNFe>")
      .replace("<nProt>135260000000045</nProt>", "<nProt>135260000000046</nProt>");
}

const Forjado kForjados[] = {
    {"ReassinadoPorOutroCnpj",
     [] {
       Nota n;
       n.itens[0].vUnCom = "1.00";
       n.assinante = &outroCertificado();
       return n.arquivo();
     },
     "O XML foi assinado com o certificado de outro CNPJ (11444777000161), não do emitente (11222333000181)."},
    {"ProtocoloDeOutraNota", [] { return comProtocoloDe(Nota{}.arquivo(), chaveDe("55", "46")); },
     "O protocolo de autorização do XML é de outra nota (chave " + QString::fromLatin1(chaveDe("55", "46")) +
         "), não desta (chave " + QString::fromLatin1(Nota{}.chave()) + ")."},
    {"AcimaDoLimite",
     [] { return Nota{}.arquivo() + "<!--" + QByteArray(10 * 1024 * 1024, ' ') + "-->"; },
     "O arquivo tem "},
    {"AssinaturaQuebrada",
     [] { return Nota{}.arquivo().replace("<vNF>10.00</vNF>", "<vNF>1.00</vNF>"); },
     "A assinatura digital do XML não confere: o arquivo foi alterado depois de assinado"},
    {"OutroEmitente",
     [] {
       Nota n;
       n.emitente = "11444777000161";
       n.assinante = &outroCertificado();
       return n.arquivo();
     },
     "O emitente do XML (11444777000161) não é esta empresa (11222333000181)."},
    {"SemAssinatura", [] { return Nota{}.semAssinatura(); }, "O XML não está assinado."},
};

class RestauracaoRecusada : public RestauracaoBase {
 protected:
  QString linhas() {
    return QStringList{valor("SELECT COUNT(*) FROM Lancto").toString(), valor("SELECT COUNT(*) FROM xml_emitidos").toString(),
                       valor("SELECT COUNT(*) FROM Produto").toString(), valor("SELECT COUNT(*) FROM Unidade").toString()}
        .join(QLatin1Char('|'));
  }
};

TEST_P(RestauracaoRecusada, CadaArquivoForjadoComSeuMotivoENadaGravado) {
  const QString antes = linhas();
  EstadoPrincipal& e = principal->estado;
  for (const Forjado& f : kForjados) {
    SCOPED_TRACE(f.nome);
    ScriptedMessageService m;
    digitarNoDialogo(m, gravar(f.arquivo()));
    m.expectMessage(ui::Button::Ok).textContains(f.motivo).caption("Atenção");
    restauracao::restaurarPeloXml(tela(), principal.get());
    EXPECT_EQ(m.pending(), 0);
    EXPECT_EQ(itens(), 0);
    EXPECT_FALSE(e.notaCarregadaDoXML);
    EXPECT_TRUE(e.emissao.chaveAcessoNF.isEmpty());
    EXPECT_TRUE(e.emissao.protocoloNF.isEmpty());
    EXPECT_TRUE(e.emissao.xmlAutorizadoNF.isEmpty());
    EXPECT_EQ(fechadas, 0);
  }
  EXPECT_EQ(linhas(), antes);
  // The company's own file, as it came, still goes.
  ScriptedMessageService m;
  digitarNoDialogo(m, gravar(Nota{}.arquivo()));
  m.expectMessage(ui::Button::Ok).text("Sucesso na importação do XML.");
  restauracao::restaurarPeloXml(tela(), principal.get());
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 1);
}

INSTANTIATE_TEST_SUITE_P(Bancos, RestauracaoRecusada, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
