/*
 * Asks the NF-e component for one note's access key and leaves the key, its numeric code and its
 * check digit in the emission state. The request is prepared first: old results are cleared, the
 * issuer's document is normalised and a number is guaranteed. The component then fills the three
 * results through its output arguments, and its return code decides between success and a message
 * to the operator.
 */
#include "emission/assembly/ChaveAcesso.h"

#include "emission/state/EstadoEmissao.h"
#include "platform/core/FiltroTexto.h"
#include "platform/nfeutil/NFeUtil.h"
#include "platform/ui/MessageService.h"

bool geraChaveAcessoFlexDocs(EstadoEmissao& estado, PedidoChave pedido, QString& cnpjEmitente,
                             QString& numeroDaNota) {
  try {
    auto util = CoUtil::Create();
    // Emptied before the call so that a key made for an earlier note is not taken for this one's.
    estado.codigoNumericoNF.clear();
    estado.digitoVerificadorNF.clear();
    estado.chaveAcessoNF.clear();
    cnpjEmitente = somenteDigitos(cnpjEmitente).left(20);
    // The model, series and emission form are worked out from pedido.nota below, so it has to
    // carry the same digits that go into the key. The request is a copy, so the caller's own is
    // not changed.
    pedido.nota.cnpjEmitente = cnpjEmitente;
    if (numeroDaNota.isEmpty()) numeroDaNota = QStringLiteral("0000001");
    QString mensagem;
    // The year and month are cut by position from the date text: "2024-03-15T10:00:00" gives "24"
    // and "03". A text in another layout would put wrong digits in the key.
    const int r = util->CriaChaveNFe2G(pedido.cUF, pedido.dhEmi.mid(2, 2), pedido.dhEmi.mid(5, 2), cnpjEmitente,
                                       getModeloNF(pedido.nota), getSerieNF(pedido.nota), numeroDaNota,
                                       QString::number(getTpEmis(pedido.nota)), pedido.codigoSeguranca, mensagem,
                                       estado.codigoNumericoNF, estado.digitoVerificadorNF, estado.chaveAcessoNF);
    // 5601 is the one return code taken as success; with any other, the text the component left in
    // mensagem is shown.
    if (r == 5601) return true;
    ++estado.totalErrosValidacao;
    ui::error(mensagem, QStringLiteral("Erro"));
    return false;
  } catch (const std::exception&) {
    // An exception shows a fixed text and does not raise totalErrosValidacao, so a caller has to
    // look at the return value and not only at the counter.
    ui::error(QStringLiteral("Erro no método: CriaChaveNFe2G"), QStringLiteral("Erro"));
    return false;
  }
}
