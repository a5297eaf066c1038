// The solved-word sound: an event whose listeners the scene sets.
#pragma once

#include <functional>
#include <vector>

#include <engine/Engine.h>

class WinSound : public engine::Component {
 public:
  // A parameterless event; listeners run in the order they were added.
  class Sou {
   public:
    void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    void Invoke() const {
      auto copy = listeners;
      for (auto& l : copy) l();
    }
    size_t ListenerCount() const { return listeners.size(); }

   private:
    std::vector<std::function<void()>> listeners;
  };

  Sou sou;
  void ClickSound() { sou.Invoke(); }
};

