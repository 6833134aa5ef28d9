// The receipt on top: the payer's receipt with the deliverer's boxes above the compensation slip.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

// Everything on the right is measured from this edge: 12 + 580 = 592 and 12 + 756 = 768 in the
// lower half, while in the upper half 12 + 456 = 468 leaves a gap of 4 before the boxes at 472.
constexpr double kEsq = 12;

// Used for the lower slip in place of c::Carteira; the unqualified name refers to this function,
// the one with c:: to the shared getter.
QString Carteira(const Contexto &x)
{
    QString r = x.titulo->Carteira();
    const QString modalidade = c::Ced(x).Modalidade.trimmed();
    // For bank number 1 the modality is added after a slash. It is trimmed first, so one made of
    // spaces counts as empty and adds nothing. Going through toInt drops leading zeros: wallet 17
    // with modality 027 gives 17/27. Text that is not a number becomes 0 and gives "/0".
    if (x.boleto->Banco.Numero() == 1 && !modalidade.isEmpty())
        r += u'/' + QString::number(modalidade.toInt());
    return r;
}

// Fills the part of the shared band above the cut line. Both columns start at 32 and are 156 high,
// the left as four rows of 24 and one of 60, the right as 92 + 32 + 32, so they end level at 188.
void Superior(TabelaBanda &t)
{
    const Estilo dir{10, false, Qt::AlignRight | Qt::AlignVCenter};
    // The header is appended, not assigned, because Inferior adds its own header to the same list
    // and neither may wipe out the other's elements.
    auto cab = Cabecalho(QStringLiteral("imgBancoRecTop"), QStringLiteral("txtNumeroBancoRecTop"), 0, 24);
    t.livres.insert(t.livres.end(), cab.begin(), cab.end());
    t.livres.push_back(Fixo(QRectF(246, 0, 120, 30), QStringLiteral("Recibo do pagador"), 11, true, Qt::AlignLeft | Qt::AlignVCenter));
    // The name ends in RecTopRecPag because txtLinhaDigitavelRecTop belongs to the lower slip.
    // This box is 402 wide against 522 there, and its text is 13 against 15.
    t.livres.push_back({QStringLiteral("txtLinhaDigitavelRecTopRecPag"), QRectF(366, 0, 402, 30), &c::LinhaDigitavel,
                        {13, false, Qt::AlignRight | Qt::AlignVCenter}});
    // Names here mostly end in RecTop and those of the lower slip in RecTop1, but the orientation
    // box in this block also ends in 1. "Espécie" shows the document kind here, whereas the same
    // label below shows the currency.
    t.blocos.push_back({kEsq, 32, 456, {
        {24, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedenteRecTop"), 0, &c::LinhaCedente}}},
        {24, {{QStringLiteral("Agencia / Codigo Beneficiário"), QStringLiteral("txtCodigoCedenteRecTop"), 200, &c::CodigoCedente},
              {QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumeroRecTop"), 0, &c::NossoNumero}}},
        {24, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacadoRecTop"), 0, &c::NomeSacado, Negrito()}}},
        {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimentoRecTop"), 100, &c::Vencimento},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumentoRecTop"), 150, &c::NumeroDocumento},
              {QStringLiteral("Espécie"), QStringLiteral("txtEspecieRecTop"), 60, &c::EspecieDoc},
              {QStringLiteral("Valor do Documento"), QStringLiteral("txtValorDocumentoRecTop"), 0, &c::Valor, dir}}},
        {60, {{QStringLiteral("Para uso do banco"), QStringLiteral("txtOrientacoesBancoRecTop1"), 0, &c::Orientacoes,
               {8, false, Qt::AlignHCenter | Qt::AlignTop, Controle::Memo}}}},
    }});
    // These boxes have labels and no getters, so nothing from the title goes into them. The
    // reasons for non-delivery are laid over the first one, which spans 32 to 124.
    t.blocos.push_back({472, 32, 296, {
        {92, {{QStringLiteral("Motivo de não entrega. (Para uso da empresa entregadora)"), QString()}}},
        {32, {{QStringLiteral("Recebemos o Título / Ausente\ncom as caracteristícas acima"), QString(), 150}, {QStringLiteral("Data"), QString()}}},
        {32, {{QStringLiteral("Assinatura"), QString()}}},
    }});
    const QStringList motivos{QStringLiteral("[   ] Mudou-se"), QStringLiteral("[   ] Recusado"), QStringLiteral("[   ] Desconhecido"),
                              QStringLiteral("[   ] Ausente"), QStringLiteral("[   ] Não procurado"), QStringLiteral("[   ] Falecido"),
                              QStringLiteral("[   ] Não existe nº. indicado"), QStringLiteral("[   ] Endereço insuficiente"),
                              QStringLiteral("[   ] Outros (anotar no verso)")};
    // Fills two columns row by row: i % 2 picks the column and i / 2 the row. Item 3 lands at x
    // 622, y 59; item 8, the last, at x 476, y 104, ending at 117. A tenth reason would still fit
    // beside it, but an eleventh would start at 119 and run past the box's bottom at 124.
    for (int i = 0; i < motivos.size(); ++i)
        t.livres.push_back(Fixo(QRectF(476 + (i % 2) * 146, 44 + (i / 2) * 15, 146, 13), motivos.at(i), 8));
    t.tracos.push_back(Corte(196));
}

// Fills the part below the cut line, with positions still counted from the top of the whole band.
void Inferior(TabelaBanda &t)
{
    // Top of the two main blocks. The payer block follows it through y + 172, but the header at
    // 202 and the bars at 469 are fixed numbers and have to be moved separately.
    const double y = 236;
    const Estilo dir{10, false, Qt::AlignRight | Qt::AlignVCenter};
    const Estilo negDir{10, true, Qt::AlignRight | Qt::AlignVCenter};
    auto cab = Cabecalho(QStringLiteral("imgBancoRecTop1"), QStringLiteral("txtNumeroBancoRecTop1"), 202, 24);
    t.livres.insert(t.livres.end(), cab.begin(), cab.end());
    t.livres.push_back({QStringLiteral("txtLinhaDigitavelRecTop"), QRectF(246, 202, 522, 30), &c::LinhaDigitavel,
                        {15, false, Qt::AlignRight | Qt::AlignVCenter}});
    // The rows add up to 172, the same as in the right-hand block, so both end at 408. The
    // processing date is read straight from x.tx->dataProcessamentoGravada, not through
    // c::DataProcessamento. Quantity and value are named elements bound to c::Vazio, not bare
    // labels.
    t.blocos.push_back({kEsq, y, 580, {
        {24, {{QStringLiteral("Local de Pagamento"), QStringLiteral("txtLocalPagamentoRecTop1"), 0, &c::LocalPagamento, Memo(8)}}},
        {22, {{QStringLiteral("Beneficiário"), QStringLiteral("txtNomeCedenteRecTop1"), 0, &c::LinhaCedente}}},
        {14, {{QString(), QStringLiteral("txtEndCedenteRecTop1"), 0, &c::EnderecoCedenteCorrido, {12}}}},
        {24, {{QStringLiteral("Data do Documento"), QStringLiteral("txtDataDocumentoRecTop1"), 100, &c::DataDocumento},
              {QStringLiteral("Número do Documento"), QStringLiteral("txtNumeroDocumentoRecTop1"), 150, &c::NumeroDocumento},
              {QStringLiteral("Espécie Doc."), QStringLiteral("txtEspecieDocRecTop1"), 80, &c::EspecieDoc},
              {QStringLiteral("Aceite"), QStringLiteral("txtAceiteRecTop1"), 60, &c::Aceite},
              {QStringLiteral("Data do Processamento"), QStringLiteral("txtDataProcessamentoRecTop1"), 0,
               [](const Contexto &x) { return x.tx->dataProcessamentoGravada; }}}},
        {24, {{QStringLiteral("Uso do Banco"), QStringLiteral("txtUsoBancoRecTop1"), 100, &c::UsoBanco, {10, false, Qt::AlignLeft, Controle::Oculto}},
              {QStringLiteral("Carteira"), QStringLiteral("txtCarteiraRecTop1"), 100, &Carteira},
              {QStringLiteral("Espécie"), QStringLiteral("txtEspecieRecTop1"), 80, &c::EspecieMoeda},
              {QStringLiteral("Quantidade"), QStringLiteral("txtQuantidadeRecTop1"), 150, &c::Vazio},
              {QStringLiteral("Valor"), QStringLiteral("txtValorMoedaRecTop1"), 0, &c::Vazio}}},
        {64, {{QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)"),
               QStringLiteral("mIntrucoesRecTop1"), 0, &c::Instrucoes, Memo(9)}}},
    }});
    t.blocos.push_back({592, y, 176, {
        {24, {{QStringLiteral("Vencimento"), QStringLiteral("txtDataVencimentoRecTop1"), 0, &c::Vencimento, negDir}}},
        {32, {{QStringLiteral("Agência / Código Beneficiário"), QStringLiteral("txtCodigoCedenteRecTop1"), 0, &c::CodigoCedente, dir}}},
        {24, {{QStringLiteral("Nosso Número"), QStringLiteral("txtNossoNumeroRecTop1"), 0, &c::NossoNumero, dir}}},
        {24, {{QStringLiteral("( = ) Valor do Documento"), QStringLiteral("txtValorDocumentoRecTop1"), 0, &c::Valor, negDir}}},
        {24, {{QStringLiteral("( - ) Desconto / Abatimento"), QString()}}},
        {22, {{QStringLiteral("( + ) Juros / Multa"), QString()}}},
        {22, {{QStringLiteral("( = ) Valor Cobrado"), QString()}}},
    }});
    // Starts where the two blocks above end. Here the address lines are rows of the block with
    // empty labels, so they move with it. The rows total 60, which brings the bottom to 468, one
    // unit above the bars.
    t.blocos.push_back({kEsq, y + 172, 756, {
        {20, {{QStringLiteral("Pagador"), QStringLiteral("txtNomeSacadoRecTop1"), 556, &c::NomeSacado},
              {QStringLiteral("CPF / CNPJ"), QStringLiteral("txtCpfCnpjSacadoRecTop1"), 0, &c::CpfCnpjPagador}}},
        {11, {{QString(), QStringLiteral("txtEnderecoSacadoRecTop1"), 0, [](const Contexto &x) {
            const TFxSacado &s = x.titulo->Sacado;
            // join puts a space between all the parts, even empty ones: with no complement, "Rua
            // A", "10" and "Centro" come out with two spaces after the 10.
            return QStringList{s.Logradouro, s.Numero, s.Complemento, s.Bairro}.join(u' '); }, {9}}}},
        {11, {{QString(), QStringLiteral("txtCidadeSacadoRecTop1"), 0, [](const Contexto &x) {
            const TFxSacado &s = x.titulo->Sacado;
            return QStringList{s.CEP, s.Cidade, s.UF}.join(u' '); }, {9}}}},
        {18, {{QStringLiteral("Pagador/Avalista:"), QStringLiteral("txtSacadorAvalistaRecTop1"), 556, &c::NomeAvalista},
              {QStringLiteral("Código de Baixa"), QString()}}},
    }});
    t.livres.push_back(Barras(QStringLiteral("imgBarrasRecTop1"), kEsq, 469, 50, 5));
    t.livres.push_back(Fixo(QRectF(468, 469, 300, 12), QStringLiteral("Autenticação Mecânica - Ficha de Compensação"), 8, false,
                            Qt::AlignRight | Qt::AlignTop));
}

} // namespace

// Both halves go into one band, so the cut line and the two slips keep their distances whatever
// the title holds. Since the halves place their elements by absolute position and merely append,
// neither depends on the other having run first.
Layout BoletoReciboTopo()
{
    TabelaBanda t{QStringLiteral("RLBand5"), 768, 521, {}, {}, {}};
    Superior(t);
    Inferior(t);
    // An issuer address of 74 characters or more takes the smaller face.
    t.ajustar = [](relatorio::Banda &b, const Contexto &x) {
        // Measures the same getter that fills the cell in Inferior, so the size fits the text
        // printed. The name must match the one given there, because the result is used at once.
        b.elemento(QStringLiteral("txtEndCedenteRecTop1"))->fonte.tamanho = c::EnderecoCedenteCorrido(x).size() >= 74 ? 8 : 9;
    };
    return {{{210, 297}, false, 4, 5, 3, 5}, {t}, false};
}

} // namespace layouts_boleto
