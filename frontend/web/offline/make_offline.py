#!/usr/bin/env python3
"""Makes the browser site installable and playable offline, after the site is
put together: the app icons and the web app manifest, a WebP twin of every
PNG picture where it is smaller at the same pixels (lossless), and the
service worker with the list of every file to keep and a cache name made from
the contents of this build."""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "Photo Words"
THEME = "#182440"  # scenekit::kBackground, the colour of every screen
# Files of the site the worker does not keep: itself, and what only builds use.
NOT_KEPT = {"sw.js", ".webp-options"}
# Folders whose PNG pictures get a WebP twin.
PICTURE_FOLDERS = ("levels", "assets/images")
WEBP_JOBS = 8
# Lossless, and exact: even the colour under fully transparent pixels is kept,
# so a twin decodes to the very pixels of its PNG.
CWEBP = ["cwebp", "-quiet", "-lossless", "-exact", "-z", "6"]

MANIFEST = {
    "name": NAME,
    "short_name": NAME,
    "description": "A word puzzle: every photo hides a word; spell it with the letter tiles.",
    "start_url": "./",
    "scope": "./",
    "display": "standalone",
    "orientation": "portrait",
    "theme_color": THEME,
    "background_color": THEME,
    "icons": [
        {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
        {"src": "icons/icon-maskable-192.png", "sizes": "192x192", "type": "image/png", "purpose": "maskable"},
        {"src": "icons/icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
    ],
}


def copy_if_changed(src, dst):
    if os.path.exists(dst) and os.path.getsize(src) == os.path.getsize(dst):
        with open(src, "rb") as a, open(dst, "rb") as b:
            if a.read() == b.read():
                return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def site_files(site):
    names = []
    for folder, dirs, files in os.walk(site):
        dirs.sort()
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if not rel.endswith(".tmp"):
                names.append(rel)
    return names


def webp_twin(site, rel, fresh):
    """The twin's name when it is smaller than the PNG, else None (and no twin left behind)."""
    png = os.path.join(site, rel)
    twin = png[: -len(".png")] + ".webp"
    if fresh or not (os.path.exists(twin) and os.path.getmtime(twin) >= os.path.getmtime(png)):
        tmp = twin + ".tmp"
        run = subprocess.run(CWEBP + [png, "-o", tmp], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"make_offline: {rel}: cwebp failed, the PNG is served: {run.stderr.strip()}", file=sys.stderr)
            if os.path.exists(tmp):
                os.remove(tmp)
            return None
        os.replace(tmp, twin)
    if os.path.getsize(twin) < os.path.getsize(png):
        return rel[: -len(".png")] + ".webp"
    os.remove(twin)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--icons", default=os.path.join(HERE, "..", "icons"))
    ap.add_argument("--no-webp", action="store_true", help="serve every picture as its PNG")
    args = ap.parse_args()
    site = args.site

    for name in sorted(os.listdir(args.icons)):
        copy_if_changed(os.path.join(args.icons, name), os.path.join(site, "icons", name))
    copy_if_changed(os.path.join(HERE, "register.js"), os.path.join(site, "register.js"))
    write_if_changed(os.path.join(site, "manifest.webmanifest"), json.dumps(MANIFEST, indent=2) + "\n")

    pngs = [rel for rel in site_files(site) if rel.endswith(".png") and rel.startswith(PICTURE_FOLDERS)]
    smaller = {}
    if not args.no_webp and shutil.which("cwebp"):
        # Twins made with other options are made again.
        stamp = os.path.join(site, ".webp-options")
        options = " ".join(CWEBP)
        fresh = not os.path.exists(stamp) or open(stamp, encoding="utf-8").read() != options
        with ThreadPoolExecutor(WEBP_JOBS) as pool:
            for rel, twin in zip(pngs, pool.map(lambda r: webp_twin(site, r, fresh), pngs)):
                if twin:
                    smaller[rel] = twin
        write_if_changed(stamp, options)
    elif not args.no_webp:
        print("make_offline: no cwebp (Debian's webp package); every picture is served as its PNG", file=sys.stderr)

    twins = set(smaller.values())
    kept = [rel for rel in site_files(site) if rel not in NOT_KEPT and rel not in twins]
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    digest = hashlib.sha256(worker.encode())  # a new worker is a new build too
    for rel in kept:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(site, smaller.get(rel, rel)), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    files = ["./"] + kept  # the page is asked for as the folder too

    worker = (worker.replace("@VERSION@", version)
              .replace("@FILES@", json.dumps(files, separators=(",", ":")))
              .replace("@SMALLER@", json.dumps(smaller, separators=(",", ":"), sort_keys=True)))
    write_if_changed(os.path.join(site, "sw.js"), worker)
    print(f"make_offline: cache photowords-{version}, {len(files)} files, {len(smaller)} pictures as WebP")


if __name__ == "__main__":
    main()
