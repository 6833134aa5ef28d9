#pragma once
// The Banese module's one-line files under "C:\Bcard\": the request "pergunta.txt", the acknowledgement
// "status.txt" and the answer "resposta.txt", and the waits for them, shared by the sale and the
// administration.
#include <QString>

#include "payment/tef/ConfiguracaoTEF.h"

class EsperaTEF;

namespace banese {

QString pastaRequisicao(const QString &unidadeC);  // created when missing
QString pastaResposta(const QString &unidadeC);

// Polls for "status.txt" in the answer folder, `checagens` times at the status interval; true when it
// came (left in place). False as well when the operator cancelled.
bool aguardarStatus(EsperaTEF &espera, const ConfiguracaoTEF &cfg, int checagens, const QString &pastaResposta);
// Waits for "resposta.txt"; past the answer limit, and when the operator cancels, asks whether to wait on.
// False when the operator gave up.
bool aguardarResposta(EsperaTEF &espera, const ConfiguracaoTEF &cfg, const QString &pastaResposta);

// Of an answer line: the result code ("00" approved), and the text from column 25 (the operator's
// message of a refusal, the receipt of an approval).
inline QString codigoResposta(const QString &linha) { return linha.mid(18, 2); }
inline QString textoResposta(const QString &linha) { return linha.mid(24); }

}  // namespace banese
