// The page's side of the browser front end, as C++ calls: what the wasm asks
// of the page's JavaScript (the host object the page hands to the module as
// it makes it, host.js).
#pragma once

#include <cstddef>
#include <string>

namespace web {

// Names a string once, so that the commands of every frame refer to it by number.
void HostString(int id, const std::string& utf8);
// Forgets every named string (the table is being rebuilt).
void HostClearStrings();
// Draws a frame: `count` floats of records (see WebDraw.h), the first `held`
// records lying under the frame's last dimming layer (draw::HeldBoundary).
void HostDraw(const float* records, size_t count, size_t held);
// The advance of a single line of text in canvas units, in the game's font.
double HostTextWidth(const std::string& utf8, int size, bool bold);
// The height of one line (ascent + descent) at this size.
double HostLineHeight(int size, bool bold);
// Starts fetching and decoding a picture of the site. When the page has it
// already: true, with its size (0 x 0 when it cannot be drawn); otherwise
// false, and the page reports it through pw_picture once it has settled.
bool HostLoadPicture(const std::string& url, int& width, int& height);
// Plays a sound file of the site at a volume 0..1; `vibrateMs` > 0 also buzzes the device.
void HostPlaySound(const std::string& url, float volume, int vibrateMs);
// Opens a web address in a new tab.
void HostOpenAddress(const std::string& url);
// The frame after a back key ran: `quit` when the game asked to end (the
// back key on the home screen), which the page does by leaving.
void HostBackHandled(bool quit);
// Asks the page to run a frame soon (work posted to the main-thread queue).
void HostWake();

}  // namespace web

namespace web {
// Shows a message on the page in place of the game (it cannot start).
void HostFail(const std::string& message);
}  // namespace web
