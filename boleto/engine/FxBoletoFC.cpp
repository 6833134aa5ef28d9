/*
 * Holds the print settings, file names and logo lookup, and runs exports as a print with changed
 * settings. GerarPDF and Exportar fix the output name, switch the settings through a Saida object
 * and call the virtual Imprimir, so a derived renderer does the drawing while the base version
 * just checks. The name is not among the settings Saida restores; it is handled separately. The
 * link to the boleto is mirrored on both sides and must be changed through the setters.
 */
#include "boleto/engine/FxBoletoFC.h"

#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kSemBoleto = QStringLiteral("Componente não está associado a FxBoleto");
const QString kListaVazia = QStringLiteral("Lista de Boletos está vazia");
const QString kSemNome = QStringLiteral("NomeArquivo não especificado");

// Replaces the last extension or adds one: "out/boleto.tmp" with ".pdf" gives "out/boleto.pdf".
// The extra 1 removed is the dot. An empty extension just strips the old one.
QString ComExtensao(const QString &nome, const QString &extensao)
{
    const QFileInfo info(nome);
    const QString sufixo = info.suffix();
    const QString base = sufixo.isEmpty() ? nome : nome.left(nome.size() - sufixo.size() - 1);
    return base + extensao;
}
} // namespace

// The output settings an export replaces for its run, put back when it ends, also on a failure.
struct TFxBoletoFCClass::Saida {
    TFxBoletoFCClass &fc;
    TFxBoletoFCFiltro filtro;
    bool preview, setup;
    QString impressora;

    // The old values are copied in the initializer list, before the body overwrites the same
    // fields. Preview, setup dialog and printer name are switched off so that an export runs
    // unattended.
    Saida(TFxBoletoFCClass &f, TFxBoletoFCFiltro novo)
        : fc(f), filtro(f.Filtro), preview(f.MostrarPreview), setup(f.MostrarSetup), impressora(f.PrinterName)
    {
        fc.Filtro = novo;
        fc.MostrarPreview = false;
        fc.MostrarSetup = false;
        fc.PrinterName.clear();
    }
    ~Saida()
    {
        fc.Filtro = filtro;
        fc.MostrarPreview = preview;
        fc.MostrarSetup = setup;
        fc.PrinterName = impressora;
    }
    // A copy would restore the settings a second time from its own destructor, so copying is ruled
    // out.
    Saida(const Saida &) = delete;
    Saida &operator=(const Saida &) = delete;
};

TFxBoletoFCClass::TFxBoletoFCClass() = default;

TFxBoletoFCClass::~TFxBoletoFCClass() { SetFxBoleto(nullptr); }

// Mirror of TFxBoleto::SetFxBoletoFC; the equality test stops the two from calling each other
// forever.
void TFxBoletoFCClass::SetFxBoleto(TFxBoleto *boleto)
{
    if (boleto == m_boleto)
        return;
    TFxBoleto *antigo = m_boleto;
    m_boleto = boleto;
    // The old boleto's pointer is cleared directly, and just when it still points here, so a link
    // it has since made to another component survives.
    if (antigo && antigo->m_fc == this)
        antigo->m_fc = nullptr;
    if (boleto)
        boleto->SetFxBoletoFC(this);
}

void TFxBoletoFCClass::Desvincular(TFxBoleto *boleto)
{
    if (m_boleto == boleto)
        m_boleto = nullptr;
}

QString TFxBoletoFCClass::DirLogo() const
{
    // The default is stored on first use, which is why the field is mutable in a const method.
    if (m_dirLogo.isEmpty())
        m_dirLogo = PastaDoAplicativo() + QStringLiteral("Logos");
    return m_dirLogo;
}

void TFxBoletoFCClass::SetDirLogo(const QString &pasta) { m_dirLogo = CaminhoSemBarra(pasta); }

QString TFxBoletoFCClass::NomeArquivo() const
{
    // The resolved path is cached until SetNomeArquivo clears it. "saida/" resolves to
    // "saida/boleto", while a bare "x" has no slash and goes to the program's folder.
    if (!m_caminhoArquivo.isEmpty())
        return m_caminhoArquivo;
    const qsizetype barra = m_nomeArquivo.lastIndexOf(QLatin1Char('/'));
    QString pasta = barra < 0 ? PastaDoAplicativo() : m_nomeArquivo.left(barra + 1);
    QString arquivo = m_nomeArquivo.mid(barra + 1);
    if (arquivo.isEmpty())
        arquivo = QStringLiteral("boleto");
    m_caminhoArquivo = (CaminhoComBarra(pasta) + arquivo).trimmed();
    return m_caminhoArquivo;
}

void TFxBoletoFCClass::SetNomeArquivo(const QString &nome)
{
    m_nomeArquivo = nome.trimmed();
    // Without this the getter would keep returning the path of the previous name.
    m_caminhoArquivo.clear();
}

QString TFxBoletoFCClass::ArquivoLogo() const
{
    const int banco = m_boleto ? m_boleto->Banco.Numero() : 0;
    return CaminhoComBarra(DirLogo()) + NumeroComZeros(banco, 3) + QStringLiteral(".bmp");
}

QByteArray TFxBoletoFCClass::CarregaLogo(int numeroBanco) const
{
    // The callback's answer is final: empty bytes from it do not fall back to the file.
    if (OnObterLogo)
        return OnObterLogo(numeroBanco);
    QFile f(ArquivoLogo());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TFxBoletoFCClass::TituloRelatorio() const
{
    if (!m_boleto)
        return QString();
    const TFxCedente &c = m_boleto->Cedente;
    return QStringLiteral("Boleto - ") + m_boleto->Banco.Nome() + QStringLiteral(" Ag:") + c.Agencia() +
           QLatin1Char('-') + c.AgenciaDigito + QStringLiteral(" Conta:") + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

// Needs a linked boleto and a valid index, neither of which is tested here. With base
// "out/boleto.pdf" and document number "12-34" the result is "out/boleto_1234.pdf".
QString TFxBoletoFCClass::MontarNomeArquivoIndividual(const QString &base, int indice) const
{
    const QString digitos = ExtrairDigitos(m_boleto->ListadeBoletos.Items(indice)->NumeroDocumento);
    if (base.isEmpty())
        return PastaDoAplicativo() + digitos + QStringLiteral(".pdf");
    return ComExtensao(base, QString()) + QLatin1Char('_') + digitos + QStringLiteral(".pdf");
}

void TFxBoletoFCClass::Imprimir()
{
    if (!m_boleto)
        throw EFxException(kSemBoleto);
    if (m_boleto->ListadeBoletos.Count() == 0)
        throw EFxException(kListaVazia);
}

void TFxBoletoFCClass::GerarPDF()
{
    const QString lembrado = NomeArquivo();
    if (lembrado.isEmpty())
        throw EFxException(kSemNome);
    if (!m_boleto)
        throw EFxException(kSemBoleto);
    // From here on the settings come back on any exit, including the empty list exception just
    // below.
    Saida saida(*this, TFxBoletoFCFiltro::fiPDF);
    if (m_boleto->ListadeBoletos.Count() == 0)
        throw EFxException(kListaVazia);
    // A negative index, the default, means the run is not limited to one title. On this path the
    // ".pdf" name stays set afterwards.
    if (IndiceImprimirIndividual < 0 || !CalcularNomeArquivoPDFIndividual) {
        SetNomeArquivo(ComExtensao(lembrado, QStringLiteral(".pdf")));
        Imprimir();
        return;
    }
    // The individual name belongs to this run alone. Were it kept, the next title would build its
    // name on top of it, so the remembered name returns on success and on failure.
    SetNomeArquivo(MontarNomeArquivoIndividual(lembrado, IndiceImprimirIndividual));
    try {
        Imprimir();
    } catch (...) {
        SetNomeArquivo(lembrado);
        throw;
    }
    SetNomeArquivo(lembrado);
}

void TFxBoletoFCClass::Exportar(TFxBoletoFCFiltro filtro, const QString &extensao)
{
    const QString nome = NomeArquivo();
    if (nome.isEmpty())
        throw EFxException(kSemNome);
    // Set before Saida is created and not undone, so NomeArquivo keeps the new extension after the
    // export.
    SetNomeArquivo(ComExtensao(nome, extensao));
    Saida saida(*this, filtro);
    Imprimir();
}

void TFxBoletoFCClass::GerarHTML() { Exportar(TFxBoletoFCFiltro::fiHTML, QStringLiteral(".html")); }

void TFxBoletoFCClass::GerarJPG() { Exportar(TFxBoletoFCFiltro::fiJPG, QStringLiteral(".jpg")); }
