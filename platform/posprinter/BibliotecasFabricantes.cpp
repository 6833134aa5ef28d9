/*
 * Offers the same kind of printer object through three sets of vendor-style calls, for Daruma,
 * Epson and Bematech, each with its own names and argument order. Marked-up text is interpreted in
 * the vendor's dialect into a list of operations, which the printer object then prints; other
 * calls build the operations themselves or pass raw bytes. Port and speed are only stored on the
 * printer, so they have to be set before the call that opens or uses it.
 */
#include "platform/posprinter/BibliotecasFabricantes.h"

namespace posprinter {

namespace {

void imprimirMarcacao(TFxPosPrinter& p, DialetoMarcacao d, const QString& texto) {
  // The printer's own Ajustes steer the interpretation, so they must be set before the text is
  // handed over.
  p.ImprimirOperacoes(interpretarMarcacao(d, texto, p.Ajustes));
}

}  // namespace

void BibliotecaDaruma::definirPorta(const QString& porta, int velocidade) {
  m_impressora.Porta = porta;
  m_impressora.Velocidade = velocidade;
}

int BibliotecaDaruma::iImprimirTexto_DUAL_DarumaFramework(const QString& texto, int) {
  return chamar([&] { imprimirMarcacao(m_impressora, DialetoMarcacao::Daruma, texto); });
}

int BibliotecaDaruma::rStatusImpressora_DUAL_DarumaFramework() {
  int status = StatusDesligada;
  const int r = chamar([&] { status = m_impressora.LerStatus(); });
  // Only a result of 1 means the status was really read; otherwise the failure code is returned in
  // its place, and callers see both through the same number.
  return r == 1 ? status : r;
}

int BibliotecaDaruma::eBuscarPortaVelocidade_DUAL_DarumaFramework() {
  // No port is searched: the port and speed already set are tried, and any status other than ready
  // gives 0.
  return rStatusImpressora_DUAL_DarumaFramework() == StatusPronta ? 1 : 0;
}

int BibliotecaDaruma::regRetornaValorChave_DarumaFramework(const QString& produto, const QString& chave, QString& valor) {
  // The product is compared without regard to case, but the keys below are exact: "dual" is
  // accepted, "velocidade" returns 0 and leaves valor untouched.
  if (produto.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) != 0) return 0;
  if (chave == QLatin1String("PortaComunicacao")) valor = m_impressora.Porta;
  else if (chave == QLatin1String("Velocidade")) valor = QString::number(m_impressora.Velocidade);
  else return 0;
  // At most 20 characters are returned, so a longer port name comes back cut.
  valor = valor.left(20);
  return 1;
}

int BibliotecaEpson::ConfiguraTaxaSerial(int velocidade) {
  m_impressora.Velocidade = velocidade;
  return 1;
}

int BibliotecaEpson::IniciaPorta(const QString& porta) {
  m_impressora.Porta = porta;
  return chamar([&] { m_impressora.Ativar(); });
}

int BibliotecaEpson::FechaPorta(const QString&) {
  m_impressora.Desativar();
  return 1;
}

int BibliotecaEpson::ImprimeTextoTag(const QString& texto) {
  return chamar([&] { imprimirMarcacao(m_impressora, DialetoMarcacao::Epson, texto); });
}

int BibliotecaBematech::ConfiguraModeloImpressora(int) { return 1; }

int BibliotecaBematech::IniciaPorta(const QString& porta) {
  m_impressora.Porta = porta;
  return chamar([&] { m_impressora.Ativar(); });
}

int BibliotecaBematech::FechaPorta() {
  m_impressora.Desativar();
  return 1;
}

// The three styles come first so that they cover the whole text, and each is sent even when off.
// The final reset keeps them from reaching the next print. Only a tipoLetra of 1 selects
// condensed; 2 or 3 do not.
int BibliotecaBematech::FormataTX(const QString& texto, int tipoLetra, int, int, int expandido, int negrito) {
  Operacoes ops{{TipoOperacao::Condensado, {}, tipoLetra == 1}, {TipoOperacao::Negrito, {}, negrito == 1},
                {TipoOperacao::AlturaDupla, {}, expandido == 1}};
  for (const Operacao& o : interpretarMarcacao(DialetoMarcacao::Texto, texto)) ops.push_back(o);
  ops.push_back({TipoOperacao::Reinicio});
  return chamar([&] { m_impressora.ImprimirOperacoes(ops); });
}

int BibliotecaBematech::AcionaGuilhotina(int modo) {
  return chamar([&] { m_impressora.ImprimirOperacoes({{TipoOperacao::Corte, {}, modo == 1}}); });
}

int BibliotecaBematech::ComandoTX(const QByteArray& comando, int tamanho) {
  // The length counts bytes, and one beyond the end of the command just sends all of it.
  return chamar([&] { m_impressora.ImprimirBytes(comando.left(tamanho)); });
}

int BibliotecaBematech::ConfiguraCodigoBarras(int altura, int largura, int posicaoCaracteres, int, int) {
  // The operation has no text: it carries only the position of the characters, the width and the
  // height.
  Operacao o{TipoOperacao::Barras, {}, false, posicaoCaracteres};
  o.largura = largura;
  o.altura = altura;
  return chamar([&] { m_impressora.ImprimirOperacoes({o}); });
}

int BibliotecaBematech::ImprimeCodigoQRCODE(int correcao, int modulo, int, int, int, const QString& dados) {
  // The module size goes before the correction level here, the reverse of the parameter order.
  return chamar([&] { m_impressora.ImprimirOperacoes({{TipoOperacao::QRCode, dados, false, modulo, correcao}}); });
}

QString BibliotecaDaruma::textoDoRetorno(int codigo) {
  static const struct {
    int codigo;
    const char* texto;
  } kRetornos[] = {
      {0, "[0] - Impressora desligada"},
      {-1, "[-1] - Arquivo de formato inválido"},
      {-2, "[-2] - Arquivo Corrompido/ Erro de Estrutura"},
      {-3, "[-3] - BMP não é monocromático"},
      {-4, "[-4] - Imagem possui compactação"},
      {-8, "[-8] - Não foi possível localizar o arquivo"},
      {-9, "[-9] - Não foi possível criar arquivo temporário"},
      {-10, "[-10] - Impressora não possui modo gráfico"},
      {-11, "[-11] - Impressora matricial, não permite esta impressão"},
  };
  // A code outside the table, such as -5, gives an empty string, so callers need a text of their
  // own for it.
  for (const auto& r : kRetornos)
    if (r.codigo == codigo) return QString::fromUtf8(r.texto);
  return {};
}

}  // namespace posprinter
