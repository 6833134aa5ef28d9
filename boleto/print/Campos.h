/*
 * Supplies the field functions and ready-made controls from which the band tables are written. A
 * field function takes the Contexto of the current title and returns a string: a text already
 * formed in TextosBoleto, a raw value of the title, issuer or print component, or a constant. The
 * functions keep no state, so the context must be filled for a title before a field is read. The
 * helpers in bandas turn coordinates into Livre and Traco entries, so headings, bar codes and cut
 * lines share their geometry.
 */
#pragma once

// The fields the band tables name, as functions of the title being drawn.

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoFC.h"
#include "boleto/print/Bandas.h"

namespace campos {
using bandas::Contexto;

inline const TFxCedente &Ced(const Contexto &c) { return c.boleto->Cedente; }
// Reads through titulo, which is null in a fresh Contexto, so the record's title must be set
// first. Ced needs only boleto and gives the same issuer for the whole run.
inline const TFxSacado &Sac(const Contexto &c) { return c.titulo->Sacado; }

inline QString CodigoBanco(const Contexto &c) { return c.tx->codigoBanco; }
inline QString LinhaDigitavel(const Contexto &c) { return c.tx->linhaDigitavel; }
inline QString LocalPagamento(const Contexto &c) { return c.titulo->LocalPagamento; }
inline QString Vencimento(const Contexto &c) { return c.tx->vencimento; }
inline QString VencimentoPositivo(const Contexto &c) { return c.tx->vencimentoPositivo; }
inline QString LinhaCedente(const Contexto &c) { return c.tx->linhaCedente; }
inline QString CodigoCedente(const Contexto &c) { return c.tx->codigoCedente; }
inline QString DataDocumento(const Contexto &c) { return c.tx->dataDocumento; }
inline QString NumeroDocumento(const Contexto &c) { return c.titulo->NumeroDocumento; }
inline QString EspecieDoc(const Contexto &c) { return c.titulo->EspecieDoc; }
inline QString Aceite(const Contexto &c) { return c.tx->aceite; }
inline QString DataProcessamento(const Contexto &c) { return c.tx->dataProcessamento; }
inline QString NossoNumero(const Contexto &c) { return c.tx->nossoNumero; }
inline QString UsoBanco(const Contexto &c) { return c.titulo->UsoBanco; }
inline QString Carteira(const Contexto &c) { return c.tx->carteira; }
// The value held by the title itself, not the text formed in tx that Carteira returns.
inline QString CarteiraGravada(const Contexto &c) { return c.titulo->Carteira(); }
inline QString EspecieMoeda(const Contexto &c) { return c.tx->especieMoeda; }
inline QString Reais(const Contexto &) { return QStringLiteral("R$"); }
inline QString Valor(const Contexto &c) { return c.tx->valor; }
inline QString ValorPositivo(const Contexto &c) { return c.tx->valorPositivo; }
inline QString ValorReais(const Contexto &c) { return c.tx->valorReais; }
inline QString Instrucoes(const Contexto &c) { return c.tx->instrucoes; }
inline QString Orientacoes(const Contexto &c) { return c.tx->orientacoes; }
inline QString NomeSacado(const Contexto &c) { return Sac(c).NomeSacado; }
inline QString EnderecoPagador(const Contexto &c) { return c.tx->enderecoPagador; }
inline QString CpfCnpjPagador(const Contexto &c) { return c.tx->cpfCnpjPagador; }
inline QString LinhaAvalista(const Contexto &c) { return c.tx->linhaAvalista; }
inline QString EnderecoAvalista(const Contexto &c) { return c.tx->enderecoAvalista; }
inline QString NomeAvalista(const Contexto &c) { return Sac(c).Avalista(); }
inline QString SoftwareHouse(const Contexto &c) { return c.fc->SoftwareHouse; }
// For a box that keeps a named control but prints no text; a cell with an empty control name has
// no control at all.
inline QString Vazio(const Contexto &) { return QString(); }
// The guarantor line and address as one text (the carnê's and thermal slip's guarantor box).
inline QString AvalistaComEndereco(const Contexto &c, const QString &separador)
{
    // An empty guarantor line gives an empty result, so the separator and address are not printed
    // on their own.
    return c.tx->linhaAvalista.isEmpty() ? QString() : c.tx->linhaAvalista + separador + c.tx->enderecoAvalista;
}
// Issuer's address: street, number, complement, district, city, state and CEP joined by blanks.
inline QString EnderecoCedenteCorrido(const Contexto &c)
{
    const TFxCedente &e = Ced(c);
    // Empty parts are joined as well: without a complement, number and district stand two blanks
    // apart.
    return QStringList{e.Logradouro, e.NumeroRes, e.Complemento, e.Bairro, e.Cidade, e.UF, e.CEP}.join(u' ');
}

} // namespace campos

namespace bandas {
// The heading of a slip part: bank logo, bank code text and a text on the right.
inline std::vector<Livre> Cabecalho(const QString &logo, const QString &codigo, double y, double pxCodigo = 24)
{
    // The logo ends at x 152 and the bank code spans 156 to 242, which leaves the space from 246
    // for a digit line or title.
    return {{logo, QRectF(12, y, 140, 30), nullptr, {10, false, Qt::AlignLeft | Qt::AlignVCenter, Controle::LogoBanco}},
            {codigo, QRectF(156, y, 86, 30), &campos::CodigoBanco, {pxCodigo, true, Qt::AlignCenter}}};
}
inline Livre Fixo(const QRectF &r, const QString &texto, double px = 8, bool negrito = false,
                  Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop)
{
    Livre l;
    l.ret = r;
    l.texto = texto;
    l.estilo = {px, negrito, a};
    if (texto.contains(u'\n'))
        l.estilo.controle = Controle::Memo;  // lines as written, never shrunk to one line's width
    return l;
}
inline Livre Barras(const QString &controle, double x, double y, double altura, int margem)
{
    // The left margin travels in texto as a number. 44 digits take 22 pairs of 18 modules, plus 4
    // for the start and 5 for the stop pattern: 405 of the 432 pixels, so a margin of up to 27
    // fits.
    Livre l;
    l.controle = controle;
    l.ret = QRectF(x, y, 432, altura);
    l.estilo.controle = Controle::Barras;
    l.texto = QString::number(margem);
    return l;
}
inline Livre SwHouse(const QString &controle, double altura)
{
    // The rectangle is given unrotated, centred on (5, altura / 2). For altura 422 it is (-206,
    // 206, 422, 10); turned 90 degrees about that centre it becomes a strip from x 0 to 10 over
    // the full height, left of the boxes that start at 12.
    Livre l;
    l.controle = controle;
    l.ret = QRectF(-altura / 2 + 5, altura / 2 - 5, altura, 10);
    l.campo = &campos::SoftwareHouse;
    l.estilo = {7, false, Qt::AlignCenter};
    l.rotacao = 90;
    return l;
}
inline Traco Corte(double y, double de = 12, double ate = 768) { return {QPointF(de, y), QPointF(ate, y), true}; }
} // namespace bandas
