#include "app/program/JanelasItemPrograma.h"

#include <QTableWidget>

#include "app/shell/TPrincipal.h"
#include "platform/core/Caminhos.h"
#include "sale/dialogs/JanelasDaVenda.h"
#include "sale/taxes/ConsultasTributariasBanco.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/totals/TotaisNota.h"

namespace {

// The main form's item grids as the editor walks them.
class GradePrincipal : public NavegacaoGrade {
 public:
  explicit GradePrincipal(TPrincipal& p) : m_p(p) {}
  int linhaAtual(int aba) const override { return grade(aba)->currentRow() + 1; }
  int totalDeLinhas(int aba) const override { return grade(aba)->rowCount() + 1; }
  void selecionarLinha(int aba, int linha) override { grade(aba)->setCurrentCell(linha - 1, 0); }

 private:
  QTableWidget* grade(int aba) const { return aba == EstadoPrincipal::AbaNFC ? m_p.sgProdutosC : m_p.sgProdutosE; }
  TPrincipal& m_p;
};

}  // namespace

struct JanelasItemPrograma::Dados {
  Dados(TPrincipal& p, db::Connection& c, const Servicos& s)
      : grade(p), impostos(c, p, s.dialogos), consultas(c),
        janelas(ambiente(p, c, s, impostos, grade)) {}
  static AmbienteJanelas ambiente(TPrincipal& p, db::Connection& c, const Servicos& s, ImpostosItem& i, NavegacaoGrade& g) {
    AmbienteJanelas a(p.estado, c, p);
    a.dialogos = s.dialogos;
    a.impostos = &i;
    a.grade = &g;
    a.pasta = PastaDoPrograma();
    return a;
  }
  GradePrincipal grade;
  ImpostosDoMotor impostos;
  ConsultasTributariasBanco consultas;
  JanelasDaVenda janelas;
};

JanelasItemPrograma::JanelasItemPrograma(TPrincipal& principal, db::Connection& conexao, const Servicos& servicos)
    : m_d(std::make_unique<Dados>(principal, conexao, servicos)) {
  AmbienteJanelas& a = m_d->janelas.ambiente();
  TPrincipal* p = &principal;
  a.preencherEditor = [p](int aba, int linha) { return p->itens().editor.preencherFormEditarItemComItemSelecionado(aba, linha); };
  a.calcularTotaisNF = [p](double desconto) { p->itens().montagem.recalcularTotais(desconto); };
  Dados* d = m_d.get();
  a.calcularTotaisTributos = [p, d] {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    TotaisNota(motor).calcularTotaisTributos();
  };
  principal.usarVizinhosItens(&m_d->janelas, nullptr, nullptr, nullptr);
}

JanelasItemPrograma::~JanelasItemPrograma() = default;

AmbienteJanelas& JanelasItemPrograma::ambiente() { return m_d->janelas.ambiente(); }
JanelasItem& JanelasItemPrograma::janelas() { return m_d->janelas; }
