/*
 * Parses INI lines into ordered sections and resolves a service to its address, WSDL service, SOAP
 * action and version. Carregar fills the sections, and the lookups then read them without changing
 * them. LerServico builds the section name, asks LerServicoChave for the best version there and
 * follows "Usar" from section to section until an address turns up. Failure to find one ends in an
 * exception that names the section and the table.
 */
#include "dfe/services/TTabelaServicos.h"

#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"

namespace {

QString q(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

QString versaoTexto(double versao) { return NumeroParaTextoComSeparador(versao, QLatin1Char('.'), QStringLiteral("0.00")); }

}  // namespace

void TTabelaServicos::Carregar(const QStringList& linhas)
{
    FSecoes.clear();
    // Points into FSecoes, whose push_back may move the elements. It stays valid because it is
    // taken again after each insertion.
    Secao* atual = nullptr;
    for (const QString& bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            FSecoes.push_back({linha.mid(1, linha.size() - 2).trimmed(), {}});
            atual = &FSecoes.back();
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Lines before the first section, without "=" or with an empty key are dropped. Only the
        // first "=" splits, so an address containing "=" in its query stays whole.
        if (atual && igual > 0)
            atual->chaves.emplace_back(linha.left(igual).trimmed(), linha.mid(igual + 1).trimmed());
    }
    FCarregada = true;
}

const TTabelaServicos::Secao* TTabelaServicos::acharSecao(const QString& nome) const
{
    for (const Secao& secao : FSecoes)
        if (secao.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &secao;
    return nullptr;
}

bool TTabelaServicos::ExisteSecao(const QString& secao) const { return acharSecao(secao) != nullptr; }

QString TTabelaServicos::Ler(const QString& secao, const QString& chave) const
{
    // The first match wins, for sections as for keys: a repeated section is never reached and a
    // repeated key is ignored. A missing entry and an empty value both give an empty text.
    if (const Secao* s = acharSecao(secao))
        for (const auto& [nome, valor] : s->chaves)
            if (nome.compare(chave, Qt::CaseInsensitive) == 0)
                return valor;
    return {};
}

void TTabelaServicos::LerServicoChave(const QString& secao, const QString& servico, double& versao, QString& url) const
{
    url.clear();
    const double pedida = versao;
    double achada = 0;
    const Secao* s = acharSecao(secao);
    // With no such section the version keeps the requested value and the address is empty, unlike
    // a failed key search, which sets the version to 0.
    if (!s)
        return;
    const QString prefixo = (servico + QLatin1Char('_')).toUpper();
    QString chaveEscolhida;
    if (!Ler(secao, prefixo + versaoTexto(pedida)).isEmpty()) {
        achada = pedida;
        chaveEscolhida = prefixo + versaoTexto(pedida);
    }
    if (achada == 0) {
        for (const auto& [nome, valor] : s->chaves) {
            const QString maiusculo = nome.toUpper();
            if (!maiusculo.startsWith(prefixo))
                continue;
            // A suffix that is not a number counts as 0 and can never be chosen.
            const double v = TextoParaNumeroOuPadrao(maiusculo.mid(prefixo.size()), 0);
            // Keeps the highest version not above the requested one. With keys for 3.10 and 4.00,
            // a request for 3.50 takes 3.10; a request for 2.00 takes neither and falls back to
            // the key without a version.
            if (v > achada && v <= pedida) {
                achada = v;
                chaveEscolhida = nome;
            }
        }
    }
    versao = achada;
    url = achada > 0 ? Ler(secao, chaveEscolhida) : Ler(secao, servico);
}

void TTabelaServicos::LerServico(const QString& modelo, const QString& uf, bool producao, const QString& servico,
                                 double& versao, QString& url, QString& servicoWsdl, QString& soapAction,
                                 const QString& nomeTabela, const std::function<double(double)>& localizarSchema) const
{
    if (modelo.isEmpty())
        throw EFxDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty())
        throw EFxDFeException(QStringLiteral("UF não pode ser vazia"));
    QString secao = modelo + QLatin1Char('_') + uf + QLatin1Char('_') + (producao ? QLatin1Char('P') : QLatin1Char('H'));
    const double pedida = versao;
    double trabalho = pedida;
    // Queries the current section. WSDL and SOAP action are cleared first so that values from a
    // section already left behind do not mix with the new one.
    auto consultar = [&] {
        servicoWsdl.clear();
        soapAction.clear();
        LerServicoChave(secao, servico, trabalho, url);
        for (auto [chave, destino] : {std::pair<const char*, QString*>{"WSDL", &servicoWsdl}, {"SoapAction", &soapAction}}) {
            const QString nomeSecao = Ler(secao, QString::fromLatin1(chave));
            if (!nomeSecao.isEmpty()) {
                // "WSDL" and "SoapAction" name another section, in which the same service is
                // looked up. The search uses its own copy of the requested version, so it does not
                // disturb the version found for the address.
                double v = pedida;
                LerServicoChave(nomeSecao, servico, v, *destino);
            }
        }
    };
    consultar();
    QStringList visitadas;
    while (url.isEmpty()) {
        // Each section may be visited once. If A delegates to B and B back to A, the second
        // arrival at A throws instead of looping forever.
        if (visitadas.contains(secao, Qt::CaseInsensitive))
            throw EFxDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão ") + q(secao)
                                  + QStringLiteral(" no arquivo ") + q(nomeTabela));
        visitadas << secao;
        if (!ExisteSecao(secao))
            throw EFxDFeException(QStringLiteral("Sessão ") + q(secao) + QStringLiteral(", não encontrada no arquivo ")
                                  + q(nomeTabela));
        const QString usar = Ler(secao, QStringLiteral("Usar"));
        if (usar.isEmpty())
            throw EFxDFeException(QStringLiteral("URL para o serviço ") + q(servico) + QStringLiteral(" não encontrada na sessão ")
                                  + q(secao) + QStringLiteral(" no arquivo ") + q(nomeTabela));
        secao = usar;
        // The previous query overwrote this with the version it found, 0 on a miss. Without the
        // reset the next section would be searched for versions up to 0 and match none.
        trabalho = pedida;
        consultar();
    }
    // The address is already chosen at this point; a schema version above 0 changes only the
    // version reported to the caller.
    if (localizarSchema) {
        const double doSchema = localizarSchema(pedida);
        if (doSchema > 0)
            trabalho = doSchema;
    }
    // An address found under the unversioned key leaves 0 here, so the requested version is handed
    // back. The caller's version is written only on success.
    versao = trabalho > 0 ? trabalho : pedida;
}
