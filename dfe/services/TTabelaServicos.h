#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The in-memory service-address table of a fiscal component: INI text whose section and key
// names compare without regard to case, and the lookups that turn model, state, environment and
// service into an address, WSDL service, SOAP action and version.
class TTabelaServicos {
public:
    void Carregar(const QStringList& linhas);
    bool Carregada() const { return FCarregada; }

    bool ExisteSecao(const QString& secao) const;
    QString Ler(const QString& secao, const QString& chave) const;

    // One keyed lookup in one section; Versao becomes the version found (0: the unversioned key).
    void LerServicoChave(const QString& secao, const QString& servico, double& versao, QString& url) const;

    // The whole lookup with delegation ("Usar"). localizarSchema gives the version of the schema
    // file found for the requested version (0 when the service has none).
    void LerServico(const QString& modelo, const QString& uf, bool producao, const QString& servico, double& versao,
                    QString& url, QString& servicoWsdl, QString& soapAction, const QString& nomeTabela,
                    const std::function<double(double)>& localizarSchema = {}) const;

private:
    struct Secao {
        QString nome;
        std::vector<std::pair<QString, QString>> chaves;
    };
    const Secao* acharSecao(const QString& nome) const;
    std::vector<Secao> FSecoes;
    bool FCarregada = false;
};
