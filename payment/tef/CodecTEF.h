#pragma once
// The card modules' field-line files: each line a three-digit field, "-", a three-digit occurrence,
// " = " and the value from column 11. Answers are read by a table (field, occurrence, characters
// taken, treatment, target) run by one engine, so every reader of these files agrees.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tef {

class ErroTEF : public std::runtime_error {
 public:
  explicit ErroTEF(const QString &texto) : std::runtime_error(texto.toStdString()) {}
  QString texto() const { return QString::fromStdString(what()); }
};

enum class Tratamento { ComoLido, Aparado, SemBrancos, Digitos, SemAspas, SemAspasSemBrancos, MaiusculasSemBrancos,
                        Inteiro18 };
enum class Acumulo { Ultimo, Primeiro, Soma };

struct CampoLido {
  const char *campo;  // the three digits
  int ocorrencia;     // -1: any
  int caracteres;     // taken from column 11
  Tratamento tratamento;
  const char *destino;
  Acumulo acumulo = Acumulo::Ultimo;
  int mantidos = 0;   // kept after the treatment; 0 keeps all
};

using CamposLidos = QHash<QString, QString>;

// One line of a request.
QString linhaTEF(const char *campoOcorrencia, const QString &valor);
// The lines of a file without their ends; throws ErroTEF when it cannot be read.
QStringList lerLinhasTEF(const QString &arquivo);
// Writes the lines, each ended by CR LF; throws ErroTEF.
void gravarLinhasTEF(const QString &arquivo, const QStringList &linhas);
// The targets of the table found in the lines; lines not starting with three digits are ignored.
CamposLidos decodificar(const QStringList &linhas, const QList<CampoLido> &tabela);
// The whole identification of field 001 (quotes and blanks removed), empty without one.
QString identificacaoDaResposta(const QStringList &linhas);
// "000-000 = NCN": the module refused or undid the request.
bool respostaRecusada(const QStringList &linhas);
// Status "0" or "P1" in field 009.
bool statusAprova(const QString &status);

// The not-confirmation (NCN) of a transaction: only the fields that are not empty, in the modules' order.
QStringList requisicaoNaoConfirmacao(const QString &identificacao, const QString &rede, const QString &nsu,
                                     const QString &finalizacao, const QString &tipo);

// Tables of the answers the program reads.
const QList<CampoLido> &tabelaRespostaVenda();
const QList<CampoLido> &tabelaRespostaCancelamento();

}  // namespace tef

// The fields of a pending answer the login's recovery undoes.
struct CamposTEF {
  QString identificacao, valor, rede, nsu, tipo, finalizacao;
  bool temIdentificacao = false, temValor = false, temRede = false, temNsu = false, temTipo = false,
       temFinalizacao = false;
};
// Empty when the file cannot be read.
CamposTEF lerCamposTEF(const QString &arquivo);
