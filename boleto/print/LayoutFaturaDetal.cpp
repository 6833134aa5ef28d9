// The detailed invoice: letterhead, detail text, payer's receipt and compensation slip on one
// page, and when the title asks for it the reverse side of a folding mailer on the next.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

// Left edge of the main column. The widths are chosen against it so that the boxes end on the
// band's right edge: 14 + 754 = 768, or 14 + 578 = 592 followed by a column of 176, again 768.
// Moving it means changing those widths and the literal 592 as well.
constexpr double kEsq = 14;

// antesUf is what stands between city and state: " - " or a single space, as the caller wants.
// Each part goes in as given, so an empty district still leaves its comma. With " - ", the parts
// 01000, Centro, Santos and SP give "CEP: 01000, Centro, Santos - SP".
QString CidadeCep(const QString &cep, const QString &bairro, const QString &cidade, const QString &uf, const QString &antesUf)
{
    return QStringLiteral("CEP: ") + cep + QStringLiteral(", ") + bairro + QStringLiteral(", ") + cidade + antesUf + uf;
}

// Recibo uses this twice, once as the text of the address row and once to measure its length. Both
// uses must stay on the same function, or the font size would be picked for a different string
// from the one printed.
QString EnderecoCedenteRecibo(const Contexto &x)
{
    const TFxCedente &e = c::Ced(x);
    // Two spaces go before "CEP:", and the one put in front of Bairro makes two after the comma
    // that follows the postcode. They count towards the 74 characters tested in Recibo.
    return e.Logradouro + u' ' + e.NumeroRes + u' ' + e.Complemento + QStringLiteral("  ") +
           CidadeCep(e.CEP, QStringLiteral(" ") + e.Bairro, e.Cidade, e.UF, QStringLiteral(" "));
}

// Builds positions and getters without reading any title. The getters take the Contexto when a
// text is wanted, which is why the lambdas capture nothing and the table does not depend on one
// title's data.
TabelaBanda Timbre()
{
    const Estilo neg{10, true, Qt::AlignLeft | Qt::AlignVCenter};
    TabelaBanda t{QStringLiteral("RLBandReciboPagDetal"), 768, 129, {}, {}, {}};
    t.livres.push_back(SwHouse(QStringLiteral("txtSwHouseCentDet"), 129));
    // The name says imgBanco, but the control asked for is LogoEmpresa. It has no getter because
    // it shows a picture, not text. It ends at x 134 and y 60, clear of the name at 140 and the
    // block at 62.
    t.livres.push_back({QStringLiteral("imgBancoTopDet"), QRectF(kEsq, 2, 120, 58), nullptr, {10, false, Qt::AlignLeft, Controle::LogoEmpresa}});
    t.livres.push_back({QStringLiteral("txtNomeCedenteTopDet"), QRectF(140, 2, 628, 18), &c::LinhaCedente, Negrito(13)});
    t.livres.push_back({QStringLiteral("txtEnderecoCedenteTopDet"), QRectF(140, 20, 628, 14), [](const Contexto &x) {
        const TFxCedente &e = c::Ced(x);
        return e.Logradouro + u' ' + e.NumeroRes + e.Complemento; }, {10}});
    t.livres.push_back({QStringLiteral("txtCidadeCedenteTopDet"), QRectF(140, 34, 628, 14), [](const Contexto &x) {
        const TFxCedente &e = c::Ced(x);
        return CidadeCep(e.CEP, e.Bairro, e.Cidade, e.UF, QStringLiteral(" - ")); }, {10}});
    // The first four widths add up to 520, which leaves 234 of the 754 for the last cell, given as
    // 0. The second row starts at 62 + 26 = 88; its first cell is top-aligned so that the name
    // leaves room for the two address lines laid over it. "Código de Baixa" shows c::NossoNumero
    // here.
    t.blocos.push_back({kEsq, 62, 754, {
        {26, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocumentoTopDet"), 120, &c::DataDocumento},
              {QStringLiteral("Competência"), QStringLiteral("txtCompetenciaTopDet"), 130, [](const Contexto &x) { return x.titulo->Competencia; }},
              {QStringLiteral("Valor do Documento"), QStringLiteral("txtValorDocumentoTopDet"), 150, &c::ValorReais, neg},
              {QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimentoTopDet"), 120, &c::Vencimento, neg},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumentoTopDet"), 0, &c::NumeroDocumento, neg}}},
        {38, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacadoTopDet"), 560, &c::NomeSacado, {10, true, Qt::AlignLeft | Qt::AlignTop}},
              {QStringLiteral("Código de Baixa"), QStringLiteral("txtCodigoBaixaTopDet"), 0, &c::NossoNumero}}},
    }});
    // Laid over the payer cell as a free element, not as a row of the block. Its 110 and the 119
    // of the next line are positions in the band, so they must be moved by hand if the block's top
    // or its first row changes. The width 556 is the cell's 560 less 2 on each side.
    t.livres.push_back({QStringLiteral("txtEnderecoSacadoTopDet"), QRectF(kEsq + 2, 110, 556, 9), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return s.Logradouro + u' ' + s.Numero + s.Complemento; }, {8}});
    t.livres.push_back({QStringLiteral("txtCidadeSacadoTopDet"), QRectF(kEsq + 2, 119, 556, 9), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return CidadeCep(s.CEP, s.Bairro, s.Cidade, s.UF, QStringLiteral(" - ")); }, {8}});
    return t;
}

TabelaBanda Detalhamento()
{
    TabelaBanda t{QStringLiteral("RLBandDetalhamento"), 768, 368, {}, {}, {}};
    t.livres.push_back(Fixo(QRectF(kEsq, 2, 400, 12), QStringLiteral("Detalhamento do Boleto:"), 10, true));
    // The detail lines are joined with line breaks into one text, hence the Memo style; an empty
    // list gives an empty box under the heading. The box runs from 14 to 363, just above the cut
    // line at 365, which must itself stay within the band's 368.
    t.livres.push_back({QStringLiteral("txtDetalhamento"), QRectF(kEsq + 10, 14, 724, 349), [](const Contexto &x) {
        return x.titulo->Detalhamento.join(u'\n'); }, Memo(9)});
    t.tracos.push_back(Corte(365, kEsq));
    return t;
}

// Two blocks stand side by side from y 32: the left ends at 170, the right at 194, above the cut
// line at 199. Due date and amount come from VencimentoPositivo and ValorPositivo, as in Ficha,
// while Timbre uses Vencimento and ValorReais, so a change to one pair does not reach the other.
TabelaBanda Recibo()
{
    const Estilo dir{10, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negDir{10, true, Qt::AlignRight | Qt::AlignVCenter};
    TabelaBanda t{QStringLiteral("RLBand6"), 768, 203, {}, {}, {}};
    // This assignment replaces the whole list of free elements, so it has to come before the first
    // push_back; anything added earlier would be lost.
    t.livres = Cabecalho(QStringLiteral("imgBancoRecPagDet"), QStringLiteral("txtNumeroBancoRecPagDet"), 0, 24);
    t.livres.push_back(SwHouse(QStringLiteral("txtSwHouseDet"), 203));
    t.livres.push_back(Fixo(QRectF(560, 0, 208, 30), QStringLiteral("Recibo do Pagador"), 12, true, Qt::AlignRight | Qt::AlignVCenter));
    // The rows of height 12 have no label because each carries on the row above it with an
    // address.
    t.blocos.push_back({kEsq, 32, 578, {
        {22, {{QStringLiteral("Local de Pagamento"), QStringLiteral("txtLocalPagamentoRecPagDet"), 0, &c::LocalPagamento, Memo(8)}}},
        {22, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedenteRecPagDet"), 0, &c::LinhaCedente}}},
        {12, {{QString(), QStringLiteral("txtEndCedenteRecPagDet"), 0, &EnderecoCedenteRecibo, {12}}}},
        {22, {{QStringLiteral("Pagador"), QStringLiteral("txtNomePagadorRecPagDet"), 0, [](const Contexto &x) {
            // Just pJuridica gets the CNPJ prefix; any other value of Pessoa falls to CPF.
            const QString prefixo = c::Sac(x).Pessoa == TFxPessoa::pJuridica ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: ");
            return c::Sac(x).NomeSacado + QStringLiteral("  ") + prefixo + x.tx->cpfCnpjPagador; }}}},
        {12, {{QString(), QStringLiteral("txtEndPagadorRecPagDet"), 0, [](const Contexto &x) {
            const TFxSacado &s = x.titulo->Sacado;
            return s.Logradouro + u' ' + s.Numero + s.Complemento + QStringLiteral("  ") +
                   CidadeCep(s.CEP, s.Bairro, s.Cidade, s.UF, QStringLiteral(" ")); }, {9}}}},
        {24, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocRecPagDet"), 110, &c::DataDocumento},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocRecPagDet"), 150, &c::NumeroDocumento},
              {QStringLiteral("Espécie Doc."), QStringLiteral("txtEspecieDocRecPagDet"), 80, &c::EspecieDoc},
              {QStringLiteral("Carteira"), QStringLiteral("txtCarteiraRecPagDet"), 0, &c::CarteiraGravada}}},
        {24, {{QStringLiteral("Agencia / Codigo Beneficiário"), QStringLiteral("txtCodigoCedenteRecPagDet"), 0, &c::CodigoCedente}}},
    }});
    t.blocos.push_back({592, 32, 176, {
        {22, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimentoRecPagDet"), 0, &c::VencimentoPositivo, negDir}}},
        {34, {{QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumeroRecPagDet"), 0, &c::NossoNumero, dir}}},
        {34, {{QStringLiteral("Valor do Documento"), QStringLiteral("txtValorDocumentoRecPagDet"), 0, &c::ValorPositivo, negDir}}},
        {24, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {24, {{QStringLiteral("( + ) Mora / Multa / Juros"), QString()}}},
        {24, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
    }});
    t.livres.push_back(Fixo(QRectF(592, 184, 176, 10), QStringLiteral("Autenticação Mecânica"), 8, false, Qt::AlignRight | Qt::AlignTop));
    t.tracos.push_back(Corte(199, kEsq));
    t.ajustar = [](relatorio::Banda &b, const Contexto &x) {
        // The cell is found by its name, which must match the string in the block above, and the
        // result is used at once, so rename both together. An address of 73 characters gets size 9
        // and one of 74 gets 8; either replaces the 12 set in the cell.
        b.elemento(QStringLiteral("txtEndCedenteRecPagDet"))->fonte.tamanho = EnderecoCedenteRecibo(x).size() >= 74 ? 8 : 9;
    };
    return t;
}

// Three blocks fit together like tiles. The left and right ones start at 34 and their rows both
// add up to 206, so they end level at 240, where the payer block begins. A row made taller on one
// side must be paid for on the same side, or the edges no longer meet.
TabelaBanda Ficha()
{
    const Estilo dir{10, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negDir{10, true, Qt::AlignRight | Qt::AlignVCenter};
    TabelaBanda t{QStringLiteral("RLBand8"), 768, 384, {}, {}, {}};
    t.livres = Cabecalho(QStringLiteral("imgBancoDet"), QStringLiteral("txtNumeroBancoDet"), 2, 24);
    t.livres.push_back({QStringLiteral("txtLinhaDigitavelDet"), QRectF(246, 2, 522, 30), &c::LinhaDigitavel, {15, false, Qt::AlignRight | Qt::AlignVCenter}});
    // The instructions row, at 100, is the one with height to spare when another row here has to
    // grow. "Uso do Banco" keeps its box and its getter, but its value goes to a control of the
    // Oculto kind.
    t.blocos.push_back({kEsq, 34, 578, {
        {24, {{QStringLiteral("Local de Pagamento"), QStringLiteral("txtLocalPagamentoDet"), 0, &c::LocalPagamento, Memo(8)}}},
        {22, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedenteDet"), 0, &c::LinhaCedente}}},
        {12, {{QString(), QStringLiteral("txtEndCedenteDet"), 0, [](const Contexto &x) {
            // Joins the issuer's address with single spaces, unlike EnderecoCedenteRecibo, and
            // keeps size 8 whatever its length, so this band sets no ajustar.
            const TFxCedente &e = c::Ced(x);
            return e.Logradouro + u' ' + e.NumeroRes + u' ' + e.Complemento + u' ' +
                   CidadeCep(e.CEP, e.Bairro, e.Cidade, e.UF, QStringLiteral(" ")); }, {8}}}},
        {24, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocumentoDet"), 100, &c::DataDocumento},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumentoDet"), 150, &c::NumeroDocumento},
              {QStringLiteral("Espécie Doc."), QStringLiteral("txtEspecieDocDet"), 80, &c::EspecieDoc},
              {QStringLiteral("Aceite"), QStringLiteral("txtAceiteDet"), 60, &c::Aceite},
              {QStringLiteral("Data do Processamento"), QStringLiteral("txtDataProcessamentoDet"), 0, &c::DataProcessamento}}},
        {24, {{QStringLiteral("Uso do Banco"), QStringLiteral("txtUsoBancoDet"), 100, &c::UsoBanco, {10, false, Qt::AlignLeft, Controle::Oculto}},
              {QStringLiteral("Carteira"), QStringLiteral("txtCarteiraDet"), 100, &c::CarteiraGravada},
              {QStringLiteral("Espécie"), QStringLiteral("txtEspecieDet"), 80, &c::EspecieMoeda},
              {QStringLiteral("Quantidade"), QString(), 150}, {QStringLiteral("Valor"), QString()}}},
        {100, {{QStringLiteral("Instruções - Texto de responsabilidade do beneficiario."), QStringLiteral("txtInstrucoesDet"), 0,
                &c::Instrucoes, Memo(10, QStringLiteral("Courier New"))}}},
    }});
    t.blocos.push_back({592, 34, 176, {
        {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimentoDet"), 0, &c::VencimentoPositivo, negDir}}},
        {34, {{QStringLiteral("Agência / Código Cedente"), QStringLiteral("txtCodigoCedenteDet"), 0, &c::CodigoCedente, dir}}},
        {24, {{QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumeroDet"), 0, &c::NossoNumero, dir}}},
        {24, {{QStringLiteral("( = ) Valor do Documento"), QStringLiteral("txtValorDocumentoDet"), 0, &c::ValorPositivo, negDir}}},
        {25, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {25, {{QStringLiteral("( + ) Mora / Multa"), QString()}}},
        {25, {{QStringLiteral("( + ) Outros Acrescimos"), QString()}}},
        {25, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
    }});
    // The first cells are 578 wide so that their divider falls at 14 + 578 = 592, in line with the
    // right-hand column above.
    t.blocos.push_back({kEsq, 240, 754, {
        {44, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacadoDet"), 578, &c::NomeSacado, {10, false, Qt::AlignLeft | Qt::AlignTop}},
              {QStringLiteral("CPF / CNPJ"), QStringLiteral("txtCpfCnpjSacadoDet"), 0, &c::CpfCnpjPagador}}},
        {20, {{QStringLiteral("Sacador/Avalista:"), QStringLiteral("txtSacadorAvalistaDet"), 578, &c::NomeAvalista},
              {QStringLiteral("Código de Baixa"), QString()}}},
    }});
    // The two address lines fill 262 to 282, inside the payer cell that runs from 240 to 284. As
    // in Timbre, they do not follow the block if it is moved.
    t.livres.push_back({QStringLiteral("txtEnderecoSacadoDet"), QRectF(kEsq + 2, 262, 574, 10), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return s.Logradouro + u' ' + s.Numero + s.Complemento; }, {9}});
    t.livres.push_back({QStringLiteral("txtCidadeSacadodet"), QRectF(kEsq + 2, 272, 574, 10), [](const Contexto &x) {
        const TFxSacado &s = x.titulo->Sacado;
        return CidadeCep(s.CEP, s.Bairro, s.Cidade, s.UF, QStringLiteral(" ")); }, {9}});
    // The block above ends at 240 + 44 + 20 = 304, so the bars start 8 below it.
    t.livres.push_back(Barras(QStringLiteral("imgCodigoBarraDet"), kEsq, 312, 58, 1));
    t.livres.push_back(Fixo(QRectF(468, 306, 300, 12), QStringLiteral("Autenticação - Ficha de Compensação"), 8, false, Qt::AlignRight | Qt::AlignTop));
    return t;
}

} // namespace

// Bands are listed from top to bottom, with Verso() last because it belongs to the next page. The
// first four heights, 129 + 368 + 203 + 384, make 1084 for the front page; check that total
// whenever a band's height changes.
Layout LayoutFaturaDetal()
{
    return {{{210, 297}, false, 4, 5, 3, 5}, {Timbre(), Detalhamento(), Recibo(), Ficha(), Verso()}, true};
}

} // namespace layouts_boleto
