// Any bytes of any length as a pattern file and as a network file, through
// the program's own loader. The only way out allowed is run-time error 100
// for a short file; what loads is written back as it was read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/RunError.h"
#include "net/DataFiles.h"

namespace {

// A folder of its own for the two files, in memory where the machine has
// one: writing two files per input is most of the cost here.
std::string Folder() {
  static const std::string folder = [] {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string name = std::string(base) + "/datafile-fuzz-XXXXXX";
      if (mkdtemp(name.data())) return name;
    }
    std::abort();
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

void Expect(const alg::RunError& e, int code) {
  if (e.code != code) {
    std::fprintf(stderr, "unexpected run-time error %d: %s\n", e.code, e.detail.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace alg;
  const std::string pad = Folder() + "/F.pad", red = Folder() + "/F.RED";
  WriteFile(pad, data, size);
  WriteFile(red, data, size);
  NetworkState net;
  try {
    LoadDataFile(net, pad);
    // What was read is written back exactly: a pattern byte is any signed byte.
    if (PatternFileBytes(net) != std::string(reinterpret_cast<const char*>(data), kPatternFileSize)) std::abort();
  } catch (const RunError& e) {
    Expect(e, kReadPastEnd);
    if (size >= static_cast<size_t>(kPatternFileSize)) std::abort();
  }
  try {
    LoadDataFile(net, red);
  } catch (const RunError& e) {
    Expect(e, kReadPastEnd);
    if (size >= static_cast<size_t>(kNetworkFileSize)) std::abort();
    return 0;
  }
  // Saving and loading again gives the same network.
  NetworkState again;
  ReadNetworkBytes(again, NetworkFileBytes(net));
  if (NetworkFileBytes(again) != NetworkFileBytes(net)) std::abort();
  return 0;
}
