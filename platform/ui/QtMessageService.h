#pragma once
// The real message service: QMessageBox, QInputDialog and QDialog::exec.
#include <memory>

#include "platform/ui/MessageService.h"

class QMessageBox;
class QInputDialog;
class QWidget;

namespace ui {

class QtMessageService : public MessageService {
 public:
  // The boxes are built in the style of the program and shown modally; exposed
  // so their construction can be checked without showing them.
  static std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
  static std::unique_ptr<QInputDialog> buildInputDialog(const InputRequest& request, QWidget* parent = nullptr);
  // The result of a box closed without a button (Escape, close box).
  static Button closeResult(const MessageRequest& request);

 protected:
  Button showMessage(const MessageRequest& request) override;
  std::optional<QString> showInput(const InputRequest& request) override;
  int showModal(QDialog& dialog) override;
};

}  // namespace ui
