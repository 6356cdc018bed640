#define ALG_LIBSIXEL_LOADER
#include "graphics/Libsixel.h"

#include "base/SharedLibrary.h"

namespace alg {

namespace {

LibsixelFunctions Load() {
  const SharedLibrary library(ALGARISMOS_LIBSIXEL, "libsixel", "libsixel1");
  LibsixelFunctions f{};
#define ALG_LIBSIXEL_FIND(name) library.Find(f.sixel_##name, "sixel_" #name);
  ALG_LIBSIXEL_FUNCTIONS(ALG_LIBSIXEL_FIND)
#undef ALG_LIBSIXEL_FIND
  return f;
}

}  // namespace

const LibsixelFunctions& Libsixel() {
  // Loaded once, on first use (again after a failure); a static's
  // initialisation is safe from several threads.
  static const LibsixelFunctions functions = Load();
  return functions;
}

}  // namespace alg
