/*
 * Hands jobs to a CUPS queue over one HTTP connection. escrever() only gathers bytes in
 * m_trabalho; concluir() creates the job and sends them as one document. Bytes not concluded are
 * dropped by fechar().
 */
#include "platform/device/CanalCups.h"

#include <cups/cups.h>

#include "platform/device/CanalDispositivo.h"

namespace dispositivo {

namespace {

QString erroCups() { return QString::fromUtf8(cupsLastErrorString()); }

class CanalCups : public CanalDispositivo {
 public:
  explicit CanalCups(QString fila) : m_fila(std::move(fila)) {}
  ~CanalCups() override { CanalCups::fechar(); }

  void abrir() override {
    // Keeps the connection and any bytes already gathered.
    if (m_http) return;
    // The 1 asks for a blocking connection; 3000 limits the connection attempt to 3 s.
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
    if (!m_http) throw ErroDispositivo(QStringLiteral("Não foi possível conectar ao CUPS para a fila %1: %2").arg(m_fila, erroCups()));
  }
  void escrever(const QByteArray& d) override {
    if (!m_http) throw ErroDispositivo(QStringLiteral("A fila %1 não está aberta.").arg(m_fila));
    m_trabalho += d;
  }
  void concluir() override {
    // Without this, a second concluir() would create an empty job.
    if (m_trabalho.isEmpty()) return;
    const QByteArray fila = m_fila.toUtf8();
    // Job numbers are positive; 0 reports failure.
    const int job = cupsCreateJob(m_http, fila.constData(), "Quelvar", 0, nullptr);
    if (job <= 0) falhar(QStringLiteral("criar o trabalho"));
    // The final 1 marks this as the job's last document, so CUPS need not wait for another.
    if (cupsStartDocument(m_http, fila.constData(), job, "recibo", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
      falhar(QStringLiteral("iniciar o documento"));
    if (cupsWriteRequestData(m_http, m_trabalho.constData(), static_cast<size_t>(m_trabalho.size())) != HTTP_STATUS_CONTINUE)
      falhar(QStringLiteral("enviar os dados"));
    if (cupsFinishDocument(m_http, fila.constData()) != IPP_STATUS_OK) falhar(QStringLiteral("concluir o documento"));
    m_trabalho.clear();
  }
  QByteArray ler(int, int) override { return {}; }
  void fechar() override {
    m_trabalho.clear();
    if (m_http) httpClose(m_http);
    m_http = nullptr;
  }
  bool aberto() const override { return m_http != nullptr; }
  bool respondeStatus() const override { return false; }

 private:
  [[noreturn]] void falhar(const QString& passo) {
    // Drops the bytes so the next job does not begin with this one's; a retry must write
    // everything again.
    m_trabalho.clear();
    throw ErroDispositivo(QStringLiteral("A fila %1 do CUPS não aceitou o trabalho ao %2: %3").arg(m_fila, passo, erroCups()));
  }
  QString m_fila;
  http_t* m_http = nullptr;
  QByteArray m_trabalho;
};

}  // namespace

std::unique_ptr<CanalDispositivo> criarCanalCups(const QString& fila) { return std::make_unique<CanalCups>(fila); }

}  // namespace dispositivo
