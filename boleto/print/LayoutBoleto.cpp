// The standard slip: the payer's receipt and the compensation slip, with a delivery proof above
// them in the two delivery layouts.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

// The columns meet without a gap: 12 + 580 = 592, and 592 + 176 = 768, the width of the bands.
constexpr double kEsq = 12, kLarg = 580, kDir = 592, kLargDir = 176;

// The boxes the receipt and the compensation slip share; `s` ends the control names, the slip
// names some captions differently.
std::vector<Bloco> Grade(const QString &s, bool ficha, double y)
{
    // Adds the part's suffix to a control name: "txtNomeCedente" with "2" becomes
    // "txtNomeCedente2". Receipt and slip thus use the same table with distinct names.
    const auto n = [&s](const char *base) { return QString::fromLatin1(base) + s; };
    // These three names do not follow the suffix pattern, so they are chosen by part instead of
    // going through n.
    const QString endCedente = ficha ? QStringLiteral("txtEndCedente1") : QStringLiteral("txtEndCedente");
    const QString instrucoes = ficha ? QStringLiteral("txtInstrucoes3") : QStringLiteral("txtInstrucoes2");
    const QString local = ficha ? QStringLiteral("txtLocalPagamento3") : QStringLiteral("lblLocalPagto");
    // Left column, 230 high (26 + 22 + 14 + 24 + 24 + 120). A width of 0 takes the rest of the
    // row: in the document row 100 + 150 + 80 + 60 = 390 are fixed, which leaves 190 for the
    // processing date. The address row has no caption, so it reads as a second line of the issuer
    // box above it.
    Bloco esq{kEsq, y, kLarg, {
        {26, {{QStringLiteral("Local de Pagamento"), local, 0, &c::LocalPagamento, Memo(9)}}},
        {22, {{QStringLiteral("Beneficiário"), n("txtNomeCedente"), 0, &c::LinhaCedente}}},
        {14, {{QString(), endCedente, 0, [](const Contexto &x) { return c::Ced(x).Logradouro + u'/' + c::Ced(x).UF; }, Memo(8)}}},
        {24, {{QStringLiteral("Data do Documento"), n("txtDataDocumento"), 100, &c::DataDocumento},
              {ficha ? QStringLiteral("Número do Documento") : QStringLiteral("Numero do Documento"), n("txtNumeroDocumento"), 150, &c::NumeroDocumento},
              {ficha ? QStringLiteral("Espécie Doc.") : QStringLiteral("Especie Doc."), n("txtEspecieDoc"), 80, &c::EspecieDoc},
              {QStringLiteral("Aceite"), n("txtAceite"), 60, &c::Aceite},
              {QStringLiteral("Data do Processamento"), n("txtDataProcessamento"), 0, &c::DataProcessamento}}},
        {24, {{QStringLiteral("Uso do Banco"), n("txtUsoBanco"), 100, &c::UsoBanco, {10, false, Qt::AlignLeft, Controle::Oculto}},
              {QStringLiteral("Carteira"), n("txtCarteira"), 100, &c::Carteira},
              {ficha ? QStringLiteral("Espécie Moeda") : QStringLiteral("Especie"), n("txtEspecie"), 80, &c::EspecieMoeda},
              {QStringLiteral("Quantidade"), n("txtQuantidade"), 150, &c::Vazio},
              {QStringLiteral("Valor"), n("txtValorMoeda"), 0, &c::Vazio}}},
        {120, {{QStringLiteral("Instruçðes (Texto de responsabilidade do beneficiário.)"), instrucoes, 0, &c::Instrucoes,
                Memo(10, QStringLiteral("Courier New"))}}},
    }};
    const Estilo direita{10, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negritoDireita{10, true, Qt::AlignRight | Qt::AlignVCenter};
    // Right column, also 230 high: 26 + 36 + 24 + 24 and five blank boxes of 24. A height changed
    // in one column has to be balanced in the other, or the payer block below will overlap one
    // side or leave a gap. The boxes without a control name carry only their captions.
    Bloco dir{kDir, y, kLargDir, {
        {26, {{QStringLiteral("Vencimento"), n("txtDataVencimento"), 0, &c::VencimentoPositivo, negritoDireita}}},
        {36, {{ficha ? QStringLiteral("Agência / Código Beneficiário") : QStringLiteral("Agência / Código Beneficiário"),
               n("txtCodigoCedente"), 0, &c::CodigoCedente, direita}}},
        {24, {{QStringLiteral("Nosso Número"), n("txtNossoNumero"), 0, &c::NossoNumero, direita}}},
        {24, {{QStringLiteral("( = ) Valor do Documento"), n("txtValorDocumento"), 0, &c::ValorPositivo, negritoDireita}}},
        {24, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {24, {{QStringLiteral("( - ) Outras Deducoes"), QString()}}},
        {24, {{QStringLiteral("( + ) Mora / Multa / Juros"), QString()}}},
        {24, {{QStringLiteral("( + ) Outros Acrescimos"), QString()}}},
        {24, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
    }};
    // Repeats the left column's row heights by hand, so a row changed there must be changed here
    // and in kFimGrade too. With y = 36 the payer block starts at 266.
    const double yPagador = y + 26 + 22 + 14 + 24 + 24 + 120;
    // Spans both columns, 580 + 176 = 756. The first cell of 556 leaves 200 for the document
    // number and the write-off code.
    Bloco pagador{kEsq, yPagador, 756, {
        {22, {{ficha ? QStringLiteral("Pagador") : QStringLiteral("Pagador:"), n("txtNomePagador"), 556, &c::NomeSacado},
              {QStringLiteral("CPF / CNPJ"), n("txtCpfCnpjPagador"), 0, &c::CpfCnpjPagador}}},
        {14, {{QString(), n("txtEndPagador"), 0, &c::EnderecoPagador, {9}}}},
        {22, {{QStringLiteral("Beneficiário Final:"), n("txtNomeSacadorAval"), 556, &c::LinhaAvalista},
              {QStringLiteral("Código de Baixa"), n("txtCodigoBaixa"), 0, &c::Vazio}}},
        {14, {{QString(), n("txtEndSacadorAval"), 0, &c::EnderecoAvalista, {9}}}},
    }};
    return {esq, dir, pagador};
}

// Bottom edge of the grid, 338: the 36 above it, 230 of columns and 72 of payer rows. It holds
// only for a grid placed at y = 36, which is what both bands pass; the texts below the grid are
// placed from it.
constexpr double kFimGrade = 36 + 26 + 22 + 14 + 24 + 24 + 120 + 22 + 14 + 22 + 14;

TabelaBanda Recibo(double altura)
{
    // Only the space under the grid depends on altura: the grid ends at 338 and the texts below it
    // at 390, while the cut line lies 4 above the band's end, at 410 or 418 for the two heights in
    // use.
    TabelaBanda t{QStringLiteral("RLBand1"), 768, altura, Grade(QStringLiteral("2"), false, 36), {}, {}};
    // Assigns the whole list, so it has to come before the push_back calls; placed later it would
    // drop the controls already added.
    t.livres = Cabecalho(QStringLiteral("imgBanco2"), QStringLiteral("txtNumeroBanco2"), 2, 30);
    t.livres.push_back(Fixo(QRectF(560, 2, 208, 30), QStringLiteral("Recibo do Pagador"), 12, true, Qt::AlignRight | Qt::AlignVCenter));
    t.livres.push_back(SwHouse(QStringLiteral("txtSwHouse"), altura));
    // Three areas share the strip from y 342: this text from x 12 to 192, the bank's guidance from
    // 200 to 580 and the authentication caption from 592. The divider at 196 falls in the gap
    // between the first two.
    t.livres.push_back(Fixo(QRectF(kEsq, kFimGrade + 4, 180, 48),
                            QStringLiteral("Recebimento através do cheque número\ndo banco.\nEsta quitação só terá validade após o \n"
                                           "pagamento do cheque pelo banco pagador."), 8));
    Livre orient{QStringLiteral("txtOrientacoesBanco"), QRectF(200, kFimGrade + 4, 380, 48), &c::Orientacoes,
                 {8, false, Qt::AlignHCenter | Qt::AlignTop, Controle::Memo}};
    t.livres.push_back(orient);
    t.livres.push_back(Fixo(QRectF(kDir, kFimGrade + 4, kLargDir, 12), QStringLiteral("Autenticação Mecânica"), 8, false, Qt::AlignRight | Qt::AlignTop));
    t.tracos.push_back(Corte(altura - 4));
    // Livre has no kind for a line, so the divider is entered as an empty, one pixel wide control
    // and made a line in ajustar. Its name is the link between the two places and must be the same
    // in both.
    Livre barra{QStringLiteral("rlBarraOrientbanco"), QRectF(196, kFimGrade + 4, 1, 48), nullptr, {}};
    barra.texto = QString();
    t.livres.push_back(barra);
    t.ajustar = [](relatorio::Banda &b, const Contexto &x) {
        relatorio::Elemento *e = b.elemento(QStringLiteral("rlBarraOrientbanco"));
        e->tipo = relatorio::Tipo::Linha;
        // Decided anew for each title, since one band serves the whole run: the divider shows only
        // beside guidance text.
        e->visivel = x.tx->temOrientacoes;
    };
    return t;
}

TabelaBanda Ficha()
{
    TabelaBanda t{QStringLiteral("RLBand2"), 768, 466, Grade(QStringLiteral("3"), true, 36), {}, {}};
    t.livres = Cabecalho(QStringLiteral("imgBanco3"), QStringLiteral("txtNumeroBanco3"), 2, 30);
    // Starts 4 pixels after the bank code box, which ends at 242, and runs to the band's right
    // edge at 768.
    t.livres.push_back({QStringLiteral("txtLinhaDigitavel"), QRectF(246, 2, 522, 30), &c::LinhaDigitavel,
                        {17, false, Qt::AlignRight | Qt::AlignVCenter}});
    t.livres.push_back(Fixo(QRectF(kDir - 60, kFimGrade + 2, kLargDir + 60, 12),
                            QStringLiteral("Autenticação - Ficha de Compensação"), 8, false, Qt::AlignRight | Qt::AlignTop));
    // Placed at y 356 and 58 high, so the bars end at 414 in a band of 466 and leave 52 pixels
    // free below. Five blank modules at one pixel each put the first bar at x 17.
    t.livres.push_back(Barras(QStringLiteral("imgCodigoBarra"), kEsq, kFimGrade + 18, 58, 5));
    return t;
}

// The deliverer's boxes on the right of a delivery proof.
void Entrega(TabelaBanda &t, double y)
{
    // Starts 4 pixels right of the proof's left block (12 + 456 = 468) and ends at 768. Its rows
    // add up to 164, so from y 34 it reaches 198, just above the cut line at 199. It appends to
    // the table, so the caller's own assignments to livres must already be done.
    t.blocos.push_back({472, y, 296, {
        {80, {{QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"), QString()}}},
        {28, {{QStringLiteral("Recebemos o Titulo \ncom as características acima"), QString(), 150}, {QStringLiteral("Data"), QString()}}},
        {28, {{QStringLiteral("Assinatura"), QString(), 150}, {QStringLiteral("Data"), QString()}}},
        {28, {{QStringLiteral("Assinatura"), QString()}}},
    }});
    const QStringList motivos{QStringLiteral("[   ] Mudou-se"), QStringLiteral("[   ] Recusado"), QStringLiteral("[   ] Desconhecido"),
                              QStringLiteral("[   ] Ausente"), QStringLiteral("[   ] Não procurado"), QStringLiteral("[   ] Falecido"),
                              QStringLiteral("[   ] Não existe nº. indicado"), QStringLiteral("[   ] Endereço insuficiente"),
                              QStringLiteral("[   ] Outros (anotar no verso)")};
    // Fills two columns row by row. Item 3 gets column 1, row 1: x 622 and, for y = 34, y 58. The
    // ninth item lands in row 4 and ends at 109, inside the 80 high box that closes at 114; a
    // sixth row would run over its edge.
    for (int i = 0; i < motivos.size(); ++i)
        t.livres.push_back(Fixo(QRectF(476 + (i % 2) * 146, y + 11 + (i / 2) * 13, 146, 12), motivos.at(i), 8));
}

TabelaBanda Comprovante(bool segundo)
{
    TabelaBanda t;
    t.largura = 768;
    t.altura = 203;
    // The heading takes the band down to y 30 or 32, so the boxes begin just under it.
    const double y = 34;
    const Estilo dir{10, false, Qt::AlignRight | Qt::AlignVCenter};
    if (segundo) {
        t.nome = QStringLiteral("rlbndComprovanteEntrega2");
        t.livres = Cabecalho(QStringLiteral("imgBanco5"), QStringLiteral("txtNumeroBanco5"), 0, 30);
        // Sits at y 16 to 32, under the "Comprovante de Entrega" title that takes 0 to 16 on the
        // same side.
        t.livres.push_back({QStringLiteral("txtLinhaDigitavelComprovanteRec"), QRectF(246, 16, 522, 16), &c::LinhaDigitavel,
                            {12, false, Qt::AlignRight | Qt::AlignVCenter}});
        t.blocos.push_back({kEsq, y, 456, {
            {34, {{QStringLiteral("Beneficiário"), QStringLiteral("rlmCedente5"), 0, [](const Contexto &x) {
                const TFxCedente &e = c::Ced(x);
                return x.tx->linhaCedente + u'\n' + e.Logradouro + u' ' + e.NumeroRes + QStringLiteral(" - ") + e.Complemento +
                       u' ' + e.Bairro + QStringLiteral(", ") + e.Cidade + QStringLiteral(" / ") + e.UF + QStringLiteral(" - ") + e.CEP;
            }, Memo(8)}}},
            {34, {{QStringLiteral("Pagador"), QStringLiteral("rlmPagador5"), 0, [](const Contexto &x) {
                // Tells the kinds apart by length: a CPF has 11 digits and a CNPJ 14. The test
                // reads the title's own number and relies on bare digits, since a CPF written with
                // its punctuation has 14 characters too. The printed number is the formatted one
                // from tx.
                const QString prefixo = c::Sac(x).CNPJCPF.size() <= 11 ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ");
                return c::Sac(x).NomeSacado + QStringLiteral(" - ") + prefixo + x.tx->cpfCnpjPagador + u'\n' + x.tx->enderecoPagador;
            }, Memo(8)}}},
            {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimento5"), 100, &c::Vencimento},
                  {QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumero5"), 180, &c::NossoNumero},
                  {QStringLiteral("Valor do Documento"), QStringLiteral("txtValorDocumento5"), 0, &c::Valor, dir}}},
            {24, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocumento5"), 100, &c::DataDocumento},
                  {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumento5"), 180, &c::NumeroDocumento},
                  {QStringLiteral("Espécie"), QStringLiteral("txtEspecie5"), 0, &c::Reais}}},
            {24, {{QStringLiteral("Agencia / Codigo Beneficiário"), QStringLiteral("txtCodigoCedente5"), 280, &c::CodigoCedente},
                  {QStringLiteral("Data do Processamento"), QStringLiteral("txtDataProcessamento5"), 0, &c::DataProcessamento}}},
        }});
    } else {
        t.nome = QStringLiteral("RLBand4");
        t.livres = Cabecalho(QStringLiteral("imgBanco4"), QStringLiteral("txtNumeroBanco4"), 0, 30);
        // Five rows of 24 make this variant's left block 120 high, against 140 in the other one.
        // The band height stays 203 for both because the deliverer's block of 164 is the taller
        // side.
        t.blocos.push_back({kEsq, y, 456, {
            {24, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedente4"), 0, &c::LinhaCedente}}},
            {24, {{QStringLiteral("Agencia / Codigo Beneficiário"), QStringLiteral("txtCodigoCedente4"), 200, &c::CodigoCedente},
                  {QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumero4"), 0, &c::NossoNumero}}},
            {24, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacado4"), 0, &c::NomeSacado}}},
            {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimento4"), 100, &c::Vencimento},
                  {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumento4"), 150, &c::NumeroDocumento},
                  {QStringLiteral("Espécie"), QStringLiteral("txtEspecie4"), 50, &c::Reais},
                  {QStringLiteral("Valor do Documento"), QStringLiteral("txtValorDocumento4"), 0, &c::Valor, dir}}},
            {24, {{QStringLiteral("Local de Pagamento"), QStringLiteral("lblLocalPagto4"), 300, &c::LocalPagamento, {8}},
                  {QStringLiteral("Data do Processamento"), QStringLiteral("txtDataProcessamento4"), 0, &c::DataProcessamento}}},
        }});
    }
    // Added after the branches because each of them assigns livres afresh.
    t.livres.push_back(Fixo(QRectF(472, 0, 296, 16), QStringLiteral("Comprovante de Entrega"), 12, true, Qt::AlignRight | Qt::AlignVCenter));
    Entrega(t, y);
    t.tracos.push_back(Corte(t.altura - 4));
    return t;
}

} // namespace

Layout LayoutBoleto(TFxBolLayOut layout)
{
    // The final true starts every title after the first on a new page.
    Layout l{{{210, 297}, false, 4, 5, 3, 5}, {}, true};
    // With a delivery proof the three bands would pass the printable height by a few pixels:
    // the receipt gives them up so the compensation slip stays on the title's page.
    const bool entrega = layout == TFxBolLayOut::lPadraoEntrega || layout == TFxBolLayOut::lPadraoEntrega2;
    if (entrega)
        l.bandas.push_back(Comprovante(layout == TFxBolLayOut::lPadraoEntrega2));
    // The 297 mm page less 5 mm at top and bottom gives about 1084 pixels at 96 per inch. Proof,
    // receipt and slip need 203 + 414 + 466 = 1083; with a receipt of 422 they would need 1091 and
    // no longer fit. Raising any band's height uses up this last pixel.
    l.bandas.push_back(Recibo(entrega ? 414 : 422));
    // Order of the list is order on the paper: proof if asked for, then receipt, then slip. The
    // first entry is also the one that carries the page break between titles.
    l.bandas.push_back(Ficha());
    return l;
}

} // namespace layouts_boleto
