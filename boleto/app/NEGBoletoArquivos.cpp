// The slip's files: the PDF's folder and name, the remittance's folder, names and copy, the e-mail.
#include "boleto/app/NEGBoleto.h"

#include "dfe/util/FxTexto.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGLoja.h"
#include "platform/core/ArquivoIni.h"
#include "platform/mail/TFxMail.h"
#include "platform/ui/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// "Boletos/<resto>" in the program's folder (everything the program writes stays in it), absolute and
// with a trailing "/".
QString pastaBoletos(const QString& pastaPrograma, const QString& resto) {
  // cleanPath drops a trailing "/", so it is put back: callers append the file name directly.
  // "C:/App" with "PDF/03-2025" gives "C:/App/Boletos/PDF/03-2025/".
  return QDir::cleanPath(QDir(pastaPrograma).absoluteFilePath(QStringLiteral("Boletos/") + resto)) + QLatin1Char('/');
}

// The first test ignores case, so "x.crm" counts as "x.CRM" even where the file system tells them
// apart. The second also finds a folder of that name, which the Files filter leaves out.
bool existeSemCaixa(const QString& pasta, const QString& nome) {
  return !QDir(pasta).entryList({nome}, QDir::Files | QDir::Hidden | QDir::System, QDir::IgnoreCase).isEmpty() ||
         QFileInfo::exists(QDir(pasta).filePath(nome));
}

// Sicredi's day file: ".CRM" first, then .rm2 to .rm9 and .rm0, the first that no file of the
// folder has yet (a written remittance is never replaced).
QString nomeSicredi(const QString& base, const QString& pasta) {
  if (!existeSemCaixa(pasta, base + QStringLiteral(".CRM"))) return base + QStringLiteral(".CRM");
  // n counts the day's files and n % 10 makes the ending, so the tenth gets .rm0. With .CRM, .rm2
  // and .rm3 in the folder, the answer is .rm4.
  for (int n = 2; n <= 10; ++n) {
    const QString nome = base + QStringLiteral(".rm") + QString::number(n % 10);
    if (!existeSemCaixa(pasta, nome)) return nome;
  }
  throw ErroBoleto(QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
}

}  // namespace

QString TNEGBoleto::PastaPdf(const QString& pastaPrograma, const TFxBoleto& boleto) {
  // Must come before First(), which needs a title in the list.
  if (boleto.ListadeBoletos.Count() == 0) throw ErroBoleto(QStringLiteral("Lista de Boletos está vazia"));
  // The first title decides for the whole list: due on 15/03/2025, the folder is "PDF/03-2025".
  return pastaBoletos(pastaPrograma, QStringLiteral("PDF/") +
                                         boleto.ListadeBoletos.First()->Vencimento().toString(QStringLiteral("MM-yyyy")));
}

// Unwanted characters are dropped, not replaced: "A/B Ltda" with the number 123 gives "AB Ltda
// 123.pdf".
QString TNEGBoleto::NomeArquivoPdf(const QString& nomeCliente, const QString& nossoNumero) {
  QString limpo;
  for (const QChar ch : nomeCliente) {
    // Format characters are invisible, and some change the direction in which the name is
    // displayed.
    if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) continue;
    // Windows does not accept these in a file name, and a slash would turn the name into a path.
    if (QStringLiteral("/\\:*?\"<>|").contains(ch)) continue;
    limpo += ch;
  }
  // Runs after the loop because dropping a character can leave two blanks: "A / B" becomes "A  B"
  // and then "A B". Trimming also brings a dot behind a leading blank to the front, where the next
  // step removes it.
  limpo = limpo.simplified();
  while (limpo.startsWith(QLatin1Char('.'))) limpo.remove(0, 1);
  return limpo + QLatin1Char(' ') + nossoNumero + QStringLiteral(".pdf");
}

QString TNEGBoleto::ImprimirBoleto(TFxBoleto& boleto, bool salvarPDF, const QString& nomeArquivo,
                                   const QString& pastaPrograma, const ImpressaoBoleto& impressao) {
  return comPrefixoBoleto(QStringLiteral("Erro ao imprimir boleto. "), [&] {
    // An empty imprimir is skipped silently, whereas a missing gerarPdf is an error once a PDF was
    // asked for.
    if (impressao.imprimir) impressao.imprimir(boleto);
    // QString() is spelled out because the lambda's return type is deduced, so each return must
    // have the same type.
    if (!salvarPDF) return QString();
    const QString pasta = PastaPdf(pastaPrograma, boleto);
    // mkpath also answers true when the folder already exists.
    if (!QDir().mkpath(pasta)) throw ErroBoleto(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    const QString arquivo = pasta + nomeArquivo;
    if (!impressao.gerarPdf) throw ErroBoleto(QStringLiteral("Nenhuma impressora de boleto configurada."));
    impressao.gerarPdf(boleto, arquivo);
    return arquivo;
  });
}

QString TNEGBoleto::PastaRemessa(const QString& pastaPrograma, const TBanco& banco) {
  // The number is used as stored, so "001" gives "Remessa/Banco-001", zeros kept.
  return pastaBoletos(pastaPrograma, QStringLiteral("Remessa/Banco-") + banco.numeroBanco);
}

// One character per month: March gives "3", October "O". The date must be valid, as an invalid
// QDate answers month 0, which is outside the table.
QString TNEGBoleto::LetraMesRemessa(const QDate& hoje) {
  static const char* const letras[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "O", "N", "D"};
  return QString::fromLatin1(letras[hoje.month() - 1]);
}

// The bank is matched as text, so "047" counts but "47" falls through to the general names.
// pastaRemessa matters only for "748", whose name depends on the files already there.
QString TNEGBoleto::NomeArquivoRemessa(db::Connection& c, const TBanco& banco, int n, const QDate& hoje,
                                       const QString& pastaRemessa) {
  const QString& numero = banco.numeroBanco;
  // The sequence is padded to five digits, so 12 on 10/03/2025 gives "COB.240.", edi7,
  // ".20250310.00012.", cadastroBanco and ".rem".
  if (numero == QLatin1String("047"))
    return QStringLiteral("COB.240.%1.%2.%3.%4.rem")
        .arg(banco.edi7, hoje.toString(QStringLiteral("yyyyMMdd")))
        .arg(n, 5, 10, QLatin1Char('0'))
        .arg(banco.cadastroBanco);
  // With cadastroBanco "12345" on 7 October the base is "12345O07", and the day's first file is
  // "12345O07.CRM".
  if (numero == QLatin1String("748"))
    return nomeSicredi(banco.cadastroBanco + LetraMesRemessa(hoje) + hoje.toString(QStringLiteral("dd")), pastaRemessa);
  if (numero == QLatin1String("004")) return QString::number(n) + QStringLiteral(".Txt");
  const QStringList lista = TChavesInstalacao::instancia().cnpjs(QString::fromLatin1(kRegraCnpjsRemessaNossoNumero));
  // The account's number names the file only when the rule lists exactly one CNPJ and it is this
  // company's; with none or several, the sequence does.
  if (lista.size() == 1 && lista.first() == TNEGLoja::getCongiguracaoCNPJ(c).toUpper())
    return banco.nossoNumero + QStringLiteral(".rem");
  return QString::number(n) + QStringLiteral(".rem");
}

QString TNEGBoleto::NomeCopiaRemessa(const TBanco& banco, int n) {
  // Sequence 12 gives "rem12.rem", or "rem12.TXT" for bank "004", whatever name the written file
  // has.
  return QStringLiteral("rem") + QString::number(n) +
         (banco.numeroBanco == QLatin1String("004") ? QStringLiteral(".TXT") : QStringLiteral(".rem"));
}

// The order matters: the sequence number goes into the name, the name is checked against the
// folder, and only then is the file written and offered for copying.
RemessaGerada TNEGBoleto::GerarArquivoRemessa(db::Connection& c, TFxBoleto& boleto, const TBanco& banco, bool abrirPasta,
                                              bool copiarParaPastaDoBanco, bool incrementarSeqRemessa,
                                              const QString& pastaPrograma, const QDate& hoje) {
  return comPrefixoBoleto(QStringLiteral("Erro ao gerar arquivo de remessa. "), [&] {
    RemessaGerada r;
    const QString pasta = PastaRemessa(pastaPrograma, banco);
    boleto.DirArqRemessa = QDir::cleanPath(pasta);
    // Either draws the next sequence number or reads the current one; the same n then goes into
    // the remittance and the copy's name.
    const int n = incrementarSeqRemessa ? TNEGBanco::ProximoSequencialRemessa(c, banco.numeroBanco, banco.contaCorrente)
                                        : TNEGBanco::GetSequencialRemessa(c, banco.numeroBanco, banco.contaCorrente);
    QDir().mkpath(pasta);
    boleto.NomeArqRemessa = NomeArquivoRemessa(c, banco, n, hoje, pasta);
    // The component replaces a named file; one written before may have gone to the bank already.
    if (QFileInfo::exists(QDir(pasta).filePath(boleto.NomeArqRemessa)))
      throw ErroBoleto(QStringLiteral("Arquivo de remessa já existe e não será substituído: ") + QDir(pasta).filePath(boleto.NomeArqRemessa));
    r.arquivo = boleto.GerarRemessa(n);
    // CopiarRemessa reads r.arquivo as its source, so it can run only after GerarRemessa has
    // filled it.
    if (copiarParaPastaDoBanco) CopiarRemessa(banco, n, r);
    if (abrirPasta) QDesktopServices::openUrl(QUrl::fromLocalFile(pasta));
    return r;
  });
}

void TNEGBoleto::CopiarRemessa(const TBanco& banco, int n, RemessaGerada& r) {
  // An account without a bank folder gets no question, and both copy fields stay empty.
  if (banco.caminhoRemessaBanco.isEmpty()) return;
  const QString nome = NomeCopiaRemessa(banco, n);
  const auto resposta = ui::ask(QStringLiteral("Deseja copiar o arquivo ") + nome + QStringLiteral(" para ") +
                                    banco.caminhoRemessaBanco + QStringLiteral(" ?"),
                                ui::captions::confirmacao(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No});
  // Anything but Yes leaves the result as it was, so a refusal does not show up as a failed copy.
  if (resposta != ui::Button::Yes) return;
  const QString destino = QDir(banco.caminhoRemessaBanco).filePath(nome);
  // QFile::copy refuses to write over an existing file, so an earlier copy of the same name has to
  // go first.
  if (QFileInfo::exists(destino)) QFile::remove(destino);
  // A failure is noted, not thrown: an exception would cost the caller the path of a remittance
  // already written.
  if (QFile::copy(r.arquivo, destino))
    r.copia = destino;
  else
    r.falhaCopia = QStringLiteral("Não foi possível copiar o arquivo ") + nome + QStringLiteral(" para ") + banco.caminhoRemessaBanco +
                   QLatin1Char('.');
}

// Only builds the message; nothing is sent from here.
MensagemEmail TNEGBoleto::MensagemBoleto(db::Connection& c, const ConfiguracaoEmailBoleto& cfg, const QString& arquivo,
                                         const QString& emailDestinatario, const QString& nomeDestinatario) {
  const QString razao = TNEGLoja::getRazaoSocialConfiguracao(c);
  const QString cnpj = TNEGLoja::getCongiguracaoCNPJ(c);
  const QString email = TNEGLoja::getConfiguracaoEnderecoEmail(c);
  MensagemEmail m;
  m.assunto = QStringLiteral("Envio de Boleto");
  // Digits are compared with digits, as lerConfiguracaoEmailBoleto strips the setting's mask. The
  // empty test comes first because a company without a CNPJ would otherwise match an empty
  // setting.
  const bool alternativo = !cfg.cnpjRemetenteAlternativo.isEmpty() &&
                           ExtrairDigitos(cnpj) == cfg.cnpjRemetenteAlternativo;
  m.remetente = alternativo ? cfg.remetenteAlternativo : cfg.remetente;
  m.nomeRemetente = razao;
  m.destinatario = emailDestinatario;
  m.nomeDestinatario = nomeDestinatario;
  const QString rodape = cfg.rodape.isEmpty()
                             ? QStringLiteral("E-mail enviado automaticamente pelo Sistema de emissao de boletos da Vandrel Informatica,")
                             : cfg.rodape;
  m.linhas = {QStringLiteral("Esta mensagem refere-se ao envio de boleto emitido para:"), nomeDestinatario,
              QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("Emitente:"), razao, cnpj,
              QStringLiteral("email: ") + email, QStringLiteral(" "), QStringLiteral(" "), rodape, QStringLiteral(" "),
              QStringLiteral(" "), QStringLiteral("E-mail enviado automaticamente, favor nao responder. ")};
  AnexoEmail anexo;
  anexo.nome = QFileInfo(arquivo).fileName();
  // The attachment carries the path, not the content, so the PDF must stay in place until it has
  // been read.
  anexo.caminho = arquivo;
  anexo.descricao = QStringLiteral("Boleto");
  m.anexos.append(anexo);
  return m;
}

void TNEGBoleto::enviarBoleto_Email(db::Connection& c, TFxMail& mail, const ConfiguracaoEmailBoleto& cfg,
                                    const QString& arquivo, const QString& emailDestinatario,
                                    const QString& nomeDestinatario) {
  mail.enviar(cfg.relay, MensagemBoleto(c, cfg, arquivo, emailDestinatario, nomeDestinatario));
}

// Only the texts come from the file; the relay is passed through unchanged.
ConfiguracaoEmailBoleto lerConfiguracaoEmailBoleto(const QString& arquivoIni, const ContaEmail& relay,
                                                   const QString& remetenteDoRelay) {
  const ArquivoIni ini(arquivoIni);
  const QString s = QStringLiteral("Boleto");
  ConfiguracaoEmailBoleto cfg;
  cfg.relay = relay;
  cfg.remetente = ini.lerTexto(s, QStringLiteral("Remetente"), remetenteDoRelay);
  cfg.remetenteAlternativo = ini.lerTexto(s, QStringLiteral("RemetenteAlternativo"));
  // Reduced to digits so that a CNPJ typed with its mask still matches in MensagemBoleto.
  cfg.cnpjRemetenteAlternativo = ExtrairDigitos(ini.lerTexto(s, QStringLiteral("CnpjRemetenteAlternativo")));
  cfg.rodape = ini.lerTexto(s, QStringLiteral("Rodape"));
  return cfg;
}
