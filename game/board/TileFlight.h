// A placed letter's flight: a copy of the tile flies from the pool to its
// slot. The move itself is done at once; the flight is only what the eye sees.
#pragma once

#include <vector>

#include <engine/Engine.h>

class TileFlight : public engine::Component {
 public:
  // The flying copy: an object with an image (the tile's face) and a text child "Letter".
  engine::Template ghost;
  // Short, so that a fast speller's letters land before the next tap.
  static constexpr float kFlightTime = 0.11f;

  // Sends a copy of `tile` from where it is drawn to where `slot` is drawn.
  void Fly(engine::Object* tile, engine::Object* slot);
  // The copies in the air.
  size_t Flying() const { return flights.size(); }

 protected:
  void Update() override;

 private:
  struct Flight {
    engine::Ref<engine::Object> copy;
    engine::Rect from, to;
    float fontFrom = 0, fontTo = 0;
    float t = 0;
  };
  void Place(Flight& f);
  std::vector<Flight> flights;
};
