// The rewarded video's ledger: counted on disk when reported, paid into the save exactly once.
#include "ads/VideoRewards.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "ads/AdMAnager.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"

// FNV-1a over the bytes: enough to tell one save from the next.
std::string VideoRewards::Digest(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

VideoRewards::VideoRewards(engine::Engine& e) : engine(e) {}

std::string VideoRewards::Path(const engine::Files& files) { return files.PersistentDataPath() + std::string(kFileName); }

std::shared_ptr<VideoRewards> VideoRewards::Attach(engine::Engine& engine, engine::RewardBasedVideoAd& video) {
  if (auto existing = std::dynamic_pointer_cast<VideoRewards>(video.GetRewardRecorder())) return existing;
  auto made = std::make_shared<VideoRewards>(engine);
  made->Load();
  video.SetRewardRecorder(made);
  return made;
}

std::string VideoRewards::DiskDigest() const {
  std::string cause;
  // The bytes on disk, not a write held in memory: only those survive a kill.
  std::optional<std::string> bytes = engine.files.ReadAll(SavesXMLLogic::Path(engine.files), &cause);
  return bytes ? Digest(*bytes) : std::string(kNoSave);
}

void VideoRewards::Load() {
  const std::string path = Path(engine.files);
  if (!engine.files.Present(path)) return;
  std::string cause;
  std::optional<std::string> text = engine.files.ReadAll(path, &cause);
  std::int64_t r = -1, p = -1;
  std::optional<Paying> pay;
  bool good = text.has_value();
  if (good) {
    std::istringstream in(*text);
    std::string key;
    while (good && in >> key) {
      if (key == "reported") {
        good = static_cast<bool>(in >> r);
      } else if (key == "paid") {
        good = static_cast<bool>(in >> p);
      } else if (key == "paying") {
        pay.emplace();
        good = static_cast<bool>(in >> pay->upTo >> pay->before);
      } else {
        good = false;
      }
    }
    good = good && r >= 0 && p >= 0 && p <= r && (!pay || (pay->upTo >= p && pay->upTo <= r));
  }
  if (!good) {
    engine.log.Error("VideoRewards: the reward ledger '" + path + "' cannot be read" +
                     (cause.empty() ? std::string(" (damaged)") : ": " + cause) + "; its rewards are not paid");
    return;
  }
  reported = r;
  settled = p;
  inSave = settled;
  if (pay) {
    // A payment was under way when the last run ended: the save on disk
    // holds it exactly when it changed since. Decided once, and written at
    // once, before a later change of the save could blur the answer.
    if (DiskDigest() != pay->before) settled = inSave = pay->upTo;
    Write();
    LogFault();
  }
}

bool VideoRewards::Write() {
  std::string text = "reported " + std::to_string(reported) + "\npaid " + std::to_string(settled) + "\n";
  if (paying) text += "paying " + std::to_string(paying->upTo) + " " + paying->before + "\n";
  std::string cause;
  if (engine.files.ReplaceAtomic(Path(engine.files), text, &cause)) return true;
  fault = cause;
  return false;
}

void VideoRewards::LogFault() {
  if (fault.empty()) return;
  engine.log.Error("VideoRewards: cannot write the reward ledger '" + Path(engine.files) + "': " + fault);
  fault.clear();
}

void VideoRewards::Record(const engine::Reward&) {
  {
    std::lock_guard lock(mutex);
    ++reported;
    Write();
  }
  // Paid in the next frame whatever scene is open then.
  std::weak_ptr<VideoRewards> self = weak_from_this();
  engine.mainThread.Post([self] {
    if (auto ledger = self.lock()) ledger->Settle();
  });
}

int VideoRewards::Settle() {
  std::lock_guard lock(mutex);
  bool dirty = false;
  if (paying && DiskDigest() != paying->before) {
    // The payment held in memory reached the disk with a later write.
    settled = paying->upTo;
    paying.reset();
    dirty = true;
  }
  const std::int64_t due = reported - inSave;
  if (due <= 0) {
    if (dirty) Write();
    LogFault();
    return 0;
  }
  // Noted before the save changes, so that a kill in between can tell.
  if (paying) {
    paying->upTo = reported;
  } else {
    paying = Paying{reported, DiskDigest()};
  }
  Write();
  SaveValue record(engine);
  record.LoadSave();
  record.AddCoins(static_cast<int32_t>(std::min<std::int64_t>(due * AdMAnager::kVideoReward, INT32_MAX)));
  const bool landed = SavesXMLLogic::SavesValues(engine, record);
  inSave = reported;
  if (landed) {
    settled = reported;
    paying.reset();
  }
  Write();
  LogFault();
  return static_cast<int>(std::min<std::int64_t>(due, INT32_MAX));
}

std::int64_t VideoRewards::Reported() const {
  std::lock_guard lock(mutex);
  return reported;
}

std::int64_t VideoRewards::Paid() const {
  std::lock_guard lock(mutex);
  return inSave;
}
