#!/usr/bin/env python3
"""Puts the browser site together: the page, the module (glue and wasm), the
game's assets (its fonts as the WOFF2 cuts made for the page) and the level
pack, and files.json, the list the page writes into the module's file system
before the game starts (text files with their contents, every other file as a
name)."""
import argparse
import json
import os
import shutil
import sys

# The engine reads these as text (engine::Resources::IsTextFile); everything else it only lists.
TEXT_EXTENSIONS = {".txt", ".bytes", ".json", ".xml", ".csv", ".html", ".htm", ".yaml", ".md"}
# The game's own asset folders the page needs; fonts/ holds its licence and notes too.
ASSET_FOLDERS = ("fonts", "images", "sounds")


def copy_if_changed(src, dst):
    if os.path.exists(dst):
        s, d = os.stat(src), os.stat(dst)
        if s.st_size == d.st_size and int(s.st_mtime) <= int(d.st_mtime):
            return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)


def copy_tree(src_root, dst_root, site_prefix, listing, skip=()):
    for folder, dirs, files in os.walk(src_root):
        dirs.sort()
        for name in sorted(files):
            if os.path.splitext(name)[1].lower() in skip:
                continue
            src = os.path.join(folder, name)
            rel = os.path.relpath(src, src_root).replace(os.sep, "/")
            copy_if_changed(src, os.path.join(dst_root, rel))
            path = site_prefix + "/" + rel
            if os.path.splitext(name)[1].lower() in TEXT_EXTENSIONS:
                with open(src, encoding="utf-8", errors="replace") as f:
                    listing["texts"][path] = f.read()
            else:
                listing["files"].append(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--module", nargs="+", required=True, help="the glue and the wasm")
    ap.add_argument("--generated", nargs="*", default=[], help="page files written by the build")
    ap.add_argument("--assets", required=True)
    ap.add_argument("--levels", required=True)
    ap.add_argument("--fonts", nargs="+", required=True, help="the fonts the page loads (the WOFF2 cuts)")
    args = ap.parse_args()

    os.makedirs(args.out, exist_ok=True)
    for name in sorted(os.listdir(args.page)):
        src = os.path.join(args.page, name)
        if os.path.isfile(src):
            copy_if_changed(src, os.path.join(args.out, name))
    for src in args.module + args.generated:
        if not os.path.isfile(src):
            sys.exit(f"make_site: missing {src}")
        copy_if_changed(src, os.path.join(args.out, os.path.basename(src)))

    listing = {"texts": {}, "files": []}
    for folder in ASSET_FOLDERS:
        # The page draws with the cut fonts; the desktop's full TTFs stay out of the site.
        copy_tree(os.path.join(args.assets, folder), os.path.join(args.out, "assets", folder), "assets/" + folder, listing,
                  skip=(".ttf",) if folder == "fonts" else ())
    for src in args.fonts:
        if not os.path.isfile(src):
            sys.exit(f"make_site: missing {src}")
        copy_if_changed(src, os.path.join(args.out, "assets", "fonts", os.path.basename(src)))
        listing["files"].append("assets/fonts/" + os.path.basename(src))
    listing["files"].sort()
    copy_tree(args.levels, os.path.join(args.out, "levels"), "levels", listing)
    tmp = os.path.join(args.out, "files.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(listing, f, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
    os.replace(tmp, os.path.join(args.out, "files.json"))


if __name__ == "__main__":
    main()
