#include "net/LanePath.h"

#include <cstdlib>
#include <cstring>

namespace alg {

bool Runs(LanePath path) {
  __builtin_cpu_init();  // idempotent; needed when asked before the constructors ran
  switch (path) {
    case LanePath::Avx512:
      // The features the 512-bit path is built with (net/Rows.h); the
      // processor's answer includes whether the system saves the registers.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") && Runs(LanePath::Avx2);
    case LanePath::Avx2:
      return __builtin_cpu_supports("avx2");
    case LanePath::Sse2:
      return true;
  }
  return false;
}

const char* NameOf(LanePath path) {
  switch (path) {
    case LanePath::Avx512:
      return "avx512";
    case LanePath::Avx2:
      return "avx2";
    case LanePath::Sse2:
      return "sse2";
  }
  return "";
}

namespace {

LanePath Choose() {
  constexpr LanePath kWidestFirst[] = {LanePath::Avx512, LanePath::Avx2, LanePath::Sse2};
  const char* asked = std::getenv("ALGARISMOS_LANES");
  if (asked)
    for (const LanePath path : kWidestFirst)
      if (std::strcmp(asked, NameOf(path)) == 0 && Runs(path)) return path;
  for (const LanePath path : kWidestFirst)
    if (Runs(path)) return path;
  return LanePath::Sse2;
}

}  // namespace

LanePath ActiveLanePath() {
  static const LanePath path = Choose();
  return path;
}

}  // namespace alg
