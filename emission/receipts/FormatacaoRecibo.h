#pragma once
// The column helpers every receipt uses and the small formatting routines of the slips.
#include <QString>

QString CentralizarTexto(int largura, const QString& texto);
// The label padded on the right so that the value ends in column `largura` (not cut when longer).
QString AlinharRotuloValor(int largura, const QString& rotulo, const QString& valor);
// 14 characters: 99.999.999/9999-99; anything else as a CPF: 999.999.999-99.
QString FormatarDocumentoEmitente(const QString& documento);
// The access key in groups of four, single blanks between them.
QString FormatarChaveAcessoGrupos(const QString& chave);
QString MascaraCasasDecimais(int casas);
// The value with `casas` decimals and the comma ("0,00" when it cannot be formatted).
QString FormatarCasasDecimais(int casas, double valor);
