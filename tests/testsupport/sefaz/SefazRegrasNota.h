#pragma once

// The note as the authority's rules read it, and the table those rules stand in (SefazRegrasTabela.cpp).

#include "sefaz/SefazRegras.h"

#include <QStringList>

#include <span>

namespace quelvar::testsupport::regras {

struct Nota {
    QString xml, ide, emi, dest, enderDest, tot, transp, cobr, pag, supl, intermed, respTec, chave;
    QStringList dets, detPags, dups, refs;
    QString mod;
    int tpEmis = 0, tpAmb = 0, finNFe = 0, tpNF = 0, idDest = 0, indPres = 0, indFinal = 0, crt = 0, serie = 0;
    QDateTime dhEmi, agora;
    const ContextoRegras *ctx = nullptr;
    bool nfce() const { return mod == QLatin1String("65"); }
};

using Teste = bool (*)(const Nota &);

struct Regra {
    int cStat;
    const char *modelo;  // "55", "65" or "" for both
    Teste quebra;
    int variante = 0;    // which published text, for a code listed twice
};

std::span<const Regra> tabela();

// Readers over the note's text.
QString v(const QString &bloco, const char *tag);
bool tem(const QString &bloco, const char *tag);
qint64 cts(const QString &bloco, const char *tag);  // an amount in cents (absent: 0)
double num(const QString &bloco, const char *tag);
QStringList todos(const QString &bloco, const char *tag);
QDateTime data(const QString &texto);

// The item's groups.
QString prod(const QString &det);
QString icms(const QString &det);  // the inner group (ICMS00, ICMSSN102...) as a whole
QString cst(const QString &det);   // CST or CSOSN
bool comCsosn(const QString &det);

bool gtinValido(const QString &gtin);
bool municipioExiste(const QString &cMun);
QString siglaUF(int cUF);
int codigoUF(const QString &sigla);
QString enderecoQr(int cUF, int tpAmb);
QString enderecoConsulta(int cUF, int tpAmb);

}  // namespace quelvar::testsupport::regras
