#include "app/login/RecuperacaoTEF.h"

#include "payment/tef/DiarioCartoesTEF.h"

#include "platform/core/Caminhos.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString kReq = QStringLiteral("IntPos.001");
const QString kSts = QStringLiteral("IntPos.STS");
const QString kTmp = QStringLiteral("IntPos.TMP");
const QString kGuardado = QStringLiteral("IntPos.002");

QByteArray semQuebra(QByteArray l) {
  while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
  return l;
}

// The value from the eleventh character, `lidos` characters at most.
QString valorDaLinha(const QString &linha, int lidos) { return linha.mid(10, lidos); }

void apagar(const QString &arquivo) { QFile::remove(arquivo); }

// Writes the request under its temporary name and renames it when complete, as the modules expect.
void gravarRequisicao(const QString &pasta, const QStringList &linhas) {
  try {
    tef::gravarLinhasTEF(pasta + kTmp, linhas);
  } catch (const tef::ErroTEF &e) {
    throw std::runtime_error(e.what());
  }
  apagar(pasta + kReq);
  if (!QFile::rename(pasta + kTmp, pasta + kReq))
    throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(pasta + kReq).toStdString());
}

QString valorEmReais(const QString &centavos) {
  bool ok = false;
  const double v = QString(centavos).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  if (!ok) throw std::runtime_error(QStringLiteral("'%1' não é um valor válido.").arg(centavos).toStdString());
  return formatarNumeroBr(v / 100.0, 2, false);
}

} // namespace

RecuperacaoTEF::RecuperacaoTEF(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, Ambiente ambiente,
                               QString unidadeC)
    : m_conexao(conexao), m_cfg(cfg), m_amb(std::move(ambiente)), m_unidadeC(std::move(unidadeC)) {}

QString RecuperacaoTEF::caminho(const QString &windows) const { return CaminhoNaUnidadeC(windows, m_unidadeC); }

bool RecuperacaoTEF::aguardarArquivo(const QString &arquivo, int vezes) {
  for (int i = 0; i < vezes; ++i) {
    if (QFileInfo::exists(arquivo)) return true;
    if (!m_amb.esperar(1000)) return QFileInfo::exists(arquivo);
  }
  return QFileInfo::exists(arquivo);
}

// Cards approved by a sale that never finished (the program stopped before the note was saved): each is
// undone so the customer is not charged; an entry the module does not take stays for the next login.
void RecuperacaoTEF::desfazerCartoesPendentes() {
  DiarioCartoesTEF diario(DiarioCartoesTEF::arquivoPadrao(m_unidadeC));
  QList<CartaoPendente> pendentes;
  try {
    pendentes = diario.pendentes();
  } catch (const tef::ErroTEF &) {
    return;
  }
  const QString req = caminho(QStringLiteral("C:\\TEF_DIAL\\Req\\"));
  const QString resp = caminho(QStringLiteral("C:\\TEF_DIAL\\Resp\\"));
  for (const CartaoPendente &c : pendentes) {
    m_amb.status(QStringLiteral("Aguarde... Desfazendo a transação TEF %1").arg(c.identificacao));
    const QStringList linhas = tef::requisicaoNaoConfirmacao(c.identificacao, c.rede, c.nsu, c.finalizacao, c.tipo);
    apagar(resp + kSts);
    gravarRequisicao(req, linhas);
    if (aguardarArquivo(resp + kSts, 8)) {
      apagar(resp + kSts);
      diario.riscar(c.identificacao);
    } else {
      apagar(req + kReq);
    }
  }
  m_amb.status(QString());
}

void RecuperacaoTEF::executar() {
  desfazerCartoesPendentes();
  if (!m_cfg.tipo_TEF) {
    verificarPendenciaTef();
    return;
  }
  if (QFileInfo::exists(caminho(QStringLiteral("C:\\TEF_DIAL\\TEF_DIAL.EXE"))))
    testarModulo(QStringLiteral("Aguarde... Testando os Módulos TEF REDECARD, VISANET & AMEX"),
                 caminho(QStringLiteral("C:\\TEF_DIAL\\Req\\")), caminho(QStringLiteral("C:\\TEF_DIAL\\Resp\\")),
                 caminho(QStringLiteral("C:\\TEF_DIAL\\TEF_DIAL.EXE")), 15);
  if (QFileInfo::exists(caminho(QStringLiteral("C:\\TEF_DISC\\tef_disc.EXE"))))
    testarModulo(QStringLiteral("Aguarde... Testando o Módulo TEF TECBAN"),
                 caminho(QStringLiteral("C:\\TEF_DISC\\Req\\")), caminho(QStringLiteral("C:\\TEF_DISC\\Resp\\")),
                 caminho(QStringLiteral("C:\\TEF_DISC\\tef_disc.exe")), 30);
  const QString gc = caminho(QStringLiteral("C:\\DISKTEF\\BIN\\GC.EXE"));
  const QString hiper = caminho(QStringLiteral("C:\\HiperTEF\\HiperTEF.exe"));
  const QString exeIni = m_cfg.tefHipercardExecutavel;
  const bool temExeIni = !exeIni.isEmpty() && QFileInfo::exists(caminho(exeIni));
  if (QFileInfo::exists(gc) || QFileInfo::exists(hiper) || temExeIni) {
    QString req, resp;
    if (!exeIni.isEmpty()) {
      req = caminho((m_cfg.tefHipercardPasta + QStringLiteral("Req\\")).left(20));
      resp = caminho((m_cfg.tefHipercardPasta + QStringLiteral("RESP\\")).left(20));
    } else if (QFileInfo::exists(hiper)) {
      req = caminho(QStringLiteral("C:\\HiperTEF\\Req\\"));
      resp = caminho(QStringLiteral("C:\\HiperTEF\\RESP\\"));
    } else {
      req = caminho(QStringLiteral("C:\\DiskTEF\\DIR_SOLI\\"));
      resp = caminho(QStringLiteral("C:\\DiskTEF\\DIR_RESP\\"));
    }
    testarModulo(QStringLiteral("Aguarde... Testando o Módulo TEF HIPERCARD"), req, resp,
                 QFileInfo::exists(gc) ? gc : (QFileInfo::exists(hiper) ? hiper : QString()), 30);
  }
}

void RecuperacaoTEF::testarModulo(const QString &textoStatus, const QString &req, const QString &resp,
                                  const QString &executavel, int tentativasCancelamento) {
  m_amb.status(textoStatus);
  apagar(req + kReq);
  apagar(resp + kSts);
  gravarRequisicao(req, {QStringLiteral("000-000 = ATV"), QStringLiteral("001-000 = 1"), QStringLiteral("999-999 = 0")});
  if (!aguardarArquivo(resp + kSts, 7)) {
    apagar(req + kReq);
    if (!executavel.isEmpty() && QFileInfo::exists(executavel) && m_amb.iniciarPrograma) m_amb.iniciarPrograma(executavel);
  }
  apagar(resp + kSts);
  if (!QFileInfo::exists(resp + kReq)) return;

  const CamposTEF c = lerCamposTEF(resp + kReq);
  QString texto = QStringLiteral("--> CANCELADA A TRANSAÇÃO <-- \r--> Doc. Nº: %1\r--> Rede: %2").arg(c.nsu, c.rede);
  if (c.temValor) texto += QStringLiteral("\r--> Valor R$ ") + valorEmReais(c.valor);
  ui::ask(texto, QString(), ui::Icon::Information, {ui::Button::Ok});

  // a field present but empty is left out, as in every other not-confirmation
  const QStringList linhas = tef::requisicaoNaoConfirmacao(c.identificacao, c.rede, c.nsu, c.finalizacao, c.tipo);
  gravarRequisicao(req, linhas);
  if (aguardarArquivo(resp + kSts, tentativasCancelamento)) {
    apagar(resp + kSts);
    apagar(resp + kReq);
  }
}

QString RecuperacaoTEF::proximoNumeroTef() {
  db::Query q = m_conexao.query(QStringLiteral("Select (nrTef + 1) as Tef From sequencial Where cdCodigo = 1 "));
  q.exec();
  const QString numero = q.next() ? q.text(QStringLiteral("Tef")) : QStringLiteral("1");
  q.finish();
  try {
    db::Transaction t(m_conexao);
    const QString sql = numero.left(5).toInt() < 10000
                            ? QStringLiteral("Update Sequencial Set nrTef = (nrTef + 1) where cdCodigo = 1 ")
                            : QStringLiteral("Update Sequencial Set nrTef = 1 where cdCodigo = 1 ");
    m_conexao.query(sql).exec();
    t.commit();
  } catch (const std::exception &) {
    // the counter is only a request number; the check goes on
  }
  return numero;
}

void RecuperacaoTEF::verificarPendenciaTef() {
  const QString req = caminho(QStringLiteral("C:\\TEF_DIAL\\Req\\"));
  const QString resp = caminho(QStringLiteral("C:\\TEF_DIAL\\Resp\\"));
  apagar(req + kReq);
  apagar(req + kSts);
  apagar(resp + kGuardado);
  apagar(resp + kSts);
  if (!QFileInfo::exists(resp + kReq)) return;

  const CamposTEF c = lerCamposTEF(resp + kReq);
  const QString valor = QString(c.valor).replace(QLatin1Char('.'), QLatin1Char(','));
  const double centavos = lerNumeroBr(valor, 0.0);
  if (centavos > 0)
    ui::ask(QStringLiteral("--> A(s) transação(s) TEF <-- \r--> NSU: %1\r--> Rede: %2\r--> e Valor R$ %3"
                                           "\restá PENDENTE. Favor realizar o DESFAZIMENTO no menu administrativo.")
                                .arg(c.nsu, c.rede, formatarNumeroBr(centavos / 100.0, 2, false)),
                            QString(), ui::Icon::Information, {ui::Button::Ok});
  QFile::rename(resp + kReq, resp + kGuardado);

  const QString numero = proximoNumeroTef();
  gravarRequisicao(req, {QStringLiteral("000-000 = ADM"), QStringLiteral("001-000 = ") + numero,
                         QStringLiteral("999-999 = 0")});
  if (!aguardarArquivo(resp + kSts, 7)) {
    ui::ask(QStringLiteral("TEF não está ativo!"), QString(), ui::Icon::Warning, {ui::Button::Ok});
    return;
  }
  apagar(resp + kSts);

  // The module's answer: bounded, and the operator may give up waiting.
  int esperados = 0;
  while (!QFileInfo::exists(resp + kReq)) {
    if (esperados >= m_limiteSegundos || !m_amb.esperar(1000)) {
      m_amb.status(QString());
      ui::ask(QStringLiteral("O módulo TEF não respondeu à função administrativa. Verifique o "
                                             "gerenciador do TEF e realize o DESFAZIMENTO no menu administrativo."),
                              QString(), ui::Icon::Warning, {ui::Button::Ok});
      return;
    }
    ++esperados;
  }

  QString textoOperador, linhasComprovante, statusTransacao;
  {
    QFile f(resp + kReq);
    if (f.open(QIODevice::ReadOnly)) {
      while (!f.atEnd()) {
        const QString linha = QString::fromLatin1(semQuebra(f.readLine()));
        if (linha.startsWith(QLatin1String("000-000 = NCN"))) {
          f.close();
          apagar(resp + kReq);
          apagar(resp + kSts);
          return;
        }
        const QString campo = linha.left(7);
        if (campo == QLatin1String("030-000") || campo == QLatin1String("031-000")) {
          const QString t = valorDaLinha(linha, 40);
          if (t != QLatin1String(" ")) {
            textoOperador = t;
            m_amb.status(t);
          }
          if (campo == QLatin1String("031-000")) m_amb.esperar(2000);
        } else if (campo == QLatin1String("028-000")) {
          linhasComprovante = valorDaLinha(linha, 2);
        } else if (campo == QLatin1String("009-000")) {
          statusTransacao = valorDaLinha(linha, 3);
        }
      }
    }
  }
  const bool aprovado = statusTransacao.startsWith(QLatin1Char('0')) || statusTransacao.startsWith(QLatin1String("P1"));
  const bool comLinhas = linhasComprovante.trimmed().toInt() > 0;
  if (comLinhas) {
    apagar(resp + kGuardado);
    apagar(resp + kReq);
    apagar(resp + kSts);
    return;
  }
  m_amb.status(textoOperador);
  if (!aprovado)
    ui::ask(QStringLiteral("Não há comprovante a ser impresso!"), QString(), ui::Icon::Warning,
                            {ui::Button::Ok});
  else
    apagar(resp + kGuardado);
  apagar(resp + kReq);
  apagar(resp + kSts);
  m_amb.status(QString());
}
