#pragma once
// The program entry: splash, data module, main form with its start-up steps, login window, then
// the message loop. Reads no arguments; every file is found from the program's folder.
#include <QString>

#include <functional>
#include <memory>

#include "app/program/JanelaLogin.h"

class TDModulo;
class VisaoCriarIniSQL;

int executarPrograma(int argc, char* argv[]);

// The same, once the application object exists, with its pieces given (tests give their own).
struct EntradaPrograma {
  QString pasta;
  TDModulo* modulo = nullptr;
  VisaoCriarIniSQL* visaoConexao = nullptr;
  std::function<std::unique_ptr<JanelaLogin>(TPrincipal&)> criarLogin;
  int intervaloAtualizacaoMs = 60000;
};
int executarEntrada(const EntradaPrograma& entrada);
