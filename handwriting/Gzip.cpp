#include "handwriting/Gzip.h"

#include <zlib.h>

#include "base/Messages.h"
#include "base/RunError.h"
#include "base/SharedLibrary.h"

namespace alg {

namespace {

struct ZlibFunctions {
  decltype(&::inflateInit2_) init;  // inflateInit2_, which the macro inflateInit2 calls
  decltype(&::inflate) inflate;
  decltype(&::inflateReset) reset;
  decltype(&::inflateEnd) end;
};

const ZlibFunctions& Zlib() {
  // Loaded once, on first use; a static's initialisation is safe from
  // several threads.
  static const ZlibFunctions functions = [] {
    const SharedLibrary library(ALGARISMOS_LIBZ, "zlib", "zlib1g");
    ZlibFunctions f{};
    library.Find(f.init, "inflateInit2_");
    library.Find(f.inflate, "inflate");
    library.Find(f.reset, "inflateReset");
    library.Find(f.end, "inflateEnd");
    return f;
  }();
  return functions;
}

// 15 bits of window, and 16 more: a gzip header and trailer around the
// data, not zlib's own.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

bool IsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::string Gunzip(const std::string& name, std::string_view bytes) {
  const ZlibFunctions& z = Zlib();
  z_stream stream{};
  if (z.init(&stream, kGzipWindowBits, ZLIB_VERSION, int(sizeof stream)) != Z_OK) ThrowRunError(kHeapExhausted, name);
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = uInt(bytes.size());
  char buffer[1 << 16];
  int result = Z_OK;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = z.inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (out.size() > kMaxUnpackedSize) {
      z.end(&stream);
      ThrowRunError(kHeapExhausted, TrFill("{file}: unpacks to more than {size} MB",
                                           {{"file", name}, {"size", std::to_string(kMaxUnpackedSize >> 20)}}));
    }
    if (result == Z_STREAM_END) {
      // Another member may follow, as `cat a.gz b.gz` makes.
      if (stream.avail_in == 0) break;
      z.reset(&stream);
      continue;
    }
    if (result == Z_OK) continue;
    if (result == Z_BUF_ERROR && stream.avail_in == 0) {
      z.end(&stream);
      ThrowRunError(kReadPastEnd, TrFill("{file}: compressed data cut short after {size} bytes",
                                         {{"file", name}, {"size", std::to_string(out.size())}}));
    }
    // zlib's own reason, in its English.
    const std::string why = stream.msg ? stream.msg : Tr("damaged");
    z.end(&stream);
    ThrowRunError(kInvalidNumber, TrFill("{file}: damaged compressed data after {size} bytes ({why})",
                                         {{"file", name}, {"size", std::to_string(out.size())}, {"why", why}}));
  }
  z.end(&stream);
  return out;
}

}  // namespace alg
