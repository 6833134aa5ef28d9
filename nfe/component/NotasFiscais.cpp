#include "nfe/component/NotasFiscais.h"

#include "dfe/util/FxTexto.h"
#include "nfe/component/FxNFe.h"
#include "nfe/reader/NFeR.h"

bool NotaFiscal::LerXML(const QString &xml)
{
    TNFe modelo;
    TNFeR leitor(modelo);
    leitor.Arquivo = xml;
    if (!leitor.LerXml())
        return false;
    NFe = std::move(modelo);
    XMLOriginal = xml;
    FXMLAssinado = xml.contains(QLatin1String("<Signature")) ? xml : QString();
    return true;
}

void NotaFiscal::Assinar()
{
    FXMLAssinado = FDono->SSL()->Assinar(XMLOriginal, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    TNFe modelo;
    TNFeR leitor(modelo);
    leitor.Arquivo = FXMLAssinado;
    if (leitor.LerXml())
        NFe.signature = modelo.signature;
}

QString NotaFiscal::XMLAssinado()
{
    if (FXMLAssinado.isEmpty())
        Assinar();
    return FXMLAssinado;
}

QString NotaFiscal::NumID() const { return ExtrairDigitos(NFe.infNFe.ID); }
bool NotaFiscal::Confirmada() const { return TRegrasNFe::CstatConfirmada(NFe.procNFe.cStat); }
bool NotaFiscal::Processada() const { return TRegrasNFe::CstatProcessado(NFe.procNFe.cStat); }

NotaFiscal *TNotasFiscais::Add()
{
    auto *n = new NotaFiscal(FDono);
    FNotas.Add(n);
    return n;
}

bool TNotasFiscais::LoadFromString(const QString &xml)
{
    NotaFiscal *n = Add();
    if (n->LerXML(xml))
        return true;
    FNotas.Delete(FNotas.Count() - 1);
    return false;
}
