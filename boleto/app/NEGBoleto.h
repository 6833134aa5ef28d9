#pragma once
// The issuing rules between the program's slip data and the slip component: the component set up
// for one account, the title built from a request and checked, the save with its audit row, the
// PDF's folder and name, the remittance file under the banks' own names, and the slip's e-mail.
// Failures raise ErroBoleto: a fixed prefix line, CR LF, and the text caught. Paths are absolute;
// the current directory never changes.
#include "boleto/app/DAOBanco.h"
#include "boleto/engine/FxBoleto.h"
#include "platform/db/Connection.h"
#include "platform/mail/MensagemEmail.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class TFxMail;

// Attaches the printer of the chosen layout (0 standard, 1 booklet, 2 invoice, 3 delivery) to a
// component being set up; given by the print library's user.
using AnexarImpressora = std::function<void(TFxBoleto& boleto, int layoutParametro)>;

// What printing asks of the attached printer.
struct ImpressaoBoleto {
  std::function<void(TFxBoleto&)> imprimir;                            // preview and print
  std::function<void(TFxBoleto&, const QString& arquivoPdf)> gerarPdf;  // the PDF into that file
};

// The relay and texts of the slip's e-mail (the installation's settings).
struct ConfiguracaoEmailBoleto {
  ContaEmail relay;
  QString remetente;
  QString remetenteAlternativo;      // used when the company's CNPJ digits equal cnpjRemetenteAlternativo
  QString cnpjRemetenteAlternativo;
  QString rodape;                    // the footer line; empty: the maker's default
};

// Section [Boleto] of the installation's settings file: Remetente (the relay's sender when missing),
// RemetenteAlternativo, CnpjRemetenteAlternativo (digits), Rodape. The relay is the installation's.
ConfiguracaoEmailBoleto lerConfiguracaoEmailBoleto(const QString& arquivoIni, const ContaEmail& relay,
                                                   const QString& remetenteDoRelay);

// Installation rules (TChavesInstalacao, section [CNPJs]) the issuing reads.
inline constexpr const char* kRegraCnpjsVinculada = "BoletoCaracVinculada";   // bank 001 characteristic
inline constexpr const char* kRegraCnpjsRemessaNossoNumero = "BoletoRemessaNossoNumero";  // file named by the number

struct RemessaGerada {
  QString arquivo;     // absolute path of the file written
  QString copia;       // the copy's path when it was made
  QString falhaCopia;  // why the copy asked for was not made
};

class TNEGBoleto {
 public:
  TNEGBoleto() = delete;

  static std::unique_ptr<TFxBoleto> ConfiguraComponenteFxBoleto(db::Connection& c, const TBanco* bancoVosk,
                                                                int layoutParametro,
                                                                const AnexarImpressora& anexar = {});
  static TFxTipoCobranca GetTipoCobranca(const TBanco& banco);
  static void ValidaCamposObrigatorios_Boleto(const TBoleto& boletoVosk);
  // The new title, owned by the component's list; leaves the title's nosso número in the account.
  static TFxTitulo* GeraBoleto(TFxBoleto& boleto, TBoleto& boletoVosk, TFxTipoOcorrencia tipoOcorrenciaRemessa);
  // Inside the caller's write transaction: the row, its key, and the audit row when cdOperador > 0.
  static void SalvaBoleto(db::Connection& c, TBoleto& boleto, int cdOperador);
  // Prints, then (salvarPDF) writes the PDF into PastaPdf; answers the PDF's absolute path (empty
  // when none was asked).
  static QString ImprimirBoleto(TFxBoleto& boleto, bool salvarPDF, const QString& nomeArquivo,
                                const QString& pastaPrograma, const ImpressaoBoleto& impressao);
  // "Boletos/PDF/MM-yyyy/" beside the program's folder, by the first title's due date.
  static QString PastaPdf(const QString& pastaPrograma, const TFxBoleto& boleto);
  // The customer's name, a blank, the number and ".pdf"; separators and control characters dropped.
  static QString NomeArquivoPdf(const QString& nomeCliente, const QString& nossoNumero);
  // Writes the remittance into "Boletos/Remessa/Banco-nnn" beside the program's folder; offers the
  // copy into the bank's folder (copiarParaPastaDoBanco) by a question. A copy that failed after a
  // Yes leaves the file written and says why in falhaCopia.
  static RemessaGerada GerarArquivoRemessa(db::Connection& c, TFxBoleto& boleto, const TBanco& banco, bool abrirPasta,
                                     bool copiarParaPastaDoBanco, bool incrementarSeqRemessa,
                                     const QString& pastaPrograma, const QDate& hoje = QDate::currentDate());
  // The written remittance r.arquivo copied to the bank's folder when the operator says Yes.
  static void CopiarRemessa(const TBanco& banco, int n, RemessaGerada& r);
  static QString PastaRemessa(const QString& pastaPrograma, const TBanco& banco);
  // The file name by bank; Sicredi's second and later files of a day take the next free ending
  // (.rm2 ... .rm9, .rm0) in pastaRemessa.
  static QString NomeArquivoRemessa(db::Connection& c, const TBanco& banco, int n, const QDate& hoje,
                                    const QString& pastaRemessa);
  static QString NomeCopiaRemessa(const TBanco& banco, int n);
  static QString LetraMesRemessa(const QDate& hoje);
  // The message of 'enviarBoleto_Email', for the sender to carry.
  static MensagemEmail MensagemBoleto(db::Connection& c, const ConfiguracaoEmailBoleto& cfg, const QString& arquivo,
                                      const QString& emailDestinatario, const QString& nomeDestinatario);
  // Hands the message to the sender, which reports the outcome by its signals.
  static void enviarBoleto_Email(db::Connection& c, TFxMail& mail, const ConfiguracaoEmailBoleto& cfg,
                                 const QString& arquivo, const QString& emailDestinatario,
                                 const QString& nomeDestinatario);
  static void AtualizaGerouArquivoBoleto(db::Connection& c, const TBoleto& boleto);
};
