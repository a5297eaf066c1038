// The on-screen notice shown, above every scene, while the save file cannot be kept on disk.
#pragma once

#include <engine/Engine.h>

#include <array>
#include <string_view>

// Sits on one object kept across scenes. Every frame it asks the files
// service whether the save is standing on a fault and shows a strip with the
// reason in the player's language; the strip takes no taps, so the game stays
// playable under it, and it goes as soon as a write reaches the disk again.
class StorageNotice : public engine::Component {
 public:
  static constexpr int kLanguages = 7;
  // The strip: full canvas width, one line of text this tall, inset at both sides.
  // 44 px: the gap the play scene leaves between its tiles and its bottom bar.
  static constexpr float kHeight = 44;
  static constexpr float kTextMargin = 20;
  static constexpr int kFontSize = 28;
  using Texts = std::array<std::u16string_view, kLanguages>;
  static const Texts m_storageFull;
  static const Texts m_storageRefused;
  static const Texts m_saveUnreadable;

  // Builds the kept notice object (once per engine) and returns its component.
  static StorageNotice* Create(engine::Engine& engine);
  // The text for a fault, in language `language` (English outside 0..6).
  static std::u16string_view TextFor(engine::StorageFault::Kind kind, int language);

  engine::Ref<engine::Object> strip;
  engine::Ref<engine::Text> message;

 protected:
  void Update() override;
};
