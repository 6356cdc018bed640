#define ALG_LIBPNG_LOADER
#include "graphics/Libpng.h"

#include "base/SharedLibrary.h"

namespace alg {

namespace {

LibpngFunctions Load() {
  const SharedLibrary library(ALGARISMOS_LIBPNG, "libpng", "libpng16-16");
  LibpngFunctions f{};
#define ALG_LIBPNG_FIND(name) library.Find(f.png_##name, "png_" #name);
  ALG_LIBPNG_FUNCTIONS(ALG_LIBPNG_FIND)
#undef ALG_LIBPNG_FIND
  return f;
}

}  // namespace

const LibpngFunctions& Libpng() {
  // Loaded once, on first use (again after a failure); a static's
  // initialisation is safe from several threads.
  static const LibpngFunctions functions = Load();
  return functions;
}

}  // namespace alg
