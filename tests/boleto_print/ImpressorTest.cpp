// The slip printer's prepared pages: the texts each layout prints from a title in the edge cases
// of a date never set, a zero value, the payer's document, the guarantor, the carteira and the
// address length, the pages a run draws and where they go.

#include "BoletoImpressao.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {
using L = TFxBolLayOut;
using C = TFxTipoCobranca;

// One row of the table: the layout and bank to print, a change applied to the component
// beforehand, and the texts expected on the first page. A null change prints the component as
// NovaImpressao made it.
struct Caso {
    const char *nome;
    L layout;
    C banco;
    std::function<void(Impressao &)> preparar;
    std::vector<std::pair<const char *, QString>> esperados;  // control, text
};

// The date expected where a layout fills in today for a title without a processing date. The
// receipt-at-top layout does not do this and prints 30/12/1899.
const QString kHoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

// An invalid date stands for one never set. Some controls print it as empty and others as
// 30/12/1899, even within one layout, and the table records which does what.
void SemVencimento(Impressao &i) { i.titulo().SetVencimento(QDate()); }
void ValorZero(Impressao &i) { i.titulo().SetValorDocumento(Currency()); }
void SemProcessamento(Impressao &i) { i.titulo().DataProcessamento = QDateTime(); }
// Gives the guarantor an address but no name. The layouts go by the name, so neither the name nor
// the address may be printed.
void AvalistaSemNome(Impressao &i)
{
    i.titulo().Sacado.SacadoAvalista.Logradouro = QStringLiteral("Rua do Avalista");
    i.titulo().Sacado.SacadoAvalista.Cidade = QStringLiteral("Lagarto");
}
// Puts a 14-digit document on a payer who stays a natural person, which shows what each layout
// goes by: the second delivery layout prints the label CNPJ, while the detailed invoice prints CPF
// before the same number.
void PagadorCnpj(Impressao &i) { i.titulo().Sacado.CNPJCPF = QStringLiteral("11222333000181"); }
// Banco do Brasil adds the modality to its carteira: "19" gives 17/19, "A1", which is not a
// number, gives 17/0, and blanks give 17 alone. Bradesco leaves it out and prints 09.
void Modalidade(Impressao &i, const char *m) { i.boleto->Cedente.Modalidade = QString::fromLatin1(m); }

// Built on the first call, when the test runs, so kHoje already holds its value and the rows can
// copy it.
const std::vector<Caso> &Casos()
{
    // A zero amount is left empty on the slip and the receipt but printed as "0,00" on the
    // delivery stubs and in the invoice's heading. An expected text that ends in a blank is
    // compared as a prefix by the test below.
    static const std::vector<Caso> casos = {
        {"vencimento nunca definido no padrão", L::lPadrao, C::cobBancoDoBrasil, SemVencimento,
         {{"txtDataVencimento2", ""}, {"txtDataVencimento3", ""}}},
        {"vencimento nunca definido na entrega", L::lPadraoEntrega, C::cobBancoDoBrasil, SemVencimento,
         {{"txtDataVencimento4", "30/12/1899"}, {"txtDataVencimento2", ""}}},
        {"vencimento nunca definido na entrega 2", L::lPadraoEntrega2, C::cobBancoDoBrasil, SemVencimento,
         {{"txtDataVencimento5", "30/12/1899"}}},
        {"vencimento nunca definido no carnê", L::lCarne, C::cobBancoDoBrasil, SemVencimento,
         {{"txtVencCanhoto", "30/12/1899"}, {"txtVencCarne2", "30/12/1899"}}},
        {"vencimento nunca definido na térmica", L::lTermica80mm, C::cobBancoDoBrasil, SemVencimento,
         {{"lTertxtDataVencimento", ""}, {"lTertxtDataVencimento2", ""}}},
        {"processamento nunca definido", L::lPadrao, C::cobBancoDoBrasil, SemProcessamento,
         {{"txtDataProcessamento2", kHoje}, {"txtDataProcessamento3", kHoje}}},
        {"processamento no carnê e na térmica", L::lCarne, C::cobBancoDoBrasil, SemProcessamento, {{"txtDataProces", kHoje}}},
        {"processamento na térmica", L::lTermica80mm, C::cobBancoDoBrasil, SemProcessamento, {{"lTertxtDataProcessamento", kHoje}}},
        {"processamento no recibo no topo", L::lReciboTopo, C::cobBancoDoBrasil, SemProcessamento,
         {{"txtDataProcessamentoRecTop1", "30/12/1899"}}},
        {"valor zero no padrão", L::lPadraoEntrega, C::cobBancoDoBrasil, ValorZero,
         {{"txtValorDocumento2", ""}, {"txtValorDocumento3", ""}, {"txtValorDocumento4", "0,00"}}},
        {"valor zero na entrega 2", L::lPadraoEntrega2, C::cobBancoDoBrasil, ValorZero, {{"txtValorDocumento5", "0,00"}}},
        {"valor zero na fatura detalhada", L::lFaturaDetal, C::cobBancoDoBrasil, ValorZero,
         {{"txtValorDocumentoTopDet", "R$ 0,00"}, {"txtValorDocumentoRecPagDet", ""}, {"txtValorDocumentoDet", ""}}},
        {"pagador CNPJ na entrega 2", L::lPadraoEntrega2, C::cobBancoDoBrasil, PagadorCnpj,
         {{"rlmPagador5", "João da Conceição Araújo - CNPJ: 11.222.333/0001-81\nRua das Flôres "}}},
        {"pagador CPF na entrega 2", L::lPadraoEntrega2, C::cobBancoDoBrasil, nullptr,
         {{"rlmPagador5", "João da Conceição Araújo - CPF: 529.982.247-25\nRua das Flôres "}}},
        {"pessoa física com 14 dígitos na fatura", L::lFaturaDetal, C::cobBancoDoBrasil, PagadorCnpj,
         {{"txtNomePagadorRecPagDet", "João da Conceição Araújo  CPF: 11.222.333/0001-81"}}},
        {"avalista sem nome no padrão", L::lPadrao, C::cobBancoDoBrasil, AvalistaSemNome,
         {{"txtNomeSacadorAval2", ""}, {"txtEndSacadorAval2", ""}, {"txtNomeSacadorAval3", ""}}},
        {"avalista sem nome no carnê", L::lCarne, C::cobBancoDoBrasil, AvalistaSemNome, {{"txtNomeSacadorAval4", ""}}},
        {"avalista sem nome na térmica", L::lTermica80mm, C::cobBancoDoBrasil, AvalistaSemNome, {{"lTertxtNomeSacado", ""}}},
        {"avalista sem nome no recibo no topo", L::lReciboTopo, C::cobBancoDoBrasil, AvalistaSemNome,
         {{"txtSacadorAvalistaRecTop1", ""}}},
        {"avalista com nome", L::lPadrao, C::cobBancoDoBrasil, [](Impressao &i) {
             // Starts from the same nameless guarantor and adds the name, so the address that was
             // held back now appears. Its missing number, district, state and postal code still
             // leave their separators: "Rua do Avalista   - , Lagarto /  - ".
             AvalistaSemNome(i);
             i.titulo().Sacado.SetAvalista(QStringLiteral("Maria Fiadora"));
             i.titulo().Sacado.SacadoAvalista.CNPJCPF = QStringLiteral("11222333000181");
             i.titulo().Sacado.SacadoAvalista.Pessoa = TFxPessoa::pJuridica;
         }, {{"txtNomeSacadorAval2", "Maria Fiadora - CNPJ:  11.222.333/0001-81"},
             {"txtEndSacadorAval2", "Rua do Avalista   - , Lagarto /  - "}}},
        {"espécie de brancos", L::lPadrao, C::cobBancoDoBrasil, [](Impressao &i) { i.titulo().EspecieMod = QStringLiteral("   "); },
         {{"txtEspecie2", "R$"}, {"txtEspecie3", "R$"}}},
        {"código do banco com dígito", L::lPadrao, C::cobBanese, nullptr, {{"txtNumeroBanco2", "047-7"}, {"txtNumeroBanco3", "047-7"}}},
        {"banco de dígito 10", L::lCarne, C::cobBancoDoBrasil, [](Impressao &i) { i.boleto->Banco.BancoClass()->Digito = 10; },
         {{"txtNumeroBanco", "001-X"}}},
        {"carteira do Brasil com modalidade 19", L::lReciboTopo, C::cobBancoDoBrasil, [](Impressao &i) { Modalidade(i, "19"); },
         {{"txtCarteiraRecTop1", "17/19"}}},
        {"carteira do Brasil com modalidade A1", L::lReciboTopo, C::cobBancoDoBrasil, [](Impressao &i) { Modalidade(i, "A1"); },
         {{"txtCarteiraRecTop1", "17/0"}}},
        {"carteira do Brasil sem modalidade", L::lReciboTopo, C::cobBancoDoBrasil, [](Impressao &i) { Modalidade(i, "  "); },
         {{"txtCarteiraRecTop1", "17"}}},
        {"carteira de outro banco", L::lReciboTopo, C::cobBradesco, [](Impressao &i) { Modalidade(i, "19"); },
         {{"txtCarteiraRecTop1", "09"}}},
        {"emissor com inscrição", L::lPadrao, C::cobBancoDoBrasil, nullptr,
         {{"txtNomeCedente2", "Comércio de Peças São José Ltda - CNPJ: 11.222.333/0001-81"}}},
        {"endereço do emissor no recibo", L::lPadrao, C::cobBancoDoBrasil, nullptr, {{"txtEndCedente", "Avenida Brasil/SE"}}},
        {"carnê: emissor", L::lCarne, C::cobBancoDoBrasil, nullptr,
         {{"memoEndCedenteCarne", "Beneficiário: Comércio de Peças São José Ltda - Avenida Brasil 100 Sala 2 Centro Aracaju SE "
                                  "49010-000 CNPJ: 11.222.333/0001-81"}}},
        {"primeira térmica já tem o endereço no canhoto", L::lTermica80mm, C::cobBancoDoBrasil, nullptr,
         {{"lTerMemoCedente", "Comércio de Peças São José Ltda - CNPJ: 11.222.333/0001-81 Avenida Brasil 100 Sala 2 Centro Aracaju "
                              "SE 49010-000"}}},
        {"fatura: timbre", L::lFaturaDetal, C::cobBancoDoBrasil, [](Impressao &i) { i.titulo().Competencia = QStringLiteral("06/2024"); },
         {{"txtEnderecoCedenteTopDet", "Avenida Brasil 100Sala 2"}, {"txtCidadeCedenteTopDet", "CEP: 49010-000, Centro, Aracaju - SE"},
          {"txtCompetenciaTopDet", "06/2024"}}},
        {"software house na térmica", L::lTermica80mm, C::cobBancoDoBrasil,
         [](Impressao &i) { i.impressor.SoftwareHouse = QStringLiteral("Quelvar Sistemas"); }, {{"txtSwHouse80mm", "Quelvar Sistemas"}}},
        {"software house no padrão", L::lPadrao, C::cobBancoDoBrasil,
         [](Impressao &i) { i.impressor.SoftwareHouse = QStringLiteral("Quelvar Sistemas"); }, {{"txtSwHouse", "Quelvar Sistemas"}}},
        {"software house na fatura", L::lFaturaDetal, C::cobBancoDoBrasil,
         [](Impressao &i) { i.impressor.SoftwareHouse = QStringLiteral("Quelvar Sistemas"); },
         {{"txtSwHouseDet", "Quelvar Sistemas"}, {"txtSwHouseCentDet", "Quelvar Sistemas"}}},
        {"fatura: detalhamento vazio", L::lFaturaDetal, C::cobBancoDoBrasil, nullptr, {{"txtDetalhamento", ""}}},
        {"fatura: detalhamento", L::lFaturaDetal, C::cobBancoDoBrasil,
         [](Impressao &i) { i.titulo().Detalhamento = {QStringLiteral("Mensalidade junho"), QStringLiteral("Taxa R$ 5,00")}; },
         {{"txtDetalhamento", "Mensalidade junho\nTaxa R$ 5,00"}}},
    };
    return casos;
}

TEST(TFxBoletoFCFortesTest, PrintsEachLayoutsTextsInItsEdgeCases)
{
    // Each row gets its own component, so a change made for one row cannot reach the next.
    for (const Caso &c : Casos()) {
        auto i = NovaImpressao(c.banco);
        // Calling an empty std::function throws, and several rows have no change to apply.
        if (c.preparar)
            c.preparar(*i);
        const auto paginas = i->paginas(c.layout);
        // Stops here because front() on an empty list of pages is undefined.
        ASSERT_FALSE(paginas.empty()) << c.nome;
        // A control that is not on the page reads "(ausente)", so a row that expects an empty text
        // still fails when the control is missing.
        for (const auto &[controle, esperado] : c.esperados) {
            // A memo's lines as one text: wrapping is the memo's, not the field's.
            const QString obtido = TextoDe(paginas.front(), QString::fromLatin1(controle)).replace(u'\n', u' ');
            // The expected text gets the same replacement, so "Mensalidade junho\nTaxa R$ 5,00"
            // matches however the memo breaks its lines.
            const QString texto = QString(esperado).replace(u'\n', u' ');
            // A trailing blank marks a text whose end is not compared: "Rua das Flôres " accepts
            // whatever follows the street.
            if (texto.endsWith(u' '))
                EXPECT_TRUE(obtido.startsWith(texto)) << c.nome << ": " << controle << " = " << obtido.toStdString();
            else
                EXPECT_EQ(obtido, texto) << c.nome << ": " << controle;
        }
    }
}

TEST(TFxBoletoFCFortesTest, InstructionLinesAreTheTitlesMessagesThenTheStandardLines)
{
    auto i = NovaImpressao();
    TFxTitulo &t = i->titulo();
    t.Mensagem = {QStringLiteral("Não aceitar cheque")};
    t.PercentualMulta = 2;
    // The raw amount has four decimals, so 1000000 is 100,00, and a fine of 2 percent on it gives
    // the "R$ 2,00" expected below.
    t.SetValorDocumento(Currency::fromRaw(1000000));
    const auto p = i->paginas(L::lPadrao);
    // The whole text is compared, so the title's own message must come first and no line may
    // follow the fine.
    EXPECT_EQ(TextoDe(p[0], QStringLiteral("txtInstrucoes2")),
              QStringLiteral("Não aceitar cheque\nMulta de R$ 2,00 após o vencimento."));
    // The receipt and the slip on the same page must carry the same instructions.
    EXPECT_EQ(TextoDe(p[0], QStringLiteral("txtInstrucoes3")), TextoDe(p[0], QStringLiteral("txtInstrucoes2")));
    EXPECT_EQ(TextoDe(p[0], QStringLiteral("txtValorDocumento2")), QStringLiteral("100,00"));
}

TEST(TFxBoletoFCFortesTest, IssuerAddressOf74CharactersTakesTheSmallerFace)
{
    struct Tamanho {
        L layout;
        const char *controle;
        int semFonte;  // characters of the address without the street
    };
    // The two controls join different parts of the address, so the characters beyond the street
    // differ: 39 on the receipt at the top and 48 on the detailed invoice.
    for (const Tamanho &t : {Tamanho{L::lReciboTopo, "txtEndCedenteRecTop1", 39}, Tamanho{L::lFaturaDetal, "txtEndCedenteRecPagDet", 48}}) {
        // The lengths on both sides of the limit: 73 keeps the normal face and 74 takes the
        // smaller one.
        for (int comprimento : {73, 74}) {
            auto i = NovaImpressao();
            TFxCedente &c = i->boleto->Cedente;
            // The street is padded to reach the exact total. For 73 characters on the receipt at
            // the top it gets 73 - 39 = 34 letters.
            c.Logradouro = QString(comprimento - t.semFonte, u'R');
            const auto p = i->paginas(t.layout);
            const relatorio::Colocado *e = p[0].elemento(QString::fromLatin1(t.controle));
            ASSERT_TRUE(e);
            // Checks the joined length first, since the font size below means nothing if the
            // address is not as long as intended.
            EXPECT_EQ(e->texto().size(), comprimento) << t.controle << " " << e->texto().toStdString();
            // Size 9 up to 73 characters, size 8 from 74 on.
            EXPECT_EQ(e->fonte.tamanho, comprimento >= 74 ? 8 : 9) << t.controle;
        }
    }
}

TEST(TFxBoletoFCFortesTest, CarneNumbersTwelveInstalmentsInOrder)
{
    auto i = NovaImpressao(C::cobBancoDoBrasil, 12);
    for (int n = 0; n < 12; ++n) {
        // Instalments count from 1 while the list counts from 0.
        i->titulo(n).SetParcela(n + 1);
        i->titulo(n).SetTotalParcelas(12);
    }
    const auto paginas = i->paginas(L::lCarne);
    // Walks through the elements instead of asking for the control by name, because a booklet page
    // holds two slips and so two controls called txtParcela. The total is the same on both, so
    // looking it up by name is enough.
    QStringList parcelas;
    for (const auto &p : paginas)
        for (const relatorio::Colocado &c : p.elementos)
            if (c.nome == QStringLiteral("txtParcela"))
                parcelas << c.texto() + u' ' + TextoDe(p, QStringLiteral("txtTotPar"));
    // Stops before the loop below, which reads twelve entries by index.
    ASSERT_EQ(parcelas.size(), 12);
    // Numbers are padded to three digits, so title 0 is expected as "001 / 012". The order of the
    // list also proves the order on paper.
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(parcelas.at(n), QStringLiteral("%1 / 012").arg(n + 1, 3, 10, QLatin1Char('0')));
    // Written out as literals, so an error in the format used by the loop cannot hide an error in
    // the print.
    EXPECT_EQ(parcelas.front(), QStringLiteral("001 / 012"));
    EXPECT_EQ(parcelas.back(), QStringLiteral("012 / 012"));
    EXPECT_EQ(paginas.size(), 6u);  // two slips a booklet page
}

TEST(TFxBoletoFCFortesTest, ReverseSidePrintsOnlyForTitlesThatAskForIt)
{
    auto i = NovaImpressao(C::cobBancoDoBrasil, 3);
    // Only the middle title asks for its reverse, so three titles make four pages: title 0, title
    // 1, the reverse of title 1, title 2.
    i->titulo(1).Verso = true;
    i->titulo(1).Sacado.NomeSacado = QStringLiteral("Ana Destinatária");
    i->titulo(1).Sacado.Logradouro = QStringLiteral("Rua B");
    i->titulo(1).Sacado.Numero = QStringLiteral("7");
    const auto p = i->paginas(L::lFaturaDetal);
    // The checks below index up to page 3, so a wrong count stops the test here.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].daBanda(QStringLiteral("rlVerso")).size(), 0u);
    EXPECT_EQ(TextoDe(p[1], QStringLiteral("txtNomeSacadoTopDet")), QStringLiteral("Ana Destinatária"));
    // The reverse is a page of its own, without the slip's band.
    EXPECT_EQ(p[2].daBanda(QStringLiteral("RLBand8")).size(), 0u);
    EXPECT_EQ(TextoDe(p[2], QStringLiteral("txtDestinatarioNome")), QStringLiteral("Ana Destinatária"));
    // The address parts are joined with fixed blanks, so an empty complement still leaves two at
    // the end.
    EXPECT_EQ(TextoDe(p[2], QStringLiteral("txtDestinatarioEndereco")), QStringLiteral("Rua B  7  "));
    // The sender is named by the issuer's trade name and telephone, not by the company name
    // printed on the slip.
    EXPECT_EQ(TextoDe(p[2], QStringLiteral("txtRemententeNome")), QStringLiteral("Peças São José  (79) 3211-0000"));
    EXPECT_EQ(TextoDe(p[2], QStringLiteral("txtRemetenteCidade")), QStringLiteral("Aracaju SE"));
    EXPECT_EQ(p[3].daBanda(QStringLiteral("rlVerso")).size(), 0u);
    // The receipt and the slip stay at the page's foot with an empty detail text.
    const relatorio::Colocado *barras = p[0].elemento(QStringLiteral("imgCodigoBarraDet"));
    ASSERT_TRUE(barras);
    // Vertical position of the bar code: a band that shrank with the empty detail text would pull
    // the slip up the page.
    EXPECT_GT(barras->ret.top(), 900);
}

// Gives the bytes of a small one-coloured picture, in the form a logo event returns them. The
// buffer writes straight into the returned array, so no file is needed.
QByteArray Png(const QColor &cor)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

TEST(TFxBoletoFCFortesTest, UnreadableOrMissingLogosAreLeftOut)
{
    auto i = NovaImpressao();
    // Two kinds of bad logo at once: bytes that are not a picture from the event, and a path that
    // leads to no file from the title.
    i->impressor.OnObterLogo = [](int) { return QByteArray("não é imagem"); };
    i->titulo().ArquivoLogoEmp = QStringLiteral("/nao/existe/logo.png");
    auto p = i->paginas(L::lFaturaDetal);
    // The controls stay on the page with a null picture, so a bad logo costs the picture and not
    // the slip.
    EXPECT_TRUE(p[0].elemento(QStringLiteral("imgBancoDet"))->imagem.isNull());
    EXPECT_TRUE(p[0].elemento(QStringLiteral("imgBancoTopDet"))->imagem.isNull());
    EXPECT_FALSE(TextoDe(p[0], QStringLiteral("txtLinhaDigitavelDet")).isEmpty());

    // Answers for bank 1 alone, so a picture on the page also shows that the event was asked for
    // the right bank number.
    i->impressor.OnObterLogo = [](int banco) { return banco == 1 ? Png(Qt::blue) : QByteArray(); };
    p = i->paginas(L::lFaturaDetal);
    EXPECT_FALSE(p[0].elemento(QStringLiteral("imgBancoDet"))->imagem.isNull());
    EXPECT_FALSE(p[0].elemento(QStringLiteral("imgBancoRecPagDet"))->imagem.isNull());
    // The heading stays without a picture while the title's ArquivoLogoEmp leads to no file; the
    // bank's logo does not take its place.
    EXPECT_TRUE(p[0].elemento(QStringLiteral("imgBancoTopDet"))->imagem.isNull());
}

TEST(TFxBoletoFCFortesTest, BankOrientationRuleShowsOnlyWithOrientations)
{
    auto i = NovaImpressao();
    // Emptied explicitly, so the first check does not depend on the orientations the bank itself
    // may bring.
    i->boleto->Banco.SetOrientacoesBanco({});
    EXPECT_EQ(i->paginas(L::lPadrao)[0].elemento(QStringLiteral("rlBarraOrientbanco")), nullptr);
    i->boleto->Banco.SetOrientacoesBanco({QStringLiteral("SR. CAIXA: não receber após o vencimento")});
    // Kept in a local, unlike the run above, because the element pointers and texts are read over
    // several statements.
    const auto p = i->paginas(L::lPadrao);
    EXPECT_NE(p[0].elemento(QStringLiteral("rlBarraOrientbanco")), nullptr);
    EXPECT_EQ(TextoDe(p[0], QStringLiteral("txtOrientacoesBanco")), QStringLiteral("SR. CAIXA: não receber após o vencimento"));
}

// The texts of every page, for comparing runs.
QStringList Textos(const std::vector<relatorio::Pagina> &paginas)
{
    QStringList r;
    for (const auto &p : paginas)
        r << p.texto();
    return r;
}

TEST(TFxBoletoFCFortesTest, LayoutsDrawTheirBandsAndOneTitleWhenAskedFor)
{
    auto i = NovaImpressao(C::cobBancoDoBrasil, 5);
    // The invoice layout has to print the same texts as the standard one, which is why it has no
    // row in the table below.
    EXPECT_EQ(Textos(i->paginas(L::lFatura)), Textos(i->paginas(L::lPadrao)));
    struct Bandas {
        L layout;
        QStringList bandas;
        size_t paginas;
    };
    // The bands of the first page; five titles take five pages, or three at two slips a page.
    const Bandas casos[] = {{L::lPadrao, {"RLBand1", "RLBand2"}, 5},
                            {L::lPadraoEntrega, {"RLBand4", "RLBand1", "RLBand2"}, 5},
                            {L::lPadraoEntrega2, {"rlbndComprovanteEntrega2", "RLBand1", "RLBand2"}, 5},
                            {L::lCarne, {"RLBand3"}, 3},
                            {L::lReciboTopo, {"RLBand5"}, 3},
                            {L::lFaturaDetal, {"RLBandReciboPagDetal", "RLBandDetalhamento", "RLBand6", "RLBand8"}, 5},
                            {L::lTermica80mm, {"RLBand7"}, 5}};
    for (const Bandas &c : casos) {
        const auto p = i->paginas(c.layout);
        // Neighbouring elements of one band count once, so the list gives the bands in drawing
        // order. Two slips of the same band on a page give one name, and a band drawn again after
        // another would appear twice.
        QStringList vistas;
        for (const relatorio::Colocado &e : p[0].elementos)
            if (vistas.isEmpty() || vistas.back() != e.banda)
                vistas << e.banda;
        EXPECT_EQ(vistas, c.bandas) << static_cast<int>(c.layout);
        // Five titles at two a page take three pages, the last one half filled.
        EXPECT_EQ(p.size(), c.paginas) << static_cast<int>(c.layout);
    }
    // The index counts from 0, so 2 picks the third title, numbered 100 + 2 of 5: "102/5".
    i->impressor.IndiceImprimirIndividual = 2;
    const auto um = i->paginas(L::lPadrao);
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(TextoDe(um[0], QStringLiteral("txtNumeroDocumento2")), QStringLiteral("102/5"));
}

TEST(TFxBoletoFCFortesTest, PrintsStraightToTheChosenPrinterWithoutPreview)
{
    auto i = NovaImpressao();
    relatorio::Impressao vista;
    QString titulo;
    size_t paginas = 0;
    // Replaces the sender that NovaImpressao set up to throw, and keeps what it receives in the
    // locals for the checks after the run.
    i->impressor.EnviarParaImpressora = [&](const std::vector<relatorio::Pagina> &p, const relatorio::Impressao &imp, const QString &t) {
        paginas = p.size();
        vista = imp;
        titulo = t;
    };
    // With the preview off, the pages go to EnviarParaImpressora instead of Visualizar.
    i->impressor.MostrarPreview = false;
    // This setting reaches the sender as mostrarDialogo, checked below.
    i->impressor.MostrarSetup = false;
    i->impressor.PrinterName = QStringLiteral("Balcao");
    i->impressor.SetNumCopias(2);
    i->boleto->Imprimir();
    // Two copies still mean one prepared page: the number of copies goes along as a print setting
    // and the pages are not repeated.
    EXPECT_EQ(paginas, 1u);
    EXPECT_EQ(vista.impressora, QStringLiteral("Balcao"));
    EXPECT_EQ(vista.copias, 2);
    EXPECT_FALSE(vista.mostrarDialogo);
    // The job sent to the printer has its own title, the word "boleto" and the bank's name,
    // without the agency and account that TituloRelatorio adds.
    EXPECT_EQ(titulo, QStringLiteral("boleto ") + i->boleto->Banco.Nome());
}

} // namespace
