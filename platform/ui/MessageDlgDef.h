#pragma once
// The two message boxes with program-specific button captions: the caption of
// each offered button is replaced by the one of its result number, and the
// button whose result is the default one gets the focus.
//   result  MessageDlgDef2   MessageDlgDef3
//   Ok      "NF-e"           "Quantidade"
//   Cancel  "NFC-e"          "NFC-e"
//   Abort   "Abortada"       "Abortada"
//   Retry   "Produtos"       "Produtos"
//   Ignore  "Serviços"       "Serviços"
//   Yes     "NF-e salva"     "Outros"
//   No      "XML"            "Valor"
#include "platform/ui/MessageService.h"

namespace ui {

Button MessageDlgDef2(const QString& text, const QString& caption, Button defaultButton, const Buttons& buttons,
                      Icon kind);
Button MessageDlgDef3(const QString& text, const QString& caption, Button defaultButton, const Buttons& buttons,
                      Icon kind);

// The captions and hints each of the two uses, in result order.
QList<ButtonText> messageDlgDef2Texts();
QList<ButtonText> messageDlgDef3Texts();

}  // namespace ui
