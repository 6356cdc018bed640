// libsixel, loaded when the first sixel frame of the error graph is
// encoded rather than when the program starts: the commands and screens
// that draw no graph start without it. The encoder includes this header
// instead of <sixel.h> and calls libsixel by its usual names, which this
// header makes reach the loaded library.
#pragma once

#include <sixel.h>

// The functions the encoder calls: sixel_NAME for libsixel's NAME.
// clang-format off
#define ALG_LIBSIXEL_FUNCTIONS(F) \
  F(dither_new) F(dither_set_palette) F(dither_set_pixelformat) F(dither_unref) F(encode) F(output_new) \
  F(output_unref)
// clang-format on

namespace alg {

struct LibsixelFunctions {
#define ALG_LIBSIXEL_MEMBER(name) decltype(&::sixel_##name) sixel_##name;
  ALG_LIBSIXEL_FUNCTIONS(ALG_LIBSIXEL_MEMBER)
#undef ALG_LIBSIXEL_MEMBER
};

// The library's functions; the first call loads it (ALGARISMOS_LIBSIXEL,
// the soname the program was built with), and a library that cannot be
// loaded stops the program with run-time error 1 naming it.
const LibsixelFunctions& Libsixel();

}  // namespace alg

// The loader itself names the library's own functions.
#ifndef ALG_LIBSIXEL_LOADER
#undef sixel_dither_new
#undef sixel_dither_set_palette
#undef sixel_dither_set_pixelformat
#undef sixel_dither_unref
#undef sixel_encode
#undef sixel_output_new
#undef sixel_output_unref
#define sixel_dither_new ::alg::Libsixel().sixel_dither_new
#define sixel_dither_set_palette ::alg::Libsixel().sixel_dither_set_palette
#define sixel_dither_set_pixelformat ::alg::Libsixel().sixel_dither_set_pixelformat
#define sixel_dither_unref ::alg::Libsixel().sixel_dither_unref
#define sixel_encode ::alg::Libsixel().sixel_encode
#define sixel_output_new ::alg::Libsixel().sixel_output_new
#define sixel_output_unref ::alg::Libsixel().sixel_output_unref
#endif
