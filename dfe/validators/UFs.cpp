/*
 * Tests and converts the small codes of a fiscal document against constant tables and check-digit
 * rules. States are converted through two parallel strings, where a position found in one is read
 * in the other. The municipality and country tests search similar delimited strings and compute
 * modulo 10 and modulo 11 digits; the municipality test also relies on the state test for its
 * first two digits. CPF, CNPJ and state-registration tests hand over to the validator functions
 * and read an empty message as valid.
 */
#include "dfe/validators/UFs.h"

#include "dfe/util/FxTexto.h"
#include "dfe/validators/FxValidador.h"

namespace {

// Parallel dotted lists, searched for "." + key + ".".
const QString kSiglas = QStringLiteral(
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.");
// Must keep the order of kSiglas, with two characters per entry in both, because the lookups reuse
// the character offset: AL and 27 both start at offset 4.
const QString kCodigos = QStringLiteral(
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.");

// Municipalities whose check digit does not follow the rule.
const QString kMunicipiosExcecao =
    QStringLiteral("|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|");

// Codes are stored with leading zeros to four digits, so a code has to be padded the same way
// before it is searched between bars.
const QString kPaises = QStringLiteral(
    "|0132|7560|0175|0230|0370|0400|0418|0434|0477|0531|0590|0639|0647|0655|0698|0728|0736|0779|0809|0817"
    "|0833|0850|0876|0884|2291|0906|0973|0981|1015|1058|1082|1112|0310|1155|1198|1279|1457|1414|1490|1511"
    "|1546|1376|1538|7889|1589|1600|1635|5118|7412|1651|1694|1732|1775|8885|1830|1872|1902|1937|1961|1988"
    "|1953|1996|2321|7838|2356|2402|6874|2445|2399|2437|2470|2461|2453|2496|2518|2534|2550|2593|8702|2674"
    "|2712|1619|2755|2810|2852|2895|2917|2933|2976|3018|3050|3093|3131|3174|1504|3379|3255|3298|3344|3310"
    "|3417|3450|3514|3557|3573|3611|3654|3727|3697|3751|3794|3832|3867|3913|3999|1508|3964|4030|4111|4200"
    "|4235|4260|4278|4316|4340|4383|4405|4421|4456|4472|4499|4502|4525|4553|4588|4618|4642|4677|3595|4723"
    "|4740|4766|4774|4855|4880|4936|0930|4995|4901|5053|4944|4952|4979|4985|5010|5070|5088|5177|5215|5258"
    "|5282|5312|5355|5380|5428|5487|5568|5665|5738|5754|5800|5452|5762|5860|5894|5932|5991|6033|6114|6076"
    "|6238|6254|6289|6408|6475|6602|6700|6750|6769|6858|6781|6777|6904|6912|6971|7102|7153|6955|7005|7056"
    "|7285|7358|7370|7315|7447|7480|7501|7544|7595|7641|7676|7706|7722|7765|7803|7919|7820|7951|8001|8109"
    "|8052|8150|8206|8230|8249|8273|8281|8311|8338|8451|8478|5517|8486|8508|8583|8630|8664|8737|8907|6653"
    "|");

const int kItensServico[] = {
    101, 102, 103, 104, 105, 106, 107, 108, 201, 302, 303, 304, 305, 401, 402, 403, 404, 405, 406, 407, 408, 409,
    410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423, 501, 502, 503, 504, 505, 506, 507, 508,
    509, 601, 602, 603, 604, 605, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 716, 717, 718,
    719, 720, 721, 722, 801, 802, 901, 902, 903, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010,
    1101, 1102, 1103, 1104, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214,
    1215, 1216, 1217, 1302, 1303, 1304, 1305, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411,
    1412, 1413, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513, 1514, 1515, 1516,
    1517, 1518, 1601, 1701, 1702, 1703, 1704, 1705, 1706, 1708, 1709, 1710, 1711, 1712, 1713, 1714, 1715, 1716,
    1717, 1718, 1719, 1720, 1721, 1722, 1723, 1724, 1801, 1901, 2001, 2002, 2003, 2101, 2201, 2301, 2401, 2501,
    2502, 2503, 2504, 2601, 2701, 2801, 2901, 3001, 3101, 3201, 3301, 3401, 3501, 3601, 3701, 3801, 3901, 4001};

// Repeated digits and running sequences of eight digits. As integers they lose leading zeros: 0
// stands for 00000000 and 1234567 for 01234567.
const qint64 kCodigosProibidos[] = {0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666,
                                    77777777, 88888888, 99999999, 12345678, 23456789, 34567890, 45678901,
                                    56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

} // namespace

bool CodigoUFValido(int codigo)
{
    // The dots around the key force a match on a whole entry. 90 and 91 are tested apart because
    // the parallel list has room for one code per state.
    return codigo == 90 || codigo == 91 || kCodigos.contains(QLatin1Char('.') + QString::number(codigo) + QLatin1Char('.'));
}

bool SiglaUFValida(const QString &uf)
{
    // The length test is needed: a text such as "AC.AL" would also be found between dots.
    return uf == QLatin1String("EX") ||
        (uf.size() == 2 && kSiglas.contains(QLatin1Char('.') + uf + QLatin1Char('.')));
}

QString CodigoUFParaSigla(int codigo)
{
    // Has to come before the lookup, since these two codes pass CodigoUFValido but have no
    // position in kCodigos.
    if (codigo == 90 || codigo == 91)
        return QStringLiteral("DF");
    if (codigo < 10 || codigo > 99 || !CodigoUFValido(codigo))
        return QString();
    const qsizetype pos = kCodigos.indexOf(QLatin1Char('.') + QString::number(codigo) + QLatin1Char('.'));
    // pos is the dot before the code; the abbreviation starts one character later at the same
    // offset.
    return kSiglas.mid(pos + 1, 2);
}

int SiglaUFParaCodigo(const QString &uf)
{
    // "EX" passes SiglaUFValida without being in the list, so it is turned away before its
    // position is looked up.
    if (uf.size() != 2 || uf == QLatin1String("EX") || !SiglaUFValida(uf))
        return 0;
    const qsizetype pos = kSiglas.indexOf(QLatin1Char('.') + uf + QLatin1Char('.'));
    return kCodigos.mid(pos + 1, 2).toInt();
}

bool CodigoMunicipioValido(int codigo)
{
    // Accepted ahead of the state test, which 99 would fail.
    if (codigo == 9999999)
        return true;
    const QString s = QString::number(codigo);
    // The first six digits select the exception, then the whole code must match. For 220191 the
    // rule below would give 1, but only 2201919 is accepted.
    if (kMunicipiosExcecao.contains(QLatin1Char('|') + s.left(6)))
        return kMunicipiosExcecao.contains(QLatin1Char('|') + s + QLatin1Char('|'));
    if (s.size() != 7 || !CodigoUFValido(s.left(2).toInt()) || s.mid(2, 4) == QLatin1String("0000"))
        return false;
    // The last weight is 0, which leaves the check digit out of the sum. Products of 10 or more
    // count as the sum of their digits: 3550308 gives 3+1+5+0+3+0 = 12, remainder 2, digit 8.
    static const char kPesos[] = "1212120";
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int produto = (s.at(i).unicode() - u'0') * (kPesos[i] - '0');
        soma += produto < 10 ? produto : produto / 10 + produto % 10;
    }
    const int r = soma % 10;
    const int esperado = r == 0 ? 0 : 10 - r;
    return s.at(6).unicode() - u'0' == esperado;
}

int VerificarCodigoPais(int codigo)
{
    const QString s = QString::number(codigo);
    // Pads to four characters: 132 makes "0000132", and skipping three characters leaves "0132".
    const QString quatro = (QStringLiteral("0000") + s).mid(s.size());
    if (kPaises.contains(QLatin1Char('|') + quatro + QLatin1Char('|')))
        return 1;
    // A negative code leaves a minus sign in the text, which the digit arithmetic below cannot
    // use.
    if (!TextoEhNumerico(quatro))
        return -1;
    const auto d = [&](int i) { return quatro.at(i).unicode() - u'0'; };
    // Weights 4, 3 and 2 modulo 11. For 1007 the sum is 4 and 11 - 4 = 7, so the result is 0; 1008
    // gives -1. Remainders 0 and 1 require the digit 0, as 11 - r would not be a single digit.
    const int r = (d(0) * 4 + d(1) * 3 + d(2) * 2) % 11;
    if ((r < 2 && d(3) == 0) || d(3) == 11 - r)
        return 0;
    return -1;
}

bool ItemListaServicoValido(int item)
{
    for (int i : kItensServico) {
        if (i == item)
            return true;
    }
    return false;
}

bool ModeloNFReferenciadaValido(int modelo, double versao)
{
    // Model 2 is accepted from version 4.0 on.
    if (versao < 4.0)
        return modelo == 1;
    return modelo == 1 || modelo == 2;
}

bool AnoMesValido(const QString &anoMes)
{
    if (anoMes.size() != 4 || !TextoEhNumerico(anoMes))
        return false;
    const int mes = anoMes.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool CNPJValido(const QString &cnpj) { return ValidarNumeroCNPJ(cnpj).isEmpty(); }
bool CPFValido(const QString &cpf) { return ValidarNumeroCPF(cpf).isEmpty(); }
bool CNPJouCPFValido(const QString &documento) { return ValidarNumeroCNPJouCPF(documento).isEmpty(); }

bool InscricaoEstadualValida(const QString &inscricao, const QString &uf)
{
    return ValidarInscricaoEstadualDaUF(inscricao, uf).isEmpty();
}

bool InscricaoSuframaValida(const QString &inscricao)
{
    const QString d = ExtrairDigitos(inscricao);
    if (d.size() < 9)
        return false;
    int soma = 0;
    // The eight digits take weights 9 down to 2. For 12345678 the sum is 156, remainder 2, so the
    // ninth digit must be 9; remainders 0 and 1 require 0.
    for (int i = 1; i <= 8; ++i)
        soma += (d.at(i - 1).unicode() - u'0') * (10 - i);
    const int r = soma % 11;
    const int esperado = r < 2 ? 0 : 11 - r;
    return d.at(8).unicode() - u'0' == esperado;
}

bool TextoNumerico(const QString &texto) { return TextoEhNumerico(texto); }

bool CodigoNumericoPermitido(qint64 codigo, qint64 numeroDocumento)
{
    if (codigo == numeroDocumento)
        return false;
    for (qint64 proibido : kCodigosProibidos) {
        if (codigo == proibido)
            return false;
    }
    return true;
}

QString InteiroParaTextoFixo(qint64 valor, int largura)
{
    if (largura <= 0)
        return QString();
    // Padding with the full width first lets one cut from the right serve every length: 5 at width
    // 2 gives "05", and 12345 at width 4 gives "2345".
    const QString t = QString(largura, QLatin1Char('0')) + QString::number(valor);
    return t.right(largura);
}

QString DataHoraParaTextoISO(const QDateTime &dataHora)
{
    const QDate d = dataHora.date();
    const QTime h = dataHora.time();
    return InteiroParaTextoFixo(d.year(), 4) + QLatin1Char('-') + InteiroParaTextoFixo(d.month(), 2) +
        QLatin1Char('-') + InteiroParaTextoFixo(d.day(), 2) + QLatin1Char('T') + InteiroParaTextoFixo(h.hour(), 2) +
        QLatin1Char(':') + InteiroParaTextoFixo(h.minute(), 2) + QLatin1Char(':') +
        InteiroParaTextoFixo(h.second(), 2);
}

// Both values are built by the caller before the choice is made, so neither expression may depend
// on the condition being true.
QVariant CondicionalVariant(bool condicao, const QVariant &a, const QVariant &b) { return condicao ? a : b; }

namespace {

// "|" + item occurs in "|" + tag: the tag, or a part of it after a "|", begins with the item.
bool tagComecaCom(QStringView tag, QStringView item)
{
    if (tag.startsWith(item))
        return true;
    for (qsizetype p = tag.indexOf(QLatin1Char('|')); p >= 0; p = tag.indexOf(QLatin1Char('|'), p + 1))
        if (tag.mid(p + 1).startsWith(item))
            return true;
    return false;
}

}  // namespace

bool TagNaLista(const QString &tag, const QString &lista)
{
    const QStringView l(lista);
    for (qsizetype i = 0; i < l.size();) {
        qsizetype f = l.indexOf(QLatin1Char('|'), i);
        if (f < 0)
            f = l.size();
        // Empty items between or around bars are skipped, because an empty item would begin every
        // tag. With the list "|ide|emit|" the tag "emitente" matches through "emit".
        if (f > i && tagComecaCom(tag, l.mid(i, f - i)))
            return true;
        i = f + 1;
    }
    return false;
}

bool TagNaLista(const QString &tag, const QStringList &itens)
{
    for (const QString &item : itens)
        if (!item.isEmpty() && tagComecaCom(tag, item))
            return true;
    return false;
}

int PosicaoAPartirDe(const QString &sub, const QString &texto, int inicio)
{
    // Positions count from 1 here and from 0 in Qt, hence the shift on the way in and out: "b" in
    // "abcb" from 3 is searched from index 2, found at 3 and returned as 4.
    if (inicio < 1)
        inicio = 1;
    // An empty sub counts as absent, although indexOf would find it at the start position.
    if (sub.isEmpty() || inicio > texto.size())
        return 0;
    const qsizetype pos = texto.indexOf(sub, inicio - 1);
    return pos < 0 ? 0 : int(pos) + 1;
}
