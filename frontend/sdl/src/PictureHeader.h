// Reading a picture's size from its header through SDL's file functions.
#pragma once

#include <SDL.h>

#include <string>

#include "frontend/PngImage.h"

namespace frontend {

// Reads the header at the stream's position and seeks back to it. False with
// the reason when the stream holds no picture header the game can read.
bool ReadPictureHeader(SDL_RWops* rw, PictureHeader& out, std::string& error);

}  // namespace frontend
