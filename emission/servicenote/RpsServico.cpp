/*
 * Fills the NFS-e component's note object from the screen snapshot. Unlike the program's own RPS,
 * it computes the tax base, the ISS and the net value itself instead of copying the screen's.
 * preencherRpsServico works from top to bottom, and its later amounts use fields set earlier, so
 * the order of the assignments matters. The description is built by discriminacaoServico once the
 * service value is known.
 */
#include "emission/servicenote/RpsServico.h"

#include <stdexcept>

#include "platform/helpers/RotinasTexto.h"
#include "nfse/model/TNFSe.h"
#include "platform/core/NumeroBr.h"

using namespace quelvar::nfse;

namespace {

// Throws with the field's name. The note object may be partly filled by then, so the caller must
// not send it after an exception.
Currency dinheiro(const QString& texto, const char* campo) {
  const auto v = Currency::fromString(texto);
  if (!v) throw std::runtime_error(std::string(campo) + " não é um número: " + texto.toStdString());
  return *v;
}

QString maiusculas(QString t) {
  for (QChar& c : t)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return t;
}

// Compares digits only, so punctuation does not matter. An empty second number matches nothing,
// which keeps an unset customer CNPJ from switching on its special rules.
bool mesmoCnpj(const QString& a, const QString& b) {
  return !ManterSomenteDigitos(b).isEmpty() && ManterSomenteDigitos(a) == ManterSomenteDigitos(b);
}

// The number is cast to the enumeration only from 0 to 7; outside that range the given default is
// kept.
TnfseExigibilidadeISS exigibilidade(int i, TnfseExigibilidadeISS padrao) {
  return i >= 0 && i <= 7 ? static_cast<TnfseExigibilidadeISS>(i) : padrao;
}

}  // namespace

QString discriminacaoServico(const RpsServicoTela& t, Currency valorServicos) {
  // For this issuer the item totals and the approximate tax line are left out.
  const bool segundo = mesmoCnpj(t.nota.cnpjEmitente, t.cnpjCliente2);
  QStringList linhas;
  int k = 0;
  for (const ItemServicoRps& i : t.nota.itens) {
    ++k;
    // From the second item on, an item opens with a bar and closes with a line holding a
    // semicolon; a single item has neither.
    linhas << (k > 1 ? QStringLiteral("|") : QString()) + maiusculas(i.descricao)
           << QStringLiteral("  Qtd...........: ") + formatarNumeroBr(i.quantidade, 2, false)
           << QStringLiteral("  Valor Unitario: ") + formatarNumeroBr(i.precoUnitario, 2, false);
    if (!segundo) linhas << QStringLiteral("  Valor Total...: ") + i.precoTotal.toString(2, false);
    if (k > 1) linhas << QStringLiteral(";");
  }
  if (!segundo) {
    // For 1000,00 the line shows 134,50 federal, 50,00 municipal and 184,50 in total. The
    // percentages are also written in the text, so factors and wording must change together.
    const double v = valorServicos.toDouble();
    linhas << QStringLiteral(" | Valor Aprox. dos Tributos R$ ") + formatarNumeroBr(v * 0.1345, 2, false) +
                  QStringLiteral(" (13,45% Federal) e R$ ") + formatarNumeroBr(v * 0.05, 2, false) +
                  QStringLiteral("(5% Municipal) - Total R$ ") + formatarNumeroBr(v * 0.1845, 2, false) +
                  QStringLiteral(" (18,45% Fonte IBPT.);");
  }
  for (const QString& l : t.nota.memoAdicional)
    if (!l.isEmpty()) linhas << QStringLiteral(" | ") + maiusculas(l) + QLatin1Char(';');
  return RetiraAcento(linhas.join(QStringLiteral("\r\n")).trimmed());
}

// Expects a freshly made object: several fields are set only under a condition and otherwise keep
// what they held, among them ValorIssRetido, which the net value subtracts.
void preencherRpsServico(const RpsServicoTela& t, TNFSe& r) {
  const NotaServicoTela& n = t.nota;
  bool ok = false;
  const int municipio = n.cdMunicipioDoEmitente.trimmed().toInt(&ok);
  // In environment 2 a code that is not a number is tolerated, because the place of incidence is
  // replaced by a fixed one further down.
  if (!ok && t.vAmbienteNFs != 2) throw std::runtime_error("código do município do emitente não é um número");
  // Only the exact text "0" makes the ISS due; otherwise PIS, COFINS and ISS are zero and the PIS
  // and COFINS edits are not even parsed.
  const bool exigivel = t.exigibilidadeISSNFSe == QLatin1String("0");
  r.IdentificacaoRps.Numero = QString::number(t.numeroLoteRPS);
  r.IdentificacaoRps.Serie = QStringLiteral("1");
  r.IdentificacaoRps.Tipo = TnfseTipoRPS::trRPS;
  r.DataEmissao = n.agora;
  r.NaturezaOperacao = TnfseNaturezaOperacao::no1;
  // Emission mode 2 turns the Simples option off even for a company of type S, and the special tax
  // regime follows the same choice.
  const bool simples = n.vTipoEmpresa == QLatin1String("S") && t.modoEmissao != 2;
  r.OptanteSimplesNacional = simples ? TnfseSimNao::snSim : TnfseSimNao::snNao;
  r.RegimeEspecialTributacao = simples ? TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP : TnfseRegimeEspecialTributacao::retNenhum;
  r.IncentivadorCultural = TnfseSimNao::snNao;
  r.Status = TnfseStatusRPS::srNormal;
  TValores& v = r.Servico.Valores;
  v.ValorServicos = dinheiro(n.EdtSubTotal, "EdtSubTotal");
  v.ValorDeducoes = Currency();
  v.ValorPis = exigivel ? dinheiro(n.EdtvlPIS, "EdtvlPIS") : Currency();
  v.ValorCofins = exigivel ? dinheiro(n.EdtvlCOFINS, "EdtvlCOFINS") : Currency();
  v.ValorInss = dinheiro(n.EdtValorINSS, "EdtValorINSS");
  v.ValorIr = dinheiro(n.EdtValorIR, "EdtValorIR");
  v.ValorCsll = dinheiro(n.edtValorCSLL, "edtValorCSLL");
  if (n.issRetido) {
    v.IssRetido = TnfseSituacaoTributaria::stRetencao;
    r.Servico.ResponsavelRetencao = TnfseResponsavelRetencao::ptTomador;
    v.ValorIssRetido = dinheiro(n.EdtValorISSQN, "EdtValorISSQN");
  }
  v.OutrasRetencoes = Currency();
  v.DescontoIncondicionado = n.desconto;
  v.DescontoCondicionado = Currency();
  // The discount enters here and not as a deduction: 1000,00 less a discount of 100,00 gives a
  // base of 900,00.
  v.BaseCalculo = v.ValorServicos - v.ValorDeducoes - v.DescontoIncondicionado;
  v.ValorIss = Currency();
  if (!n.itens.isEmpty()) {
    const ItemServicoRps& i = n.itens.first();
    // Kept as a percentage here, while the program's own RPS writes a fraction.
    v.Aliquota = i.aliquota;
    r.Servico.ItemListaServico = mesmoCnpj(n.cnpjEmitente, t.cnpjCliente1) && t.exigibilidadeISSNFSe == QLatin1String("1")
                                     ? QStringLiteral("0301")
                                     : i.itemListaServico.trimmed();
    if (!n.cnaeNFSe.isEmpty()) r.Servico.CodigoCnae = ManterSomenteDigitos(n.cnaeNFSe);
    r.Servico.CodigoTributacaoMunicipio = i.itemListaServico.trimmed();
    // Rounded to cents: a base of 900,00 at 5 percent gives 45,00. The base must already be set.
    const Currency iss = Currency::fromDouble(v.BaseCalculo.toDouble() * v.Aliquota / 100).arredondado(2);
    if (exigivel && iss > Currency()) v.ValorIss = iss;
  }
  // Only withheld ISS lowers the net value; ValorIss does not. With 1000,00 of services, PIS 6,50,
  // COFINS 30,00, withheld ISS 45,00 and a discount of 100,00, the result is 818,50.
  v.ValorLiquidoNfse = v.ValorServicos - (v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll) -
                       v.OutrasRetencoes - v.ValorIssRetido - v.DescontoIncondicionado - v.DescontoCondicionado;
  r.Servico.Discriminacao = discriminacaoServico(t, v.ValorServicos);
  r.Servico.CodigoMunicipio = n.cdMunicipioDoEmitente;
  r.Servico.CodigoPais = 1058;
  bool numero = false;
  const int exi = t.exigibilidadeISSNFSe.trimmed().toInt(&numero);
  // Text that is not a number counts as 0, while a number out of range keeps the object's own
  // value.
  r.Servico.ExigibilidadeISS = exigibilidade(numero ? exi : 0, r.Servico.ExigibilidadeISS);
  r.Servico.MunicipioIncidencia = t.vAmbienteNFs == 2 ? 9999999 : municipio;
  r.Prestador.Cnpj = n.cnpjEmitente;
  r.Prestador.InscricaoMunicipal = n.imEmitente;
  r.PrestadorServico.Endereco.CodigoMunicipio = n.cdMunicipioDoEmitente;
  r.PrestadorServico.RazaoSocial = t.razaoSocialEmitente;
  const TomadorRps& d = n.tomador;
  // The CPF is used only when the CNPJ field is empty.
  r.Tomador.IdentificacaoTomador.CpfCnpj = d.cnpj.isEmpty() ? d.cpf : d.cnpj;
  r.Tomador.IdentificacaoTomador.InscricaoMunicipal = d.im;
  r.Tomador.IdentificacaoTomador.InscricaoEstadual = t.inscricaoEstadual;
  r.Tomador.RazaoSocial = d.nome;
  r.Tomador.Endereco.Endereco = RetiraAcento(d.logradouro);
  r.Tomador.Endereco.Numero = d.numero;
  r.Tomador.Endereco.Complemento = t.complemento;
  r.Tomador.Endereco.Bairro = RetiraAcento(d.bairro);
  r.Tomador.Endereco.CodigoMunicipio = d.codigoMunicipio;
  r.Tomador.Endereco.UF = d.uf;
  r.Tomador.Endereco.CodigoPais = 1058;
  r.Tomador.Endereco.CEP = d.cep;
  r.Tomador.Endereco.xPais = t.pais;
  r.Tomador.Contato.Telefone = d.fone;
  // In environment 2 the configured test address replaces the customer's, so the customer's own
  // e-mail does not enter the note.
  r.Tomador.Contato.Email = t.vAmbienteNFs == 2 ? t.emailHomologacao : d.email;
}
