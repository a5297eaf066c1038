// The level-content scramble and the content tool that scrambles a project's plain word files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <engine/Object.h>
#include <settings/BuildSettings.h>

class StartOperation : public engine::Component {
 public:
  static constexpr int kLevels = 60;         // levels 0 to 59
  static constexpr int kFilesPerLevel = 21;  // word files 0.txt to 20.txt

  // The scramble: every UTF-16 code unit exclusive-or the key, one by one.
  // Applying it twice gives the input back.
  static std::u16string Preobras(std::u16string_view str, std::uint16_t secretKey);
  static char16_t Operationc(char16_t character, std::uint16_t secretKey);

  // Scrambles, in place, the plain word files dataPath + "/Resources/Level_" +
  // n + "/text/" + m + ".txt" for levels 0 to 59 and files 0 to 20, logging
  // "done" after each level. Only a file whose lines are all key lines (or
  // empty) is scrambled, so a second run changes nothing; a file that already
  // unscrambles to key lines is reported and left as it is, and so is anything
  // else. Each rewrite replaces the file atomically. A read or write error ends
  // the run; the files rewritten before it stay rewritten.
  void StartCoding();

  std::uint16_t secretKey = settings::kContentScrambleKey;
  // The content project's data folder (the one holding "Resources").
  std::string dataPath;

  // What the last StartCoding did.
  struct Report {
    int scrambled = 0;
    int alreadyScrambled = 0;
    int refused = 0;       // left alone: not a word file, not UTF-8, too large, or the key cannot carry it
    bool stopped = false;  // a file error ended the run
  };
  Report lastRun;

 private:
  // Handles one existing word file; false on a file error.
  bool CodeFile(const std::string& path);
};
