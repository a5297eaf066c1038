// Small builders the scene files share: panels, labels, buttons and clips.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <engine/Engine.h>

namespace scenekit {

// Where the game's own assets live (sounds, icons).
struct GameAssets {
  std::filesystem::path root;
  engine::AudioClipRef Sound(const std::string& name) const;
  engine::PictureRef Picture(const std::string& name) const;
};

// The strip at the bottom of the canvas that the advert banner takes (the
// standard 50 dp banner at 2.625 canvas px per dp, rounded up); the play
// scene keeps its controls above it.
inline constexpr float kBannerStripHeight = 132;

// Fit groups (engine::Text::fitGroup): the labels of one grid share a size.
namespace fitgroups {
inline constexpr int kLevelCells = 1;
inline constexpr int kLanguageButtons = 2;
}  // namespace fitgroups

// The game's palette. Text colours are chosen against the faces they sit on
// (at least 4.5:1, checked by the screen audit test).
namespace colors {
inline constexpr engine::Color kBackground = engine::Color::Bytes(24, 36, 64);
inline constexpr engine::Color kBar = engine::Color::Bytes(15, 24, 46);
inline constexpr engine::Color kText = engine::Color::Bytes(255, 255, 255);
inline constexpr engine::Color kMuted = engine::Color::Bytes(170, 186, 220);
inline constexpr engine::Color kTileEdge = engine::Color::Bytes(122, 52, 0);
inline constexpr engine::Color kTileFace = engine::Color::Bytes(181, 84, 0);
inline constexpr engine::Color kTileShadow = engine::Color::Bytes(96, 40, 0);
inline constexpr engine::Color kSlot = engine::Color::Bytes(236, 240, 250);
// The card under a photo, and the outline drawn around the picture's shape on it.
inline constexpr engine::Color kBackdrop = kSlot;
inline constexpr engine::Color kOutline = engine::Color::Bytes(30, 40, 70, 150);
inline constexpr engine::Color kSlotText = engine::Color::Bytes(30, 40, 70);
inline constexpr engine::Color kAccent = engine::Color::Bytes(22, 122, 64);
// Secondary buttons (LATER, the close cross) and the bottom bar's buttons.
inline constexpr engine::Color kButton = engine::Color::Bytes(60, 78, 122);
// The answer row's band: red after a wrong row, green after a right one.
inline constexpr engine::Color kWrong = engine::Color::Bytes(200, 30, 40);
// A price the player cannot pay, on the dark price plate.
inline constexpr engine::Color kShortPrice = engine::Color::Bytes(255, 110, 110);
inline constexpr engine::Color kOfferOff = engine::Color::Bytes(205, 210, 222);
inline constexpr engine::Color kCoin = engine::Color::Bytes(255, 204, 51);
inline constexpr engine::Color kDim = engine::Color::Bytes(0, 0, 0, 170);
inline constexpr engine::Color kDialog = engine::Color::Bytes(250, 250, 255);
inline constexpr engine::Color kDialogText = engine::Color::Bytes(30, 40, 70);
}  // namespace colors

engine::Object* Panel(engine::Object* parent, const std::string& name, engine::RectTransform rect, engine::Color color,
                      bool blocksTaps = false);
engine::Text* Label(engine::Object* parent, const std::string& name, engine::RectTransform rect,
                    const std::u16string& text, int size, engine::Color color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = false);
// A picture that does not take taps, kept to its aspect inside `rect`.
engine::Object* Icon(engine::Object* parent, const std::string& name, engine::RectTransform rect,
                     const engine::PictureRef& picture);
// A coloured panel with a centred caption and a button running `onTap`.
engine::Button* TextButton(engine::Object* parent, const std::string& name, engine::RectTransform rect,
                           const std::u16string& caption, engine::Color face, engine::Color textColor, int size,
                           std::function<void()> onTap);

// The on-screen back control (a window or a browser may have no back key):
// a tap does what the back key does on this screen.
engine::Object* BackButton(engine::Object* parent, const GameAssets& assets, engine::RectTransform rect);

// Gives a fixed-size panel rounded corners: its image becomes the white
// rounded face of its size ("round-420x140", made by tools/assets/make_shapes.py),
// tinted by the panel's colour. A size without a face keeps square corners.
engine::Object* Round(engine::Object* panel, const GameAssets& assets);
// The rounded face for a size, or none when the game has no face of that size.
engine::PictureRef RoundFace(engine::Vec2 size, const GameAssets& assets);
// Rounds every fixed-size button under `root` (see Round).
void RoundButtons(engine::Object* root, const GameAssets& assets);

// A column of blocks top to bottom, as a table: each block's path, height and
// the gap above it at the reference screen (1920 high). Placed in a band of
// any height, blocks keep their heights and widths; the gaps grow or shrink
// together, the gap above the first at least `minLead`.
struct ColumnBlock {
  const char* path;
  float height;
  float gapAbove;
};
struct ColumnSpec {
  const ColumnBlock* blocks;
  size_t count;
  float gapBelow;  // under the last block, at the reference screen
};
void PlaceColumn(engine::Object& root, const ColumnSpec& column, float centreX, float top, float bottom,
                 float minLead = 0);
// Moves an object so that its centre is at `centre` (canvas units), keeping its size.
void PlaceCentred(engine::Object* o, engine::Vec2 centre);
// Runs `place` on the scene now and again at once on every resize or rotation.
void PlaceOnEveryScreen(engine::Object& root, std::function<void(engine::Object& scene, const engine::Screen&)> place);

// A dark outline around a picture's shape: its silhouette drawn `shift`
// canvas units off each way, as children of `under`, which is drawn before the
// picture. A pale picture stands out from a pale card, and a dark one has the
// card around it. Returns the silhouettes (at `alpha` of the outline's own),
// which take the picture wherever it is set.
std::vector<engine::Image*> AddOutline(engine::Object* under, float shift, float alpha, bool preserveAspect = false);

// Clip builders.
struct TrackSpec {
  std::string target;
  engine::TrackProperty property;
  std::initializer_list<engine::Keyframe> keys;
};
engine::ClipRef Clip(const std::string& name, std::initializer_list<TrackSpec> tracks, float length = 0,
                     bool loop = false);
// The same from tracks made in a loop.
engine::ClipRef ClipOf(const std::string& name, std::vector<engine::Track> tracks, float length = 0, bool loop = false);
engine::ClipRef ClipWithEvent(const std::string& name, std::initializer_list<TrackSpec> tracks, float eventTime,
                              std::string eventName, std::function<void(engine::Object&)> action);

}  // namespace scenekit
