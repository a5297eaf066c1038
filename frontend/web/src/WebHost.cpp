// The calls into the page's JavaScript. Each one goes to the module's `host`
// (the page's host.js, handed over when the page makes the module), so the
// page's parts (drawing, sound, the loop) stay in their own files.
#include <web/WebHost.h>

#include <emscripten.h>

namespace web {

namespace {

// UTF8ToString copies the characters into a JavaScript string, so the page may keep the text after
// the C++ buffer is gone.
EM_JS(void, js_string, (int id, const char* text), { Module['host'].string(id, UTF8ToString(text)); });
EM_JS(void, js_clear_strings, (), { Module['host'].clearStrings(); });
// HEAPF32 is indexed in floats, so the byte address is divided by 4: 32 floats at address 4096
// become elements 1024 to 1055. The subarray is a view of wasm memory, not a copy, so it shows
// these records only while their buffer stays in place and unchanged.
EM_JS(void, js_draw, (const float* records, int floats, int held), {
  Module['host'].draw(HEAPF32.subarray(records >> 2, (records >> 2) + floats), held);
});
EM_JS(double, js_text_width, (const char* text, int size, int bold), {
  return Module['host'].textWidth(UTF8ToString(text), size, bold != 0);
});
EM_JS(double, js_line_height, (int size, int bold), { return Module['host'].lineHeight(size, bold != 0); });
EM_JS(void, js_play_sound, (const char* url, float volume, int vibrateMs), {
  Module['host'].playSound(UTF8ToString(url), volume, vibrateMs);
});
EM_JS(double, js_load_picture, (const char* url), { return Module['host'].loadPicture(UTF8ToString(url)); });
EM_JS(void, js_open_address, (const char* url), { Module['host'].openAddress(UTF8ToString(url)); });
EM_JS(void, js_wake, (), { Module['host'].wake(); });
EM_JS(void, js_back_handled, (int quit), { Module['host'].backHandled(quit != 0); });
EM_JS(void, js_fail, (const char* message), { Module['host'].fail(UTF8ToString(message)); });

}  // namespace

void HostString(int id, const std::string& utf8) { js_string(id, utf8.c_str()); }
void HostClearStrings() { js_clear_strings(); }
// `count` is in floats, not records.
void HostDraw(const float* records, size_t count, size_t held) {
  js_draw(records, static_cast<int>(count), static_cast<int>(held));
}
double HostTextWidth(const std::string& utf8, int size, bool bold) { return js_text_width(utf8.c_str(), size, bold ? 1 : 0); }
double HostLineHeight(int size, bool bold) { return js_line_height(size, bold ? 1 : 0); }
void HostPlaySound(const std::string& url, float volume, int vibrateMs) { js_play_sound(url.c_str(), volume, vibrateMs); }
// Zero means no answer yet to use: it returns false and leaves both sizes untouched.
bool HostLoadPicture(const std::string& url, int& width, int& height) {
  const double answer = js_load_picture(url.c_str());
  if (answer == 0) return false;
  // A negative answer becomes 0 x 0 and still returns true. Otherwise the size is width * 65536 +
  // height: 52429440 gives 800 x 640. The height must stay below 65536, or it would spill into the
  // width.
  const long long packed = answer < 0 ? 0 : static_cast<long long>(answer);
  width = static_cast<int>(packed / 65536);
  height = static_cast<int>(packed % 65536);
  return true;
}
void HostOpenAddress(const std::string& url) { js_open_address(url.c_str()); }
void HostWake() { js_wake(); }
// The flag crosses as 0 or 1, and js_back_handled makes it a JavaScript boolean again.
void HostBackHandled(bool quit) { js_back_handled(quit ? 1 : 0); }
void HostFail(const std::string& message) { js_fail(message.c_str()); }

}  // namespace web
