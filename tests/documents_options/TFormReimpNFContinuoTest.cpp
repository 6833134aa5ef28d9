// The paper-note reprint window, shown offscreen and driven by keys and clicks, over notes saved on
// both databases: found or not by its number, loaded onto the note state and printed, then emptied.
#include <QLineEdit>
#include <QPushButton>

#include "documents/reprint/TFormReimpNFContinuo.h"
#include "domain/model/Destinatario2G.h"
#include "domain/model/ImpostosNF.h"
#include "domain/model/ItemNF.h"
#include "payment_windows/PagamentoTestSupport.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

using ui::Button;

// The window reaches the rest of the program only through ambiente, whose callbacks are bound here
// to members of the fixture. Printing becomes one line of text in impressos, and the fields of the
// main form become entries in campos, so a test can check what the window passed on without a
// printer or a main form.
class TFormReimpNFContinuoTest : public pagamentotest::JanelaPagamentoBase {
 protected:
  void SetUp() override {
    pagamentotest::JanelaPagamentoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The doubled spaces, the accent and the punctuation in the documents are there on purpose:
    // the screen shows the name as stored, while the print expects JOSE DA SILVA, 12345678909 and
    // 12345.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsEmailNfe) VALUES (50, 'JOSÉ  DA  SILVA', 'C', 'F', 'jose@x.com')");
    exec("INSERT INTO P_Fisica (cdPessoa, dsCPF, dsInscricaoEstadual) VALUES (50, '123.456.789-09', '12.345')");
    exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF, dsCEP, cdMunicipio) "
         "VALUES (50, 'RUA SÃO JOÃO', '20', 'CENTRO', 'CUIABÁ', 'MT', '78000000', '5103403')");
    exec("INSERT INTO Telefone (cdTelefone, cdPessoa, nmTelefone) VALUES (1, 50, '6533334444')");
    for (int p = 1; p <= 3; ++p)
      exec(QStringLiteral("INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade) VALUES (%1, 'P%1', 'PRODUTO %1', 'UN')").arg(p));
    // Only 300 can be found. Each of the next three differs from it in one thing: 301 in the
    // model, 302 in the issuer and 303 in being cancelled.
    nota("300", "01", "P", "MT");
    nota("301", "55", "P", "MT");
    nota("302", "01", "T", "MT");
    nota("303", "01", "P", "MT", "S");
    ambiente.conexao = &conn();
    ambiente.estado = [this] { return &estado; };
    ambiente.escreverCampo = [this](const QString& c, const QString& t) { campos[c] = t; };
    // The text is put together inside the callback because the window empties the state once
    // printing ends, and by then there would be nothing left to read. Parts that are not loaded
    // are written as zero, empty or "sem destinatário" instead of being dereferenced.
    ambiente.imprimeNotaVinteItens = [this](const QDate& emissao, const QDate& saida) {
      // Thrown before anything is recorded, so a failed print adds no line to impressos.
      if (falhar) throw std::runtime_error("impressora desligada");
      impressos << QStringLiteral("%1 %2 %3 %4 itens %5 %6 %7")
                       .arg(estado.numeroDaNota, emissao.toString(Qt::ISODate), saida.toString(Qt::ISODate))
                       .arg(estado.listas.listaDeItensNF ? estado.listas.listaDeItensNF->size() : 0)
                       .arg(estado.totaisNF ? estado.totaisNF->_vTotalNF.toString(2) : QString(), campos.value("EdtTotal"))
                       .arg(estado.dest ? estado.dest->_CPF + " " + estado.dest->_xNome + " " + estado.dest->_xMun + " " +
                                              estado.dest->_IE + " " + QString::number(estado.dest->_idDest)
                                        : QStringLiteral("sem destinatário"));
    };
    estado.vEstado = "MT";
  }
  // Every note has products of 100 and a discount of 12.5, hence a total of 87,50. For cancelado
  // only null or not null counts: the value written is NULL or 'S'.
  void nota(const char* numero, const char* modelo, const char* emitente, const char* uf, const char* cancelado = nullptr) {
    exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, Dt_Efefiva_E_S, vlValor, vlDesconto, "
                        "dsUf, dsModelo, dsEmitente, dsCancelado, vlvalorProd) VALUES ('%1', 50, 'E', '2026-12-10', '2026-12-11', "
                        "100, 12.5, '%2', '%3', '%4', %5, 100)")
             .arg(QLatin1String(numero), QLatin1String(uf), QLatin1String(modelo), QLatin1String(emitente),
                  cancelado ? QStringLiteral("'S'") : QStringLiteral("NULL")));
    // Product p is sold in quantity p at 10, so the items come to 10 + 20 + 30 = 60. That differs
    // from the note's 100, which shows that the expected 87,50 is taken from the note's own row
    // and not summed from its items.
    for (int p = 1; p <= 3; ++p)
      exec(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, dsCfop, dsCST, "
                          "nrAliquotaIcms) VALUES ('%1', 50, 'E', %2, %2, 10, '5102', '000', 17)")
               .arg(QLatin1String(numero))
               .arg(p));
  }
  std::unique_ptr<TFormReimpNFContinuo> abrir() {
    auto j = std::make_unique<TFormReimpNFContinuo>(nullptr, ambiente);
    operador::mostrar(*j);
    return j;
  }
  void buscar(TFormReimpNFContinuo& j, const QString& numero) {
    preencher(j.edtNumeroNota, numero);
    operador::teclar(Qt::Key_Return);
  }

  AmbienteReimpressaoContinuo ambiente;
  EstadoPrincipal estado;
  QMap<QString, QString> campos;
  QStringList impressos;
  // Read at the moment of printing, so a test can make the second print of an open window fail.
  bool falhar = false;
};

// Found by Return, reprinted by F3 with the note's dates, recipient, three items and totals; the
// note state and the totals on screen are empty again afterwards.
TEST_P(TFormReimpNFContinuoTest, FoundNoteIsLoadedPrintedAndTheStateEmptiedAgain) {
  auto j = abrir();
  EXPECT_FALSE(j->btnReimprimir->isEnabled());
  buscar(*j, "300");
  // The note's 100 less its 12.5 discount.
  EXPECT_EQ(j->edtValor->text(), "87,500");
  EXPECT_EQ(j->edtDestinatario->text(), "JOSÉ  DA  SILVA");
  EXPECT_EQ(j->edtDataEmissao->text(), "10/12/2026");
  ASSERT_TRUE(j->btnReimprimir->isEnabled());
  operador::teclar(Qt::Key_F3);
  ASSERT_EQ(impressos.size(), 1);
  // In order: number, issue date, exit date, item count, total in the note state, total written to
  // the main form, then the recipient's CPF, name, city, state registration and destination code,
  // which is 1 for this MT note at an MT station.
  EXPECT_EQ(impressos[0].toStdString(), "300 2026-12-10 2026-12-11 3 itens 87,50 87,50 12345678909 JOSE DA SILVA CUIABA 12345 1");
  EXPECT_EQ(estado.numeroDaNota, "");
  EXPECT_FALSE(estado.dest);
  EXPECT_FALSE(estado.listas.listaDeItensNF);
  EXPECT_FALSE(estado.totaisNF);
  // campos keeps the last text written to each field. EdtTotal held 87,50 during the print, so the
  // zero was written after it.
  EXPECT_EQ(campos.value("EdtTotal"), "0,00");
  EXPECT_EQ(campos.value("EdtSubTotal"), "0,00");
  EXPECT_EQ(campos.value("EdtPesoBruto"), "0,000");
  EXPECT_TRUE(j->isVisible());

  // A failed print says so, and leaves the state empty all the same.
  falhar = true;
  roteiro.expectMessage(Button::Ok).textContains("impressora desligada").caption("Atenção");
  // No new search comes first: the note found earlier can still be reprinted after a print.
  operador::clicar(j->btnReimprimir);
  EXPECT_FALSE(estado.dest);
  EXPECT_FALSE(estado.listas.listaDeItensNF);
}

// Another model, another issuer, a cancelled note or a number that is not there are not found; F4
// clears the screen and takes the reprint away until the next search.
TEST_P(TFormReimpNFContinuoTest, OtherModelsIssuersCancelledNotesAreNotFoundAndF4Clears) {
  auto j = abrir();
  // The last text would match note 300 if it were pasted into the SQL; it has to be compared as
  // one plain value, which no note has.
  for (const char* n : {"301", "302", "303", "999", "300' OR '1'='1"}) {
    roteiro.expectMessage(Button::Ok).text("Nota Fiscal não encontrda.").caption("Atenção").icon(ui::Icon::Warning);
    buscar(*j, n);
    EXPECT_FALSE(j->btnReimprimir->isEnabled()) << n;
    EXPECT_EQ(j->edtValor->text(), "0,00") << n;
    EXPECT_TRUE(j->edtDestinatario->text().isEmpty()) << n;
  }
  buscar(*j, "300");
  EXPECT_TRUE(j->btnReimprimir->isEnabled());
  operador::teclar(Qt::Key_F4);
  EXPECT_FALSE(j->btnReimprimir->isEnabled());
  EXPECT_TRUE(j->edtNumeroNota->text().isEmpty());
  EXPECT_EQ(j->edtValor->text(), "0,00");
  roteiro.expectMessage(Button::Ok).text("Nota Fiscal não encontrda.");
  operador::clicar(j->btnBuscar);  // nothing typed: not found
  EXPECT_TRUE(impressos.isEmpty());
  operador::teclar(Qt::Key_F12);
  EXPECT_FALSE(j->isVisible());
}

// A foreign recipient prints with the exterior municipality, no IE and the foreign destination.
TEST_P(TFormReimpNFContinuoTest, AForeignRecipientGetsTheExteriorMunicipality) {
  // Model 04 is accepted like 01. Only the note's own state is EX here; the recipient's address is
  // still in CUIABÁ, so it is the note that makes the recipient foreign.
  nota("310", "04", "P", "EX");
  auto j = abrir();
  buscar(*j, "310");
  operador::clicar(j->btnReimprimir);
  ASSERT_EQ(impressos.size(), 1);
  // The two spaces before the 3 surround the empty state registration.
  EXPECT_TRUE(impressos[0].endsWith("12345678909 JOSE DA SILVA EXTERIOR  3")) << impressos[0].toStdString();
}

}  // namespace

QUELVAR_BOTH_DATABASES(TFormReimpNFContinuoTest);
