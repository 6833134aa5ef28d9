/*
 * Makes the XML again for a model 65 note whose row has none. gerar reads the sale from the
 * database, lets chavesAusentes establish that the number is not in use at the authority, and has
 * the counter build the note; gravar then stores it together with a journal row, and only after
 * that is it sent. The order matters: reads and checks come before the counter is touched, and the
 * new key and XML are committed before sending, so an interrupted send still leaves a record here.
 */
#include "documents/issued/RegeracaoNFCe.h"

#include <QRegularExpression>
#include <QSet>

#include "documents/issued/NFeEmitidas.h"
#include "emission/saving/DiarioEmissao.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kJaPossuiXml = QStringLiteral("Esse lancamento já possui xml, ou modelo diferente de 65");

// Always four decimals with a comma and no thousands separator: 1.5 becomes "1,5000" and 1234
// becomes "1234,0000".
QString textoBr(double v) { return QString::number(v, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Takes the first element of that name that has no attributes and holds plain text only. A missing
// tag gives an empty string, which the callers' toInt turns into 0.
QString campoXml(const QString& xml, const QString& tag) {
  const QRegularExpression r(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
  return r.match(xml).captured(1);
}

// Authorised or denied: the note stands at the authority under that key.
bool notaNaSefaz(int cStat) { return cStat == 100 || cStat == 150 || cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

// Everything gerar reads about the sale is gathered here first, so a failing query or a refused
// item ends the work before the counter has been given anything.
struct Venda {
  DestinatarioRegerado destinatario;
  std::vector<ItemRegerado> itens;
  int itensGravados = 0;  // IteLcto rows of the sale, with or without their product
  std::vector<std::pair<QString, Currency>> caixa;
  QStringList chaves;     // every key the number was known by
  std::vector<LinhaDiario> diario;
};

}  // namespace

// Texts are compared with case, some whole and some by their beginning: "Car" takes whatever
// starts with it, "Ch a Vista" must match exactly. A text of no group sets no amount, yet algum is
// still true, because it says only that cash rows exist.
PagamentosRegerados pagamentosDoCaixa(const std::vector<std::pair<QString, Currency>>& linhas) {
  PagamentosRegerados p;
  p.algum = !linhas.empty();
  for (const auto& [texto, valor] : linhas) {
    if (texto == QLatin1String("Dinheiro") || texto.startsWith(QLatin1String("Car")) || texto == QLatin1String("Vend Prazo") ||
        texto.startsWith(QLatin1String("Dep")) || texto == QLatin1String("Dupl Banco"))
      p.dinheiro = valor;
    else if (texto == QLatin1String("Ch a Vista") || texto == QLatin1String("Ch a Prazo"))
      p.cheque = valor;
    else if (texto.startsWith(QLatin1String("Cre")) || texto.startsWith(QLatin1String("Tic")))
      p.credito = valor;
  }
  return p;
}

// True only when the note was sent. False covers a refusal, where nothing was stored, and also a
// note that was stored but not sent, which then waits off-line.
bool RegeracaoNFCe::gerar(const NotaEmitida& n) {
  // Judges by the list row, which may be out of date by now; gravar looks at the stored row again
  // under its lock.
  if (n.modelo != QLatin1String("65") || !n.xml.isEmpty()) {
    ui::warning(kJaPossuiXml, ui::captions::atencao());
    return false;
  }
  if (!m_a.balcao) {
    ui::information(QStringLiteral("A geração do XML da NFC-e não está disponível nesta versão do Quelvar.\nNada foi feito."),
                    ui::captions::aviso());
    return false;
  }
  BalcaoRegeracao& balcao = *m_a.balcao;
  // The counter's own sale would be mixed into the note, then cleared with it.
  if (!balcao.livre()) {
    ui::warning(QStringLiteral("Há uma venda em andamento na tela principal. Conclua ou cancele a venda antes de gerar o XML "
                               "da NFC-e %1.").arg(n.numero),
                ui::captions::atencao());
    return false;
  }
  db::Connection& c = *m_a.conexao;
  Venda v;
  try {
    db::Query pessoa(c, QStringLiteral("SELECT cdPessoa, chaveacesso FROM xml_emitidos WHERE dsLancamento = :Lancto AND dsModelo = '65'") +
                            c.dialect().noLock());
    pessoa.bind(QStringLiteral("Lancto"), n.numero).exec();
    if (pessoa.next()) {
      v.destinatario.codigo = pessoa.integer(QStringLiteral("cdPessoa"));
      v.chaves << pessoa.text(QStringLiteral("chaveacesso")).trimmed();
    }
    db::Query dados(c, QStringLiteral("SELECT P.nmPessoa AS nome, CASE P.Existir WHEN 'F' THEN PF.dsCPF ELSE PJ.CGC END AS CpfCnpj, "
                                      "C.cdPessoa AS vendedor FROM Pessoa P LEFT JOIN P_Fisica PF ON P.cdPessoa = PF.cdPessoa "
                                      "LEFT JOIN P_Juridica PJ ON P.cdPessoa = PJ.cdPessoa INNER JOIN Cliente C ON P.cdPessoa = C.cdPessoa "
                                      "WHERE P.cdPessoa = :PESSOA"));
    dados.bind(QStringLiteral("PESSOA"), v.destinatario.codigo).exec();
    // The inner join on Cliente means that a person not registered as a client ends here as well.
    // The tables with the CPF and the CNPJ are left joins, so a missing document does not stop the
    // note.
    if (!dados.next()) {
      ui::warning(QStringLiteral("Esse lancamento já possui xml."), ui::captions::atencao());
      return false;
    }
    // The name comes from the list row, where Vnd_NFeEmitidas has put it in upper case, and not
    // from the column nome of this query.
    v.destinatario.nome = n.destinatario;
    v.destinatario.cpfCnpj = dados.text(QStringLiteral("CpfCnpj"));
    v.destinatario.vendedor = dados.text(QStringLiteral("vendedor"));

    // An item whose product is gone disappears through the inner join on Produto; the count taken
    // further down reveals it. The fiscal class is a left join, so without one the NCM falls back
    // to the product's dsMercosul.
    db::Query itens(c, QStringLiteral("SELECT P.cdProduto AS codigoProduto, P.dsProdutoNota AS descricao, P.dsUnidade AS unidade, "
                                      "I.nrQtd AS quantidade, I.vlUnitario AS precoUnitario, I.dsCFOP AS CFOP, I.dsCST AS cstIcms, "
                                      "COALESCE(CL.cdClassificacao, P.dsMercosul) AS NCM FROM IteLcto I INNER JOIN Lancto L ON L.cdPessoa = I.cdPessoa "
                                      "AND L.dsStatus = I.dsStatus AND L.dsLancamento = I.dsLancamento INNER JOIN Produto P "
                                      "ON I.cdProduto = P.cdProduto LEFT JOIN ClFiscal CL ON P.cdClassificacaoFiscal = CL.cdCodigo "
                                      "WHERE I.dsLancamento = :lancto AND L.dsModelo = '65' AND L.cdPessoa = :pessoa ORDER BY I.cdIteLcto"));
    itens.bind(QStringLiteral("lancto"), n.numero).bind(QStringLiteral("pessoa"), v.destinatario.codigo).exec();
    while (itens.next()) {
      const double quantidade = itens.real(QStringLiteral("quantidade")), preco = itens.real(QStringLiteral("precoUnitario"));
      // A zero quantity is refused, a zero price is let through. One bad item stops the whole note
      // rather than being skipped.
      if (quantidade <= 0 || preco < 0) {
        ui::warning(QStringLiteral("O lançamento %1 tem um item do produto %2 com quantidade ou preço inválido. Nada foi gerado.")
                        .arg(n.numero, itens.text(QStringLiteral("codigoProduto"))),
                    ui::captions::atencao());
        return false;
      }
      // Filled by position, so the order of these values must follow the order of the fields in
      // ItemRegerado.
      v.itens.push_back({itens.text(QStringLiteral("codigoProduto")), itens.text(QStringLiteral("descricao")),
                         itens.text(QStringLiteral("unidade")), textoBr(quantidade), textoBr(preco), itens.text(QStringLiteral("CFOP")),
                         itens.text(QStringLiteral("cstIcms")), itens.text(QStringLiteral("NCM"))});
    }
    // The same sale counted without the join on Produto. With 3 items recorded and 2 read above,
    // the comparison further down fails and nothing is generated.
    db::Query todos(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto I INNER JOIN Lancto L ON L.cdPessoa = I.cdPessoa AND "
                                      "L.dsStatus = I.dsStatus AND L.dsLancamento = I.dsLancamento WHERE I.dsLancamento = :lancto "
                                      "AND L.dsModelo = '65' AND L.cdPessoa = :pessoa"));
    v.itensGravados = todos.bind(QStringLiteral("lancto"), n.numero).bind(QStringLiteral("pessoa"), v.destinatario.codigo).scalar().toInt();
    // Lancto keeps its own copy of the key, which can differ from the one in xml_emitidos. Both
    // are collected, since the number may have reached the authority under either.
    db::Query chave(c, QStringLiteral("SELECT nrChvAcesso FROM Lancto WHERE dsLancamento = :lancto AND dsModelo = '65' AND cdPessoa = :pessoa"));
    chave.bind(QStringLiteral("lancto"), n.numero).bind(QStringLiteral("pessoa"), v.destinatario.codigo).exec();
    while (chave.next()) v.chaves << chave.text(QStringLiteral("nrChvAcesso")).trimmed();

    db::Query caixa(c, QStringLiteral("SELECT dsExtenso AS Caixa, vlValor AS valor FROM Caixa C WHERE C.dsLancamento = :lancto "
                                      "AND C.cdPessoa = :pessoa AND C.dsStatus = 'E' ORDER BY C.cdCaixa"));
    caixa.bind(QStringLiteral("lancto"), n.numero).bind(QStringLiteral("pessoa"), v.destinatario.codigo).exec();
    while (caixa.next()) v.caixa.emplace_back(caixa.text(QStringLiteral("Caixa")).trimmed(), caixa.currency(QStringLiteral("valor")));
  } catch (const std::exception& e) {
    // Nothing has been written or sent up to here, so reporting the error and leaving is enough.
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  if (v.itens.empty()) {
    ui::warning(QStringLiteral("Lancamento não encontrado"), ui::captions::atencao());
    return false;
  }
  // A product or fiscal class gone would drop its item from the note without a word.
  if (static_cast<int>(v.itens.size()) != v.itensGravados) {
    ui::warning(QStringLiteral("O lançamento %1 tem %2 itens gravados, mas só %3 com produto e classificação fiscal cadastrados. "
                               "Nada foi gerado.").arg(n.numero).arg(v.itensGravados).arg(v.itens.size()),
                ui::captions::atencao());
    return false;
  }
  // Blank keys must go first: chavesAusentes takes an empty list to mean that no key is known and
  // refuses the note. Removing duplicates saves asking the authority twice about one key.
  v.chaves.removeAll(QString());
  v.chaves.removeDuplicates();
  if (!chavesAusentes(n, v.chaves)) return false;

  // From here on the counter holds this sale, so each way out has to pass through abandonar, as
  // the refused item and the common end below do.
  balcao.iniciarNFCe(v.destinatario);
  bool enviada = false;
  for (const ItemRegerado& i : v.itens)
    if (!balcao.adicionarItem(i)) {
      balcao.abandonar();
      return false;
    }
  balcao.definirPagamentos(pagamentosDoCaixa(v.caixa));
  const NotaRegerada nota = balcao.montar(n.numero);
  // An empty XML means the note was not built. It is reported only when the counter gives a
  // reason; otherwise gerar ends without a message and returns false.
  if (nota.xml.isEmpty()) {
    if (!nota.erro.isEmpty())
      ui::error(QStringLiteral("Não foi possível gerar o XML da NFC-e %1: %2").arg(n.numero, nota.erro), ui::captions::erro());
  } else if (const qint64 id = gravar(n, v.destinatario.codigo, nota)) {
    // Reached only with a journal id other than 0, that is, after gravar has committed. If no
    // sending function was supplied the note counts as unsent and stays stored.
    enviada = m_a.carregarNFCeOffLine && m_a.carregarNFCeOffLine(nota.xml, nota.chave, v.destinatario.codigo);
    DiarioEmissao diario(c, DiarioEmissao::estacaoDaPasta(m_a.pastaPrograma));
    try {
      if (enviada) {
        // Read again after sending, because the protocol, the situation and the XML that go into
        // the journal are those the row holds now, not those gravar stored.
        db::Query q(c, QStringLiteral("SELECT nrProtocolo, nrCod_Sit, arquivo FROM xml_emitidos WHERE dsLancamento = :n AND "
                                      "dsModelo = '65' AND cdPessoa = :p"));
        q.bind(QStringLiteral("n"), n.numero).bind(QStringLiteral("p"), v.destinatario.codigo).exec();
        if (q.next()) {
          // Code 4 is the one textoSituacao shows as "Denegada".
          const bool denegada = q.integer(QStringLiteral("nrCod_Sit")) == 4;
          const QString protocolo = q.text(QStringLiteral("nrProtocolo")), autorizado = q.text(QStringLiteral("arquivo"));
          // The values are copied out first, then the query is closed before the journal works on
          // the same connection.
          q.finish();
          diario.aceitar(id, denegada, nota.chave, protocolo, autorizado);
        }
      }
      // Stored either way: an unsent note waits in the off-line queue under its new key.
      diario.marcar(id, EstadoDiario::Gravado);
    } catch (const std::exception&) {
      // The row stays off-line with the new key; the emission's recovery settles it.
    }
    // Stands outside the try, so a failure in the journal does not hide from the user that the
    // note was sent.
    if (enviada) ui::showMessage(QStringLiteral("Nfc-e enviada com sucesso."), ui::captions::aviso(), ui::Icon::Information);
  }
  // Common end for a note not built, not stored, unsent or sent: the counter is freed in each
  // case.
  balcao.abandonar();
  return enviada;
}

// True only if no journal row of the number is open or voided and the authority answers 217 for
// each known key. Whatever remains in doubt, an exception included, counts as a refusal, because a
// number already used must not be issued a second time.
bool RegeracaoNFCe::chavesAusentes(const NotaEmitida& n, const QStringList& chaves) {
  if (chaves.isEmpty()) {
    ui::warning(QStringLiteral("A NFC-e %1 não tem chave de acesso gravada: não é possível confirmar na SEFAZ que o número não foi "
                               "usado. Nada foi gerado.").arg(n.numero),
                ui::captions::atencao());
    return false;
  }
  // The journal's rows of the number: one still unsettled may be on its way to the authority right now.
  try {
    DiarioEmissao diario(*m_a.conexao, DiarioEmissao::estacaoDaPasta(m_a.pastaPrograma));
    QSet<QString> series;
    // In the 44-digit key the series is the three digits after state, year and month, CNPJ and
    // model (2 + 4 + 14 + 2 = 22). toInt drops the leading zeros, so "001" becomes "1", the same
    // form in which gravar passes the series to the journal.
    for (const QString& k : chaves) series.insert(QString::number(k.mid(22, 3).toInt()));
    QStringList todas = chaves;
    for (const QString& s : series)
      for (const LinhaDiario& l : diario.doNumero(QStringLiteral("65"), s, n.numero)) {
        // A number that is voided, or marked to be, can no longer carry a note, so it is refused
        // before the authority is asked.
        if (l.estado == EstadoDiario::Inutilizar || l.estado == EstadoDiario::Inutilizado) {
          ui::warning(QStringLiteral("O número da NFC-e %1 foi inutilizado na SEFAZ, ou será. Nada foi gerado.").arg(n.numero),
                      ui::captions::atencao());
          return false;
        }
        // Only these two states count as finished. Any other one, including a state added later,
        // blocks the note until the emission has been recovered.
        const bool assentada = l.estado == EstadoDiario::Gravado || l.estado == EstadoDiario::Rejeitado;
        if (!assentada) {
          ui::warning(QStringLiteral("A NFC-e %1 ainda está em andamento no diário de emissão (%2). Entre novamente no sistema para "
                                     "que a emissão seja recuperada. Nada foi gerado.").arg(n.numero, textoDoEstado(l.estado)),
                      ui::captions::atencao());
          return false;
        }
        // The journal may know a key that neither table holds any more, so it joins the ones to be
        // asked about.
        if (!l.chave.isEmpty()) todas << l.chave;
      }
    todas.removeDuplicates();
    for (const QString& chave : todas) {
      const SituacaoChave s = m_a.consultarChave ? m_a.consultarChave(chave) : SituacaoChave{};
      // A note standing at the authority, authorised or denied, gets its own message; the test
      // below would refuse it too, but as unconfirmed.
      if (s.respondeu && notaNaSefaz(s.cStat)) {
        ui::warning(kJaPossuiXml, ui::captions::atencao());
        return false;
      }
      // Silence is not taken as absence. No answer stops the work, and so does any status other
      // than 217; if there was an answer, its code and reason go into the message.
      if (!s.respondeu || s.cStat != 217) {
        ui::warning(QStringLiteral("Não foi possível confirmar na SEFAZ que a chave %1 não foi autorizada%2. Nada foi gerado.")
                        .arg(chave, s.respondeu ? QStringLiteral(": %1 - %2").arg(s.cStat).arg(s.motivo) : QString()),
                    ui::captions::atencao());
        return false;
      }
    }
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
    return false;
  }
  return true;
}

// Returns the id of the journal row, or 0 when nothing was stored. The journal entry, the XML and
// the key in both tables are written within one transaction, so they stand or fall together.
qint64 RegeracaoNFCe::gravar(const NotaEmitida& n, int cdPessoa, const NotaRegerada& nota) {
  db::Connection& c = *m_a.conexao;
  try {
    db::Transaction tx(c, db::Lock::Write);
    // Read under the lock: another station may have made this note again meanwhile.
    db::Query atual(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE cdPessoa = :CODIGO AND dsLancamento = :NUMERO AND "
                                      "dsModelo = '65'") + c.dialect().forUpdate());
    atual.bind(QStringLiteral("CODIGO"), cdPessoa).bind(QStringLiteral("NUMERO"), n.numero).exec();
    // Stops when the row has vanished or has received an XML since the list was read. Without this
    // second look two stations could each store a different note under one number.
    if (!atual.next() || !atual.text(QStringLiteral("arquivo")).isEmpty()) {
      atual.finish();
      ui::warning(kJaPossuiXml, ui::captions::atencao());
      return 0;
    }
    atual.finish();
    DiarioEmissao diario(c, DiarioEmissao::estacaoDaPasta(m_a.pastaPrograma));
    // Series and environment are taken from the XML just built, so the journal describes the note
    // that will really be sent. The series loses its leading zeros through toInt, matching the
    // lookup in chavesAusentes.
    const QString serie = QString::number(campoXml(nota.xml, QStringLiteral("serie")).toInt());
    // The 9 is the emission form textoTipoEmissao shows as "Contingência off-line"; the next call
    // records the key and the XML under the id reserved here.
    const qint64 id = diario.reservar(QStringLiteral("65"), serie, n.numero, campoXml(nota.xml, QStringLiteral("tpAmb")).toInt(), 9);
    diario.contingencia(id, nota.chave, nota.xml, cdPessoa, QStringLiteral("E"));
    // Only the key and the XML change; protocol and situation are left as they were.
    db::Query x(c, QStringLiteral("UPDATE xml_emitidos SET chaveAcesso = :chaveAcesso, arquivo = :arquivo WHERE cdPessoa = :CODIGO "
                                  "AND dsLancamento = :NUMERO AND dsModelo = :MODELO"));
    x.bind(QStringLiteral("chaveAcesso"), nota.chave).bind(QStringLiteral("arquivo"), nota.xml).bind(QStringLiteral("CODIGO"), cdPessoa);
    x.bind(QStringLiteral("NUMERO"), n.numero).bind(QStringLiteral("MODELO"), QStringLiteral("65")).exec();
    // The sale must carry the same new key as xml_emitidos, since a later run collects the keys
    // from both tables.
    db::Query l(c, QStringLiteral("UPDATE Lancto SET nrChvAcesso = :chaveAcesso WHERE cdPessoa = :CODIGO AND dsLancamento = :NUMERO "
                                  "AND dsModelo = :MODELO"));
    l.bind(QStringLiteral("chaveAcesso"), nota.chave).bind(QStringLiteral("CODIGO"), cdPessoa);
    l.bind(QStringLiteral("NUMERO"), n.numero).bind(QStringLiteral("MODELO"), QStringLiteral("65")).exec();
    // The id is handed back only after the commit, and that is what lets gerar send: by then the
    // note is on record.
    tx.commit();
    return id;
  } catch (const std::exception&) {
    // An error in any step, the commit included, ends here. Returning 0 keeps gerar from sending a
    // note that is not stored.
    ui::warning(QStringLiteral("Ocorreu algum erro ao enviar essa Nfc-e."), ui::captions::aviso());
    return 0;
  }
}
