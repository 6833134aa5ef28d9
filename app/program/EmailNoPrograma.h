#pragma once
// The NF-e's e-mail in the running program: the relay account and the message texts from the
// installation's settings ("Instalacao.ini" [Email]; the relay password kept encrypted under the
// installation key, never shown or logged), the note and the company from the login, sent by the
// real sender while the emission window stays responsive and shows the step's mark.
#include <QString>

#include "emission/followup/MensagemEmailNFe.h"
#include "platform/mail/MensagemEmail.h"

struct EstadoPrincipal;
struct TConfiguracaoPrincipal;
class TFrmAguardaNFe;

struct ConfiguracaoEmail {
  ContaEmail relay;
  QString remetente;  // the relay account's sender address
  QString dominioWebmail, portalNFe, contatoSuporte, textoFabricante;
  QString hostWebmail;        // the outgoing host of the company's own mailbox (the buyer's NFC-e mail)
  QString fabricanteNFCe;     // the maker's company name, web address and telephone of that mail
  // Where the accountant downloads the period's archive, ending in "/": HostDownload as a bare host
  // goes over https; a server that offers no TLS is written with its "http://" on purpose.
  QString enderecoDownloadXml;
};

// [Email] Host, Porta, Usuario, Senha ("enc1:..."), Remetente, DominioWebmail, PortalNFe, ContatoSuporte,
// TextoFabricante, ArquivoCA, HostWebmail, FabricanteNFCe, HostDownload. A password stored in the clear is refused (left empty).
ConfiguracaoEmail lerConfiguracaoEmail(const QString& pastaDoPrograma);

DadosEmailNFe dadosEmailDaNota(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg, const ConfiguracaoEmail& email);

// Sends the note's e-mail when it goes at all, with the program's own DANFE when `caminhoPDFNota`
// names it (else the NF-e component's PDF); raises with the server's words when it failed.
void enviaEmailFx(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pastaDoPrograma,
                  TFrmAguardaNFe* janela,
                  const QString& caminhoPDFNota = {});

// The buyer's NFC-e XML from the company's mailbox; a missing XML or a refused send marks the step
// with the error mark and says why.
void enviarXmlNFCeEmail(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pastaDoPrograma,
                        TFrmAguardaNFe* janela);
