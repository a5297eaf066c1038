// The rewarded video's ledger: every reward the SDK reports is on disk before
// it is paid, and is paid into the save exactly once, even across a kill.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <engine/Engine.h>

namespace engine {
class Files;
}

// The video object's reward recorder. A reward is counted in the ledger file
// on the thread that reports it; the frame thread then adds 20 coins per
// reward to the save. Whether a payment reached the save is told by the save
// itself: before paying, the ledger notes a digest of the save as it is on
// disk; a save that differs from it afterwards holds the payment.
class VideoRewards : public engine::RewardRecorder, public std::enable_shared_from_this<VideoRewards> {
 public:
  static constexpr std::string_view kFileName = "/rewards.ledger";

  // The ledger of `video`: the one already attached to it, or a new one that
  // reads the ledger file (a run killed mid-payment is settled by the save's
  // digest here) and attaches itself.
  static std::shared_ptr<VideoRewards> Attach(engine::Engine& engine, engine::RewardBasedVideoAd& video);
  // The private data directory followed by kFileName.
  static std::string Path(const engine::Files& files);
  // How the ledger names a save's bytes (16 hex digits), or "none" for no file.
  static std::string Digest(std::string_view bytes);
  static constexpr std::string_view kNoSave = "none";

  // Any thread: counts the reward on disk and asks the frame thread to pay it.
  void Record(const engine::Reward& reward) override;
  // Frame thread: pays every counted reward the save does not hold yet;
  // returns how many it paid.
  int Settle();

  // Rewards counted and rewards in the save (held in memory or on disk).
  std::int64_t Reported() const;
  std::int64_t Paid() const;

  explicit VideoRewards(engine::Engine& engine);

 private:
  // A payment that may not be on disk yet: the rewards up to `upTo` are in
  // it, and the save on disk read `before` when it began.
  struct Paying {
    std::int64_t upTo = 0;
    std::string before;
  };
  void Load();
  // Under the lock. False (and the reason kept for the log) when the disk refused.
  bool Write();
  std::string DiskDigest() const;
  void LogFault();

  engine::Engine& engine;
  mutable std::mutex mutex;
  std::int64_t reported = 0;  // rewards the SDK reported, ever
  std::int64_t settled = 0;   // rewards known to be in the save on disk
  std::int64_t inSave = 0;    // rewards in the save as the game reads it
  std::optional<Paying> paying;
  std::string fault;  // a refused write, logged on the frame thread
};
