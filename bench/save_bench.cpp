// Benchmarks of the save file: encode and decode of a fresh and a full record, and one ValueSave beside a plain fsync'd write.
// --write-records=DIR writes the two records as save files (for the platform serialiser's run) and exits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <engine/Engine.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "SaveRecords.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"

namespace {

namespace fs = std::filesystem;

const SavesValuesData& Record(bool full) {
  static const SavesValuesData fresh = testing_support::FreshRecord();
  static const SavesValuesData filled = testing_support::FullRecord();
  return full ? filled : fresh;
}

void Encode(benchmark::State& state, bool full) {
  const SavesValuesData& data = Record(full);
  for (auto _ : state) {
    std::string bytes = NrbfWriter::Write(data);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(NrbfWriter::Write(data).size());
}

void Decode(benchmark::State& state, bool full) {
  const std::string bytes = NrbfWriter::Write(Record(full));
  for (auto _ : state) {
    auto read = SaveDecoder::Decode(bytes);
    if (read.outcome != SaveDecoder::Outcome::Record) state.SkipWithError(read.reason.c_str());
    benchmark::DoNotOptimize(read.data.coins);
  }
}

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("pw-save-bench-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

// The game's durable write: encode, temporary file, fsync, rename, fsync of the folder.
void ValueSave(benchmark::State& state) {
  TempFolder dir;
  engine::Engine engine({dir.path, dir.path, 1});
  engine.log.SetCapture(true);
  SaveValue save(engine);
  save.Assign(Record(true));
  for (auto _ : state) save.ValueSave();
  if (!engine.log.Lines().empty()) state.SkipWithError(engine.log.Lines().front().text.c_str());
}

// The same bytes written in place with one fsync: what an unsafe save would cost.
void PlainFsyncWrite(benchmark::State& state) {
  TempFolder dir;
  const std::string bytes = NrbfWriter::Write(Record(true));
  const std::string path = (dir.path / "save.lexsav").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
      state.SkipWithError(std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
  }
}

bool WriteRecords(const std::string& dir) {
  for (bool full : {false, true}) {
    std::ofstream out(fs::path(dir) / (full ? "full.lexsav" : "fresh.lexsav"), std::ios::binary);
    out << NrbfWriter::Write(Record(full));
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string flag = "--write-records=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      const bool ok = WriteRecords(argv[i] + flag.size());
      if (!ok) std::fprintf(stderr, "cannot write the records into %s\n", argv[i] + flag.size());
      return ok ? 0 : 1;
    }
  }
  benchmark::RegisterBenchmark("encode/fresh", Encode, false)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("encode/full", Encode, true)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("decode/fresh", Decode, false)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("decode/full", Decode, true)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("save/ValueSave", ValueSave)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::RegisterBenchmark("save/plain_fsync_write", PlainFsyncWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
