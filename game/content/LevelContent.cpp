// Loading a level's words and photos from the resource store.
#include "content/LevelContent.h"

#include <engine/Log.h>
#include <settings/BuildSettings.h>

#include "state/Translation.h"
#include "content/StartOperation.h"
#include "content/WordFile.h"

// Builds folder names from a level number and reads that level's words and pictures out of the
// resource store. Text passes through PlainText and a language filter into textingame, while
// pictures go straight into imageingame. Only a reference to the store is kept, so the store must
// outlive the object.
LevelContent::LevelContent(const engine::Resources& r, int level) : levelIndex(level), resources(r) {}

std::string LevelContent::TextFolder(int level) { return "Level_" + std::to_string(level) + "/text/"; }
std::string LevelContent::ImageFolder(int level) { return "Level_" + std::to_string(level) + "/image/"; }
std::string LevelContent::PicturePath(int level) { return "Level_" + std::to_string(level) + "/image/1"; }

engine::PictureRef LevelContent::LevelPicture(const engine::Resources& r, int level) {
  return r.LoadPicture(PicturePath(level));
}

// Decoding has to come first, because the key applies to UTF-16 units and not to bytes.
std::u16string LevelContent::PlainText(std::string_view storedBytes, std::uint16_t key) {
  return StartOperation::Preobras(WordFile::Decode(storedBytes), key);
}

void LevelContent::LoadTextFromREesources(std::u16string_view langkey) {
  std::u16string_view longKey;
  for (int i = 0; i < Translation::kLanguageCount; ++i) {
    if (Translation::langKey[i] == langkey) longKey = Translation::langKey2[i];
  }
  for (const engine::TextAsset& asset : resources.LoadAllText(TextFolder(levelIndex))) {
    std::u16string plain = PlainText(asset.bytes, settings::kContentScrambleKey);
    for (std::u16string& word : WordFile::Words(plain, langkey, longKey)) {
      if (word.size() > static_cast<size_t>(Translation::kMaxWordLength)) {
        // No tile pool holds it, and building one would cost time and memory
        // in proportion. Its place stays, empty, so that word i still pairs
        // with photo i and with the save's entry i; the level plays without it.
        resources.GetLog().Error("LevelContent: " + TextFolder(levelIndex) + asset.name + ": a word of " +
                                 std::to_string(word.size()) + " characters, more than the " +
                                 std::to_string(Translation::kMaxWordLength) +
                                 " the tile pool holds; the level is played without it");
        word.clear();
        word.shrink_to_fit();
      }
      textingame.push_back(std::move(word));
    }
  }
}

void LevelContent::LoadImageFromResources() { imageingame = resources.LoadAllPictures(ImageFolder(levelIndex)); }
