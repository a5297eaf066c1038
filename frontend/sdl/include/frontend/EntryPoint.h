// Include this in the one file that defines main(): on Android (and Windows)
// SDL renames main so that its own entry point can call the game.
#pragma once

#include <SDL_main.h>
