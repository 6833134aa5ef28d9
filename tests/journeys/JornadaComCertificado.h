#pragma once
// A journey in a shop that issues fiscal notes: the login with the certificate's password typed when
// asked, and the waits that answer the boxes the program shows on the way (the cash opening with
// "Não", a due date on a day off kept, the certificate's password, the note's additional data
// confirmed, the DANFE's preview closed, any other box with Return).
#include "journeys/Entrada.h"
#include "platform/core/ArquivoIni.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QDir>

#include <functional>

namespace jornada {

inline const QString kCertificado = QStringLiteral("Certificado digital");
inline const QString kPagamento = QStringLiteral("Formas de Pagamento");
inline const QString kDinheiro = QStringLiteral("Pagamento com Dinheiro");
inline const QString kCrediario = QStringLiteral("Pagamento com Crediário");

class JornadaComCertificado : public PastaNova {
public:
  // The login's boxes answered until the main window is ready; `pronto` tells a ready main window.
  QJsonObject entrar(Programa &p, const std::function<bool(const QJsonObject &)> &pronto) {
    p.teclas(kLogin, QStringLiteral("admin"));
    p.tecla(kLogin, QStringLiteral("Tab"));
    p.teclas(kLogin, QStringLiteral("abc123"));
    p.tecla(kLogin, QStringLiteral("Return"));
    return ate(p, pronto);
  }

  // `semAtivacao`: the window may be ready without being active, as the main window is left once the
  // last modal window closes on the offscreen platform; then no other window may be shown.
  QJsonObject ate(Programa &p, const std::function<bool(const QJsonObject &)> &pronto, bool semAtivacao = false) {
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      const QJsonArray janelas = p.janelas();
      for (const auto &v : janelas) {
        const QJsonObject o = v.toObject();
        m_vistas << o[QStringLiteral("titulo")].toString();
        if (semAtivacao && janelas.size() == 1 && o[QStringLiteral("habilitada")].toBool() && pronto(o)) return o;
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        if (pronto(o)) return o;
        const int serie = o[QStringLiteral("serie")].toInt();
        const QString classe = o[QStringLiteral("classe")].toString();
        const QString titulo = o[QStringLiteral("titulo")].toString();
        if (m_respondidas.contains(serie)) continue;
        if (classe == QStringLiteral("QInputDialog") && titulo == kCertificado) {
          m_respondidas.insert(serie);
          p.teclas(titulo, QStringLiteral("1234"));
          p.tecla(titulo, QStringLiteral("Return"));
        } else if (classe == QStringLiteral("TFrmObs")) {
          // The note's additional data, the last window before the note: confirmed as composed.
          m_respondidas.insert(serie);
          m_avisos << QStringLiteral("dados adicionais: ") + titulo;
          p.tecla(titulo, QStringLiteral("F2"));
        } else if (classe == QStringLiteral("QPrintPreviewDialog")) {
          // The DANFE's preview, as a station without a printer shows it: looked at and closed.
          m_respondidas.insert(serie);
          m_avisos << QStringLiteral("prévia: ") + titulo;
          p.tecla(titulo, QStringLiteral("Escape"));
        } else if (classe == QStringLiteral("QMessageBox")) {
          m_respondidas.insert(serie);
          const QString texto = o[QStringLiteral("texto")].toString();
          m_avisos << texto;
          p.tecla(titulo, resposta(texto));
        }
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << "never ready; shown: " << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString()
                  << " messages: " << m_avisos.join(QStringLiteral(" | ")).toStdString();
    return {};
  }

  // A box's answer: "Não" to the cash opening; "Sim" to a due date on a weekend or holiday, which
  // today's date may bring; the default button to any other.
  static QString resposta(const QString &texto) {
    if (texto.contains(QStringLiteral("abertura de caixa"))) return QStringLiteral("N");
    if (texto.contains(QStringLiteral("não é um dia útil"))) return QStringLiteral("S");
    return QStringLiteral("Return");
  }

  // Cash typed in the payment window (`valor`; empty: what is left to pay), which then offers its confirmation.
  void informarDinheiro(Programa &p, const QString &valor) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F5"));
    p.esperarJanela(kDinheiro);
    p.tecla(kDinheiro, QStringLiteral("Return"));
    if (!valor.isEmpty()) {
      p.tecla(kDinheiro, QStringLiteral("Ctrl+A"));
      p.teclas(kDinheiro, valor);
    }
    p.tecla(kDinheiro, QStringLiteral("F2"));
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) {
                   return o[QStringLiteral("titulo")].toString() == kPagamento &&
                          o[QStringLiteral("foco")].toString() == QStringLiteral("btnConfirmar") &&
                          o[QStringLiteral("focoHabilitado")].toBool();
                 }).isEmpty());
  }

  // Store credit (F7) of what is left to pay, in that many instalments on "2 | BOLETO BANCÁRIO", shown
  // in the payment window as `valor` and confirmed there (F2).
  void crediarioPorBoleto(Programa &p, const QString &parcelas, const QString &valor) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F7"));
    p.esperarJanela(kCrediario);
    ASSERT_EQ(tabularAte(p, kCrediario, QStringLiteral("edtNumParcelas"))[QStringLiteral("foco")].toString(), QStringLiteral("edtNumParcelas"));
    p.tecla(kCrediario, QStringLiteral("Ctrl+A"));
    p.teclas(kCrediario, parcelas);
    ASSERT_EQ(tabularAte(p, kCrediario, QStringLiteral("cbxTipoCobranca"))[QStringLiteral("foco")].toString(), QStringLiteral("cbxTipoCobranca"));
    p.teclas(kCrediario, QStringLiteral("2"));
    p.tecla(kCrediario, QStringLiteral("F2"));
    ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblCrediario"), valor));
    p.tecla(kPagamento, QStringLiteral("F2"));
  }

  // The payment a sale NF-e asks with "Gerar Financeiro" ticked, past its additional data: cash as the window
  // proposes it (what is due), confirmed.
  void pagarNFe(Programa &p) {
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kPagamento; }).isEmpty())
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
    informarDinheiro(p, QString());
    if (HasFatalFailure()) return;
    p.tecla(kPagamento, QStringLiteral("F2"));
  }

  // Waits for the main window with that field focused and empty.
  bool focoEm(Programa &p, const QString &janela, const QString &campo) {
    return !ate(p, [&](const QJsonObject &o) {
              return o[QStringLiteral("titulo")].toString() == janela && o[QStringLiteral("foco")].toString() == campo &&
                     o[QStringLiteral("focoTexto")].toString().isEmpty();
            }).isEmpty();
  }

  // The main window with the item code of either tab focused and empty.
  static bool vendaPronta(const QJsonObject &o) {
    const QString foco = o[QStringLiteral("foco")].toString();
    return o[QStringLiteral("titulo")].toString().startsWith(QStringLiteral("Software:  Quelvar")) &&
           (foco == QStringLiteral("EdtCodigo") || foco == QStringLiteral("edtCodigoC")) &&
           o[QStringLiteral("focoTexto")].toString().isEmpty();
  }

  QSet<int> m_respondidas;
  QStringList m_avisos;
  QSet<QString> m_vistas;  // titles of the windows shown on the way
};

// The station's receipt printer: the double listening on loopback, an ELGINI9 on its port.
inline void ligarImpressoraDeRede(const QString &dados, testsupport::ImpressoraDeTeste &impressora) {
  impressora.iniciarTcp();
  ArquivoIni ini(QDir(dados).filePath(QStringLiteral("Vandrel.ini")));
  ini.gravarTexto(QStringLiteral("IMP_FISCAL"), QStringLiteral("flag"), QStringLiteral("ELGINI9"));
  ini.gravarTexto(QStringLiteral("PORTAIMP"), QStringLiteral("Porta"), impressora.porta());
  ini.gravarTexto(QStringLiteral("PosPrinter"), QStringLiteral("Modelo"), QStringLiteral("2"));
}

} // namespace jornada
