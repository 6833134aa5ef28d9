/*
 * Finds municipality rows by IBGE code and IBGE codes by SIAFI code, all over constant data. At
 * compile time the state ranges become index slices of the sorted rows and a reverse SIAFI array
 * is filled; static assertions stop the build when rows, ranges and codes do not fit together. At
 * run time an IBGE code picks its slice and a binary search runs inside it, while a SIAFI code is
 * a plain array index.
 */
#include "tables/MunicipioTable.h"

#include "tables/MunicipioRowsData.h"
#include "tables/StateRanges.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

namespace quelvar::tables::detail {
namespace {

constexpr std::size_t kRowCount = std::size(kMunicipioRows);
constexpr std::size_t kRangeCount = std::size(kStateRanges);
// Sizes the reverse array; a row with a larger code stops the build until this is raised.
constexpr std::int32_t kHighestSiafi = 9997;

// Rows [begin, end) of one lookup.
struct Slice {
    std::size_t begin;
    std::size_t end;
};

constexpr bool codeBelow(const MunicipioRow& row, std::int32_t code) { return row.ibge < code; }

// Index of the first row not below the code, or kRowCount when every row is lower. Needs the
// ascending order checked by rowsAscend.
constexpr std::size_t firstAtOrAbove(std::int32_t code) {
    return static_cast<std::size_t>(
        std::lower_bound(std::begin(kMunicipioRows), std::end(kMunicipioRows), code, codeBelow) -
        std::begin(kMunicipioRows));
}

constexpr std::array<Slice, kRangeCount> buildSlices() {
    std::array<Slice, kRangeCount> slices{};
    for (std::size_t r = 0; r < kRangeCount; ++r) {
        // The range's high is inclusive and the slice's end is not, hence the + 1: for 1100015 to
        // 1101807 the slice ends at the first row from 1101808 on.
        slices[r] = {firstAtOrAbove(kStateRanges[r].low), firstAtOrAbove(kStateRanges[r].high + 1)};
    }
    return slices;
}

constexpr auto kSlices = buildSlices();
// Takes the rows after the last range, so the ranges must stay in ascending order.
constexpr Slice kFallbackSlice = {kSlices[kRangeCount - 1].end, kRowCount};

// Strictly ascending, so a repeated IBGE code fails too.
constexpr bool rowsAscend() {
    for (std::size_t i = 1; i < kRowCount; ++i) {
        if (kMunicipioRows[i - 1].ibge >= kMunicipioRows[i].ibge) {
            return false;
        }
    }
    return true;
}

// The state is the two leading digits of a seven-digit code: 3550308 / 100000 is 35, which goes
// with a text ending in "/SP".
constexpr bool belongsTo(const MunicipioRow& row, std::int32_t state, std::u16string_view uf) {
    const std::u16string_view text = row.text;
    return row.ibge / 100000 == state && text.size() > 3 && text.substr(text.size() - 3, 1) == u"/" &&
           text.substr(text.size() - 2) == uf;
}

// Each state's range runs exactly from its lowest to its highest row, holds only rows of that state,
// and the ranges with the fallback lookup reach every row.
constexpr bool rangesFitRows() {
    std::size_t covered = 0;
    for (std::size_t r = 0; r < kRangeCount; ++r) {
        const StateRange& range = kStateRanges[r];
        const Slice slice = kSlices[r];
        // Each slice must start where the one before ended, so a row lying between two ranges
        // fails here.
        if (slice.begin >= slice.end || slice.begin != covered) {
            return false;
        }
        covered = slice.end;
        // The special codes belong to no single state, so only their continuity is checked.
        if (range.state == 0) {
            continue;
        }
        if (kMunicipioRows[slice.begin].ibge != range.low || kMunicipioRows[slice.end - 1].ibge != range.high) {
            return false;
        }
        for (std::size_t i = slice.begin; i < slice.end; ++i) {
            if (!belongsTo(kMunicipioRows[i], range.state, range.uf)) {
                return false;
            }
        }
    }
    for (std::size_t i = kFallbackSlice.begin; i < kFallbackSlice.end; ++i) {
        if (!belongsTo(kMunicipioRows[i], kFallbackState, kFallbackUf)) {
            return false;
        }
    }
    return kFallbackSlice.end > kFallbackSlice.begin;
}

static_assert(rowsAscend());
static_assert(rangesFitRows());

// The reverse table is derived from the rows, so a SIAFI code written for a municipality always
// reads back as that municipality.
constexpr std::array<std::int32_t, kHighestSiafi + 1> buildSiafiIndex() {
    std::array<std::int32_t, kHighestSiafi + 1> index{};
    for (auto& entry : index) {
        entry = -1;
    }
    for (const MunicipioRow& row : kMunicipioRows) {
        // 0 means no SIAFI code; entry 0 therefore keeps its -1.
        if (row.siafi > 0) {
            index[static_cast<std::size_t>(row.siafi)] = row.ibge;
        }
    }
    return index;
}

constexpr auto kSiafiIndex = buildSiafiIndex();

constexpr bool siafiCodesUnique() {
    for (const MunicipioRow& row : kMunicipioRows) {
        if (row.siafi < 0 || row.siafi > kHighestSiafi) {
            return false;
        }
        // When two rows share a code, the later one has overwritten the entry and the earlier one
        // fails this comparison.
        if (row.siafi > 0 && kSiafiIndex[static_cast<std::size_t>(row.siafi)] != row.ibge) {
            return false;
        }
    }
    return true;
}

static_assert(siafiCodesUnique());

// A code in a gap between ranges, such as 1150000, a negative one or one above the last range gets
// the fallback slice, where the search decides.
Slice sliceFor(std::int32_t code) {
    for (std::size_t r = 0; r < kRangeCount; ++r) {
        if (code >= kStateRanges[r].low && code <= kStateRanges[r].high) {
            return kSlices[r];
        }
    }
    return kFallbackSlice;
}

}  // namespace

const MunicipioRow* findMunicipio(std::int32_t ibge) {
    const Slice slice = sliceFor(ibge);
    const MunicipioRow* first = kMunicipioRows + slice.begin;
    const MunicipioRow* last = kMunicipioRows + slice.end;
    const MunicipioRow* found = std::lower_bound(first, last, ibge, codeBelow);
    // For an absent code the search stops at the next higher row or at the end, so both must be
    // ruled out.
    return found != last && found->ibge == ibge ? found : nullptr;
}

std::span<const MunicipioRow> allMunicipios() { return kMunicipioRows; }

std::int32_t ibgeForSiafi(std::int64_t siafi) {
    if (siafi < 0 || siafi > kHighestSiafi) {
        return -1;
    }
    return kSiafiIndex[static_cast<std::size_t>(siafi)];
}

}  // namespace quelvar::tables::detail
