#pragma once

// Cancellation and substitution records, and what the answer readers keep of a batch and its keys.

#include "nfse/model/NFSePartes.h"

namespace quelvar::nfse {

class TIdentificacaoNfse {
public:
    QString Numero, Cnpj, InscricaoMunicipal, CodigoMunicipio;
};

class TPedidoCancelamento {
public:
    TInfID InfID;
    TIdentificacaoNfse IdentificacaoNfse;
    QString CodigoCancelamento;
};

class TConfirmacaoCancelamento {
public:
    TInfID InfID;
    TPedidoCancelamento Pedido;
    QDateTime DataHora;
};

class TSubstituicaoNfse {
public:
    TInfID InfID;
    QString NfseSubstituidora;
};

class TInformacoesLote {
public:
    QString NumeroLote, InscricaoPrestador, CPFCNPJRemetente;
    QDateTime DataEnvioLote;
    int QtdNotasProcessadas = 0;
    int TempoProcessamento = 0;
    Currency ValorTotalServico;
};

class TChaveNFeRPS {
public:
    QString InscricaoPrestador, Numero, CodigoVerificacao, Link, SerieRPS, NumeroRPS;
};

} // namespace quelvar::nfse
