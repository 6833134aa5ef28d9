#include "boleto/app/EmissaoBoleto.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <optional>

std::unique_ptr<TFxBoleto> TEmissaoBoleto::Emitir(db::Connection& c, TBoleto& boleto, const Lista<TParcela>& parcelas,
                                                  int layoutParametro, int cdOperador, const AnexarImpressora& anexar) {
  if (parcelas.empty()) throw ErroBoleto(QStringLiteral("Nenhuma parcela selecionada."));
  if (!boleto.banco) throw ErroBoleto(QStringLiteral("Selecione um banco!"));
  TBanco& banco = *boleto.banco;
  std::optional<db::Transaction> tx;
  try {
    // Read under the lock: a second station waits here until this slip is committed or undone.
    tx.emplace(c, db::Lock::Write);
    banco.nossoNumero = TDAOBanco::GetNossoNumeroParaAtualizar(c, banco.numeroBanco, banco.contaCorrente);
  } catch (const db::DbError& e) {
    throw ErroBoleto(QStringLiteral("Não foi possível reservar o nosso número da conta %1 do banco %2: outra estação "
                                    "pode estar emitindo um boleto dela. Nada foi gravado; tente de novo.\r\n")
                         .arg(banco.contaCorrente, banco.numeroBanco) +
                     e.databaseText());
  }
  auto componente = TNEGBoleto::ConfiguraComponenteFxBoleto(c, &banco, layoutParametro, anexar);
  const TFxTitulo* titulo = TNEGBoleto::GeraBoleto(*componente, boleto, TFxTipoOcorrencia::toRemessaRegistrar);
  TNEGBoleto::SalvaBoleto(c, boleto, cdOperador);
  TNEGBanco::AtualizaNossoNumero(c, banco.numeroBanco, banco.contaCorrente);
  for (const auto& p : parcelas)
    if (p->selecionadaParaBoleto) TNegParcela::AtualizaNossoNumero(c, *p, titulo->NossoNumero());
  tx->commit();
  return componente;
}
