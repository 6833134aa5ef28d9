#pragma once

#include "dfe/enums/Conversao.h"
#include "dfe/xml/TGerador.h"
#include "nfe/model/TNFe.h"

struct TContribuicao;

// The groups that can be written alone. The item's groups are written from the model's first item.
enum class TGrupoNFe : quint8 {
    Ide, NFref, Emit, Dest, Entrega, AutXML, Total, Transp, Cobr, Pag, InfAdic, Exporta, InfRespTec,
    Prod, DI, Rastro, VeicProd, Med, Comb, TotTrib, ICMS, IPI, II, PIS, COFINS, ICMSUFDest, ImpostoDevol, InfAdProd, InfNFeSupl
};

// Writer options (the NF-e component copies its settings into them before each write).
class TNFeWOpcoes {
public:
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TpcnTagAssinatura GerarTagAssinatura = TpcnTagAssinatura::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
};

// Writes one TNFe as the XML of the national NF-e / NFC-e layout. Bad values become alerts of the
// generator; a combination that the official schema cannot hold (nested ICMS groups, two PISST groups,
// a pag without detPag, more occurrences than allowed ...) is refused: its alert begins with
// "Rejeitado:", and no XML is left in the generator.
class TNFeW {
public:
    explicit TNFeW(TNFe &nfe);

    TGerador &Gerador() { return FGerador; }
    TNFe &NFe() { return FNFe; }
    TNFeWOpcoes Opcoes;
    int IdCSRT = 0;
    QString CSRT;

    // True when no alert was raised. Keeps an access key already in the model (the Id of infNFe)
    // while it is valid and agrees with the note's fields; otherwise builds it from the fields.
    bool GerarXml();

    // One group alone, from the model, with the same fields and checks as the whole note (a note is
    // also built group by group). The key is not built: ide writes cNF and cDV as the model has them,
    // and infRespTec's hash takes the key of infNFe's Id.
    // Empty when the group is refused; Alertas() says why.
    QString GerarGrupo(TGrupoNFe grupo);
    QStringList Alertas() const { return FGerador.ListaDeAlertas; }

    bool Usar_tcDe4() const { return FUsar_tcDe4; }
    const QString &Versao() const { return FVersao; }
    const QString &ChaveNFe() const { return FChaveNFe; }
    bool Rejeitado() const { return FRejeitado; }

private:
    // Generator shorthands.
    void campo(TpcnTipoCampo tipo, const QString &id, const QString &tag, int min, int max, int occ,
               const QVariant &valor, const QString &desc = QString(), bool parse = true);
    void valor(const QString &id, const QString &tag, Currency v, int occ, const QString &desc);
    void taxa(const QString &id, const QString &tag, Currency v, int occ, const QString &desc);
    void taxa2(const QString &id, const QString &tag, Currency v, int occ, const QString &desc);
    void alerta(const QString &id, const QString &tag, const QString &desc, const QString &msg);
    void rejeitar(const QString &id, const QString &tag, const QString &desc, const QString &motivo);
    void limite(qsizetype quantidade, int maximo, const QString &id, const QString &tag, const QString &desc);
    double versao() const { return FNFe.infNFe.ObterVersao(); }
    QString ufEmitente() const;
    QString dataHoraComFuso(const QDateTime &dh) const;

    void prepararGeracao(bool comChave);
    void montarChave();
    void GerarInfNFe();
    void GerarIde();
    void GerarIdeNFref();
    void GerarEmit();
    void GerarAvulsa();
    void GerarDest();
    QString GerarDestEnderDest();
    void GerarLocal(const TLocal &local, const QString &grupo, const QString &letra, bool ajustar);
    void GerarAutXML();
    void AjustarMunicipioUF(int &cMun, QString &xMun, QString &uf, int cPais) const;

    void GerarDet();
    void GerarDetProd(int i);
    void GerarDetProdDI(const TProd &p);
    void GerarDetProdDetExport(const TProd &p);
    void GerarDetProdRastro(const TProd &p);
    void GerarDetProdVeicProd(const TProd &p);
    void GerarDetProdMed(const TProd &p);
    void GerarDetProdArma(const TProd &p);
    void GerarDetProdComb(const TProd &p);

    void GerarGrupoImposto(int i);
    void GerarTotTrib(int i);
    void GerarGrupoItem(TGrupoNFe grupo);
    void GerarInfAdProd(int i);
    void GerarGrupoImpostoDevol(int i);
    void GerarGrupoICMS(int i);
    void GerarICMSCST(const TICMS &icms);
    void GerarICMSSN(const TICMS &icms);
    void GerarGrupoIPI(int i);
    void GerarGrupoII(int i);
    void GerarGrupoPIS(int i);
    void GerarGrupoCOFINS(int i);
    void GerarGrupoPISST(int i);
    void GerarGrupoCOFINSST(int i);
    void GerarGrupoISSQN(int i);
    void GerarContribuicao(const struct TContribuicao &c, int ordinalCST, const QString &cst, Currency vBC,
                           Currency aliq, Currency valorImposto, Currency qBCProd, Currency vAliqProd);
    void GerarContribuicaoST(const struct TContribuicao &c, Currency vBC, Currency aliq, Currency qBCProd,
                             Currency vAliqProd, Currency valorImposto, const QString &indicador);
    void GerarGrupoICMSUFDest(int i);
    bool TagRejeicao938Forcada() const;

    void GerarTotal();
    void GerarTransp();
    void GerarCobr();
    void GerarPag();
    void GerarInfIntermed();
    void GerarInfAdic();
    void GerarExporta();
    void GerarCompra();
    void GerarCana();
    void GerarInfRespTec();
    void GerarInfNFeSupl();

    TNFe &FNFe;
    TGerador FGerador;
    bool FUsar_tcDe4 = false;
    QString FVersao;
    QString FChaveNFe;
    bool FRejeitado = false;
};

// SufixoGrupoICMS of the inner ICMS group's tag for a situation, at a layout version.
QString SufixoGrupoICMS(TpcnCSTIcms cst, double versao);
