#!/usr/bin/env python3
"""Makes the browser site installable and playable offline, after the site is
put together: the app icons and the web app manifest, a WebP twin of every
PNG picture where it is smaller at the same pixels (lossless), the pictures
and sounds in a few archives (tar, each picture in its smaller form under its
own name), the page with its build stamp (the cache name, the sizes its
progress bar counts, the archives of the levels) and the service worker with
the list of the files it keeps."""
import argparse
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "Photo Words"
THEME = "#182440"  # scenekit::kBackground, the colour of every screen
PACK = "pack"
# Files of the site the worker does not keep: itself.
NOT_KEPT = {"sw.js"}
# Levels' pictures travel in archives of consecutive levels of about this
# weight; each level's picture named 1 (the level select's thumbnail) travels
# with every other level's in one archive of its own.
GROUP_BYTES = 400 * 1024
# A first visit keeps the archives of the first levels up to this weight; the
# page keeps each later one as the player comes near it, so the first visit
# stays the same size however many levels the pack has.
FIRST_VISIT_LEVEL_BYTES = 1536 * 1024
# What the page needs before the game's first frame: its progress bar counts these bytes.
FIRST_FRAME = ["photowords.js", "photowords.wasm", "files.json", PACK + "/interface.tar"]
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
    ap.add_argument("--page", default=os.path.join(HERE, "..", "page"), help="the page's sources (index.html gets the stamp)")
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

    listing = json.load(open(os.path.join(site, "files.json"), encoding="utf-8"))
    files = listing["files"]
    served = lambda rel: smaller.get(rel, rel)  # noqa: E731
    archives = {PACK + "/interface.tar": [f for f in files if f.startswith("assets/images/")],
                PACK + "/sounds.tar": [f for f in files if f.startswith("assets/sounds/")]}
    level_files = {}
    for f in files:
        parts = f.split("/")
        if len(parts) == 4 and parts[0] == "levels" and parts[1].startswith("Level_") and parts[1][6:].isdigit() and parts[2] == "image":
            level_files.setdefault(int(parts[1][len("Level_"):]), []).append(f)
    is_thumbnail = lambda f: os.path.splitext(f.split("/")[-1])[0] == "1"  # noqa: E731
    archives[PACK + "/thumbnails.tar"] = [f for n in sorted(level_files) for f in level_files[n] if is_thumbnail(f)]
    groups, group, weight = [], [], 0
    for n in sorted(level_files):
        group.append(n)
        weight += sum(os.path.getsize(os.path.join(site, served(f))) for f in level_files[n] if not is_thumbnail(f))
        if weight >= GROUP_BYTES or n == max(level_files):
            groups.append((group[0], group[-1], weight))
            group, weight = [], 0
    level_archives = []
    for first, last, weight in groups:
        name = f"{PACK}/levels-{first}-{last}.tar"
        archives[name] = [f for n in range(first, last + 1) for f in level_files.get(n, []) if not is_thumbnail(f)]
        level_archives.append((first, last, name, weight))
    for name, members in archives.items():
        write_archive(site, name, [(m, served(m)) for m in members])
    for old in os.listdir(os.path.join(site, PACK)):
        if PACK + "/" + old not in archives:
            os.remove(os.path.join(site, PACK, old))

    # The shell: the page (asked for as the folder), its scripts, the module,
    # the list, the fonts, the manifest and the icons; then the archives.
    # The page's scripts: its own, the glue, and those the build writes beside them.
    scripts = sorted({n for n in os.listdir(args.page) if n.endswith(".js")}
                     | {n for n in os.listdir(site) if n.endswith(".js") and n not in NOT_KEPT})
    shell = (["./"] + scripts + ["photowords.wasm", "files.json", "manifest.webmanifest"]
             + sorted("icons/" + n for n in os.listdir(os.path.join(site, "icons")))
             + [f for f in files if f.startswith("assets/fonts/") and f.endswith(".woff2")])
    kept = shell + [PACK + "/interface.tar", PACK + "/sounds.tar", PACK + "/thumbnails.tar"]
    budget = FIRST_VISIT_LEVEL_BYTES
    for first, last, name, weight in level_archives:
        if weight > budget and first > 0:
            break
        kept.append(name)
        budget -= weight

    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    with open(os.path.join(args.page, "index.html"), encoding="utf-8") as f:
        page = f.read()
    digest = hashlib.sha256(worker.encode() + page.encode())  # a new worker or page is a new build too
    for rel in sorted(set(kept[1:]) | set(archives)):
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(site, rel), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    stamp = {
        "version": version,
        "sizes": {rel: os.path.getsize(os.path.join(site, rel)) for rel in FIRST_FRAME + listing_fonts(files)},
        "levels": [[first, last, name] for first, last, name, _ in level_archives],
        # What the browser loads for the page by itself, which the page keeps from its HTTP cache.
        "loaded": [rel for rel in shell if rel not in FIRST_FRAME + listing_fonts(files) or rel == "photowords.js"],
    }
    if "@BUILD@" not in page:
        sys.exit("make_offline: the page has no @BUILD@ for its build stamp")
    write_if_changed(os.path.join(site, "index.html"), page.replace("@BUILD@", json.dumps(stamp, separators=(",", ":"))))

    worker = (worker.replace("@VERSION@", version)
              .replace("@FILES@", json.dumps(kept, separators=(",", ":")))
              .replace("@LEVELS@", json.dumps(stamp["levels"], separators=(",", ":"))))
    write_if_changed(os.path.join(site, "sw.js"), worker)
    print(f"make_offline: cache photowords-{version}, {len(kept)} files kept on a first visit, "
          f"{len(archives)} archives, {len(smaller)} pictures as WebP")


def listing_fonts(files):
    return [f for f in files if f.startswith("assets/fonts/") and f.endswith(".woff2")]


def write_archive(site, name, members):
    """A plain tar (ustar, no compression: pictures are compressed already) of
    (name in the archive, file on the site) pairs, written only when its bytes change."""
    out = os.path.join(site, name)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for member, src in members:
            info = tarfile.TarInfo(member)
            info.size = os.path.getsize(os.path.join(site, src))
            info.mtime = 0
            info.mode = 0o644
            with open(os.path.join(site, src), "rb") as f:
                tar.addfile(info, f)
        end = tar.offset
    # The two empty blocks that end a tar, without the padding to tar's 10 KB records.
    data = buf.getvalue()[: end + 2 * tarfile.BLOCKSIZE]
    if os.path.exists(out):
        with open(out, "rb") as b:
            if b.read() == data:
                return
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
