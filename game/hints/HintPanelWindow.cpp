// The hint offer dialog: three rows (reveal a letter, remove the extra letters, shuffle) with their prices.
#include "hints/HintPanelWindow.h"

#include "hints/HintLogic.h"
#include "menus/PanelWindow.h"
#include "state/Translation.h"

#include <engine/Unicode.h>

namespace {

// The dialog fills its labels in Awake and then keeps the look of its rows in step with the saved
// coins, the hints already used and the video's readiness. ShowPrices does that drawing, on
// enabling and at intervals from Update, after reloading the save. Row index 0 is reveal, 1 remove
// and 2 shuffle, and the texts, prices and marks all share that order. A tap the coins cannot pay
// for leads to the video or to the refusal cue.
struct RowTexts {
  std::u16string_view verb;
  std::u16string_view object;
};

// By language, in the game's language order: reveal, remove, shuffle.
constexpr std::array<std::array<RowTexts, HintPanelWindow::kRows>, SaveValue::kLanguages> kRowTexts{{
    {{{u"REVEAL", u"a letter"}, {u"REMOVE", u"extra letters"}, {u"SHUFFLE", u"all squares"}}},
    {{{u"DEVOILER", u"une lettre"}, {u"ENLEVER", u"extra lettres"}, {u"MÉLANGER", u"toutes les tuiles"}}},
    {{{u"ОТКРЫТЬ", u"одну букву"}, {u"УБРАТЬ", u"лишние буквы"}, {u"ПЕРЕТАСОВАТЬ", u"все клетки"}}},
    {{{u"REVELAR", u"una letra"}, {u"QUITAR", u"letras extra"}, {u"MEZCLAR", u"todo cuadrado"}}},
    {{{u"MOSTRAR", u"uma letra"}, {u"RETIRAR", u"letras extras"}, {u"MISTURAR", u"tudo quadrado"}}},
    {{{u"ZEIGEN", u"ein Buchstabe"}, {u"ENTFERNEN", u"extra Buchstaben"}, {u"MISCHEN", u"alle Quadrate"}}},
    {{{u"RIVELARE", u"una lettera"}, {u"RIMUOVERE", u"lettere extra"}, {u"MESCOLARE", u"tutti i quadrati"}}},
}};

std::u16string Decimal(int32_t value) { return engine::Utf8ToUtf16(std::to_string(value)); }

// Prices follow the current level. The shuffle costs 0, which any balance of zero or more covers.
int32_t PriceOf(size_t row) {
  if (row == 0) return Translation::ForLevel(Translation::smallcoi);
  if (row == 1) return Translation::ForLevel(Translation::bigcoi);
  return 0;
}

}  // namespace

void HintPanelWindow::Awake() {
  ExpectWired("HintPanelWindow", {ENGINE_WIRED(HintPanel), ENGINE_WIRED(PanelText)});
  saves.emplace(GetEngine());
  const int32_t removal = Translation::ForLevel(Translation::bigcoi);
  const int32_t reveal = Translation::ForLevel(Translation::smallcoi);
  for (size_t l = 0; l < kRowTexts.size(); ++l) {
    // The lists are appended to below, so old entries must go first, or rows 0 to 2 would keep
    // reading the earlier labels.
    m_hbBigText[l].clear();
    m_hbSmallText[l].clear();
    for (const RowTexts& row : kRowTexts[l]) {
      m_hbBigText[l].emplace_back(row.verb);
      m_hbSmallText[l].emplace_back(row.object);
    }
  }
  if (HintPanel) {
    HintPanel->SetActive(true);
    panel::PlayClip(HintPanel, "_start");
  }
  if (PanelText) PanelText->text = std::u16string(Translation::ForLanguage(Translation::m_help));
  const std::vector<std::u16string>& verbs = Translation::ForLanguage(m_hbBigText);
  const std::vector<std::u16string>& objects = Translation::ForLanguage(m_hbSmallText);
  for (size_t i = 0; i < kRows; ++i) {
    if (BigText[i]) BigText[i]->text = verbs[i];
    if (SmallText[i]) SmallText[i]->text = objects[i];
  }
  if (CoinsText[0]) CoinsText[0]->text = Decimal(reveal);
  if (CoinsText[1]) CoinsText[1]->text = Decimal(removal);
  if (CoinsText[2]) CoinsText[2]->text = std::u16string(Translation::ForLanguage(Translation::m_free));
}

void HintPanelWindow::OnEnable() {
  // Covers a call that comes before Awake has created the save access.
  if (!saves) saves.emplace(GetEngine());
  ShowPrices();
}

bool HintPanelWindow::Affordable(size_t row) {
  if (!saves) saves.emplace(GetEngine());
  saves->LoadSave();
  return saves->coins >= PriceOf(row);
}

bool HintPanelWindow::Used(size_t row) {
  HintLogic* hints = hintLogic.Get();
  // With no live HintLogic, no row counts as used, and prices alone decide the look.
  if (!hints) return false;
  if (row == 0) return hints->AllRevealed();
  if (row == 1) return hints->ExtrasRemoved();
  return false;
}

void HintPanelWindow::Update() {
  sinceCheck += GetEngine().time.deltaTime;
  if (sinceCheck < kRecheck) return;
  // The excess is dropped, so checks are at least kRecheck apart: with frames of 0.1 s, every
  // third frame checks.
  sinceCheck = 0;
  ShowPrices();
}

bool HintPanelWindow::VideoOffered(size_t row) {
  // The range test must come first, since it guards the array index after it. The rest repeats the
  // test ShowPrices draws by, but with fresh values: a video that lapsed since the last drawing
  // gives the cue instead.
  return row < kRows && VideoMark[row] && !Used(row) && !Affordable(row) && videoReady && videoReady();
}

void HintPanelWindow::TapUnaffordable(size_t row) {
  if (VideoOffered(row) && playVideo) {
    GetEngine().log.Info("hint paid by a video");
    playVideo();
    return;
  }
  NotEnoughCoins(row);
}

void HintPanelWindow::ShowPrices() {
  if (!saves) saves.emplace(GetEngine());
  saves->LoadSave();
  // Asked once, so that all rows are drawn from the same answer.
  const bool video = videoReady && videoReady();
  for (size_t i = 0; i < kRows; ++i) {
    const bool used = Used(i);
    const bool ok = saves->coins >= PriceOf(i);
    const bool offerVideo = VideoMark[i] && video && !used && !ok;
    if (VideoMark[i] && VideoMark[i]->ActiveSelf() != offerVideo) VideoMark[i]->SetActive(offerVideo);
    if (CoinsText[i] && CoinsText[i]->GameObject()->Parent()) {
      engine::Object* price = CoinsText[i]->GameObject()->Parent();
      // Being equal means the price holder is in the wrong state, because it must be visible
      // exactly when the video mark is not. Testing first avoids switching an object that is
      // already right.
      if (price->ActiveSelf() == offerVideo) price->SetActive(!offerVideo);
    }
    if (Offer[i]) {
      if (auto* face = Offer[i]->GetComponent<engine::Image>()) {
        // Used wins over everything else. With 10 coins, a price of 25 and a video ready, the row
        // takes offerColor, while its price text, judged by coins alone, takes shortPriceColor.
        face->color = used ? offerUsedColor : ok || offerVideo ? offerColor : offerOffColor;
      }
    }
    if (CoinsText[i]) {
      CoinsText[i]->color = ok ? priceColor : shortPriceColor;
      CoinsText[i]->GameObject()->SetActive(!used);
    }
    // Used, payable and short exclude one another, so at most one of these three marks shows in a
    // row.
    if (CoinMark[i]) CoinMark[i]->SetActive(!used && ok);
    if (ShortMark[i]) ShortMark[i]->SetActive(!used && !ok);
    if (UsedMark[i]) UsedMark[i]->SetActive(used);
  }
}

void HintPanelWindow::NotEnoughCoins(size_t row) {
  if (row >= kRows || !Offer[row]) return;
  GetEngine().log.Info("not enough coins");
  // The clip is named after the row's object: a row called "Row" plays "Row_short".
  if (auto* anim = Offer[row]->GetComponent<engine::Animation>()) anim->Play(Offer[row]->Name() + "_short");
  if (!saves) saves.emplace(GetEngine());
  panel::PlaySound(Offer[row], *saves);
}

void HintPanelWindow::Close() {
  if (HintPanel) HintPanel->SetActive(false);
}

void HintPanelWindow::CloseWithAnim() { panel::PlayClip(HintPanel, "_close"); }

void HintPanelWindow::SoundPlay() { panel::PlaySound(HintPanel, *saves); }
