#pragma once
// One plain-text e-mail and the relay account it leaves through. Names, addresses and the subject
// are outside text placed in headers: nothing of them may carry a line break into the message.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct AnexoEmail {
  QString nome;       // the file name the recipient sees
  QByteArray dados;
  QString caminho;    // read from this file when `dados` is empty (a missing file fails the send)
  QString descricao;  // Content-Description; empty: none
};

struct MensagemEmail {
  QString remetente, nomeRemetente;
  QString destinatario, nomeDestinatario;
  QStringList copias;
  QString assunto;
  QStringList linhas;  // the body, one line each
  QList<AnexoEmail> anexos;
};

// The relay: STARTTLS is required and the server's certificate verified against the system's
// authorities, or against `arquivoCA` when given. The password is never logged or shown.
struct ContaEmail {
  QString host;
  int porta = 587;
  QString usuario, senha;
  QString arquivoCA;
  int tempoLimiteSegundos = 120;
};

// The text with every control character (line breaks included) turned into a blank.
QString semQuebras(const QString& texto);
// An address fit for the envelope and the headers: no blanks, controls or angle brackets, one "@".
bool enderecoValido(const QString& endereco);
// "=?UTF-8?B?...?=" for a header text that is not plain ASCII; the plain text otherwise.
QByteArray cabecalhoCodificado(const QString& texto);
