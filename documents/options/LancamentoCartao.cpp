/*
 * Books a charged card in three steps. `planejarLancamentoCartao` works out the values from the
 * card and the context without touching the database, `gravarLancamentoCartao` writes that plan,
 * and `salvarLancamentoCartao` runs both and turns an exception into a message and false. The
 * `Lancto` row and its `Parcela` rows carry the same NSU, person and status 'B', so a change to
 * one insert must be matched in the other.
 */
#include "documents/options/LancamentoCartao.h"

#include "domain/neg/NEGLoja.h"
#include "emission/classification/ClassificacaoVenda.h"
#include "emission/saving/VendaGravada.h"
#include "payment/model/Pagamento.h"
#include "platform/core/DataBr.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

PlanoLancamentoCartao planejarLancamentoCartao(const TPagamentoEmCartao& parte, const ContextoLancamentoCartao& ctx) {
  // The part must hold at least one card, since `first()` may not be called on an empty list;
  // further cards are not read.
  const TCartao& c = parte.cartoes.first();
  PlanoLancamentoCartao p;
  p.nsu = c.numeroTransacaoNSU;
  // With a configured person of 120, a card of code 7 gives person 120 and administrator 7, while
  // a card of code 4 gives 4 for both.
  p.pessoa = c.codigo == 4 ? c.codigo : ctx.pessoaConfigurada;
  p.administradora = c.codigo;
  p.valor = parte.valor;
  p.tipoCartao = codigoTipoCartao(c.tipoTransacao);
  const int n = int(c.parcelas.size());
  // Instalments are numbered from 1 but the list is read from 0: with three, `k` = 3 reads index
  // 2. With none, the plan has no rows and `nrParcelas` is written as 0.
  for (int k = 1; k <= n; ++k) {
    const TParcelaPgto& x = c.parcelas.at(k - 1);
    // Type "20" gets a document number built from the NSU, the count and the instalment's number;
    // other types repeat the bare NSU on each instalment.
    p.parcelas.append({k, c.tipoTransacao == QLatin1String("20") ? formatarNumeroDocumento(p.nsu, n, k) : p.nsu, x.valor,
                       x.desconto, x.dataVencimento});
  }
  return p;
}

void gravarLancamentoCartao(db::Connection& c, const PlanoLancamentoCartao& p, const ContextoLancamentoCartao& ctx) {
  const QDateTime data(lerData(ctx.data).value_or(QDate()), QTime(0, 0));
  // Read before the transaction opens, so the lookup does not lengthen the write lock. The name is
  // that of the administrator, which can differ from the person the entry is booked to.
  const QString nome = TNEGLoja::getNomePessoa(c, p.administradora);
  // An exception before `commit` leaves the function with neither the entry nor its instalments
  // written.
  db::Transaction tx(c, db::Lock::Write);
  c.query(QStringLiteral(
              "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, Dt_Efefiva_E_S, nrParcelas, vlValor, "
              "dsUf, vlDesconto, vlAcrescimo, nrBaseCalculoIcms, nrValorIcms, nrBaseIcmsSub, nrIcmsSub, vlFrete, vlvalorProd, "
              "vlIpi_Nota, vlDesPAcessorias, vlSeguro, vlComissao, vlPIS, vlCOFINS, nrFrete, dsSerie, cdComissao, dsEmitente, "
              "CDCONVENIO, cdTipoCartao, IND_PGTO) VALUES (:N_NOTA, :COD_CLIENTE, 'B', 3, :DT_EMISSAO, :DT_SAIDA, "
              ":QTD_PARCELAS, :VALOR_TOTAL, :ESTADO, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, '1', :COD_COMISSAO, 'P', "
              ":CDCONVENIO, :TIPO_CARTAO, '2')"))
      .bind(QStringLiteral("N_NOTA"), p.nsu)
      .bind(QStringLiteral("COD_CLIENTE"), p.pessoa)
      .bind(QStringLiteral("DT_EMISSAO"), data)
      .bind(QStringLiteral("DT_SAIDA"), data)
      .bind(QStringLiteral("QTD_PARCELAS"), int(p.parcelas.size()))
      .bind(QStringLiteral("VALOR_TOTAL"), p.valor)
      .bind(QStringLiteral("ESTADO"), ctx.uf)
      .bind(QStringLiteral("COD_COMISSAO"), QString::number(ctx.usuario))
      .bind(QStringLiteral("CDCONVENIO"), p.pessoa)
      .bind(QStringLiteral("TIPO_CARTAO"), p.tipoCartao)
      .exec();
  for (const PlanoLancamentoCartao::Parcela& x : p.parcelas)
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                           "dtVencimento, vlDesconto, vlAcrescimo, vlAmortizado, dsObservacao) VALUES (:N_LANCAMENTO, "
                           ":CD_PESSOA, 'B', :N_PARCELA, :N_DOCUMENTO, :VALOR, :DT_VENCIMENTO, :VL_DESCONTO, 0, 0, :OBS)"))
        .bind(QStringLiteral("N_LANCAMENTO"), p.nsu)
        .bind(QStringLiteral("CD_PESSOA"), p.pessoa)
        .bind(QStringLiteral("N_PARCELA"), x.numero)
        .bind(QStringLiteral("N_DOCUMENTO"), x.documento)
        .bind(QStringLiteral("VALOR"), x.valor)
        .bind(QStringLiteral("DT_VENCIMENTO"), QDateTime(x.vencimento, QTime(0, 0)))
        .bind(QStringLiteral("VL_DESCONTO"), x.desconto)
        .bind(QStringLiteral("OBS"), nome)
        .exec();
  tx.commit();
}

bool salvarLancamentoCartao(db::Connection& c, const TPagamentoEmCartao& cartao, const ContextoLancamentoCartao& ctx) {
  QString motivo;
  try {
    // Planning sits inside the `try` too, so an exception thrown there is also shown and answered
    // with false.
    gravarLancamentoCartao(c, planejarLancamentoCartao(cartao, ctx), ctx);
    ui::showMessage(QStringLiteral("Lançamento cadastrado com sucesso."), ui::captions::informacao(), ui::Icon::Information);
    return true;
  } catch (const db::DbError& e) {
    motivo = e.databaseText();
  } catch (const std::exception& e) {
    motivo = QString::fromUtf8(e.what());
  }
  ui::error(QStringLiteral("Não foi possível salvar esses dados do cartão. Motivo: ") + motivo,
            QStringLiteral("Erro ao salvar este lançamento"));
  return false;
}
