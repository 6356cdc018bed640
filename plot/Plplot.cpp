#include "plot/Plplot.h"

#include "base/SharedLibrary.h"

namespace alg {

namespace {

PlplotFunctions Load() {
  const SharedLibrary library(ALGARISMOS_PLPLOT, "PLplot", "libplplot17");
  PlplotFunctions f{};
#define ALG_PLPLOT_FIND(name) library.Find(f.c_##name, "c_" #name);
  ALG_PLPLOT_FUNCTIONS(ALG_PLPLOT_FIND)
#undef ALG_PLPLOT_FIND
  library.Find(f.getFileDevices, "plgFileDevs");
  return f;
}

}  // namespace

const PlplotFunctions& Plplot() {
  // Loaded once, on first use (again after a failure); the charts are
  // drawn under a lock of their own.
  static const PlplotFunctions functions = Load();
  return functions;
}

}  // namespace alg
