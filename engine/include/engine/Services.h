// Small engine services: frame time, the browser, the main-thread queue, audio output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

struct Time {
  float deltaTime = 0;      // the current frame's step, seconds: what motion and clips advance by
  double time = 0;          // game time of the current frame (a rest before it included)
  long long frameCount = 0; // frames started so far
};

// The latest entries of a record that a long game would otherwise grow
// without end: the oldest go once `kLimit` are kept; Total() counts them all.
class RecentRecord {
 public:
  static constexpr size_t kLimit = 256;
  using value_type = std::string;
  using const_iterator = std::deque<std::string>::const_iterator;
  using iterator = const_iterator;
  void Add(std::string entry) {
    if (entries.size() == kLimit) entries.pop_front();
    entries.push_back(std::move(entry));
    ++total;
  }
  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const std::string& operator[](size_t i) const { return entries[i]; }
  const std::string& front() const { return entries.front(); }
  const std::string& back() const { return entries.back(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  long long Total() const { return total; }
  // The kept entries, oldest first.
  friend bool operator==(const RecentRecord& r, const std::vector<std::string>& v) {
    return r.entries.size() == v.size() && std::equal(v.begin(), v.end(), r.entries.begin());
  }

 private:
  std::deque<std::string> entries;
  long long total = 0;
};

// Opens web addresses. Headless it only records them; the front end installs
// a handler that hands them to the system. Only web and store addresses reach
// the handler: anything else handed to a system could start a program.
class Browser {
 public:
  explicit Browser(Log& logTo) : log(logTo) {}
  void OpenURL(const std::string& url);
  // http://, https:// or market://, with no blank or line break in it.
  static bool IsWebAddress(const std::string& url);
  std::function<void(const std::string&)> handler;
  RecentRecord opened;  // addresses asked for, latest last

 private:
  Log& log;
};

// Work posted from any thread runs on the frame thread at the start of the next frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs what was posted before this call; work posted meanwhile waits a
  // frame. A job that throws is logged and the others still run.
  void RunPending(Log& log);
  size_t PendingCount() const;
  // Called after each Post, on the posting thread, so that a front end
  // sleeping between frames wakes for the work. Null: nothing to wake.
  void SetWake(std::function<void()> wakeUp);

 private:
  mutable std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::function<void()> wake;
};

// Sound output. Headless it records the clips played; the front end installs a sink.
class AudioOut {
 public:
  void Play(const AudioClipRef& clip, float volume);
  std::function<void(const AudioClip&, float)> sink;
  RecentRecord played;  // clip names, latest last
};

}  // namespace engine
