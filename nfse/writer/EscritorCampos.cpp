/*
 * Writes XML from tables of rows instead of fixed code. Small builders create the rows and the
 * adjustments, AplicarPerfil applies a provider's adjustments to a layout and returns a new one,
 * and EscreverCampos walks the result and calls the generator. Groups are not nested objects but
 * an opening and a closing row in a flat list, so the two must pair up; both walkers count depth
 * to skip a whole group. Repeticao combines the two steps for lists of items.
 */
#include "nfse/writer/EscritorCampos.h"

#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

// valor and condicao are stored as functions and run only when EscreverCampos reaches the row.
// Without a condition the row is always written; without a value it passes an empty text.
LinhaCampo Campo(QString chave, QString id, QString tag, TpcnTipoCampo tipo, qint16 min, qint16 max, qint16 ocorr,
                 ValorCampo valor, CondicaoCampo condicao)
{
    LinhaCampo l;
    l.chave = std::move(chave);
    l.id = std::move(id);
    l.tag = std::move(tag);
    l.tipoCampo = tipo;
    l.min = min;
    l.max = max;
    l.ocorrencia = ocorr;
    l.valor = std::move(valor);
    l.condicao = std::move(condicao);
    return l;
}

LinhaCampo Grupo(QString tag, CondicaoCampo condicao)
{
    LinhaCampo l;
    l.tipo = LinhaCampo::Tipo::Grupo;
    // The key is copied from the tag before the tag is moved away; the other order would leave the
    // key empty.
    l.chave = tag;
    l.tag = std::move(tag);
    l.condicao = std::move(condicao);
    return l;
}

LinhaCampo FimGrupo(QString tag)
{
    LinhaCampo l;
    l.tipo = LinhaCampo::Tipo::FimGrupo;
    // The closing row has its own key, such as "/Rps" for the group "Rps", so an adjustment aimed
    // at the opening row does not touch it.
    l.chave = QLatin1Char('/') + tag;
    l.tag = std::move(tag);
    return l;
}

LinhaCampo Bloco(QString chave, BlocoCampo bloco)
{
    LinhaCampo l;
    l.tipo = LinhaCampo::Tipo::Bloco;
    l.chave = std::move(chave);
    l.bloco = std::move(bloco);
    return l;
}

LayoutVersionado::LayoutVersionado(TnfseProvedor c1, TnfseProvedor c2, QString s1, QString s2)
    : chave1(c1), chave2(c2), sufixo1(std::move(s1)), sufixo2(std::move(s2))
{
}

void LayoutVersionado::primeira(LinhaCampo l)
{
    // Built before the row is moved, because it needs the row's key. The adjustment drops the row
    // for every provider but chave1.
    perfil.push_back(Ajuste(AjusteCampo::Acao::Somente, l.chave, {chave1}));
    linhas.push_back(std::move(l));
}

void LayoutVersionado::segunda(LinhaCampo l)
{
    perfil.push_back(Ajuste(AjusteCampo::Acao::Somente, l.chave, {chave2}));
    linhas.push_back(std::move(l));
}

void LayoutVersionado::ambas(LinhaCampo a, LinhaCampo b)
{
    // Adjustments find rows by key alone. If both versions shared one key, each would meet the
    // Somente of the other and be dropped for both providers; the suffixes keep them apart.
    a.chave += sufixo1;
    b.chave += sufixo2;
    primeira(std::move(a));
    segunda(std::move(b));
}

LinhaCampo ComDescricao(LinhaCampo linha, QString descricao)
{
    linha.descricao = std::move(descricao);
    return linha;
}

AjusteCampo Ajuste(AjusteCampo::Acao acao, QString chave, Provedores provedores, QStringList municipios)
{
    AjusteCampo a;
    a.acao = acao;
    a.chave = std::move(chave);
    a.provedores = std::move(provedores);
    a.municipios = std::move(municipios);
    return a;
}

AjusteCampo AjusteOcorrencia(QString chave, Provedores provedores, qint16 n, QStringList municipios)
{
    AjusteCampo a = Ajuste(AjusteCampo::Acao::Ocorrencia, std::move(chave), std::move(provedores), std::move(municipios));
    a.ocorrencia = n;
    return a;
}

AjusteCampo AjusteValor(QString chave, Provedores provedores, ValorCampo valor, QStringList municipios)
{
    AjusteCampo a = Ajuste(AjusteCampo::Acao::Valor, std::move(chave), std::move(provedores), std::move(municipios));
    a.valor = std::move(valor);
    return a;
}

AjusteCampo AjusteInserir(AjusteCampo::Acao onde, QString chave, Provedores provedores, std::vector<LinhaCampo> linhas,
                          QStringList municipios)
{
    AjusteCampo a = Ajuste(onde, std::move(chave), std::move(provedores), std::move(municipios));
    a.linhas = std::move(linhas);
    return a;
}

void AjustarTipo(PerfilProvedor &perfil, const QString &chave, const Provedores &provedores, TpcnTipoCampo tipo,
                 qint16 min, qint16 max, qint16 ocorrencia, const QStringList &municipios)
{
    // An adjustment carries a single action, so type, size and occurrence need three entries. The
    // same object is reused, since push_back stores a copy.
    AjusteCampo a = Ajuste(AjusteCampo::Acao::Tipo, chave, provedores, municipios);
    a.tipoCampo = tipo;
    perfil.push_back(a);
    a.acao = AjusteCampo::Acao::Tamanho;
    a.min = min;
    a.max = max;
    perfil.push_back(a);
    perfil.push_back(AjusteOcorrencia(chave, provedores, ocorrencia, municipios));
}

namespace {

bool seAplica(const AjusteCampo &a, TnfseProvedor provedor, const QString &municipio)
{
    // An empty list of municipalities puts no limit on the adjustment, and so does an empty list
    // of providers below.
    if (!a.municipios.isEmpty() && !a.municipios.contains(municipio))
        return false;
    // Somente must also reach the providers it does not list, because those are the ones for which
    // AplicarPerfil drops the row.
    if (a.acao == AjusteCampo::Acao::Somente)
        return true;
    return a.provedores.isEmpty() || a.provedores.contains(provedor);
}

} // namespace

LayoutCampos AplicarPerfil(const LayoutCampos &layout, const PerfilProvedor &perfil, TnfseProvedor provedor,
                           const QString &municipio)
{
    LayoutCampos saida;
    saida.reserve(layout.size());
    int omitindo = 0;  // depth inside an omitted group
    for (const LinhaCampo &original : layout) {
        if (omitindo > 0) {
            // Counts up on an opening row and down on a closing one. With B inside an omitted A,
            // the depth goes 1, 2, 1 and reaches 0 on A's closing row, which is dropped as well.
            // Adjustments to the rows inside are not looked at.
            omitindo += original.tipo == LinhaCampo::Tipo::Grupo ? 1 : original.tipo == LinhaCampo::Tipo::FimGrupo ? -1 : 0;
            continue;
        }
        LinhaCampo linha = original;
        bool omitir = false;
        std::vector<LinhaCampo> antes, depois;
        // Adjustments run in the order of the profile, so the later of two that set the same
        // property wins. Inserted rows go straight to the output and are not adjusted themselves.
        for (const AjusteCampo &a : perfil) {
            if (a.chave != linha.chave || !seAplica(a, provedor, municipio))
                continue;
            switch (a.acao) {
            case AjusteCampo::Acao::Omitir: omitir = true; break;
            case AjusteCampo::Acao::Somente: omitir = omitir || !a.provedores.contains(provedor); break;
            case AjusteCampo::Acao::Ocorrencia: linha.ocorrencia = a.ocorrencia; break;
            case AjusteCampo::Acao::Tipo: linha.tipoCampo = a.tipoCampo; break;
            case AjusteCampo::Acao::Valor: linha.valor = a.valor; break;
            // Renames this row only; for a group, the closing row needs an adjustment of its own
            // under its "/" key.
            case AjusteCampo::Acao::Tag: linha.tag = a.texto; break;
            case AjusteCampo::Acao::Tamanho: linha.min = a.min; linha.max = a.max; break;
            case AjusteCampo::Acao::Atributo: linha.atributo = a.texto; break;
            case AjusteCampo::Acao::Sempre: linha.condicao = {}; break;
            case AjusteCampo::Acao::InserirAntes: antes.insert(antes.end(), a.linhas.begin(), a.linhas.end()); break;
            case AjusteCampo::Acao::InserirApos: depois.insert(depois.end(), a.linhas.begin(), a.linhas.end()); break;
            }
        }
        // Inserted rows are kept even when the row itself is omitted, so Omitir together with an
        // insertion replaces a row.
        saida.insert(saida.end(), antes.begin(), antes.end());
        if (!omitir)
            saida.push_back(std::move(linha));
        else if (linha.tipo == LinhaCampo::Tipo::Grupo)
            omitindo = 1;
        // After a kept opening row, these rows become the first ones inside the group. To place
        // them behind the group, the adjustment must use the key of the closing row.
        saida.insert(saida.end(), depois.begin(), depois.end());
    }
    return saida;
}

void EscreverCampos(TGerador &gerador, const LayoutCampos &linhas, const ContextoEscrita &contexto)
{
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const LinhaCampo &l = linhas[i];
        const bool ativa = !l.condicao || l.condicao(contexto);
        switch (l.tipo) {
        case LinhaCampo::Tipo::Campo:
            if (ativa)
                gerador.wCampo(l.tipoCampo, l.id, l.tag, l.min, l.max, l.ocorrencia,
                               l.valor ? l.valor(contexto) : QVariant(QString()), l.descricao, l.prepararTexto,
                               l.atributo);
            break;
        case LinhaCampo::Tipo::Grupo:
            if (ativa) {
                gerador.wGrupo((l.nome ? l.nome(contexto) : l.tag) + l.atributo);
                break;
            }
            // Skip to the matching closing row.
            for (int profundidade = 1; profundidade > 0 && i + 1 < linhas.size();) {
                // Stops on the matching closing row, which the outer loop then steps over, so
                // nothing is written for the group. The bound ends the search if no closing row
                // exists.
                ++i;
                if (linhas[i].tipo == LinhaCampo::Tipo::Grupo)
                    ++profundidade;
                else if (linhas[i].tipo == LinhaCampo::Tipo::FimGrupo)
                    --profundidade;
            }
            break;
        case LinhaCampo::Tipo::FimGrupo:
            // No condition is checked here, because an inactive group is skipped together with its
            // closing row. When the name is computed, both rows must compute the same one.
            gerador.wGrupo(QLatin1Char('/') + (l.nome ? l.nome(contexto) : l.tag));
            break;
        case LinhaCampo::Tipo::Bloco:
            if (ativa && l.bloco)
                l.bloco(gerador, contexto);
            break;
        }
    }
}

LinhaCampo Repeticao(QString chave, QString grupo, std::function<LayoutCampos()> linhas, const PerfilProvedor &perfil,
                     std::function<int(const ContextoEscrita &)> quantos)
{
    // The profile is captured by reference, so it must outlive the returned row; the other
    // arguments are moved into it.
    return Bloco(std::move(chave), [grupo = std::move(grupo), linhas = std::move(linhas), &perfil,
                                    quantos = std::move(quantos)](TGerador &g, const ContextoEscrita &c) {
        const int n = quantos(c);
        // With no items, not even the surrounding group is written.
        if (n == 0)
            return;
        // The rows are built and adjusted at writing time, once for all items. No municipality is
        // passed on, so adjustments limited to certain municipalities do not take effect here.
        const LayoutCampos entrada = AplicarPerfil(linhas(), perfil, c.provedor, QString());
        if (!grupo.isEmpty())
            g.wGrupo(grupo);
        for (int i = 0; i < n; ++i) {
            // Each item gets a copy of the context with its index, counted from 0, by which the
            // row functions can tell the items apart.
            ContextoEscrita item = c;
            item.item = i;
            EscreverCampos(g, entrada, item);
        }
        if (!grupo.isEmpty())
            g.wGrupo(QLatin1Char('/') + grupo);
    });
}

void EscreverCpfCnpj(TGerador &gerador, const QString &id, const QString &documento, qint16 ocorrencia)
{
    const QString digitos = ExtrairDigitos(documento);
    gerador.wGrupo(QStringLiteral("CpfCnpj"));
    // The count of digits decides, punctuation aside: 14 digits give Cnpj, while 11 or fewer, even
    // none, give Cpf.
    if (digitos.size() > 11)
        gerador.wCampo(tcStr, id, QStringLiteral("Cnpj"), 14, 14, ocorrencia, digitos);
    else
        gerador.wCampo(tcStr, id, QStringLiteral("Cpf"), 11, 11, ocorrencia, digitos);
    gerador.wGrupo(QStringLiteral("/CpfCnpj"));
}

} // namespace quelvar::nfse
