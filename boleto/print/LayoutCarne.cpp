// The carnê: a stub and the slip side by side, booklet pages that cut into slips.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

QString Beneficiario(const Contexto &x)
{
    // One running text for the stub's memo, which wraps it over its lines. The registration number
    // comes from the issuer and its label from the texts formed for the title.
    const TFxCedente &e = c::Ced(x);
    return QStringLiteral("Beneficiário: ") + e.Nome + QStringLiteral(" - ") + c::EnderecoCedenteCorrido(x) + u' ' +
           x.tx->prefixoInscricao + e.CNPJCPF();
}

TabelaBanda Banda3()
{
    const Estilo dir{9, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negDir{9, true, Qt::AlignRight | Qt::AlignVCenter};
    // The stub takes x 0 to 142 and the slip 150 to 756; the gap of 8 holds the vertical cut line.
    // Control names must differ between the halves, as both belong to this one band, hence pairs
    // such as txtVencCanhoto and txtVencCarne2.
    TabelaBanda t{QStringLiteral("RLBand3"), 756, 376, {}, {}, {}};
    t.blocos.push_back({0, 34, 142, {
        {22, {{QStringLiteral("Parcela"), QStringLiteral("txtParcela"), 71, [](const Contexto &x) { return x.tx->parcela + QStringLiteral(" /"); }, dir},
              {QString(), QStringLiteral("txtTotPar"), 0, [](const Contexto &x) { return x.tx->totalParcelas; }, {9}}}},
        {22, {{QStringLiteral("Vencimento"), QStringLiteral("txtVencCanhoto"), 0, &c::Vencimento, dir}}},
        {22, {{QStringLiteral("Agência / Código Beneficiário"), QStringLiteral("txtCodCedenteCarne"), 0, &c::CodigoCedente, dir}}},
        {22, {{QStringLiteral("Espécie"), QStringLiteral("lblEspecieCarne"), 50, &c::Reais, {9}}, {QStringLiteral("Quantidade"), QString()}}},
        {22, {{QStringLiteral("( = ) Valor do Documento"), QStringLiteral("txtValorCarne"), 0, &c::Valor, negDir}}},
        {22, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {22, {{QStringLiteral("( + ) Mora / Multa"), QString()}}},
        {22, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
        {22, {{QStringLiteral("Número Documento"), QStringLiteral("txtNumeroDocumentoCarne"), 0, &c::NumeroDocumento, dir}}},
        {22, {{QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumeroCarne"), 0, &c::NossoNumero, dir}}},
    }});
    t.livres.push_back({QStringLiteral("ImgLoja"), QRectF(0, 2, 140, 30), nullptr, {10, false, Qt::AlignLeft, Controle::LogoBanco}});
    // The ten stub rows of 22 end at y 254. From 256 the texts follow one another down to 370,
    // each placed where the one before ends or slightly below, so a taller memo means moving those
    // after it.
    t.livres.push_back({QStringLiteral("memoEndCedenteCarne"), QRectF(0, 256, 142, 40), &Beneficiario, Memo(7)});
    t.livres.push_back({QStringLiteral("txtNomeSacadoCarne"), QRectF(0, 296, 142, 20), [](const Contexto &x) {
        return QStringLiteral("Pagador: ") + x.titulo->Sacado.NomeSacado; }, Memo(7)});
    t.livres.push_back({QStringLiteral("txtCPF"), QRectF(0, 316, 142, 10), [](const Contexto &x) {
        return QStringLiteral("CPF/CNPJ: ") + x.tx->cpfCnpjPagador; }, {7}});
    t.livres.push_back({QStringLiteral("txtOrientacoesBancoCarne"), QRectF(0, 326, 142, 22), &c::Orientacoes, Memo(7)});
    t.livres.push_back(Fixo(QRectF(0, 350, 142, 10), QStringLiteral("Recibo do Pagador"), 8, true));
    t.livres.push_back(Fixo(QRectF(0, 360, 142, 10), QStringLiteral("Autenticar no Verso"), 7));

    // Left edge and width of the slip, and width of its right column. The left column gets w - wd
    // = 456, and x0 + w = 756 is the band's right edge.
    const double x0 = 150, w = 606, wd = 150;
    // Rows of 24 + 24 + 12 + 24 + 24 + 96 make 204, so the block ends at y 238, where the payer
    // block begins. In the document row 290 are fixed and the processing date gets the remaining
    // 166.
    t.blocos.push_back({x0, 34, w - wd, {
        {24, {{QStringLiteral("Local de Pagamento"), QStringLiteral("txtLocal"), 0, &c::LocalPagamento, Memo(8)}}},
        {24, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedente"), 0, &c::LinhaCedente, {9}}}},
        {12, {{QString(), QStringLiteral("txtEndCedenteCarne"), 0, &c::EnderecoCedenteCorrido, {7}}}},
        {24, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocto"), 80, &c::DataDocumento, {9}},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocto"), 110, &c::NumeroDocumento, {9}},
              {QStringLiteral("Espécie Doc."), QStringLiteral("txtEspecieDoc"), 60, &c::EspecieDoc, {9}},
              {QStringLiteral("Aceite"), QStringLiteral("txtAceite"), 40, &c::Aceite, {9}},
              {QStringLiteral("Data do Processamento"), QStringLiteral("txtDataProces"), 0, &c::DataProcessamento, {9}}}},
        {24, {{QStringLiteral("Uso do Banco"), QString(), 80}, {QStringLiteral("Carteira"), QStringLiteral("txtCarteira"), 110, &c::Carteira, {9}},
              {QStringLiteral("Espécie"), QStringLiteral("lblEspecie"), 60, &c::Reais, {9}}, {QStringLiteral("Quantidade"), QString(), 70},
              {QStringLiteral("Valor"), QString()}}},
        {96, {{QStringLiteral("Instruçðes (Texto de responsabilidade do beneficiário.)"), QStringLiteral("mIntrucoes"), 0, &c::Instrucoes, Memo(9)}}},
    }});
    // Seven rows of 24 and one of 36 give the same 204 as the left column; the two have to stay
    // equal for the payer block to join both.
    t.blocos.push_back({x0 + w - wd, 34, wd, {
        {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtVencCarne2"), 0, &c::Vencimento, negDir}}},
        {36, {{QStringLiteral("Agência / Código Beneficiario"), QStringLiteral("txtCodCedenteCarne2"), 0, &c::CodigoCedente, dir}}},
        {24, {{QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumCan"), 0, &c::NossoNumero, dir}}},
        {24, {{QStringLiteral("( = ) Valor do Documento"), QStringLiteral("txtValorCar"), 0, &c::Valor, negDir}}},
        {24, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {24, {{QStringLiteral("( + ) Mora / Multa"), QString()}}},
        {24, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
        {24, {{QStringLiteral("Código de Baixa"), QString()}}},
    }});
    // Its top, 238, is written out and not derived from the rows above, so it must follow any
    // change to their heights. Its 40 + 18 pixels end at 296, two above the bar code.
    t.blocos.push_back({x0, 238, w, {
        {40, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacado"), 456, &c::NomeSacado, {9, false, Qt::AlignLeft | Qt::AlignTop}},
              {QStringLiteral("CPF / CNPJ do Sacado"), QStringLiteral("txtCPFCarne2"), 0, &c::CpfCnpjPagador, {9}}}},
        {18, {{QStringLiteral("Sacador/Avalista:"), QStringLiteral("txtNomeSacadorAval4"), 0, [](const Contexto &x) {
            return c::AvalistaComEndereco(x, QStringLiteral(" ")); }, {7}}}},
    }});
    t.livres.push_back({QStringLiteral("txtEndSacado"), QRectF(x0 + 2, 262, 450, 8), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return QStringList{s.Logradouro, s.Numero, s.Complemento, s.Bairro}.join(u' '); }, {8}});
    t.livres.push_back({QStringLiteral("txtCidadeSacado"), QRectF(x0 + 2, 270, 450, 8), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return QStringList{s.CEP, s.Cidade, s.UF}.join(u' '); }, {8}});
    t.livres.push_back({QStringLiteral("imgBancoCarne"), QRectF(x0, 2, 96, 30), nullptr, {10, false, Qt::AlignLeft, Controle::LogoBanco}});
    t.livres.push_back({QStringLiteral("txtNumeroBanco"), QRectF(x0 + 98, 2, 76, 30), &c::CodigoBanco, {24, true, Qt::AlignCenter}});
    // The heading fills the slip's width: logo from 150 to 246, bank code from 248 to 324, digits
    // from 326 to 756.
    t.livres.push_back({QStringLiteral("txtLinhaDigitavelCarne"), QRectF(x0 + 176, 2, w - 176, 30), &c::LinhaDigitavel,
                        {15, false, Qt::AlignRight | Qt::AlignVCenter}});
    // The control runs from x 150 to 582, so the captions to its right start at 590. It begins at
    // y 298 and ends at 364, before the cut at 372. Here the margin is a single blank module.
    t.livres.push_back(Barras(QStringLiteral("imgBarrasCarne"), x0, 298, 66, 1));
    t.livres.push_back(Fixo(QRectF(x0 + 440, 298, 166, 12), QStringLiteral("Autenticação Mecânica"), 8, false, Qt::AlignRight | Qt::AlignTop));
    t.livres.push_back(Fixo(QRectF(x0 + 440, 310, 166, 12), QStringLiteral("Ficha de Compensação"), 8, true, Qt::AlignRight | Qt::AlignTop));
    // Runs midway between stub and slip and stops at 368, short of the horizontal cut.
    t.tracos.push_back({QPointF(146, 0), QPointF(146, 368), true});
    // Given its own ends because this band starts at x 0 and is 756 wide, unlike the defaults of
    // 12 and 768.
    t.tracos.push_back(Corte(372, 0, 756));
    return t;
}

} // namespace

// The final false means no title forces a page break, so slips follow one another down the page.
// Each title has just this one band, with stub and slip side by side in it.
Layout BoletoCarne() { return {{{210, 297}, false, 5, 2, 5, 0}, {Banda3()}, false}; }

} // namespace layouts_boleto
