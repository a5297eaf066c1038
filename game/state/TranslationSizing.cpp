// The word board's sizing tables: pool size and layout of the tile pool and of the answer row, by word length.
#include "state/Translation.h"

#include <array>

namespace {

// Both tables are searched from the top, and the first band whose maxLength is not below the
// word's length wins, so the rows must stay in ascending maxLength order. ExtraLetter and
// BlockGrigFull read the same pool table, so the tile count and the grid agree for a given length,
// while BlockGrigEmpty reads the row table. A word longer than 28 matches no band and gets a
// result of 0.
struct PoolBand {
  int maxLength;
  int pool;
  int cellX, cellY, columns, textSize;
};

// Tile pool by word length; past the last band the pool gets no extra letters.
constexpr std::array<PoolBand, 8> kPoolBands{{
    {14, 14, 140, 182, 7, 90},
    {16, 16, 120, 182, 8, 90},
    {18, 18, 106, 182, 9, 88},
    {20, 20, 95, 182, 10, 80},
    {22, 22, 85, 182, 11, 70},
    {24, 24, 78, 160, 12, 62},
    {26, 26, 70, 110, 13, 55},
    {28, 28, 65, 140, 14, 50},
}};

struct RowBand {
  int maxLength;
  int result;
  int cellX, cellY, textSize;
};

constexpr std::array<RowBand, 12> kRowBands{{
    {7, 7, 140, 182, 90},
    {9, 9, 110, 160, 90},
    {10, 10, 98, 140, 85},
    {12, 12, 82, 124, 70},
    {14, 14, 70, 112, 60},
    {16, 16, 61, 103, 50},
    {18, 18, 54, 96, 48},
    {20, 20, 48, 90, 42},
    {22, 22, 43, 85, 38},
    {24, 24, 39, 81, 32},
    {26, 26, 36, 78, 30},
    {28, 28, 32, 74, 25},
}};

}  // namespace

int32_t Translation::ExtraLetter(int32_t word) {
  for (const auto& b : kPoolBands) {
    if (word <= b.maxLength) return b.pool;
  }
  return 0;
}

// A 15-character word misses the first band (14) and takes the second: 16 tiles in 8 columns, so
// two rows.
int32_t Translation::BlockGrigFull(std::u16string_view word, int32_t& cellX, int32_t& cellY, int32_t& constrait,
                                   int32_t& textsize) {
  const int length = static_cast<int>(word.size());
  for (const auto& b : kPoolBands) {
    if (length <= b.maxLength) {
      cellX = b.cellX;
      cellY = b.cellY;
      constrait = b.columns;
      textsize = b.textSize;
      return b.pool;
    }
  }
  cellX = 65;
  cellY = 140;
  constrait = 14;
  textsize = 50;
  return 0;
}

// The outputs are set before the search, so they hold the last band's sizes even when no band
// matches.
int32_t Translation::BlockGrigEmpty(std::u16string_view word, int32_t& cellX, int32_t& cellY, int32_t& textSize) {
  cellX = 32;
  cellY = 74;
  textSize = 25;
  const int length = static_cast<int>(word.size());
  for (const auto& b : kRowBands) {
    if (length <= b.maxLength) {
      cellX = b.cellX;
      cellY = b.cellY;
      textSize = b.textSize;
      return b.result;
    }
  }
  return 0;
}

