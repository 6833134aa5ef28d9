/*
 * Issues the provisional service receipt in two forms from one entry: an optional slip for the
 * receipt printer and an A4 report saved as PDF. ImprimirReciboRPS runs the slip first, from
 * opening the port to closing it, then prepares the report, saves it and previews the same pages.
 * corpoReciboRPS supplies the slip's lines, and valorLiquidoRPS works out the net amount from the
 * entry's values and text boxes.
 */
#include "emission/reports/ReciboRPS.h"

#include <QDir>

#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "emission/receipts/CupomTroca.h"
#include "emission/receipts/EstacaoImpressao.h"
#include "emission/receipts/ReciboComposto.h"
#include "platform/core/NumeroBr.h"
#include "platform/posprinter/Operacoes.h"
#include "platform/report/Saida.h"
#include "platform/ui/MessageService.h"

using relatorio::Elemento;

namespace {

const QString kSeparador(44, QLatin1Char('-'));
const QString kTitulo = QStringLiteral("RECIBO PROVISÓRIO DE SERVIÇOS");

QString dinheiro(Currency v) { return formatarMascara(QStringLiteral("0.00"), v.toDouble()); }

// A blank box counts as zero; text that does not parse raises, with nome telling the operator
// which box to correct.
Currency caixa(const QString& texto, const char* nome) {
  if (texto.trimmed().isEmpty()) return Currency();
  const std::optional<Currency> v = Currency::fromString(texto);
  if (!v) throw std::runtime_error(QStringLiteral("O valor de %1 (\"%2\") não é um número.").arg(QLatin1String(nome), texto).toStdString());
  return *v;
}

}  // namespace

QStringList corpoReciboRPS(const EntradaReciboRPS& r, const QString& modelo) {
  // Shorthand for the conversion that entry texts go through before they join a slip line.
  const auto s = [](const QString& v) { return posprinter::valorSeguroMarcacao(v); };
  QStringList l;
  if (modelo.startsWith(QLatin1String("ECF"))) l << kTitulo;
  l << QStringLiteral(" ") << QString(15, QLatin1Char(' ')) + r.dataServidor + QLatin1Char(' ') + r.hora << QStringLiteral(" ")
    << QStringLiteral("     RPS: ") + s(r.numeroNFSe) + QLatin1Char('/') + s(r.numeroDaNota) << kSeparador
    << QStringLiteral("Tomador.: ") + s(r.tomadorNome)
    << (r.tomadorCNPJ.isEmpty() ? QStringLiteral("CPF.....: ") + s(r.tomadorCPF) : QStringLiteral("CNPJ....: ") + s(r.tomadorCNPJ)) +
           QStringLiteral(" Insc Est: ") + s(r.tomadorIE)
    << QStringLiteral("Endereco: ") + s(r.tomadorLogradouro).toUpper() + QStringLiteral(", ") + s(r.tomadorNumero) + QStringLiteral(", ") +
           s(r.tomadorBairro)
    << QStringLiteral("UF: ") + s(r.tomadorUF) + QStringLiteral(" Municipio: ") + s(r.tomadorMunicipio).toUpper() << kSeparador
    << QStringLiteral("DESCRIÇÃO DO(S) SERVIÇO(S):");
  for (const ServicoRPS& sv : r.servicos) l << s(sv.descricao).toUpper() + QStringLiteral(" - R$ ") + dinheiro(sv.precoTotal);
  l << kSeparador << QStringLiteral("VALOR TOTAL DA NOTA = R$ ") + s(r.total) << QStringLiteral("Base de calculo: ") + dinheiro(r.baseISS)
    << QStringLiteral("Valor ISSQN....: ") + dinheiro(r.valorISS) << kSeparador;
  // comObservacoes governs the whole block: tributos prints only when both flags are set, and
  // comTributos alone adds nothing.
  if (r.comObservacoes) {
    if (r.comTributos) l << s(r.tributos);
    for (const QString& o : r.linhasObservacao) l << s(o).toUpper();
  }
  return l;
}

// PIS and COFINS are already numbers, the rest are parsed from boxes. A total of 1000 less INSS
// 110, PIS 6.50, COFINS 30, IR 15 and CSLL 10 leaves 828.50. ISS and discount take no part.
Currency valorLiquidoRPS(const EntradaReciboRPS& r) {
  return caixa(r.total, "total da nota") - caixa(r.inss, "INSS") - r.pis - r.cofins - caixa(r.ir, "IR") - caixa(r.csll, "CSLL");
}

QString ImprimirReciboRPS(EstacaoImpressao& e, const EntradaReciboRPS& r, const QString& pasta,
                          const std::function<void(const std::vector<relatorio::Pagina>&, const QString&)>& mostrar) {
  const ConfiguracaoRecibos c = e.configuracao();
  const QString& m = c.modeloImpressora;
  // The model is tested first, so without a configured printer the question is not asked.
  if (!m.trimmed().isEmpty() &&
      ui::confirm(QStringLiteral("Deseja imprimir o RPS provisório na impressora de 48 colunas?"), ui::captions::confirmacao())) {
    e.prepararCanais(c);
    TNEGImpressorasNFC::abrirPortaImpressora(e, c.atendRequisito(), m, c.porta, c.velocidade);
    // An exception while composing or sending the slip becomes a warning, and the A4 report still
    // follows.
    try {
      const ReciboComposto slip =
          textoSlip48(c, kTitulo, r.dataServidor + QLatin1Char(' ') + r.hora, corpoReciboRPS(r, m));
      if (!slip.vazio()) {
        const int resultado = enviarRecibo(e, m, slip);
        // The result code of a DARUMA goes to its own message routine; other models share the
        // general one, which also takes the station's last error.
        if (m == QLatin1String("DARUMA"))
          MostrarRetornoDaruma(resultado);
        else
          VerificarRetornoImpressora(resultado, m, QStringLiteral("RPS"), true, e.ultimoErro());
      }
    } catch (const std::exception& erro) {
      ui::warning(QStringLiteral("Ocorreu algum erro ao imprimir o RPS na impressora de 48 colunas.\n\n") + QString::fromUtf8(erro.what()),
                  ui::captions::atencao());
    }
    // Placed after the catch so that the port is closed even when sending failed.
    TNEGImpressorasNFC::fecharPortaImpressora(e, true, m, c.porta);
  }
  relatorio::Relatorio rel = relatorioRPS(r);
  const std::vector<relatorio::Pagina> paginas = rel.preparar();
  const QString pastaRps = QDir(pasta).filePath(QStringLiteral("Nota Fiscal de Servico/Reimpressão"));
  if (!QDir().mkpath(pastaRps)) throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pastaRps).toStdString());
  // Only digits go into the file name: 2024/15 becomes 202415.pdf. Without any digit there would
  // be no name, so it raises, by which time the slip may already have been printed.
  const QString digitos = ManterSomenteDigitos(r.numeroNFSe);
  if (digitos.isEmpty()) throw std::runtime_error("O número da NFS-e não foi informado pela prefeitura.");
  const QString arquivo = QDir(pastaRps).filePath(digitos + QStringLiteral(".pdf"));
  // Saving precedes the preview, and the path is returned even when no preview callback was given.
  relatorio::salvarPdf(paginas, arquivo, {rel.titulo, {}, {}});
  if (mostrar) mostrar(paginas, rel.legendaVisualizacao);
  return arquivo;
}
