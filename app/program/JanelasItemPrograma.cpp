/*
 * Joins the sale's item windows and extra-data dialogs to the main form. JanelasItemPrograma owns
 * the item windows, fills their environment with callbacks to the form, the tax engine and the
 * operator's rights, and runs the additional-data window over a note it composes on request.
 * DialogosItemPrograma stands in front of an earlier ServicosDialogos and passes calls on while it
 * has no main form. Dialogs are created on first use and stay alive after closing, because the
 * note reads their fields later; releasing the sale's windows deletes them.
 */
#include "app/program/JanelasItemPrograma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "app/permissions/Permissoes.h"
#include "app/permissions/SenhaUsuario.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/shell/TPrincipal.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "emission/receipts/RodapeDanfce.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGPessoa.h"
#include "emission/assembly/MontagemCabecalho.h"
#include "sale/dialogs/ConsultasDadosAdicionais.h"
#include "sale/totals/SomasItens.h"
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
  // Any tab other than AbaNFC is answered with the NF-e grid.
  QTableWidget* grade(int aba) const { return aba == EstadoPrincipal::AbaNFC ? m_p.sgProdutosC : m_p.sgProdutosE; }
  TPrincipal& m_p;
};

// The login's rights, the supervisor release and the store's discount limit.
class DireitosPrincipal : public DireitosNota {
 public:
  DireitosPrincipal(TPrincipal& p, db::Connection& c) : m_p(p), m_c(c) {}
  bool temPermissao(int tag) override { return UsuarioTemPermissao(QString::number(tag), QStringLiteral("V")); }
  // Gives the code of the user who released the operation. A refusal and an error both give
  // nullopt, the error after its message, so the caller treats each as not released.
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
      return PercentualMaximoDesconto(m_c);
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

// Member order matters: janelas is built from impostos and grade, so it is declared after them and
// destroyed before them.
struct JanelasItemPrograma::Dados {
  Dados(TPrincipal& p, db::Connection& c, const Servicos& s)
      : grade(p), direitos(p, c), impostos(c, p, s.dialogos), consultas(c),
        janelas(ambiente(p, c, s, impostos, grade)) {}
  // Static because it runs in the initialiser list, before the object is complete. It sets only
  // what exists by then; the rights and the callbacks are added in the constructor of
  // JanelasItemPrograma.
  static AmbienteJanelas ambiente(TPrincipal& p, db::Connection& c, const Servicos& s, ImpostosItem& i, NavegacaoGrade& g) {
    AmbienteJanelas a(p.estado, c, p);
    a.dialogos = s.dialogos;
    a.impostos = &i;
    a.grade = &g;
    a.direitos = nullptr;
    a.pasta = PastaDoPrograma();
    return a;
  }
  TPrincipal* principal = nullptr;
  db::Connection* conexao = nullptr;
  ServicosDialogos* dialogos = nullptr;
  ProgramaDadosAdicionais programa;
  // The window is a child of the main form, which may delete it first; the QPointer then turns
  // null instead of dangling.
  QPointer<TFrmObs> obs;
  GradePrincipal grade;
  DireitosPrincipal direitos;
  ImpostosDoMotor impostos;
  ConsultasTributariasBanco consultas;
  JanelasDaVenda janelas;
};

// Completes the environment that Dados could only begin. The callbacks keep pointers to the form
// and to Dados and look the sale up when called, so they follow its current content.
JanelasItemPrograma::JanelasItemPrograma(TPrincipal& principal, db::Connection& conexao, const Servicos& servicos)
    : m_d(std::make_unique<Dados>(principal, conexao, servicos)) {
  m_d->principal = &principal;
  m_d->conexao = &conexao;
  m_d->dialogos = servicos.dialogos;
  AmbienteJanelas& a = m_d->janelas.ambiente();
  TPrincipal* p = &principal;
  a.preencherEditor = [p](int aba, int linha) { return p->itens().editor.preencherFormEditarItemComItemSelecionado(aba, linha); };
  a.calcularTotaisNF = [p](double desconto) { p->itens().montagem.recalcularTotais(desconto); };
  a.cancelarItem = [p](int numero) { return p->itens().cancelamento.cancelarItem(numero); };
  Dados* d = m_d.get();
  // Context and engine are made anew on each call, so changed items, totals or recipient are taken
  // into account and nothing has to be invalidated.
  a.calcularTotaisTributos = [p, d] {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    TotaisNota(motor).calcularTotaisTributos();
  };
  // Same fresh engine as for the tax totals, asked for the base of one item.
  a.baseCalculoICMS = [p, d](const TItemNF& item, bool calculoPeloPrecoTotal) {
    ContextoTributario ctx = d->impostos.contexto(p->estado);
    MotorTributario motor(ctx, p->estado.listas, p->estado.totaisNF, d->consultas);
    return motor.getBaseCalculoICMS(item, calculoPeloPrecoTotal);
  };
  a.direitos = &d->direitos;
  a.limparMemoFormularioObservacao = [this] { limparMemoDadosAdicionais(); };
  a.aplicarDescontoNota = [p, d](double percentual) { d->impostos.aplicarDescontoNota(p->estado, percentual); };
  // Handed to the form last, when the environment has its callbacks.
  principal.usarVizinhosItens(&m_d->janelas, nullptr, nullptr, nullptr);
}

// The form is the window's parent and would keep it alive, yet the window holds a callback on this
// object, so it has to go first.
JanelasItemPrograma::~JanelasItemPrograma() { liberarDadosAdicionais(); }

void JanelasItemPrograma::definirDadosAdicionais(ProgramaDadosAdicionais p) { m_d->programa = std::move(p); }

// Deleting a null pointer does nothing, so this may be called at any time. Afterwards the QPointer
// is null and the next opening builds a new window.
void JanelasItemPrograma::liberarDadosAdicionais() { delete m_d->obs.data(); }

// Empties the memo alone and leaves the other fields; without a window there is nothing to clear.
void JanelasItemPrograma::limparMemoDadosAdicionais() {
  if (m_d->obs) m_d->obs->MemoAdd->clear();
}

// Opens the window modally and tells whether the operator confirmed. The window is built at the
// first opening and reused afterwards, with the data of the current sale passed again through
// TelaObs each time.
bool JanelasItemPrograma::mostrarDadosAdicionais(EstadoPrincipal& e) {
  Dados& d = *m_d;
  TPrincipal& p = *d.principal;
  // A callback that was not set counts as "not a service note".
  const bool servico = d.programa.servico && d.programa.servico();
  const int natureza = d.dialogos ? d.dialogos->naturezaOperacao() : -1;
  try {
    if (!d.obs) {
      AmbienteObs a{d.programa.textoTributos, d.programa.visualizarDanfe};
      // Decided only when the window is created; a reused window keeps this choice until
      // liberarDadosAdicionais removes it.
      const bool papel = servico || (d.programa.tipoNF && d.programa.tipoNF() == QLatin1String("0"));
      d.obs = new TFrmObs(*d.conexao, std::move(a), natureza, papel, &p);
    }
    TFrmObs& f = *d.obs;
    if (e.isNFC) {
      // An NFC-e takes no order number here: the field is disabled and its background takes the
      // tooltip's base colour, so that it looks locked.
      f.edtNumeroPedido->setEnabled(false);
      QPalette cor = f.edtNumeroPedido->palette();
      cor.setColor(QPalette::Base, cor.color(QPalette::ToolTipBase));
      f.edtNumeroPedido->setPalette(cor);
    }
    if (servico) f.setWindowTitle(QStringLiteral("Dados Adicionais da NFS-e"));
    TelaObs t;
    t.isNFC = e.isNFC;
    t.abaNFe = p.abaAtiva() == EstadoPrincipal::AbaNFE;
    t.servico = servico;
    t.natureza = natureza;
    t.tipo = d.dialogos ? d.dialogos->tipoDeLancamento() : -1;
    // Needs both amounts: an FCP value of 10 with a discount of 0 gives false, and so does a sale
    // without totals.
    t.fcpComDesconto = e.totaisNF && e.totaisNF->_vFCP > 0 && e.totaisNF->_pDesconto > 0;
    // Passed as a function, so the note is composed when the window asks for it and reflects the
    // sale at that moment.
    t.nota = [this] { return notaDadosAdicionais(); };
    f.inicializarTela(t);
    ui::runModal(f);
    if (p.isVisible()) p.activateWindow();  // the main window takes the keys back
    return f.confirmouObservacao;
  } catch (const std::exception& x) {
    // The window may be half prepared, so it is dropped before the message and the next opening
    // starts from a new one.
    liberarDadosAdicionais();
    ui::error(QString::fromUtf8(x.what()), ui::captions::erro());
    return false;
  }
}

// The part of observacaoDaNota that the dialog services offer; all fields keep their initial
// values when there is no window.
ServicosDialogos::DadosAdicionais JanelasItemPrograma::dadosAdicionais() const {
  ServicosDialogos::DadosAdicionais d;
  if (const std::optional<ObservacaoDaTela> o = observacaoDaNota()) {
    d.linhas = o->linhas;
    d.comTributos = o->comTributos;
    d.tributos = o->tributos;
  }
  return d;
}

// Reads the fields of the closed window. No value means it was not opened or was released, which
// differs from one opened and left blank. The nature list is tested with isHidden, since isVisible
// would be false for every field once the window is closed.
std::optional<ObservacaoDaTela> JanelasItemPrograma::observacaoDaNota() const {
  const TFrmObs* f = m_d->obs.data();
  if (!f) return std::nullopt;
  ObservacaoDaTela o;
  o.linhas = f->linhas();
  o.comTributos = f->chkTributos->isChecked();
  o.tributos = f->edtTributos->text();
  o.numeroPedido = f->edtNumeroPedido->text();
  // The list is hidden when the registry has no nature of the note's kind.
  if (!f->cbbNaturezaDanfe->isHidden()) o.naturezaDanfe = f->cbbNaturezaDanfe->currentText().trimmed();
  return o;
}

AmbienteJanelas& JanelasItemPrograma::ambiente() { return m_d->janelas.ambiente(); }
JanelasItem& JanelasItemPrograma::janelas() { return m_d->janelas; }

// The earlier services are kept by reference and must outlive this object.
DialogosItemPrograma::DialogosItemPrograma(db::Connection& conexao, ServicosDialogos& anteriores)
    : m_c(conexao), m_anteriores(anteriores) {}

DialogosItemPrograma::~DialogosItemPrograma() { esquecerDeclaracao(); }

// Until this is called the dialogs go to the earlier services. Unticking the import box discards
// the declaration, so its data no longer reach the note. The box is the connection's context, so
// the link ends with it; the handler uses this object, which must exist as long as the box can be
// toggled.
void DialogosItemPrograma::definirPrincipal(TPrincipal& principal) {
  m_principal = &principal;
  if (auto* caixa = principal.findChild<QCheckBox*>(QStringLiteral("chkImportacao")))
    QObject::connect(caixa, &QCheckBox::toggled, caixa, [this](bool marcada) {
      if (!marcada) esquecerDeclaracao();
    });
}

void DialogosItemPrograma::devolverTeclas() {
  // Nothing else gives the main window the keys back once a window of its own closed.
  if (m_principal && m_principal->isVisible()) m_principal->activateWindow();
}

void DialogosItemPrograma::esquecerDeclaracao() { delete m_declaracao.data(); }

// Called when the sale's windows are to be forgotten: its own first, then the additional data if a
// callback was given, then those of the earlier services. Windows that were not opened are null,
// and deleting them does nothing.
void DialogosItemPrograma::liberarJanelasDaVenda() {
  esquecerDeclaracao();
  delete m_hospitalar.data();
  delete m_obsNFCe.data();
  if (liberarDadosAdicionais) liberarDadosAdicionais();
  m_anteriores.liberarJanelasDaVenda();
}

void DialogosItemPrograma::mostrarDeclaracaoImportacao() {
  if (!m_principal) return m_anteriores.mostrarDeclaracaoImportacao();
  try {
    if (!m_declaracao) {
      TPrincipal* p = m_principal;
      // The recipient is fetched through a callback, so a window kept open across changes reads
      // the sale's current one, or null when there is none.
      m_declaracao = new TfrmDeclaracaoImportacao(m_c, [p] { return p->estado.dest.get(); }, p);
    }
    m_declaracao->edtnrDI->setFocus();  // each opening starts at the declaration number
    ui::runModal(*m_declaracao);
    devolverTeclas();
  } catch (const std::exception& e) {
    // A window that failed is discarded before the message, so the next opening builds it again.
    esquecerDeclaracao();
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

// The window is built once over the sale's hospital data and then reused; whether the choices may
// be changed is applied again at every opening.
void DialogosItemPrograma::mostrarDadosHospitalares(EstadoPrincipal& estado, bool escolhas) {
  if (!m_principal) return m_anteriores.mostrarDadosHospitalares(estado, escolhas);
  try {
    if (!m_hospitalar) m_hospitalar = new TFrmDadosCliente_Baixa(m_c, estado.hospitalar, m_principal);
    m_hospitalar->habilitarEscolhas(escolhas);
    // Each opening starts at the first box the operator may fill.
    (escolhas ? static_cast<QWidget*>(m_hospitalar->CbxPaciente) : m_hospitalar->edtAtendimento)->setFocus();
    ui::runModal(*m_hospitalar);
    devolverTeclas();
  } catch (const std::exception& e) {
    // Clears the QPointer too, so a failed window is not reused.
    delete m_hospitalar.data();
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

void DialogosItemPrograma::mostrarObservacaoNFCe(EstadoPrincipal& estado) {
  if (!m_principal) return m_anteriores.mostrarObservacaoNFCe(estado);
  if (!m_obsNFCe) m_obsNFCe = new TFrmObsNFCe(estado.observacaoNFCe, m_principal);
  ui::runModal(*m_obsNFCe);
  devolverTeclas();
}

// Has a value from the first opening of the declaration window until it is discarded, whether or
// not the fields were filled.
std::optional<DeclaracaoImportacaoTela> DialogosItemPrograma::declaracaoImportacao() const {
  if (!m_declaracao) return std::nullopt;
  return m_declaracao->declaracao();
}

// The window's figures come first; without a window the earlier services answer.
std::optional<ServicosDialogos::CustosDeclaracao> DialogosItemPrograma::custosDeclaracao() {
  const std::optional<DeclaracaoImportacaoTela> d = declaracaoImportacao();
  if (!d) return m_anteriores.custosDeclaracao();
  // Filled by position: the six values must stay in the field order of CustosDeclaracao.
  return CustosDeclaracao{d->capatazia, d->siscomex, d->vlAFRMM, d->armazenagem, d->totalBcIcms, d->icmsRecolhido};
}

// Copies the declaration into the type the note uses. Unlike custosDeclaracao it does not ask the
// earlier services: no window means no declaration.
std::optional<DeclaracaoDaTela> DialogosItemPrograma::declaracaoDaNota() const {
  const std::optional<DeclaracaoImportacaoTela> d = declaracaoImportacao();
  if (!d) return std::nullopt;
  DeclaracaoDaTela n;
  n.nDI = d->nDI;
  n.localDesembaraco = d->localDesembaraco;
  n.ufDesembaraco = d->ufDesembaraco;
  n.vlAFRMM = d->vlAFRMM;
  n.cnpj = d->cnpj;
  n.ufTerceiro = d->ufTerceiro;
  n.exportador = d->exportador;
  n.fabricante = d->fabricante;
  n.dataDI = d->dataDI;
  n.dataDesembaraco = d->dataDesembaraco;
  n.via = d->via;
  n.intermediacao = d->intermediacao;
  return n;
}

namespace {

// Adapts the release window to the interface the sale works with, so that code needs no knowledge
// of the widget.
class JanelaLiberacaoVenda : public IJanelaLiberacao {
 public:
  JanelaLiberacaoVenda(db::Connection& c, LiberacaoDaVenda l, QWidget* dono) : m_janela(c, std::move(l), dono) {}
  void preencher(const Posicao& p) override {
    // Built by position, so the order must match the window's own structure; two amounts swapped
    // here would still compile.
    m_janela.preencher({p.cliente, p.limite, p.aVencer, p.saldoDevedor, p.chequesPre, p.chequesDevolvidos, p.emAtraso,
                        p.aFaturar});
  }
  void mostrarModal() override { ui::runModal(m_janela); }
  bool permissaoLiberada() const override { return m_janela.permissaoLiberada(); }

 private:
  TFrmLiberaVendas m_janela;
};

}  // namespace

// Returns a factory that makes a new window on each call. User, operator code and required right
// are read at that moment, so a change of operator or of the ini is picked up. The connection and
// the form are captured by reference and must outlive the factory.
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

namespace {

// Compares the company with the key stored for the rule, ignoring case and blanks around the key:
// " loja1 " matches "LOJA1". An empty key matches nobody, so an unset rule does not apply even
// when vEmpresa is empty.
bool daEmpresa(const EstadoPrincipal& e, const char* regra) {
  const QString chave = TChavesInstalacao::instancia().chaveCliente(QString::fromLatin1(regra)).trimmed();
  return !chave.isEmpty() && chave.toUpper() == e.vEmpresa.toUpper();
}
// For rules that hold for several stores: true when the issuer's CNPJ is in the rule's list.
bool doCnpj(const EstadoPrincipal& e, const char* regra) {
  return TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(regra)).contains(e.cnpjEmitente);
}

// The customer rules of the additional data: company keys by name, store CNPJ lists by rule.
RegrasDadosAdicionais regrasDadosAdicionais(const EstadoPrincipal& e) {
  RegrasDadosAdicionais r;
  const TChavesInstalacao& c = TChavesInstalacao::instancia();
  r.acordo4 = daEmpresa(e, "AcordoIcms4");
  // The agreement number is read whether or not the rule applies, so it must be used together with
  // its flag.
  r.numeroAcordo4 = c.chaveCliente(QStringLiteral("NumeroAcordoIcms4"));
  r.funruralEmpresa = daEmpresa(e, "Funrural");
  r.funruralCnpj = doCnpj(e, "funruralRetido");
  r.morvek = daEmpresa(e, "Morvek");
  r.atacadista = doCnpj(e, "reducaoAtacadista");
  r.numeroAcordoAtacadista = c.chaveCliente(QStringLiteral("NumeroAcordoAtacadista"));
  r.semSimplesNacional = daEmpresa(e, "SemTextoSimplesNacional");
  r.conserto = daEmpresa(e, "MaterialConserto");
  r.simplesFederais = daEmpresa(e, "SimplesFederais");
  r.observacaoPrevenda = doCnpj(e, "observacaoPrevenda");
  r.mensagensAdicionais = doCnpj(e, "mensagensAdicionais");
  return r;
}

// Lends a list as a read-only pointer while the sale keeps ownership; a list that does not exist
// stays null.
template <class T>
const Lista<T>* lista(const std::unique_ptr<Lista<T>>& l) {
  return l.get();
}

}  // namespace

// Composes afresh everything the additional-data texts depend on. Lists, totals and recipient are
// borrowed from the sale, so the result must not be kept once the sale replaces them. Several
// values are read from the database on each call.
NotaDadosAdicionais JanelasItemPrograma::notaDadosAdicionais() {
  Dados& d = *m_d;
  TPrincipal& p = *d.principal;
  EstadoPrincipal& e = p.estado;
  db::Connection& c = *d.conexao;
  NotaDadosAdicionais n;
  n.itens = lista(e.listas.listaDeItensNF);
  n.totais = e.totaisNF.get();
  n.dest = e.dest.get();
  n.referenciadas = lista(e.listas.listaDeReferenciamento);
  n.cupons = lista(e.listas.listaDeCupons);
  n.prevendas = lista(e.listas.listaDePrevendas);
  n.pedidos = lista(e.listas.listaDePedidos);
  n.mensagensNCM = lista(e.listas.listaDeMensagemNCM);
  n.hospitalar = e.hospitalar.get();
  n.enderecoEntrega = e.enderecoEntrega.get();
  n.vEstado = e.vEstado;
  n.vTipoEmpresa = e.vTipoEmpresa;
  n.tipoAtividade = e.tipoAtividade;
  n.isNFC = e.isNFC;
  n.abaNFe = p.abaAtiva() == EstadoPrincipal::AbaNFE;
  n.servico = d.programa.servico && d.programa.servico();
  n.comprasNet = p.marcado(QStringLiteral("chkComprasNet"));
  n.natureza = d.dialogos ? d.dialogos->naturezaOperacao() : -1;
  n.aliquotaCreditoSimplesNacional = e.aliquotaCreditoSimplesNacional.toDouble();
  n.regras = regrasDadosAdicionais(e);
  // Depends on the recipient's state, so it is looked up only when there is a recipient.
  if (n.dest) n.ieSubstituto = ieSubstitutoNaUF(c, n.dest->_UF);
  if (n.hospitalar) {
    n.nomeConvenio = nomeDaPessoa(c, n.hospitalar->_codigoConvenio);
    n.nomeMedico = nomeDaPessoa(c, n.hospitalar->_codigoMedico);
  }
  n.cstsDaTabela = cstsDaTabela(c);
  // The tax engine's rules over this sale, kept alive for the composition.
  struct Regras {
    ContextoTributario ctx;
    std::optional<MotorTributario> motor;
  };
  // Context and engine share one heap object, and the engine is created only once the context is
  // in its final place. Each rule below holds a copy of the shared pointer, so both live on after
  // this method returns.
  auto r = std::make_shared<Regras>(Regras{d.impostos.contexto(e), std::nullopt});
  r->motor.emplace(r->ctx, e.listas, e.totaisNF, d.consultas);
  n.regraX40 = [r](const TItemNF& i) { return r->motor->entrouNaRegraX40DaMorvek(i); };
  n.regraX20 = [r](const TItemNF& i) { return r->motor->entrouNaRegraX20DaMorvek(i); };
  // Answered once here, while the two rules above are asked later for each item.
  n.calcularSTNaoContribuinte = r->motor->cnpj_Calcular_ST_naoContribuinte();
  if (n.itens) n.descontoConvenioICMS = somas::getValorDescontoConvenioICMS(*n.itens);
  // A reference into n: what is written to it goes out with the result.
  ContextoAgropecuario& a = n.agropecuario;
  a.ufLoja = e.vEstado;
  if (n.dest) {
    a.ufDestinatario = n.dest->_UF;
    a.tipoDestinatario = n.dest->_tipoDestinatario;
  }
  a.aliquotaInterna = e.aliquotaInterna_ICMS;
  a.regraIsencaoBA = daEmpresa(e, "IsencaoGrupo1BA");
  a.regraIsentas = daEmpresa(e, "MercadoriasIsentas");
  a.regraArtigo20 = daEmpresa(e, "IsencaoArtigo20");
  a.regraSementes70 = doCnpj(e, "sementesReducao70");
  a.regraAgropecuaria = r->motor->regraDeAgropecuaria();
  // The messages need further queries, so they are read only for the stores on the rule's list.
  // This block can also change the sale, by filling in its chosen customer.
  if (n.regras.mensagensAdicionais) {
    // The sale's customer, loaded by the recipient's code when none was chosen, stays chosen.
    if (!e.clienteSelecionado && n.dest) e.clienteSelecionado = TNEGCliente::getCliente(c, n.dest->_CODIGO.toInt(), false);
    // Collects product codes only; services and empty entries are skipped.
    QList<int> produtos;
    if (n.itens)
      for (const auto& i : *n.itens)
        if (i && i->_isProduto) produtos << i->_codigo.toInt();
    // Still without a customer after the attempt to load one, the note simply gets no such
    // messages.
    if (e.clienteSelecionado) n.mensagensAdicionais = GetListaMensagens(c, *e.clienteSelecionado, produtos);
  }
  return n;
}

// Gives an empty text when there are no settings or no totals. Only products go in as items;
// services enter through the ISSQN services total instead, so adding them to the list would count
// them twice.
QString textoTributosDaVenda(const TConfiguracaoPrincipal* cfg, const EstadoPrincipal& e) {
  if (!cfg || !e.totaisNF) return {};
  std::vector<ItemTributos> itens;
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i && i->_isProduto) itens.push_back({i->_NCM, i->_Orig_ICMS, i->_precoTotal});
  // The rate table is lent from the login's settings for this call only.
  return MontarTextoTributosIBPT({cfg->listaIBPT.get(), cfg->tabelaIBPT, {}}, itens, e.totaisNF->_vIssqnServicos,
                                 e.totaisNF->_vTotalNF);
}
