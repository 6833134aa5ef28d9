// The thermal slip: the payer's stub and the compensation slip across an 80 mm roll.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

// kX is the left edge of the compensation slip, kW its width and kWd the width of its right-hand
// column. 166 + 725 = 891 is the full band, and the column starts at 166 + 725 - 165 = 726. The
// stub has its own numbers and must stay left of kX.
constexpr double kX = 166, kW = 725, kWd = 165;

// Left and right blocks start at 28 and each total 160, so they meet the payer block at 188. That
// one adds 48 and ends at 236, leaving 2 before the bars at 238.
void Ficha(TabelaBanda &t)
{
    const Estilo dir{9, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negDir{9, true, Qt::AlignRight | Qt::AlignVCenter};
    // The header is placed piece by piece with gaps of 2: logo from 166 to 286, bank code from 288
    // to 368, digit line from 370 to the band's edge at 891.
    t.livres.push_back({QStringLiteral("lTerImgBanco"), QRectF(kX, 0, 120, 26), nullptr, {10, false, Qt::AlignLeft, Controle::LogoBanco}});
    t.livres.push_back({QStringLiteral("lTertxtNumeroBanco"), QRectF(kX + 122, 0, 80, 26), &c::CodigoBanco, {24, true, Qt::AlignCenter}});
    t.livres.push_back({QStringLiteral("lTertxtLinhaDigitavel"), QRectF(kX + 204, 0, kW - 204, 26), &c::LinhaDigitavel,
                        {16, true, Qt::AlignRight | Qt::AlignVCenter}});
    // Fixed widths take 340 of the 560 in the dates row and 390 in the one below, leaving 220 and
    // 170 for the last cells. Both rows open with 90, 130 and 70, which keeps their first dividers
    // in line.
    t.blocos.push_back({kX, 28, kW - kWd, {
        {20, {{QStringLiteral("Local de Pagamento"), QStringLiteral("lTerlblLocalPagto"), 0, &c::LocalPagamento, Memo(8)}}},
        {30, {{QStringLiteral("Beneficiário"), QStringLiteral("lTertxtNomeCedente"), 0, &c::LinhaCedente, {9, false, Qt::AlignLeft | Qt::AlignTop}}}},
        {20, {{QStringLiteral("Data do Documento"), QStringLiteral("lTertxtDataDocumento"), 90, &c::DataDocumento, {9}},
              {QStringLiteral("Número do Documento"), QStringLiteral("lTertxtNumeroDocumento"), 130, &c::NumeroDocumento, {9}},
              {QStringLiteral("Espécie Doc."), QStringLiteral("lTertxtEspecieDoc"), 70, &c::EspecieDoc, {9}},
              {QStringLiteral("Aceite"), QStringLiteral("lTertxtAceite"), 50, &c::Aceite, {9}},
              {QStringLiteral("Data do Processamento"), QStringLiteral("lTertxtDataProcessamento"), 0, &c::DataProcessamento, {9}}}},
        {20, {{QStringLiteral("Uso do Banco"), QStringLiteral("lTertxtUsoBanco"), 90, &c::UsoBanco, {9, false, Qt::AlignLeft, Controle::Oculto}},
              {QStringLiteral("Carteira"), QStringLiteral("lTertxtCarteira"), 130, &c::Carteira, {9}},
              {QStringLiteral("Moeda"), QStringLiteral("lTertxtEspecie"), 70, &c::EspecieMoeda, {9}},
              {QStringLiteral("Quantidade"), QString(), 100}, {QStringLiteral("Valor"), QString()}}},
        {70, {{QStringLiteral("Instruçðes (Texto de responsabilidade do beneficiário.)"), QStringLiteral("lTertxtInstrucoes"), 0,
               &c::Instrucoes, Memo(8, QStringLiteral("Courier New"))}}},
    }});
    // Placed over the lower part of the beneficiary cell, which spans 48 to 78; the name there is
    // top-aligned to leave this strip free. Changing the height of the first row means moving this
    // too.
    t.livres.push_back({QStringLiteral("lTertxtEndCedente"), QRectF(kX + 2, 68, kW - kWd - 4, 10), &c::EnderecoCedenteCorrido, Memo(7)});
    // Five rows of 14 take up the same 70 as the instructions row opposite, so adding or removing
    // a charge here means sharing that height out again.
    t.blocos.push_back({kX + kW - kWd, 28, kWd, {
        {20, {{QStringLiteral("Vencimento"), QStringLiteral("lTertxtDataVencimento"), 0, &c::VencimentoPositivo, negDir}}},
        {30, {{QStringLiteral("Ag./Cód. Ben."), QStringLiteral("lTertxtCodCedente"), 0, &c::CodigoCedente, dir}}},
        {20, {{QStringLiteral("Nosso Núm."), QStringLiteral("lTertxtNossoNumero"), 0, &c::NossoNumero, negDir}}},
        {20, {{QStringLiteral("( = ) Valor do Documento"), QStringLiteral("ltertxtValorDocumento"), 0, &c::ValorPositivo, negDir}}},
        {14, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {14, {{QStringLiteral("( - ) Outras Deducoes"), QString()}}},
        {14, {{QStringLiteral("( + ) Mora / Multa / Juros"), QString()}}},
        {14, {{QStringLiteral("( + ) Outros Acrescimos"), QString()}}},
        {14, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
    }});
    // lTertxtNomeSacado holds the guarantor, while the payer is in lTertxtNomePagador. The first
    // cells are kW - kWd wide, so the divider continues the edge of the column above.
    t.blocos.push_back({kX, 188, kW, {
        {30, {{QStringLiteral("Pagador"), QStringLiteral("lTertxtNomePagador"), kW - kWd, &c::NomeSacado, {9, false, Qt::AlignLeft | Qt::AlignTop}},
              {QStringLiteral("CPF / CNPJ"), QStringLiteral("lTertxtCpfCnpjPagador"), 0, &c::CpfCnpjPagador, Negrito(9)}}},
        {18, {{QStringLiteral("Sacador/"), QStringLiteral("lTertxtNomeSacado"), kW - kWd, [](const Contexto &x) {
            // Wrapped in a lambda because a getter receives just the Contexto, while
            // AvalistaComEndereco takes a second argument as well.
            return c::AvalistaComEndereco(x, QString()); }, {7}},
              {QStringLiteral("Código de Baixa"), QString()}}},
    }});
    // Sits at 207 to 217 inside the payer cell, which runs from 188 to 218.
    t.livres.push_back({QStringLiteral("lTertxtEndPagador"), QRectF(kX + 2, 207, kW - kWd - 4, 10), &c::EnderecoPagador, {8}});
    t.livres.push_back(Barras(QStringLiteral("lTertxtCodBarras"), kX, 238, 46, 1));
    t.livres.push_back(Fixo(QRectF(kX + 440, 238, kW - 440, 12), QStringLiteral("Autenticação - Ficha de Compensação"), 8, false,
                            Qt::AlignRight | Qt::AlignTop));
}

// The narrow stub on the left repeats values of the slip, so its element names mostly carry a 2 at
// the end to stay apart from those in Ficha.
void Canhoto(TabelaBanda &t)
{
    const Estilo dir{8, false, Qt::AlignRight | Qt::AlignVCenter};
    t.livres.push_back({QStringLiteral("lTerImgBanco2"), QRectF(14, 0, 140, 26), nullptr, {10, false, Qt::AlignHCenter, Controle::LogoBanco}});
    // Nine rows of 18 reach 28 + 162 = 190. The first splits the instalment over two cells, the
    // slash belonging to the left one, so 3 of 12 reads "3 /" and then "12".
    t.blocos.push_back({14, 28, 144, {
        {18, {{QStringLiteral("Parcela"), QStringLiteral("lTertxtParcela"), 72, [](const Contexto &x) { return x.tx->parcela + QStringLiteral(" /"); }, dir},
              {QString(), QStringLiteral("lTertxtTotPar"), 0, [](const Contexto &x) { return x.tx->totalParcelas; }, {8}}}},
        {18, {{QStringLiteral("Vencimento"), QStringLiteral("lTertxtDataVencimento2"), 0, &c::VencimentoPositivo, dir}}},
        {18, {{QStringLiteral("Ag./Cód. Ben."), QStringLiteral("lTertxtCodCedente2"), 0, &c::CodigoCedente, dir}}},
        {18, {{QStringLiteral("Esp."), QStringLiteral("lTerlblEspecie2"), 40, &c::Reais, {8}}, {QStringLiteral("(=)Valor do Doc."), QStringLiteral("ltertxtValorDocumento2"), 0, &c::ValorPositivo, dir}}},
        {18, {{QStringLiteral("(-)Desc./Abat."), QString()}}},
        {18, {{QStringLiteral("(+)Mora/Multa"), QString()}}},
        {18, {{QStringLiteral("(=)Valor Cobrado"), QString()}}},
        {18, {{QStringLiteral("Núm. Doc."), QStringLiteral("lTertxtNumeroDocumento2"), 0, &c::NumeroDocumento, dir}}},
        {18, {{QStringLiteral("Nosso Núm."), QStringLiteral("lTertxtNossoNumero2"), 0, &c::NossoNumero, dir}}},
    }});
    // From here down the pieces are stacked edge to edge: 192, 218, 227, 236, 262 and 272, the
    // last ending at 282. With 4 left before the band's 286, a taller piece has to take its height
    // from another.
    t.livres.push_back({QStringLiteral("lTerMemoCedente"), QRectF(14, 192, 144, 26), [](const Contexto &x) {
        return x.tx->linhaCedente + u' ' + c::EnderecoCedenteCorrido(x); }, Memo(6)});
    t.livres.push_back({QStringLiteral("lTertxtNomePagador2"), QRectF(14, 218, 144, 9), &c::NomeSacado, {7}});
    t.livres.push_back({QStringLiteral("lTertxtCpfCnpjPagador2"), QRectF(14, 227, 144, 9), &c::CpfCnpjPagador, {7}});
    t.livres.push_back({QStringLiteral("lTertxtOrientacoesBanco"), QRectF(14, 236, 144, 26), &c::Orientacoes, {7, true, Qt::AlignLeft | Qt::AlignTop, Controle::Memo}});
    t.livres.push_back(Fixo(QRectF(14, 262, 144, 10), QStringLiteral("Recibo do Pagador"), 8, true));
    t.livres.push_back(Fixo(QRectF(14, 272, 144, 10), QStringLiteral("Autenticar no Verso"), 7));
    // Runs the full height of the band at x 162, midway between the stub's edge at 158 and the
    // slip's at 166.
    t.tracos.push_back({QPointF(162, 0), QPointF(162, 286), true});
}

} // namespace

// One band holds slip and stub side by side. Both functions append to the same table, so they must
// run before it is placed in the Layout.
Layout LayoutTermica()
{
    TabelaBanda t{QStringLiteral("RLBand7"), 891, 286, {}, {}, {}};
    t.livres.push_back(SwHouse(QStringLiteral("txtSwHouse80mm"), 286));
    Ficha(t);
    Canhoto(t);
    // The paper is given as 80 by 240, yet the band is 891 wide and 286 high, so its long side
    // follows the 240; the true after the size goes with that, where the A4 layouts pass false.
    return {{{80, 240}, true, 2, 2, 2, 0}, {t}, true};
}

} // namespace layouts_boleto
