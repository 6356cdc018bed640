// libpng, loaded when the first PNG is encoded (a kitty frame of the
// error graph, a picture written to a file) or decoded (a digit imported
// from a picture) rather than when the program
// starts: the commands and screens that draw no graph start without it
// and the zlib it brings. The code that encodes includes this header
// instead of <png.h> and calls libpng by its usual names, which this
// header makes reach the loaded library.
#pragma once

#include <png.h>

// The functions the encoder and the decoder call: png_NAME for libpng's
// NAME.
// clang-format off
#define ALG_LIBPNG_FUNCTIONS(F) \
  F(create_info_struct) F(create_write_struct) F(destroy_write_struct) F(get_io_ptr) F(set_IHDR) \
  F(set_PLTE) F(set_compression_level) F(set_longjmp_fn) F(set_rows) F(set_write_fn) F(write_png) \
  F(image_begin_read_from_memory) F(image_finish_read) F(image_free)
// clang-format on

namespace alg {

struct LibpngFunctions {
#define ALG_LIBPNG_MEMBER(name) decltype(&::png_##name) png_##name;
  ALG_LIBPNG_FUNCTIONS(ALG_LIBPNG_MEMBER)
#undef ALG_LIBPNG_MEMBER
};

// The library's functions; the first call loads it (ALGARISMOS_LIBPNG,
// the soname the program was built with), and a library that cannot be
// loaded stops the program with run-time error 1 naming it.
const LibpngFunctions& Libpng();

}  // namespace alg

// The loader itself names the library's own functions.
#ifndef ALG_LIBPNG_LOADER
#undef png_create_info_struct
#undef png_create_write_struct
#undef png_destroy_write_struct
#undef png_get_io_ptr
#undef png_set_IHDR
#undef png_set_PLTE
#undef png_set_compression_level
#undef png_set_longjmp_fn
#undef png_set_rows
#undef png_set_write_fn
#undef png_write_png
#undef png_image_begin_read_from_memory
#undef png_image_finish_read
#undef png_image_free
#define png_create_info_struct ::alg::Libpng().png_create_info_struct
#define png_create_write_struct ::alg::Libpng().png_create_write_struct
#define png_destroy_write_struct ::alg::Libpng().png_destroy_write_struct
#define png_get_io_ptr ::alg::Libpng().png_get_io_ptr
#define png_set_IHDR ::alg::Libpng().png_set_IHDR
#define png_set_PLTE ::alg::Libpng().png_set_PLTE
#define png_set_compression_level ::alg::Libpng().png_set_compression_level
#define png_set_longjmp_fn ::alg::Libpng().png_set_longjmp_fn
#define png_set_rows ::alg::Libpng().png_set_rows
#define png_set_write_fn ::alg::Libpng().png_set_write_fn
#define png_write_png ::alg::Libpng().png_write_png
#define png_image_begin_read_from_memory ::alg::Libpng().png_image_begin_read_from_memory
#define png_image_finish_read ::alg::Libpng().png_image_finish_read
#define png_image_free ::alg::Libpng().png_image_free
#endif
