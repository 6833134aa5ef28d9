#pragma once

// Time limits of the tests that wait on a peer over loopback. A test never depends on the machine's
// speed: a reply it expects gets a generous limit, and a short limit is only used where the limit itself
// is tested, with the peer stalling on purpose well past it.

namespace quelvar::testsupport {

// A reply that should come: the authority double checks every signature, slow on a loaded machine.
inline constexpr int kTempoResposta = 120000;
// The limit under test; the peer stalls at least twice as long.
inline constexpr int kTempoCurto = 1000;

}  // namespace quelvar::testsupport
