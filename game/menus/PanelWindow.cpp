// What the game's dialogs share: clips named after the dialog, closing, and the dialog's own click sound.
#include "menus/PanelWindow.h"

#include <cctype>

#include "progress/SaveValue.h"

namespace panel {

void PlayClip(engine::Object* root, const std::string& suffix) {
  if (!root) return;
  if (auto* anim = root->GetComponentInChildren<engine::Animation>()) anim->Play(root->Name() + suffix);
}

// The reload picks up a sound setting that was saved through another SaveValue since this one was
// last read.
void PlaySound(engine::Object* root, SaveValue& saves) {
  saves.LoadSave();
  if (!saves.sound || !root) return;
  if (auto* source = root->GetComponent<engine::AudioSource>()) source->Play();
}

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned: a negative char would be invalid for isalnum and would index
  // hex out of range.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high four bits come first, then the low four: a space, 0x20, becomes "%20".
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string StoreUrl(const std::string& storeAddress, const std::string& path, const std::string& id) {
  // Trailing slashes are dropped because path brings its own leading one. Only id is encoded; path
  // goes in as given.
  std::string base = storeAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path + "?id=" + UrlEncode(id);
}

}  // namespace panel
