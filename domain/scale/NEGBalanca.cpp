/*
 * Maps the configured texts to the scale component and keeps its exceptions away from the screens:
 * a port that does not open becomes a message and false, an unreadable weight becomes a text.
 * configurarBalanca fills in model, serial parameters, port and log file and comes first;
 * abrirPorta then activates the component and fechaPorta deactivates it.
 */
#include "domain/scale/NEGBalanca.h"

#include "platform/ui/MessageService.h"

#include <QDir>
#include <stdexcept>

using balanca::TModeloBalanca;

bool TNEGBalanca::configurarBalanca(balanca::TFxBAL& bal, const QString& marca, const QString& porta,
                                    const QString& velocidade) {
  const QString maiusculas = marca.toUpper();
  // The full Toledo names are tested before the six-letter prefix, which would otherwise take
  // TOLEDO2090 for a plain balToledo. A brand that matches nothing leaves Modelo as it was.
  if (marca == QLatin1String("FILIZOLA") || marca == QLatin1String("UPX")) bal.Modelo = TModeloBalanca::balFilizola;
  else if (maiusculas == QLatin1String("TOLEDO2090")) bal.Modelo = TModeloBalanca::balToledo2090;
  else if (maiusculas == QLatin1String("TOLEDO2180")) bal.Modelo = TModeloBalanca::balToledo2180;
  else if (maiusculas.left(6) == QLatin1String("TOLEDO")) bal.Modelo = TModeloBalanca::balToledo;
  else if (maiusculas == QLatin1String("URANO")) bal.Modelo = TModeloBalanca::balUrano;
  bal.Device.controle = balanca::Controle::Nenhum;
  bal.Device.paridade = balanca::Paridade::Nenhuma;
  bal.Device.bitsParada = 1;
  bal.Device.bitsDados = 8;
  bool ok = false;
  const int baud = velocidade.trimmed().toInt(&ok);
  if (!ok)
    throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido.").arg(velocidade).toStdString());
  bal.Device.velocidade = baud;
  bal.Device.porta = porta;
  bal.ArqLOG = QDir::current().filePath(QStringLiteral("LogBalanca.Text"));
  return false;
}

bool TNEGBalanca::abrirPorta(balanca::TFxBAL& bal) {
  if (bal.Ativo()) return true;
  try {
    bal.Ativar();
    return true;
  } catch (const std::exception&) {
    ui::MessageRequest m;
    m.text = QStringLiteral("Erro ao abrir a porta da balança.");
    m.caption = ui::captions::atencao();
    m.icon = ui::Icon::Warning;
    m.buttons = {ui::Button::Ok};
    ui::messages().message(m);
    return false;
  }
}

bool TNEGBalanca::fechaPorta(balanca::TFxBAL& bal) {
  bal.Desativar();
  return false;
}

QString TNEGBalanca::lerPeso(balanca::TFxBAL& bal) {
  try {
    // QString::number writes a point whatever the system locale, hence the replacement: 1.5
    // becomes 1,500.
    return QString::number(bal.LePeso(2000), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
  } catch (const std::exception&) {
    // The caller cannot tell this answer from an empty scale.
    return QStringLiteral("0,000");
  }
}
