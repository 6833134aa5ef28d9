/*
 * Shifts each character of a password by an amount that grows with its position, then cuts the
 * result to the stored length.
 */
#include "app/permissions/SenhaUsuario.h"

#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/core/Caminhos.h"
#include "platform/core/PaginaCodigo.h"

QString CifrarSenhaUsuario(const QString& texto, const QString& modo, int deslocamento) {
  const bool cifrar = modo == QLatin1String("C");
  QString movido;
  movido.reserve(texto.size());
  for (int i = 0; i < texto.size(); ++i) {
    // The position counts from 1: with offset 2, "AB" in mode "C" moves by 3 and 4 and becomes
    // "DF".
    const int passo = deslocamento + i + 1;
    const int codigo = texto.at(i).unicode() + (cifrar ? passo : -passo);
    // The mask keeps the low 16 bits, so a shift below zero wraps to the top of the range.
    movido.append(QChar(static_cast<char16_t>(codigo & 0xFFFF)));
  }
  return deWindows1252(paraWindows1252(movido).left(6));
}

QString CifrarSenhaUsuario(const QString& texto, const QString& modo) {
  return CifrarSenhaUsuario(texto, modo, ConfiguracaoInstalacao(PastaDoPrograma()).deslocamentoSenha());
}
