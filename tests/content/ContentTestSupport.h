// Helpers for the level-content tests: writing word files and reading results back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <settings/BuildSettings.h>

namespace content_test {

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// A plain UTF-8 text as the content tool would store it.
std::string Scrambled(std::string_view plainUtf8, std::uint16_t key = settings::kContentScrambleKey);

std::vector<std::string> ToUtf8(const std::vector<std::u16string>& words);

// Every file below `root`, relative path to bytes.
std::vector<std::pair<std::string, std::string>> Snapshot(const std::filesystem::path& root);

}  // namespace content_test
