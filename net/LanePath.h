// Which vectors the layers' rows of ten run in. Every path gives the same
// bits: the formulas of net/Lanes.h are the same on each lane, whatever
// the vector's width, and no path fuses a multiply with an add. The
// widest path the processor runs is taken, unless ALGARISMOS_LANES in the
// environment names a narrower one (the tests run on each):
//   avx512  lanes 0-7 in one vector of eight, 8-9 in a pair
//   avx2    lanes 0-3 and 4-7 in two vectors of four, 8-9 in a pair
//   sse2    the same in pairs (any x86-64)
// A name the processor cannot run, or no name it knows, takes the widest.
#pragma once

namespace alg {

enum class LanePath { Sse2, Avx2, Avx512 };

// Whether this processor (and its operating system) runs the path.
bool Runs(LanePath path);

// The path of this process, chosen on the first call.
LanePath ActiveLanePath();

// "sse2", "avx2", "avx512": the names ALGARISMOS_LANES takes.
const char* NameOf(LanePath path);

// Of one routine's three builds, the one for this process's path.
template <class Entry>
Entry OnActivePath(Entry avx512, Entry avx2, Entry sse2) {
  switch (ActiveLanePath()) {
    case LanePath::Avx512:
      return avx512;
    case LanePath::Avx2:
      return avx2;
    case LanePath::Sse2:
      break;
  }
  return sse2;
}

}  // namespace alg
