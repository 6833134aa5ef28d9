/*
 * Holds the fixed geometry and design text of the DANFE page as constexpr tables and hands out
 * each one as a read-only span. Labels, frames and grid columns are separate tables tied together
 * only by position and by name: a caption sits in its box because the coordinates agree, and the
 * stripe and contingency lists refer to elements by name. Nothing here draws, computes or keeps
 * state, so the functions can be called in any order. Moving a box therefore means changing its
 * frame, its captions and its value labels together.
 */
#include "emission/reports/LayoutDanfe.h"

namespace layoutdanfe {
namespace {

// clang-format off
constexpr Rotulo kRotulos[] = {
    // Receipt stub.
    {"QrlReceboProduto", 22, 21, 7, "", false, C, 636},
    {"rlInfo", 22, 30, 7, "", false, C, 636},
    {"RLLabel3", 22, 41, 11, "DATA DE RECEBIMENTO"},
    {"RLLabel63", 154, 41, 11, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"},
    {"RLLabel64", 681, 22, 13, "NF-e", true},
    {"QRLBLNFE", 665, 38, 13, "", true},
    {"RLLabel65", 665, 54, 13, "SÉRIE: 1", true},
    // Issuer block and DANFE box.
    {"QrlbEMpresa", 25, 140, 9, "", false, C, 330},
    {"QrlbEndereco", 25, 152, 9, "", false, C, 330},
    {"QrlbBairro", 25, 164, 9, "", false, C, 330},
    {"QrlbTelefone", 25, 176, 9, "", false, C, 330},
    {"RLLabel67", 372, 78, 19, "DANFE", true},
    {"RLLabel68", 359, 102, 8, "DOCUMENTO AUXILIAR DA"},
    {"RLLabel69", 359, 113, 8, "NOTA FISCAL ELETRÔNICA"},
    {"RLLabel74", 359, 126, 9, "Série: 1"},
    {"RLLabel73", 359, 138, 9, "Entrada: 2"},
    {"RLLabel72", 359, 150, 9, "Saída: 1"},
    {"QrlTipoNota", 425, 136, 12, "", false, C, 30, 25},
    {"QRLNFE2", 359, 162, 9, ""},
    {"rlPagina", 372, 172, 12, "Folha 1 de 1"},
    {"RLLabel75", 477, 86, 7, "Controle do Fisco"},
    {"RLLabel7", 447, 166, 7, ""},
    {"QrlChave", 477, 175, 11, ""},
    {"rlblPrevisualizao", 26, 85, 27, "Pré visualização do DANFE documento sem valor fiscal", true, C, 740, 32, true},
    // A homologation note's mark, in the strip above the receipt stub.
    {"rlblHomologacao", 20, 3, 10, "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", true, C, 755, 13, true},
    // Authorisation block.
    {"RLLabel80", 384, 191, 7, "CONSULTA  DE  AUTENTICIDADE  NO  PORTAL  NACIONAL  DA NF-E"},
    {"RLLabel81", 384, 203, 7, ""},
    {"RLLabel82", 383, 215, 7, "PROTOCOLO  DE  AUTORIZAÇÃO  DE  USO"},
    {"QRLabelPROTOCOLO", 383, 224, 11, ""},
    // Contingency block, over the authorisation block.
    {"RLLabel38", 397, 239, 11, "DANFE EM CONTINGÊNCIA - IMPRESSO EM DECORRÊNCIA DE"},
    {"RLLabel84", 519, 250, 11, "PROBLEMAS TÉCNICOS"},
    {"RLLabel39", 383, 265, 7, "DADOS DA NF-E"},
    {"QrlContingencia", 383, 274, 11, ""},
    // Issuer fiscal data.
    {"", 24, 190, 7, "NATUREZA  DE  OPERAÇÃO"}, {"QrlNatureza", 24, 199, 11, "", true},
    {"", 24, 215, 7, "INSCRIÇÃO  ESTADUAL"}, {"QrlIE", 24, 224, 11, ""},
    {"", 170, 215, 7, "INSCRIÇÃO  ESTADUAL  DO  SUBST. TRIBUTÁRIO"}, {"QrlIEST", 170, 224, 11, ""},
    {"", 24, 239, 7, "CNPJ"}, {"QrlCNPJ", 24, 248, 11, ""},
    // Recipient.
    {"", 21, 293, 9, "DESTINATÁRIO/REMETENTE", true},
    {"", 23, 307, 7, "NOME/RAZÃO  SOCIAL"}, {"QrlDestRemt", 24, 316, 11, "", true},
    {"", 432, 307, 7, "CNPJ/CPF"}, {"QrlCGC", 432, 316, 11, ""},
    {"", 615, 307, 7, "DATA  DE  EMISSÃO"}, {"QrlEmissao", 616, 316, 11, ""},
    {"", 23, 332, 7, "ENDEREÇO"}, {"QrlEndereco", 24, 340, 11, ""},
    {"", 305, 332, 7, "BAIRRO/DISTRITO"}, {"QrlBairro", 303, 340, 11, "", false, E, 183},
    {"", 493, 332, 7, "CEP"}, {"QRLCep", 493, 340, 11, ""},
    {"", 615, 332, 7, "DATA  DE SAÍDA/ENTRADA"}, {"QrlDtSaida", 616, 339, 11, ""},
    {"", 23, 356, 7, "MUNICÍPIO"}, {"QRLCidade", 24, 365, 11, "", false, E, 274},
    {"", 305, 356, 7, "FONE/FAX"}, {"QRLfONE", 303, 364, 11, ""},
    {"", 406, 356, 7, "UF"}, {"QRLUf", 406, 364, 11, ""},
    {"", 434, 356, 7, "INSCRIÇÃO ESTADUAL"}, {"QRLInscricao", 432, 364, 11, ""},
    {"", 615, 355, 7, "HORA DE SAÍDA/ENTRADA"}, {"QrlHoraSaida", 616, 364, 11, ""},
    // Invoice.
    {"", 22, 383, 9, "FATURA", true}, {"", 682, 383, 9, "NÚMERO PEDIDO", true},
    {"QrlNumeroPedido", 682, 401, 13, "", false, C, 93},
    {"QRLN_Fatura1", 27, 398, 8, ""}, {"QRLVenc_1", 103, 398, 8, ""}, {"QRLValor_1", 194, 398, 8, "", false, D, 60},
    {"QRLN_Fatura2", 27, 410, 8, ""}, {"QRLVenc_2", 103, 410, 8, ""}, {"QRLValor_2", 194, 410, 8, "", false, D, 60},
    {"QRLN_Fatura3", 262, 398, 8, ""}, {"QRLVenc_3", 338, 398, 8, ""}, {"QRLValor_3", 416, 398, 8, "", false, D, 60},
    {"QRLN_Fatura4", 262, 410, 8, ""}, {"QRLVenc_4", 338, 410, 8, ""}, {"QRLValor_4", 416, 410, 8, "", false, D, 60},
    {"QRLN_Fatura5", 479, 398, 8, ""}, {"QRLVenc_5", 551, 398, 8, ""}, {"QRLValor_5", 616, 398, 8, "", false, D, 60},
    {"QRLN_Fatura6", 479, 410, 8, ""}, {"QRLVenc_6", 551, 410, 8, ""}, {"QRLValor_6", 616, 410, 8, "", false, D, 60},
    // Tax calculation.
    {"", 22, 426, 9, "CÁLCULO DO IMPOSTO", true},
    {"", 26, 438, 8, "BASE  DE CALCULO  DE  ICMS"}, {"QrlBCICMS", 25, 449, 13, "", true},
    {"", 172, 438, 8, "VALOR  DO  ICMS"}, {"QrlvICMS", 172, 449, 13, "", true},
    {"", 308, 438, 8, "BASE  DE  CALCULO  DE  ICMS  SUBST."}, {"QrlBCICMSST", 308, 449, 13, "", true},
    {"", 462, 438, 8, "VALOR  DO  ICMS  SUBST."}, {"QrlvICMSST", 462, 449, 13, "", true},
    {"", 642, 438, 8, "VALOR  TOTAL  DOS  PRODUTOS"}, {"QrlvProd", 645, 449, 13, "", true},
    {"", 26, 467, 8, "VALOR  DO  FRETE"}, {"QrlvFrete", 26, 478, 13, "", true},
    {"", 128, 467, 8, "VALOR  DO  SEGURO"}, {"QrlSeguro", 130, 478, 13, "", true},
    {"", 220, 467, 8, "DESCONTO"}, {"QrlDesc", 219, 478, 13, "", true},
    {"", 308, 467, 8, "OUTRAS  DESPESAS  ACESSÓRIAS"}, {"QrlOutrasDesp", 308, 478, 13, "", true},
    {"RLLabel33", 462, 467, 8, "VALOR  DO  IPI"}, {"QrlIPI", 462, 478, 13, "", true},
    {"", 642, 467, 8, "VALOR  TOTAL  DA  NOTA"}, {"QrlTotal", 645, 478, 13, "", true},
    // Transport.
    {"", 22, 501, 9, "TRANSPORTADOR/VOLUMES TRANSPORTADOS", true},
    {"", 24, 515, 7, "RAZÃO  SOCIAL"}, {"QrlTransp", 24, 524, 11, ""},
    {"", 303, 515, 7, "FRETE  POR  CONTA"}, {"QrlFrete", 306, 523, 11, "0"},
    {"", 431, 515, 7, "CÓDIGO  RNTC"}, {"QrlcdRNTC", 431, 524, 11, ""},
    {"", 502, 515, 7, "PLACA  DO  CARRO"}, {"QrlPlaca", 500, 524, 11, ""},
    {"", 606, 515, 7, "UF"}, {"QrlUFPlaca", 604, 524, 11, ""},
    {"", 638, 515, 7, "CNPJ/CPF"}, {"QrlCNPJTransp", 638, 524, 11, ""},
    {"", 23, 540, 7, "ENDEREÇO"}, {"QrlEnderecoTransp", 24, 549, 11, ""},
    {"", 358, 540, 7, "MUNICÍPIO"}, {"QrlMunicipio", 356, 549, 11, "", false, E, 184},
    {"", 549, 540, 7, "UF"}, {"QrlUFTransp", 547, 548, 11, ""},
    {"", 574, 540, 7, "INSCRIÇÃO  ESTADUAL"}, {"QrlIETransp", 575, 548, 11, ""},
    {"", 23, 563, 7, "QUANTIDADE"}, {"QrlQuantidade", 24, 572, 11, ""},
    {"", 126, 563, 7, "ESPÉCIE"}, {"QrlEspecie", 124, 572, 11, ""},
    {"", 270, 563, 7, "MARCA"}, {"QrlMarca", 268, 572, 11, ""},
    {"", 406, 563, 7, "Número"}, {"QrlNumeracao", 404, 572, 11, ""},
    {"", 574, 563, 7, "PESO  BRUTO"}, {"QrlPesoBruto", 572, 572, 11, ""},
    {"", 677, 563, 7, "PESO  LÍQUIDO"}, {"QrlPesoLiquido", 677, 572, 11, ""},
    // Item grid headers.
    {"", 23, 590, 9, "DADOS DO PRODUTO/SERVIÇO", true},
    {"RLLabel55", 33, 611, 7, "COD."}, {"RLLabel83", 64, 611, 7, "REF.", false, C, 64},
    {"RLLabel56", 130, 611, 7, "DESCRIÇÃO DO PRODUTO"}, {"RLLabel24", 351, 611, 7, "NCM/SH"},
    {"RLLabel58", 390, 611, 7, "CST", false, C, 28}, {"RLLabel59", 416, 611, 7, "CFOP"},
    {"RLLabel60", 443, 611, 7, "UNID."}, {"RLLabel61", 462, 611, 7, "QUANTID.", false, D, 50},
    {"RLLabel70", 512, 611, 7, "VALOR UNIT.", false, D, 58}, {"RLLabel62", 570, 611, 7, "VL. TOTAL", false, D, 50},
    {"RLLabel76", 620, 611, 7, "BC. ICMS", false, D, 38}, {"RLLabel77", 658, 611, 7, "VL. ICMS", false, D, 38},
    {"RLLabel79", 698, 611, 7, "VL.IPI"},
    {"RLLabel66", 724, 604, 7, "ALIQ."}, {"RLLabel78", 724, 611, 7, "ICMS"},
    {"RLLabel88", 751, 604, 7, "ALIQ."}, {"RLLabel71", 751, 611, 7, "IPI"},
    // Additional data.
    {"", 24, 917, 9, "DADOS ADICIONAIS", true}, {"", 421, 917, 9, "RESERVADO AO FISCO", true},
};

// Neighbouring frames share their edges, so widths have to add up across a row: the issuer row
// runs 20 + 337 = 357, 357 + 85 = 442, 442 + 333 = 775, the same right edge as the 755-wide frames
// that start at 20. With linha set, a zero height gives a horizontal rule and a zero width a
// vertical one. The item grid has no single frame: RLDraw72 (621 + 287) and RLDraw73 (620 + 288)
// both come down to y 908, where the last rule closes it from 23 to 775.
constexpr Caixa kCaixas[] = {
    {"", 20, 18, 640, 52}, {"", 20, 36, 130, 34}, {"", 660, 18, 115, 52},
    {"", 20, 80, 337, 106}, {"", 357, 80, 85, 106}, {"", 442, 80, 333, 106},
    {"", 20, 186, 360, 103}, {"", 380, 186, 395, 103},
    {"", 20, 213, 360, 0, true}, {"", 20, 238, 360, 0, true}, {"", 20, 263, 360, 0, true},
    {"", 20, 304, 755, 76}, {"", 20, 330, 755, 0, true}, {"", 20, 354, 755, 0, true},
    {"", 20, 394, 755, 30}, {"", 20, 436, 755, 58}, {"", 20, 465, 755, 0, true},
    {"", 20, 512, 755, 75}, {"", 20, 538, 755, 0, true}, {"", 20, 561, 755, 0, true},
    {"", 23, 602, 752, 19},
    {"RLDraw55", 23, 640, 752, 19}, {"RLDraw58", 23, 678, 752, 20}, {"RLDraw60", 23, 717, 752, 19},
    {"RLDraw61", 23, 754, 752, 20}, {"RLDraw62", 23, 792, 752, 20}, {"RLDraw63", 23, 831, 752, 19},
    {"RLDraw64", 23, 869, 752, 20},
    {"RLDraw72", 23, 621, 0, 287, true}, {"RLDraw73", 775, 620, 0, 288, true}, {"", 23, 908, 752, 0, true},
    {"", 20, 914, 400, 140}, {"", 420, 914, 355, 140},
};

// Entries follow the page from left to right, not the column numbers: column 15 is the second
// entry, so look a column up by its coluna field and not by its index. Columns 2 and 16 share x
// 130 and width 213 and differ in dy, -3 against 6, which puts two texts 9 pixels apart in the
// same cell. Columns 7 to 11 repeat the x and width of their right-aligned headings in kRotulos
// (462 and 50 for the quantity), so figures and headings end on the same edge only while both
// tables change together.
constexpr Coluna kColunas[] = {
    {1, 24, 40, 0, C, 8},   {15, 64, 64, 0, C, 8},   {2, 130, 213, -3, E, 8}, {16, 130, 213, 6, E, 7},
    {3, 343, 48, 0, C, 8},  {4, 390, 28, 0, C, 8},   {5, 416, 27, 0, C, 8},   {6, 443, 26, 0, C, 8},
    {7, 462, 50, 0, D, 8},  {8, 512, 58, 0, D, 8},   {9, 570, 50, 0, D, 8},   {10, 620, 38, 0, D, 8},
    {11, 658, 38, 0, D, 8}, {12, 696, 27, 0, C, 8},  {13, 723, 27, 0, C, 8},  {14, 750, 24, 0, C, 8},
};
// clang-format on

constexpr double kTopos[] = {625, 644, 663, 682, 701, 721, 740, 758, 777, 796, 815, 834, 854, 874, 893};
// Each name has to match an entry of kCaixas exactly. The stripes there start 3 to 5 pixels above
// the rows they sit behind: RLDraw55 at 640 belongs to the second row at 644, and RLDraw64 at 869
// to the fourteenth at 874. A changed row top needs its stripe moved as well.
constexpr const char* kListras[] = {"RLDraw55", "RLDraw58", "RLDraw60", "RLDraw61", "RLDraw62", "RLDraw63", "RLDraw64"};
// The label entries come from kRotulos, where they do not set oculto, so this list and not that
// flag is what marks them as hidden by default. RLDraw33, RLDraw79 and RLBarcode2 have no entry in
// kRotulos or kCaixas, so a pass over those two tables alone does not reach them.
constexpr const char* kContingencia[] = {"RLDraw33", "RLDraw79", "RLLabel38", "RLLabel84",
                                         "RLLabel39", "QrlContingencia", "RLBarcode2"};

}  // namespace

// The span covers an array with static storage, so it stays valid for the whole run and its size
// follows the table. Many entries have an empty name, so a name lookup must skip those. The
// invoice slots run down and then across: 1 and 2 are stacked at x 27, 3 and 4 at x 262. A
// right-aligned label ends at x + largura, so QRLValor_1 ends at 194 + 60 = 254, 8 pixels before
// the next slot begins.
std::span<const Rotulo> rotulos() { return kRotulos; }
// Stripes, frames and rules come mixed in one span; what sets a stripe apart is its name in
// listras(), and what sets a rule apart is linha.
std::span<const Caixa> caixas() { return kCaixas; }
// Sixteen entries, whose widths are in the same report pixels as the frames; the last column ends
// at 750 + 24 = 774, just inside the grid's right line at 775.
std::span<const Coluna> colunas() { return kColunas; }
// The index counts from zero, so the first row is at 625. The steps vary between 18 and 20 pixels,
// so a row's top has to be read from here and cannot be worked out from a fixed pitch. The last of
// the fifteen, 893, leaves 15 pixels above the closing line at 908.
std::span<const double> topoLinhas() { return kTopos; }
// Compare these names by content. The same literal in kCaixas may or may not share its address, so
// comparing the pointers is not reliable.
std::span<const char* const> listras() { return kListras; }
// As with listras(), the entries are plain C strings to be matched by content against element
// names.
std::span<const char* const> blocoContingencia() { return kContingencia; }

}  // namespace layoutdanfe
