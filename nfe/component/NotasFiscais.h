#pragma once

#include "dfe/util/FxBase.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"

#include <QString>

class TFxNFe;
class TConfiguracoesNFe;
class TFxDFeDANFeReport;

// One note of the component's collection: its model with the model's writer and reader, the XML as
// generated, read or authorised, the signed XML, the texts of its last validation and its file name.
class NotaFiscal {
public:
    explicit NotaFiscal(TFxNFe *dono);
    NotaFiscal(const NotaFiscal &) = delete;
    NotaFiscal &operator=(const NotaFiscal &) = delete;

    // Declared before the writer and reader, which work on it (and are freed before it).
    TNFe NFe;
    QString NomeArq;

    const QString &XMLOriginal() const { return FXMLOriginal; }
    // Stores the text in UTF-8 declared form; a signed text also becomes XMLAssinado, any other empties it.
    void SetXMLOriginal(const QString &xml);
    const QString &XML() const { return FXMLOriginal; }
    void SetXML(const QString &xml) { LerXML(xml); }
    // The signed XML; an unsigned note is signed first.
    QString XMLAssinado();

    const QString &Alertas() const { return FAlertas; }
    const QString &ErroValidacao() const { return FErroValidacao; }
    const QString &ErroValidacaoCompleto() const { return FErroValidacaoCompleto; }
    const QString &ErroRegrasdeNegocios() const { return FErroRegrasdeNegocios; }
    void SetErroRegrasdeNegocios(const QString &erro) { FErroRegrasdeNegocios = erro; }

    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    int cStat() const { return NFe.procNFe.cStat; }
    const QString &Msg() const { return NFe.procNFe.xMotivo; }
    // The digits of infNFe.ID: the access key.
    QString NumID() const;

    QString GerarXML();
    void Assinar();
    void Validar();
    bool LerXML(const QString &AXML);
    bool GravarXML(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());
    QString CalcularNomeArquivoCompleto(const QString &NomeArquivo = QString(), const QString &PathArquivo = QString());
    void Imprimir();

    // The note as the DANFE printers read it.
    const INotaDANFe &NotaDANFe() const { return FNotaDANFe; }
    TFxNFe *FxNFe() const { return FDono; }

private:
    TConfiguracoesNFe *Configuracoes() const;
    QString NomeArquivoPadrao() const;
    QString PastaArquivoPadrao() const;
    // Raises when the last generation gave no text (the writer refused the note).
    void ConferirXMLGerado() const;
    void LerAssinatura(const QString &assinado);
    void GerarSuplementoNFCe();

    TFxNFe *FDono;
    TNFeR FNFeR{NFe};
    TNFeW FNFeW{NFe};
    TNotaDANFeNFe FNotaDANFe{NFe};
    QString FXMLOriginal;
    QString FXMLAssinado;
    QString FAlertas;
    QString FErroValidacao;
    QString FErroValidacaoCompleto;
    QString FErroRegrasdeNegocios;
};

// The notes of the NF-e component, in the order they are signed, sent and printed.
class TNotasFiscais {
public:
    // Refuses an owner that is not an NF-e component.
    explicit TNotasFiscais(TFxNFe *dono);

    TFxNFe *FxNFe() const { return FDono; }
    TConfiguracoesNFe *Configuracoes() const;
    NotaFiscal *Add();
    NotaFiscal *Items(qsizetype i) const { return FNotas.Items(i); }
    NotaFiscal *GetItem(qsizetype i) const { return FNotas.Items(i); }
    // The first note whose NumID is the key's digits; none when no note has it.
    NotaFiscal *NotaDaChave(const QString &chave) const;
    qsizetype Count() const { return FNotas.Count(); }
    void Clear() { FNotas.Clear(); }
    QString GetNamePath() const { return QStringLiteral("NotaFiscal"); }

    void Assinar();
    void GerarNFe();
    void Validar();
    void Imprimir();
    void ImprimirPDF();
    // Splits a text holding one or more notes (lone NFe, nfeProc or procNFe) into new notes; true when
    // the collection holds any note afterwards.
    bool LoadFromString(const QString &AXMLString, bool AGerarNFe = false);

private:
    TFxDFeDANFeReport *VerificarDANFE() const;

    TFxNFe *FDono;
    TFxObjectList<NotaFiscal> FNotas{true};
};
