// Reading and decoding pictures through SDL's file functions.
#pragma once

#include <SDL.h>

#include <string>

#include "frontend/PngImage.h"

namespace frontend {

// Reads the header at the stream's position and seeks back to it. False with
// the reason when the stream holds no picture header the game can read.
bool ReadPictureHeader(SDL_RWops* rw, PictureHeader& out, std::string& error);

// The picture at the stream's position, decoded by its header's type's own
// decoder once the header's size is within `maxSide` on a side; `header` gets
// what the header said. Null with the reason otherwise.
SDL_Surface* DecodePicture(SDL_RWops* rw, int maxSide, PictureHeader& header, std::string& error);

}  // namespace frontend
