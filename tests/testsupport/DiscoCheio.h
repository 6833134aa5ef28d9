#pragma once
// A disk that fills up while it lasts: no regular file of this process grows past `bytes` (the
// write past it fails as ENOSPC would, with SIGXFSZ ignored); the old limit and signal come back
// at the end of the scope.
#include <csignal>
#include <sys/resource.h>

namespace quelvar::testsupport {

class DiscoCheio {
 public:
  explicit DiscoCheio(rlim_t bytes) {
    m_sinal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_antes);
    rlimit novo = m_antes;
    novo.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &novo);
  }
  ~DiscoCheio() {
    setrlimit(RLIMIT_FSIZE, &m_antes);
    std::signal(SIGXFSZ, m_sinal);
  }
  DiscoCheio(const DiscoCheio&) = delete;
  DiscoCheio& operator=(const DiscoCheio&) = delete;

 private:
  rlimit m_antes{};
  void (*m_sinal)(int) = nullptr;
};

}  // namespace quelvar::testsupport
