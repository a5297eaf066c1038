// Runs a parsed play script against an engine, one command at a time, through a host
// that owns the frame loop (and, with a screen, the drawing).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "script/SceneDump.h"
#include "script/Script.h"

namespace script {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Runs one frame of FrameStep() seconds (and draws it where there is a
  // screen). False when the application is closing, e.g. its window was closed.
  virtual bool RunFrame() = 0;
  virtual float FrameStep() const = 0;
  // Writes a PNG of the whole canvas as it is now.
  virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
  // Gives the screen (the window, or the headless canvas) a new size, as a
  // resize or a rotation does. False with `error` set where it cannot.
  virtual bool Resize(int width, int height, std::string& error) {
    (void)width;
    (void)height;
    error = "this host has no screen to resize";
    return false;
  }
};

struct RunResult {
  bool ok = true;
  int line = 0;          // line of the failed command
  std::string message;   // what went wrong, without the line number
  int commandsRun = 0;   // commands that completed
};

class ScriptRunner {
 public:
  ScriptRunner(engine::Engine& engine, ScriptHost& host, const DumpRegistry& dumpers);

  // Runs the commands in order; the first failure stops the run.
  RunResult Run(const std::vector<Command>& commands);
  // Runs one command; an empty string on success, else what went wrong.
  std::string RunCommand(const Command& command);

  // The object `tap` and `expect` address: a path from the scene root, else from the kept objects' root.
  engine::Object* Resolve(const std::string& path) const;

 private:
  std::string Tap(const Command& c);
  std::string TapText(const Command& c);
  std::string Expect(const Command& c);
  std::string Wait(const Command& c);
  std::string Drag(const Command& c);
  static engine::Key EngineKey(KeyName key);
  std::string WriteDump(const Command& c);
  // Queues a tap at the canvas point and runs the frame that handles it.
  std::string TapAndStep(engine::Vec2 point);
  bool Step();
  // Why a tap at the centre of `object` would not reach its button, or empty when it would.
  std::string WhyNotTappable(engine::Object& object);

  engine::Engine& engine;
  ScriptHost& host;
  const DumpRegistry& dumpers;
  bool closing = false;
};

}  // namespace script
