// The slip printer paints with Qt Gui: the application object exists before any test runs.
#include <QGuiApplication>

namespace {
int argc = 1;
char nome[] = "boleto_print_tests";
char *argv[] = {nome, nullptr};
// Kept to the end of the process, as Qt's own teardown order asks.
QGuiApplication *const aplicacao = new QGuiApplication(argc, argv);
} // namespace
