#include "app/program/JanelasItemPrograma.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "app/shell/TPrincipal.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "emission/saving/CreditoVenda.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "sale/dialogs/JanelasDaVenda.h"
#include "sale/dialogs/TFrmLiberaVendas.h"
#include "sale/state/ConfiguracaoInstalacao.h"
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

// The login's rights, the supervisor release and the store's discount limit.
class DireitosPrincipal : public DireitosNota {
 public:
  DireitosPrincipal(TPrincipal& p, db::Connection& c) : m_p(p), m_c(c) {}
  bool temPermissao(int tag) override { return UsuarioTemPermissao(QString::number(tag), QStringLiteral("V")); }
  std::optional<int> liberar(int tag, const QString& titulo) override {
    int liberador = 0;
    try {
      if (!TfrmVerificarPermissao::verificar(&m_p, m_c, QString::number(tag), titulo, m_p.vNomeUsuario, liberador))
        return std::nullopt;
    } catch (const std::exception& e) {
      ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
      return std::nullopt;
    }
    return liberador;
  }
  double percentualMaximoDesconto() override {
    try {
      return m_c.query(QStringLiteral("SELECT dsPorcDesconto FROM configuracao")).scalar().toDouble();
    } catch (const std::exception&) {
      return 0;  // no limit read: every discount asks for the above-limit right
    }
  }
  bool notaDeVenda() override { return m_p.isNotaDeVenda(); }

 private:
  TPrincipal& m_p;
  db::Connection& m_c;
};

}  // namespace

struct JanelasItemPrograma::Dados {
  Dados(TPrincipal& p, db::Connection& c, const Servicos& s)
      : grade(p), direitos(p, c), impostos(c, p, s.dialogos), consultas(c),
        janelas(ambiente(p, c, s, impostos, grade)) {}
  static AmbienteJanelas ambiente(TPrincipal& p, db::Connection& c, const Servicos& s, ImpostosItem& i, NavegacaoGrade& g) {
    AmbienteJanelas a(p.estado, c, p);
    a.dialogos = s.dialogos;
    a.impostos = &i;
    a.grade = &g;
    a.direitos = nullptr;
    a.pasta = PastaDoPrograma();
    return a;
  }
  GradePrincipal grade;
  DireitosPrincipal direitos;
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
  a.cancelarItem = [p](int numero) { return p->itens().cancelamento.cancelarItem(numero); };
  Dados* d = m_d.get();
  a.calcularTotaisTributos = [p, d] {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    TotaisNota(motor).calcularTotaisTributos();
  };
  a.baseCalculoICMS = [p, d](const TItemNF& item, bool calculoPeloPrecoTotal) {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    return motor.getBaseCalculoICMS(item, calculoPeloPrecoTotal);
  };
  a.direitos = &d->direitos;
  a.aplicarDescontoNota = [p, d](double percentual) {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    motor.recalcularPrecoUnitarioItens(percentual);
    motor.recalcularDifal();
    TotaisNota(motor).calcularTotaisNF(percentual);
  };
  principal.usarVizinhosItens(&m_d->janelas, nullptr, nullptr, nullptr);
}

JanelasItemPrograma::~JanelasItemPrograma() = default;

AmbienteJanelas& JanelasItemPrograma::ambiente() { return m_d->janelas.ambiente(); }
JanelasItem& JanelasItemPrograma::janelas() { return m_d->janelas; }

DialogosItemPrograma::DialogosItemPrograma(db::Connection& conexao, ServicosDialogos& anteriores)
    : m_c(conexao), m_anteriores(anteriores) {}

DialogosItemPrograma::~DialogosItemPrograma() { esquecerDeclaracao(); }

void DialogosItemPrograma::definirPrincipal(TPrincipal& principal) {
  m_principal = &principal;
  if (auto* caixa = principal.findChild<QCheckBox*>(QStringLiteral("chkImportacao")))
    QObject::connect(caixa, &QCheckBox::toggled, caixa, [this](bool marcada) {
      if (!marcada) esquecerDeclaracao();
    });
}

void DialogosItemPrograma::esquecerDeclaracao() { delete m_declaracao.data(); }

void DialogosItemPrograma::liberarJanelasDaVenda() {
  esquecerDeclaracao();
  m_anteriores.liberarJanelasDaVenda();
}

void DialogosItemPrograma::mostrarDeclaracaoImportacao() {
  if (!m_principal) return m_anteriores.mostrarDeclaracaoImportacao();
  try {
    if (!m_declaracao) {
      TPrincipal* p = m_principal;
      m_declaracao = new TfrmDeclaracaoImportacao(m_c, [p] { return p->estado.dest.get(); }, p);
    }
    m_declaracao->edtnrDI->setFocus();  // each opening starts at the declaration number
    ui::runModal(*m_declaracao);
  } catch (const std::exception& e) {
    esquecerDeclaracao();
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

std::optional<DeclaracaoImportacaoTela> DialogosItemPrograma::declaracaoImportacao() const {
  if (!m_declaracao) return std::nullopt;
  return m_declaracao->declaracao();
}

namespace {

class JanelaLiberacaoVenda : public IJanelaLiberacao {
 public:
  JanelaLiberacaoVenda(db::Connection& c, LiberacaoDaVenda l, QWidget* dono) : m_janela(c, std::move(l), dono) {}
  void preencher(const Posicao& p) override {
    m_janela.preencher({p.cliente, p.limite, p.aVencer, p.saldoDevedor, p.chequesPre, p.chequesDevolvidos, p.emAtraso,
                        p.aFaturar});
  }
  void mostrarModal() override { ui::runModal(m_janela); }
  bool permissaoLiberada() const override { return m_janela.permissaoLiberada(); }

 private:
  TFrmLiberaVendas m_janela;
};

}  // namespace

std::function<std::unique_ptr<IJanelaLiberacao>()> janelaLiberacaoVenda(db::Connection& conexao,
                                                                        TPrincipal& principal) {
  return [&conexao, &principal]() -> std::unique_ptr<IJanelaLiberacao> {
    LiberacaoDaVenda l;
    l.usuarioLogado = principal.vNomeUsuario;
    l.codigoUsuario = principal.estado.vCodigoOperador;
    l.direito = ArquivoIni(ConfiguracaoInstalacao(PastaDoPrograma()).arquivo())
                    .lerTexto(QStringLiteral("Senhas"), QStringLiteral("DireitoLiberarVenda"), QStringLiteral("615"));
    l.cifrarSenha = [](const QString& s) { return CifrarSenhaUsuario(s, QStringLiteral("C")); };
    return std::make_unique<JanelaLiberacaoVenda>(conexao, std::move(l), &principal);
  };
}
