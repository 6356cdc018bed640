#define ALG_LIBPNG_LOADER
#include "graphics/Libpng.h"

#include <dlfcn.h>

#include <string>

#include "base/RunError.h"

namespace alg {

namespace {

[[noreturn]] void CannotLoad(const std::string& what) {
  ThrowRunError(1, std::string("libpng cannot be loaded (Debian package libpng16-16): ") + what);
}

LibpngFunctions Load() {
  void* library = ::dlopen(ALGARISMOS_LIBPNG, RTLD_NOW | RTLD_LOCAL);
  if (!library) CannotLoad(::dlerror());
  LibpngFunctions f{};
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    if (!function) CannotLoad(std::string(ALGARISMOS_LIBPNG) + " has no " + name);
  };
#define ALG_LIBPNG_FIND(name) find(f.png_##name, "png_" #name);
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
