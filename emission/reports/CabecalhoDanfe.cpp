/*
 * Fills the DANFE's header fields by name from the note's XML groups and the issuer's
 * configuration. What differs between layouts 3.10 and 4.00 sits in two constant rule tables of
 * flags, formatting functions and freight texts. regrasLayoutDanfe picks one, and
 * preencherCabecalhoDanfe takes it as a parameter and asks it at each point where the layouts
 * part. A new difference therefore belongs in the rules, with both tables filled.
 */
#include "emission/reports/PaginaDanfe.h"

#include "platform/helpers/RotinasTexto.h"
#include "emission/reports/ConversoresDanfe.h"

namespace {

// The 4.00 address line carries the district and leaves the postal code to cidade400; in 3.10 the
// two change places.
QString endereco400(const ConfiguracaoDanfe& c) {
  return RetiraAcento(c.enderecoEmitente) + QStringLiteral(", ") + RetiraAcento(c.numeroLogradouroEmitente) + QStringLiteral(" - ") +
         RetiraAcento(c.bairroEmitente) + QLatin1Char(',');
}
QString endereco310(const ConfiguracaoDanfe& c) {
  return RetiraAcento(c.enderecoEmitente) + QStringLiteral(" , ") + RetiraAcento(c.numeroLogradouroEmitente) + QStringLiteral(" , ") +
         RetiraAcento(c.cepEmitente) + QStringLiteral(" , ");
}
QString cidade400(const ConfiguracaoDanfe& c) {
  // Commas are taken out of the city's name before the state and postal code are joined on, giving
  // the form "NATAL-RN" followed by the code.
  return RetiraAcento(QString(c.cidadeEmitente).remove(QLatin1Char(',')) + QLatin1Char('-') + c.estado + QLatin1Char(' ') + c.cepEmitente);
}
QString cidade310(const ConfiguracaoDanfe& c) {
  return RetiraAcento(c.bairroEmitente) + QStringLiteral(" , ") + c.cidadeEmitente + QLatin1Char(' ') + c.estado;
}

// The telephone's mask by its length; null when that length has none.
const char* mascaraFone(qsizetype tamanho, bool com9e11) {
  // The length counts each character, so a number stored with punctuation can miss its mask. The
  // flag opens the 9 and 11 digit lengths, which the 3.10 issuer line does without.
  switch (tamanho) {
    case 11: return com9e11 ? "(00)00000-0000" : nullptr;
    case 10: return "(00)0000-0000";
    case 9: return com9e11 ? "00000-0000" : nullptr;
    case 8: return "0000-0000";
    default: return nullptr;
  }
}
QString foneEmitente400(const QString& fone, const QString& email) {
  const char* m = mascaraFone(fone.size(), true);
  // A telephone with no mask is dropped and only the e-mail remains, after a space.
  return (m ? QStringLiteral("Tel ") + MascararDigitos(fone, QLatin1String(m)) : QString()) + QLatin1Char(' ') + email;
}
QString foneEmitente310(const QString& fone, const QString& email) {
  const char* m = mascaraFone(fone.size(), false);
  return (m ? QStringLiteral("Tel ") + MascararDigitos(fone, QLatin1String(m)) : QString()) + QStringLiteral(", ") + email;
}
QString foneDestinatario400(const QString& fone) {
  const char* m = mascaraFone(fone.size(), true);
  // Unlike the issuer's, a recipient's telephone without a mask is printed as it came.
  return m ? MascararDigitos(fone, QLatin1String(m)) : fone;
}
QString foneDestinatario310(const QString& fone) {
  // In 3.10 the recipient may have 11 digits but not 9, and a number without a mask leaves the
  // field empty.
  const char* m = fone.size() == 9 ? nullptr : mascaraFone(fone.size(), true);
  return m ? MascararDigitos(fone, QLatin1String(m)) : QString();
}

// The values are matched to the fields of RegrasLayoutDanfe by position, so a field added or moved
// there has to be followed in both tables. The freight list has ten slots, and each text here
// stands in the slot of its own number; the null ones have no text.
const RegrasLayoutDanfe k400{true,        true,          false,           true, true, true, true,
                             endereco400, cidade400,     foneEmitente400, foneDestinatario400,
                             {"0 - Emitente (CIF)", "1 - Destinatário (FOB)", "2 - Cont. por conta Terceiros", "3 - Próprio Emitente",
                              "4 - Próprio Destinatário", nullptr, nullptr, nullptr, nullptr, "9 - Sem frete"},
                             "0,00"};
// "3 - Sem frete" stands in slot 9, the same slot as its 4.00 counterpart, although its printed
// number is 3.
const RegrasLayoutDanfe k310{false,       false,         true,            false, false, false, false,
                             endereco310, cidade310,     foneEmitente310, foneDestinatario310,
                             {"0 - Emitente", "1 - Destinatário", "2 - Terceiros", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              "3 - Sem frete"},
                             "0.00"};

// The 3.10 issuer block is left empty for a configured company whose CNPJ is not the one beside it.
bool blocoEmitenteVazio(const ConfiguracaoDanfe& c) {
  // The company name is looked up in upper case, so the map's keys must be too. A company not
  // listed keeps its block, and the CNPJs are compared by digits only, so punctuation makes no
  // difference.
  const auto it = c.blocoEmitentePorEmpresa.constFind(c.empresa.toUpper());
  return it != c.blocoEmitentePorEmpresa.constEnd() && ManterSomenteDigitos(*it) != ManterSomenteDigitos(c.cnpjEmitente);
}

}  // namespace

const RegrasLayoutDanfe& regrasLayoutDanfe(bool layout310) { return layout310 ? k310 : k400; }

void preencherCabecalhoDanfe(FormularioDanfe& f, const NotaDanfe& n, const ConfiguracaoDanfe& c, const RegrasLayoutDanfe& r, bool previa) {
  const QString serie = QStringLiteral("SÉRIE: ") + texto(n.ide, "serie");
  f.definir(QStringLiteral("RLLabel74"), serie);
  if (r.serieNoCanhoto) f.definir(QStringLiteral("RLLabel65"), serie);
  bool ok = false;
  const qlonglong nNF = texto(n.ide, "nNF").toLongLong(&ok);
  // The number is padded to seven digits: 123 becomes "0000123". One that cannot be read becomes
  // seven zeros, and a longer one is not cut.
  const QString numero = QStringLiteral("N° ") + QString::number(ok ? nNF : 0).rightJustified(7, QLatin1Char('0'));
  f.definir(QStringLiteral("QRLBLNFE"), numero);
  f.definir(QStringLiteral("QRLNFE2"), numero);
  f.definir(QStringLiteral("QrlNatureza"), texto(n.ide, "natOp"));
  const QString tpNF = texto(n.ide, "tpNF");
  // The XML's 0, an incoming note, is printed as 2; other values go out unchanged.
  f.definir(QStringLiteral("QrlTipoNota"), tpNF == QLatin1String("0") ? QStringLiteral("2") : tpNF);
  f.definir(QStringLiteral("QrlEmissao"), DataXMLParaTexto(texto(n.ide, "dhEmi")));
  const QString saida = texto(n.ide, "dhSaiEnt");
  f.definir(QStringLiteral("QrlDtSaida"), DataXMLParaTexto(saida));
  // In "AAAA-MM-DDThh:mm:ss" the date and the "T" take positions 0 to 10, so eight characters from
  // 11 are the time without its zone. A value with no time part gives an empty field.
  f.definir(QStringLiteral("QrlHoraSaida"), saida.mid(11, 8));
  const QString xNome = texto(n.emitente, "xNome");
  f.definir(QStringLiteral("QrlReceboProduto"), QStringLiteral("RECEBEMOS DE ") + RetiraAcento(xNome) +
                                                     QStringLiteral(" OS PRODUTOS/SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO"));
  const QString cnpj = texto(n.emitente, "CNPJ");
  // The issuer's CPF stands in for a missing CNPJ only where the layout allows it; the recipient's
  // does so in both.
  f.definir(QStringLiteral("QrlCNPJ"), cnpj.isEmpty() && r.cpfEmitente ? texto(n.emitente, "CPF") : cnpj);
  f.definir(QStringLiteral("QrlIE"), texto(n.emitente, "IE"));
  f.definir(QStringLiteral("QrlIEST"), texto(n.emitente, "IEST"));
  // When the block is to stay empty these four fields are not set at all, so the form must not
  // already hold values in them.
  if (!(r.regraBlocoEmitente && blocoEmitenteVazio(c))) {
    f.definir(QStringLiteral("QrlbEMpresa"), xNome);
    f.definir(QStringLiteral("QrlbEndereco"), r.endereco(c));
    f.definir(QStringLiteral("QrlbBairro"), r.cidade(c));
    f.definir(QStringLiteral("QrlbTelefone"), r.foneEmitente(texto(n.emitente, "enderEmit/fone"), c.emailEmitente));
  }
  const QString cnpjDest = texto(n.dest, "CNPJ");
  f.definir(QStringLiteral("QrlCGC"), cnpjDest.isEmpty() ? texto(n.dest, "CPF") : cnpjDest);
  f.definir(QStringLiteral("QrlDestRemt"), texto(n.dest, "xNome"));
  f.definir(QStringLiteral("QRLInscricao"), texto(n.dest, "IE"));
  f.definir(QStringLiteral("QrlEndereco"), texto(n.dest, "enderDest/xLgr") + QStringLiteral(", ") + texto(n.dest, "enderDest/nro"));
  f.definir(QStringLiteral("QrlBairro"), texto(n.dest, "enderDest/xBairro"));
  f.definir(QStringLiteral("QRLCidade"), texto(n.dest, "enderDest/xMun"));
  f.definir(QStringLiteral("QRLUf"), texto(n.dest, "enderDest/UF"));
  f.definir(QStringLiteral("QRLCep"), texto(n.dest, "enderDest/CEP"));
  f.definir(QStringLiteral("QRLfONE"), r.foneDestinatario(texto(n.dest, "enderDest/fone")));
  const QString portal = c.portalNacional.toUpper();
  f.definir(QStringLiteral("RLLabel7"), QStringLiteral("CHAVE  DE  ACESSO  DA  NF-E  CONSULTA  NO  SITE  ") + portal);
  f.definir(QStringLiteral("RLLabel81"), portal + QStringLiteral("  OU  NO  SITE DA SEFAZ AUTORIZADORA"));
  // A pre-view says it has no fiscal value across the header; a homologation note in its own strip,
  // where it covers neither the title nor the key's bar code.
  f.mostrar(QStringLiteral("rlblPrevisualizao"), previa);
  // A pre-view takes precedence, so the two notices are not shown together even in the
  // homologation environment.
  f.mostrar(QStringLiteral("rlblHomologacao"), !previa && texto(n.ide, "tpAmb") == QLatin1String("2"));
}
