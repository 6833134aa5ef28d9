#pragma once
// The slip of a cash movement: the till's opening at login, a supply and a withdrawal (which
// offers the manager's copy). Each copy is composed anew with its own date-time and cut; with no
// printer model the slip is shown as a 48-column preview.
#include <QDateTime>
#include <QString>

#include <functional>

#include "emission/receipts/ConfiguracaoRecibos.h"

class EstacaoImpressao;
class IVisualizadorComprovante;

struct MovimentoCaixa {
  QString titulo, rotulo, motivo, numero;
  double valor = 0;
};

enum class ViaMovimento { Caixa, Gerencia };

// One copy in the markup of `marca`, after `cabecalho` (the issuer's header of that brand).
QString textoMovimentoCaixa(const QString& marca, const ConfiguracaoRecibos& cfg, const MovimentoCaixa& m, ViaMovimento via,
                            const QString& dataHora, const QString& cabecalho);
// The seventeen 48-column lines of the preview, joined.
QString textoMovimentoCaixaSemImpressora(const ConfiguracaoRecibos& cfg, const MovimentoCaixa& m, const QString& dataHora);

void impressaoSuprimSangriaAbertura(EstacaoImpressao& e, IVisualizadorComprovante& visualizador, const MovimentoCaixa& m,
                                    const std::function<QDateTime()>& relogio = &QDateTime::currentDateTime);
