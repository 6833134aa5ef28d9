/*
 * Converts between the modules' field lines and named values. Reading goes from file bytes to
 * Latin-1 lines, then through decodificar, where the rows of a table choose, cut, treat and store
 * each value under its target; writing builds lines with linhaTEF and hands them over as one text.
 * The tables are static lists built on first use, and no other state is kept between calls. Read
 * and write failures leave as ErroTEF, except from lerCamposTEF, which answers with its flags
 * unset.
 */
#include "payment/tef/CodecTEF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/core/GravacaoArquivo.h"

namespace tef {

namespace {

// Takes the value by copy because the removals change it in place.
QString tratar(QString v, Tratamento t) {
  auto semBrancos = [](QString s) { return s.remove(QLatin1Char(' ')); };
  switch (t) {
    case Tratamento::ComoLido: return v;
    case Tratamento::Aparado: return v.trimmed();
    case Tratamento::SemBrancos: return semBrancos(v);
    case Tratamento::Digitos: {
      QString d;
      for (QChar c : v)
        if (c.isDigit()) d += c;
      return d;
    }
    case Tratamento::SemAspas: return v.remove(QLatin1Char('"'));
    case Tratamento::SemAspasSemBrancos: return semBrancos(v.remove(QLatin1Char('"')));
    case Tratamento::MaiusculasSemBrancos: return semBrancos(v).toUpper();
    // Text that is not a number, an empty one included, becomes 18, while "05" becomes "5"; the
    // result therefore converts cleanly when Acumulo::Soma adds it up.
    case Tratamento::Inteiro18: {
      bool ok = false;
      const int n = v.trimmed().toInt(&ok);
      return QString::number(ok ? n : 18);
    }
  }
  return v;
}

// The length test comes first so that at(i) stays within the line.
bool campoNumerico(const QString &linha) {
  if (linha.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!linha.at(i).isDigit()) return false;
  return true;
}

}  // namespace

QString linhaTEF(const char *campoOcorrencia, const QString &valor) {
  return QLatin1String(campoOcorrencia) + QStringLiteral(" = ") + valor;
}

// readLine keeps the line end, so CR and LF are both stripped here and files of either convention
// read alike. An empty file gives an empty list, not an error.
QStringList lerLinhasTEF(const QString &arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) throw ErroTEF(QStringLiteral("Não foi possível ler %1.").arg(arquivo));
  QStringList linhas;
  while (!f.atEnd()) {
    QByteArray l = f.readLine();
    while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
    linhas << QString::fromLatin1(l);
  }
  return linhas;
}

void gravarLinhasTEF(const QString &arquivo, const QStringList &linhas) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  // The TEF client takes the request as soon as its name appears: it appears whole.
  QByteArray texto;
  // Latin-1 writes one byte per character, matching lerLinhasTEF, so the column positions survive
  // the trip.
  for (const QString &l : linhas) texto += l.toLatin1() + "\r\n";
  if (!gravarArquivoInteiro(arquivo, texto).isEmpty()) throw ErroTEF(QStringLiteral("Não foi possível gravar %1.").arg(arquivo));
}

// For "003-000 = 1234" the field is characters 0 to 2, the occurrence 4 to 6, and the value starts
// at index 10, just after the ten characters of "003-000 = ". A line too short for a value yields
// an empty one, and its target still counts as found.
CamposLidos decodificar(const QStringList &linhas, const QList<CampoLido> &tabela) {
  CamposLidos r;
  for (const QString &linha : linhas) {
    if (!campoNumerico(linha)) continue;
    const QString campo = linha.left(3);
    const int ocorrencia = linha.mid(4, 3).toInt();
    // The search goes on after a match, so one line may fill several targets: in the sale table
    // "010-003" sets codigoRede and, if still unset, nomeRede.
    for (const CampoLido &c : tabela) {
      if (campo != QLatin1String(c.campo) || (c.ocorrencia >= 0 && c.ocorrencia != ocorrencia)) continue;
      QString v = tratar(linha.mid(10, c.caracteres), c.tratamento);
      // Cut after the treatment, so removed characters do not use up the count: twelve characters
      // holding a quoted ten-digit value leave all ten digits.
      if (c.mantidos > 0) v = v.left(c.mantidos);
      const QString destino = QLatin1String(c.destino);
      // Presence decides, not content: an empty first value also keeps later ones out.
      if (c.acumulo == Acumulo::Primeiro && r.contains(destino)) continue;
      // A target not yet stored counts as 0, so the first value goes in as it is and later ones
      // add to it.
      if (c.acumulo == Acumulo::Soma) v = QString::number(r.value(destino).toInt() + v.toInt());
      r.insert(destino, v);
    }
  }
  return r;
}

// Reads up to 40 characters where the sale table keeps 10, so compare whole identifications with
// this one.
QString identificacaoDaResposta(const QStringList &linhas) {
  static const QList<CampoLido> t{{"001", -1, 40, Tratamento::SemAspasSemBrancos, "id", Acumulo::Primeiro}};
  return decodificar(linhas, t).value(QStringLiteral("id"));
}

bool respostaRecusada(const QStringList &linhas) {
  for (const QString &l : linhas)
    if (l.startsWith(QLatin1String("000-000 = NCN"))) return true;
  return false;
}

// An exact match after trimming: "P10" or "00" does not approve.
bool statusAprova(const QString &status) {
  const QString s = status.trimmed();
  return s == QLatin1String("0") || s == QLatin1String("P1");
}

QStringList requisicaoNaoConfirmacao(const QString &identificacao, const QString &rede, const QString &nsu,
                                     const QString &finalizacao, const QString &tipo) {
  QStringList l{linhaTEF("000-000", QStringLiteral("NCN"))};
  const std::pair<const char *, const QString *> campos[] = {
      {"001-000", &identificacao}, {"010-000", &rede}, {"012-000", &nsu}, {"027-000", &finalizacao}, {"011-000", &tipo}};
  // Pointers avoid copying the strings. An empty nsu, for example, drops the 012-000 line, while
  // the opening and closing lines are sent even when all five values are empty.
  for (const auto &[campo, valor] : campos)
    if (!valor->isEmpty()) l << linhaTEF(campo, *valor);
  l << linhaTEF("999-999", QStringLiteral("0"));
  return l;
}

// Fields 028, 712 and 714 add into the one target "linhas": values 10, 5 and blank give 10 + 5 +
// 18 = 33. A field that does not appear adds nothing.
const QList<CampoLido> &tabelaRespostaVenda() {
  using T = Tratamento;
  static const QList<CampoLido> t{
      {"001", -1, 10, T::SemBrancos, "identificacao"},
      {"002", -1, 12, T::SemBrancos, "documentoFiscalVinculado"},
      {"003", -1, 12, T::Digitos, "valor"},
      {"009", -1, 3, T::Aparado, "status"},
      {"010", 3, 5, T::SemBrancos, "codigoRede"},
      {"010", -1, 15, T::MaiusculasSemBrancos, "nomeRede", Acumulo::Primeiro},
      {"011", -1, 2, T::SemBrancos, "tipoTransacao"},
      {"012", -1, 12, T::SemBrancos, "numeroTransacaoNSU"},
      {"013", -1, 6, T::ComoLido, "cAut"},
      {"014", -1, 10, T::SemBrancos, "numeroLoteTransacao"},
      {"018", -1, 3, T::SemBrancos, "parcelas"},
      {"023", -1, 8, T::SemBrancos, "horaTransacao"},
      {"027", -1, 30, T::SemBrancos, "finalizacao"},
      {"028", -1, 2, T::Inteiro18, "linhas", Acumulo::Soma},
      {"712", -1, 2, T::Inteiro18, "linhas", Acumulo::Soma},
      {"714", -1, 2, T::Inteiro18, "linhas", Acumulo::Soma},
      {"029", 4, 30, T::SemAspasSemBrancos, "cartao029"},
      {"030", -1, 40, T::ComoLido, "mensagemOperador"},
      {"031", -1, 40, T::ComoLido, "mensagemCliente"},
      {"600", -1, 14, T::ComoLido, "CNPJ"},
      {"601", -1, 2, T::ComoLido, "tBand"},
  };
  return t;
}

// Field 027 keeps its inner blanks here, unlike in the sale table, and there is no row for field
// 001.
const QList<CampoLido> &tabelaRespostaCancelamento() {
  using T = Tratamento;
  static const QList<CampoLido> t{
      {"009", -1, 3, T::Aparado, "status"},
      {"027", -1, 30, T::SemAspas, "finalizacaoCancelamento"},
      {"028", -1, 2, T::Inteiro18, "linhas", Acumulo::Soma},
      {"030", -1, 40, T::ComoLido, "mensagemOperador"},
      {"031", -1, 40, T::ComoLido, "mensagemCliente"},
  };
  return t;
}

}  // namespace tef

CamposTEF lerCamposTEF(const QString &arquivo) {
  using tef::Tratamento;
  static const QList<tef::CampoLido> t{
      {"001", -1, 10, Tratamento::SemAspas, "identificacao"}, {"003", -1, 12, Tratamento::SemAspas, "valor", tef::Acumulo::Ultimo, 10},
      {"010", -1, 12, Tratamento::SemAspas, "rede"},          {"012", -1, 12, Tratamento::SemAspas, "nsu"},
      {"011", -1, 2, Tratamento::SemAspas, "tipo"},           {"027", -1, 30, Tratamento::SemAspas, "finalizacao"},
  };
  CamposTEF c;
  QStringList linhas;
  try {
    linhas = tef::lerLinhasTEF(arquivo);
  } catch (const tef::ErroTEF &) {
    // Nothing has been filled yet, so the caller sees empty strings and every flag false.
    return c;
  }
  const tef::CamposLidos v = tef::decodificar(linhas, t);
  // The flag tells a field that came empty from one that did not come; the value is an empty
  // string in both cases.
  auto ler = [&](const char *nome, QString &valor, bool &tem) {
    tem = v.contains(QLatin1String(nome));
    valor = v.value(QLatin1String(nome));
  };
  ler("identificacao", c.identificacao, c.temIdentificacao);
  ler("valor", c.valor, c.temValor);
  ler("rede", c.rede, c.temRede);
  ler("nsu", c.nsu, c.temNsu);
  ler("tipo", c.tipo, c.temTipo);
  ler("finalizacao", c.finalizacao, c.temFinalizacao);
  return c;
}
