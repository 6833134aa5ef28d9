// Fixed tables of the validators: states, GS1 prefixes and postal-code ranges.

#include "dfe/validators/FxValidador.h"

#include "dfe/util/FxTexto.h"

namespace {

// The 26 states and DF, plus "EX". ConferirUF compares exactly, so lower case or blanks around the
// letters do not match.
const char *const kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                            "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

struct TRangePrefixGTIN {
    int fxPrefixIni;
    int fxPrefixFim;
};

// GS1 prefix ranges, inclusive; only the bounds take part in a check.
const TRangePrefixGTIN kPrefixosGTIN[] = {
    {0, 19}, {20, 29}, {30, 39}, {40, 49}, {50, 59}, {60, 139}, {200, 299}, {300, 379}, {380, 380}, {383, 383},
    {385, 385}, {387, 387}, {389, 389}, {400, 440}, {450, 459}, {490, 499}, {460, 469}, {470, 470}, {471, 471},
    {474, 474}, {475, 475}, {476, 476}, {477, 477}, {478, 478}, {479, 479}, {480, 480}, {481, 481}, {482, 482},
    {483, 483}, {484, 484}, {485, 485}, {486, 486}, {487, 487}, {488, 488}, {489, 489}, {500, 509}, {520, 521},
    {528, 528}, {529, 529}, {530, 530}, {531, 531}, {535, 535}, {539, 539}, {540, 549}, {560, 560}, {569, 569},
    {570, 579}, {590, 590}, {594, 594}, {599, 599}, {600, 601}, {603, 603}, {604, 604}, {608, 608}, {609, 609},
    {611, 611}, {613, 613}, {615, 615}, {616, 616}, {618, 618}, {619, 619}, {620, 620}, {621, 621}, {622, 622},
    {623, 623}, {624, 624}, {625, 625}, {626, 626}, {627, 627}, {628, 628}, {629, 629}, {640, 649}, {690, 699},
    {700, 709}, {729, 729}, {730, 739}, {740, 740}, {741, 741}, {742, 742}, {743, 743}, {744, 744}, {745, 745},
    {746, 746}, {750, 750}, {754, 755}, {759, 759}, {760, 769}, {770, 771}, {773, 773}, {775, 775}, {777, 777},
    {778, 779}, {780, 780}, {784, 784}, {786, 786}, {789, 790}, {800, 839}, {840, 849}, {850, 850}, {858, 858},
    {859, 859}, {860, 860}, {865, 865}, {867, 867}, {868, 869}, {870, 879}, {880, 880}, {884, 884}, {885, 885},
    {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 899}, {900, 919}, {930, 939}, {940, 949}, {950, 950},
    {951, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 977}, {978, 979}, {980, 980}, {981, 984}, {990, 999}};
// Ties the table to its 127 rows, so a range added or lost by mistake stops the build; change the
// number together with the table.
static_assert(std::size(kPrefixosGTIN) == 127);

struct FaixaCEP {
    const char *inicio;
    const char *fim;
    const char *uf;
};

// The ranges are not in order (76800000 follows 78000000) and a state may have two, as AM, DF and
// GO do, so a search cannot stop at the first row that does not fit. Codes between the ranges,
// such as 78900000, belong to no state here.
const FaixaCEP kFaixasCEP[] = {
    {"01000000", "19999999", "SP"}, {"20000000", "28999999", "RJ"}, {"29000000", "29999999", "ES"},
    {"30000000", "39999999", "MG"}, {"40000000", "48999999", "BA"}, {"49000000", "49999999", "SE"},
    {"50000000", "56999999", "PE"}, {"57000000", "57999999", "AL"}, {"58000000", "58999999", "PB"},
    {"59000000", "59999999", "RN"}, {"60000000", "63999999", "CE"}, {"64000000", "64999999", "PI"},
    {"65000000", "65999999", "MA"}, {"66000000", "68899999", "PA"}, {"68900000", "68999999", "AP"},
    {"69000000", "69299999", "AM"}, {"69300000", "69399999", "RR"}, {"69400000", "69899999", "AM"},
    {"69900000", "69999999", "AC"}, {"70000000", "72799999", "DF"}, {"72800000", "72999999", "GO"},
    {"73000000", "73699999", "DF"}, {"73700000", "76799999", "GO"}, {"77000000", "77999999", "TO"},
    {"78000000", "78899999", "MT"}, {"76800000", "76999999", "RO"}, {"79000000", "79999999", "MS"},
    {"80000000", "87999999", "PR"}, {"88000000", "89999999", "SC"}, {"90000000", "99999999", "RS"}};

} // namespace

bool ConferirUF(const QString &uf)
{
    for (const char *sigla : kUFs) {
        if (uf == QLatin1String(sigla))
            return true;
    }
    return false;
}

// Both bounds count, and a number in a gap, such as 140 to 199, is refused.
bool PrefixoGTINConhecido(int prefixo)
{
    for (const TRangePrefixGTIN &faixa : kPrefixosGTIN) {
        if (prefixo >= faixa.fxPrefixIni && prefixo <= faixa.fxPrefixFim)
            return true;
    }
    return false;
}

// Padding on the left to 13 lines up shorter bodies at their right end, so one set of weights, 3
// at odd positions and 1 at even ones, serves them all. For "12" the sum is 1 * 1 + 2 * 3 = 7 and
// the digit is 3. A character that is not a digit counts as 0.
int DigitoGTIN(const QString &corpo)
{
    const QString treze = CompletarEsquerda(corpo, 13, QLatin1Char('0'));
    int soma = 0;
    for (int posicao = 1; posicao <= 13; ++posicao) {
        const QChar c = treze.at(posicao - 1);
        const int valor = CaractereEhDigito(c) ? c.unicode() - u'0' : 0;
        soma += valor * (posicao % 2 == 1 ? 3 : 1);
    }
    // The outer % 10 turns the 10 that comes from a sum divisible by ten into 0.
    return (10 - soma % 10) % 10;
}

// cep must be eight digits without a hyphen: the bounds are compared as text, which follows the
// numeric order only for equal lengths. An empty uf accepts the range of any state.
bool CEPNaFaixaDaUF(const QString &cep, const QString &uf)
{
    for (const FaixaCEP &faixa : kFaixasCEP) {
        if (!uf.isEmpty() && uf != QLatin1String(faixa.uf))
            continue;
        if (cep >= QLatin1String(faixa.inicio) && cep <= QLatin1String(faixa.fim))
            return true;
    }
    return false;
}
