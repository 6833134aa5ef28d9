/*
 * Builds the memo lines of a note by running a fixed series of rule methods over one snapshot.
 * Each rule appends to the shared line list when its conditions hold, and some leave flags or sums
 * that later rules read. The order therefore matters: the item passes collect the credit and the
 * totals per tax situation first, then the markers in the collected lines are replaced, and the
 * closing texts are added after that. Missing lists, totals or recipient count as empty, so the
 * rules that depend on them write nothing or work with the default totals.
 */
#include "sale/dialogs/DadosAdicionais.h"

#include <QHash>

#include <algorithm>

#include "platform/core/NumeroBr.h"

namespace {

// Both overloads give two decimals, so amounts read the same whether they are held as double or
// Currency.
QString valor(double v) { return formatarNumeroBr(v, 2, false); }
QString valor(Currency v) { return valor(v.toDouble()); }
// The first character of the code is skipped: "060" gives "60" here, and "0101" gives "101" in the
// three-character form below.
QString cst(const TItemNF& i) { return i._CST_ICMS.mid(1, 2); }
QString csosn(const TItemNF& i) { return i._CST_ICMS.mid(1, 3); }
bool cfopDeRetornoConsignado(const TItemNF& i) { return i._CFOP == QLatin1String("1918") || i._CFOP == QLatin1String("2918"); }

// A null list and an empty one are the same to the callers, which may dereference the list once
// this returns false.
template <class T>
bool vazia(const Lista<T>* l) {
  return !l || l->empty();
}

// Holds the state of a single composition. The lines, flags and sums are never reset, so an
// instance serves one call of compor; it also keeps a reference to the snapshot, which must
// outlive it.
class Composicao {
 public:
  explicit Composicao(const NotaDadosAdicionais& n) : m_n(n), m_t(n.totais ? *n.totais : m_vazio) {}
  QStringList compor();

 private:
  // False without a recipient, which is why callers can dereference dest after this has returned
  // true.
  bool mesmoEstado() const { return m_n.dest && m_n.dest->_UF == m_n.vEstado; }
  // Visits the items flagged as products, skipping null entries; without an item list the function
  // is not called at all.
  template <class F>
  void paraCadaProduto(F f) const {
    if (!m_n.itens) return;
    for (const auto& i : *m_n.itens)
      if (i && i->_isProduto) f(*i);
  }
  void acordoQuatroPorCento();
  void funrural();
  void regrasAlagoas();
  void enderecoEntrega();
  void hospitalar();
  void comprasNet();
  void reducoesAtacadista();
  void fundosEDifal();
  void passagemPelosItens();
  void totaisPorCst();
  void observacoesDosCst();
  void substituirMarcadores();
  void textosFinais();
  void creditoSimples();
  void observacaoImportada();

  const NotaDadosAdicionais& m_n;
  // Stands in when the snapshot has no totals, so that m_t is always bound and the rules need no
  // null check. It is declared before m_t because members are initialised in declaration order.
  const TImpostosNF m_vazio{};
  const TImpostosNF& m_t;
  QStringList m_memo;
  // Set once a base reduction text has been written by regrasAlagoas or reducoesAtacadista; it
  // holds back the 36.84 text of the latter.
  bool m_reducaoBase = false;
  // Raised by observacoesDosCst and read by creditoSimples, which then writes no credit text.
  bool m_semCreditoSimples = false;
  // Filled by passagemPelosItens; used for the markers @7 and @8 and for the closing credit text.
  double m_creditoSimples = 0, m_taxaCredito = 0;
  // Keyed by the full tax situation code, first character included, unlike the shortened forms
  // used in the comparisons.
  QHash<QString, double> m_totaisCst;
};

void Composicao::acordoQuatroPorCento() {
  const RegrasDadosAdicionais& r = m_n.regras;
  // For an in-state recipient whose type starts with "PF", the amount is 4% of the product items
  // with situation 60: items adding up to 1000.00 give 40.00. When this condition holds but the
  // sum is zero, nothing is written and the Alagoas branch is not tried either.
  if (r.acordo4 && !m_n.servico && mesmoEstado() && m_n.dest->_tipoDestinatario.startsWith(QLatin1String("PF"))) {
    double soma = 0;
    paraCadaProduto([&](const TItemNF& i) {
      if (cst(i) == QLatin1String("60")) soma += i._precoTotal.toDouble();
    });
    if (soma > 0)
      m_memo << QStringLiteral(" ALIQUOTA DE ICMS DE 4% CONF. CLAUSULA 2ª INCISO II DO TERMO DE ACORDO ") + r.numeroAcordo4 +
                    QStringLiteral(",NO VALOR DE R$ ") + valor(soma * 0.04);
  } else if (m_n.dest && m_n.dest->_UF == QLatin1String("AL") && r.acordo4 &&
             (m_t._vIcmsSTProdutos + m_t._vICMSUFDest_Opc + m_t._vFCPUFDest_Opc) > Currency()) {
    m_memo << QStringLiteral("Inscrição estadual em Alagoas: ") + m_n.ieSubstituto +
                  QStringLiteral(". O ICMS DIFAL será recolhido apuração no mês subsequente. ");
  }
}

void Composicao::funrural() {
  const double total = m_t._vTotalNF.toDouble();
  // The rate is 1.5% of the note's total: 1000.00 gives 15.00 retained and 985.00 net. The two
  // rules below are independent, so both can write their lines.
  const double retido = total * 0.015;
  if (m_n.regras.funruralEmpresa)
    m_memo << QStringLiteral("Valor dos Produtos: ") + valor(total) << QStringLiteral("Valor do Funrural.: ") + valor(retido)
           << QStringLiteral("Valor da Nota.....: ") + valor(total - retido);
  if (m_n.dest && !m_n.dest->_CNPJ.trimmed().isEmpty() && m_n.regras.funruralCnpj)
    m_memo << QStringLiteral("Funrural retido nos termos da Lei 8.212/91, Art. 25, I e II e Lei 9.528/97, Art. 6°.")
           << QStringLiteral("Valor do FUNRURAL: R$ ") + valor(retido) + QStringLiteral(" (1,5%), Valor líquido à receber: R$ ") +
                  valor(total - retido);
  if (m_t._vIPIDevol > 0)
    m_memo << QStringLiteral("IPI no valor de: ") + valor(m_t._vIPIDevol) + QStringLiteral(" para efeito de crédito");
}

void Composicao::regrasAlagoas() {
  if (!m_n.regras.morvek || !m_n.itens) return;
  // Tells whether at least one item satisfies the rule, looking at all non-null items and not just
  // the products. An unset rule counts as not satisfied, since calling an empty std::function
  // would throw.
  const auto primeiro = [&](const std::function<bool(const TItemNF&)>& regra) {
    if (!regra) return false;
    for (const auto& i : *m_n.itens)
      if (i && regra(*i)) return true;
    return false;
  };
  if (primeiro(m_n.regraX40)) m_memo << QStringLiteral("Isencao do ICMS nos termos do Anexo I, Parte II, item 35 do RICMS/AL");
  if (primeiro(m_n.regraX20)) {
    m_memo << QStringLiteral("Redução na base de cálculo nos termos do Anexo II, item 11 do RICMS/AL");
    // This runs before reducoesAtacadista, which then leaves out its 36.84 text.
    m_reducaoBase = true;
  }
}

void Composicao::enderecoEntrega() {
  if (const TEnderecoEntrega* e = m_n.enderecoEntrega)
    m_memo << QStringLiteral("Endereco de entrega: ") + e->_logradouro + QStringLiteral(", Numero ") + e->_numero +
                  QStringLiteral(", Bairro: ") + e->_bairro + QStringLiteral(", Cidade ") + e->_cidade + QLatin1Char('-') + e->_uf;
}

void Composicao::hospitalar() {
  const THospitalar* h = m_n.hospitalar;
  if (m_n.tipoAtividade != QLatin1String("H") || !h) return;
  // Writes a label only when there is a text to follow it, so blank hospital fields leave no line.
  const auto linha = [&](const char* rotulo, const QString& texto) {
    if (!texto.isEmpty()) m_memo << QString::fromUtf8(rotulo) + texto;
  };
  linha(" Paciente: ", h->_nomePaciente);
  linha(" Atendimento: ", h->_atendimento);
  // A date of use on or before the first day of 2015 is an unset one.
  if (h->_dataUsoMaterial.isValid() && h->_dataUsoMaterial.date() > QDate(2015, 1, 1))
    linha(" Data de uso material: ", h->_dataUsoMaterial.date().toString(QStringLiteral("dd/MM/yyyy")));
  linha(" Convênio: ", m_n.nomeConvenio);
  linha(" Médico...: ", m_n.nomeMedico);
  linha(" Hospital.: ", h->_nomeHospital);
}

void Composicao::comprasNet() {
  // The three amounts come from the note's totals; the agreement discount only decides whether
  // they are shown.
  if (m_n.tipoAtividade != QLatin1String("H") || !m_n.comprasNet || m_n.descontoConvenioICMS <= 0) return;
  m_memo << QStringLiteral("Desconto relativo a isencao do ICMS, conforme item 60 anexo I tabela I do RICMS-SE")
         << QStringLiteral("Preco Total com ICMS  => R$ ") + valor(m_t._vTotalProdutos)
         << QStringLiteral("Desconto Ref. Isencao => R$ ") + valor(m_t._vDesconto)
         << QStringLiteral("Preco Total Sem ICMS  => R$ ") + valor(m_t._vTotalNF);
}

void Composicao::reducoesAtacadista() {
  if (!m_n.regras.atacadista) return;
  bool reducao47 = false;
  paraCadaProduto([&](const TItemNF& i) {
    if (cst(i) != QLatin1String("20")) return;
    // The item's rate and the constants below go through the same conversion before they are
    // compared, so the match is made between Currency values. Each of the two texts is written at
    // most once, however many items have that rate.
    const Currency reducao = Currency::fromDouble(i._pRedBC_ICMS);
    const QString acordo = m_n.regras.numeroAcordoAtacadista + QStringLiteral(" E DECRETO 7.799/00 ART. 1º E 2º.");
    if (reducao == Currency::fromDouble(36.84) && !m_reducaoBase) {
      m_reducaoBase = true;
      m_memo << QStringLiteral(" BASE DE CALCULO DO ICMS REDUZIDA EM 36,842% CONFORME TERMO DE ACORDO ATACADISTA Nº ") + acordo;
    } else if (reducao == Currency::fromDouble(47.37) && !reducao47) {
      reducao47 = true;
      m_memo << QStringLiteral(" BASE DE CALCULO DO ICMS REDUZIDA EM 47,37% CONFORME TERMO DE ACORDO ATACADISTA Nº ") + acordo;
    }
  });
}

void Composicao::fundosEDifal() {
  if (mesmoEstado() && m_t._vFCP > 0)
    m_memo << QStringLiteral("Contribuinte participante do FCP")
           << QStringLiteral("Valor do Fundo de Combate a Pobreza: ") + valor(m_t._vFCP);
  // The recipient's registration and the Sergipe text are extras within this block; the exempted
  // amount itself is written with or without a recipient.
  if (m_t._vIcmsDesonerado > Currency()) {
    if (m_n.dest && !m_n.dest->_ISUF.trimmed().isEmpty()) {
      m_memo << QStringLiteral("SUFARMA do destinatario: ") + m_n.dest->_ISUF;
      if (m_n.vEstado == QLatin1String("SE"))
        m_memo << QStringLiteral("ICMS isento CFE anexo I, item 7 do RICMS/SE decreto 214002002 IPI isento CFE art. 81 do "
                                 "decreto 7.212/2010.");
    }
    m_memo << QStringLiteral("Valor do ICMS Desonerado: ") + valor(m_t._vIcmsDesonerado);
  }
  // The sum decides, so both lines appear even when one of the two amounts is zero: 0.00 for the
  // origin and 50.00 for the destination still gives two lines.
  if ((m_t._vICMSUFDest_Opc + m_t._vICMSUFRemet_Opc) > Currency()) {
    m_memo << QStringLiteral("Valor do ICMS DIFAL para a UF de origem: ") + valor(m_t._vICMSUFRemet_Opc)
           << QStringLiteral("Valor do ICMS DIFAL para a UF de destino: ") + valor(m_t._vICMSUFDest_Opc);
    if (m_t._vFCPUFDest_Opc > Currency())
      m_memo << QStringLiteral("Valor do Fundo de Combate a Pobreza: ") + valor(m_t._vFCPUFDest_Opc);
  }
  if (m_t._vFCPST > 0) m_memo << QStringLiteral("Valor total do FCP ST: R$ ") + valor(m_t._vFCPST);
}

// One pass gathers what the later rules need. The credits are added up, while the rate kept is
// that of the last product with a credit; the two flags become single lines however many items
// raise them.
void Composicao::passagemPelosItens() {
  bool artigo141 = false, consignado = false;
  Currency credito;
  paraCadaProduto([&](const TItemNF& i) {
    if (m_n.vEstado == QLatin1String("SE") && m_n.dest && m_n.dest->_naoContribuinteICMS && m_n.calcularSTNaoContribuinte &&
        (cst(i) == QLatin1String("10") || csosn(i) == QLatin1String("203")))
      artigo141 = true;
    if (cfopDeRetornoConsignado(i)) consignado = true;
    if (i._vCredICMSSN > 0) {
      credito += Currency::fromDouble(i._vCredICMSSN);
      m_taxaCredito = i._pCredSN;
    }
  });
  m_creditoSimples = credito.toDouble();
  if (artigo141) m_memo << QStringLiteral("Conf. Art 141, VII do Decreto n° 21.400/2002");
  if (consignado && !vazia(m_n.referenciadas)) {
    m_memo << QStringLiteral("Devolucao de remessa enviada em consignacao conforme: ");
    // A reference without an issue date is identified by its key alone; one with a date also shows
    // its number and date.
    for (const auto& r : *m_n.referenciadas)
      m_memo << (r->_emissao.trimmed().isEmpty()
                     ? QStringLiteral("Nota fiscal de chave: ") + r->_chaveAcesso
                     : QStringLiteral("NF: ") + r->_numero + QStringLiteral(" de ") + r->_emissao +
                           QStringLiteral(" chave: ") + r->_chaveAcesso);
  }
}

void Composicao::totaisPorCst() {
  // At most the first 200 codes of the table are totalled, and a repeated code is skipped.
  for (const QString& c : m_n.cstsDaTabela.mid(0, 200)) {
    if (m_totaisCst.contains(c)) continue;
    double total = 0;
    paraCadaProduto([&](const TItemNF& i) {
      if (i._CST_ICMS == c) total += i._precoTotal.toDouble();
    });
    // Formatting and reading back leaves the total with two decimals, the same figure the note
    // will print.
    m_totaisCst.insert(c, lerNumeroBr(valor(total), 0));
  }
  if (!vazia(m_n.mensagensNCM))
    for (const auto& m : *m_n.mensagensNCM) {
      // Only the messages of an NCM some item still has.
      const bool doItem = m_n.itens && std::any_of(m_n.itens->begin(), m_n.itens->end(),
                                                   [&](const auto& i) { return i && i->_codigo_NCM == m->codigo; });
      if (doItem) m_memo << m->observacao_NCM;
    }
}

void Composicao::observacoesDosCst() {
  if (m_n.natureza != 0) return;
  paraCadaProduto([&](const TItemNF& i) {
    if (i._observacao_CST_ICMS.isEmpty()) return;
    // The total belongs to this item's own code, so @6 is replaced here and not with the other
    // markers. A code absent from the totals turns the marker into an empty text.
    const auto total = m_totaisCst.constFind(i._CST_ICMS);
    QString texto = i._observacao_CST_ICMS;
    texto.replace(QStringLiteral("@6"), total == m_totaisCst.constEnd() ? QString() : valor(*total), Qt::CaseInsensitive);
    // The comparison comes after the replacement: items with the same observation and code give
    // one line, while the same observation with different totals gives one line each.
    if (!m_memo.contains(texto)) m_memo << texto;
    const QString s = csosn(i);
    if (s == QLatin1String("101") || s == QLatin1String("201") || s == QLatin1String("500")) m_semCreditoSimples = true;
  });
}

// Acts on every line collected so far, whichever rule wrote it. Lines added later, such as the
// imported observation and the additional messages, keep their text as it is. It must follow
// passagemPelosItens, which supplies @7 and @8.
void Composicao::substituirMarcadores() {
  const std::pair<const char*, QString> marcas[] = {
      {"@1", valor(m_t._vTotalNF)},         {"@2", valor(m_t._vIcmsProdutos)},   {"@3", valor(m_t._vTotalProdutos)},
      {"@4", valor(m_t._vIpiProdutos)},     {"@5", valor(m_t._vBcIcmsProdutos)}, {"@7", valor(m_creditoSimples)},
      {"@8", valor(m_taxaCredito)},         {"@9", valor(m_t._vDesconto)},
  };
  for (QString& linha : m_memo)
    for (const auto& [marca, texto] : marcas) linha.replace(QLatin1String(marca), texto);
}

void Composicao::textosFinais() {
  // mesmoEstado comes before the use of dest because it also proves there is a recipient.
  if (m_n.vEstado == QLatin1String("SE") && mesmoEstado() && !m_n.dest->_IE.trimmed().isEmpty() && m_t._vFrete > Currency() &&
      m_n.natureza == 0)
    m_memo << QStringLiteral(" Frete isento conforme Tabela I, anexo I, Item 25 RICMS/SE. ");
  if (m_n.abaNFe && !m_n.servico && m_n.vTipoEmpresa == QLatin1String("S") && !m_n.regras.semSimplesNacional &&
      m_n.aliquotaCreditoSimplesNacional == 0)
    m_memo << QStringLiteral(" Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a crédito "
                             "fiscal de ICMS. ");
  if (!vazia(m_n.cupons)) {
    QStringList numeros;
    for (const auto& c : *m_n.cupons) numeros << c->_numero;
    const QString texto = QLatin1Char(' ') + numeros.join(QStringLiteral(", "));
    // The size includes the leading space, so 8 means the joined numbers take seven characters: a
    // single number "1234567" selects the first wording.
    m_memo << (texto.size() == 8 ? QStringLiteral(" Impostos pagos no(s) cupom(ns) fiscal(is) / NFC-e de número: ")
                                 : QStringLiteral(" Impostos pagos na(s) NFC-e de número: ")) +
                  texto;
  }
  if (m_n.natureza == 4 && m_n.regras.conserto)
    m_memo << QStringLiteral(" Conforme o artigo 10 paragráfo 1º, material para conserto é isento de ICMS. ");
  if (m_n.vTipoEmpresa == QLatin1String("E") && m_n.regras.simplesFederais)
    m_memo << QStringLiteral(" Optante pelo simples nos impostos federais. ");
}

void Composicao::creditoSimples() {
  bool credita = false;
  paraCadaProduto([&](const TItemNF& i) { credita = credita || i._vCredICMSSN > 0; });
  // The flag is final only after observacoesDosCst has run, so this step has to come later in
  // compor.
  if (!credita || m_semCreditoSimples || m_creditoSimples <= 0) return;
  m_memo << QStringLiteral(" Permite o aproveitamento do crédito de ICMS no valor de R$ ") + valor(m_creditoSimples)
         << QStringLiteral(" Correspondente à alíquota de ") + valor(m_taxaCredito) +
                QStringLiteral("%, nos termos do art. 23 da Lei Complementar n° 123, de 2006");
}

void Composicao::observacaoImportada() {
  if (!m_n.isNFC && !m_n.servico) {
    // The pre-sale's observation has precedence. The order's is used when that rule is off, when
    // there is not exactly one pre-sale, or when its observation is empty.
    if (m_n.regras.observacaoPrevenda && m_n.prevendas && m_n.prevendas->size() == 1 &&
        !m_n.prevendas->front()->_observacao.isEmpty())
      m_memo << m_n.prevendas->front()->_observacao;
    else if (m_n.pedidos && m_n.pedidos->size() == 1 && !m_n.pedidos->front()->_observacao.isEmpty())
      m_memo << m_n.pedidos->front()->_observacao;
  }
  if (m_n.regras.mensagensAdicionais) m_memo << m_n.mensagensAdicionais;
}

QStringList Composicao::compor() {
  acordoQuatroPorCento();
  funrural();
  regrasAlagoas();
  enderecoEntrega();
  hospitalar();
  comprasNet();
  reducoesAtacadista();
  // The farming texts are used only if none of the steps above wrote a line, so moving a rule
  // across this point changes when they appear.
  if (m_n.tipoAtividade == QLatin1String("D") && m_memo.isEmpty() && m_n.itens)
    m_memo << textosAgropecuarios(*m_n.itens, m_n.agropecuario);
  fundosEDifal();
  passagemPelosItens();
  totaisPorCst();
  observacoesDosCst();
  substituirMarcadores();
  textosFinais();
  creditoSimples();
  observacaoImportada();
  return m_memo;
}

}  // namespace

QStringList comporDadosAdicionais(const NotaDadosAdicionais& n) { return Composicao(n).compor(); }
