/*
 * Runs the three lookups on six threads at the same time and counts the answers that differ from
 * the expected table, which is fetched before the first thread starts and only read afterwards.
 */
#include "AllMunicipios.h"

#include "tables/Municipios.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using quelvar::tables::MunicipioIBGEToNome;
using quelvar::tables::MunicipioIBGEToSiafi;
using quelvar::tables::MunicipioSiafiToIBGE;
using tablestest::allSiafi;

namespace {

// Several threads at once through all three lookups give what one thread gets.
TEST(ConcurrentLookup, ThreadsAgreeWithTheTables) {
    const auto& expected = allSiafi();
    // Atomic because the six threads share it; it is judged once, after the joins.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (const auto& [code, siafi] : expected) {
                const QString ibge = QString::number(code);
                // A name counts as wrong only when empty, as the table holds no names.
                if (MunicipioIBGEToSiafi(code) != siafi || MunicipioSiafiToIBGE(siafi) != ibge ||
                    MunicipioIBGEToNome(code).isEmpty()) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
