// The rewarded video's ledger: counted on disk when reported, paid into the save exactly once.
#include "ads/VideoRewards.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "ads/AdMAnager.h"
#include "progress/SaveValue.h"
#include "progress/SavesXMLLogic.h"

namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();
constexpr size_t kDigestLength = 16;
// What an older version wrote for a save it could not read before paying.
constexpr std::string_view kNoSave = "none";
// A ledger is a few short lines; anything larger is not one.
constexpr size_t kMaxLedgerBytes = 4096;

struct Parsed {
  std::int64_t reported = -1;
  std::int64_t paid = -1;
  std::optional<std::int64_t> upTo;
  std::string digest;
  bool before = false;
};

bool Count(std::string_view text, std::int64_t& out) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool IsDigest(std::string_view d) {
  return d.size() == kDigestLength &&
         std::all_of(d.begin(), d.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The ledger's lines exactly as the game writes them: "reported N", "paid N"
// and at most one "holds N DIGEST" (or an older version's "paying N DIGEST"),
// each ended by a line feed. Anything else is damage, said in `why`.
std::optional<Parsed> Parse(std::string_view text, std::string& why) {
  Parsed p;
  if (text.empty() || text.back() != '\n') {
    why = "it does not end with a whole line";
    return std::nullopt;
  }
  size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view l = text.substr(start, end - start);
    start = end + 1;
    ++line;
    std::vector<std::string_view> words;
    for (size_t b = 0; b <= l.size();) {
      const size_t e = std::min(l.find(' ', b), l.size());
      words.push_back(l.substr(b, e - b));
      b = e + 1;
    }
    const std::string at = "line " + std::to_string(line);
    if (line == 1 && words.size() == 2 && words[0] == "reported" && Count(words[1], p.reported)) continue;
    if (line == 2 && words.size() == 2 && words[0] == "paid" && Count(words[1], p.paid)) continue;
    std::int64_t upTo = 0;
    if (line == 3 && words.size() == 3 && (words[0] == "holds" || words[0] == "paying") && Count(words[1], upTo) &&
        (IsDigest(words[2]) || (words[0] == "paying" && words[2] == kNoSave))) {
      p.upTo = upTo;
      p.digest = std::string(words[2]);
      p.before = words[0] == "paying";
      continue;
    }
    why = at + " is not one the game writes";
    return std::nullopt;
  }
  if (p.reported < 0 || p.paid < 0) {
    why = "it lacks its counts";
    return std::nullopt;
  }
  if (p.paid > p.reported || (p.upTo && (*p.upTo < p.paid || *p.upTo > p.reported))) {
    why = "its counts contradict each other";
    return std::nullopt;
  }
  return p;
}

}  // namespace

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
  engine.files.SetWriteGuard(SavesXMLLogic::Path(engine.files), made);
  return made;
}

bool VideoRewards::Decide() {
  if (!holds) return true;
  const std::string save = SavesXMLLogic::Path(engine.files);
  bool held = false;
  if (engine.files.Present(save)) {
    std::string cause;
    // The bytes on disk, not a write held in memory: only those survive a kill.
    const std::optional<std::string> bytes = engine.files.ReadAll(save, &cause, SavesXMLLogic::kMaxFileSize);
    if (!bytes) {
      unsure = true;
      return false;
    }
    const std::string digest = Digest(*bytes);
    held = holds->before ? holds->digest != kNoSave && digest != holds->digest : digest == holds->digest;
  }
  if (held) diskPaid = inSave = holds->upTo;
  holds.reset();
  unsure = false;
  return true;
}

void VideoRewards::Load() {
  const std::string path = Path(engine.files);
  if (!engine.files.Present(path)) return;
  std::string cause;
  std::optional<std::string> text = engine.files.ReadAll(path, &cause, kMaxLedgerBytes);
  if (!text) {
    // Its rewards are there but cannot be told: nothing is written over it,
    // and a payment waits for a later start that can read it.
    frozen = "the reward ledger '" + path + "' cannot be read: " + cause;
    engine.log.Error("VideoRewards: " + *frozen + "; it is left as it is, and no reward is paid in this run");
    return;
  }
  std::string why;
  const std::optional<Parsed> parsed = Parse(*text, why);
  if (!parsed) {
    // Kept aside like a damaged save, so that support can still tell what it counted.
    const std::string copy = SavesXMLLogic::KeepAside(engine, path, *text, cause);
    if (copy.empty()) {
      frozen = "the reward ledger '" + path + "' is damaged (" + why + ") and no copy of it can be kept: " + cause;
      engine.log.Error("VideoRewards: " + *frozen + "; it is left as it is, and no reward is paid in this run");
      return;
    }
    engine.log.Error("VideoRewards: the reward ledger '" + path + "' is damaged (" + why + "); its bytes are kept in " +
                     copy + "; the rewards it counted cannot be told and are not paid, and counting starts again");
    std::lock_guard lock(mutex);
    int error = 0;
    Write(Text(), fault, error);
    LogFaults();
    return;
  }
  reported = parsed->reported;
  diskPaid = inSave = parsed->paid;
  onDisk = *text;
  onDiskPaid = parsed->paid;
  onDiskNotes = parsed->upTo.has_value();
  if (!parsed->upTo) return;
  holds = Holds{*parsed->upTo, parsed->digest, parsed->before};
  // Decided once the save can be read, and written at once, before a later
  // change of the save could blur the answer.
  if (!Decide()) {
    engine.log.Error("VideoRewards: the save cannot be read, so whether it holds the last payment of the reward ledger "
                     "cannot be told yet; the rewards wait until it can");
    return;
  }
  std::lock_guard lock(mutex);
  int error = 0;
  Write(Text(), fault, error);
  LogFaults();
}

std::string VideoRewards::Text() const {
  std::string text = "reported " + std::to_string(reported) + "\npaid " + std::to_string(diskPaid) + "\n";
  if (holds) text += (holds->before ? "paying " : "holds ") + std::to_string(holds->upTo) + " " + holds->digest + "\n";
  return text;
}

bool VideoRewards::Write(const std::string& text, std::string& cause, int& error) {
  if (frozen) {
    cause = *frozen;
    error = EACCES;
    return false;
  }
  if (!engine.files.ReplaceAtomic(Path(engine.files), text, &cause)) {
    error = errno;
    return false;
  }
  onDisk = text;
  onDiskPaid = diskPaid;
  onDiskNotes = holds.has_value();
  return true;
}

void VideoRewards::LogFaults() {
  if (fault.empty()) return;
  engine.log.Error("VideoRewards: cannot write the reward ledger '" + Path(engine.files) + "': " + fault);
  fault.clear();
}

void VideoRewards::Record(const engine::Reward&) {
  {
    std::lock_guard lock(mutex);
    if (reported == kMaxCount) {
      fault = "it cannot count more than " + std::to_string(kMaxCount) + " rewards; this one is not counted";
    } else {
      ++reported;
      int error = 0;
      std::string cause;
      if (!Write(Text(), cause, error)) fault = cause + "; the reward waits in memory for the next write";
    }
  }
  // Paid in the next frame whatever scene is open then.
  std::weak_ptr<VideoRewards> self = weak_from_this();
  engine.mainThread.Post([self] {
    if (auto ledger = self.lock()) ledger->Settle();
  });
}

int VideoRewards::Settle() {
  std::int64_t due = 0, target = 0;
  {
    std::lock_guard lock(mutex);
    LogFaults();
    if (unsure && !Decide()) return 0;
    target = reported;
    due = target - inSave;
    if (due <= 0) return 0;
  }
  SaveValue record(engine);
  record.LoadSave();
  // Counts are checked before the product: a balance at the top stays there.
  const std::int64_t most = INT32_MAX / AdMAnager::kVideoReward;
  record.AddCoins(due > most ? INT32_MAX : static_cast<int32_t>(due * AdMAnager::kVideoReward));
  {
    std::lock_guard lock(mutex);
    paying = target;
  }
  // The guard notes the payment before the save's bytes reach the disk.
  SavesXMLLogic::SavesValues(engine, record);
  std::lock_guard lock(mutex);
  paying.reset();
  // On disk or held in memory, the save the game reads holds them now.
  inSave = std::max(inSave, target);
  LogFaults();
  return static_cast<int>(std::min<std::int64_t>(due, INT32_MAX));
}

bool VideoRewards::BeforeWrite(std::string_view save, engine::StorageFault& refusal) {
  std::lock_guard lock(mutex);
  auto refuse = [&](const std::string& cause, int error) {
    refusal.kind = error == ENOSPC || error == EDQUOT ? engine::StorageFault::Kind::Full
                                                      : engine::StorageFault::Kind::Refused;
    refusal.cause = cause;
    return false;
  };
  if (unsure && !Decide()) {
    // Written over now, the save could no longer tell whether it held a last run's payment.
    return refuse("the reward ledger cannot tell yet whether the save holds its last payment", EIO);
  }
  // These bytes, and every later save, hold the payment being made.
  if (paying) inSave = std::max(inSave, *paying);
  paying.reset();
  if (inSave == diskPaid && onDiskPaid == diskPaid) return true;
  const std::optional<Holds> was = holds;
  if (inSave > diskPaid) holds = Holds{inSave, Digest(save), false};
  const std::string text = Text();
  if (text == onDisk) return true;
  std::string cause;
  int error = 0;
  if (Write(text, cause, error)) return true;
  holds = was;
  return refuse("the reward ledger cannot be written (" + cause + ")", error);
}

void VideoRewards::AfterWrite(std::string_view, bool landed) {
  std::lock_guard lock(mutex);
  if (!landed) return;
  diskPaid = inSave;
  holds.reset();
  // Only a note of a payment needs replacing: a plain count still tells this save right.
  if (onDiskPaid == diskPaid && !onDiskNotes) return;
  const std::string text = Text();
  if (text == onDisk) return;
  // Should this fail, the note on disk still names the save that is there.
  std::string cause;
  int error = 0;
  if (!Write(text, cause, error)) fault = cause;
}

std::int64_t VideoRewards::Reported() const {
  std::lock_guard lock(mutex);
  return reported;
}

std::int64_t VideoRewards::Paid() const {
  std::lock_guard lock(mutex);
  return inSave;
}
