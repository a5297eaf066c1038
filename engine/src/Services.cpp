// Browser, main-thread queue and audio output.
#include "engine/Services.h"

#include <exception>
#include <string>
#include <string_view>

namespace engine {

bool Browser::IsWebAddress(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "market://"}) {
    if (url.rfind(scheme, 0) == 0) return url.size() > std::string_view(scheme).size() &&
                                          url.find_first_of(" \t\r\n") == std::string::npos;
  }
  return false;
}

void Browser::OpenURL(const std::string& url) {
  // Recorded before the check, so refused addresses are listed too.
  opened.Add(url);
  if (!IsWebAddress(url)) {
    log.Error("Browser: refused to open '" + url + "'");
    return;
  }
  if (handler) handler(url);
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex);
  pending.push_back(std::move(work));
  // Under the lock, so that SetWake(nullptr) returns only once no call is under way.
  if (wake) wake();
}

// The callback runs with the mutex held, so it must not call back into this queue: locking again
// would deadlock.
void MainThreadQueue::SetWake(std::function<void()> wakeUp) {
  std::lock_guard<std::mutex> lock(mutex);
  wake = std::move(wakeUp);
}

void MainThreadQueue::RunPending(Log& log) {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Jobs run after the lock is released, so they may call Post; what they add waits for the next
    // RunPending.
    batch.swap(pending);
  }
  for (auto& w : batch) {
    // Caught per job, so one failure doesn't drop the rest of the batch.
    try {
      w();
    } catch (const std::exception& e) {
      log.Error(std::string("Main thread: a posted job failed: ") + e.what());
    } catch (...) {
      log.Error("Main thread: a posted job failed: an unknown error");
    }
  }
}

size_t MainThreadQueue::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return pending.size();
}

void AudioOut::Play(const AudioClipRef& clip, float volume) {
  if (!clip) return;
  // Recorded even when no sink is set.
  played.Add(clip->name);
  if (sink) sink(*clip, volume);
}

}  // namespace engine
