// The resource store: a folder of assets addressed by path without extension.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

// A text asset: its name (file name without extension) and its bytes.
struct TextAsset {
  std::string name;
  std::string bytes;
};

// A picture asset. The engine only knows where it lives; the front end decodes
// it when it is drawn.
struct Picture {
  std::string name;
  std::filesystem::path file;
};
using PictureRef = std::shared_ptr<const Picture>;

struct AudioClip {
  std::string name;
  std::filesystem::path file;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Natural name order: digit runs compare as numbers, so 2 comes before 10.
bool NaturalLess(const std::string& a, const std::string& b);

class Resources {
 public:
  Resources(std::filesystem::path root, Log& log);

  const std::filesystem::path& Root() const { return root; }
  Log& GetLog() const { return log; }
  void SetRoot(std::filesystem::path newRoot) { root = std::move(newRoot); }

  // All text assets directly in `folder` (e.g. "Level_3/text/"), in natural
  // name order. A folder that does not exist gives an empty list.
  std::vector<TextAsset> LoadAllText(const std::string& folder) const;
  // Whether `folder` holds any text asset; lists the folder, reads nothing.
  bool HasTextAssets(const std::string& folder) const;
  // All pictures directly in `folder`, in natural name order.
  std::vector<PictureRef> LoadAllPictures(const std::string& folder) const;
  // One picture by path without extension ("Level_3/image/1"), or null.
  PictureRef LoadPicture(const std::string& path) const;
  // One sound by path without extension, or null.
  AudioClipRef LoadAudio(const std::string& path) const;

  static bool IsTextFile(const std::filesystem::path& p);
  static bool IsPictureFile(const std::filesystem::path& p);
  static bool IsAudioFile(const std::filesystem::path& p);

 private:
  std::vector<std::filesystem::path> ListFolder(const std::string& folder, bool (*accept)(const std::filesystem::path&)) const;
  std::filesystem::path FindAsset(const std::string& path, bool (*accept)(const std::filesystem::path&)) const;

  std::filesystem::path root;
  Log& log;
};

}  // namespace engine
