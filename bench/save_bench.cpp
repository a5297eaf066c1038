// Benchmarks of the save file: encode, decode into a new record and into an existing one, and one ValueSave beside a plain fsync'd write.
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

// The game's path: every reload decodes into a record that already exists
// (SaveValue::LoadSave), so its lists and strings keep their memory. The file
// alternates between the record and the same record after one more move
// (a word solved, a hint taken), so every reload really changes values.
void Reload(benchmark::State& state, bool full) {
  SavesValuesData moved = Record(full);
  moved.coins += 5;
  moved.lanindex = 1;
  if (full) {
    moved.saveInt[2].Set(1, 0);
    moved.bighint[2].Set(4, 0);
    moved.randomhint[2].Set(9, u"5,");
  }
  const std::string files[2] = {NrbfWriter::Write(Record(full)), NrbfWriter::Write(moved)};
  SavesValuesData record = Record(full);
  size_t next = 0;
  for (auto _ : state) {
    const auto status = SaveDecoder::DecodeInto(files[next], record.Fields());
    if (status.outcome != SaveDecoder::Outcome::Record) state.SkipWithError(status.reason.c_str());
    benchmark::DoNotOptimize(record.coins);
    benchmark::ClobberMemory();
    next ^= 1;
  }
  if (!(record == Record(full) || record == moved)) state.SkipWithError("the reload read other values");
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
  benchmark::RegisterBenchmark("reload/fresh", Reload, false)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("reload/full", Reload, true)->Unit(benchmark::kNanosecond);
  benchmark::RegisterBenchmark("save/ValueSave", ValueSave)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::RegisterBenchmark("save/plain_fsync_write", PlainFsyncWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
