// The kept notice strip that tells the player, in their language, that progress is not reaching the disk.
#include "progress/StorageNotice.h"

#include <iterator>
#include <utility>

#include "scenes/PlayScene.h"
#include "scenes/SceneKit.h"
#include "state/SceneIndex.h"
#include "state/Translation.h"

using engine::StorageFault;

namespace {

constexpr const char* kObjectName = "StorageNotice";

// Where the strip sits in each scene, clear of its controls: in the play
// scene in the gap between the tile pool and the bottom bar (180 px, above
// the advert banner's strip), on the language
// menu at the top (its list of languages runs down to the bottom), elsewhere
// low on the screen. White on dark red is far above 4.5:1 contrast.
struct Placement {
  int32_t scene;   // a build index, or kAnyScene
  bool fromTop;    // measured from the top edge, else from the bottom edge
  float offset;    // canvas px from that edge to the strip's near edge
};
constexpr int32_t kAnyScene = -1;
constexpr Placement kPlacements[] = {
    {sceneindex::kLanguageMenu, true, 0},
    {sceneindex::kPlay, false, scenekit::kBannerStripHeight + 180},
    {kAnyScene, false, 300},
};
constexpr float kHeight = StorageNotice::kHeight;

const Placement& PlacementFor(int32_t scene) {
  for (const Placement& p : kPlacements) {
    if (p.scene == scene || p.scene == kAnyScene) return p;
  }
  return kPlacements[std::size(kPlacements) - 1];
}

// The strip inside the safe area: across it, `offset` from its top or bottom
// edge; in the play scene where the scene keeps it free.
engine::RectTransform Band(const Placement& p, const engine::Screen& screen) {
  const engine::Rect safe = screen.SafeRect();
  engine::Rect r{safe.x, p.fromTop ? safe.y + p.offset : safe.y + safe.h - p.offset - kHeight, safe.w, kHeight};
  if (p.scene == sceneindex::kPlay) r = scenes::PlayNoticeBand(screen, kHeight);
  return engine::RectTransform::At({0, 0}, r.Center(), {r.w, r.h});
}

constexpr engine::Color kStrip = engine::Color::Bytes(150, 20, 28);
constexpr engine::Color kStripText = engine::Color::Bytes(255, 255, 255);

}  // namespace

const StorageNotice::Texts StorageNotice::m_storageFull = {
    u"Progress cannot be saved: storage is full",
    u"Progression non enregistrée\u00A0: stockage plein",
    u"Прогресс не сохраняется: память заполнена",
    u"No se puede guardar el progreso: almacenamiento lleno",
    u"Não é possível salvar o progresso: armazenamento cheio",
    u"Fortschritt wird nicht gespeichert: Speicher voll",
    u"Impossibile salvare i progressi: memoria piena",
};

const StorageNotice::Texts StorageNotice::m_storageRefused = {
    u"Progress cannot be saved: write access denied",
    u"Progression non enregistrée\u00A0: écriture refusée",
    u"Прогресс не сохраняется: запись запрещена",
    u"No se puede guardar el progreso: escritura denegada",
    u"Não é possível salvar o progresso: sem permissão de gravação",
    u"Fortschritt wird nicht gespeichert: kein Schreibzugriff",
    u"Impossibile salvare i progressi: scrittura non consentita",
};

const StorageNotice::Texts StorageNotice::m_saveUnreadable = {
    u"Progress cannot be saved: the save file cannot be read",
    u"Progression non enregistrée\u00A0: sauvegarde illisible",
    u"Прогресс не сохраняется: файл сохранения не читается",
    u"No se puede guardar el progreso: archivo de guardado ilegible",
    u"Não é possível salvar o progresso: jogo salvo ilegível",
    u"Fortschritt wird nicht gespeichert: Spielstand nicht lesbar",
    u"Impossibile salvare i progressi: salvataggio illeggibile",
};

std::u16string_view StorageNotice::TextFor(StorageFault::Kind kind, int language) {
  const size_t l = language >= 0 && language < kLanguages ? static_cast<size_t>(language) : 0;
  switch (kind) {
    case StorageFault::Kind::Full:
      return m_storageFull[l];
    case StorageFault::Kind::Unreadable:
      return m_saveUnreadable[l];
    case StorageFault::Kind::Refused:
      break;
  }
  return m_storageRefused[l];
}

StorageNotice* StorageNotice::Create(engine::Engine& engine) {
  engine::Object* kept = engine.KeptRoot();
  for (size_t k = 0; k < kept->ChildCount(); ++k) {
    if (auto* existing = kept->GetChild(k)->GetComponent<StorageNotice>()) return existing;
  }
  engine::Object* root = engine.CreateObject(kObjectName, kept, engine::RectTransform::Fill());
  engine::Object* strip = scenekit::Panel(root, "Strip", Band(kPlacements[std::size(kPlacements) - 1], engine.GetScreen()), kStrip,
                                          /*blocksTaps=*/false);
  engine::RectTransform inset = engine::RectTransform::Fill();
  inset.sizeDelta = {-2 * StorageNotice::kTextMargin, 0};
  engine::Text* message = scenekit::Label(strip, "Message", inset, u"", StorageNotice::kFontSize, kStripText);
  strip->SetActive(false);
  auto* notice = root->AddComponent<StorageNotice>();
  notice->strip = strip;
  notice->message = message;
  return notice;
}

void StorageNotice::Update() {
  engine::Object* s = strip.Get();
  if (!s) return;
  const std::optional<StorageFault> fault = GetEngine().files.Fault();
  if (fault) {
    const engine::RectTransform band = Band(PlacementFor(GetEngine().scenes.ActiveSceneIndex()), GetEngine().GetScreen());
    const engine::RectTransform& now = std::as_const(*s).Rect();
    if (now.anchoredPosition != band.anchoredPosition || now.sizeDelta != band.sizeDelta) s->Rect() = band;
    const std::u16string_view text = TextFor(fault->kind, Translation::languageindex);
    engine::Text* label = message.Get();
    // Set only on a change, so the label's texture is not made again each frame.
    if (label && label->text != text) label->text = std::u16string(text);
  }
  if (s->ActiveSelf() != fault.has_value()) s->SetActive(fault.has_value());
}
