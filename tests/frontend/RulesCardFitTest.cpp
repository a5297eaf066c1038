// The rules card of the first level is as tall as its rules, measured with the
// game's font in every language: the text fits its box with less than a line
// to spare, and OK follows right below it.
#include <gtest/gtest.h>

#include <frontend/TextMeasure.h>

#include "PlayHarness.h"

class RulesCardFitTest : public PlayHarness {};

TEST_F(RulesCardFitTest, TheRulesCardIsSizedToItsTextInEveryLanguage) {
  frontend::TextMeasure measure;
  std::string error;
  ASSERT_TRUE(measure.Load(PW_ASSETS_DIR, error)) << error;
  for (int language = 0; language < Translation::kLanguageCount; ++language) {
    SCOPED_TRACE(language);
    Open(0, language);
    ASSERT_TRUE(DialogOpen("ReglasPanel"));
    engine::Object* card = Root()->FindPath("ReglasPanel/Card");
    engine::Object* body = card->FindPath("Body");
    const auto& text = *body->GetComponent<engine::Text>();
    ASSERT_EQ(text.text, Translation::m_helpText[static_cast<size_t>(language)]);
    const engine::Vec2 box = body->Rect().sizeDelta;
    const frontend::TextExtent e = measure.Measure(text.text, text.fontSize, text.bold, static_cast<int>(box.x));
    EXPECT_EQ(e.lines, Translation::m_helpTextLines[static_cast<size_t>(language)]);
    EXPECT_EQ(measure.FitSize(text.text, text.fontSize, text.bold, box.x, box.y, text.wrap), text.fontSize)
        << "the rules fit at their own size";
    EXPECT_LE(static_cast<float>(e.height), box.y);
    EXPECT_LT(box.y - static_cast<float>(e.height), static_cast<float>(e.height) / static_cast<float>(e.lines))
        << "less than a line to spare";

    // Laid out at rest: the card holds the title, the body and OK, with no more than a gap between them.
    const engine::Rect c = card->CanvasRect(), b = body->CanvasRect(), ok = card->FindPath("OkButton")->CanvasRect();
    EXPECT_GT(b.y, card->FindPath("Title")->CanvasRect().y);
    EXPECT_GT(ok.y, b.y + b.h);
    EXPECT_LE(ok.y - (b.y + b.h), 60) << "OK right below the rules";
    EXPECT_LE(c.y + c.h - (ok.y + ok.h), 60);
    EXPECT_NE(card->GetComponent<engine::Image>()->picture, nullptr) << "a rounded face of the card's size";
    ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  }
}
