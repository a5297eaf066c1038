// Preloaded into the game by tests: fails chosen calls that touch one file.
// Every open, create (mkstemp) and rename whose path holds PW_FAULT_MATCH
// (for a rename, the new name; for a create, the template, which is named
// after its file) counts, when its kind is in PW_FAULT_CALLS ("open,create,
// rename"); counted calls PW_FAULT_AT up to PW_FAULT_AT + PW_FAULT_COUNT - 1
// (COUNT 0: every one from AT on) fail with PW_FAULT_ERRNO (default EIO).
// PW_FAULT_LOG names a file that gets one line per counted call, "N kind
// path", so a test can choose which call to fail from a run without faults.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" {

static long counted;  // the process is one thread wherever it writes

static int Counts(const char* kind, const char* path) {
  const char* match = getenv("PW_FAULT_MATCH");
  const char* calls = getenv("PW_FAULT_CALLS");
  if (!match || !*match || !path || !strstr(path, match)) return 0;
  if (calls && *calls && !strstr(calls, kind)) return 0;
  const long n = ++counted;
  const char* log = getenv("PW_FAULT_LOG");
  if (log && *log) {
    FILE* f = fopen(log, "a");
    if (f) {
      fprintf(f, "%ld %s %s\n", n, kind, path);
      fclose(f);
    }
  }
  const char* at = getenv("PW_FAULT_AT");
  if (!at || !*at) return 0;
  const long from = atol(at);
  const char* count = getenv("PW_FAULT_COUNT");
  const long many = count && *count ? atol(count) : 1;
  if (n < from || (many > 0 && n >= from + many)) return 0;
  const char* code = getenv("PW_FAULT_ERRNO");
  errno = code && *code ? atoi(code) : EIO;
  return 1;
}

#define NEXT(name, type) \
  static type next_##name = nullptr; \
  if (!next_##name) next_##name = reinterpret_cast<type>(dlsym(RTLD_NEXT, #name))

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef int (*mkstemp_fn)(char*);
typedef int (*rename_fn)(const char*, const char*);

static mode_t ModeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0; }

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (Counts("open", path)) return -1;
  NEXT(open, open_fn);
  return next_open(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (Counts("open", path)) return -1;
  NEXT(open64, open_fn);
  return next_open64(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (Counts("open", path)) return -1;
  NEXT(openat, openat_fn);
  return next_openat(dir, path, flags, mode);
}

int mkstemp(char* tmpl) {
  if (Counts("create", tmpl)) return -1;
  NEXT(mkstemp, mkstemp_fn);
  return next_mkstemp(tmpl);
}

int mkstemp64(char* tmpl) {
  if (Counts("create", tmpl)) return -1;
  NEXT(mkstemp64, mkstemp_fn);
  return next_mkstemp64(tmpl);
}

int rename(const char* from, const char* to) {
  if (Counts("rename", to)) return -1;
  NEXT(rename, rename_fn);
  return next_rename(from, to);
}

}  // extern "C"
