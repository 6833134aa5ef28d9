/*
 * Keeps a printer and its NFS-e component pointing at each other and picks the PDF folder from the
 * first note in that component's list. The new link is stored before the other side is told, so a
 * call back with the same component stops at the first comparison.
 */
#include "nfse/component/TFxNFSeDANFSeClass.h"

#include "dfe/util/FxTexto.h"
#include "nfse/component/TFxNFSe.h"

#include <stdexcept>

namespace quelvar::nfse {

void TFxNFSeDANFSeClass::SetFxNFSe(QObject *componente)
{
    if (componente == FFxNFSe.data())
        return;
    auto *novo = qobject_cast<TFxNFSe *>(componente);
    if (componente && !novo)
        throw std::runtime_error("FxDANFSe.NFSe deve ser do tipo TFxNFSe");
    TFxNFSe *antigo = FFxNFSe.data();
    FFxNFSe = novo;
    // An old component already tied to another printer keeps that tie.
    if (antigo && antigo->DANFSE() == this)
        antigo->SetDANFSE(nullptr);
    if (novo)
        novo->SetDANFSE(this);
}

QString TFxNFSeDANFSeClass::MontarPathPDF(const QString &caminho)
{
    // With no component or no notes, the path comes back unchanged.
    TFxNFSe *c = FFxNFSe.data();
    if (!c || c->NotasFiscais().Count() == 0)
        return caminho;
    const TNFSe &n = c->NotasFiscais().Items(0).NFSe();
    TArquivosConfNFSe &a = *c->Configuracoes()->Arquivos();
    const QDateTime data = a.EmissaoPathNFSe ? n.DataEmissao : QDateTime::currentDateTime();
    const QString literal = a.AdicionarLiteral ? c->GetNomeModeloDFe() : QString();
    return a.GetPath(caminho, literal, ExtrairDigitos(n.PrestadorServico.IdentificacaoPrestador.Cnpj),
                     ExtrairDigitos(n.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual), data);
}

void TFxNFSeDANFSeClass::VisualizarDANFSe(const TNFSe *) { throw std::runtime_error("VisualizarDANFSe"); }
void TFxNFSeDANFSeClass::ImprimirDANFSe(const TNFSe *) { throw std::runtime_error("ImprimirDANFSe"); }
void TFxNFSeDANFSeClass::ImprimirDANFSePDF(const TNFSe *) { throw std::runtime_error("ImprimirDANFSePDF"); }

} // namespace quelvar::nfse
