// Test helper: the shared records, built the way the game fills them.
#include "SaveRecords.h"

#include <array>

namespace testing_support {

// Builds records from plain defaults up to extreme values, to be shared by the tests. The records
// are fixed and use no random data, so each call gives equal values. ClearedRecord starts from
// FullRecord, so a change to the full one alters both.
SavesValuesData FreshRecord() { return SavesValuesData{}; }

SavesValuesData FullRecord() {
  static const std::array<std::u16string, 7> alphabets{
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",  u"ABCDEFGHIJKLMNOPQRSTUVWXYZÉÈÊÀÇ",
      u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", u"ABCDEFGHIJKLMNÑOPQRSTUVWXYZÁÉÍÓÚ",
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZÃÕÇÁÉ", u"ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß",
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZÀÈÌÒÙ"};
  SavesValuesData d;
  d.lanindex = 2;
  d.coins = 1234;
  d.sound = false;
  d.rate = true;
  d.progress_ended_levels = {12, 3, 40, 0, 7, 59, 1};
  for (size_t l = 0; l < 7; ++l) {
    const std::u16string& abc = alphabets[l];
    for (int w = 0; w < 21; ++w) {
      std::u16string extra;
      // Gives 4 to 10 letters: for word 2 of language 1, (6 + 1) % 7 is 0, so 4.
      const size_t count = 4 + static_cast<size_t>((w * 3 + static_cast<int>(l)) % 7);
      for (size_t k = 0; k < count; ++k) extra.push_back(abc[(static_cast<size_t>(w) * 7 + k * 5 + l) % abc.size()]);
      d.extraLetter[l].Add(extra);
      d.randomhint[l].Add(u"");
      d.saveInt[l].Add(-1);
      d.bighint[l].Add(-1);
    }
    // The level in play: some words solved, some hinted.
    for (int w = 0; w < 21; w += 3) d.saveInt[l].Set(w, 0);
    // Marks words 1, 6, 11 and 16.
    for (int w = 1; w < 21; w += 5) d.bighint[l].Set(w, 0);
    d.randomhint[l].Set(2, u"3,0,");
    d.randomhint[l].Set(4, u"1,");
    d.randomhint[l].Set(5, u"2020");
    d.randomhint[l].Set(7, u"0,4,2,");
  }
  return d;
}

SavesValuesData ClearedRecord() {
  SavesValuesData d = FullRecord();
  d.lanindex = 0;
  // Clearing empties these languages but keeps the capacity of their lists, which a new record
  // would not have.
  for (size_t l : {0u, 3u, 6u}) {
    d.extraLetter[l].Clear();
    d.randomhint[l].Clear();
    d.saveInt[l].Clear();
    d.bighint[l].Clear();
    d.progress_ended_levels[l] += 1;
  }
  return d;
}

SavesValuesData EdgeRecord() {
  SavesValuesData d;
  d.lanindex = 6;
  d.coins = -50;
  d.sound = true;
  d.rate = true;
  d.progress_ended_levels = {0, 0, 0, 0, 0, 0, INT32_MAX};
  // 200 letters take 400 bytes in UTF-8, and one length byte reaches only to 127.
  d.extraLetter[1].Add(std::u16string(200, u'é'));  // needs a two-byte length
  d.extraLetter[1].Add(u"😀ß");                     // a surrogate pair
  d.extraLetter[1].Add(std::u16string(u"A\0B", 3));  // a NUL inside
  d.extraLetter[1].Add(u"😀ß");                     // the same text again, stored once
  // Growth to 300 entries doubles the capacity up to 512, and Clear leaves it there.
  for (int i = 0; i < 300; ++i) d.randomhint[4].Add(u"");
  d.randomhint[4].Clear();
  d.randomhint[4].Add(u"2020");  // capacity 512, 511 empty slots
  d.saveInt[5].Add(INT32_MIN);
  d.saveInt[5].Add(INT32_MAX);
  d.bighint[6].Add(0);
  return d;
}

// The names match those of the recorded save files.
std::vector<NamedRecord> AllRecords() {
  return {{"fresh", FreshRecord()}, {"full", FullRecord()}, {"cleared", ClearedRecord()}, {"edge", EdgeRecord()}};
}

}  // namespace testing_support
