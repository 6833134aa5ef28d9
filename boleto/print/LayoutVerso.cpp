// The reverse side of the folding mailer: the company twice, the addressee, the sender and the
// postal service's return boxes, folded in three.

#include "boleto/print/Campos.h"
#include "boleto/print/Layouts.h"

namespace layouts_boleto {
namespace {
using namespace bandas;
namespace c = campos;

// One third is about 349.67, so the panels start at 0, 349.67 and 699.33. The fold marks and the
// contents of the lower two panels are offsets from this value and move together when the height
// changes.
constexpr double kAltura = 1049, kTerco = kAltura / 3;

// Joins the parts with single spaces and no trimming, so an empty Complemento leaves a space at
// the end.
QString EnderecoCedente(const Contexto &x)
{
    const TFxCedente &e = c::Ced(x);
    return e.Logradouro + u' ' + e.NumeroRes + u' ' + e.Complemento;
}

// The name's box is 40 high and starts 20 below the logo's top, which centres it on the 80-high
// logo. The caller passes the control names, so the two copies on the page can differ in them.
void Empresa(TabelaBanda &t, const QString &logo, const QString &nome, double y)
{
    t.livres.push_back({logo, QRectF(30, y, 160, 80), nullptr, {10, false, Qt::AlignLeft, Controle::LogoEmpresa}});
    t.livres.push_back({nome, QRectF(200, y + 20, 540, 40), [](const Contexto &x) { return c::Ced(x).FantasiaCedente; },
                        {16, true, Qt::AlignLeft | Qt::AlignVCenter}});
}

// Stacks the rows downwards from y. Each is px + 4 high and the next starts px + 6 lower, which
// leaves a gap of 2: with px 12 the rows start at y, y + 18, y + 36. The places are fixed here,
// before any title's data is known.
void Linhas(TabelaBanda &t, double x, double y, const std::vector<std::pair<QString, Campo>> &linhas, double px)
{
    for (const auto &[controle, campo] : linhas) {
        t.livres.push_back({controle, QRectF(x, y, 440, px + 4), campo, {px}});
        y += px + 6;
    }
}

} // namespace

TabelaBanda Verso()
{
    TabelaBanda t{QStringLiteral("rlVerso"), 768, kAltura, {}, {}, {}};
    t.paginaPropria = true;
    t.imprime = [](const Contexto &x) { return x.titulo->Verso; };
    Empresa(t, QStringLiteral("imgVersoBancoTopDet"), QStringLiteral("txtEmpNome"), 40);
    Empresa(t, QStringLiteral("imgVersoBancoTopDet2"), QStringLiteral("txtEmpNome2"), kTerco + 20);
    t.livres.push_back(Fixo(QRectF(300, kTerco + 130, 440, 14), QStringLiteral("Destinatário"), 10, true));
    // Five rows at size 12 start near 499.67 and end near 587.67, well above the second fold at
    // 699.33. Further rows take 18 each.
    Linhas(t, 300, kTerco + 150, {
        {QStringLiteral("txtDestinatarioNome"), &c::NomeSacado},
        {QStringLiteral("txtDestinatarioEndereco"), [](const Contexto &x) {
            const TFxSacado &s = x.titulo->Sacado;
            return s.Logradouro + QStringLiteral("  ") + s.Numero + QStringLiteral("  ") + s.Complemento; }},
        {QStringLiteral("txtDestinatarioBairro"), [](const Contexto &x) { return x.titulo->Sacado.Bairro; }},
        {QStringLiteral("txtDestinatarioCidade"), [](const Contexto &x) { return x.titulo->Sacado.Cidade + u' ' + x.titulo->Sacado.UF; }},
        {QStringLiteral("txtDestinatarioCEP"), [](const Contexto &x) { return x.titulo->Sacado.CEP; }},
    }, 12);
    // Top of the last panel's contents, about 719.33, which is 20 below the second fold.
    const double y3 = 2 * kTerco + 20;
    t.livres.push_back(Fixo(QRectF(30, y3, 330, 14), QStringLiteral("Remetente"), 10, true));
    Linhas(t, 30, y3 + 18, {
        {QStringLiteral("txtRemententeNome"), [](const Contexto &x) {
            return c::Ced(x).FantasiaCedente + QStringLiteral("  ") + c::Ced(x).Telefone; }},
        {QStringLiteral("txtRemetenteEndereco"), &EnderecoCedente},
        {QStringLiteral("txtRemetenteBairro"), [](const Contexto &x) { return c::Ced(x).Bairro; }},
        {QStringLiteral("txtRemetenteCidade"), [](const Contexto &x) { return c::Ced(x).Cidade + u' ' + c::Ced(x).UF; }},
        {QStringLiteral("txtRemetenteCep"), [](const Contexto &x) { return c::Ced(x).CEP; }},
    }, 10);
    // The entries that follow are placed by hand inside this 240-high frame. The lowest, at y3 +
    // 214 and 13 high, ends at y3 + 227.
    t.blocos.push_back({420, y3, 330, {{240, {{QStringLiteral("Para uso dos Correios"), QString()}}}}});
    const QStringList caixas{QStringLiteral("Mudou-se"), QStringLiteral("Endereço insuficiente"), QStringLiteral("Não existe o nº indicado"),
                             QStringLiteral("Desconhecido"), QStringLiteral("Recusado"), QStringLiteral("Não procurado"),
                             QStringLiteral("Ausente"), QStringLiteral("Falecido"), QStringLiteral("Inf. escrita pelo porteiro / síndico")};
    // Nine boxes, 15 apart, end at y3 + 149. A tenth would reach y3 + 164 and run into the text at
    // y3 + 160, so the entries below would have to move down first.
    for (int i = 0; i < caixas.size(); ++i)
        t.livres.push_back(Fixo(QRectF(428, y3 + 16 + i * 15, 320, 13), QStringLiteral("[   ] ") + caixas.at(i), 9));
    t.livres.push_back(Fixo(QRectF(428, y3 + 160, 320, 13), QStringLiteral("Reintegrado ao Serviço Postal em:"), 9));
    t.livres.push_back(Fixo(QRectF(428, y3 + 176, 120, 16), QStringLiteral("/     /"), 10, false, Qt::AlignCenter));
    // Has the same position and size as the slashes above, so that they stand inside the box; move
    // both together.
    t.blocos.push_back({428, y3 + 176, 120, {{16, {{QString(), QString()}}}}});
    t.livres.push_back(Fixo(QRectF(428, y3 + 214, 320, 13), QStringLiteral("Responsável / Visto"), 9));
    t.tracos.push_back({QPointF(560, y3 + 212), QPointF(740, y3 + 212), false});
    t.tracos.push_back(Corte(kTerco, 0, 768));
    t.tracos.push_back(Corte(2 * kTerco, 0, 768));
    return t;
}

} // namespace layouts_boleto
