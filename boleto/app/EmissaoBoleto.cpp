#include "boleto/app/EmissaoBoleto.h"

#include "platform/db/Transaction.h"

std::unique_ptr<TFxBoleto> TEmissaoBoleto::Emitir(db::Connection& c, TBoleto& boleto, const Lista<TParcela>& parcelas,
                                                  int layoutParametro, int cdOperador, const AnexarImpressora& anexar) {
  if (parcelas.empty()) throw ErroBoleto(QStringLiteral("Nenhuma parcela selecionada."));
  if (!boleto.banco) throw ErroBoleto(QStringLiteral("Selecione um banco!"));
  TBanco& banco = *boleto.banco;
  db::Transaction tx(c, db::Lock::Write);
  // Read under the lock: a second station waits here until this slip is committed or undone.
  banco.nossoNumero = TDAOBanco::GetNossoNumeroParaAtualizar(c, banco.numeroBanco, banco.contaCorrente);
  auto componente = TNEGBoleto::ConfiguraComponenteFxBoleto(c, &banco, layoutParametro, anexar);
  const TFxTitulo* titulo = TNEGBoleto::GeraBoleto(*componente, boleto, TFxTipoOcorrencia::toRemessaRegistrar);
  TNEGBoleto::SalvaBoleto(c, boleto, cdOperador);
  TNEGBanco::AtualizaNossoNumero(c, banco.numeroBanco, banco.contaCorrente);
  for (const auto& p : parcelas)
    if (p->selecionadaParaBoleto) TNegParcela::AtualizaNossoNumero(c, *p, titulo->NossoNumero());
  tx.commit();
  return componente;
}
