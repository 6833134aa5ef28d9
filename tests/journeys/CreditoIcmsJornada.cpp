// Journey: an ICMS credit note to the shop's own branch, by keys alone. The header's nature "Crédito de
// ICMS/ST" ticks "Editar", which opens the note's ICMS box at once; the one line carries the nature's text
// in the grid as in the note; the typed ICMS goes out with the note, which is authorised and saved.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

const QString kAviso = QStringLiteral("Em nota de crédito de ICMS/ST/Estoque, a quantidade será igual a zero e será "
                                      "permitido somente um item por nota fiscal.");

class CreditoIcmsJornada : public LojaJornada {
public:
  // The branch, a company of the shop's own state, as the shop's registry keeps it.
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo, dsIndIEDest) "
                          "VALUES (9500, 'FILIAL CENTRO (EXEMPLO)', 'I', 'J', 'S', '9')"));
    c.exec(QStringLiteral("INSERT INTO P_Juridica (cdPessoa, CGC, nmRazao) VALUES (9500, '11222333000262', 'FILIAL CENTRO')"));
    c.exec(QStringLiteral("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF, dsCEP, "
                          "cdMunicipio) VALUES (9500, 'RUA DA FILIAL', '200', 'CENTRO', 'SAO PAULO', 'SP', '01001000', "
                          "'3550308')"));
  }
};

TEST_P(CreditoIcmsJornada, CreditNoteToTheBranchCarriesTheTypedIcms) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));

  // The header: the branch by its code first, so that walking over the plate to the nature raises no
  // warning (its state is the shop's); the nature then clears the recipient, who is typed again, and the
  // seller, who is not in the branch's registry, is chosen.
  p.tecla(janela, QStringLiteral("F5"));
  ASSERT_EQ(p.esperarJanela(kCabecalho)[QStringLiteral("foco")].toString(), QStringLiteral("EdtCdDestinatario"));
  auto filial = [&] {
    p.teclas(kCabecalho, QStringLiteral("9500"));
    p.tecla(kCabecalho, QStringLiteral("Tab"));
    return p.esperarTexto(kCabecalho, QStringLiteral("EdtCadastradoComo"), QStringLiteral("FILIAL"));
  };
  ASSERT_TRUE(filial());
  tabularAte(p, kCabecalho, QStringLiteral("CbxNatureza"));
  p.tecla(kCabecalho, QStringLiteral("End"));  // the last nature, "Crédito de ICMS/ST"
  p.tecla(kCabecalho, QStringLiteral("Tab"));
  ASSERT_TRUE(p.esperarTexto(kCabecalho, QStringLiteral("EdtCadastradoComo"), QString()));
  tabularAte(p, kCabecalho, QStringLiteral("EdtCdDestinatario"));
  p.tecla(kCabecalho, QStringLiteral("Ctrl+A"));
  ASSERT_TRUE(filial());
  tabularAte(p, kCabecalho, QStringLiteral("CbxVendedor"));
  p.tecla(kCabecalho, QStringLiteral("Down"));  // the sample seller
  p.tecla(kCabecalho, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, vendaPronta, true).isEmpty());

  // The one line: the rice's code and an entry CFOP; leaving the price, open on this nature, adds it after the
  // notice (the notice's box may take the focus while the Tab is still moving it on: it is the last key sent).
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  tabularAte(p, janela, QStringLiteral("EdtCFOP"));
  p.tecla(janela, QStringLiteral("Ctrl+A"));
  p.teclas(janela, QStringLiteral("1102"));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtPreco"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtPreco"));
  p.tecla(janela, QStringLiteral("Tab"));
  ASSERT_FALSE(ate(p, vendaPronta, true).isEmpty());
  EXPECT_TRUE(m_avisos.contains(kAviso)) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("27,90")));

  // The ICMS total is open for typing without touching "Editar": the keys reach it.
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtValorIcms"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtValorIcms"));
  p.tecla(janela, QStringLiteral("Ctrl+A"));
  p.teclas(janela, QStringLiteral("5"));
  p.tecla(janela, QStringLiteral("Tab"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtValorIcms"), QStringLiteral("5,00")));

  // F2: no payment (the nature leaves "Gerar Financeiro" unticked), the additional data, the note.
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QList<SefazSimulada::Nota> notas = m_sefaz->notas();
  ASSERT_EQ(notas.size(), 1);
  const SefazSimulada::Nota &nota = notas.first();
  EXPECT_EQ(nota.cStat, 100);
  const QString xml = QString::fromUtf8(nota.xml);
  // The note writes its texts without accents.
  for (const char *esperado : {"<natOp>Credito de ICMS/ST/Estoque</natOp>", "<xProd>Credito de ICMS/ST</xProd>",
                               "<uCom>R$</uCom>", "<CNPJ>11222333000262</CNPJ>", "<vICMS>5.00</vICMS>"})
    EXPECT_TRUE(xml.contains(QString::fromUtf8(esperado))) << esperado << "\n" << xml.toStdString();

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT cdPessoa, nrValorIcms, NRPROTOCOLO FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  EXPECT_EQ(lancto.integer(QStringLiteral("cdPessoa")), 9500);
  EXPECT_EQ(lancto.currency(QStringLiteral("nrValorIcms")), Currency::fromDouble(5));
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
}

} // namespace

QUELVAR_BOTH_DATABASES(CreditoIcmsJornada);
