// Writing and reading a 990-item NF-e with the XML writer and reader: time per document and bytes
// allocated per document, counted by the global operator new below and, outside sanitizer builds,
// by malloc itself (Qt's strings allocate through malloc, not operator new).
#include "bench/dfe_xml/DocumentoNFe.h"
#include "dfe/xml/TLeitor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic because allocations may come from several threads, and constant-initialised because some
// happen before main. Relaxed order is enough: the counters are plain tallies and guard no other
// data.
std::atomic<unsigned long long> g_bytes{0};
std::atomic<unsigned long long> g_blocos{0};
std::atomic<unsigned long long> g_bytesMalloc{0};
std::atomic<unsigned long long> g_blocosMalloc{0};
}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// AddressSanitizer brings its own malloc, so the replacements below must stay out of such a build.
// The two conditions are nested because a compiler without __has_feature could not parse the inner
// one.
#define QUELVAR_BENCH_SEM_MALLOC 1
#endif
#endif

#ifndef QUELVAR_BENCH_SEM_MALLOC
extern "C" {
// glibc's own entry points. The replacements have to call these, since calling malloc from inside
// malloc would recurse forever. free needs no replacement, because the blocks still come from
// glibc's allocator.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *malloc(size_t n)
{
    g_bytesMalloc.fetch_add(n, std::memory_order_relaxed);
    g_blocosMalloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void *calloc(size_t n, size_t m)
{
    g_bytesMalloc.fetch_add(n * m, std::memory_order_relaxed);
    g_blocosMalloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
void *realloc(void *p, size_t n)
{
    // Counts the whole new size and one block, even when the block grows in place: going from 100
    // to 200 bytes adds 200, not 100.
    g_bytesMalloc.fetch_add(n, std::memory_order_relaxed);
    g_blocosMalloc.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
#endif

void *operator new(std::size_t n)
{
    g_bytes.fetch_add(n, std::memory_order_relaxed);
    g_blocos.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must return a real pointer for a size of zero,
    // so at least one byte is requested.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array is counted once.
void *operator new[](std::size_t n) { return operator new(n); }
// Each form of delete ends in free because the memory came from std::malloc; the sized forms have
// no use for the size.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kItens = 990;

// operator new feeds malloc, so the malloc counts hold both.
struct Medida {
    // The member initialisers take the snapshot at construction, so an object must be created
    // after the setup and right before the timed loop. registrar then reports the growth since
    // that moment.
    unsigned long long bytes = g_bytes.load(), blocos = g_blocos.load();
    unsigned long long bytesMalloc = g_bytesMalloc.load(), blocosMalloc = g_blocosMalloc.load();
    void registrar(benchmark::State &state) const
    {
        // Valid only after the loop, when the iteration count is final; 3,000 blocks over 3
        // iterations are reported as 1,000 per document.
        const double n = double(state.iterations());
        state.counters["new_bytes/doc"] = double(g_bytes.load() - bytes) / n;
        state.counters["new_blocos/doc"] = double(g_blocos.load() - blocos) / n;
#ifndef QUELVAR_BENCH_SEM_MALLOC
        state.counters["malloc_bytes/doc"] = double(g_bytesMalloc.load() - bytesMalloc) / n;
        state.counters["malloc_blocos/doc"] = double(g_blocosMalloc.load() - blocosMalloc) / n;
#endif
    }
};

QString documento()
{
    // Built once on the first call and then shared, so asking for the document again does not run
    // the generator.
    static const QString xml = [] {
        TGerador g;
        EscreverNFe(g, kItens);
        return g.ArquivoFormatoXML;
    }();
    return xml;
}

// Reads the document the way the NF-e reader does: parties from the whole text, then every item
// cut out first and read alone.
double lerNFe(TLeitor &l, const QString &xml)
{
    // The sum of vProd is returned so that a caller can tell whether the items were really read.
    double soma = 0;
    l.Arquivo = xml;
    l.rExtrai(1, "infNFe");
    benchmark::DoNotOptimize(l.rAtributo("Id=", "infNFe"));
    l.rExtrai(1, "ide");
    for (const QString &c : std::initializer_list<QString>{QStringLiteral("cUF"), QStringLiteral("cNF"), QStringLiteral("natOp"), QStringLiteral("mod"), QStringLiteral("serie"), QStringLiteral("nNF"), QStringLiteral("tpNF"), QStringLiteral("idDest"), QStringLiteral("cMunFG"), QStringLiteral("tpAmb")})
        benchmark::DoNotOptimize(l.rCampo(tcStr, c));
    benchmark::DoNotOptimize(l.rCampo(tcDatHor, "dhEmi"));
    for (const QString &parte : std::initializer_list<QString>{QStringLiteral("emit"), QStringLiteral("dest")}) {
        l.rExtrai(1, parte);
        benchmark::DoNotOptimize(l.rCampoCNPJCPF());
        benchmark::DoNotOptimize(l.rCampo(tcStr, "xNome"));
        l.rExtrai(2, parte == QLatin1String("emit") ? QStringLiteral("enderEmit") : QStringLiteral("enderDest"));
        for (const QString &c : std::initializer_list<QString>{QStringLiteral("xLgr"), QStringLiteral("nro"), QStringLiteral("xBairro"), QStringLiteral("xMun"), QStringLiteral("UF"), QStringLiteral("CEP"), QStringLiteral("xPais")})
            benchmark::DoNotOptimize(l.rCampo(tcStr, c));
        benchmark::DoNotOptimize(l.rCampo(tcInt, "cMun"));
    }

    // Views into `xml` find the items without copying the text. They stay valid when l.Arquivo is
    // replaced in the loop, because they point at the caller's string.
    const QStringView todos(xml);
    const qsizetype inicio = todos.indexOf(u"<det nItem=");
    const qsizetype fim = todos.indexOf(u"<total");
    QStringView w = todos.mid(inicio, fim - inicio);
    // `w` is cut after each item, so every search starts at the remaining text and the whole scan
    // stays linear. Positions are relative to the shortened view.
    for (qsizetype p = w.indexOf(u"<det nItem="); p >= 0; p = w.indexOf(u"<det nItem=")) {
        const qsizetype f = w.indexOf(u"</det>", p);
        if (f < 0)
            break;
        // The 6 is the length of "</det>", which keeps the closing tag in the item.
        const QStringView d = w.mid(p, f + 6 - p);
        w = w.mid(f + 6);
        l.Arquivo = d.toString();
        // Takes the text between the first two quotes: in <det nItem="12"> the value starts at 12,
        // the next quote is at 14, and n is "12".
        const qsizetype a = d.indexOf(u'"') + 1;
        const QString n = d.mid(a, d.indexOf(u'"', a) - a).toString();
        // The opening text carries the attribute but the closing tag does not, so the closing name
        // is passed separately.
        l.rExtrai(1, QStringLiteral("det nItem=\"") + n + QLatin1Char('"'), "det");
        l.rExtrai(2, "prod");
        for (const QString &c : std::initializer_list<QString>{QStringLiteral("cProd"), QStringLiteral("cEAN"), QStringLiteral("xProd"), QStringLiteral("NCM"), QStringLiteral("uCom"), QStringLiteral("cEANTrib"), QStringLiteral("uTrib")})
            benchmark::DoNotOptimize(l.rCampo(tcStr, c));
        benchmark::DoNotOptimize(l.rCampo(tcInt, "CFOP"));
        for (const QString &c : std::initializer_list<QString>{QStringLiteral("qCom"), QStringLiteral("vUnCom"), QStringLiteral("qTrib"), QStringLiteral("vUnTrib"), QStringLiteral("vDesc")})
            benchmark::DoNotOptimize(l.rCampo(tcDe10, c));
        soma += l.rCampo(tcDe2, "vProd").toDouble();
        l.rExtrai(2, "imposto");
        l.rExtrai(3, "ICMS");
        l.rExtrai(4, "ICMS00");
        benchmark::DoNotOptimize(l.rCampo(tcInt, "orig"));
        benchmark::DoNotOptimize(l.rCampo(tcStr, "CST"));
        for (const QString &c : std::initializer_list<QString>{QStringLiteral("vBC"), QStringLiteral("pICMS"), QStringLiteral("vICMS")})
            benchmark::DoNotOptimize(l.rCampo(tcDe4, c));
        for (const QString &grupo : std::initializer_list<QString>{QStringLiteral("PIS"), QStringLiteral("COFINS")}) {
            l.rExtrai(3, grupo);
            benchmark::DoNotOptimize(l.rCampo(tcStr, "CST"));
            benchmark::DoNotOptimize(l.rCampo(tcDe2, "vBC"));
        }
    }
    // The loop left only the last item in the reader, and the totals lie outside it, so the full
    // text is put back.
    l.Arquivo = xml;
    l.rExtrai(1, "total");
    l.rExtrai(2, "ICMSTot");
    for (const QString &c : std::initializer_list<QString>{QStringLiteral("vBC"), QStringLiteral("vICMS"), QStringLiteral("vProd"), QStringLiteral("vNF"), QStringLiteral("vPIS"), QStringLiteral("vCOFINS")})
        benchmark::DoNotOptimize(l.rCampo(tcDe2, c));
    return soma;
}

void BM_TGeradorNFe990(benchmark::State &state)
{
    Medida m;
    qsizetype tamanho = 0;
    for (auto _ : state) {
        // A fresh generator for each iteration, so its construction and growth from empty belong
        // to the measured cost.
        TGerador g;
        EscreverNFe(g, kItens);
        tamanho = g.ArquivoFormatoXML.size();
        benchmark::DoNotOptimize(g.ArquivoFormatoXML.constData());
    }
    m.registrar(state);
    state.counters["caracteres"] = double(tamanho);
}
BENCHMARK(BM_TGeradorNFe990)->Unit(benchmark::kMillisecond);

void BM_TLeitorNFe990(benchmark::State &state)
{
    const QString xml = documento();
    TLeitor l;
    // An untimed trial read: every item has a positive vProd, so a sum of zero means that none was
    // found. It comes before the snapshot, which keeps it and the building of the document out of
    // the counts.
    if (lerNFe(l, xml) <= 0)
        state.SkipWithError("items not read");
    Medida m;
    for (auto _ : state)
        benchmark::DoNotOptimize(lerNFe(l, xml));
    m.registrar(state);
}
BENCHMARK(BM_TLeitorNFe990)->Unit(benchmark::kMillisecond);

}  // namespace
