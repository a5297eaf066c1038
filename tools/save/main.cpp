// photowords-save: prints a save file as JSON, writes one from JSON, or checks that one decodes.
#include <CLI/CLI.hpp>
#include <engine/Files.h>
#include <engine/Log.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "SaveJson.h"
#include "progress/NrbfWriter.h"
#include "progress/SaveDecoder.h"
#include "progress/SavesXMLLogic.h"

namespace {

namespace fs = std::filesystem;

// The whole file within the save size bound the game reads, or nothing and why not.
std::optional<std::string> ReadFile(const std::string& path, std::string& why) {
  const size_t bound = SavesXMLLogic::kMaxFileSize;
  const std::string tooLarge = "the file is larger than " + std::to_string(bound) + " bytes, more than a save file can be";
  if (path == "-") {
    std::string bytes;
    char chunk[1 << 16];
    // The last read usually comes up short and fails, yet gcount still reports its bytes. For
    // 70000 bytes of input the loop takes 65536, then 4464, and ends when a read yields 0.
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
      bytes.append(chunk, static_cast<size_t>(std::cin.gcount()));
      // A stream has no size to ask for beforehand, so the bound is tested after each chunk, and
      // endless input is cut off at most one chunk past it.
      if (bytes.size() > bound) {
        why = tooLarge;
        return std::nullopt;
      }
    }
    // Reaching the end also puts the stream in a failed state; only bad() marks a real read error.
    if (std::cin.bad()) {
      why = "cannot read the file";
      return std::nullopt;
    }
    return bytes;
  }
  engine::Log log;
  log.SetCapture(true);
  engine::Files files(".", log);  // only reads; "." is there, so nothing is made
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // On an error file_size returns the largest possible value, so without the ec test a missing
  // file would be called too large. It goes on to ReadAll instead, which can supply the cause.
  if (!ec && size > bound) {
    why = tooLarge;
    return std::nullopt;
  }
  std::string cause;
  // The bound is passed again because the file can grow after its size was taken.
  std::optional<std::string> bytes = files.ReadAll(path, &cause, bound);
  if (!bytes) why = "cannot read the file" + (cause.empty() ? std::string() : ": " + cause);
  return bytes;
}

// Decodes the file, or prints why not and gives nothing.
std::optional<SavesValuesData> Decode(const std::string& path) {
  std::string why;
  const std::optional<std::string> bytes = ReadFile(path, why);
  if (!bytes) {
    std::cerr << path << ": " << why << "\n";
    return std::nullopt;
  }
  SaveDecoder::Result read = SaveDecoder::Decode(*bytes);
  if (read.outcome != SaveDecoder::Outcome::Record) {
    std::cerr << path << ": not a save file: " << read.reason << "\n";
    return std::nullopt;
  }
  // The explicit move is needed because a member of a local variable is not moved automatically on
  // return.
  return std::move(read.data);
}

int Show(const std::string& path) {
  const auto data = Decode(path);
  if (!data) return 1;
  std::cout << save_tool::ToJson(*data).dump(2) << "\n";
  return 0;
}

int Check(const std::string& path) {
  // Decode has already printed the reason, so only the exit code is left to set.
  if (!Decode(path)) return 1;
  std::cout << path << ": ok\n";
  return 0;
}

// The input is read, parsed and validated in full before the output path is touched, so bad JSON
// leaves an existing save file as it was. Only jsonPath treats "-" specially; as outPath it is an
// ordinary file name.
int Write(const std::string& jsonPath, const std::string& outPath) {
  std::string why;
  const std::optional<std::string> text = ReadFile(jsonPath, why);
  if (!text) {
    std::cerr << jsonPath << ": " << why << "\n";
    return 1;
  }
  // The last argument turns parse exceptions off; a syntax error then yields a discarded value,
  // tested next.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    std::cerr << jsonPath << ": not valid JSON\n";
    return 1;
  }
  std::string error;
  const SavesValuesData data = save_tool::FromJson(json, error);
  // After a failure data holds a fresh record, which looks valid, so the error text must be tested
  // before anything is written.
  if (!error.empty()) {
    std::cerr << jsonPath << ": " << error << "\n";
    return 1;
  }
  fs::path folder = fs::path(outPath).parent_path();
  // A bare name such as save.lexsav has an empty parent path, which is_directory would reject;
  // "out/save.lexsav" gives "out".
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::cerr << outPath << ": the folder " << folder.string() << " does not exist\n";
    return 1;
  }
  // The same atomic replace the game uses: a reader never sees half a file.
  engine::Log log;
  // Captured so that the log's own lines can be printed as the reason if the replacement fails.
  log.SetCapture(true);
  engine::Files files(folder, log);
  if (!files.ReplaceAtomic(outPath, NrbfWriter::Write(data))) {
    for (const auto& line : log.Lines()) std::cerr << line.text << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails (EFBIG) and is reported, rather than ending the tool.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"Shows, writes and checks Photo Words save files (save.lexsav)."};
  app.require_subcommand(1);
  // All three subcommands store their FILE here, which works because exactly one of them runs.
  std::string file;
  std::string jsonFile;

  CLI::App* show = app.add_subcommand("show", "Print the record of a save file as JSON");
  show->add_option("FILE", file, "Save file ('-' for standard input)")->required();
  CLI::App* write = app.add_subcommand("write", "Write a save file from JSON, as the game writes it");
  write->add_option("JSON", jsonFile, "JSON with the keys that show prints ('-' for standard input)")->required();
  write->add_option("FILE", file, "Save file to create or replace")->required();
  CLI::App* check = app.add_subcommand("check", "Exit 0 when the file decodes to a save record, 1 with the reason otherwise");
  check->add_option("FILE", file, "Save file ('-' for standard input)")->required();

  // Returns from main on a usage error or --help, before any file is opened.
  CLI11_PARSE(app, argc, argv);
  if (*show) return Show(file);
  if (*write) return Write(jsonFile, file);
  return Check(file);
}
