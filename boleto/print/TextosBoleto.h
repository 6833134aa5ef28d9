#pragma once

// The texts every slip layout prints, formed once per title from the title, its component's
// issuer and bank and the print frame's logo loader. A date never set reads as 30/12/1899, the
// day 0 of the date scale, where the layouts print it; the "Positivo" texts are blank instead.

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

class TFxBoletoFCClass;
class TFxTitulo;

struct TextosBoleto {
    QString codigoBanco;                 // 047-7; a digit 10 prints X
    QString nossoNumero, codigoCedente, carteira, codigoBarras, linhaDigitavel;
    QString vencimento, vencimentoPositivo;
    QString dataDocumento;
    QString dataProcessamento;           // today when never set
    QString dataProcessamentoGravada;    // as set, 30/12/1899 when never set
    QString valor, valorPositivo;        // 1.234,56
    QString valorReais;                  // R$ 1.234,56
    QString aceite, especieMoeda, prefixoInscricao, linhaCedente;
    QString enderecoPagador, cpfCnpjPagador, linhaAvalista, enderecoAvalista;
    QString instrucoes, orientacoes;
    bool temOrientacoes = false;
    QString parcela, totalParcelas;      // 001 / 012
    QImage logoBanco, logoEmpresa;       // null when missing or unreadable
};

// The day/month/year text of a date; 30/12/1899 for a date never set.
QString DataBoleto(const QDate &data);
// Money as 1.234,56.
QString ValorBoleto(double valor);
QString PrefixoInscricao(int pessoa);

TextosBoleto FormarTextos(const TFxBoletoFCClass &fc, TFxTitulo &titulo);
