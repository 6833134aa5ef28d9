/*
 * Builds printable reports for an event registered against an invoice and for the voiding of a
 * range of invoice numbers. Each of the two public functions gathers captioned cells from the
 * request and from SEFAZ's reply and hands them to Formulario, which stacks them as bands under a
 * common title. Formulario owns the report until pronto() moves it out to the caller, so that call
 * has to come last.
 */
#include "layouts/DANFeRLEventos.h"

#include "dfe/signature/FxDFeUtil.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/validators/Mascaras.h"
#include "layouts/Blocos.h"
#include "layouts/DFeReportFortes.h"
#include "layouts/FxNFeDANFeRL.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/InutNFe.h"
#include "nfe/messages/RetEventoNFe.h"
#include "nfe/model/TNFe.h"

namespace eventosrl {

namespace {

using blocos::Celula;
using relatorio::Banda;
using relatorio::TipoBanda;

constexpr double kLinha = 24;

// An invalid date gives an empty cell, which is how a missing reply shows up in the date fields.
QString dataHora(const QDateTime& d) { return d.isValid() ? FormatarDataHora(d) : QString(); }
// Pads to nine digits in groups of three, so 1234 prints as 000.001.234.
QString numero(int n) { return FormatarNumeroBrasileiro(n, QStringLiteral("000,000,000")); }

// The form of one page: the title lines, then each block's captioned rows.
class Formulario {
 public:
  // The report settings have to be applied before the width is read, because the rows and texts
  // added later are all laid out against m_largura. The homologation warning needs 20 more units
  // of title height, as it sits at 44 and is 16 high.
  Formulario(const TFxNFeDANFeRL& danfe, const QString& titulo, const QString& subtitulo, bool homologacao) {
    TDFeReportFortes::AjustarReport(m_r, danfe);
    m_r.titulo = titulo;
    m_largura = m_r.larguraUtil();
    Banda b = blocos::banda(QStringLiteral("rlbTitulo"), TipoBanda::Titulo, homologacao ? 70 : 50);
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
    b.add(blocos::rotulo(QStringLiteral("rllTitulo"), {0, 0, m_largura, 20}, titulo, {QStringLiteral("Arial"), 12, true}, centro));
    b.add(blocos::rotulo(QStringLiteral("rllSubtitulo"), {0, 22, m_largura, 16}, subtitulo, {QStringLiteral("Arial"), 10, true}, centro));
    if (homologacao) {
      relatorio::Elemento aviso = blocos::rotulo(QStringLiteral("rllHomologacao"), {0, 44, m_largura, 16},
                                                 QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"), {QStringLiteral("Arial"), 10, true}, centro);
      aviso.cor = Qt::red;
      b.add(std::move(aviso));
    }
    m_r.add(std::move(b));
  }
  // A block of rows of cells; a cell without a width takes what its row leaves.
  void bloco(const QString& nome, const QString& titulo, const std::vector<std::vector<Celula>>& linhas) {
    Banda b = blocos::banda(nome, TipoBanda::Titulo, 0);
    double y = blocos::tituloBloco(b, titulo);
    // Each call returns the y where the next row starts, so the block's height follows from the
    // number of rows. The 6 units added afterwards separate it from the next block.
    for (const std::vector<Celula>& l : linhas) y = blocos::linhaCelulas(b, 0, y, m_largura, kLinha, l);
    b.altura = y + 6;
    m_r.add(std::move(b));
  }
  // A framed text that breaks at the width and grows with it.
  void texto(const QString& nome, const QString& titulo, const QString& texto) {
    Banda b = blocos::banda(nome + QStringLiteral("Bloco"), TipoBanda::Titulo, 0);
    const double y = blocos::tituloBloco(b, titulo);
    // The frame goes in before the text and stretches with the band, so it still surrounds a text
    // that grows past its first 32 units. The text sits 4 units inside on each side: 4 + 32 + 4
    // makes the 40 of the frame.
    relatorio::Elemento q = blocos::quadro({0, y, m_largura, 40});
    q.esticarComBanda = true;
    b.add(std::move(q));
    relatorio::Elemento m = blocos::rotulo(nome, {4, y + 4, m_largura - 8, 32}, texto, blocos::valor(), Qt::AlignLeft | Qt::AlignTop,
                                           blocos::kValor);
    m.quebrar = m.crescer = true;
    b.add(std::move(m));
    // 40 units of frame plus the same 6-unit gap that bloco() leaves.
    b.altura = y + 46;
    m_r.add(std::move(b));
  }
  // Leaves the form's own report moved from, so nothing may be added afterwards.
  relatorio::Relatorio pronto() { return std::move(m_r); }

 private:
  relatorio::Relatorio m_r;
  double m_largura = 0;
};

QString ambiente(TpcnTipoAmbiente a) {
  // Everything that is not production is shown as homologation.
  return a == TpcnTipoAmbiente::taProducao ? QStringLiteral("1 - PRODUÇÃO") : QStringLiteral("2 - HOMOLOGAÇÃO");
}

// In the access key the model follows the state (2 digits), year and month (4) and CNPJ (14),
// which puts it at index 20. 65 is the consumer note; any other value, or a key too short to hold
// one, gives NF-e.
QString modeloDaChave(const QString& chave) {
  return chave.mid(20, 2) == QLatin1String("65") ? QStringLiteral("NFC-e") : QStringLiteral("NF-e");
}

}  // namespace

// The note is optional: with a null nota the document block shows only the access key, which comes
// from the event itself.
relatorio::Relatorio formularioEvento(const TFxNFeDANFeRL& danfe, const TInfEventoCollectionItem& evento, const TNFe* nota) {
  const TInfEvento& inf = evento.InfEvento;
  const TRetInfEvento& ret = evento.RetInfEvento();
  const QString chave = ExtrairDigitos(inf.chNFe);
  // The warning appears if either the request or the reply names homologation, so a mismatch
  // between them still prints it.
  const bool homologacao = inf.tpAmb == TpcnTipoAmbiente::taHomologacao || ret.tpAmb == TpcnTipoAmbiente::taHomologacao;
  Formulario f(danfe, QStringLiteral("EVENTO DA ") + modeloDaChave(chave), inf.DescEvento().toUpper(), homologacao);
  std::vector<std::vector<Celula>> doc = {{{QStringLiteral("CHAVE DE ACESSO"), FormatarChaveEmBlocos(chave), 0, QStringLiteral("rllChave")}}};
  if (nota) {
    // A width of 0 marks the cell that takes the rest of the row: here the fixed cells use 120 +
    // 60 + 150 = 330 units and the total value gets what remains.
    doc.push_back({{QStringLiteral("NÚMERO"), numero(nota->Ide.nNF), 120, QStringLiteral("rllNumero")},
                   {QStringLiteral("SÉRIE"), QString::number(nota->Ide.serie), 60, QStringLiteral("rllSerie")},
                   {QStringLiteral("DATA DE EMISSÃO"), dataHora(nota->Ide.dEmi), 150, QStringLiteral("rllEmissao")},
                   {QStringLiteral("VALOR TOTAL"), dinheiro(nota->Total.ICMSTot.vNF), 0, QStringLiteral("rllValor")}});
    doc.push_back({{QStringLiteral("EMITENTE"), nota->Emit.xNome, 0, QStringLiteral("rllEmitente")},
                   {QStringLiteral("CNPJ / CPF"), MascararCNPJouCPF(nota->Emit.CNPJCPF), 180, QStringLiteral("rllEmitenteCNPJ")}});
    doc.push_back({{QStringLiteral("DESTINATÁRIO"), nota->Dest.xNome, 0, QStringLiteral("rllDestinatario")},
                   {QStringLiteral("CNPJ / CPF"), MascararCNPJouCPF(nota->Dest.CNPJCPF), 180, QStringLiteral("rllDestinatarioCNPJ")}});
  }
  f.bloco(QStringLiteral("rlbNota"), QStringLiteral("DOCUMENTO"), doc);
  f.bloco(QStringLiteral("rlbEvento"), QStringLiteral("EVENTO"),
          {{{QStringLiteral("CÓDIGO"), inf.TipoEvento(), 90, QStringLiteral("rllTipoEvento")},
            {QStringLiteral("DESCRIÇÃO"), inf.DescEvento(), 0, QStringLiteral("rllDescricao")},
            {QStringLiteral("SEQUÊNCIA"), QString::number(inf.nSeqEvento), 80, QStringLiteral("rllSequencia")},
            {QStringLiteral("VERSÃO"), inf.versaoEvento, 70, QStringLiteral("rllVersao")}},
           {{QStringLiteral("ÓRGÃO"), QString::number(inf.cOrgao()), 90, QStringLiteral("rllOrgao")},
            {QStringLiteral("AMBIENTE"), ambiente(inf.tpAmb), 0, QStringLiteral("rllAmbiente")},
            {QStringLiteral("DATA E HORA DO EVENTO"), dataHora(inf.dhEvento), 150, QStringLiteral("rllDataEvento")}}});
  // A status of 0 or less means there is no reply to show, so the cell stays empty instead of
  // printing a bare 0 and a dash.
  f.bloco(QStringLiteral("rlbRegistro"), QStringLiteral("REGISTRO NA SEFAZ"),
          {{{QStringLiteral("SITUAÇÃO"), ret.cStat > 0 ? QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo : QString(), 0,
             QStringLiteral("rllSituacao")},
            {QStringLiteral("PROTOCOLO"), ret.nProt, 150, QStringLiteral("rllProtocolo")},
            {QStringLiteral("DATA E HORA DO REGISTRO"), dataHora(ret.dhRegEvento), 150, QStringLiteral("rllDataRegistro")}}});
  const TDetEvento& det = inf.detEvento;
  // Correction and justification depend on the kind of event, so each gets its framed text only
  // when it is filled in.
  if (!det.xCorrecao.trimmed().isEmpty()) f.texto(QStringLiteral("rlmCorrecao"), QStringLiteral("CORREÇÃO"), det.xCorrecao);
  if (!det.xJust.trimmed().isEmpty()) f.texto(QStringLiteral("rlmJustificativa"), QStringLiteral("JUSTIFICATIVA"), det.xJust);
  return f.pronto();
}

// Follows the same pattern as the event form, but everything comes from the voiding request and
// its reply, with no note involved.
relatorio::Relatorio formularioInutilizacao(const TFxNFeDANFeRL& danfe, const TinutNFe& inut) {
  const TRetInutNFe& ret = inut.RetInutNFe;
  const bool homologacao = inut.tpAmb == TpcnTipoAmbiente::taHomologacao || ret.tpAmb == TpcnTipoAmbiente::taHomologacao;
  Formulario f(danfe, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), inut.modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"),
               homologacao);
  // The year is padded to two digits, so 5 prints as 05, while a longer number is kept whole. The
  // first and last numbers delimit the voided range and are equal when a single number is voided.
  f.bloco(QStringLiteral("rlbInutilizacao"), QStringLiteral("NUMERAÇÃO INUTILIZADA"),
          {{{QStringLiteral("IDENTIFICAÇÃO"), inut.ID, 0, QStringLiteral("rllId")},
            {QStringLiteral("AMBIENTE"), ambiente(inut.tpAmb), 150, QStringLiteral("rllAmbiente")}},
           {{QStringLiteral("CNPJ"), MascararCNPJouCPF(inut.CNPJ), 0, QStringLiteral("rllCNPJ")},
            {QStringLiteral("ANO"), QString::number(inut.ano).rightJustified(2, QLatin1Char('0')), 50, QStringLiteral("rllAno")},
            {QStringLiteral("MODELO"), QString::number(inut.modelo), 60, QStringLiteral("rllModelo")},
            {QStringLiteral("SÉRIE"), QString::number(inut.serie), 60, QStringLiteral("rllSerie")},
            {QStringLiteral("NÚMERO INICIAL"), numero(inut.nNFIni), 110, QStringLiteral("rllInicial")},
            {QStringLiteral("NÚMERO FINAL"), numero(inut.nNFFin), 110, QStringLiteral("rllFinal")}}});
  f.bloco(QStringLiteral("rlbRegistro"), QStringLiteral("REGISTRO NA SEFAZ"),
          {{{QStringLiteral("SITUAÇÃO"), ret.cStat > 0 ? QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo : QString(), 0,
             QStringLiteral("rllSituacao")},
            {QStringLiteral("PROTOCOLO"), ret.nProt, 150, QStringLiteral("rllProtocolo")},
            {QStringLiteral("DATA E HORA DO REGISTRO"), dataHora(ret.dhRecbto), 150, QStringLiteral("rllDataRegistro")}}});
  // Printed without a test for empty text, unlike in the event form, so the frame is there in any
  // case.
  f.texto(QStringLiteral("rlmJustificativa"), QStringLiteral("JUSTIFICATIVA"), inut.xJust);
  return f.pronto();
}

}  // namespace eventosrl
