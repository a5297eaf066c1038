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

// The video object's reward recorder, and the guard of the save's writes.
// A reward is counted in the ledger file on the thread that reports it; the
// frame thread then adds 20 coins per reward to the save. Whether a payment
// reached the save is told by the save itself: before the save is written
// with rewards the disk does not hold yet, the ledger notes the digest of
// exactly the bytes being written ("holds N DIGEST"); a save on disk with that
// digest holds the payment, and any other save (or none) does not. A save
// that cannot be read proves nothing: the payment waits until it can.
class VideoRewards : public engine::RewardRecorder,
                     public engine::WriteGuard,
                     public std::enable_shared_from_this<VideoRewards> {
 public:
  static constexpr std::string_view kFileName = "/rewards.ledger";

  // The ledger of `video`: the one already attached to it, or a new one that
  // reads the ledger file (a run killed mid-payment is settled by the save's
  // digest here), attaches itself and guards the save's writes.
  static std::shared_ptr<VideoRewards> Attach(engine::Engine& engine, engine::RewardBasedVideoAd& video);
  // The private data directory followed by kFileName.
  static std::string Path(const engine::Files& files);
  // How the ledger names a save's bytes (16 hex digits).
  static std::string Digest(std::string_view bytes);

  // Any thread: counts the reward on disk and asks the frame thread to pay it.
  void Record(const engine::Reward& reward) override;
  // Frame thread: pays every counted reward the save does not hold yet;
  // returns how many it paid.
  int Settle();

  // Frame thread, around every write of the save: the save never reaches
  // the disk with rewards the ledger on disk cannot recognise there.
  bool BeforeWrite(std::string_view save, engine::StorageFault& refusal) override;
  void AfterWrite(std::string_view save, bool landed) override;

  // Rewards counted and rewards in the save (held in memory or on disk).
  std::int64_t Reported() const;
  std::int64_t Paid() const;

  explicit VideoRewards(engine::Engine& engine);

 private:
  // A save on disk whose digest is `digest` holds `upTo` rewards.
  struct Holds {
    std::int64_t upTo = 0;
    std::string digest;
    // Written by an older version: `digest` named the save before the
    // payment, and a save that differs from it holds the payment.
    bool before = false;
  };
  void Load();
  // Whether the save on disk holds the noted payment; false while it cannot be read.
  bool Decide();
  std::string Text() const;
  // Under the lock. False (and `cause` set) when the ledger did not reach the disk.
  bool Write(const std::string& text, std::string& cause, int& error);
  void LogFaults();

  engine::Engine& engine;
  mutable std::mutex mutex;
  std::int64_t reported = 0;  // rewards the SDK reported, ever
  std::int64_t diskPaid = 0;  // rewards in the save on disk (unless it is the one `holds` names)
  std::int64_t inSave = 0;    // rewards in the save as the game reads it
  std::optional<std::int64_t> paying;  // the next save write holds this many
  std::optional<Holds> holds;
  bool unsure = false;        // `holds` is a last run's payment that cannot be told yet
  std::string onDisk;         // the ledger's text on disk, as far as this run knows
  std::int64_t onDiskPaid = 0;
  bool onDiskNotes = false;   // it names a save that holds a payment
  std::optional<std::string> frozen;  // why the ledger is never written in this run
  std::string fault;                  // a failed write, logged on the frame thread
};
