/*
 * Adds a cancellable progress window to the timed wait of the base class. The first `esperar`
 * creates the window, later ones reuse it, and it goes away with this object, so one instance
 * should span one exchange.
 */
#include "documents/options/EsperaComProgresso.h"

#include <QProgressDialog>

EsperaComProgresso::EsperaComProgresso(QWidget* janela) : m_janela(janela) {}
// Defined here because `unique_ptr` needs the complete `QProgressDialog` to delete it, and the
// header only declares that class.
EsperaComProgresso::~EsperaComProgresso() = default;

QString EsperaComProgresso::titulo() { return QStringLiteral("Módulo TEF"); }

bool EsperaComProgresso::esperar(int ms, const QString& texto) {
  if (!m_progresso) {
    // A busy bar: the module gives no measure of how long it takes.
    m_progresso = std::make_unique<QProgressDialog>(texto, QStringLiteral("Cancelar"), 0, 0, m_janela ? m_janela->window() : nullptr);
    m_progresso->setObjectName(QStringLiteral("progressoTEF"));
    m_progresso->setWindowTitle(titulo());
    m_progresso->setWindowModality(Qt::ApplicationModal);
    // Zero drops the delay QProgressDialog otherwise keeps before it appears.
    m_progresso->setMinimumDuration(0);
    QObject::connect(m_progresso.get(), &QProgressDialog::canceled, this, &EsperaComTimer::cancelar);
    m_progresso->show();
  } else if (!texto.isEmpty()) {
    // An empty text keeps the label of the previous wait.
    m_progresso->setLabelText(texto);
  }
  return EsperaComTimer::esperar(ms, texto);
}
