// A level's words and photos from the resource store; the tile pool loads through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <engine/Resources.h>

class LevelContent {
 public:
  LevelContent(const engine::Resources& resources, int levelIndex);

  // "Level_" + n + "/text/", "Level_" + n + "/image/" and the level's picture "Level_" + n + "/image/1".
  static std::string TextFolder(int level);
  static std::string ImageFolder(int level);
  static std::string PicturePath(int level);
  // The picture the level select shows for a level, or null.
  static engine::PictureRef LevelPicture(const engine::Resources& resources, int level);

  // A stored word file as plain text: decoded, then unscrambled with `key`.
  static std::u16string PlainText(std::string_view storedBytes, std::uint16_t key);

  // Appends the level's words of one language to `textingame`: `langkey` is
  // that language's short key; its long key is the one at the same index.
  // Word files are taken in the store's order, lines in file order.
  void LoadTextFromREesources(std::u16string_view langkey);
  // Sets `imageingame` to every photo of the level, in the store's order, so
  // that photo i pairs with word i.
  void LoadImageFromResources();

  int levelIndex;
  std::vector<std::u16string> textingame;
  std::vector<engine::PictureRef> imageingame;

 private:
  const engine::Resources& resources;
};
