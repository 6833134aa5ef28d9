// Journey: an NF-e's events by the number its DANFE prints. The sample customer's NF-e authorised by the
// double; its DANFE reprinted from the issued-note list lands in the customer's folder; from the other
// options (F9) the correction letter of note "1" (its box answered first), the voiding window where Enter
// still moves between the fields, and the cancellation of note "1"; then the list's period export, to the
// folder and packed as a ZIP, holds the note, its cancellation and its letter.
// On either back-end of the station (the closed component's stand-in, the NF-e component), two letters of
// the note (the second takes sequence 2 and replaces the month's file) and the voiding of a range: one
// holding the note's own number is refused and changes nothing, then numbers 5 to 7 are voided; each is
// checked in the double's store, the rows, the events journal and the data folder.
#include "journeys/LojaJornada.h"

#include "testsupport/EntradasZip.h"

#include <algorithm>

#include <QDirIterator>
#include <QFile>
#include <QProcess>

namespace {

using namespace jornada;

const QString kOpcoes = QStringLiteral("Outras opções");
const QString kCarta = QStringLiteral("Carta de Correção Eletrônica (Somente para NF-e)");
const QString kInutilizacao = QStringLiteral("Inutilização de NF");
const QString kCancelamento = QStringLiteral("Cancelamento de notas emitidas pelo sistema");
const QString kConsulta = QStringLiteral("Consulta de NF-e e NFC-e emitidas pelo sistema");
const QString kJustificativa = QStringLiteral("NOTA EMITIDA PARA O CLIENTE ERRADO");

QStringList entradasOrdenadas(const QString &arquivo) {
  QStringList r = testsupport::entradasZip(arquivo);
  r.sort();
  return r;
}

class EventosNFeJornada : public LojaJornada {
protected:
  // A box whose text holds `trecho`, answered with `tecla`.
  void responder(const QString &trecho, const QString &tecla = QStringLiteral("Return")) {
    Programa &p = *m_programa;
    const QJsonObject caixa = ate(p, [&trecho](const QJsonObject &o) {
      return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
             o[QStringLiteral("texto")].toString().contains(trecho);
    });
    ASSERT_FALSE(caixa.isEmpty()) << trecho.toStdString();
    m_respondidas.insert(caixa[QStringLiteral("serie")].toInt());
    m_avisos << caixa[QStringLiteral("texto")].toString();
    p.tecla(caixa[QStringLiteral("titulo")].toString(), tecla);
  }

  // The report's preview, looked at and closed, back at the window that printed.
  void fecharPrevia(const QString &janela) {
    Programa &p = *m_programa;
    const QJsonObject previa =
        ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog"); });
    ASSERT_FALSE(previa.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    m_respondidas.insert(previa[QStringLiteral("serie")].toInt());
    p.tecla(previa[QStringLiteral("titulo")].toString(), QStringLiteral("Escape"));
    p.esperarJanela(janela);
  }

  // F9 and the entry of the other options, Tab by Tab.
  void abrirOpcao(const QString &janela, const QString &botao, const QString &titulo) {
    Programa &p = *m_programa;
    if (p.janelas().size() == 1) {
      p.tecla(janela, QStringLiteral("F9"));
      p.esperarJanela(kOpcoes);
    }
    ASSERT_EQ(tabularAte(p, kOpcoes, botao)[QStringLiteral("foco")].toString(), botao);
    p.tecla(kOpcoes, QStringLiteral("Space"));
    p.esperarJanela(titulo);
  }

  // The list's quick menu from its button, the entry chosen by the keys.
  void menu(int entrada) {
    Programa &p = *m_programa;
    ASSERT_EQ(tabularAte(p, kConsulta, QStringLiteral("SpeedButton2"))[QStringLiteral("foco")].toString(), QStringLiteral("SpeedButton2"));
    p.tecla(kConsulta, QStringLiteral("Space"));
    QThread::msleep(300);  // the pop-up takes the keys once shown
    for (int i = 0; i <= entrada; ++i) p.tecla(kConsulta, QStringLiteral("Down"));
    p.tecla(kConsulta, QStringLiteral("Return"));
  }

  // The DANFE reprinted from the list, its PDF in the recipient's folder and in no other.
  void reimprimirDanfe(const QString &janela, int cdPessoa) {
    Programa &p = *m_programa;
    const QString reimpressao = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão"));
    ASSERT_TRUE(QDir(reimpressao).removeRecursively());
    abrirOpcao(janela, QStringLiteral("btnConsultarNF"), kConsulta);
    if (HasFatalFailure()) return;
    menu(2);  // "Reimprimir o DANFE da nota fiscal selecionada"
    fecharPrevia(kConsulta);
    if (HasFatalFailure()) return;
    const QString pdf = QDir(reimpressao).filePath(QStringLiteral("%1/0000001-1-1.pdf").arg(cdPessoa));
    QStringList pdfs;
    for (QDirIterator i(reimpressao, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); i.hasNext();)
      pdfs << QDir(reimpressao).relativeFilePath(i.next());
    EXPECT_EQ(pdfs, QStringList{QStringLiteral("%1/0000001-1-1.pdf").arg(cdPessoa)});
    // The homologation mark on a line of its own.
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(kLimiteMs));
    const QStringList linhas = QString::fromUtf8(texto.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [](const QString &l) {
      return l.trimmed() == QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    })) << linhas.join(QLatin1Char('\n')).toStdString();
    p.tecla(kConsulta, QStringLiteral("Escape"));
    p.esperarJanela(kOpcoes);
  }

  // The letter of note "1": a correction too short is refused in a box, then the whole one sent.
  void corrigir() {
    Programa &p = *m_programa;
    EXPECT_EQ(p.esperarJanela(kCarta)[QStringLiteral("foco")].toString(), QStringLiteral("EdtLancto"));
    p.teclas(kCarta, QStringLiteral("1"));
    p.tecla(kCarta, QStringLiteral("Return"));  // finds the note, and Enter moves on to the correction
    ASSERT_TRUE(esperarFoco(p, kCarta, QStringLiteral("edTextoCorrecao"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(p.texto(kCarta, QStringLiteral("edChaveNFe")), m_sefaz->notas().first().chave);
    p.teclas(kCarta, QStringLiteral("curta"));
    p.tecla(kCarta, QStringLiteral("F2"));
    responder(QStringLiteral("A correção deve conter no mínimo 15 caracteres."));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(esperarFoco(p, kCarta, QStringLiteral("edTextoCorrecao")));
    p.teclas(kCarta, QStringLiteral(" demais, rua das flores 100"));
    p.tecla(kCarta, QStringLiteral("F2"));
    responder(QStringLiteral("Número do Protocolo de registro da CC-e"));
    if (HasFatalFailure()) return;
    // The printed letter's preview closed, the window cleared for another.
    fecharPrevia(kCarta);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(p.esperarTexto(kCarta, QStringLiteral("EdtLancto"), QString()));
    p.tecla(kCarta, QStringLiteral("F4"));
    p.esperarJanela(kOpcoes);
  }

  // A letter of note "1" with that correction, the sequence the window offers being `sequencia`; its box
  // and printed letter closed, the window cleared. The registered event's protocol.
  QString escreverCarta(const QString &correcao, const QString &sequencia) {
    Programa &p = *m_programa;
    const int antes = m_sefaz->notas().first().eventos.size();
    EXPECT_TRUE(esperarFoco(p, kCarta, QStringLiteral("EdtLancto")));
    p.teclas(kCarta, QStringLiteral("1"));
    p.tecla(kCarta, QStringLiteral("Return"));
    if (!esperarFoco(p, kCarta, QStringLiteral("edTextoCorrecao"))) {
      ADD_FAILURE() << m_avisos.join(QStringLiteral(" | ")).toStdString();
      return {};
    }
    EXPECT_EQ(p.texto(kCarta, QStringLiteral("cbNroCCe")), sequencia);
    p.teclas(kCarta, correcao);
    p.tecla(kCarta, QStringLiteral("F2"));
    responder(QStringLiteral("Número do Protocolo de registro da CC-e"));
    if (HasFailure()) return {};
    fecharPrevia(kCarta);
    if (HasFailure()) return {};
    EXPECT_TRUE(p.esperarTexto(kCarta, QStringLiteral("EdtLancto"), QString()));
    const QStringList eventos = m_sefaz->notas().first().eventos;
    if (eventos.size() != antes + 1) {
      ADD_FAILURE() << "the double holds " << eventos.size() << " events";
      return {};
    }
    EXPECT_EQ(SefazSimulada::marcaDoEvento(eventos.last()), QStringLiteral("110110|") + sequencia);
    EXPECT_TRUE(eventos.last().contains(QStringLiteral("<xCorrecao>") + correcao + QStringLiteral("</xCorrecao>")))
        << eventos.last().toStdString();
    return eventos.last().section(QStringLiteral("<nProt>"), -1).section(QStringLiteral("</nProt>"), 0, 0);
  }

  // The voiding window filled by keys (year, model 55, range, justification) and F2; the box that
  // follows holds `resposta`.
  void inutilizar(const QString &inicial, const QString &final, const QString &resposta) {
    Programa &p = *m_programa;
    const auto em = [&](const char *campo, const QString &texto) {
      ASSERT_EQ(tabularAte(p, kInutilizacao, QString::fromLatin1(campo))[QStringLiteral("foco")].toString(), QString::fromLatin1(campo));
      p.tecla(kInutilizacao, QStringLiteral("Ctrl+A"));
      p.teclas(kInutilizacao, texto);
    };
    em("EdtAno", QDate::currentDate().toString(QStringLiteral("yy")));
    if (HasFatalFailure()) return;
    ASSERT_EQ(tabularAte(p, kInutilizacao, QStringLiteral("cbxModelo"))[QStringLiteral("foco")].toString(), QStringLiteral("cbxModelo"));
    p.tecla(kInutilizacao, QStringLiteral("Home"));
    ASSERT_TRUE(p.esperarTexto(kInutilizacao, QStringLiteral("cbxModelo"), QStringLiteral("55")));
    em("EdtInicial", inicial);
    em("EdtFinal", final);
    em("EdtJustificativa", QStringLiteral("NUMERACAO PULADA NA EMISSAO"));
    if (HasFatalFailure()) return;
    p.tecla(kInutilizacao, QStringLiteral("F2"));
    responder(resposta);
  }

  void cartasEInutilizacao(int integrador);

  // Note "1" cancelled with its justification; paid instalments, if any, confirmed.
  void cancelar() {
    Programa &p = *m_programa;
    EXPECT_EQ(p.esperarJanela(kCancelamento)[QStringLiteral("foco")].toString(), QStringLiteral("cbbTipo"));
    p.tecla(kCancelamento, QStringLiteral("Home"));
    p.tecla(kCancelamento, QStringLiteral("Down"));  // "NF-e"
    p.tecla(kCancelamento, QStringLiteral("Tab"));
    p.teclas(kCancelamento, QStringLiteral("1"));
    p.tecla(kCancelamento, QStringLiteral("F3"));
    ASSERT_TRUE(esperarFoco(p, kCancelamento, QStringLiteral("edtJustificativa"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
    p.teclas(kCancelamento, kJustificativa);
    p.tecla(kCancelamento, QStringLiteral("F2"));
    const QString sucesso = QStringLiteral("Nota fiscal cancelada com sucesso!");
    // The paid instalment's question, answered once (a box still up after the answer is not asked again).
    for (int i = 0; i < 3 && !m_avisos.contains(sucesso); ++i) {
      const QJsonObject o = ate(p, [&](const QJsonObject &j) {
        return (j[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
                j[QStringLiteral("texto")].toString().contains(QStringLiteral("parcelas quitadas")) &&
                !m_respondidas.contains(j[QStringLiteral("serie")].toInt())) ||
               (j[QStringLiteral("titulo")].toString() == kCancelamento && m_avisos.contains(sucesso));
      });
      ASSERT_FALSE(o.isEmpty());
      if (o[QStringLiteral("classe")].toString() != QStringLiteral("QMessageBox")) break;
      m_respondidas.insert(o[QStringLiteral("serie")].toInt());
      p.tecla(o[QStringLiteral("titulo")].toString(), QStringLiteral("S"));
    }
    EXPECT_TRUE(m_avisos.contains(QStringLiteral("Cancelamento homologado com sucesso na SEFAZ.")))
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
    p.tecla(kCancelamento, QStringLiteral("F12"));
    p.esperarJanela(kOpcoes);
  }
};

TEST_P(EventosNFeJornada, TheNFeIsCorrectedAndCancelledByItsPrintedNumberAndExportedWithBothEvents) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  ASSERT_EQ(nota.numero, 1);
  Programa &p = *m_programa;
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const int cliente = c.query(QStringLiteral("SELECT cdPessoa FROM xml_emitidos WHERE chaveacesso = :k"))
                          .bind(QStringLiteral("k"), nota.chave).scalar().toInt();
  ASSERT_GT(cliente, 1);

  reimprimirDanfe(janela, cliente);
  if (HasFatalFailure()) return;
  abrirOpcao(janela, QStringLiteral("btnCartaCorrecao"), kCarta);
  if (HasFatalFailure()) return;
  corrigir();
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().first().eventos.size(), 1);
  EXPECT_TRUE(m_sefaz->notas().first().eventos[0].contains(QStringLiteral("<xCorrecao>CURTA DEMAIS, RUA DAS FLORES 100</xCorrecao>")));

  // After the letter's boxes, Enter still moves from field to field in the next window.
  abrirOpcao(janela, QStringLiteral("btnInulizar"), kInutilizacao);
  if (HasFatalFailure()) return;
  EXPECT_EQ(p.esperarJanela(kInutilizacao)[QStringLiteral("foco")].toString(), QStringLiteral("EdtAno"));
  p.teclas(kInutilizacao, QStringLiteral("26"));
  p.tecla(kInutilizacao, QStringLiteral("Return"));
  EXPECT_TRUE(esperarFoco(p, kInutilizacao, QStringLiteral("EdtSerie")));
  p.tecla(kInutilizacao, QStringLiteral("Return"));
  EXPECT_TRUE(esperarFoco(p, kInutilizacao, QStringLiteral("cbxModelo")));
  p.tecla(kInutilizacao, QStringLiteral("F4"));
  p.esperarJanela(kOpcoes);

  abrirOpcao(janela, QStringLiteral("BitBtn4"), kCancelamento);
  if (HasFatalFailure()) return;
  cancelar();
  if (HasFatalFailure()) return;
  ASSERT_EQ(m_sefaz->notas().first().eventos.size(), 2);
  EXPECT_TRUE(m_sefaz->notas().first().eventos[1].contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsCancelado || '|' || NRCOD_SIT FROM Lancto WHERE dsLancamento = '0000001'")).scalar().toString(),
            QStringLiteral("S|2"));

  // The period's export: to the folder, then packed for the accountant (no FTP server is configured,
  // which the program says; the archive stays in the folder).
  abrirOpcao(janela, QStringLiteral("btnConsultarNF"), kConsulta);
  if (HasFatalFailure()) return;
  menu(1);  // "Baixar os XML das notas fiscais listadas"
  responder(QStringLiteral("Arquivo salvo com sucesso!"), QStringLiteral("N"));
  if (HasFatalFailure()) return;
  const QDir pasta(QDir(m_dados).filePath(QStringLiteral("Envio de XML")));
  const QStringList esperados{QStringLiteral("0000001-cancelamento.xml"), QStringLiteral("0000001-cce-1.xml"), QStringLiteral("0000001.xml")};
  EXPECT_EQ(pasta.entryList(QDir::Files, QDir::Name), esperados);
  const auto conteudo = [&pasta](const QString &nome) {
    QFile f(pasta.filePath(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  EXPECT_TRUE(conteudo(QStringLiteral("0000001.xml")).contains(QStringLiteral("<nfeProc")));
  EXPECT_TRUE(conteudo(QStringLiteral("0000001-cancelamento.xml")).contains(QStringLiteral("110111")));
  EXPECT_TRUE(conteudo(QStringLiteral("0000001-cce-1.xml")).contains(QStringLiteral("CURTA DEMAIS, RUA DAS FLORES 100")));
  EXPECT_TRUE(p.esperarTexto(kConsulta, QStringLiteral("LblNota"), QStringLiteral("001")));

  menu(0);  // "Enviar todos os XML das notas fiscais listadas via email"
  const QJsonObject endereco = p.esperarJanela(QStringLiteral("Exportação de XML via E-mail"));
  ASSERT_FALSE(endereco.isEmpty());
  p.tecla(QStringLiteral("Exportação de XML via E-mail"), QStringLiteral("Ctrl+A"));
  p.teclas(QStringLiteral("Exportação de XML via E-mail"), QStringLiteral("contador@escritorio.example"));
  p.tecla(QStringLiteral("Exportação de XML via E-mail"), QStringLiteral("Return"));
  responder(QStringLiteral("Arquivos compactados com sucesso"));
  if (HasFatalFailure()) return;
  responder(QStringLiteral("Servidor FTP não configurado."));
  if (HasFatalFailure()) return;
  const QStringList zips = pasta.entryList({QStringLiteral("*.zip")}, QDir::Files);
  ASSERT_EQ(zips.size(), 1) << pasta.entryList().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(entradasOrdenadas(pasta.filePath(zips.first())), esperados);
}

void EventosNFeJornada::cartasEInutilizacao(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  venderNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("55"), 1);
  if (HasFatalFailure()) return;
  Programa &p = *m_programa;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const auto linhas = [&c](const QString &sql) {
    db::Query q(c, sql);
    q.exec();
    QStringList r;
    while (q.next()) r << q.text(QStringLiteral("v"));
    return r;
  };
  const QString cliente = linhas(QStringLiteral("SELECT cdPessoa AS v FROM Lancto WHERE dsLancamento = '0000001'")).value(0);
  ASSERT_FALSE(cliente.isEmpty());

  // Two letters: the second takes the next sequence and the next letter number.
  const QDate antesDaCarta = QDate::currentDate();
  abrirOpcao(janela, QStringLiteral("btnCartaCorrecao"), kCarta);
  if (HasFatalFailure()) return;
  const QString primeira = escreverCarta(QStringLiteral("ENDERECO DE ENTREGA RUA DAS FLORES 100"), QStringLiteral("1"));
  ASSERT_FALSE(primeira.isEmpty());
  const QString segunda = escreverCarta(QStringLiteral("ENDERECO DE ENTREGA RUA DAS FLORES 110"), QStringLiteral("2"));
  ASSERT_FALSE(segunda.isEmpty());
  p.tecla(kCarta, QStringLiteral("F4"));
  p.esperarJanela(kOpcoes);
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsLancamento || '|' || nrProtocolo || '|' || cdPessoa || '|' || dsModelo || '|' || chaveacesso AS v "
                                  "FROM xml_emitidos WHERE dsCartaCorrecao = 'S' ORDER BY dsLancamento")),
            (QStringList{QStringLiteral("0000000001|%1|%2|55|%3").arg(primeira, cliente, nota.chave),
                         QStringLiteral("0000000002|%1|%2|55|%3").arg(segunda, cliente, nota.chave)}));
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsEstado || '|' || nrSequencia || '|' || nrProtocolo AS v FROM DiarioEventos WHERE dsTipo = 'cce' "
                                  "ORDER BY nrSequencia")),
            (QStringList{QStringLiteral("gravado|1|") + primeira, QStringLiteral("gravado|2|") + segunda}));
  // The letter's month folder is the program's clock at writing: the month when the letters began, or the
  // next one when they crossed its end.
  const auto cartaDoMes = [&](const QDate &dia) {
    return QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/CC-e/%1/0000001.xml").arg(dia.toString(QStringLiteral("MM-yyyy"))));
  };
  QFile arquivo(QFile::exists(cartaDoMes(antesDaCarta)) ? cartaDoMes(antesDaCarta) : cartaDoMes(QDate::currentDate()));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
  const QString xml = QString::fromUtf8(arquivo.readAll());
  EXPECT_TRUE(xml.contains(segunda) && !xml.contains(primeira)) << "the second letter replaced the first: " << xml.toStdString();
  const QString pdf = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/%1/CC - 0000001.pdf").arg(cliente));
  EXPECT_TRUE(executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(segunda)) << pdf.toStdString();

  // The voiding: a range holding the authorised note's number is refused, the window kept filled and
  // nothing written; then 5 to 7 voided, each number a launch of its own, the audit row and the journal closed.
  abrirOpcao(janela, QStringLiteral("btnInulizar"), kInutilizacao);
  if (HasFatalFailure()) return;
  inutilizar(QStringLiteral("1"), QStringLiteral("1"),
             integrador == 1 ? QStringLiteral("241 - Rejeição: Um número da faixa já foi utilizado") : QStringLiteral("Erro ao inutilizar a nota"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(p.texto(kInutilizacao, QStringLiteral("EdtInicial")), QStringLiteral("1"));
  EXPECT_EQ(m_sefaz->inutilizadas(), QStringList());
  EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(dsCancelado, '-') || '|' || NRCOD_SIT || '|' || NRCHVACESSO AS v FROM Lancto "
                                  "WHERE dsLancamento = '0000001'")),
            QStringList{QStringLiteral("-|0|") + nota.chave});
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsEstado AS v FROM DiarioEventos WHERE dsTipo = 'inutilizacao'")), QStringList{QStringLiteral("recusado")});
  inutilizar(QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("Inutilização de número: 5 a 7 homologado com sucesso."));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p.esperarTexto(kInutilizacao, QStringLiteral("EdtInicial"), QString()));
  EXPECT_EQ(m_sefaz->inutilizadas(), QStringList{QStringLiteral("11222333000181|55|1|5|7")});
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsLancamento || '|' || dsCancelado || '|' || NRCOD_SIT || '|' || dsSerie || '|' || cdPessoa AS v "
                                  "FROM Lancto WHERE dsModelo = '55' AND dsLancamento <> '0000001' ORDER BY dsLancamento")),
            (QStringList{QStringLiteral("0000005|S|5|1|1"), QStringLiteral("0000006|S|5|1|1"), QStringLiteral("0000007|S|5|1|1")}));
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsLancamento || '|' || nrCod_Sit AS v FROM xml_emitidos WHERE dsModelo = '55' AND dsCancelado = 'S' "
                                  "ORDER BY dsLancamento")),
            (QStringList{QStringLiteral("0000005|5"), QStringLiteral("0000006|5"), QStringLiteral("0000007|5")}));
  EXPECT_EQ(linhas(QStringLiteral("SELECT dsLancamento || '|' || dsDocumento AS v FROM LogEventos WHERE cdOpcao = '9' AND "
                                  "dsEvento = 'Inutilização de NF-e'")),
            QStringList{QStringLiteral("5|7")});
  const QStringList diario = linhas(QStringLiteral("SELECT dsEstado || '|' || nrProtocolo || '|' || xmlEvento AS v FROM DiarioEventos "
                                                   "WHERE dsTipo = 'inutilizacao' AND dsEstado <> 'recusado'"));
  ASSERT_EQ(diario.size(), 1);
  const QString protocolo = diario[0].section(QLatin1Char('|'), 1, 1);
  EXPECT_TRUE(diario[0].startsWith(QStringLiteral("gravado|")) && !protocolo.isEmpty() &&
              diario[0].contains(QStringLiteral("<nProt>") + protocolo + QStringLiteral("</nProt>")))
      << diario[0].toStdString();
  p.tecla(kInutilizacao, QStringLiteral("F4"));
  p.esperarJanela(kOpcoes);
}

TEST_P(EventosNFeJornada, LettersAndAVoidedRangeGoThroughTheNFeComponent) { cartasEInutilizacao(2); }
TEST_P(EventosNFeJornada, LettersAndAVoidedRangeGoThroughTheClosedComponent) { cartasEInutilizacao(1); }

QUELVAR_BOTH_DATABASES(EventosNFeJornada);

}  // namespace
