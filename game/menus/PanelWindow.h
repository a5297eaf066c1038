// What the game's dialogs share: clips named after the dialog, closing, and the dialog's own click sound.
#pragma once

#include <string>

#include <engine/Engine.h>

class SaveValue;

namespace panel {

// Plays `<root name><suffix>` ("RatePanel_close") on the first animation on the root or below it.
void PlayClip(engine::Object* root, const std::string& suffix);
// The dialog sound: reloads the record and, with sound on, plays the audio
// source on the dialog's root itself.
void PlaySound(engine::Object* root, SaveValue& saves);
// An app-store page: the store address, `path`, and the query key `id`, URL-encoded.
std::string StoreUrl(const std::string& storeAddress, const std::string& path, const std::string& id);
// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
std::string UrlEncode(const std::string& text);

}  // namespace panel
