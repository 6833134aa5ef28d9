/*
 * Translates card transaction numbers and names into payment types, network names and brand codes,
 * splits a card sale into instalments with their fees, and reads a card's rate, term and tax
 * number from the database. The functions in the namespace work without the database; the class
 * methods query it on each call, keyed by the cdPessoa that codigoCartao() finds. The two halves
 * meet in the payment type text: taxaAdministracao() compares the same wording that
 * tipoPagamentoCartao() returns, so the two must change together.
 */
#include "payment/tef/CadastroCartoes.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include "payment/model/Calendario.h"
#include "platform/core/Caminhos.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace cartoes {

namespace {

// The flag tells a real zero from text that is no number; only the latter, or empty text, takes
// the default.
int inteiroOu(const QString &t, int padrao) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : padrao;
}

// Name followed by its codes, as the modules number the networks.
const char *const kRedes =
    "CIELO 00001 10002 20002;TICKET 10001 10024 10025 10026 10027 10054;MAESTRO 20001;MASTERCARD 00002;DINERS 00003;"
    "SODEXO 10003 10028 10029 10030 10031 10032 10033;CABAL 20003 10012 20012 00030;AMEX 00004;NUTRICASH 10004 10053;"
    "SOLO 00005;GREENCARD 10005;SIDECARD 00006;PLANVALE 10006 10051 10071 10072 10073 10074 10075;"
    "PRIVATE LABEL 00007 20007;BANQUET 10007;REDESHOP 00008;VEROCHEQUE 10008 10090;PAO DE AÇUCAR 00009;SAPORE 10009;"
    "FININVEST 00010;BNB CLUBE 10010;JCB 00011;VALECARD 10011 10055;HIPERCARD 00012 20037;AURA 00013;"
    "ELO 10013 20013 00031 00032 10082;LOSANGO 00014;SOROCRED 00015 10037 20071;"
    "GOODCARD 10015 00130 20131 10132 10133 10134 10135;POLICARD 10016 00033 20034;CARDSYSTEM 10017;BONUS CBA 10018;"
    "ALELO 10019 10021 10022 10023;BANESECARD 10020 00035 20036 00091 20092;CETELEM 00038;VALEMULTI 10039;"
    "VALEFROTA 10040;SICREDI 00041 20042;COOPERCRED 00043 10044 10056 20132 10137 10138;A VISTA 00045;VALEFACIL 10046;"
    "VR 10047 10048 10049 10050 10070 10083;BANRISUL 10052 00084 20085;CREDISYSTEM 00057;BAMPARA 00058 00059;"
    "AMAZONCARD 00060;YAMADA 00061;GOIASCARD 00062;CREDPAR 00063;BOTICARIO 00064;ASCARD 00065;JETPAR 00066;"
    "MAXXCARD 00067;GARANTIDO 00068;AMAZON PRIME 00069;CREDZ 00070;CREDISHOP 00071;MAXXICARD 20072 20073 20074 20075;"
    "LIBERCARD 00073 10077;PEELA 10076 00078;UP 10079 10080 10081;VERDECARD 00086;REFEISUL 00087 10088 10089;"
    "CALCARD 00090;TRICARD 00093 00094;APOLO CARD 00095;GLOBAL COOPER 00096;PRA TI 00097;SUPERCARD 00098;"
    "QUALITA CARD 00099 10100;TECBIZ 00101;TODO 00102 10103;VECELL CARD 00104;MAXXVAN 00105 20106;ACCENTIV 00107;"
    "ASPEB 00108;VALE EXPRESSS 00109 10110 20111;GOLDICARD 10112;FLEETCARD 10113 10152;DAYCARD 00114 20115;"
    "HUBPREPAID 10116;FLEXFROTA 10117;RVCARDS 00118;LEADER 00119;CONVENIO FACIL 20120;TELENET 00121 10122 10123;"
    "TICKETLOG 00124 10125 20126;SOFTNEX 00127 20128 10129;VELOE 10136;WIZEO 10139;PAGSIMPLES 00131;ICARDS 00132;"
    "FORTBRASIL 00137;VOXCRED 00138;BORBANET 00140;VEGASCARD 00141 20133 10159;BEN VISAVALE 10140 10141;"
    "ABRAPETITE 10142;AVANCARD 10143;BIGCARD 00142;BIQ 10144;BONUSCRED 00143 10145;BRASILCARD 00144 10146;"
    "CONVENIOS CARD 00145 10147;COOPERCARD 00146 10148;CREDIALIMENTACAO 10149;DIAMANTECARD 00147;EUCARD 10150;"
    "FACECARD 10151;FORTCARD 00148;JETCARD 00149;LECARD 10153;NUTRICARD 10154;ONECARD 00150;PERSONALCARD 00151;"
    "SENFF 10155;SINDPLUS 10156;SYSTEMFARMA 00152;USECRED 10157;VALESOP 10158;VSCARD 10160;LIV 00153 20134;"
    "ROTACARD 10161";

// Builds the lookup once, on the first call. In each entry the leading words that do not start
// with a digit form the name, and the rest are its codes: "PAO DE AÇUCAR 00009" gives one code
// under a three-word name. Entries need single spaces and no trailing semicolon, since an empty
// word has no first character to test. A code listed twice would keep the later name.
const QHash<QString, QString> &redesPorCodigo() {
  static const QHash<QString, QString> mapa = [] {
    QHash<QString, QString> m;
    for (const QString &rede : QString::fromUtf8(kRedes).split(QLatin1Char(';'))) {
      QStringList partes = rede.split(QLatin1Char(' '));
      QStringList nome;
      while (!partes.isEmpty() && !partes.first().at(0).isDigit()) nome << partes.takeFirst();
      for (const QString &codigo : partes) m.insert(codigo, nome.join(QLatin1Char(' ')));
    }
    return m;
  }();
  return mapa;
}

// The raw value counts ten-thousandths, so 12,34 is 123400 raw and 1234 cents. Rounding first
// makes the division exact.
qint64 centavos(Currency c) { return c.arredondado(2).raw() / 100; }
Currency deCentavos(qint64 n) { return Currency::fromRaw(n * 100); }

// The names must be in capitals, because tband() converts its input to capitals before searching.
struct Marca {
  const char *codigo;
  QStringList nomes;
};

}  // namespace

QString tipoPagamentoCartao(const QString &tipoTransacao) {
  // Missing or unreadable text counts as 10 and so ends as credit, as does any number not tested
  // below, 13 for instance.
  const int t = inteiroOu(tipoTransacao, 10);
  if (t == 11) return QStringLiteral("Parc. Loja");
  if (t == 12) return QStringLiteral("Parc. ADM");
  if ((t >= 20 && t <= 25) || t == 32) return QStringLiteral("Débito");
  return QStringLiteral("Crédito Vencimento");
}

QString descricaoTipoTransacao(const QString &tipoTransacao, const QString &tipoPagamento) {
  static const QHash<int, QString> d{
      {0, QStringLiteral("Administrativas – Outras (Reimpressão, Iniciação de Terminal etc.)")},
      {1, QStringLiteral("Administrativa – Fechamento/Transmissão de Lote")},
      {10, QStringLiteral("Cartão de Crédito à Vista")},
      {11, QStringLiteral("Cartão de Crédito Parcelado pelo Estabelecimento")},
      {12, QStringLiteral("Cartão de Crédito Parcelado pela Administradora")},
      {13, QStringLiteral("Pré-Autorização com Cartão de Crédito")},
      {20, QStringLiteral("Cartão de Débito à Vista")},
      {21, QStringLiteral("Cartão de Débito Pré-Datado")},
      {22, QStringLiteral("Cartão de Débito Parcelada")},
      {23, QStringLiteral("Cartão de Débito à Vista Forçada")},
      {24, QStringLiteral("Cartão de Débito Pré-Datado Forçada")},
      {25, QStringLiteral("Cartão de Débito Pré-Datado sem Garantia")},
      {30, QStringLiteral("Outros Cartões")}, {40, QStringLiteral("CDC")}, {41, QStringLiteral("Consulta CDC")},
      {50, QStringLiteral("Convênio")}, {60, QStringLiteral("Voucher")}, {70, QStringLiteral("Consulta Cheque")},
      {71, QStringLiteral("Garantia de Cheque")}, {99, QStringLiteral("Outras")},
  };
  // Failed conversion also yields 0, and 0 is a real entry in the table, so the flag must be
  // tested first. A number without an entry, such as 32, returns the payment type passed in.
  bool ok = false;
  const int t = tipoTransacao.trimmed().toInt(&ok);
  return ok && d.contains(t) ? d.value(t) : tipoPagamento;
}

// The code is matched as text with its leading zeros: "00001" is found, "1" is not. An unknown
// code gives an empty name.
QString nomeRedePeloCodigo(const QString &codigo) { return redesPorCodigo().value(codigo); }

// Matches the whole name, ignoring case but not extra words or spaces: "visa" gives 01, while
// "VISA X" falls through to 99.
QString tband(const QString &nome) {
  static const QList<Marca> marcas{
      {"01", {"CIELO", "VISANET", "VISA"}},      {"02", {"REDE", "REDECARD", "MASTERCARD", "USEREDE"}},
      {"03", {"AMERICAN EXPRESS", "AMERICAN", "AMEX"}}, {"04", {"SOROCRED"}}, {"05", {"DINERSCLUB"}},
      {"06", {"ELO"}}, {"07", {"HIPERCARD", "HIPER"}}, {"08", {"AURA"}}, {"09", {"CABAL"}},
  };
  const QString n = nome.toUpper();
  for (const Marca &m : marcas)
    if (m.nomes.contains(n)) return QLatin1String(m.codigo);
  return QStringLiteral("99");
}

// Works in whole cents and lets one instalment absorb the rounding, so the parts add up to the
// total exactly. For 200,00 in three, the usual rule gives 66,67 each and corrects the first to
// 66,66; the Banese rule gives 66,66 each and corrects the last to 66,68. A count of zero or less
// returns an empty list.
QList<TParcelaPgto> gerarParcelas(const TCartao &cartao, int n, const QDate &base) {
  QList<TParcelaPgto> r;
  if (n <= 0) return r;
  const bool banese = cartao.nomeCartaoSistema == QLatin1String("BANESE") ||
                      cartao.nomeCartaoSistema == QLatin1String("BANESECARD");
  const qint64 total = centavos(cartao.valor);
  // Banese cuts the common amount; the others round it half away from zero.
  const qint64 comum = banese ? total / n : (2 * total + (total >= 0 ? n : -n)) / (2 * n);
  // Applies the percentage in integers, rounding half away from zero. A rate of 2 percent is 20000
  // raw; on 20000 cents it gives 400 cents, and on 6667 cents 133.
  auto taxaDe = [&](qint64 cents) {
    const qint64 bruto = cartao.taxaAdiministracao.raw() * cents;  // ten-thousandths of a percent x cents
    const qint64 div = Currency::Escala * 100;
    return (2 * bruto + (bruto >= 0 ? div : -div)) / (2 * div);
  };
  // The fee is worked out on the total and on the common part, and the adjusted instalment takes
  // the difference. With the figures above, 400 less three times 133 leaves 1, so the first fee is
  // 1,34 and the others 1,33.
  const qint64 taxaTotal = taxaDe(total), taxaComum = taxaDe(comum);
  // A zero-based position, hence the k - 1 in the loop: the last instalment for Banese, the first
  // for the others.
  const int ajustada = banese ? n - 1 : 0;
  const int prazo = cartao.prazoCadastro > 0 ? cartao.prazoCadastro : 31;
  for (int k = 1; k <= n; ++k) {
    // Each due date is counted from the base date and not from the previous instalment, so moving
    // one to a business day does not push the later ones. With a term of 30 the second stays at
    // day 60 even if the first moved to day 31.
    QDate d = base.addDays(qint64(k) * prazo);
    while (!calendario::EhDiaUtil(d)) d = d.addDays(1);
    TParcelaPgto p;
    qint64 v = comum, t = taxaComum;
    if (k - 1 == ajustada) v += total - comum * n, t += taxaTotal - taxaComum * n;
    p.valor = deCentavos(v);
    p.desconto = deCentavos(t);
    p.dataVencimento = d;
    r << p;
  }
  return r;
}

}  // namespace cartoes

CadastroCartoes::CadastroCartoes(db::Connection &c, std::function<void(const QString &, const QString &)> aviso,
                                 QString telefoneSuporte)
    : m_c(c), m_aviso(std::move(aviso)), m_telefone(std::move(telefoneSuporte)) {}

// Looks the card up by name, and when that fails logs it, warns, and falls back to the lowest card
// code registered. A result above zero is therefore no proof that the name matched; 0 means that
// no card is registered.
int CadastroCartoes::codigoCartao(const QString &nome) {
  static const QList<QPair<QStringList, QStringList>> apelidos{
      {{"CIELO", "VISANET", "VISA"}, {"CIELO", "VISANET"}},
      {{"HCARD", "HIPER", "HIPERCARD"}, {"HIPERCARD"}},
      {{"REDE", "REDECARD", "MASTERCARD", "USEREDE"}, {"REDECARD", "REDE"}},
      {{"BANESE", "BANESECARD", "BCARD"}, {"BANESECARD", "BANESE"}},
      {{"AMERICANEXPRESS", "AMEX"}, {"AmericanExpress"}},
      {{"DINERSCLUB", "DINERS"}, {"DINERSCLUB"}},
      {{"SODEXO", "SODEXOALI", "SODEXO ALI"}, {"SODEXO"}},
  };
  // A known alias replaces the name instead of adding to it: "VISA" searches for CIELO and
  // VISANET, not for VISA. A name without an alias is searched as given.
  QStringList nomes{nome};
  for (const auto &a : apelidos)
    if (a.first.contains(nome.toUpper())) nomes = a.second;
  db::Query q(m_c, QStringLiteral("SELECT P.cdPessoa FROM Pessoa P INNER JOIN Cartao C ON C.cdPessoa = P.cdPessoa "
                                  "WHERE UPPER(P.nmPessoa) IN (:nomes) ORDER BY P.cdPessoa"));
  QVariantList maiusculas;
  // Capitals on both sides make the search ignore case, which mixed-case entries such as
  // "AmericanExpress" need. If several people match, the lowest code wins.
  for (const QString &n : nomes) maiusculas << n.toUpper();
  q.bindList(QStringLiteral("nomes"), maiusculas).exec();
  if (q.next()) return q.integer(QStringLiteral("cdPessoa"));
  // Ends this query before another one runs on the same connection.
  q.finish();
  QFile log(PastaDoPrograma() + QStringLiteral("/Log.txt"));
  // A log that cannot be opened is skipped, and the lookup carries on with the warning and the
  // fallback.
  if (log.open(QIODevice::Append)) {
    log.write(("--------------" + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy - hh:mm")) + "\r\n" +
               nome + "\r\n").toUtf8());
  }
  const QString suporte = QStringLiteral("Entre en contado com a Vandrel Informática") + m_telefone +
                          QStringLiteral(", e informe esta ocorrencia.");
  // The callback is optional, so it is tested before each call; an empty std::function would throw
  // when called.
  if (m_aviso) m_aviso(QStringLiteral("O cartão ") + nome + QStringLiteral(", não localizdo no banco de dados."), suporte);
  const QVariant primeiro = m_c.query(QStringLiteral("SELECT cdPessoa FROM Cartao ORDER BY cdPessoa") +
                                      m_c.dialect().limit(1)).scalar();
  if (primeiro.isValid() && !primeiro.isNull()) return primeiro.toInt();
  if (m_aviso) m_aviso(QStringLiteral("Cartões não cadastrados no banco de dados."), suporte);
  return 0;
}

// Returns the rate in percent for a card, payment type and number of instalments. An unregistered
// card gets 2 percent.
Currency CadastroCartoes::taxaAdministracao(int codigo, const QString &tipoPagamento, int parcelas) {
  db::Query q(m_c, QStringLiteral("SELECT nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20 FROM Cartao WHERE cdPessoa = :codigo"));
  q.bind(QStringLiteral("codigo"), codigo).exec();
  if (!q.next()) return Currency::fromDouble(2);
  const QString tipo = tipoPagamento.toUpper();
  // A rate for the exact number of instalments wins only when it is above zero. A missing row or a
  // zero falls back to the card's flat rate: with 0 in the table and 3,5 in nrTaxa11, the result
  // is 3,5. The table name is inserted into the text because SQL parameters cannot stand for
  // identifiers; it comes from the two literals below.
  auto parcelada = [&](const char *tabela, Currency padrao) {
    db::Query t(m_c, QStringLiteral("SELECT taxa FROM %1 WHERE cdCartao = :codigo AND parcela = :parcela").arg(QLatin1String(tabela)));
    t.bind(QStringLiteral("codigo"), codigo).bind(QStringLiteral("parcela"), parcelas).exec();
    if (t.next() && t.real(QStringLiteral("taxa")) > 0) return Currency::fromDouble(t.real(QStringLiteral("taxa")));
    return padrao;
  };
  if (tipo == QStringLiteral("DÉBITO")) return Currency::fromDouble(q.real(QStringLiteral("nrTaxa20")));
  if (tipo == QStringLiteral("PARC. LOJA"))
    return parcelada("tb_TaxaCartaoParcelado", Currency::fromDouble(q.real(QStringLiteral("nrTaxa11"))));
  if (tipo == QStringLiteral("PARC. ADM")) {
    // Read before the try so that the flat rate is at hand if the query on the ADM table fails.
    // The store-instalment branch has no such catch, and its database errors reach the caller.
    const Currency base = Currency::fromDouble(q.real(QStringLiteral("nrTaxa12")));
    try {
      return parcelada("tb_TaxaCartaoParceladoADM", base);
    } catch (const db::DbError &) {
      return base;
    }
  }
  // Whatever matches none of the three texts, "Crédito Vencimento" included, takes the general
  // rate.
  return Currency::fromDouble(q.real(QStringLiteral("nrTaxa")));
}

// Type 20 alone reads the debit term; other types read nrPrazo. An unregistered card or a term of
// zero or less gives 1 day for debit and 31 otherwise, the same 31 that gerarParcelas() assumes
// without a term.
int CadastroCartoes::diasCadastro(int codigo, int tipoTransacao) {
  const bool debito = tipoTransacao == 20;
  db::Query q(m_c, QStringLiteral("SELECT %1 AS Prazo FROM Cartao WHERE cdPessoa = :codigo")
                       .arg(debito ? QStringLiteral("nrPrazoDebito") : QStringLiteral("nrPrazo")));
  q.bind(QStringLiteral("codigo"), codigo).exec();
  const int prazo = q.next() ? q.integer(QStringLiteral("Prazo")) : 0;
  return prazo > 0 ? prazo : (debito ? 1 : 31);
}

// The inner join means that a card with no P_Juridica row gives empty text, just as an unknown
// code does.
QString CadastroCartoes::cnpjCartao(int codigo) {
  db::Query q(m_c, QStringLiteral("SELECT P.CGC AS CNPJ FROM Cartao C INNER JOIN P_Juridica P ON C.cdPessoa = P.cdPessoa "
                                  "WHERE C.cdPessoa = :codigo"));
  q.bind(QStringLiteral("codigo"), codigo).exec();
  return q.next() ? q.text(QStringLiteral("CNPJ")) : QString();
}

// An unknown card answers false, the same as one whose cdRede is 0.
bool CadastroCartoes::isTEF(int codigo) {
  db::Query q(m_c, QStringLiteral("SELECT cdRede FROM Cartao WHERE cdPessoa = :codigo"));
  q.bind(QStringLiteral("codigo"), codigo).exec();
  return q.next() && q.integer(QStringLiteral("cdRede")) != 0;
}
