/*
 * Breaks a label into lines and finds the font size at which they fit a box, with every
 * measurement taken from the caller's TextMeasurer. FitSize tries sizes downwards; for each,
 * MeasureLines adds up the lines that BreakLines makes. Text widths change with the size, so the
 * breaks are worked out afresh every time.
 */
#include "draw/TextFit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace draw {

std::vector<std::string> BreakLines(TextMeasurer& m, std::string_view utf8, int size, bool bold, int wrapWidth) {
  std::vector<std::string> lines;
  if (utf8.empty()) return lines;
  size_t start = 0;
  // The `<=` admits one more round after a final newline, so "a\n" gives "a" and an empty line.
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view paragraph = utf8.substr(start, end - start);
    // Greedy breaks at spaces.
    std::string line;
    size_t p = 0;
    if (paragraph.empty()) lines.emplace_back();
    while (p < paragraph.size()) {
      size_t q = paragraph.find(' ', p);
      if (q == std::string_view::npos) q = paragraph.size();
      const std::string word(paragraph.substr(p, q - p));
      std::string joined = line.empty() ? word : line + " " + word;
      // A line exactly at the limit stays: with 10-pixel letters and spaces and a limit of 50, "aa
      // bb cc" becomes "aa bb" and "cc".
      if (!line.empty() && wrapWidth > 0 && m.LineWidth(joined, size, bold) > wrapWidth) {
        lines.push_back(std::move(line));
        line = word;
      } else {
        line = std::move(joined);
      }
      p = q + 1;
    }
    if (!paragraph.empty()) lines.push_back(std::move(line));
    if (end == utf8.size()) break;
    start = end + 1;
  }
  return lines;
}

TextExtent MeasureLines(TextMeasurer& m, std::string_view utf8, int size, bool bold, int wrapWidth) {
  TextExtent out;
  if (utf8.empty() || m.LineHeight(size, bold) <= 0) return out;
  for (const std::string& line : BreakLines(m, utf8, size, bold, wrapWidth)) {
    out.width = std::max(out.width, line.empty() ? 0 : m.LineWidth(line, size, bold));
    out.lines += 1;
  }
  out.height = m.LineHeight(size, bold) + (out.lines - 1) * m.LineSkip(size, bold);
  return out;
}

int FitSize(TextMeasurer& m, std::string_view utf8, int size, bool bold, float boxW, float boxH, bool wrap) {
  const int smallest = std::max(1, static_cast<int>(std::ceil(static_cast<float>(size) * kMinFitFraction)));
  // The smallest size is returned without being measured: from 32 the loop tries 32 down to 21,
  // then gives 20.
  for (int s = size; s > smallest; --s) {
    const TextExtent e = MeasureLines(m, utf8, s, bold, wrap ? std::max(1, static_cast<int>(boxW)) : 0);
    if (static_cast<float>(e.width) <= boxW && static_cast<float>(e.height) <= boxH) return s;
  }
  return smallest;
}

}  // namespace draw
