#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the browser build as a static host does:
text, wasm and fonts gzipped for browsers that take it (a .gz beside a file is
served as it is, else the file is compressed once and kept in memory),
WebAssembly with its own type (browsers compile it while it downloads only
then), and validation instead of caching (an ETag and the file's time, "not
modified" for a copy as new), so a rebuilt page is what a reload shows.
    serve-site.py FOLDER PORT"""
import email.utils
import functools
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".css": "text/css",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
    ".md": "text/plain; charset=utf-8",
    ".wav": "audio/wav",
    ".png": "image/png",
    ".webp": "image/webp",
    ".jpg": "image/jpeg",
    ".ico": "image/x-icon",
    ".tar": "application/x-tar",
}
# Formats that compress (pictures and WOFF2 are compressed already; tar holds pictures, but its headers shrink).
COMPRESSED = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm", ".ttf", ".txt", ".md", ".wav", ".tar", ".ico"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    gzipped = {}  # path -> (mtime, size, gzipped bytes)
    lock = threading.Lock()

    def __init__(self, *args, folder, **kwargs):
        self.folder = os.path.realpath(folder)
        super().__init__(*args, **kwargs)

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def file_for(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        rel = urllib.parse.unquote(path).lstrip("/")
        if rel == "" or rel.endswith("/"):
            rel += "index.html"
        full = os.path.realpath(os.path.join(self.folder, rel))
        if not full.startswith(self.folder + os.sep) or not os.path.isfile(full):
            return None
        return full

    def body_for(self, full, ext, st):
        """The bytes to send and their encoding, gzip where the browser takes it and it helps."""
        if ext not in COMPRESSED or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return None, None
        pre = full + ".gz"
        if os.path.isfile(pre) and os.stat(pre).st_mtime >= st.st_mtime:
            with open(pre, "rb") as f:
                return f.read(), "gzip"
        with self.lock:
            kept = self.gzipped.get(full)
        if kept and kept[0] == st.st_mtime_ns and kept[1] == st.st_size:
            return kept[2], "gzip"
        with open(full, "rb") as f:
            data = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.gzipped[full] = (st.st_mtime_ns, st.st_size, data)
        return data, "gzip"

    def serve(self, head):
        full = self.file_for()
        if full is None:
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)
            return
        st = os.stat(full)
        ext = os.path.splitext(full)[1].lower()
        tag = '"' + hashlib.sha1(f"{st.st_mtime_ns}-{st.st_size}".encode()).hexdigest()[:16] + '"'
        modified = email.utils.formatdate(int(st.st_mtime), usegmt=True)
        headers = {"Content-Type": TYPES.get(ext, "application/octet-stream"), "Cache-Control": "no-cache",
                   "ETag": tag, "Last-Modified": modified, "Vary": "Accept-Encoding"}
        match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        fresh = (match is not None and tag in [t.strip() for t in match.split(",")]) or (
            match is None and since is not None and since == modified)
        if fresh:
            self.send_response(304)
            for k, v in headers.items():
                self.send_header(k, v)
            self.end_headers()
            return
        body, encoding = self.body_for(full, ext, st)
        if body is None:
            with open(full, "rb") as f:
                body = f.read()
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def log_message(self, format, *args):
        pass  # one line per file would bury the address


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, folder=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        sys.exit(f"cannot serve on 127.0.0.1:{port}: {e.strerror}; choose another with --port N")
    server.daemon_threads = True
    print(f"Photo Words is at http://127.0.0.1:{port}/ (Ctrl-C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
