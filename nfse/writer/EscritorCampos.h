#pragma once

// The table-driven field writer every NFS-e layout uses. A layout is an ordered list of rows (field,
// group opening, group closing, or a block of code for the few shapes a table cannot say); a provider
// profile is a list of adjustments applied to those rows for a set of providers or municipalities.

#include "dfe/xml/TGerador.h"
#include "nfse/conversao/OperacoesNFSe.h"
#include "nfse/model/TNFSe.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <vector>

namespace quelvar::nfse {

// What a row's value and condition may look at while one RPS is written.
struct ContextoEscrita {
    ContextoEscrita(const TNFSe &n, TnfseProvedor p, QString quebra, QString id, QString versao, QString atributo = {})
        : nfse(n), provedor(p), quebraLinha(std::move(quebra)), identificador(std::move(id)),
          versaoDados(std::move(versao)), atributoRps(std::move(atributo))
    {
    }
    const TNFSe &nfse;
    TnfseProvedor provedor;
    QString quebraLinha;
    QString identificador;
    QString versaoDados;
    QString atributoRps;  // attribute text of an inner group, when the layout computes one
    int item = -1;        // index of the list entry a repeated group's rows read
    QString assinatura;   // fingerprint computed before the rows, when the layout carries one
    TVersaoNFSe versao = TVersaoNFSe::ve100;  // the writer's version setting, for rows one version value keeps
};

using ValorCampo = std::function<QVariant(const ContextoEscrita &)>;
using CondicaoCampo = std::function<bool(const ContextoEscrita &)>;
using BlocoCampo = std::function<void(TGerador &, const ContextoEscrita &)>;

struct LinhaCampo {
    enum class Tipo { Campo, Grupo, FimGrupo, Bloco };
    Tipo tipo = Tipo::Campo;
    QString chave;  // unique in its layout: profiles address rows by it
    QString id;
    QString tag;
    TpcnTipoCampo tipoCampo = tcStr;
    qint16 min = 0, max = 0, ocorrencia = 0;
    ValorCampo valor;
    CondicaoCampo condicao;  // empty: always; a false group condition skips up to its closing row
    BlocoCampo bloco;
    bool prepararTexto = true;
    QString descricao;  // field rows: the name alerts show, when the layout gives one
    QString atributo;  // group rows: text written after the tag name; field rows: the element's attribute
    std::function<QString(const ContextoEscrita &)> nome;  // group rows whose name depends on the note
};

using LayoutCampos = std::vector<LinhaCampo>;

LinhaCampo Campo(QString chave, QString id, QString tag, TpcnTipoCampo tipo, qint16 min, qint16 max, qint16 ocorr,
                 ValorCampo valor, CondicaoCampo condicao = {});
LinhaCampo Grupo(QString tag, CondicaoCampo condicao = {});
LinhaCampo FimGrupo(QString tag);
LinhaCampo Bloco(QString chave, BlocoCampo bloco);
// The row with the name its alerts show.
LinhaCampo ComDescricao(LinhaCampo linha, QString descricao);

using Provedores = QList<TnfseProvedor>;

// One change a provider (or a municipality) makes to a row.
struct AjusteCampo {
    // Sempre drops the row's condition (a group written even when its source is empty).
    enum class Acao { Omitir, Somente, Ocorrencia, Tipo, Valor, Tag, Tamanho, InserirAntes, InserirApos, Atributo, Sempre };
    Acao acao = Acao::Omitir;
    QString chave;
    Provedores provedores;        // empty: every provider
    QStringList municipios;       // IBGE codes of the provider's municipality; empty: any
    qint16 ocorrencia = 0;
    TpcnTipoCampo tipoCampo = tcStr;
    qint16 min = 0, max = 0;
    ValorCampo valor;
    QString texto;                // new tag name or attribute text
    std::vector<LinhaCampo> linhas;  // rows to insert
};

using PerfilProvedor = std::vector<AjusteCampo>;

// Builders of the adjustments every profile uses.
AjusteCampo Ajuste(AjusteCampo::Acao acao, QString chave, Provedores provedores = {}, QStringList municipios = {});
AjusteCampo AjusteOcorrencia(QString chave, Provedores provedores, qint16 n, QStringList municipios = {});
AjusteCampo AjusteValor(QString chave, Provedores provedores, ValorCampo valor, QStringList municipios = {});
AjusteCampo AjusteInserir(AjusteCampo::Acao onde, QString chave, Provedores provedores, std::vector<LinhaCampo> linhas,
                          QStringList municipios = {});
// Type, size and occurrence of a row at once.
void AjustarTipo(PerfilProvedor &perfil, const QString &chave, const Provedores &provedores, TpcnTipoCampo tipo,
                 qint16 min, qint16 max, qint16 ocorrencia, const QStringList &municipios = {});

// The layout with every adjustment of the profile that applies to this provider and municipality.
// Somente omits the row for every provider outside the list; an omitted group takes its rows with it.
LayoutCampos AplicarPerfil(const LayoutCampos &layout, const PerfilProvedor &perfil, TnfseProvedor provedor,
                           const QString &municipio);

// A repeated group: the entry rows, with the profile's adjustments for the context's provider, once per
// entry (the context's `item` is the entry's index), inside `grupo` when one is named; nothing when the
// list is empty.
LinhaCampo Repeticao(QString chave, QString grupo, std::function<LayoutCampos()> linhas, const PerfilProvedor &perfil,
                     std::function<int(const ContextoEscrita &)> quantos);

// The rows of a layout with two versions and the profile that keeps each version's own rows. The versions
// are told apart by a profile key (a provider of the family standing for its version); a row present in
// both versions with different forms is given twice, its keys told apart by the versions' suffixes.
struct LayoutVersionado {
    LayoutVersionado(TnfseProvedor chave1, TnfseProvedor chave2, QString sufixo1, QString sufixo2);
    TnfseProvedor chave1, chave2;
    QString sufixo1, sufixo2;
    LayoutCampos linhas;
    PerfilProvedor perfil;
    void ambas(LinhaCampo l) { linhas.push_back(std::move(l)); }
    void primeira(LinhaCampo l);
    void segunda(LinhaCampo l);
    // The first version's form, then the second's.
    void ambas(LinhaCampo primeiraForma, LinhaCampo segundaForma);
    // The rows of the version with that key.
    LayoutCampos Para(TnfseProvedor chave) const { return AplicarPerfil(linhas, perfil, chave, QString()); }
};

// Writes the rows in order into the generator.
void EscreverCampos(TGerador &gerador, const LayoutCampos &linhas, const ContextoEscrita &contexto);

// The "more than 11 digits is a CNPJ" rule of every document-number group.
void EscreverCpfCnpj(TGerador &gerador, const QString &id, const QString &documento, qint16 ocorrencia = 1);

inline QVariant Moeda(const Currency &c) { return c.toDouble(); }

// A generator option changed for one generation and given back however it ends.
template <typename T>
class OpcaoDaGeracao {
public:
    OpcaoDaGeracao(T &opcao, T valor) : FOpcao(opcao), FAntes(opcao) { FOpcao = std::move(valor); }
    ~OpcaoDaGeracao() { FOpcao = FAntes; }
    OpcaoDaGeracao(const OpcaoDaGeracao &) = delete;
    OpcaoDaGeracao &operator=(const OpcaoDaGeracao &) = delete;

private:
    T &FOpcao;
    T FAntes;
};

} // namespace quelvar::nfse
