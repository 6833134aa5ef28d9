/*
 * Signs, validates, sends and consults a fiscal note through the component behind CoUtil,
 * translating its status codes into the emission's own results. The note travels in EstadoEmissao:
 * ValidarXML puts the signed text in xmlNotaGerada, enviar sends that text as it stands, and
 * consultar compares its digest with the one the authority holds. So either ValidarXML or
 * carregarNota has to fill the state before a send. Codes 5001 to 5016 from a consultation or a
 * receipt poll are treated as no answer, not as a verdict on the note.
 */
#include "emission/sending/TransmissorFlexDocs.h"

#include <QRegularExpression>

#include "emission/sending/ArquivosEmissao.h"
#include "emission/sending/DesfechoEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/state/EstadoEmissao.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/MessageService.h"

namespace {

// Each text starts with a comma so that matches can simply be appended; LerDicionario then turns
// the first comma into a colon. Names are compared with case, which is why qVol and qvol have
// separate entries.
const std::pair<const char*, const char*> kDicionario[] = {
    {"nro", ", número"}, {"vOutro", ", despesas acessórias"}, {"infCpl", ", informação adicional"}, {"CNPJ", ", CNPJ"},
    {"xMun", ", nome do município"}, {"cMun", ", codigo do município"}, {"IE", ", inscrição estadual"},
    {"cUF", ", codigo do estado"}, {"xLgr", ", rua"}, {"esp", ", espécie"}, {"xProd", ", descrição do produto"},
    {"ICMSSN900", ", CST"}, {"UF", ", estado"}, {"NCM", ", NCM"}, {"fone", ", telefone"}, {"vBCST", ", ICMS ST"},
    {"xNome", ", nome"}, {"PIS", ", PIS"}, {"cMunFG", ", Código do município do emitente"},
    {"placa", ", placa da transportadora"}, {"xFant", ", nome fantasia"},
    {"qVol", ", quantidade de volumes transportados"}, {"CEP", ", CEP"},
    {"pCredSN", ", Alíquota do crédito do Simples Nacional"}, {"uCom", ", unidade comercial"}, {"CFOP", ", CFOP"},
    {"qCom", ", quantidade comercial"}, {"cEAN", ", Código de Barras"},
    {"vUnCom", ", valor unitário de comercialização"}, {"orig", ", origem"}, {"vProd", ", valor total dos produtos"},
    {"vol", ", número do volume"}, {"uTrib", ", unidade tributável"}, {"qvol", ", quantidade de volume"},
    {"qTrib", ", quantidade tributável"}, {"cProdANP", ", código ANP(Agência Nacional do Petróleo)"},
    {"vUnTrib", ", valor unitário de tributação"}, {"nDI", ", Número da DI"}, {"vDesc", ", valor do desconto"},
    {"dDI", ", Data de registro da DI"}, {"vFrete", ", valor do frete"},
    {"xLocDesemb", ", Local de ocorrência do desembaraço aduaneiro"}, {"CST", ", tributação do ICMS"},
    {"UFDesmb", ", Sigla da UF onde ocorreu o desembaraço aduaneiro"}, {"vBC", ", valor da BC do ICMS"},
    {"dDesemb", ", Data de ocorrência do desembaraço aduaneiro"}, {"pICMS", ", alíquota do imposto"},
    {"cExportador", ", Código do exportador"}, {"vICMS", ", valor do ICMS"}, {"xCpl", ", complemento"},
    {"xBairro", ", bairro"},
};

// Returns the text of the first element with this name that has neither attributes nor children:
// "<cStat>100</cStat>" gives "100". A missing element gives an empty string, whose toInt() is 0,
// and the callers read 0 as absent.
QString campo(const QString& xml, const QString& nome) {
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
  const QRegularExpressionMatch m = re.match(xml);
  return m.hasMatch() ? m.captured(1) : QString();
}

// An XML declaration may stand only at the start of a document, so the note must lose its own
// before nfeProc embeds it after another.
QString semDeclaracao(QString xml) {
  static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*\\?>\\s*"));
  return xml.remove(decl);
}

// The authorised-document wrapper from the signed note and the protocol element of the answer.
QString nfeProc(const QString& nota, const QString& resposta) {
  // The opening tag is searched without its ">" so that it also matches when it carries
  // attributes.
  const qsizetype i = resposta.indexOf(QLatin1String("<protNFe"));
  const qsizetype f = resposta.indexOf(QLatin1String("</protNFe>"));
  // A missing closing tag gives f = -1, which is below i, so this one test covers both tags. The
  // 10 below is the length of "</protNFe>", which keeps the closing tag in the copy.
  if (i < 0 || f < i || nota.isEmpty()) return QString();
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                        "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
         semDeclaracao(nota) + resposta.mid(i, f + 10 - i) + QStringLiteral("</nfeProc>");
}

// The signed note inside an authorised-document wrapper.
QString notaDoProc(const QString& proc) {
  // The search is case-sensitive, so the wrapper's own "<nfeProc" does not match. The 6 below is
  // the length of "</NFe>".
  const qsizetype i = proc.indexOf(QLatin1String("<NFe"));
  const qsizetype f = proc.indexOf(QLatin1String("</NFe>"));
  return i < 0 || f < i ? QString() : proc.mid(i, f + 6 - i);
}

}  // namespace

QString TransmissorFlexDocs::LerDicionario(const QString& log) {
  QString msg;
  // Takes the name between each "nfe:" and the next apostrophe, or the rest of the log if there is
  // none. A log with nfe:CEP' and then nfe:xNome' builds ", CEP, nome", returned as ": CEP, nome".
  // Unknown names add nothing, and repeated ones repeat their text.
  for (qsizetype i = log.indexOf(QLatin1String("nfe:")); i >= 0; i = log.indexOf(QLatin1String("nfe:"), i + 4)) {
    const qsizetype fim = log.indexOf(QLatin1Char('\''), i + 4);
    const QString nome = log.mid(i + 4, fim < 0 ? -1 : fim - i - 4);
    for (const auto& [elemento, texto] : kDicionario)
      if (nome == QLatin1String(elemento)) msg += QString::fromUtf8(texto);
  }
  const qsizetype virgula = msg.indexOf(QLatin1Char(','));
  if (virgula >= 0) msg[virgula] = QLatin1Char(':');
  return msg;
}

QString TransmissorFlexDocs::proxy() const { return m_cfg.proxyHost; }

bool TransmissorFlexDocs::ValidarXML(EstadoEmissao& e, IJanelaEmissao* janela) {
  const ArquivosEmissao arq(m_pasta, e.pastaDoMes());
  e.totalErrosValidacao = 0;
  // notaAssinada returns a signed xmlEnviado without signing again, so without this reset a second
  // validation would get the earlier text back instead of the current note.
  e.xmlEnviado.clear();
  try {
    const auto util = CoUtil::Create();
    QString msg;
    if (m_nfc) {
      QString url, chave;
      enderecos.URLQRCodeNFCe(m_uf, m_cfg.modoEmissao, url);
      enderecos.URLConsultaChaveNFCe(m_uf, m_cfg.modoEmissao, chave);
      QString assinado;
      // The token id passes through an integer, which drops leading zeros: "000001" is sent as
      // "1".
      const int r = util->AssinarNFCE(e.xmlNotaGerada, m_cfg.certificadoDigital, QString::number(m_cfg.idTokenCSC.toInt()),
                                      m_cfg.tokenCSC, QStringLiteral("2"), url, chave, QStringLiteral("1"), msg, assinado);
      // 5300 is the only result taken as signed. On any other, xmlNotaGerada keeps the text it
      // had.
      if (r != 5300) {
        if (janela) janela->adicionarErro(QStringLiteral("Erro no método AssinarNFCE: %1 ao assinar esta nota fiscal").arg(r));
        ui::error(msg, ui::captions::erro());
        return false;
      }
      e.xmlNotaGerada = assinado;
    } else {
      // Signed here too, so the bytes that travel are known: an unanswered send is settled by their digest.
      e.xmlNotaGerada = notaAssinada(e);
    }
    int erros = 0;
    QString lista;
    const int r = util->ValidaXML(e.xmlNotaGerada, 68, msg, erros, lista);
    if (r == 5506) {
      // Validation has not stored an NFC-e in xmlEnviado by this point: an NF-e gets there through
      // notaAssinada and a sent NFC-e through enviar, so the offline one is stored here.
      if (m_nfc && e.nfceOffline) {
        e.xmlEnviado = e.xmlNotaGerada;
        ArquivosEmissao::gravar(arq.xmlTemp(), e.xmlNotaGerada);
      }
      if (janela) janela->marcarEtapa(EtapaEmissao::Validacao);
      return true;
    }
    // Only a valid answer passes: a refusal that counted no error is still a refusal.
    arq.criarPastasDoMes();
    ArquivosEmissao::gravar(arq.log(e.chaveAcessoNF), lista);
    e.totalErrosValidacao += erros;
    QString campos = LerDicionario(lista);
    if (campos.isEmpty()) campos = QStringLiteral(" : campo não identificado");
    if (janela) {
      janela->informar(QStringLiteral("Processo interrompido"));
      const QString traco(99, QLatin1Char('-'));
      for (const QString& l : {QStringLiteral("erro no métdo ValidaXML: %1").arg(r), traco, campos, QString(), QString(), traco, msg})
        janela->adicionarErro(l);
      janela->mostrarRelatorio();
    }
    ArquivosEmissao::gravar(arq.xmlTemp(), e.xmlNotaGerada);
    return false;
  } catch (const std::exception& ex) {
    // A failed signature in notaAssinada throws and ends here. The assignment to xmlNotaGerada has
    // not happened then, so the file written below holds the text as it was before signing.
    if (janela) {
      janela->adicionarErro(QString::fromUtf8(ex.what()));
      janela->mostrarRelatorio();
    }
    ArquivosEmissao::gravar(arq.xmlTemp(), e.xmlNotaGerada);
    return false;
  }
}

RespostaEnvio TransmissorFlexDocs::enviar(EstadoEmissao& e, const QString& servico, bool sincrono) {
  if (!sincrono) return enviarLote(e, servico);
  RespostaEnvio r;
  const auto util = CoUtil::Create();
  QString msg, motivo, protocolo, dh, enviado, autorizado;
  r.codigo = util->EnviaNFeSinc2G(servico, e.xmlNotaGerada, m_cfg.certificadoDigital, QStringLiteral("4.00"), proxy(),
                                  m_cfg.proxyUsuario, m_cfg.proxySenha, msg, motivo, protocolo, dh, enviado, autorizado);
  r.desfecho = desfechoDoStatus(r.codigo);
  r.motivo = motivo.isEmpty() ? msg : motivo;
  r.protocolo = QString(protocolo).remove(QRegularExpression(QStringLiteral("[^0-9]")));
  r.dhRecbto = dh;
  // Picks the best text available: the returned note if signed, else the one inside the authorised
  // document, else the returned note unsigned, else the text that was sent.
  r.xmlAssinado = enviado.contains(QLatin1String("<Signature")) ? enviado : notaDoProc(autorizado);
  if (r.xmlAssinado.isEmpty()) r.xmlAssinado = enviado.isEmpty() ? e.xmlNotaGerada : enviado;
  // What a consultation compares the authority's digest with.
  if (r.xmlAssinado.contains(QLatin1String("<Signature"))) e.xmlEnviado = r.xmlAssinado;
  r.xmlAutorizado = autorizado;
  return r;
}

RespostaEnvio TransmissorFlexDocs::enviarLote(EstadoEmissao& e, const QString& servico) {
  RespostaEnvio r;
  const auto util = CoUtil::Create();
  QString msg, recibo, enviado;
  const int lote = util->EnviaLoteNFe2G(servico, e.xmlNotaGerada, m_cfg.certificadoDigital, QStringLiteral("4.00"), proxy(),
                                        m_cfg.proxyUsuario, m_cfg.proxySenha, msg, recibo, enviado);
  r.xmlAssinado = enviado;
  // Above 103 the batch is taken as refused and there is no receipt to poll. xmlAssinado is
  // already filled in, so the caller gets it in this case too.
  if (lote > 103) {
    r.codigo = lote;
    r.desfecho = desfechoDoStatus(lote);
    r.motivo = msg;
    return r;
  }
  const QString servicoRecibo = servicoDoEnvio(UsoServico::Recibo, false, m_cfg.modoEmissao, m_cfg.siglaAutorizador, m_uf);
  for (;;) {
    // Starting at 105, the code that means poll again, lets the loop below begin. With
    // consultasDoRecibo at 0 it stays 105 and the operator is asked straight away.
    int status = 105;
    QString motivo, protocolo, autorizado;
    for (int i = 0; status == 105 && i < consultasDoRecibo; ++i) {
      // The pause comes before every poll but the first: 40 polls make 39 pauses.
      if (i > 0 && esperar) esperar(500);
      status = util->BuscaReciboNFe2G(servicoRecibo, m_cfg.modoEmissao, enviado, recibo, m_cfg.certificadoDigital,
                                      QStringLiteral("4.00"), proxy(), msg, motivo, protocolo, autorizado);
    }
    // Any other status is final: 100 returns here, while 105 or 5014 goes on to the question.
    // Answering yes starts a full new round on the same receipt.
    if (status != 105 && (status < 5001 || status > 5016)) {
      r.codigo = status;
      r.desfecho = desfechoDoStatus(status);
      r.motivo = motivo;
      r.protocolo = protocolo;
      r.xmlAutorizado = autorizado;
      return r;
    }
    const bool denovo = ui::ask(QStringLiteral("Falha ao consultar a situação da nota fiscal!\r") + motivo.trimmed() +
                                    QStringLiteral("\rDeseja tentar consultar a nota novamente?"),
                                ui::captions::atencao(), ui::Icon::Warning, {ui::Button::Yes, ui::Button::No}) ==
                        ui::Button::Yes;
    if (!denovo) {
      // Received and maybe processed: the consultation of the key settles it.
      r.codigo = status == 105 ? 5014 : status;
      r.desfecho = Desfecho::Incerta;
      r.motivo = motivo;
      return r;
    }
  }
}

RespostaConsulta TransmissorFlexDocs::consultar(EstadoEmissao& e, const QString& servico) {
  RespostaConsulta c;
  const auto util = CoUtil::Create();
  QString msg, motivo, resposta;
  const int status = util->ConsultaNFe2G(servico, m_cfg.modoEmissao, m_cfg.certificadoDigital, QStringLiteral("4.00"),
                                         e.chaveAcessoNF, proxy(), msg, motivo, resposta);
  // Returned before respondeu is set, so the caller can tell silence from an answer.
  if (status >= 5001 && status <= 5016) return c;
  c.respondeu = true;
  c.cStat = campo(resposta, QStringLiteral("cStat")).toInt();
  if (c.cStat == 0) c.cStat = status;
  c.motivo = motivo;
  const qsizetype prot = resposta.indexOf(QLatin1String("<infProt"));
  // Cutting the reply at "<infProt" makes the lookups below read the protocol's fields and not a
  // namesake earlier in the reply. Without a protocol they all come back empty.
  const QString inf = prot < 0 ? QString() : resposta.mid(prot);
  c.protocolo = campo(inf, QStringLiteral("nProt"));
  c.dhRecbto = campo(inf, QStringLiteral("dhRecbto"));
  // For an NF-e this is the kept signed text when there is one; otherwise the note is signed now,
  // and a failure to sign throws out of this method.
  const QString assinada = notaAssinada(e);
  const QString digest = campo(inf, QStringLiteral("digVal"));
  // Equal digests show that the authority holds this very note and not another under the same key.
  // An empty digest never counts as a match, and only a match builds the authorised document.
  c.digestConfere = !digest.isEmpty() && digest == campo(assinada, QStringLiteral("DigestValue"));
  const int doProtocolo = campo(inf, QStringLiteral("cStat")).toInt();
  // The protocol's status, when present, replaces that of the whole reply. A reply with 217 and no
  // protocol stays at 217.
  if (doProtocolo != 0) c.cStat = doProtocolo;
  if (c.digestConfere) c.xmlAutorizado = nfeProc(assinada, resposta);
  return c;
}

// Works from the key alone and does not use the state: with no note to compare, it sets neither
// digestConfere nor xmlAutorizado.
RespostaConsulta TransmissorFlexDocs::consultarChave(EstadoEmissao&, const QString& servico, const QString& chave) {
  RespostaConsulta c;
  const auto util = CoUtil::Create();
  QString msg, motivo, resposta;
  const int status = util->ConsultaNFe2G(servico, m_cfg.modoEmissao, m_cfg.certificadoDigital, QStringLiteral("4.00"), chave,
                                         proxy(), msg, motivo, resposta);
  if (status >= 5001 && status <= 5016) return c;
  c.respondeu = true;
  const qsizetype prot = resposta.indexOf(QLatin1String("<infProt"));
  const QString inf = prot < 0 ? QString() : resposta.mid(prot);
  // The status is taken from the protocol, then from the whole reply, then from the component's
  // return value; the first that is not 0 wins.
  c.cStat = campo(inf, QStringLiteral("cStat")).toInt();
  if (c.cStat == 0) c.cStat = campo(resposta, QStringLiteral("cStat")).toInt();
  if (c.cStat == 0) c.cStat = status;
  c.motivo = motivo;
  c.protocolo = campo(inf, QStringLiteral("nProt"));
  c.dhRecbto = campo(inf, QStringLiteral("dhRecbto"));
  return c;
}

QString TransmissorFlexDocs::notaAssinada(EstadoEmissao& e) {
  if (m_nfc) return e.xmlNotaGerada;  // signed with its supplement by the validation
  if (e.xmlEnviado.contains(QLatin1String("<Signature"))) return e.xmlEnviado;
  const auto util = CoUtil::Create();
  QString msg, assinado;
  // An NF-e goes through the same signing call as an NFC-e, but with the token and address
  // arguments empty and "0" in place of "1".
  if (util->AssinarNFCE(e.xmlNotaGerada, m_cfg.certificadoDigital, QString(), QString(), QStringLiteral("2"), QString(),
                        QString(), QStringLiteral("0"), msg, assinado) != 5300)
    throw std::runtime_error(msg.toStdString());
  // Kept so that later calls return the same signed text until ValidarXML clears it.
  e.xmlEnviado = assinado;
  return assinado;
}

bool TransmissorFlexDocs::carregarNota(EstadoEmissao& e, const QString& xml) {
  e.xmlNotaGerada = xml;
  e.xmlEnviado = xml;
  const QRegularExpression id(QStringLiteral("Id=\"NFe([0-9]{44})\""));
  const QRegularExpressionMatch m = id.match(xml);
  // The key is the 44 digits after "NFe" in the Id attribute. When none is found both texts have
  // already been replaced, while chaveAcessoNF keeps its previous value.
  if (!m.hasMatch()) return false;
  e.chaveAcessoNF = m.captured(1);
  return true;
}
