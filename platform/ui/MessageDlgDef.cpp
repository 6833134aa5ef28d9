/*
 * Shows message boxes whose standard buttons carry other captions. Each public function joins the
 * caller's request with its own caption table and passes both to the message service through one
 * shared helper. The answer is still a plain Button result, so the caller must read it by the
 * table used: Yes means "NF-e salva" in one box and "Outros" in the other.
 */
#include "platform/ui/MessageDlgDef.h"

namespace ui {

namespace {
Button showRelabelled(const QString& text, const QString& caption, Button defaultButton, const Buttons& buttons,
                      Icon kind, QList<ButtonText> texts) {
  MessageRequest r;
  r.text = text;
  r.caption = caption;
  r.icon = kind;
  r.buttons = buttons;
  r.defaultButton = defaultButton;
  // The tables cover more results than a box may offer; the Qt service looks up captions only for
  // the offered buttons, so the other entries have no effect.
  r.relabel = std::move(texts);
  return messages().message(r);
}
}  // namespace

// Each entry holds result, caption and hint; an empty hint gives the button an empty tooltip.
QList<ButtonText> messageDlgDef2Texts() {
  return {
      {Button::Ok, QStringLiteral("NF-e"), {}},
      {Button::Cancel, QStringLiteral("NFC-e"), {}},
      {Button::Abort, QStringLiteral("Abortada"), {}},
      {Button::Retry, QStringLiteral("Produtos"), {}},
      {Button::Ignore, QStringLiteral("Serviços"), {}},
      {Button::Yes, QStringLiteral("NF-e salva"),
       QStringLiteral("Importar a NF-e salva neste computador. (Opção disponivel somente para NF-e)")},
      {Button::No, QStringLiteral("XML"),
       QStringLiteral("Importar a nota fiscal do Xml de distribuição. (Opção disponivel somente para NF-e e NFC-e)")},
  };
}

QList<ButtonText> messageDlgDef3Texts() {
  return {
      {Button::Ok, QStringLiteral("Quantidade"), QStringLiteral("Complementar a quantidade de algun item da nota fiscal.")},
      {Button::Cancel, QStringLiteral("NFC-e"), {}},
      {Button::Abort, QStringLiteral("Abortada"), {}},
      {Button::Retry, QStringLiteral("Produtos"), {}},
      {Button::Ignore, QStringLiteral("Serviços"), {}},
      {Button::Yes, QStringLiteral("Outros"), QStringLiteral("Complementar impostos, frete, seguro ou outras despesas.")},
      {Button::No, QStringLiteral("Valor"), QStringLiteral("Complementar o valor da nota fiscal.")},
  };
}

Button MessageDlgDef2(const QString& text, const QString& caption, Button defaultButton, const Buttons& buttons,
                      Icon kind) {
  return showRelabelled(text, caption, defaultButton, buttons, kind, messageDlgDef2Texts());
}

// Differs from MessageDlgDef2 only in the texts of Ok, Yes and No.
Button MessageDlgDef3(const QString& text, const QString& caption, Button defaultButton, const Buttons& buttons,
                      Icon kind) {
  return showRelabelled(text, caption, defaultButton, buttons, kind, messageDlgDef3Texts());
}

}  // namespace ui
