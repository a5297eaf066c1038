// The play-script runner: taps, the back key, waits, screenshots, dumps and checks.
#include "script/ScriptRunner.h"

#include <engine/Unicode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace script {

namespace {

// Null is a valid argument here, so a failure message can also report a tap that reaches no
// object.
std::string Describe(engine::Object* o) { return o ? "'" + ScriptPath(*o) + "'" : std::string("nothing"); }

std::string PointText(engine::Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}

// The button a tap on this object goes to: its own or the nearest one above it.
engine::Object* OwningButton(engine::Object& object) {
  // The search starts with the object itself and stops at the one without a parent, so a tree's
  // root is never taken for a button.
  for (engine::Object* o = &object; o && o->Parent(); o = o->Parent()) {
    if (o->GetComponent<engine::Button>()) return o;
  }
  return nullptr;
}

// The topmost object that takes taps at the point: the last one in draw order.
engine::Object* TopmostTapTarget(engine::Engine& e, engine::Vec2 p) {
  engine::Object* top = nullptr;
  // Objects drawn later overwrite `top`, so what remains after the walk is the one drawn last at
  // the point.
  e.VisitDrawOrder([&](engine::Object& o) {
    auto* image = o.GetComponent<engine::Image>();
    // An image with raycastTarget off lets taps through, while a button counts even without an
    // image.
    bool takesTaps = (image && image->raycastTarget) || o.GetComponent<engine::Button>();
    engine::Rect r = o.CanvasRect();
    if (takesTaps && r.w > 0 && r.h > 0 && r.Contains(p)) top = &o;
  });
  return top;
}

bool CreateParentFolder(const std::filesystem::path& file, std::string& error) {
  auto parent = file.parent_path();
  // A bare name such as "shot.png" has no parent part, so there is no folder to create.
  if (parent.empty()) return true;
  // With an error_code a failure comes back as a message instead of an exception; a folder that
  // already exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    error = "cannot create the folder '" + parent.string() + "': " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& e, ScriptHost& h, const DumpRegistry& d) : engine(e), host(h), dumpers(d) {}

engine::Object* ScriptRunner::Resolve(const std::string& path) const {
  // The scene is searched before the kept objects, so it wins when both have the path. A path that
  // leads to a root itself counts as no object.
  if (engine::Object* o = engine.SceneRoot()->FindPath(path)) return o == engine.SceneRoot() ? nullptr : o;
  engine::Object* kept = engine.KeptRoot()->FindPath(path);
  return kept == engine.KeptRoot() ? nullptr : kept;
}

// `closing` latches: once the host reports the end, no more frames run and each later call returns
// false.
bool ScriptRunner::Step() {
  if (closing) return false;
  if (!host.RunFrame()) closing = true;
  return !closing;
}

// Runs the commands in order and stops at the first failure. If the third one fails, commandsRun
// is 2 and `line` is the third command's line in the script.
RunResult ScriptRunner::Run(const std::vector<Command>& commands) {
  RunResult result;
  for (const Command& c : commands) {
    std::string error;
    // The check comes before a command, not after, so a script whose last command makes the game
    // quit still succeeds.
    if (engine.scenes.QuitRequested()) {
      error = "the game quit before this command";
    } else if (closing) {
      error = "the window was closed before this command";
    } else {
      error = RunCommand(c);
    }
    // An empty string means success in RunCommand and in the command methods it calls.
    if (!error.empty()) {
      result.ok = false;
      result.line = c.line;
      result.message = std::string(CommandName(c.kind)) + ": " + error;
      return result;
    }
    ++result.commandsRun;
  }
  return result;
}

std::string ScriptRunner::RunCommand(const Command& c) {
  switch (c.kind) {
    case CommandKind::Tap: return Tap(c);
    case CommandKind::TapText: return TapText(c);
    // A raw point skips the checks of WhyNotTappable: the tap is sent whatever lies there.
    case CommandKind::TapAt: return TapAndStep({c.x, c.y});
    case CommandKind::Back:
      // Input is pushed before the Step, so that the frame it runs can already see it.
      engine.input.PushBackKey();
      return Step() ? "" : "the window was closed";
    case CommandKind::Type:
      engine.input.PushText(engine::Utf8ToUtf16(c.text));
      return Step() ? "" : "the window was closed";
    case CommandKind::Key:
      // Escape takes the same route as the Back command and never gets to EngineKey.
      if (c.key == KeyName::Escape) {
        engine.input.PushBackKey();
      } else {
        engine.input.PushKey(EngineKey(c.key));
      }
      return Step() ? "" : "the window was closed";
    case CommandKind::Drag: return Drag(c);
    case CommandKind::Wait: return Wait(c);
    case CommandKind::Screenshot: {
      std::string error;
      if (!CreateParentFolder(c.file, error)) return error;
      // The host may fail without giving a reason, so a message is made up here; an empty one
      // would read as success.
      if (!host.SaveScreenshot(c.file, error)) return error.empty() ? "cannot write '" + c.file + "'" : error;
      return "";
    }
    case CommandKind::Dump: return WriteDump(c);
    case CommandKind::Resize: {
      std::string error;
      if (!host.Resize(static_cast<int>(c.x), static_cast<int>(c.y), error)) return error;
      // One frame runs at the new size before the next command looks at the scene.
      return Step() ? "" : "the window was closed";
    }
    case CommandKind::Expect: return Expect(c);
  }
  return "unknown command";
}

std::string ScriptRunner::TapAndStep(engine::Vec2 point) {
  const engine::Vec2 canvas = engine.GetScreen().CanvasSize();
  // The far edges are exclusive: on a canvas 1000 units wide, x = 999 passes and x = 1000 is
  // refused.
  if (point.x >= canvas.x || point.y >= canvas.y) {
    return "the point " + std::to_string(static_cast<int>(point.x)) + " " + std::to_string(static_cast<int>(point.y)) +
           " is outside the " + std::to_string(static_cast<int>(canvas.x)) + " x " +
           std::to_string(static_cast<int>(canvas.y)) + " canvas";
  }
  engine.input.PushTap(point);
  return Step() ? "" : "the window was closed";
}

// Returns the first reason why a tap at the object's centre would not reach its button, or an
// empty string when it would.
std::string ScriptRunner::WhyNotTappable(engine::Object& object) {
  if (!object.ActiveInHierarchy()) return Describe(&object) + " is not active";
  // Layout must be current before any rectangle is read. Tap and TapText rely on this too, as they
  // read the same rectangle again afterwards.
  engine.EnsureLayout();
  engine::Rect r = object.CanvasRect();
  if (r.w <= 0 || r.h <= 0) return Describe(&object) + " has no area on the canvas (scaled to zero?)";
  engine::Object* button = OwningButton(object);
  if (!button) return Describe(&object) + " is not a button and sits on none";
  if (!button->GetComponent<engine::Button>()->interactable) return "the button " + Describe(button) + " is not interactable";
  engine::Vec2 centre = r.Center();
  engine::Object* hit = engine.HitTest(centre);
  // The hit is compared with the owning button, not with the object, so a label inside a button
  // passes. When nothing was hit, the topmost tap target is looked up just to name what is in the
  // way.
  if (hit != button) {
    engine::Object* top = hit ? hit : TopmostTapTarget(engine, centre);
    return "a tap at " + PointText(centre) + " on " + Describe(&object) + " reaches " + Describe(top) + " instead";
  }
  return "";
}

std::string ScriptRunner::Tap(const Command& c) {
  engine::Object* target = Resolve(c.path);
  if (!target) return "no object at '" + c.path + "'";
  std::string why = WhyNotTappable(*target);
  if (!why.empty()) return why;
  // This is the point WhyNotTappable has just tested: the centre of the named object, which may
  // differ from its button's centre.
  return TapAndStep(target->CanvasRect().Center());
}

std::string ScriptRunner::TapText(const Command& c) {
  engine::Object* found = nullptr;
  engine::Object* shownBy = nullptr;
  std::string firstWhy;
  engine.VisitDrawOrder([&](engine::Object& o) {
    // The walk goes on after a match, so this keeps the first tappable one. Matches that cannot be
    // tapped are passed over, and only the first one's reason is kept.
    if (found) return;
    auto* text = o.GetComponent<engine::Text>();
    if (!text || engine::Utf16ToUtf8(text->text) != c.text) return;
    if (!shownBy) shownBy = &o;
    std::string why = WhyNotTappable(o);
    if (why.empty()) {
      found = &o;
    } else if (firstWhy.empty()) {
      firstWhy = why;
    }
  });
  if (!found) {
    if (!shownBy) return "no active object shows '" + c.text + "'";
    return "'" + c.text + "' is shown, but no tap reaches its button: " + firstWhy;
  }
  // The tap waits until the walk is over, because the frame it runs may change the tree being
  // visited.
  return TapAndStep(found->CanvasRect().Center());
}

engine::Key ScriptRunner::EngineKey(KeyName key) {
  switch (key) {
    case KeyName::Backspace: return engine::Key::Backspace;
    case KeyName::Up: return engine::Key::Up;
    case KeyName::Down: return engine::Key::Down;
    case KeyName::PageUp: return engine::Key::PageUp;
    case KeyName::PageDown: return engine::Key::PageDown;
    case KeyName::Home: return engine::Key::Home;
    case KeyName::End: return engine::Key::End;
    case KeyName::Enter:
    // Escape is listed only to complete the switch, since RunCommand handles it earlier; Enter
    // gets its value from the return below.
    case KeyName::Escape: break;
  }
  return engine::Key::Enter;
}

// A press, a straight slide over whole frames, a release: as a finger drags, so no tap.
std::string ScriptRunner::Drag(const Command& c) {
  // Both ends are checked before the press, so a refused drag leaves no pointer held down.
  const engine::Vec2 canvas = engine.GetScreen().CanvasSize();
  for (const engine::Vec2 p : {engine::Vec2{c.x, c.y}, engine::Vec2{c.toX, c.toY}}) {
    if (p.x >= canvas.x || p.y >= canvas.y) {
      return "the point " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) +
             " is outside the " + std::to_string(static_cast<int>(canvas.x)) + " x " +
             std::to_string(static_cast<int>(canvas.y)) + " canvas";
    }
  }
  const float step = host.FrameStep();
  // Written as a negation so that NaN is refused as well as zero and negative steps.
  if (!(step > 0)) return "the frame step is not positive";
  // At 60 frames a second, 0.5 s gives 30 slide frames, and 0 s still gives one, so the pointer
  // reaches the end before its release. The press and the release each add a frame: 32 in all for
  // 0.5 s.
  const auto frames = std::max(1LL, static_cast<long long>(std::ceil(c.seconds / step - 1e-6)));
  const engine::Vec2 from{c.x, c.y}, to{c.toX, c.toY};
  engine.input.PushPointer(engine::PointerPhase::Down, from);
  if (!Step()) return "the window was closed";
  for (long long i = 1; i <= frames; ++i) {
    // Counting from 1 makes the last move land on the end point: with 4 frames, t is 0.25, 0.5,
    // 0.75 and 1.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    engine.input.PushPointer(engine::PointerPhase::Move, from + (to - from) * t);
    if (!Step()) return "the window was closed";
  }
  engine.input.PushPointer(engine::PointerPhase::Up, to);
  return Step() ? "" : "the window was closed";
}

std::string ScriptRunner::Wait(const Command& c) {
  float step = host.FrameStep();
  if (!(step > 0)) return "the frame step is not positive";
  // Whole frames covering the time asked; a hair of slack so 0.5 s at 60 fps is 30 frames.
  auto frames = static_cast<long long>(std::ceil(c.seconds / step - 1e-6));
  for (long long i = 0; i < frames; ++i) {
    if (!Step()) return "the window was closed";
    // A quit ends the wait early but not as a failure; Run reports it if another command follows.
    if (engine.scenes.QuitRequested()) break;
  }
  return "";
}

std::string ScriptRunner::Expect(const Command& c) {
  engine::Object* target = Resolve(c.path);
  if (!target) return "no object at '" + c.path + "'";
  if (!target->ActiveInHierarchy()) return Describe(target) + " is not active, so it shows nothing";
  auto* text = target->GetComponent<engine::Text>();
  // The object's own text comes first, then one below it, so the path may name a button instead of
  // its label.
  if (!text) text = target->GetComponentInChildren<engine::Text>();
  if (!text) return Describe(target) + " has no text";
  std::string shown = engine::Utf16ToUtf8(text->text);
  if (shown != c.text) return Describe(target) + " shows '" + shown + "', not '" + c.text + "'";
  return "";
}

std::string ScriptRunner::WriteDump(const Command& c) {
  std::string error;
  if (!CreateParentFolder(c.file, error)) return error;
  // The `replace` handler turns invalid UTF-8 into replacement characters, where the default one
  // would throw.
  std::string textOut =
      DumpScene(engine, dumpers).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  // Binary mode keeps line ends the same on each platform, and an earlier dump is overwritten.
  std::ofstream out(c.file, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write '" + c.file + "'";
  out << textOut;
  // Closing flushes the buffer, so a late write error, such as a full disk, shows in the check
  // that follows.
  out.close();
  if (!out) return "cannot write '" + c.file + "'";
  return "";
}

}  // namespace script
