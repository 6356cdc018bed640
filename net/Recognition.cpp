#include "net/Recognition.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "net/CompetitiveStage.h"
#include "net/DataFiles.h"
#include "net/FileNames.h"
#include "net/ForwardPass.h"
#include "net/RunError.h"

namespace alg {

int NoisyPixelCount(Real6 NoiseLevel) {
  // nearbyint rounds in the current mode, which is to nearest, ties to even.
  return static_cast<int>(std::nearbyintl(NoiseLevel * 0.54L));
}

Pattern NoisyPattern(const Pattern& clean, Random& rng, int k) {
  Pattern sample = clean;
  k = std::min(k, kInputs);
  std::array<int, kInputs> position{};
  for (int i = 0; i < k; ++i) {
    int p;
    bool repeat;
    do {
      p = rng.Uniform(kInputs) + 1;
      repeat = false;
      for (int j = 0; j < i; ++j) repeat = repeat || position[j] == p;
    } while (repeat);
    position[i] = p;
  }
  for (int i = 0; i < k; ++i) sample[position[i] - 1] = static_cast<std::int8_t>(-sample[position[i] - 1]);
  return sample;
}

void NoisySample(const NetworkState& net, Random& rng, OperationState& op, int digit) {
  op.samples[digit] = NoisyPattern(net.patterns[digit], rng, NoisyPixelCount(op.NoiseLevel));
}

namespace {

void Tally(Decision d, int digit, int16_t& acer, int16_t& duvi, int16_t& erro) {
  if (!d)
    ++duvi;
  else if (*d == digit)
    ++acer;
  else
    ++erro;
}

std::string SweepLine(Real6 Uref, int16_t acer, int16_t duvi, int16_t erro) {
  char line[64];
  std::snprintf(line, sizeof line, "%5.3f %d %d %d\r\n", Uref.Value(), acer, duvi, erro);
  return line;
}

}  // namespace

Recognition RecognizeSample(NetworkState& net, Random& rng, OperationState& op, int digit) {
  NoisySample(net, rng, op, digit);
  ForwardPass(net, op.samples[digit]);
  const Decision bp = BpDecision(net);
  CompetitiveStage(net, op.samples[digit], op.Uref);
  const Decision kh = KhDecision(net);
  if (op.tot < std::numeric_limits<int16_t>::max()) {
    Tally(bp, digit, op.acer_bp, op.duvi_bp, op.erro_bp);
    Tally(kh, digit, op.acer_kh, op.duvi_kh, op.erro_kh);
    ++op.tot;
  }
  return {bp, kh};
}

void SweepStep(NetworkState& net, Random& rng, OperationState& op, int m, int count) {
  op.Uref = static_cast<long double>(m) / 20.0L - 1.0L;
  op.acer_bp = op.duvi_bp = op.erro_bp = 0;
  op.acer_kh = op.duvi_kh = op.erro_kh = 0;
  op.tot = 0;
  do RecognizeSample(net, rng, op, rng.Uniform(kDigits));
  while (op.tot != count);
}

std::string KhSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_kh, op.duvi_kh, op.erro_kh); }
std::string BpSweepLine(const OperationState& op) { return SweepLine(op.Uref, op.acer_bp, op.duvi_bp, op.erro_bp); }


// ---- the statistics files ----

namespace {

int CreateTextFile(const std::string& name) {
  // Found in another case or through a link, the file is the one the name
  // stands for; a device or a FIFO is written to where it is.
  const FileIdentity target = IdentifyFile(name);
  if (target.ambiguous) ThrowRunError(kFileNotFound, name);
  if (target.folder) ThrowRunError(kAccessDenied, name);
  const int flags = target.exists && !target.regular ? O_WRONLY | O_NOCTTY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = ::open(target.path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) ThrowRunError(FileErrorCode(errno, name), name);
  return fd;
}

void WriteText(int fd, const std::string& text, const std::string& name) {
  std::size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowRunError(kShortWrite, name);
    put += static_cast<std::size_t>(n);
  }
}

void CloseTextFile(int& fd, const std::string& name) {
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) ThrowRunError(kShortWrite, name);
}

}  // namespace

SweepFiles::SweepFiles(std::string kh_name, std::string bp_name, SweepWriting writing)
    : kh_name_(std::move(kh_name)), bp_name_(std::move(bp_name)), writing_(writing) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    // Stops at once, before any work, on what would stop the save at the end.
    CheckCanSave(kh_name_);
    CheckCanSave(bp_name_);
    return;
  }
  kh_fd_ = CreateTextFile(kh_name_);
  try {
    bp_fd_ = CreateTextFile(bp_name_);
  } catch (...) {
    ::close(kh_fd_);  // the destructor of a half-built object does not run
    throw;
  }
}

SweepFiles::~SweepFiles() {
  if (kh_fd_ >= 0) ::close(kh_fd_);
  if (bp_fd_ >= 0) ::close(bp_fd_);
}

void SweepFiles::Append(const OperationState& op) {
  if (writing_ == SweepWriting::WholeAtEnd) {
    kh_text_ += KhSweepLine(op);
    bp_text_ += BpSweepLine(op);
    return;
  }
  WriteText(kh_fd_, KhSweepLine(op), kh_name_);
  WriteText(bp_fd_, BpSweepLine(op), bp_name_);
}

void SweepFiles::Finish() {
  if (writing_ == SweepWriting::WholeAtEnd) {
    SaveFileBytes(kh_name_, kh_text_);
    SaveFileBytes(bp_name_, bp_text_);
    return;
  }
  CloseTextFile(kh_fd_, kh_name_);
  CloseTextFile(bp_fd_, bp_name_);
}

void PerformanceSweepSteps(NetworkState& net, Random& rng, OperationState& op, int count, SweepFiles& files,
                           const SweepHooks& hooks) {
  for (int m = 1; m <= kSweepSteps; ++m) {
    if (hooks.beforeStep) hooks.beforeStep(m);
    SweepStep(net, rng, op, m, count);
    if (hooks.afterStep) hooks.afterStep(m);
    files.Append(op);
  }
  files.Finish();
}

std::string PatternFileNameFor(std::string_view network_name) {
  const auto slash = network_name.rfind('/');
  const auto own = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = network_name.find('.', own);
  if (dot == std::string_view::npos) return std::string(network_name) + ".PAD";
  return std::string(network_name.substr(0, dot + 1)) + "PAD";
}


}  // namespace alg
