// Small engine services: frame time, the browser, the main-thread queue, audio output.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Resources.h"

namespace engine {

struct Time {
  float deltaTime = 0;      // duration of the current frame, seconds
  double time = 0;          // game time at the start of the current frame
  long long frameCount = 0; // frames started so far
};

// Opens web addresses. Headless it only records them; the front end installs
// a handler that hands them to the system.
class Browser {
 public:
  void OpenURL(const std::string& url);
  std::function<void(const std::string&)> handler;
  std::vector<std::string> opened;
};

// Work posted from any thread runs on the frame thread at the start of the next frame.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs what was posted before this call; work posted meanwhile waits a frame.
  void RunPending();
  size_t PendingCount() const;

 private:
  mutable std::mutex mutex;
  std::vector<std::function<void()>> pending;
};

// Sound output. Headless it records the clips played; the front end installs a sink.
class AudioOut {
 public:
  void Play(const AudioClipRef& clip, float volume);
  std::function<void(const AudioClip&, float)> sink;
  std::vector<std::string> played;  // clip names, in order
};

}  // namespace engine
