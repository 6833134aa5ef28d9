/*
 * Keeps the header's fixed lists as constant arrays and answers look-ups on them. An item number
 * is simply the array index, and the caption lists are built by walking the same arrays, so the
 * position chosen in such a list leads back to its row. The order of the rows is therefore part of
 * the contract: moving one changes the meaning of every item number after it.
 */
#include "sale/header/TabelasCabecalho.h"

#include <Qt>

namespace {

// The look-up modes are TTipoConsulta's order: prevenda 0, pedido 1, cupom 2, os 3, prevendaOS 4.
const TipoDeLancamento kTipos[] = {
    {"F5 Emitir NF-e de uma NFC-e", Qt::Key_F5, true, false, "[F4] Cancelar", 2,
     {"NFC-e do dia", "NFC-e do mês", "Todas as NFC-e"}},
    {"F6 Pedido (Produtos)", Qt::Key_F6, true, false, "[F4] Cancelar", 1,
     {"Pedidos do dia", "Pedidos do mês", "Todos os Pedidos"}},
    {"F7 Natureza da Operação", Qt::Key_F7, false, false, "[F4] Sair", -1, {}},
    {"F8 Pedido (Serviços)", Qt::Key_F8, true, true, "[F4] Cancelar", 3, {"O.S. do dia", "O.S. do mês", "Todos as O.S."}},
    {"F9 Pré-Venda/OS (Produtos)", Qt::Key_F9, true, false, "[F4] Cancelar", 0, {}},
    {"F11 Serviço", Qt::Key_F11, false, true, "[F4] Sair", -1, {}},
    {"F12 OS (Serviços)", Qt::Key_F12, true, true, "[F4] Cancelar", 4, {"O.S. do dia", "O.S. do mês", "Todos as O.S."}},
};

// One letter per person kind, split by letras(). "D" has no text in kCadastros, so
// cadastradoComo() returns an empty string for it.
const char* const kTodos = "CDFPTUI";

// The columns follow NaturezaOperacao: caption, offered, offered for listed stores, accepted,
// refused, referenced documents, no freight. Row 0 refuses only F and T, while row 1 accepts only
// C.
const NaturezaOperacao kNaturezas[] = {
    {"Nota de Venda", "C", nullptr, nullptr, "FT", false, false},
    {"Entrada Devolução de Clientes", "C", nullptr, "C", nullptr, true, false},
    {"Saída Devolução p/ Fornecedores", "DF", "CDFPTI", "F", nullptr, true, false},
    {"Saída p/ Simples Remessa", kTodos, nullptr, nullptr, nullptr, false, false},
    {"Saída p/ Conserto", "DF", "CDFPTI", nullptr, nullptr, false, false},
    {"Saída p/ Demonstração", kTodos, nullptr, nullptr, nullptr, false, false},
    {"Outras Saídas", kTodos, nullptr, nullptr, nullptr, false, false},
    {"Saída p/ Transferência", "I", nullptr, "I", nullptr, false, false},
    {"Complementar / Ressarcimento ST", kTodos, nullptr, nullptr, nullptr, true, true},
    {"Nota de Entrada", "DF", "CDFPTI", nullptr, nullptr, false, false},
    {"Nota de Serviços", "C", nullptr, nullptr, nullptr, false, false},
    {"Nota de Ajuste", kTodos, nullptr, nullptr, nullptr, false, false},
    {"Crédito de ICMS/ST", "I", nullptr, "I", nullptr, false, true},
};

// The mode code is a column of its own because it leaves the item number at the end: item 5
// carries code 9. kSemFrete relies on that row staying at index 5.
const TipoDeFrete kFretes[] = {
    {"Emitente (CIF)", "Frete Emitente", 0},
    {"Destinatário (FOB)", "Frete Destinat", 1},
    {"Terceiros", "Frete Terceir", 2},
    {"Transporte Próprio Emitente", "Trans Própr Emit", 3},
    {"Transp. Próprio Destinatário", "Trans Própr Dest", 4},
    {"Sem frete", "(Sem Frete)", 9},
};

// The captions jump from 5 to 9, and codigoPresenca() makes the same jump, so a new row here needs
// a change there.
const char* const kPresencas[] = {
    "0 - Não se aplica (por exemplo, Nota Fiscal complementar ou de ajuste)",
    "1 - Operação presencial",
    "2 - Operação não presencial, pela Internet",
    "3 - Operação não presencial, Teleatendimento",
    "4 - NFC-e em operação com entrega a domicílio",
    "5 - Operação presencial fora do estabelecimento",
    "9 - Operação não presencial, outros",
};

const char* const kCadastros[][2] = {{"C", "CLIENTE"},     {"F", "FORNECEDOR e ou FABRICANTE"},
                                     {"U", "FUNCIONARIO"}, {"T", "CARTÃO"},
                                     {"P", "TRANSPORTADOR"}, {"I", "FILIAL"}};

// "DF" gives the list "D", "F"; a null pointer gives an empty list, because it is tested before
// the first character is read.
QStringList letras(const char* s) {
  QStringList l;
  for (const char* c = s; c && *c; ++c) l << QString(QLatin1Char(*c));
  return l;
}

}  // namespace

// The index is not checked here, so it must lie from 0 to quantidadeDeTipos() - 1. The reference
// points to static data and stays valid; both hold for the nature and freight look-ups below as
// well.
const TipoDeLancamento& tipoDeLancamento(int item) { return kTipos[item]; }
int quantidadeDeTipos() { return int(std::size(kTipos)); }
const NaturezaOperacao& naturezaOperacao(int item) { return kNaturezas[item]; }
int quantidadeDeNaturezas() { return int(std::size(kNaturezas)); }
const TipoDeFrete& tipoDeFrete(int item) { return kFretes[item]; }
int quantidadeDeFretes() { return int(std::size(kFretes)); }

// For nature 2 a listed store gets C, D, F, P, T and I, another store only D and F. For nature 0
// the second list is null, so both get C.
QStringList tiposOferecidos(int natureza, bool lojaNaLista) {
  if (natureza < 0 || natureza >= quantidadeDeNaturezas()) return {};
  const NaturezaOperacao& n = kNaturezas[natureza];
  return letras(lojaNaLista && n.oferecidosNaLista ? n.oferecidosNaLista : n.oferecidos);
}

// An accepted list settles the matter alone and the refused one is then not read. With nature 1 an
// empty or unknown kind is refused; with nature 0 it passes, being neither F nor T. Without either
// list, or without a valid nature, nothing is refused.
bool tipoRecusado(int natureza, const QString& ser) {
  if (natureza < 0 || natureza >= quantidadeDeNaturezas()) return false;
  const NaturezaOperacao& n = kNaturezas[natureza];
  if (n.aceitos) return !letras(n.aceitos).contains(ser);
  return n.recusados && letras(n.recusados).contains(ser);
}

// The captions carry accents in UTF-8, hence fromUtf8 instead of a Latin-1 conversion.
QStringList legendasPresenca() {
  QStringList l;
  for (const char* p : kPresencas) l << QString::fromUtf8(p);
  return l;
}

int codigoPresenca(int item) { return item == 6 ? 9 : item; }

// The comparison is case-sensitive: "C" is found, "c" is not.
QString cadastradoComo(const QString& ser) {
  for (const auto& c : kCadastros)
    if (ser == QLatin1String(c[0])) return QString::fromUtf8(c[1]);
  return QString();
}

QStringList legendasNaturezas() {
  QStringList l;
  for (const auto& n : kNaturezas) l << QString::fromUtf8(n.legenda);
  return l;
}

QStringList legendasTipos() {
  QStringList l;
  for (const auto& t : kTipos) l << QString::fromUtf8(t.legenda);
  return l;
}
