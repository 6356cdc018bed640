// Files compressed by gzip (.gz), the way the public sets of digits are
// published. zlib is loaded by the first compressed file, so that a run
// which reads none starts without it.
#pragma once

#include <string>
#include <string_view>

namespace alg {

// Whether the bytes begin as a gzip file does (1F 8B).
bool IsGzip(std::string_view bytes);

// The bytes a gzip file holds, every member of it one after the other.
// name is the file's, for the messages: a file cut short stops with
// run-time error 100, damaged data with 106 saying where ("x.gz: damaged
// compressed data after 1200 bytes (incorrect data check)"), more than
// kMaxUnpackedSize bytes with 203.
std::string Gunzip(const std::string& name, std::string_view bytes);

// The most a compressed file may unpack to: MNIST's 60000 training
// pictures are 47 MB.
inline constexpr std::size_t kMaxUnpackedSize = std::size_t(512) << 20;

}  // namespace alg
