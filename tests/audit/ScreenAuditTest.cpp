// The screen audit: opens every scene and dialog in each of the seven languages
// on the shipped level pack and checks, from the scene tree, what a player sees:
// the contrast of each visible label against what is drawn under it, the size
// of every control, labels whose measured text does not fit their box, and
// characters the font lacks (the desktop's TTFs and the page's cut WOFF2s). A finding names the screen, the language, the
// object's path and the figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include <frontend/PngImage.h>
#include <frontend/TextMeasure.h>

#include <engine/ScrollView.h>
#include <engine/Unicode.h>

#include "AuditColour.h"
#include "AuditShapes.h"
#include "FontCoverage.h"
#include "PlayHarness.h"
#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "board/ButtonEmptyPrefab.h"
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"
#include "scenes/LevelSelectScene.h"
#include "state/SceneIndex.h"

using engine::Color;
using engine::Object;

namespace {

// The smallest control a thumb hits reliably: 48 dp, 126 canvas px on a
// phone (2.625 px per dp, a canvas unit per pixel).
constexpr float kMinControlDp = 48;
constexpr double kTextContrast = 4.5;
constexpr double kLargeTextContrast = 3.0;
constexpr int kLargeText = 72;  // canvas px

using audit::Contrast;
using audit::Luminance;
using audit::Over;
std::string Hex(const Color& c) {
  char buf[8];
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}
std::string Figure(double v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Names from the scene root, `Name[k]` for the k-th of several children so called.
std::string PathOf(Object* o) {
  std::string path;
  for (; o && o->Parent(); o = o->Parent()) {
    Object* parent = o->Parent();
    int index = 0, same = 0;
    for (size_t k = 0; k < parent->ChildCount(); ++k) {
      Object* sib = parent->GetChild(k);
      if (sib->Name() != o->Name()) continue;
      if (sib == o) index = same;
      ++same;
    }
    std::string part = o->Name() + (same > 1 ? "[" + std::to_string(index) + "]" : "");
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

bool Visible(Object& o) {
  const engine::Vec2 s = o.LossyScale();
  const engine::Rect r = o.CanvasRect();
  return s.x != 0 && s.y != 0 && r.w > 0 && r.h > 0;
}

// Scrolled out of its window, whole or in part: the scene's own panels cover
// it there, and it is judged when a scroll brings it into view.
bool OutOfView(const Object& o) {
  for (const Object* a = o.Parent(); a; a = a->Parent()) {
    if (auto* view = a->GetComponent<engine::ScrollView>(); view && !view->InView(o)) return true;
  }
  return false;
}

struct Drawn {
  Object* object;
  engine::Rect rect;
  Color color;
  bool picture;
};

const char* kLanguageNames[] = {"English", "Français", "Русский", "Español", "Português", "Deutsch", "Italiano"};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  constexpr float kTouching = 0.5f;  // rectangles that share an edge do not overlap
  return a.x + kTouching < b.x + b.w && b.x + kTouching < a.x + a.w && a.y + kTouching < b.y + b.h &&
         b.y + kTouching < a.y + a.h;
}
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  constexpr float kSlack = 0.5f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}
bool IsUnder(const Object* o, const Object* ancestor) {
  for (const Object* p = o; p; p = p->Parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

}  // namespace

class ScreenAudit : public PlayHarness, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void SetUp() override {
    E().SetScreenSize(GetParam().width, GetParam().height);
    E().SetSafeArea(GetParam().insets);
    // 48 dp in canvas units on this device.
    minControl = kMinControlDp * GetParam().pxPerDp / (GetParam().width / E().GetScreen().CanvasSize().x);
    std::string error;
    ASSERT_TRUE(measure.Load(PW_ASSETS_DIR, error)) << error;
    webFonts = FontCoverage::Open(std::vector<std::string>{PW_WEB_FONTS "/DejaVuSans.woff2", PW_WEB_FONTS "/DejaVuSans-Bold.woff2"}, &error);
    ASSERT_TRUE(webFonts) << error;
    E().resources.SetRoot(PW_PACK_DIR);
    // The game's own advert stand-in, so that the banner, the video button and
    // the full-screen adverts are on the screens as a player sees them.
    E().ads.Install(std::make_unique<LocalAds>(E(), LocalAds::Fill::Always));
  }
  bool KeptShown(const std::string& path) {
    Object* o = E().KeptRoot()->FindPath(path);
    return o && o->ActiveInHierarchy();
  }

  // Every finding on the screen as it is now.
  void Check(const std::string& screen) {
    const std::string where = screen + " [" + kLanguageNames[language] + "] ";
    E().EnsureLayout();
    std::vector<Drawn> drawn;
    std::vector<Object*> labels;
    std::vector<size_t> labelAt;  // how many images were drawn before each label
    size_t covered = 0;           // labels before this index lie under a full-screen blocker
    E().VisitDrawOrder([&](Object& o) {
      if (!Visible(o)) return;
      if (auto* img = o.GetComponent<engine::Image>()) {
        // A rounded face is a white shape: what shows is its tint.
        const bool shape = img->picture && img->picture->file.stem().string().rfind("round-", 0) == 0;
        if (img->picture && !std::filesystem::exists(img->picture->file)) {
          findings.push_back(where + PathOf(&o) + ": the picture " + img->picture->file.filename().string() + " is missing");
        }
        drawn.push_back({&o, o.CanvasRect(), img->color, img->picture && !shape});
        const engine::Rect r = o.CanvasRect();
        // A full-screen blocker drawn later (a dialog's dim, the zoom) puts what lies under it out of play.
        const engine::Vec2 canvas = E().GetScreen().CanvasSize();
        if (img->raycastTarget && r.w >= canvas.x && r.h >= canvas.y) covered = labels.size();
      }
      if (OutOfView(o)) return;
      if (auto* t = o.GetComponent<engine::Text>(); t && !t->text.empty() && t->color.a > 0.01f) {
        labels.push_back(&o);
        labelAt.push_back(drawn.size());
      }
      if (auto* b = o.GetComponent<engine::Button>(); b && b->interactable && !o.GetComponent<ButtonEmptyPrefab>()) {
        const engine::Rect r = o.CanvasRect();
        // Only what a tap can reach: covered or clear full-screen catchers are not controls.
        if (E().HitTest(r.Center()) != &o) return;
        if (r.w < minControl || r.h < minControl) {
          findings.push_back(where + PathOf(&o) + ": control " + Figure(r.w) + " x " + Figure(r.h) +
                             " canvas px, under " + Figure(minControl));
        }
        controls.push_back(&o);
      }
    });
    for (size_t i = covered; i < labels.size(); ++i) CheckLabel(where, *labels[i], drawn, labelAt[i], labels, i);
    CheckPlacement(where);
    for (size_t k = 0; k < drawn.size(); ++k) {
      if (drawn[k].picture && IsIcon(*drawn[k].object)) CheckIconGround(where, drawn, k);
    }
    // The current photo's ring is a state cue: at least 3:1 against the ground around it.
    for (size_t k = 0; k < drawn.size(); ++k) {
      if (drawn[k].object->Name() != "CurrentFrame") continue;
      const engine::Rect ring = drawn[k].rect;
      const engine::Vec2 outside{ring.x - 1, ring.y + ring.h / 2};
      Color around = Color::Black();
      for (size_t j = 0; j < k; ++j) {
        if (!drawn[j].picture && drawn[j].rect.Contains(outside)) around = Over(drawn[j].color, around);
      }
      const Color cue = Over(drawn[k].color, around);
      if (Contrast(cue, around) < kLargeTextContrast) {
        findings.push_back(where + PathOf(drawn[k].object) + ": the current-photo ring is " +
                           Figure(Contrast(cue, around)) + ":1 against " + Hex(around) + ", under 3.00:1");
      }
      ++cues;
    }
    ++screens;
  }

  // The controls a tap reaches: inside the safe area, clear of the banner, none over another.
  void CheckPlacement(const std::string& where) {
    const engine::Rect safe = E().GetScreen().SafeRect();
    Object* banner = E().KeptRoot()->FindPath("AdBanner");
    const bool bannerShown = banner && banner->ActiveInHierarchy();
    for (size_t i = 0; i < controls.size(); ++i) {
      Object* o = controls[i];
      const engine::Rect r = o->CanvasRect();
      if (!Inside(r, safe)) findings.push_back(where + PathOf(o) + ": control outside the safe area");
      if (bannerShown && !IsUnder(o, banner) && Overlap(r, banner->CanvasRect())) {
        findings.push_back(where + PathOf(o) + ": control under the banner");
      }
      for (size_t j = i + 1; j < controls.size(); ++j) {
        Object* other = controls[j];
        if (IsUnder(o, other) || IsUnder(other, o)) continue;
        if (Overlap(r, other->CanvasRect())) findings.push_back(where + PathOf(o) + " overlaps " + PathOf(other));
      }
    }
    controls.clear();
  }

  void CheckLabel(const std::string& where, Object& o, const std::vector<Drawn>& drawn, size_t before,
                  const std::vector<Object*>& labels, size_t self) {
    const auto& t = *o.GetComponent<engine::Text>();
    const std::string path = PathOf(&o);
    const engine::Rect r = o.CanvasRect();
    const engine::Vec2 scale = o.LossyScale();
    const float w = r.w / std::fabs(scale.x), h = r.h / std::fabs(scale.y);

    const std::u16string missing = measure.Missing(t.text);
    if (!missing.empty()) findings.push_back(where + path + ": the font has no glyph for '" + engine::Utf16ToUtf8(missing) + "'");
    std::u16string missingOnPage;
    for (size_t i = 0; i < t.text.size();) {
      const size_t at = i;
      const char32_t c = engine::NextUtf16(t.text.data(), i, t.text.size());
      if (!engine::IsWhiteSpace(c) && !webFonts->HasGlyph(c)) missingOnPage.append(t.text, at, i - at);
    }
    if (!missingOnPage.empty()) {
      findings.push_back(where + path + ": the page's font cut has no glyph for '" + engine::Utf16ToUtf8(missingOnPage) + "'");
    }

    const int size = measure.FitSize(t.text, t.fontSize, t.bold, w, h, t.wrap);
    const frontend::TextExtent e = measure.Measure(t.text, size, t.bold, t.wrap ? static_cast<int>(w) : 0);
    if (e.width > w + 0.5f || e.height > h + 0.5f) {
      findings.push_back(where + path + ": text " + std::to_string(e.width) + " x " + std::to_string(e.height) +
                         " at size " + std::to_string(size) + " overflows its box " + Figure(w) + " x " + Figure(h));
    }

    // A drop shadow is the same text drawn under the label: decoration, not a label of its own.
    for (size_t k = self + 1; k < labels.size(); ++k) {
      Object* other = labels[k];
      if (other->Parent() == o.Parent() && other->GetComponent<engine::Text>()->text == t.text) return;
    }

    // The ink sits where the alignment puts the measured text; sample its middle and both ends.
    const float inkW = std::min(static_cast<float>(e.width) * std::fabs(scale.x), r.w);
    const float inkH = std::min(static_cast<float>(e.height) * std::fabs(scale.y), r.h);
    const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    const float x0 = col == 0 ? r.x : col == 2 ? r.x + r.w - inkW : r.x + (r.w - inkW) / 2;
    const float y0 = row == 0 ? r.y : row == 2 ? r.y + r.h - inkH : r.y + (r.h - inkH) / 2;
    const engine::Vec2 samples[] = {{x0 + inkW / 2, y0 + inkH / 2}, {x0 + inkW * 0.1f, y0 + inkH / 2},
                                    {x0 + inkW * 0.9f, y0 + inkH / 2}};
    const double needed = size * std::fabs(scale.y) >= kLargeText ? kLargeTextContrast : kTextContrast;
    double worst = 100;
    Color worstFg, worstBg;
    for (engine::Vec2 p : samples) {
      Color under = Color::Black();
      bool onPicture = false;
      for (size_t k = 0; k < before; ++k) {
        if (!drawn[k].rect.Contains(p)) continue;
        if (drawn[k].picture) {
          onPicture = drawn[k].color.a > 0.5f;
          continue;
        }
        under = Over(drawn[k].color, under);
        onPicture = onPicture && drawn[k].color.a < 0.5f;
      }
      if (onPicture) {
        findings.push_back(where + path + ": a label drawn on a picture, whose colours cannot be judged");
        return;
      }
      Color fg = Over(t.color, under);
      // Panels drawn over the label (a dimming veil) darken the letters and their ground alike.
      for (size_t k = before; k < drawn.size(); ++k) {
        if (drawn[k].picture || !drawn[k].rect.Contains(p)) continue;
        fg = Over(drawn[k].color, fg);
        under = Over(drawn[k].color, under);
      }
      const double c = Contrast(fg, under);
      if (c < worst) {
        worst = c;
        worstFg = fg;
        worstBg = under;
      }
    }
    if (worst < needed) {
      findings.push_back(where + path + " \"" + engine::Utf16ToUtf8(t.text) + "\": contrast " + Figure(worst) + ":1 (" +
                         Hex(worstFg) + " on " + Hex(worstBg) + "), under " + Figure(needed) + ":1");
    }
  }

  // The interface's own pictures (not the level photos, not the rounded faces).
  static bool IsIcon(Object& o) {
    const auto& file = o.GetComponent<engine::Image>()->picture->file;
    return file.parent_path() == std::filesystem::path(PW_ASSETS_DIR) / "images";
  }
  const frontend::RgbaImage& Art(const std::filesystem::path& file) {
    auto it = art.find(file);
    if (it != art.end()) return it->second;
    frontend::RgbaImage image;
    std::string error;
    if (!frontend::ReadPng(file, image, error)) ADD_FAILURE() << error;
    return art.emplace(file, std::move(image)).first->second;
  }

  // An icon is drawn on transparent ground: its corners on screen are not
  // opaque white unless the art itself is opaque there. A backing square
  // behind the picture shows as white corners: a light panel the icon is
  // built on, or one that hugs it. The face of the control the icon sits on
  // (a slot's padlock, the video offer's coin) is that control, and a wide
  // card a coin passes over on its way to the counter is not the coin's
  // ground; both count under it only as a colour.
  void CheckIconGround(const std::string& where, const std::vector<Drawn>& drawn, size_t k) {
    Object& o = *drawn[k].object;
    const auto& img = *o.GetComponent<engine::Image>();
    const frontend::RgbaImage& pic = Art(img.picture->file);
    if (pic.width == 0 || pic.height == 0) return;
    ++icons;
    engine::Rect r = drawn[k].rect;
    if (img.preserveAspect) {
      const float s = std::min(r.w / static_cast<float>(pic.width), r.h / static_cast<float>(pic.height));
      const float w = static_cast<float>(pic.width) * s, h = static_cast<float>(pic.height) * s;
      r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    }
    auto backing = [&](const Drawn& under) {
      for (Object* a = o.Parent(); a; a = a->Parent()) {
        if (a == under.object) return a->GetComponent<engine::Button>() == nullptr;
      }
      return under.rect.w <= 1.5f * r.w && under.rect.h <= 1.5f * r.h;
    };
    const struct {
      float x, y;
      int px, py;
    } corners[] = {{r.x + 1, r.y + 1, 0, 0},
                   {r.x + r.w - 1, r.y + 1, pic.width - 1, 0},
                   {r.x + 1, r.y + r.h - 1, 0, pic.height - 1},
                   {r.x + r.w - 1, r.y + r.h - 1, pic.width - 1, pic.height - 1}};
    Color seen;
    for (const auto& c : corners) {
      const uint8_t* px = &pic.pixels[(static_cast<size_t>(c.py) * static_cast<size_t>(pic.width) + static_cast<size_t>(c.px)) * 4];
      if (px[3] >= 230) return;  // the art is opaque in this corner: what shows there is the art
      Color ground = Color::Black();
      bool white = false;
      for (size_t j = 0; j < k; ++j) {
        if (drawn[j].picture || !drawn[j].rect.Contains({c.x, c.y})) continue;
        ground = Over(drawn[j].color, ground);
        white = backing(drawn[j]) && drawn[j].color.a >= 0.9f && ground.r >= 0.9f && ground.g >= 0.9f &&
                ground.b >= 0.9f;
      }
      const Color artColor{px[0] / 255.0f * img.color.r, px[1] / 255.0f * img.color.g, px[2] / 255.0f * img.color.b,
                           px[3] / 255.0f * img.color.a};
      seen = Over(artColor, ground);
      if (!white || seen.r < 0.9f || seen.g < 0.9f || seen.b < 0.9f) return;
    }
    findings.push_back(where + PathOf(&o) + ": the icon " + img.picture->file.filename().string() +
                       " sits on an opaque white ground (" + Hex(seen) + " at its corners)");
  }

  // From the top of the level select to its bottom a page at a time, each page
  // checked; every cell must have been in view whole on one of them.
  void CheckEveryLevelCell() {
    Object* grid = Root()->FindPath("LevelGrid");
    ASSERT_NE(grid, nullptr);
    auto* view = grid->GetComponent<engine::ScrollView>();
    ASSERT_NE(view, nullptr);
    std::set<const Object*> seen;
    E().input.PushKey(engine::Key::Home);
    for (int page = 0;; ++page) {
      RunSeconds(0.5);
      ASSERT_LT(page, 100) << "the page key never reached the bottom";
      ASSERT_FALSE(view->Moving());
      for (size_t k = 0; k < grid->ChildCount(); ++k) {
        if (view->InView(*grid->GetChild(k))) seen.insert(grid->GetChild(k));
      }
      Check("level select, page " + std::to_string(page + 1));
      ++pages;
      if (view->Offset() >= view->MaxOffset()) break;
      E().input.PushKey(engine::Key::PageDown);
    }
    EXPECT_EQ(seen.size(), grid->ChildCount()) << "cells never in view whole";
  }

  // Opens a menu scene over a fresh record in which `language` has completed `reached` levels.
  void OpenMenu(int scene, int lang, int reached, int stored) {
    Translation::languageindex = lang;
    SaveValue record(E());
    record.lanindex = stored;
    record.progress_ended_levels[static_cast<size_t>(lang)] = reached;
    record.ValueSave();
    scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
    E().scenes.LoadScene(scene);
    RunSeconds(1);
  }

  CreateButtonWithImage* Board() { return Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>(); }
  Object* PhotoOf(int word) {
    for (auto& r : Board()->imageObj) {
      if (auto* ic = r->GetComponent<ImageComponents>(); ic && ic->index == word) return ic->image->GameObject();
    }
    return nullptr;
  }

  frontend::TextMeasure measure;
  std::unique_ptr<FontCoverage> webFonts;  // both cuts: a glyph counts when each has it
  int language = 0;  // of the screens being checked (the language menu has none stored yet)
  std::vector<std::string> findings;
  std::vector<Object*> controls;  // of the screen being checked
  float minControl = 126;  // canvas units, for the shape under test
  int screens = 0;
  int pages = 0;  // of the level select, beyond the screen it opens on
  int cues = 0;
  int icons = 0;
  std::map<std::filesystem::path, frontend::RgbaImage> art;
};

TEST_P(ScreenAudit, EveryScreenAndDialogInEveryLanguageIsReadableTappableAndFits) {
  for (language = 0; language < 7; ++language) {
    SCOPED_TRACE(kLanguageNames[language]);
    // The first start: no language stored yet.
    OpenMenu(sceneindex::kLanguageMenu, language, 0, SaveValue::kNoLanguage);
    ASSERT_EQ(E().scenes.ActiveSceneIndex(), sceneindex::kLanguageMenu);
    Check("language menu");
    OpenMenu(sceneindex::kHome, language, 3, language);
    Check("home screen");
    // Every level done: the reset offer shows, and its confirmation.
    const int levels = scenes::LevelCount(E().resources);
    OpenMenu(sceneindex::kHome, language, levels, language);
    ASSERT_TRUE(TapPath("ResetButton"));
    RunSeconds(0.5);
    ASSERT_TRUE(DialogOpen("ResetProgressPanel"));
    Check("reset dialog");

    // The level select with completed levels, the level in progress and locked ones,
    // as it opens and then page by page (the keyboard's page key), until every cell was seen whole.
    OpenMenu(sceneindex::kLevelSelect, language, 3, language);
    Check("level select");
    CheckEveryLevelCell();

    // The first level opens with the rules.
    Open(0, language);
    ASSERT_TRUE(DialogOpen("ReglasPanel"));
    Check("rules dialog");
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
    Check("play scene");
    // The banner, and the video button once a video has been ready for a while.
    RunSeconds(AdMAnager::kVideoButtonDelay + LocalAds::kLoadDelay + 0.5);
    ASSERT_TRUE(KeptShown("AdBanner"));
    ASSERT_TRUE(DialogOpen("BottomBar/ADSButton"));
    Check("play scene, banner and video offer");
    ASSERT_TRUE(TapPath("BottomBar/ADSButton"));
    RunSeconds(1);
    ASSERT_TRUE(KeptShown("AdVideo"));
    Check("rewarded video");
    E().input.PushBackKey();  // ends the video early
    RunSeconds(0.5);
    ASSERT_FALSE(KeptShown("AdVideo"));
    AdMAnager::instance.Get()->ShowFullScreen();
    RunSeconds(LocalAds::kInterstitialCloseDelay + 0.5);
    ASSERT_TRUE(KeptShown("AdInterstitial"));
    Check("interstitial");
    E().input.PushBackKey();  // closes it once it can be closed
    RunSeconds(0.5);
    ASSERT_FALSE(KeptShown("AdInterstitial"));
    ASSERT_TRUE(Spell(Word().substr(0, 1)));  // words have two letters at least: the row stays open
    RunSeconds(0.5);
    Check("play scene, a letter placed");

    ASSERT_TRUE(TapPath("BottomBar/HintButton"));
    RunSeconds(0.5);
    ASSERT_TRUE(DialogOpen("HintPanel"));
    Check("hint dialog");  // 100 coins: the reveal is offered, the removal is not affordable
    ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
    {
      SaveValue rich = Saved();
      rich.coins = 1000;
      rich.ValueSave();
    }
    ASSERT_TRUE(TapPath("BottomBar/HintButton"));
    RunSeconds(0.5);
    ASSERT_TRUE(Dismiss("HintPanel/Card/Offer1"));  // the removal, bought
    ASSERT_TRUE(TapPath("BottomBar/HintButton"));
    RunSeconds(0.5);
    ASSERT_TRUE(Root()->FindPath("HintPanel/Card/Offer1/Price/UsedIcon")->ActiveSelf());
    Check("hint dialog, a hint used");
    ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
    ASSERT_TRUE(Spell(Word().substr(0, 1)));  // the removal sent the placed letter back

    const int solved = Current();
    ASSERT_TRUE(Spell(Word().substr(1)));  // the rest of the word
    RunSeconds(0.5);
    ASSERT_TRUE(DialogOpen("LevelComletedPanel"));
    Check("word solved dialog");
    ASSERT_TRUE(Dismiss("LevelComletedPanel/Card/NextButton"));

    ASSERT_TRUE(Tap(PhotoOf(solved)));
    RunSeconds(1);
    Check("zoom of a solved photo");
    ASSERT_TRUE(Tap(Root()->FindPath("BigImagePanel")));
    RunSeconds(1);
    ASSERT_TRUE(Tap(PhotoOf(Current())));
    RunSeconds(1);
    Check("zoom");

    // The last open word of a level: solving it opens the rate dialog over the word-solved one.
    const int words = static_cast<int>(Pool()->textingame.size());
    std::vector<int> others;
    for (int k = 0; k < words; ++k) {
      if (k != Current()) others.push_back(k);
    }
    ReopenWithSolved(others);
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));  // the first level shows its rules on every opening
    SolveCurrent();
    RunSeconds(0.5);
    ASSERT_TRUE(DialogOpen("RatePanel"));
    Check("rate dialog");
  }
  EXPECT_EQ(screens, 7 * 16 + pages);
  EXPECT_GE(cues, 7 * 5) << "the play screens show the ring";
  EXPECT_GE(icons, 7 * 15) << "every screen shows icons whose ground is checked";
  std::ostringstream all;
  for (const auto& f : findings) all << f << "\n";
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << all.str();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenAudit, ::testing::ValuesIn(kAuditShapes),
                         [](const auto& param) { return std::string(param.param.name); });
