/*
 * Lays out the whole correction letter in the constructor, as a single title band of absolutely
 * placed elements. Data captions start empty and are reached later by name: definir fills them,
 * and preparar hands the finished report over as pages. The element names are therefore the
 * contract between the constructor, Logo_Retrato and the callers. Fixed captions have an empty
 * name, because nothing looks them up again.
 */
#include "documents/events/TFrmRelCCe.h"

#include <QDir>
#include <QFileInfo>

#include "platform/report/Codigos.h"

namespace {

using relatorio::Elemento;
using relatorio::Tipo;

Elemento texto(const char* nome, QRectF ret, const QString& t, double tamanho = 8, bool negrito = false,
               Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop) {
  Elemento e;
  e.nome = QString::fromLatin1(nome);
  e.ret = ret;
  e.texto = t;
  e.fonte.tamanho = tamanho;
  e.fonte.negrito = negrito;
  e.alinhamento = a;
  return e;
}

Elemento quadro(QRectF ret) {
  Elemento e;
  e.tipo = Tipo::Quadro;
  e.ret = ret;
  return e;
}

const char kCondicoes[] =
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970 e pode ser "
    "utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não esteja "
    "relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, "
    "diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
    "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.";

}  // namespace

TFrmRelCCe::TFrmRelCCe(const QByteArray& vLogoMarca, const QString& vLogoFormato, const QString& pastaPrograma) {
  RLReport1.papelMm = {210, 297};
  RLReport1.margemSuperior = RLReport1.margemInferior = RLReport1.margemEsquerda = RLReport1.margemDireita = 10;
  RLReport1.titulo = QStringLiteral("Carta de Correção Eletrônica");
  // The full-width frames and the right-hand block (x = w - 230, width 220, so 10 units short of
  // the edge) are measured from this width, which is why it is read after the paper size and
  // margins are set.
  const double w = RLReport1.larguraUtil();
  relatorio::Banda b;
  b.nome = QStringLiteral("RLBand1");
  b.tipo = relatorio::TipoBanda::Titulo;
  b.altura = 900;
  b.add(quadro({0, 0, w, 130}));
  Elemento logo;
  logo.nome = QStringLiteral("RLI_logo");
  logo.tipo = Tipo::Imagem;
  logo.ret = {8, 8, 110, 110};
  logo.proporcional = false;  // stretched
  // Bytes that cannot be decoded leave the image null, so the file of the program folder is tried
  // for an unreadable stored logo as well as for an absent one.
  if (!vLogoMarca.isEmpty()) logo.imagem.loadFromData(vLogoMarca);
  const QString arquivo = QDir(pastaPrograma).filePath(QStringLiteral("Logo_Cupom.JPG"));
  if (logo.imagem.isNull() && QFileInfo::exists(arquivo)) logo.imagem.load(arquivo);
  // The element is added even without a picture, only hidden, because Logo_Retrato looks it up and
  // moves it without a null check.
  logo.visivel = !logo.imagem.isNull();
  b.add(logo);
  // The issuer lines, centred, moved right of the logo.
  const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
  b.add(texto("QrlbEMpresa", {125, 20, 330, 14}, {}, 9, true, centro));
  b.add(texto("QrlbEndereco", {135, 40, 320, 12}, {}, 8, false, centro));
  b.add(texto("QrlbBairro", {125, 56, 330, 12}, {}, 8, false, centro));
  b.add(texto("QrlbTelefone", {125, 72, 330, 12}, {}, 8, false, centro));
  b.add(texto("", {w - 230, 8, 220, 16}, QStringLiteral("CC-e"), 14, true, centro));
  b.add(texto("", {w - 230, 28, 220, 12}, QStringLiteral("CARTA DE CORREÇÃO"), 9, true, centro));
  b.add(texto("", {w - 230, 42, 220, 12}, QStringLiteral("ELETRÔNICA"), 9, true, centro));
  b.add(texto("QRLNFE2", {w - 230, 60, 220, 12}, QStringLiteral("NF-e"), 9, true, centro));
  b.add(texto("", {w - 230, 76, 220, 12}, QStringLiteral("Série: 1"), 8, false, centro));
  Elemento pagina = texto("rlPagina", {w - 230, 92, 220, 12}, QStringLiteral("Folha 1 de 1"), 8, false, centro);
  b.add(pagina);
  b.add(quadro({0, 140, w, 110}));
  b.add(texto("", {8, 146, 300, 12}, QStringLiteral("Controle do Fisco"), 8, true));
  // Centred by halving what the 420 units leave of the width. The value is empty here; definir
  // rebuilds the element once the key is known.
  b.add(relatorio::barras(QStringLiteral("RLBarcode1"), {(w - 420) / 2, 162, 420, 50}, {}));
  b.add(texto("", {8, 218, w - 16, 12},
              QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal ou no site da "
                             "Sefaz Autorizadora"),
              7));
  b.add(texto("QrlChave", {8, 232, w - 16, 14}, {}, 9, true, centro));
  b.add(texto("", {0, 262, w, 14}, QStringLiteral("EVENTOS / CORREÇÕES"), 9, true));
  b.add(quadro({0, 278, w, 40}));
  b.add(texto("", {8, 282, 60, 12}, QStringLiteral("SEQ"), 7, true));
  b.add(texto("", {80, 282, 60, 12}, QStringLiteral("STAT"), 7, true));
  b.add(texto("", {160, 282, 200, 12}, QStringLiteral("DATA DO REGISTRO"), 7, true));
  b.add(texto("", {380, 282, 250, 12}, QStringLiteral("NUMERO DO PROTOCOLO"), 7, true));
  b.add(texto("rlSeq", {8, 298, 60, 14}, {}, 9));
  b.add(texto("rlStat", {80, 298, 60, 14}, {}, 9));
  b.add(texto("rlData", {160, 298, 200, 14}, {}, 9));
  b.add(texto("rlProtocolo", {380, 298, 250, 14}, {}, 9));
  b.add(quadro({0, 326, w, 300}));
  Elemento memo = texto("rlMemo", {8, 332, w - 16, 288}, {}, 9);
  // The correction has no fixed length, so it wraps. Its box runs from 332 to 620, inside a frame
  // from 326 to 626, which leaves 6 units above and below.
  memo.quebrar = true;
  b.add(memo);
  b.add(texto("", {0, 636, w, 14}, QStringLiteral("CONDIÇÂO DE USO"), 9, true));
  b.add(quadro({0, 652, w, 120}));
  Elemento condicoes = texto("RLMemo2", {8, 658, w - 16, 108}, QString::fromUtf8(kCondicoes), 8);
  condicoes.quebrar = true;
  b.add(condicoes);
  RLReport1.add(std::move(b));
  // Must follow the add above: Logo_Retrato finds its elements through RLReport1, and b has been
  // moved from by then. Any letter case and surrounding blanks are accepted.
  if (vLogoFormato.trimmed().toUpper() == QLatin1String("R")) Logo_Retrato();
}

// Relies on the constructor having added RLBand1, since the band is used unchecked; renaming the
// band means changing both places. definir also tests the element it gets for null.
relatorio::Elemento* TFrmRelCCe::elemento(const QString& nome) { return RLReport1.banda(QStringLiteral("RLBand1"))->elemento(nome); }

void TFrmRelCCe::Logo_Retrato() {
  elemento(QStringLiteral("RLI_logo"))->ret = {30, 23, 105, 98};
  const std::pair<const char*, double> linhas[] = {{"QrlbEMpresa", 44}, {"QrlbEndereco", 56}, {"QrlbBairro", 68}, {"QrlbTelefone", 80}};
  for (const auto& [nome, topo] : linhas) {
    Elemento* e = elemento(QString::fromLatin1(nome));
    // moveTo shifts the rectangle and keeps its size, so the lines keep the widths and heights of
    // the constructor. The positions are absolute, so a second call changes nothing.
    e->ret.moveTo(210, topo);
  }
}

void TFrmRelCCe::definir(const QString& nome, const QString& valor) {
  Elemento* e = elemento(nome);
  // An unknown name is ignored without a sign, so a misspelt caption shows up only as a blank on
  // the page.
  if (!e) return;
  // A bar code is rebuilt whole from its value. Only its name and rectangle are carried over; any
  // other property set on the element is lost.
  if (e->tipo == Tipo::Barras) {
    *e = relatorio::barras(nome, e->ret, valor);
    return;
  }
  e->texto = valor;
}

std::vector<relatorio::Pagina> TFrmRelCCe::preparar() { return RLReport1.preparar(); }
