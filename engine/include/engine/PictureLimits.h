// The largest picture the game accepts as content. The front end refuses to
// decode a larger one and the content check reports it, from the same number.
#pragma once

namespace engine {

// Longest side, in pixels, read from the picture's header before anything is
// decoded. At four bytes a pixel the largest accepted picture takes 64 MiB
// while it is decoded, once; what is kept is scaled down to the drawn size.
inline constexpr int kMaxPictureSide = 4096;

}  // namespace engine
