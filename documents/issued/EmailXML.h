#pragma once
// The e-mail of issued XML: one note's XML to its recipient, or a period's archive (or its download
// link) to the accountant. The message is a pure function of its inputs and carries its own copy of
// the file, so a second e-mail never takes the first one's attachment.
#include <QDate>
#include <QString>

#include "platform/mail/MensagemEmail.h"

struct DadosEmailXML {
  QString remetente;            // the relay account's sender address
  QString razaoSocial;          // the issuer, as sender name and signature
  QString contaCopia, dominioCopia;  // the copy goes to conta + domínio, none when either is empty
  QString siteFabricante, telefoneFabricante;
  QString logradouro, numero, bairro, cidade, uf, telefone, email, homePage;
};

enum class TipoEmailXML { Periodo = 1, Nota = 2 };

// `numero`: the note (single note); `inicio`: the period's first day (export). Raises
// std::runtime_error when the file to attach cannot be read.
MensagemEmail mensagemEmailXML(const DadosEmailXML& d, TipoEmailXML tipo, const QString& arquivo, const QString& link,
                               const QString& destinatario, const QString& numero, const QDate& inicio);
