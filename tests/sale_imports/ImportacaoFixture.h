/*
 * Drives imports on the real main form while a double answers the windows that would wait for a
 * user. A test writes its sale rows, starts the import by keys or by a direct call, and the form
 * asks the double for the customer. The double fills the recipient in the form's own state and
 * counts what was requested. It keeps a reference to the form, so the fixture attaches it after
 * the form exists and detaches it before the form is torn down.
 */
#pragma once
// The real main form over a fresh database (both kinds) with the sample company, and pre-sales
// written as the ERP writes them; the header and consumer windows answered by a double.
#include "sale/imports/JanelasImportacao.h"
#include "sale_items/BalcaoFixture.h"

namespace saleimportstest {

// Answers as the header and consumer windows would: the consumer confirmed as the document's customer.
class JanelasImportacaoDuble : public JanelasImportacao {
 public:
  explicit JanelasImportacaoDuble(TPrincipal& p) : m_p(p) {}
  // The fee is recorded even when the consumer is then refused. The note becomes an NFC-e only
  // after the recipient is in place, so a refusal leaves isNFC as it was.
  bool identificarConsumidorNFCe(int codigo, int vendedor, Currency taxa) override {
    taxaRecebida = taxa;
    if (!destinatario(codigo, vendedor)) return false;
    m_p.estado.isNFC = true;
    return true;
  }
  // On a consumer note this goes through the consumer window with an empty fee, which also resets
  // taxaRecebida.
  bool getDadosPessoaNFE(int codigo, int vendedor) override {
    return m_p.estado.isNFC ? identificarConsumidorNFCe(codigo, vendedor, {}) : destinatario(codigo, vendedor);
  }
  void consultarPrevendas() override { ++consultas; }
  void consultarPedidos() override { ++consultasPedidos; }
  void desmarcarFatura() override { ++faturasDesmarcadas; }
  QString textoPrevenda() const override { return m_p.edtPrevendaC->text(); }
  void definirPrevenda(const QString& t) override { m_p.edtPrevendaC->setText(t); }
  void focarPrevenda() override { m_p.edtPrevendaC->setFocus(); }
  void focarCodigoProduto() override { m_p.edtCodigoC->setFocus(); }
  void limparNumeroDoLancamento() override {}
  void freteDaPrevenda(Currency) override {}
  // Records the type and ignores the other header values. The recipient then follows isNFC, as in
  // getDadosPessoaNFE.
  bool restaurarDestinatarioNFe(int tipo, int, int codigo, int vendedor, bool) override {
    tipoRestaurado = tipo;
    return getDadosPessoaNFE(codigo, vendedor);
  }
  void mostrarDestinatario() override { ++destinatariosMostrados; }
  bool restaurarCabecalhoNFe(const CabecalhoDaJanela& c, const QString& codigo, int vendedor) override {
    cabecalhoRestaurado = c;
    return destinatario(codigo.toInt(), vendedor);
  }
  void fecharDestinatario() override { ++destinatariosFechados; }
  // Empty until a test sets cabecalho, which stands for a window that has no header to give.
  std::optional<CabecalhoDaJanela> cabecalhoDaJanela() const override { return cabecalho; }
  std::optional<CabecalhoDaJanela> cabecalho, cabecalhoRestaurado;
  int destinatariosMostrados = 0, destinatariosFechados = 0;
  // tipoRestaurado starts at -2 to mark that no restore has happened yet.
  int consumidores = 0, consultas = 0, consultasPedidos = 0, faturasDesmarcadas = 0, tipoRestaurado = -2;
  bool confirmarConsumidor = true;
  QString ufDestinatario;  // empty: the company's own state
  Currency taxaRecebida;

 private:
  // Counts the request before a possible refusal, so consumidores includes refused ones. On
  // refusal the earlier recipient stays; on success it is replaced whole.
  bool destinatario(int codigo, int vendedor) {
    ++consumidores;
    if (!confirmarConsumidor) return false;
    m_p.estado.dest = std::make_unique<TDestinatario2G>();
    m_p.estado.dest->_CODIGO = QString::number(codigo);
    m_p.estado.dest->_codigoVendedor = QString::number(vendedor);
    m_p.estado.dest->_xNome = QString::number(codigo) + QStringLiteral("-CLIENTE");
    m_p.estado.dest->_UF = ufDestinatario;
    return true;
  }
  TPrincipal& m_p;
};

struct LinhaTeste {
  int produto = 1;
  // vlDesconto is the unit price after discount, not the amount taken off; valorDesconto is an
  // amount taken off the whole line.
  double qtd = 1, preco = 0, vlDesconto = -1;  // -1: the list price
  double valorDesconto = 0;
  bool descontoItem = false;
};

class Importacao : public saleitemstest::Balcao {
 protected:
  void SetUp() override {
    Balcao::SetUp();
    // A skip or fatal failure in the base only returns from its own SetUp, so it is checked here
    // before the form is used.
    if (IsSkipped() || HasFatalFailure()) return;
    janelasImportacao = std::make_unique<JanelasImportacaoDuble>(*principal);
    principal->usarJanelasImportacao(janelasImportacao.get());
    maria = pessoa(QStringLiteral("MARIA DA SILVA (EXEMPLO)"));
    consumidor = pessoa(QStringLiteral("CONSUMIDOR FINAL (EXEMPLO)"));
    vendedor = pessoa(QStringLiteral("VENDEDOR (EXEMPLO)"));
  }
  void TearDown() override {
    // The form holds a plain pointer to the double, so it is cleared before the double is
    // destroyed.
    if (principal) principal->usarJanelasImportacao(nullptr);  // none when the database was skipped
    janelasImportacao.reset();
    Balcao::TearDown();
  }
  int pessoa(const QString& nome) {
    auto q = conexao.query(QStringLiteral("SELECT cdPessoa FROM Pessoa WHERE nmPessoa = :n"));
    q.bind("n", nome);
    return q.scalar().toInt();
  }
  // A pre-sale of the ERP: its total is the sum of the lines after discount plus the fee.
  void prevenda(int numero, int cliente, const std::vector<LinhaTeste>& linhas, int forma = 1, double taxa = 0,
                int objeto = 0, std::optional<double> valor = std::nullopt) {
    // The fee opens the sum. With a fee of 5 and one line of 2 at 10, discounted to 9 each and
    // with 1 off the line, the total is 5 + 18 - 1 = 22. A given valor is stored instead of this
    // sum, for a pre-sale whose value disagrees with its lines.
    double total = taxa;
    int n = 0;
    for (const LinhaTeste& l : linhas) {
      const double comDesconto = l.vlDesconto < 0 ? l.preco : l.vlDesconto;
      total += l.qtd * comDesconto - l.valorDesconto;
      auto i = conexao.query(QStringLiteral(
          "INSERT INTO IteOrcamento (nrOrcamento, nrItem, cdProduto, NrQtd, vlPreco, vlDesconto, valorDesconto, "
          "descontoItem, nrFatorConversao) VALUES (:nr, :item, :p, :q, :preco, :desc, :vd, :di, 1)"));
      i.bind("nr", QString::number(numero)).bind("item", ++n).bind("p", l.produto).bind("q", l.qtd).bind("preco", l.preco)
          .bind("desc", comDesconto).bind("vd", l.valorDesconto).bind("di", l.descontoItem ? 1 : 0).exec();
    }
    auto o = conexao.query(QStringLiteral(
        "INSERT INTO Orcamento (nrOrcamento, cdPessoa, cdCliente, vlValor, dsFormatacao, dsImpresso, nrObjeto, "
        "tipoPedido, vlTaxaEntrega, dsEmUso, Conferido) VALUES (:nr, :v, :c, :valor, :f, 'N', :obj, 'P', :taxa, 'N', 1)"));
    o.bind("nr", QString::number(numero)).bind("v", vendedor).bind("c", cliente).bind("valor", valor.value_or(total))
        .bind("f", forma).bind("obj", objeto).bind("taxa", taxa).exec();
  }
  QString emUso(int numero) {
    auto q = conexao.query(QStringLiteral("SELECT dsEmUso FROM Orcamento WHERE nrOrcamento = :nr"));
    q.bind("nr", QString::number(numero));
    return q.scalar().toString();
  }
  // F5 from the code field, the number typed into the pre-sale edit, Enter.
  void importarPorTeclas(int numero) {
    // The focus check matters because the digits are sent to the pre-sale edit directly and would
    // arrive there even if F5 had done nothing.
    QTest::keyClick(principal->edtCodigoC, Qt::Key_F5);
    EXPECT_TRUE(principal->edtPrevendaC->hasFocus());
    QTest::keyClicks(principal->edtPrevendaC, QString::number(numero));
    QTest::keyClick(principal->edtPrevendaC, Qt::Key_Return);
  }
  // The list may not exist before the first import; that counts as zero.
  int prevendas() const {
    const auto& l = principal->estado.listas.listaDePrevendas;
    return l ? static_cast<int>(l->size()) : 0;
  }
  // A missing file gives a marker text, so it cannot be mistaken for an empty one.
  QString arquivo(const char* nome) const {
    QFile f(pasta.filePath(QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(sem arquivo)");
  }

  std::unique_ptr<JanelasImportacaoDuble> janelasImportacao;
  int maria = 0, consumidor = 0, vendedor = 0;
};

}  // namespace saleimportstest
