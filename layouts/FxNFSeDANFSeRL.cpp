/*
 * Lays out service invoices (NFS-e) and sends them to the preview, a printer or PDF files. Each
 * note gets its own Layout, which owns a Relatorio and fills it with bands only when the engine
 * prepares the report. PrepararPaginas creates the layouts and has them prepared as one chain;
 * ImprimirDANFSe outputs the resulting pages together, while ImprimirDANFSePDF goes through it
 * once per note to write separate files. Data missing from a note is often taken from the
 * component's properties, so both must stay alive and unchanged while pages are prepared.
 */
#include "layouts/FxNFSeDANFSeRL.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "layouts/DFeReportFortes.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/config/TConfiguracoesNFSe.h"
#include "nfse/conversao/DescricoesNFSe.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Codigos.h"
#include "platform/report/Saida.h"
#include "tables/Municipios.h"

#include <QRegularExpression>

using namespace relatorio;
using namespace blocos;
using quelvar::nfse::TNFSe;

namespace {

const Fonte kTexto{QStringLiteral("Times New Roman"), 7, false};
const Fonte kNegrito{QStringLiteral("Times New Roman"), 7, true};

// The note's own value wins, and the component's property fills in when the note has none. The
// result is a copy, so callers may edit it without touching either source.
QString ou(const QString& daNota, const QString& doComponente) { return daNota.isEmpty() ? doComponente : daNota; }
QString dois(Currency v) { return FormatarNumeroBrasileiro(v.toDouble(), QStringLiteral(",0.00")); }
QString comQuebras(QString texto, const QString& marca) {
  // Without the guard an empty mark would match between all characters and put a line break at
  // each of them.
  if (!marca.isEmpty()) texto.replace(marca, QStringLiteral("\n"), Qt::CaseInsensitive);
  return texto;
}

// Street, number, district and postal code of an NFS-e address.
QString enderecoNFSe(const quelvar::nfse::TEndereco& e) {
  return e.Endereco.trimmed() + QStringLiteral(", ") + e.Numero.trimmed() + QStringLiteral(" - ") + e.Bairro.trimmed() +
         QStringLiteral(" - CEP: ") + MascararCEP(e.CEP);
}

// Label and value pairs laid out two to a row.
double pares(Banda& b, double y, double w, const std::vector<std::pair<QString, QString>>& itens, const QString& prefixo) {
  // Item i goes to column i % 2 and row i / 2. With w at 740, item 3 lands at x = 370, one row
  // (12) below y. Values are named by prefix and position, starting at 1, so inserting a pair
  // renumbers those after it.
  for (size_t i = 0; i < itens.size(); ++i) {
    const double x = (i % 2) * w / 2;
    const double top = y + 12.0 * static_cast<double>(i / 2);
    b.add(rotulo(QString(), QRectF(x, top, 90, 11), itens[i].first, kNegrito));
    Elemento v = rotulo(prefixo + QString::number(i + 1), QRectF(x + 92, top, w / 2 - 96, 11), itens[i].second, kTexto);
    v.encolher = true;
    b.add(std::move(v));
  }
  // Returns the y just below the last row, with an odd count rounded up: nine pairs starting at 16
  // take five rows and give 76. Callers use it to place the next block or to set the band height.
  return y + 12.0 * static_cast<double>((itens.size() + 1) / 2);
}

// One NFS-e: its bands filled from the note when the report is prepared.
class Layout {
public:
  // Stores the component and the note by reference, so both have to outlive the layout. The
  // margins are set here because montar later takes the usable width from them.
  Layout(TFxNFSeDANFSeRL& c, const TNFSe& n, QString quebra) : C(c), N(n), Quebra(std::move(quebra)) {
    TDFeReportFortes::AjustarMargem(R, c);
    // The callback captures this, so a Layout must stay at the same address once built;
    // PrepararPaginas holds each one through a unique_ptr for that reason.
    R.antesDeImprimir = [this](Relatorio& r) { montar(r); };
  }
  Relatorio R;

private:
  void montar(Relatorio& r) {
    // Comes first because the band builders below compute their positions from W.
    W = r.larguraUtil();
    r.titulo = QStringLiteral("NFS-e: ") + N.Numero;
    r.add(cabecalho());
    r.add(prestador());
    r.add(tomador());
    Banda h = banda(QStringLiteral("rlbHeaderItens"), TipoBanda::CabecalhoColunas, 14);
    h.add(rotulo(QString(), QRectF(0, 1, W, 12), QStringLiteral("DISCRIMINAÇÃO DOS SERVIÇOS"), kNegrito, Qt::AlignHCenter));
    r.add(std::move(h));
    // Adds its bands to the report itself, since the detailed form needs two of them and the plain
    // form one.
    servicos(r);
    r.add(issqn());
    r.add(outras());
    if (C.ImprimeCanhoto) r.add(canhoto());
  }

  Banda cabecalho() {
    Banda b = banda(QStringLiteral("rlbCabecalho"), TipoBanda::CabecalhoPagina, 100);
    b.add(quadro(QRectF(0, 0, W, 98)));
    Elemento logo;
    logo.tipo = Tipo::Imagem;
    logo.nome = QStringLiteral("rliLogo");
    logo.ret = QRectF(4, 4, 90, 60);
    if (!C.Logo.trimmed().isEmpty() && TDFeReportFortes::CarregarLogo(logo, C.Logo)) b.add(std::move(logo));
    // The middle column gives up 300 units: 100 on the left for the logo and 200 on the right for
    // the note's number and dates. Semicolons in the configured text become line breaks, made on a
    // copy so the property stays as it was.
    Elemento pref = rotulo(QStringLiteral("rlmPrefeitura"), QRectF(100, 2, W - 300, 40),
                           QString(C.Prefeitura).replace(QLatin1Char(';'), QLatin1Char('\n')), kNegrito, Qt::AlignHCenter);
    pref.quebrar = pref.linhasInteiras = true;
    b.add(std::move(pref));
    b.add(rotulo(QString(), QRectF(100, 44, W - 300, 12), QStringLiteral("Nota Fiscal de Serviço Eletrônica - NFS-e"),
                 {QStringLiteral("Times New Roman"), 10, true}, Qt::AlignHCenter));
    // The right-hand block is 195 wide: a label of 100 and a value of 93, which leaves 2 before
    // the frame.
    const double x = W - 195;
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("Número da Nota"), NumeroDANFSe(N.Numero)},
        {QStringLiteral("Data e Hora de Emissão"), N.DataEmissao.isValid() ? N.DataEmissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString()},
        {QStringLiteral("Código de Verificação"), N.CodigoVerificacao},
        {QStringLiteral("Competência:"), CompetenciaDANFSe(N.Competencia)},
        {QStringLiteral("Número do RPS:"), N.IdentificacaoRps.Numero},
        {QStringLiteral("Número NFSe substituída:"), N.NfseSubstituida}};
    // Must keep the order of campos, because the loop pairs a name with a value by index. The
    // sixth row starts at 2 + 5 * 13 = 67 and ends at 78, above the page number.
    const QString nomes[] = {QStringLiteral("rllNumNF"), QStringLiteral("rllEmissao"), QStringLiteral("rllCodVerificacao"),
                             QStringLiteral("rllCompetencia"), QStringLiteral("rllNumeroRps"), QStringLiteral("rllNumNFSeSubstituida")};
    for (int i = 0; i < 6; ++i) {
      b.add(rotulo(QString(), QRectF(x, 2 + i * 13, 100, 11), campos[static_cast<size_t>(i)].first, kNegrito));
      b.add(rotulo(nomes[i], QRectF(x + 100, 2 + i * 13, 93, 11), campos[static_cast<size_t>(i)].second, kTexto));
    }
    bool ok = false;
    // A municipality code that is not a number is looked up as 0.
    const int municipio = N.Servico.CodigoMunicipio.toInt(&ok);
    b.add(rotulo(QString(), QRectF(4, 80, 160, 11), QStringLiteral("Município de Prestação do Serviço:"), kNegrito));
    b.add(rotulo(QStringLiteral("rllMunicipioPrestacaoServico"), QRectF(166, 80, W - 380, 11),
                 quelvar::tables::MunicipioIBGEToNome(ok ? municipio : 0), kTexto));
    Elemento folha = rotulo(QStringLiteral("rllPageNumber"), QRectF(W - 100, 84, 96, 11), QStringLiteral("Página {pagina}/{ultima}"),
                            kTexto, Qt::AlignRight);
    // Marks the text as a page field, so the engine fills in the placeholders; the page total is
    // not known while the bands are being built.
    folha.campoPagina = true;
    b.add(std::move(folha));
    return b;
  }

  // Provider block, with the component's properties standing in for fields the note lacks. The
  // height depends on the rows and on the logo, so it is set at the end and the frame is drawn
  // after it.
  Banda prestador() {
    const auto& p = N.PrestadorServico;
    const auto& e = p.Endereco;
    Banda b = banda(QStringLiteral("rlbPrestador"), TipoBanda::Titulo, 0);
    b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("PRESTADOR DE SERVIÇOS"), kNegrito, Qt::AlignHCenter));
    Elemento logo;
    logo.tipo = Tipo::Imagem;
    logo.nome = QStringLiteral("rliPrestLogo");
    logo.ret = QRectF(2, 16, 80, 60);
    const bool comLogo = TDFeReportFortes::CarregarLogo(logo, C.PrestLogo);
    if (comLogo) b.add(std::move(logo));
    QString nome = ou(p.RazaoSocial, C.RazaoSocial);
    // Reached when neither source has a company name; the trade name is then the last choice.
    if (nome.isEmpty()) nome = ou(p.NomeFantasia, C.RazaoSocial);
    // The address is taken as a whole from one source: a note without a street uses the
    // component's complete address line and no parts of its own.
    const QString endereco = !e.Endereco.isEmpty() ? enderecoNFSe(e) : C.Endereco.trimmed();
    const double x = comLogo ? 86 : 0;
    // The pairs are first laid out in a temporary band from x = 0, in the width the logo leaves
    // free, because pares has no parameter for a left offset.
    Banda dados = banda(QString(), TipoBanda::Titulo, 0);
    const double fim = pares(dados, 16, W - x,
                             {{QStringLiteral("Nome/Razão Social:"), nome},
                              {QStringLiteral("CPF/CNPJ:"), MascararCNPJouCPF(ou(p.IdentificacaoPrestador.Cnpj, C.CNPJ_Prestador))},
                              {QStringLiteral("Inscrição Municipal:"), ou(p.IdentificacaoPrestador.InscricaoMunicipal, C.InscMunicipal)},
                              {QStringLiteral("Endereço:"), endereco},
                              {QStringLiteral("Complemento:"), ou(e.Complemento, C.Complemento)},
                              {QStringLiteral("Telefone:"), FormatarNumeroTelefone(ou(p.Contato.Telefone, C.Fone))},
                              {QStringLiteral("Município:"), !e.xMunicipio.isEmpty() ? e.CodigoMunicipio + QStringLiteral(" - ") + e.xMunicipio : C.Municipio},
                              {QStringLiteral("UF:"), ou(e.UF, C.UF)},
                              {QStringLiteral("e-mail:"), ou(p.Contato.Email, C.EMail_Prestador)}},
                             QStringLiteral("rllPrestador"));
    // Moves each element into the real band and then shifts the stored one right, by 86 with a
    // logo and by 0 without.
    for (Elemento& el : dados.elementos) b.add(std::move(el)).ret.translate(x, 0);
    // The nine pairs end at 76. With a logo the block counts as at least 80, so the band is 84
    // high; without one it is 80.
    b.altura = std::max(fim, comLogo ? 80.0 : 0.0) + 4;
    b.add(quadro(QRectF(0, 0, W, b.altura - 2)));
    return b;
  }

  // Customer block, built like the provider's but without a logo. It also carries the large grey
  // notice for test and cancelled notes.
  Banda tomador() {
    const auto& t = N.Tomador;
    const auto& e = t.Endereco;
    Banda b = banda(QStringLiteral("rlbTomador"), TipoBanda::Titulo, 0);
    b.add(rotulo(QString(), QRectF(0, 2, W, 12), QStringLiteral("TOMADOR DE SERVIÇOS"), kNegrito, Qt::AlignHCenter));
    // Up to 11 characters get the CPF mask and longer documents the CNPJ mask, since a CPF has 11
    // digits and a CNPJ 14.
    const QString& doc = t.IdentificacaoTomador.CpfCnpj;
    // When the note has no street, the component's address is used, but the postal code still
    // comes from the note.
    const QString endereco = !e.Endereco.isEmpty() ? enderecoNFSe(e) : C.T_Endereco.trimmed() + QStringLiteral(" - CEP: ") + MascararCEP(e.CEP);
    const double fim = pares(b, 16, W,
                             {{QStringLiteral("Nome/Razão Social:"), t.RazaoSocial},
                              {QStringLiteral("CPF/CNPJ:"), doc.size() > 11 ? MascararCNPJ(doc) : MascararCPF(doc)},
                              {QStringLiteral("Inscrição Municipal:"), ou(t.IdentificacaoTomador.InscricaoMunicipal, C.T_InscMunicipal)},
                              {QStringLiteral("Inscrição Estadual:"), ou(t.IdentificacaoTomador.InscricaoEstadual, C.T_InscEstadual)},
                              {QStringLiteral("Endereço:"), endereco},
                              {QStringLiteral("Complemento:"), ou(e.Complemento, C.T_Complemento)},
                              {QStringLiteral("Telefone:"), FormatarNumeroTelefone(ou(t.Contato.Telefone, C.T_Fone))},
                              {QStringLiteral("Município:"), e.CodigoMunicipio + QStringLiteral(" - ") + e.xMunicipio},
                              {QStringLiteral("UF:"), e.UF},
                              {QStringLiteral("e-mail:"), ou(t.Contato.Email, C.T_Email)}},
                             QStringLiteral("rllTomador"));
    QString marca;
    if (N.Producao == quelvar::nfse::TnfseSimNao::snNao) marca = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    // Tested second so that cancellation replaces the test notice. The component's Cancelada flag
    // is enough by itself and then applies to each note in the run.
    if (N.NfseCancelamento.DataHora.isValid() || C.Cancelada) marca = QStringLiteral("NFS-e CANCELADA");
    if (!marca.isEmpty()) {
      Elemento m = rotulo(QStringLiteral("rllMsgTeste"), QRectF(0, fim, W, 16), marca, {QStringLiteral("Times New Roman"), 12, true},
                          Qt::AlignHCenter);
      m.cor = QColor(0x80, 0x80, 0x80);
      b.add(std::move(m));
    }
    // The notice is 16 high and starts at fim, so the band needs 20 more instead of the usual 4.
    b.altura = fim + (marca.isEmpty() ? 4 : 20);
    b.add(quadro(QRectF(0, 0, W, b.altura - 2)));
    return b;
  }

  // Prints the services either as one free text or as a table. The table uses a single detail band
  // that the engine replays per item, with FNumItem telling the callback which item to show.
  void servicos(Relatorio& r) {
    if (!C.DetalharServico) {
      Banda b = banda(QStringLiteral("rlbItens"), TipoBanda::Detalhe, 16);
      Elemento m = rotulo(QStringLiteral("rlmDescricao"), QRectF(2, 2, W - 4, 12), comQuebras(N.Servico.Discriminacao, Quebra), kTexto);
      // The description can have any length, so its box wraps and grows from a starting height of
      // one line.
      m.quebrar = m.crescer = true;
      b.add(std::move(m));
      r.add(std::move(b));
      return;
    }
    Banda h = banda(QStringLiteral("rlbHeaderItensDetalhado"), TipoBanda::CabecalhoColunas, 14);
    const QString cab[] = {QStringLiteral("Qtde"), QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Total")};
    // Left edges and widths of the four columns, shared by headings and rows. With W at 740 they
    // start at 0, 60, 580 and 660 and end at 56, 576, 656 and 738, and the description takes
    // whatever width the others leave.
    const double xs[] = {0, 60, W - 160, W - 80}, ws[] = {56, W - 224, 76, 78};
    for (int i = 0; i < 4; ++i) h.add(rotulo(QString(), QRectF(xs[i], 1, ws[i], 12), cab[i], kNegrito, i == 1 ? Qt::AlignLeft : Qt::AlignRight));
    r.add(std::move(h));
    Banda sub = banda(QStringLiteral("subItens"), TipoBanda::SubDetalhe, 0);
    sub.registros = [this] { return static_cast<int>(N.Servico.ItemServico.Count()); };
    Banda l = banda(QStringLiteral("rlbItensServico"), TipoBanda::Detalhe, 13);
    const char* nomes[] = {"rllQuantidade", "rlmDescricao", "rllValorUnitario", "rllValorTotal"};
    for (int i = 0; i < 4; ++i) {
      Elemento e = rotulo(QString::fromLatin1(nomes[i]), QRectF(xs[i], 1, ws[i], 11), QString(), kTexto, i == 1 ? Qt::AlignLeft : Qt::AlignRight);
      // Only the description column may wrap and grow; the three number columns stay one line
      // high.
      e.quebrar = e.crescer = i == 1;
      l.add(std::move(e));
    }
    sub.filhas.push_back(std::move(l));
    // The engine reports the record here, and the callback below reads FNumItem when it fills the
    // row. Both capture this, so the Layout must live until preparation is finished.
    sub.aoRegistro = [this](int i) { FNumItem = i; };
    // Set through filhas[0] because l has already been moved into the vector and no longer holds
    // the band.
    sub.filhas[0].antesDeImprimir = [this](Banda& b, int) {
      const auto& item = *N.Servico.ItemServico.Items(FNumItem);
      // An item without its total prints quantity times unit value; the note is not changed.
      const Currency total = item.ValorTotal.isZero() ? item.Quantidade * item.ValorUnitario : item.ValorTotal;
      b.elemento(QStringLiteral("rllQuantidade"))->texto = dois(item.Quantidade);
      b.elemento(QStringLiteral("rlmDescricao"))->texto = comQuebras(item.Descricao, Quebra);
      b.elemento(QStringLiteral("rllValorUnitario"))->texto = dois(item.ValorUnitario);
      b.elemento(QStringLiteral("rllValorTotal"))->texto = dois(total);
      return true;
    };
    r.add(std::move(sub));
  }

  // Tax and value block. y runs down the band as a cursor: optional parts advance it only when
  // they print, and the height is taken from where it ends. Without the optional parts the three
  // tables end at 50, 146 and 194, which gives a height of 214.
  Banda issqn() {
    const auto& s = N.Servico;
    const auto& v = s.Valores;
    Banda b = banda(QStringLiteral("rlbISSQN"), TipoBanda::Sumario, 0);
    double y = 2;
    QString codigo;
    // A service description brings its list code along, preceded by the configured activity on a
    // separate line. Without a description the activity stands alone, and with neither the block
    // is left out and takes no space.
    if (!s.xItemListaServico.isEmpty())
      codigo = (C.Atividade.isEmpty() ? QString() : QStringLiteral("Atividade: ") + C.Atividade + u'\n') + s.ItemListaServico +
               QStringLiteral(" - ") + s.xItemListaServico;
    else if (!C.Atividade.isEmpty())
      codigo = C.Atividade;
    if (!codigo.isEmpty()) {
      b.add(rotulo(QString(), QRectF(0, y, 110, 11), s.xItemListaServico.isEmpty() ? QStringLiteral("Atividade:") : QStringLiteral("Código do Serviço:"), kNegrito));
      Elemento m = rotulo(QStringLiteral("rlmCodServico"), QRectF(112, y, W - 114, 22), codigo, kTexto);
      m.quebrar = m.linhasInteiras = true;
      b.add(std::move(m));
      y += 24;
    }
    if (!s.xItemListaServico.isEmpty() && !s.xCodigoTributacaoMunicipio.isEmpty()) {
      b.add(rotulo(QString(), QRectF(0, y, 170, 11), QStringLiteral("Código de Tributação do Município:"), kNegrito));
      b.add(rotulo(QStringLiteral("rllCodTributacaoMunicipio"), QRectF(172, y, W - 174, 11), s.xCodigoTributacaoMunicipio, kTexto));
      y += 13;
    }
    const auto& obra = N.ConstrucaoCivil;
    // The construction heading and its pairs appear as soon as either the work code or the ART is
    // present; the absent one then prints with an empty value.
    if (!obra.CodigoObra.isEmpty() || !obra.Art.isEmpty()) {
      b.add(rotulo(QString(), QRectF(0, y, W, 11), QStringLiteral("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL"), kNegrito, Qt::AlignHCenter));
      y = pares(b, y + 12, W, {{QStringLiteral("Código da Obra:"), obra.CodigoObra}, {QStringLiteral("Código ART:"), obra.Art}},
                QStringLiteral("rllObra"));
    }
    b.add(rotulo(QString(), QRectF(0, y, W, 11), QStringLiteral("TRIBUTOS FEDERAIS"), kNegrito, Qt::AlignHCenter));
    y = pares(b, y + 12, W,
              {{QStringLiteral("PIS (R$)"), dois(v.ValorPis)}, {QStringLiteral("COFINS (R$)"), dois(v.ValorCofins)},
               {QStringLiteral("IR (R$)"), dois(v.ValorIr)}, {QStringLiteral("INSS (R$)"), dois(v.ValorInss)},
               {QStringLiteral("CSLL (R$)"), dois(v.ValorCsll)}},
              QStringLiteral("rllFederal"));
    const QString natureza = quelvar::nfse::DescricaoNfseNaturezaOperacao(N.NaturezaOperacao, C.Provedor);
    b.add(rotulo(QString(), QRectF(0, y, W, 11), QStringLiteral("Detalhamento de Valores - Prestador dos Serviços"), kNegrito, Qt::AlignHCenter));
    // The note holds the five federal taxes separately, so the retention line is summed here from
    // the same values printed in the table above.
    const Currency federais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    y = pares(b, y + 12, W,
              {{QStringLiteral("Valor dos Serviços"), dois(v.ValorServicos)},
               {QStringLiteral("(-) Deduções permitidas em Lei"), dois(v.ValorDeducoes)},
               {QStringLiteral("(-) Desconto Incondicionado"), dois(v.DescontoIncondicionado)},
               {QStringLiteral("(-) Desconto Condicionado"), dois(v.DescontoCondicionado)},
               {QStringLiteral("(-) Retenções Federais"), dois(federais)},
               {QStringLiteral("(-) Outras Retenções"), dois(v.OutrasRetencoes)},
               {QStringLiteral("(-) ISS Retido"), dois(v.ValorIssRetido)},
               {QStringLiteral("(=) Valor Líquido"), dois(v.ValorLiquidoNfse)},
               {natureza.isEmpty() ? QString() : QStringLiteral("Natureza da Operação"), natureza},
               {QStringLiteral("Regime Especial"), quelvar::nfse::DescricaoNfseRegimeEspecialTributacao(N.RegimeEspecialTributacao)},
               {QStringLiteral("Opção Simples Nacional"), quelvar::nfse::DescricaoNfseSimNao(N.OptanteSimplesNacional)},
               {QStringLiteral("Incentivador Cultural"), quelvar::nfse::DescricaoNfseSimNao(N.IncentivadorCultural)},
               {QStringLiteral("ISS a reter:"), quelvar::nfse::DescricaoNfseIssRetido(v.IssRetido)}},
              QStringLiteral("rllValores"));
    b.add(rotulo(QString(), QRectF(0, y, W, 11), QStringLiteral("Cálculo do ISSQN devido no Município"), kNegrito, Qt::AlignHCenter));
    y = pares(b, y + 12, W,
              {{QStringLiteral("Valor dos Serviços"), dois(v.ValorServicos)},
               {QStringLiteral("(-) Desconto Incondicionado"), dois(v.DescontoIncondicionado)},
               {QStringLiteral("(=) Base de Cálculo"), dois(v.BaseCalculo)},
               {QStringLiteral("(x) Alíquota (%)"), FormatarNumeroBrasileiro(v.Aliquota, QStringLiteral(",0.00"))},
               {QStringLiteral("(=) Valor ISS"), dois(v.ValorIss)}},
              QStringLiteral("rllISS"));
    // The closing line prints the gross service value; the net value is in the table above and on
    // the receipt stub.
    b.add(rotulo(QStringLiteral("rllValorTotalNota"), QRectF(0, y + 2, W, 14), QStringLiteral("VALOR TOTAL DA NOTA = R$ ") + dois(v.ValorServicos),
                 {QStringLiteral("Times New Roman"), 10, true}, Qt::AlignRight));
    b.altura = y + 20;
    return b;
  }

  // Free text with an optional QR code, followed by the print time, user and system name. The
  // note's text goes first, and the component's is used only when the note has none.
  Banda outras() {
    Banda b = banda(QStringLiteral("rbOutrasInformacoes"), TipoBanda::Sumario, 110);
    b.add(rotulo(QString(), QRectF(0, 0, W, 11), QStringLiteral("OUTRAS INFORMAÇÕES"), kNegrito, Qt::AlignHCenter));
    const QString texto = ou(N.OutrasInformacoes, C.OutrasInformacaoesImp).replace(QLatin1Char(';'), QLatin1Char('\n'));
    // Searches the note's own link and text, so an address in the component's fallback text yields
    // no code.
    const QString qr = QRCodeDANFSe(N.Link, N.OutrasInformacoes);
    // With a QR code the text ends at W - 98, four units before the picture starts at W - 94;
    // without one it uses the full width.
    Elemento m = rotulo(QStringLiteral("rlmDadosAdicionais"), QRectF(2, 13, qr.isEmpty() ? W - 4 : W - 100, 80), texto, kTexto);
    m.quebrar = m.linhasInteiras = true;
    b.add(std::move(m));
    if (!qr.isEmpty()) {
      b.add(qrcode(QStringLiteral("imgQRCode"), QRectF(W - 94, 13, 90, 90), qr));
    }
    QString impressao = QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!C.Usuario.isEmpty()) impressao += QStringLiteral("   USUÁRIO: ") + C.Usuario;
    b.add(rotulo(QStringLiteral("rllDataHoraImpressao"), QRectF(0, 96, W / 2, 11), impressao, legenda()));
    b.add(rotulo(QStringLiteral("rllSistema"), QRectF(W / 2, 96, W / 2, 11),
                 C.Sistema.isEmpty() ? QString() : QStringLiteral("Desenvolvido por ") + C.Sistema, legenda(), Qt::AlignRight));
    return b;
  }

  // Receipt stub for the customer to sign. The left part stops at W - 126 so that the note number
  // fits in the column starting at W - 120.
  Banda canhoto() {
    Banda b = banda(QStringLiteral("rlbCanhoto"), TipoBanda::Sumario, 62);
    b.add(quadro(QRectF(0, 2, W, 58)));
    b.add(rotulo(QString(), QRectF(4, 4, W - 130, 11),
                 QStringLiteral("Recebi(emos) de ") + ou(N.PrestadorServico.RazaoSocial, C.RazaoSocial) +
                     QStringLiteral(" os serviços constantes da Nota Fiscal Eletronica de Serviço  (NFSe) ao lado."),
                 kTexto));
    b.add(rotulo(QString(), QRectF(4, 16, W - 130, 11),
                 QStringLiteral("Emissão:") + (N.DataEmissao.isValid() ? N.DataEmissao.toString(QStringLiteral("dd/MM/yy")) : QString()) +
                     QStringLiteral("-Tomador:") + N.Tomador.RazaoSocial + QStringLiteral("-Total:") + dois(N.Servico.Valores.ValorLiquidoNfse),
                 kTexto));
    b.add(rotulo(QString(), QRectF(4, 30, 100, 11), QStringLiteral("DATA"), kNegrito));
    b.add(rotulo(QString(), QRectF(4, 44, 160, 11), QStringLiteral("_______ / _______ / __________"), kTexto));
    b.add(rotulo(QString(), QRectF(180, 44, W - 310, 11), QStringLiteral("Identificação e Assinatura do Recebedor"), kTexto));
    b.add(rotulo(QString(), QRectF(W - 120, 4, 116, 11), QStringLiteral("Número da Nota"), kNegrito, Qt::AlignHCenter));
    b.add(rotulo(QStringLiteral("rllNumNFCanhoto"), QRectF(W - 120, 18, 116, 11), NumeroDANFSe(N.Numero), kTexto, Qt::AlignHCenter));
    return b;
  }

  TFxNFSeDANFSeRL& C;
  const TNFSe& N;
  QString Quebra;
  // The starting value is replaced by the real usable width in montar before any band is built.
  double W = 740;
  int FNumItem = 0;
};

}  // namespace

QString CompetenciaDANFSe(const QString& c) {
  // Returns month and year, choosing the input format by length. "202403" becomes "03/2024", and
  // seven characters are returned unchanged.
  const qsizetype n = c.size();
  if (n == 6) return c.mid(4, 2) + u'/' + c.left(4);
  if (n == 7) return c;
  if (n < 10) return c.mid(5, 2) + u'/' + c.left(4);
  // A separator at index 2 means the day comes first, so "15/03/2024" gives "03/2024" from
  // position 3. Otherwise the year leads, and "2024-03-15" gives the same result through the last
  // line.
  if (c.indexOf(u'/') == 2 || c.indexOf(u'-') == 2) return c.mid(3, 7);
  return c.mid(5, 2) + u'/' + c.left(4);
}

QString NumeroDANFSe(const QString& numero) {
  // Up to fifteen digits, held as 64 bits: never cut down to 32.
  bool ok = false;
  const qint64 n = numero.trimmed().toLongLong(&ok);
  // Pads to eleven digits, so "123" prints as 00000000123. The width is a minimum, so longer
  // numbers keep all their digits; text that is not a number, or a negative one, prints as eleven
  // zeros.
  return QStringLiteral("%1").arg(ok && n >= 0 ? n : 0, 11, 10, QLatin1Char('0'));
}

QString QRCodeDANFSe(const QString& link, const QString& outras) {
  // The lower-case copy is used only for searching. The address is cut from the original text,
  // because the path of a link can depend on upper and lower case.
  const QString l = link.toLower();
  // Anything before the address is dropped, and everything after its start is kept. The link is
  // tried with both schemes before the additional information is searched; when nothing is found,
  // the empty result makes outras leave the picture out.
  if (const qsizetype i = l.indexOf(QLatin1String("http://")); i >= 0) return link.mid(i).trimmed();
  if (const qsizetype i = l.indexOf(QLatin1String("https://")); i >= 0) return link.mid(i).trimmed();
  if (const qsizetype i = outras.toLower().indexOf(QLatin1String("http://")); i >= 0) return outras.mid(i).trimmed();
  return {};
}

std::vector<const TNFSe*> TFxNFSeDANFSeRL::Notas(const TNFSe* nfse) const {
  // A note passed in is used alone and needs no linked component; only printing the whole list
  // does, and that raises when no component is set.
  if (nfse) return {nfse};
  if (!FxNFSe()) throw EFxDFeException(QStringLiteral("Componente FxNFSe não associado."));
  std::vector<const TNFSe*> r;
  // These pointers refer to notes held by the component, so its list must not change until the
  // pages are prepared.
  for (int i = 0; i < FxNFSe()->NotasFiscais().Count(); ++i) r.push_back(&FxNFSe()->NotasFiscais().Items(i).NFSe());
  return r;
}

QString TFxNFSeDANFSeRL::QuebradeLinha() const {
  // Without a component the mark is empty, and comQuebras then leaves the texts as they are.
  return FxNFSe() ? FxNFSe()->Configuracoes()->Geral()->ConfigGeral().QuebradeLinha : QString();
}

std::vector<Pagina> TFxNFSeDANFSeRL::PrepararPaginas(const std::vector<const TNFSe*>& notas) {
  // cadeia points into the layouts and their callbacks capture this, so each one is allocated
  // separately; growth of the vector then moves only the owning pointers.
  std::vector<std::unique_ptr<Layout>> formas;
  std::vector<Relatorio*> cadeia;
  const QString quebra = QuebradeLinha();
  for (const TNFSe* n : notas) {
    formas.push_back(std::make_unique<Layout>(*this, *n, quebra));
    cadeia.push_back(&formas.back()->R);
  }
  // Prepared while formas is still in scope. The layouts are destroyed on return, so the pages
  // have to hold everything they print.
  return prepararTodos(cadeia);
}

void TFxNFSeDANFSeRL::ImprimirDANFSe(const TNFSe* nfse) {
  const std::vector<const TNFSe*> notas = Notas(nfse);
  if (notas.empty()) return;
  // This report has no bands and is never prepared; it only carries the print settings from
  // AjustarReport to the output call.
  Relatorio ajustes;
  TDFeReportFortes::AjustarReport(ajustes, *this);
  // Has to follow AjustarReport, which sets the same field from MostraSetup and MostraPreview;
  // here PrintDialog alone decides.
  ajustes.impressao.mostrarDialogo = PrintDialog;
  const std::vector<Pagina> paginas = PrepararPaginas(notas);
  if (MostraPreview)
    visualizar(paginas, ajustes.impressao, QStringLiteral("DANFS-e"));
  else
    imprimir(paginas, ajustes.impressao, QStringLiteral("NFS-e"));
}

// Writes one PDF per note. A failure stops the loop with an exception, and files already written
// for earlier notes remain.
void TFxNFSeDANFSeRL::ImprimirDANFSePDF(const TNFSe* nfse) {
  for (const TNFSe* n : Notas(nfse)) {
    // The file name takes only the digits of the note's id, inside PathPDF.
    const QString id = somenteDigitos(FxNFSe() ? FxNFSe()->GetNumID(n) : n->Numero);
    TFiltroPDF filtro;
    // An id without digits passes an empty name on purpose, so that AjustarFiltroPDF raises
    // instead of a file called "-nfse.pdf" being written. The call comes before the pages are
    // prepared, so a bad name or folder fails early.
    TDFeReportFortes::AjustarFiltroPDF(filtro, *this, id.isEmpty() ? QString() : CaminhoComBarra(PathPDF()) + id + QStringLiteral("-nfse.pdf"));
    filtro.info.titulo = QStringLiteral("NFSe - ") + n->Numero;
    filtro.info.palavrasChave = QStringLiteral("Número:") + n->Numero + QStringLiteral("; Data de emissão: ") +
                                (n->DataEmissao.isValid() ? n->DataEmissao.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                                QStringLiteral("; Tomador: ") + n->Tomador.RazaoSocial + QStringLiteral("; CNPJ: ") +
                                n->Tomador.IdentificacaoTomador.CpfCnpj + QStringLiteral("; Valor total: ") +
                                dois(n->Servico.Valores.ValorServicos);
    filtro.info.criador = QStringLiteral("Quelvar (Componente NFS-e)");
    // Assigned before saving and for each note in turn, so after a full run it names the last
    // file.
    FArquivoPDF = filtro.arquivo;
    try {
      // Errors from the output layer are raised again as EFxDFeException, the type the other
      // failures here use, so callers handle one kind.
      salvarPdf(PrepararPaginas({n}), filtro.arquivo, filtro.info);
    } catch (const ErroSaida& e) {
      throw EFxDFeException(QString::fromStdString(e.what()));
    }
  }
}
