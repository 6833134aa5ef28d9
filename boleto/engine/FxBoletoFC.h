#pragma once

// The print frame of the slip component: print settings, the link to one TFxBoleto, the output
// file names, the bank logo (as bytes: the engine draws nothing) and the exports as a print run
// with an output filter. The renderer derives from it and overrides Imprimir. Failures raise
// EFxException with the message for the clerk; an export puts its settings back either way.

#include <QByteArray>
#include <QString>

#include <functional>

class TFxBoleto;

enum class TFxBolLayOut : quint8 {
    lPadrao, lCarne, lFatura, lPadraoEntrega, lReciboTopo, lPadraoEntrega2, lFaturaDetal, lTermica80mm
};
enum class TFxBoletoFCFiltro : quint8 { fiNenhum, fiPDF, fiHTML, fiJPG };

class TFxBoletoFCClass {
public:
    TFxBoletoFCClass();
    virtual ~TFxBoletoFCClass();
    TFxBoletoFCClass(const TFxBoletoFCClass &) = delete;
    TFxBoletoFCClass &operator=(const TFxBoletoFCClass &) = delete;

    // Supplies the logo of a bank as image file bytes; when set, no logo file is read.
    std::function<QByteArray(int numeroBanco)> OnObterLogo;

    TFxBolLayOut LayOut = TFxBolLayOut::lPadrao;
    bool MostrarPreview = true;
    bool MostrarSetup = true;
    bool MostrarProgresso = true;
    TFxBoletoFCFiltro Filtro = TFxBoletoFCFiltro::fiNenhum;
    QString SoftwareHouse;
    QString PrinterName;
    bool CalcularNomeArquivoPDFIndividual = true;
    QString PdfSenha; // stored only
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    int IndiceImprimirIndividual = -1;

    TFxBoleto *FxBoleto() const { return m_boleto; }
    // Either side makes the link: the component's FxBoletoFC follows.
    void SetFxBoleto(TFxBoleto *boleto);
    int NumCopias() const { return m_numCopias; }
    void SetNumCopias(int copias) { m_numCopias = copias < 1 ? 1 : copias; }
    QString DirLogo() const;
    void SetDirLogo(const QString &pasta);
    // An empty name reads as the program's folder and "boleto"; a bare name goes to that folder.
    QString NomeArquivo() const;
    void SetNomeArquivo(const QString &nome);
    const QString &TituloPreview() const { return m_tituloPreview; }
    void SetTituloPreview(const QString &titulo)
    {
        if (titulo != m_tituloPreview)
            m_tituloPreview = titulo;
    }

    // The logo file of the linked component's current bank.
    QString ArquivoLogo() const;
    // The logo bytes: the event's when set, else the file's when it can be read, else empty.
    QByteArray CarregaLogo(int numeroBanco) const;
    QString TituloRelatorio() const;
    QString MontarNomeArquivoIndividual(const QString &base, int indice) const;

    // The frame's checks; the renderer calls them first and then draws.
    virtual void Imprimir();
    virtual void GerarPDF();
    virtual void GerarHTML();
    virtual void GerarJPG();

private:
    struct Saida;
    void Exportar(TFxBoletoFCFiltro filtro, const QString &extensao);
    void Desvincular(TFxBoleto *boleto);
    friend class TFxBoleto;

    TFxBoleto *m_boleto = nullptr;
    int m_numCopias = 1;
    mutable QString m_dirLogo;
    QString m_nomeArquivo;
    mutable QString m_caminhoArquivo;
    QString m_tituloPreview;
};
