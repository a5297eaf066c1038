// The kept notice strip that tells the player, in their language, that progress is not reaching the disk.
#include "progress/StorageNotice.h"

#include "scenes/SceneKit.h"
#include "state/Translation.h"

using engine::StorageFault;

namespace {

constexpr const char* kObjectName = "StorageNotice";

// The strip sits on the canvas's lower edge just above the bottom bar, below
// the letter tiles, in every scene; white on dark red is far above 4.5:1.
struct Layout {
  float aboveBottom;  // canvas px from the lower edge to the strip's lower edge
  float height;
  float textMargin;
  int fontSize;
};
constexpr Layout kLayout{180, 104, 24, 34};
constexpr engine::Color kStrip = engine::Color::Bytes(150, 20, 28);
constexpr engine::Color kStripText = engine::Color::Bytes(255, 255, 255);

}  // namespace

const StorageNotice::Texts StorageNotice::m_storageFull = {
    u"Progress cannot be saved: storage is full",
    u"Progression non enregistrée : stockage plein",
    u"Прогресс не сохраняется: память заполнена",
    u"No se puede guardar el progreso: almacenamiento lleno",
    u"Não é possível salvar o progresso: armazenamento cheio",
    u"Fortschritt nicht speicherbar: Speicher voll",
    u"Impossibile salvare i progressi: memoria piena",
};

const StorageNotice::Texts StorageNotice::m_storageRefused = {
    u"Progress cannot be saved: storage refuses writes",
    u"Progression non enregistrée : écriture refusée",
    u"Прогресс не сохраняется: запись запрещена",
    u"No se puede guardar el progreso: escritura denegada",
    u"Não é possível salvar o progresso: gravação negada",
    u"Fortschritt nicht speicherbar: Schreiben verweigert",
    u"Impossibile salvare i progressi: scrittura negata",
};

const StorageNotice::Texts StorageNotice::m_saveUnreadable = {
    u"Progress cannot be saved: the save file cannot be read",
    u"Progression non enregistrée : sauvegarde illisible",
    u"Прогресс не сохраняется: файл сохранения не читается",
    u"No se puede guardar el progreso: archivo de guardado ilegible",
    u"Não é possível salvar o progresso: arquivo de salvamento ilegível",
    u"Fortschritt nicht speicherbar: Spielstand unlesbar",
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
  engine::RectTransform band;
  band.anchorMin = {0, 1};
  band.anchorMax = {1, 1};
  band.anchoredPosition = {0, -(kLayout.aboveBottom + kLayout.height / 2)};
  band.sizeDelta = {0, kLayout.height};
  engine::Object* strip = scenekit::Panel(root, "Strip", band, kStrip, /*blocksTaps=*/false);
  engine::RectTransform inset = engine::RectTransform::Fill();
  inset.sizeDelta = {-2 * kLayout.textMargin, 0};
  engine::Text* message = scenekit::Label(strip, "Message", inset, u"", kLayout.fontSize, kStripText);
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
    const std::u16string_view text = TextFor(fault->kind, Translation::languageindex);
    engine::Text* label = message.Get();
    // Set only on a change, so the label's texture is not made again each frame.
    if (label && label->text != text) label->text = std::u16string(text);
  }
  if (s->ActiveSelf() != fault.has_value()) s->SetActive(fault.has_value());
}
