// A note of up to 990 items written through the closed-component stand-in's group builders (about
// ten calls an item) and through the mapping into the NF-e component (the second back-end), against
// the NF-e writer alone on the same note, and its check against the official layout. Target: linear
// in items, the builders within 1.5x of the writer alone.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "emission/assembly/MapeamentoNFe.h"
#include "emission/model/Nota.h"
#include "nfe/component/FxNFe.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"
#include "platform/nfeutil/NFeUtil.h"

namespace {

using nota::Ref;

// Builds one synthetic note of a given number of items and times three ways of getting its XML,
// then the schema check of that XML. nota() assembles the model once, before each timed loop, and
// every benchmark here starts from it. The group path calls getXML on the model, the writer path
// first reads that XML back into a TNFe, and the mapping path hands the model to gerarNota.
// SetComplexityN passes the item count to the library, which fits the linear curve for those
// three.
const QString kCnpj = QStringLiteral("11222333000181");

nota::Ref<nota::TProduto> item(int n) {
  nota::TProduto400 p;
  p._cProd = QString::number(n);
  p._xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(n);
  p._NCM = QStringLiteral("10063021");
  p._CFOP = 5102;
  p._uCOM = p._uTrib = QStringLiteral("UN");
  // Two units at 0,505 make the 1.01 of _vProd. Quantities and unit prices are text with a decimal
  // comma while the total is a number, so a change to one must be carried to the others by hand.
  p._qCOM = p._qTrib = QStringLiteral("2");
  p._vUnCOM = p._vUnTrib = QStringLiteral("0,505");
  p._vProd = 1.01;
  p._indTot = 1;
  nota::Ticms400 i;
  i._orig = QStringLiteral("0");
  i._CST = QStringLiteral("102");
  nota::TPIS pis;
  pis._CST = QStringLiteral("49");
  nota::TCOFINS cofins;
  cofins._CST = QStringLiteral("49");
  // The tax groups are given by position; those the item does not use are still passed, built from
  // empty initialisers.
  const auto imposto = nota::TimpostoNT2015003::Novo({0.25, nota::Ticms400::Novo(i), nota::TIPI::Novo({}),
                                                      nota::TPIS::Novo(pis), nota::TCOFINS::Novo(cofins),
                                                      nota::TII::Novo({}), nota::TFundoCombPobreza::Novo({})});
  return nota::TProduto::Novo(nota::TProduto400::Novo(p), imposto, nota::TInfAdProd::Novo({}), 0, 0);
}

// Throws when the access key cannot be made, so no benchmark runs on a note without one.
Ref<nota::TNota> nota(int itens) {
  QString msg, cNF, cDV, chave;
  // Fills cNF, cDV and chave; a result other than 5601 is taken as failure, with the reason in
  // msg. The state 13, the year and month 21 and 04, the CNPJ, model 55, series 1 and number 10
  // are repeated in the groups below, and must be changed in both places to keep the note in step
  // with its key.
  if (CoUtil::Create()->CriaChaveNFe2G(QStringLiteral("13"), QStringLiteral("21"), QStringLiteral("04"), kCnpj,
                                       QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("10"),
                                       QStringLiteral("1"), QString(), msg, cNF, cDV, chave) != 5601)
    throw std::runtime_error(msg.toStdString());
  nota::Tidentificador202006 ide;
  ide._cUF = 13;
  // The code and, further down, the check digit come from the key just made, so the identification
  // agrees with it.
  ide._cNF = cNF.toInt();
  ide._natOpe = QStringLiteral("VENDA DE MERCADORIA");
  ide._mode = 55;
  ide._serie = 1;
  ide._nNF = 10;
  ide._dEmi = ide._dSaiEnt = QStringLiteral("2021-04-30T23:10:05-04:00");
  ide._tpNF = ide._idDest = ide._tpImp = ide._tpEmis = ide._finNFe = ide._indFinal = ide._indPres = 1;
  ide._cDV = cDV.toInt();
  ide._tpAmb = 2;
  ide._cMunFG = QStringLiteral("1302603");
  ide._verProc = QStringLiteral("Quelvar 1.0");
  nota::TEmitente2G e;
  e._CNPJ = kCnpj;
  e._xNome = QStringLiteral("EMPRESA TESTE LTDA");
  e._xLgr = QStringLiteral("RUA A");
  e._nro = QStringLiteral("10");
  e._xBairro = QStringLiteral("CENTRO");
  e._cMun = QStringLiteral("1302603");
  e._xMun = QStringLiteral("MANAUS");
  e._UF = QStringLiteral("AM");
  e._IE = QStringLiteral("041234567");
  e._CRT = QStringLiteral("1");
  auto dest = std::shared_ptr<TDestinatario2G>(TDestinatario2G::Novo(
      QStringLiteral("11444777000161"), {}, {}, QStringLiteral("CLIENTE"), QStringLiteral("RUA B"), QStringLiteral("1"),
      {}, QStringLiteral("CENTRO"), QStringLiteral("1302603"), QStringLiteral("MANAUS"), QStringLiteral("AM"), {}, {},
      {}, {}, QStringLiteral("9"), {}, {}, {}, {}));
  auto lista = std::make_shared<QList<Ref<nota::TProduto>>>();
  for (int k = 1; k <= itens; ++k) lista->append(item(k));
  nota::TtotalICMS400 t;
  // Must equal the sum of the items, each worth 1.01: 10 items give 10.10 and 990 give 999.90. The
  // payment below takes its value from here.
  t._vProd = t._vNF = 1.01 * itens;
  nota::TTransportador2G transp;
  transp._modFrete = QStringLiteral("9");
  // The payment travels as XML text: the detail's getXML feeds the payment group, whose own getXML
  // is what the note receives.
  const QString pag = nota::Tpagamento400::Novo(
                          nota::TdetPag::Novo({}, QStringLiteral("01"), {}, Currency::fromDouble(t._vNF), {}, {}, {}, {})
                              ->getXML(),
                          Currency())
                          ->getXML();
  return nota::TNota::Novo(chave, nota::Tidentificador202006::Novo(ide), nota::TEmitente2G::Novo(e), dest,
                           nota::TEnderecoEntregaFD::novo({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}),
                           lista, nota::TtotalICMS400::Novo(t), nota::TTransportador2G::Novo(transp),
                           nota::TInfAdic2G::Novo({}, QStringLiteral("OBRIGADO"), {}, {}, {}), nullptr, pag,
                           nota::TautXML::Novo({}), nota::TExporta::Novo({}), nota::TinfRespTec::Novo({}));
}

void BM_NotaPelosGrupos(benchmark::State& s) {
  const auto n = nota(static_cast<int>(s.range(0)));
  for (auto _ : s) benchmark::DoNotOptimize(n->getXML());
  s.SetComplexityN(s.range(0));
}
BENCHMARK(BM_NotaPelosGrupos)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_NotaPeloEscritor(benchmark::State& s) {
  const QString xml = nota(static_cast<int>(s.range(0)))->getXML();
  TNFe nfe;
  TNFeR leitor(nfe);
  // Arquivo takes the XML text itself, not a path. The reader fills nfe, which the loop then only
  // writes out, so reading is not timed.
  leitor.Arquivo = xml;
  if (!leitor.LerXml()) throw std::runtime_error("nota ilegível");
  for (auto _ : s) {
    // A new writer each time, so no iteration starts with the output of the one before; its
    // construction is part of the time.
    TNFeW w(nfe);
    w.GerarXml();
    benchmark::DoNotOptimize(w.Gerador().ArquivoFormatoXML);
  }
  s.SetComplexityN(s.range(0));
}
BENCHMARK(BM_NotaPeloEscritor)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The second back-end: the model copied into the component's document, whose writer makes the XML.
void BM_NotaPeloMapeamento(benchmark::State& s) {
  const auto n = nota(static_cast<int>(s.range(0)));
  TFxNFe componente;
  // A first call outside the timing proves that the note can be mapped, an empty result meaning
  // failure. The loop then reuses the same component and does not repeat the check.
  if (TZEZORAvNFe::gerarNota(componente, QStringLiteral("10"), QStringLiteral("55"), *n, nullptr, nullptr, {}, false)
          .isEmpty())
    throw std::runtime_error("nota não mapeada");
  for (auto _ : s)
    benchmark::DoNotOptimize(
        TZEZORAvNFe::gerarNota(componente, QStringLiteral("10"), QStringLiteral("55"), *n, nullptr, nullptr, {}, false));
  s.SetComplexityN(s.range(0));
}
BENCHMARK(BM_NotaPeloMapeamento)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ValidaXML(benchmark::State& s) {
  // Set on the shared configuration before the first ValidaXML call, and it stays set for the rest
  // of the process.
  ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  const QString xml = nota(static_cast<int>(s.range(0)))->getXML();
  QString msg, erros;
  int qtd = 0;
  for (auto _ : s) benchmark::DoNotOptimize(CoUtil::Create()->ValidaXML(xml, 68, msg, qtd, erros));
  s.SetComplexityN(s.range(0));
}
BENCHMARK(BM_ValidaXML)->Arg(10)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace
