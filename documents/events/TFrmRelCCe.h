#pragma once
// The printed correction letter (CC-e): one A4 page with the letter's identification, the access key
// as text and as a Code 128 bar code, the event's sequence, status, date and protocol, the correction
// and the fixed conditions of use. Callers fill the captions, then write the PDF and preview it.
#include <QByteArray>
#include <QString>

#include "platform/report/Relatorio.h"

class TFrmRelCCe {
 public:
  // The company logo: the stored stream (JPEG or bitmap), else "Logo_Cupom.JPG" of the program
  // folder when it exists; "R" (portrait) places it and the issuer lines at their fixed places.
  TFrmRelCCe(const QByteArray& vLogoMarca, const QString& vLogoFormato, const QString& pastaPrograma);

  relatorio::Relatorio RLReport1;
  // The captions by element name ("QRLNFE2", "QrlChave", "RLBarcode1", "rlSeq", "rlStat", "rlData",
  // "rlProtocolo", "QrlbEMpresa", "QrlbEndereco", "QrlbBairro", "QrlbTelefone", "rlMemo").
  void definir(const QString& elemento, const QString& texto);
  void Logo_Retrato();
  std::vector<relatorio::Pagina> preparar();

 private:
  relatorio::Elemento* elemento(const QString& nome);
};
