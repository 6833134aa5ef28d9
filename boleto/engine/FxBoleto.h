#pragma once

// The slip component: issuer, bank facade and title list, the standard instruction lines, the
// issuer's mandatory data and the remittance file.

#include "boleto/engine/FxBanco.h"
#include "boleto/engine/FxBoletoFC.h"
#include "boleto/engine/FxCedente.h"
#include "boleto/engine/FxTitulo.h"
#include "dfe/util/FxBase.h"

#include <QIODevice>

#include <functional>

using TListadeBoletos = TFxObjectList<TFxTitulo>;

struct TFxArquivos {
    bool LogRegistro = false;
    QString PathGravarRegistro;
};

class TFxBoleto {
public:
    TFxBoleto();
    ~TFxBoleto();
    TFxBoleto(const TFxBoleto &) = delete;
    TFxBoleto &operator=(const TFxBoleto &) = delete;

    TListadeBoletos ListadeBoletos;
    TFxBanco Banco{this};
    TFxCedente Cedente{this};
    bool Homologacao = false;
    QString NomeArqRemessa;
    QString DirArqRemessa;
    QString NomeArqRetorno, DirArqRetorno;
    int NumeroArquivo = 0;
    QDate DataArquivo, DataCreditoLanc;
    bool LeCedenteRetorno = false, LerNossoNumeroCompleto = false;
    TFxLayoutRemessa LayoutRemessa = TFxLayoutRemessa::c400;
    bool ImprimirMensagemPadrao = true;
    // Plain letters in the remittance file; otherwise its text goes through the Windows-1252 code page.
    bool RemoveAcentosArqRemessa = false;
    TFxArquivos Arquivos;
    // Date and time written into headers and file names; the current local time unless set.
    std::function<QDateTime()> Relogio;
    QDateTime Agora() const { return Relogio ? Relogio() : QDateTime::currentDateTime(); }

    // The print component (not owned); either side makes the link, and the frame's FxBoleto follows.
    TFxBoletoFCClass *FxBoletoFC() const { return m_fc; }
    void SetFxBoletoFC(TFxBoletoFCClass *fc);
    // Prints or previews every title through the print component, by its settings.
    void Imprimir();
    // Writes the titles as PDF to the print component's NomeArquivo (its extension made ".pdf").
    void GerarPDF();

    TFxTitulo *CriarTituloNaLista();
    void AdicionarMensagensPadroes(const TFxTitulo &titulo, QStringList &lista) const;
    void ChecarDadosObrigatorios() const;
    // Writes a new remittance file and returns its path; an existing file is never replaced.
    QString GerarRemessa(int numeroRemessa);
    // Writes the remittance into the device; returns the path the file is meant for.
    QString GerarRemessaStream(int numeroRemessa, QIODevice &destino);
    // The encoded lines of the remittance (each without its CR LF), checked for the layout's width.
    QList<QByteArray> MontarLinhasRemessa(int numeroRemessa);

private:
    friend class TFxBoletoFCClass;
    TFxBoletoFCClass *m_fc = nullptr;
};
