/*
 * Fills one TNFSe with a small service note that the layout-specific functions then adapt, so the
 * values here reappear in the fragments those tests expect.
 */
#pragma once

// The service note both the writer and the reader tests start from.

#include "nfse/model/TNFSe.h"

namespace quelvar::nfse::teste {

inline void PreencherModelo(TNFSe &n)
{
    // Letters and leading zeros make this a harder number than a plain one; many layout notes
    // replace it with "15".
    n.IdentificacaoRps.Numero = QStringLiteral("RPS-0015");
    n.IdentificacaoRps.Serie = QStringLiteral("A");
    n.DataEmissao = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
    // The amounts fit together: 5 percent of the base of 100 is the ISS of 5. The net value stays
    // at 100 because nothing is withheld.
    n.Servico.Valores.ValorServicos = Currency::fromInt(100);
    n.Servico.Valores.ValorIss = Currency::fromInt(5);
    n.Servico.Valores.BaseCalculo = Currency::fromInt(100);
    n.Servico.Valores.ValorLiquidoNfse = Currency::fromInt(100);
    n.Servico.Valores.Aliquota = 5;
    n.Servico.ItemListaServico = QStringLiteral("01.01");
    n.Servico.CodigoTributacaoMunicipio = QStringLiteral("0101");
    n.Servico.Discriminacao = QStringLiteral("Desenvolvimento;Suporte");
    n.Servico.CodigoMunicipio = QStringLiteral("3550308");
    // Documents and the postal code carry punctuation on purpose of input form, so layouts that
    // want bare digits have to strip it.
    n.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01");
    n.Tomador.RazaoSocial = QStringLiteral("Cliente Exemplo");
    n.Tomador.Endereco.Endereco = QStringLiteral("Rua A");
    n.Tomador.Endereco.Numero = QStringLiteral("10");
    n.Tomador.Endereco.Bairro = QStringLiteral("Centro");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("3550308");
    n.Tomador.Endereco.UF = QStringLiteral("SP");
    n.Tomador.Endereco.CEP = QStringLiteral("01001-000");
    n.Tomador.Contato.Email = QStringLiteral("cliente@example.com");
}

} // namespace quelvar::nfse::teste
