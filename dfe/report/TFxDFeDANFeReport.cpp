/*
 * Base behaviour of a DANFE printer: it keeps the two-way link with the NF-e component, gives
 * print operations that throw, and builds the texts a layout prints. The text helpers read a note
 * through INotaDANFe and obey the printer's option fields, so the same note can print differently
 * under different settings. The additional-information helpers end their text with a separator so
 * that the pieces can be joined in sequence. MontarPathPDF is the helper that needs the link, and
 * without it returns the path unchanged.
 */
#include "dfe/report/TFxDFeDANFeReport.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"

#include <QMetaObject>

namespace {

// Casts across from QObject to the interface, which is not itself a QObject. A null object, or one
// that does not implement the interface, gives null.
IFxNFeDANFe* comoNFe(QObject* objeto) { return dynamic_cast<IFxNFeDANFe*>(objeto); }

// Puts a bare semicolon between the parts and "; " after the last: "A: 1" and "B: 2" become "A:
// 1;B: 2; ". An empty list gives an empty string, so no stray separator is printed.
QString juntarComPontoEVirgula(const QStringList& partes)
{
    return partes.isEmpty() ? QString() : partes.join(QLatin1Char(';')) + QStringLiteral("; ");
}

}  // namespace

// Replaces the linked component and updates both sides. Null is accepted and only unlinks.
void TFxDFeDANFeReport::SetFxNFe(QObject* valor)
{
    // Ends the mutual calls: SetDANFE calls back into this method, and the repeated call with the
    // same object stops here.
    if (valor == FFxNFe.data())
        return;
    // Checked before anything changes, so a rejected object leaves the present link intact.
    if (valor && !comoNFe(valor))
        throw EFxNFeException(QStringLiteral("FxDANFE.NFE deve ser do tipo TFxNFe"));
    // The old pointer is kept and the field is set before either component is called. If the field
    // were set last, the callback would not find the new object there and the first test could not
    // stop the recursion.
    QObject* anterior = FFxNFe.data();
    FFxNFe = valor;
    // Skipped when the old component no longer has a printer, so it is not asked to unlink twice.
    if (IFxNFeDANFe* antigo = comoNFe(anterior); antigo && antigo->DANFE())
        antigo->SetDANFE(nullptr);
    if (IFxNFeDANFe* novo = comoNFe(valor))
        novo->SetDANFE(this);
}

// Never returns normally. metaObject() is virtual, so the message can name the concrete printer
// class instead of this base.
void TFxDFeDANFeReport::NaoImplementado(const QString& operacao) const
{
    throw EFxNFeException(operacao + QStringLiteral(" não implementado em: ") + QString::fromLatin1(metaObject()->className()));
}

// These print operations ignore the note and throw EFxNFeException with their own name in the
// message.
void TFxDFeDANFeReport::ImprimirDANFE(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirDANFE")); }
void TFxDFeDANFeReport::ImprimirDANFEResumido(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirDANFEResumido")); }
void TFxDFeDANFeReport::ImprimirDANFEPDF(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirDANFEPDF")); }
void TFxDFeDANFeReport::ImprimirDANFEResumidoPDF(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF")); }
void TFxDFeDANFeReport::ImprimirEVENTO(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirEVENTO")); }
void TFxDFeDANFeReport::ImprimirEVENTOPDF(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirEVENTOPDF")); }
void TFxDFeDANFeReport::ImprimirINUTILIZACAO(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirINUTILIZACAO")); }
void TFxDFeDANFeReport::ImprimirINUTILIZACAOPDF(const INotaDANFe*) { NaoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF")); }

// Prints through ImprimirDANFE with FCancelada raised for the length of that call. The flag is
// lowered on both exits, otherwise a failed print would make the next ordinary note come out as
// cancelled.
void TFxDFeDANFeReport::ImprimirDANFECancelado(const INotaDANFe* nota)
{
    FCancelada = true;
    try {
        ImprimirDANFE(nota);
    } catch (...) {
        FCancelada = false;
        // Rethrows the same exception, so the caller still sees the original failure.
        throw;
    }
    FCancelada = false;
}

// Takes the place of each semicolon in product details, and also comes between the product name
// and its details.
QString TFxDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

// Prefers the EAN when the option is on and the trimmed text is a real code. "SEM GTIN" states
// that the product has none, so it falls back to the product code just as an empty EAN does.
QString TFxDFeDANFeReport::ManterCodigo(const QString& scEAN, const QString& scProd) const
{
    const QString ean = scEAN.trimmed();
    if (ImprimeCodigoEan && !ean.isEmpty() && ean != QStringLiteral("SEM GTIN"))
        return ean;
    return scProd.trimmed();
}

// Falls back to the registered name when the trade name is empty, even with the option on.
QString TFxDFeDANFeReport::ManterNomeImpresso(const QString& sXNome, const QString& sXFant) const
{
    return ImprimeNomeFantasia && !sXFant.isEmpty() ? sXFant : sXNome;
}

// Puts the taxable unit on a second line, or leaves that line out when the unit is blank.
QString TFxDFeDANFeReport::ManterUnidades(const QString& sUCom, const QString& sUTrib) const
{
    const QString tributavel = sUTrib.trimmed();
    return sUCom.trimmed() + (tributavel.isEmpty() ? QString() : QStringLiteral("\r\n") + tributavel);
}

// The taxable quantity goes on a second line only when above zero. ManterValoresUnitarios follows
// the same rule, so the two columns stay level when both taxable figures are present.
QString TFxDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib)
{
    QString texto = FormatarQuantidade(dQCom, true);
    if (dQTrib > 0)
        texto += QStringLiteral("\r\n") + FormatarQuantidade(dQTrib, true);
    return texto;
}

QString TFxDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib)
{
    QString texto = FormatarValorUnitario(dVCom);
    if (dVTrib > 0)
        texto += QStringLiteral("\r\n") + FormatarValorUnitario(dVTrib);
    return texto;
}

// With the net-total option on, 100 with a discount of 10 is formatted as 90; with it off, the
// discount is ignored and 100 is formatted.
QString TFxDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const
{
    return FormatarNumeroBrasileiro(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd, QStringLiteral(",0.00"));
}

// With the option off it formats zero; it does not return an empty string.
QString TFxDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const
{
    return FormatarNumeroBrasileiro(ExibeTotalTributosItem ? dvTotTrib : 0, QStringLiteral(",0.00"));
}

// Only crtSimplesNacional prints the CSOSN. crtSimplesExcessoReceita takes the CST branch together
// with the normal regime.
QString TFxDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const
{
    return dCRT == TpcnCRT::crtSimplesNacional ? CSOSNIcmsParaTexto(dCSOSN) : CSTIcmsParaTexto(dCST);
}

// The label depends on length alone: 14 characters means CNPJ and any other non-empty length means
// CPF. Pass the number without punctuation, since a masked CNPJ is longer than 14 and would be
// labelled as a CPF. The leading space lets the result follow other text directly.
QString TFxDFeDANFeReport::TrataDocumento(const QString& sCNPJCPF) const
{
    if (sCNPJCPF.isEmpty())
        return {};
    return (sCNPJCPF.size() == 14 ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) + MascararCNPJouCPF(sCNPJCPF);
}

// Returns details only when they are to be printed inside the description. With line breaks off,
// "Lote 1;Caixa 2" becomes " - Lote 1 - Caixa 2"; the leading separator is added only when there
// is text.
QString TFxDFeDANFeReport::ManterinfAdProd(const INotaDANFe& nota, int item) const
{
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || item < 0 || item >= nota.QuantidadeItens())
        return {};
    QString texto = nota.infAdProd(item).trimmed();
    texto.replace(QLatin1Char(';'), SeparadorDetalhamentos());
    return texto.isEmpty() ? texto : SeparadorDetalhamentos() + texto;
}

QString TFxDFeDANFeReport::ManterXProd(const INotaDANFe& nota, int item) const
{
    // ManterinfAdProd repeats this range check, but xProd is called first and needs it here. Items
    // count from zero.
    if (item < 0 || item >= nota.QuantidadeItens())
        return {};
    return nota.xProd(item) + ManterinfAdProd(nota, item);
}

// Adds the closing separator only when complementary information follows. "Texto" becomes "Texto;
// ", while a text that already ends in a semicolon stays as it is.
QString TFxDFeDANFeReport::ManterInfAdFisco(const INotaDANFe& nota) const
{
    const QString fisco = nota.infAdFisco();
    if (fisco.isEmpty())
        return {};
    if (nota.infCpl().isEmpty())
        return fisco;
    return fisco.endsWith(QLatin1Char(';')) ? fisco : fisco + QStringLiteral("; ");
}

QString TFxDFeDANFeReport::ManterInfContr(const INotaDANFe& nota) const
{
    // This option covers the taxpayer's notes only; ManterObsFisco has no such switch.
    if (!ImprimeInfContr)
        return {};
    QStringList partes;
    for (const auto& [campo, texto] : nota.obsCont())
        partes << campo + QStringLiteral(": ") + texto;
    return juntarComPontoEVirgula(partes);
}

QString TFxDFeDANFeReport::ManterObsFisco(const INotaDANFe& nota) const
{
    QStringList partes;
    for (const auto& [campo, texto] : nota.obsFisco())
        partes << campo + QStringLiteral(": ") + texto;
    return juntarComPontoEVirgula(partes);
}

// Builds one entry per referenced process, with its number and origin, joined in the same way as
// the observations.
QString TFxDFeDANFeReport::ManterProcreferenciado(const INotaDANFe& nota) const
{
    QStringList partes;
    for (const TProcessoReferenciado& p : nota.procRef())
        partes << TextoNativo(QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ")) + p.nProc + QStringLiteral(" - ORIGEM: ")
                      + IndicadorProcessoParaDescricao(p.indProc);
    return juntarComPontoEVirgula(partes);
}

// Builds the PDF folder from the first note alone, so a batch takes its issuer, date and model
// from note 0. Without a linked component or a note, the caller's path is returned as it is.
QString TFxDFeDANFeReport::MontarPathPDF(const QString& caminho)
{
    IFxNFeDANFe* nfe = comoNFe(FFxNFe.data());
    if (!nfe || nfe->QuantidadeNotas() < 1)
        return caminho;
    const INotaDANFe* nota = nfe->Nota(0);
    TArquivosConf* arquivos = nfe->Arquivos();
    // Chooses which date files the PDF: the note's issue date when EmissaoPathNFe() is set,
    // otherwise the moment of the call.
    const QDateTime data = nfe->EmissaoPathNFe() ? nota->dEmi() : QDateTime::currentDateTime();
    QString literal;
    // Without this option the literal stays empty. With it, model 55 gives "NFe" and 65 gives
    // "NFCe", model 0 asks the component for the name, and any other model leaves it empty.
    if (arquivos->AdicionarLiteral) {
        switch (nota->modelo()) {
        case 55: literal = QStringLiteral("NFe"); break;
        case 65: literal = QStringLiteral("NFCe"); break;
        case 0: literal = nfe->GetNomeModeloDFe(); break;
        default: break;
        }
    }
    return arquivos->GetPath(caminho, literal, nota->EmitCNPJCPF(), nota->EmitIE(), data, literal);
}
