#pragma once
// The PDF writer's objects: numbered as they are reserved, written in any order, listed in the
// cross-reference table at the end; the embedded faces and images among them.
#include "platform/report/FaceTrueType.h"
#include "platform/report/Fontes.h"

#include <QByteArray>
#include <QHash>
#include <QImage>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace relatorio::pdf {

// A number as PDF reads it: at most three decimals, no exponent, no trailing zeros.
void numero(QByteArray& s, double v);
void numero(std::string& s, double v);
QByteArray comprimido(QByteArrayView dados);  // a zlib stream

class Objetos {
public:
  int reservar() { return FProximo++; }
  void objeto(int n, const QByteArray& corpo);
  void fluxo(int n, const QByteArray& dicionario, const QByteArray& dados);
  // The file: what was written, then the cross-reference table and the trailer.
  QByteArray fechar(int catalogo, int informacao);

private:
  QByteArray FSaida = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::map<int, qsizetype> FPosicoes;
  int FProximo = 1;
};

// The embedded face of a report font, one per face and weight whatever the size.
const FaceTrueType& faceTrueType(const Fonte& f);

// One face as one document uses it: the glyphs met, numbered in order, and their characters.
struct FaceUsada {
  const FaceTrueType* face = nullptr;
  int objeto = 0;
  std::vector<quint32> glifos{0};
  QHash<quint32, quint16> cid{{0, 0}};
  std::vector<QString> texto{QString()};
  quint16 codigo(quint32 glifo, QStringView caractere);
  // The code of a Latin-1 character, looked up once per document (most text is Latin-1).
  quint16 codigoLatin1(char16_t c) {
    if (latin1[c] < 0) latin1[c] = codigo(face->glifoDe(c), QStringView(&c, 1));
    return static_cast<quint16>(latin1[c]);
  }
  std::array<qint32, 256> latin1 = filled(-1);

private:
  static std::array<qint32, 256> filled(qint32 v) {
    std::array<qint32, 256> a;
    a.fill(v);
    return a;
  }
};

// The face's font objects under its reserved number: the subset, widths and the map to characters.
void escreverFonte(Objetos& o, FaceUsada& f);
// The image (and its mask) under number `n`.
void escreverImagem(Objetos& o, int n, const QImage& i);

}  // namespace relatorio::pdf
