#include "boleto/app/EmissaoBoleto.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString parcial(const QString& arquivo) { return arquivo + QStringLiteral(".parcial"); }

// The remittance of the one title, under its name plus ".parcial", inside the slip's transaction: the
// sequence drawn and the slip row marked with the file in the same commit. The final name must be free.
QString escreverRemessa(db::Connection& c, TFxBoleto& componente, const TBoleto& boleto, const RemessaNaEmissao& r, int& n) {
  const TBanco& banco = *boleto.banco;
  const QString pasta = QDir::cleanPath(TNEGBoleto::PastaRemessa(r.pastaPrograma, banco));
  if (!QDir().mkpath(pasta)) throw ErroBoleto(QStringLiteral("Não foi possível criar a pasta de remessa ") + pasta);
  n = TNEGBanco::ProximoSequencialRemessa(c, banco.numeroBanco, banco.contaCorrente);
  const QString nome = TNEGBoleto::NomeArquivoRemessa(c, banco, n, r.hoje, pasta);
  const QString arquivo = QDir(pasta).filePath(nome);
  if (QFileInfo::exists(arquivo))
    throw ErroBoleto(QStringLiteral("Arquivo de remessa já existe e não será substituído: ") + arquivo);
  // Left by an issue stopped before its commit: that sequence was never taken.
  QFile::remove(parcial(arquivo));
  componente.DirArqRemessa = pasta;
  componente.NomeArqRemessa = parcial(nome);
  componente.GerarRemessa(n);
  // The file also kept by its place in the data folder, for the cancellation of the note it charges.
  db::Query q(c, QStringLiteral("UPDATE boleto SET gerouArquivoRemessa = 1, dsRemessaPendente = :arquivo, dsArquivoRemessa = :relativo "
                                "WHERE CDBOLETO = :chave"));
  q.bind(QStringLiteral("arquivo"), arquivo)
      .bind(QStringLiteral("relativo"), QDir(QDir(r.pastaPrograma).absolutePath()).relativeFilePath(arquivo))
      .bind(QStringLiteral("chave"), boleto.cdBoleto)
      .exec();
  return arquivo;
}

// The committed remittance under its name and the slip's mark cleared; false when the file stays as it is.
bool renomear(db::Connection& c, const QString& arquivo) {
  if (!QFileInfo::exists(arquivo) && !QFile::rename(parcial(arquivo), arquivo)) return false;
  db::Query q(c, QStringLiteral("UPDATE boleto SET dsRemessaPendente = NULL WHERE dsRemessaPendente = :arquivo"));
  q.bind(QStringLiteral("arquivo"), arquivo).exec();
  return true;
}

}  // namespace

std::unique_ptr<TFxBoleto> TEmissaoBoleto::Emitir(db::Connection& c, TBoleto& boleto, const Lista<TParcela>& parcelas,
                                                  int layoutParametro, int cdOperador, const AnexarImpressora& anexar,
                                                  const std::optional<RemessaNaEmissao>& remessa, QString* arquivoRemessa,
                                                  int* sequencialRemessa) {
  ConcluirRemessasPendentes(c);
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
  QString arquivo;
  int n = 0;
  try {
    if (remessa) arquivo = escreverRemessa(c, *componente, boleto, *remessa, n);
    tx->commit();
  } catch (...) {
    if (!arquivo.isEmpty()) QFile::remove(parcial(arquivo));
    throw;
  }
  if (remessa) {
    boleto.gerouArquivoRemessa = true;
    if (arquivoRemessa) *arquivoRemessa = arquivo;
    if (sequencialRemessa) *sequencialRemessa = n;
    try {
      renomear(c, arquivo);
    } catch (const std::exception&) {
      // committed: the mark stays and the next issue or opening renames it
    }
  }
  return componente;
}

QStringList TEmissaoBoleto::ConcluirRemessasPendentes(db::Connection& c) {
  QStringList feitos;
  try {
    QStringList pendentes;
    db::Query q(c, QStringLiteral("SELECT dsRemessaPendente FROM boleto WHERE dsRemessaPendente IS NOT NULL"));
    q.exec();
    while (q.next()) pendentes << q.text(QStringLiteral("dsRemessaPendente"));
    q.finish();
    for (const QString& a : pendentes)
      if (renomear(c, a)) feitos << a;
  } catch (const std::exception&) {
  }
  return feitos;
}
