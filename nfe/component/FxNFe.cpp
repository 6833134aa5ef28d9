#include "nfe/component/FxNFe.h"

TFxNFe::TFxNFe(QObject *owner) : TFxDFe(owner, false) { Inicializar(); }

QString TFxNFe::GetNomeModeloDFe() { return Regras().GetNomeModeloDFe(); }

QString TFxNFe::NomeSchemaDoServico(const QString &servico)
{
    bool ok = false;
    const TLayOut layout = ServicoParaLayOut(ok, servico);
    return ok ? SchemaNFeParaTexto(LayOutParaSchema(layout)) : QString();
}

void TFxNFe::SetStatus(TStatusFxNFe stNewStatus)
{
    if (stNewStatus == FStatus)
        return;
    FStatus = stNewStatus;
    if (OnStatusChange)
        OnStatusChange();
}

void TFxNFe::LerServicoDeParams(TLayOut LayOutServico, double &Versao, QString &URL, QString &Servico,
                                QString &SoapAction)
{
    const TConfiguracoesNFe *c = Configuracoes();
    QString uf = c->WebServices()->UF();
    if (c->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCAN)
        uf = QStringLiteral("SVC-AN");
    else if (c->Geral()->FormaEmissao == TpcnTipoEmissao::teSVCRS)
        uf = QStringLiteral("SVC-RS");
    Versao = VersaoDFParaNumero(c->Geral()->VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TFxDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, c->WebServices()->Ambiente, LayOutParaServico(LayOutServico),
                               Versao, URL, Servico, SoapAction);
}

QString TFxNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    const TConfiguracoesNFe *c = Configuracoes();
    const double v = TFxDFe::LerVersaoDeParams(GetNomeModeloDFe(), c->WebServices()->UF(), c->WebServices()->Ambiente,
                                               LayOutParaServico(LayOutServico), VersaoDFParaNumero(c->Geral()->VersaoDF));
    return QString::number(v, 'f', 2);
}

QString TFxNFe::LerURL(const QString &modelo, const QString &uf, TpcnTipoAmbiente ambiente, double versao,
                       const QString &chave) const
{
    return const_cast<TFxNFe *>(this)->LerURLDeParams(modelo, uf, ambiente, chave, versao);
}
