#pragma once
// The sale commands the tax engine carries out for the shell: the recalculation of every item's
// taxes and of the note's totals. Every other command goes to the neighbour given.
#include <functional>

#include "platform/db/Connection.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"
#include "sale/taxes/ContextoTributario.h"

class MotorTributario;
class VisaoTributaria;
struct ExibicaoTotais;
class ServicosDialogos;

class ComandosTributos : public ComandosVenda {
 public:
  ComandosTributos(ComandosVenda& outros, db::Connection& conexao) : m_outros(outros), m_c(conexao) {}

  // Fills the snapshot with what the screen shows (tab, boxes); set by the shell.
  std::function<void(ContextoTributario&)> preencherTela;
  // The screen's boxes and the recipient window, read as the item entry reads them; set by the shell.
  const VisaoTributaria* visao = nullptr;
  // Shows the totals of a run on the NF-e tab's panel; set by the shell.
  std::function<void(const ExibicaoTotais&)> mostrarTotais;
  ServicosDialogos* dialogos = nullptr;

  void executar(ComandoVenda comando, EstadoPrincipal& estado) override;
  void excluirArquivosEspelho() override { m_outros.excluirArquivosEspelho(); }

  // The snapshot of what the sale state and the configuration row hold.
  ContextoTributario contextoDoEstado(const EstadoPrincipal& e);
  void recalcularTributos(EstadoPrincipal& e);
  // The note percentage on every item (the DIFAL too when asked) and the note's totals shown again.
  void aplicarPercentualNota(EstadoPrincipal& e, double percentual, bool difal);
  // A complementary note's typed totals spread over its items.
  void distribuirTotaisNotaComplementar(EstadoPrincipal& e);
  // An ICMS credit note's typed ICMS spread over its items (prices and quantities zeroed), its totals
  // shown again.
  void prepararItensCreditoICMS(EstadoPrincipal& e);

 private:
  void comMotor(EstadoPrincipal& e, const std::function<void(MotorTributario&)>& passo);
  ComandosVenda& m_outros;
  db::Connection& m_c;
};
