"""Puts the page together for scripts/build-web.

  assemble.py glyphs SOURCE_ROOT OUT
      the characters the page's first font must have: every character of our own texts (the
      resources and the string literals of the game's sources), printable ASCII and a common
      Chinese set (the 3,755 characters of GB 2312's first level)
  assemble.py page BIN PAGE_SOURCES OUT --full-font FONT --debug ON|OFF [--settings FILE]
      the page in OUT: the module's files from BIN and the whole font under content-hashed names
      (<stem>.<16 hex>.<ext>) with gzip twins, index.html naming them, the deployment's
      settings.json, the web app manifest with its icons, and the service worker that keeps this
      version's files for offline visits. Files of earlier builds are removed once the new ones
      are in place."""

import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# What the page reads of the deployment settings (the rest is the server's).
PAGE_SETTINGS = [
    "BASE_API_PRODUCTION", "BASE_API_STAGING", "BASE_API_DEBUG", "BASE_API_PRODUCTION_CN",
    "BASE_API_STAGING_CN", "BASE_API_DEBUG_CN", "PACKAGE_ID_BRISKO", "BANNER_SWITCH_KEY",
    "SHARE_LINK_DEBUG", "SHARE_LINK", "SHARE_LINK_DEBUG_CN", "SHARE_LINK_CN", "RUN_MODE", "HOST_ORIGINS",
]
PAIRS = {
    "production": ["BASIC_AUTH_USERNAME_PRODUCTION", "BASIC_AUTH_PASSWORD_PRODUCTION"],
    "debug": ["BASIC_AUTH_USERNAME_DEBUG", "BASIC_AUTH_PASSWORD_DEBUG"],
}
HASHED = re.compile(r"^(cubrik-web|font|icon-\d+)\.[0-9a-f]{16}\.(js|wasm|data|ttc|png)(\.gz)?$")
ICON_SIZES = (192, 512)
COLOUR = "#24152b"
SOURCE_FOLDERS = ["board", "play", "progress", "online", "shell", "platform", "app"]


def fail(message):
    print("assemble.py: " + message, file=sys.stderr)
    sys.exit(1)


def glyphs(root, out):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for b1 in range(0xB0, 0xD8):
        for b2 in range(0xA1, 0xFF):
            try:
                chars.add(bytes([b1, b2]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    for folder, _, files in os.walk(os.path.join(root, "resources")):
        for name in files:
            with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                chars |= set(f.read())
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for top in SOURCE_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    for text in literal.findall(f.read()):
                        chars |= set(c for c in text if ord(c) >= 0x80)
    chars = sorted(c for c in chars if c.isprintable() or c == " ")
    write_if_changed(out, "".join(chars).encode("utf-8"))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    write(path, data)


def write(path, data):
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def hashed_name(stem, ext, data):
    return "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:16], ext)


def gzipped(data, smallest):
    """gzip's format; the smallest by zopfli where it is installed (about 5 % below gzip -9 for the
    same decoder, at a few seconds per megabyte), for the files a first visit waits for."""
    if smallest and shutil.which("zopfli"):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "file")
            with open(path, "wb") as f:
                f.write(data)
            subprocess.run(["zopfli", "--i5", path], check=True)
            with open(path + ".gz", "rb") as f:
                return f.read()
    return gzip.compress(data, 9, mtime=0)


def put(out, name, data, twin=True, smallest=True):
    """Writes a file of the page and, for a browser that takes gzip, its compressed twin."""
    write(os.path.join(out, name), data)
    if twin:
        write(os.path.join(out, name + ".gz"), gzipped(data, smallest))


def png(size, rgba):
    """An 8-bit RGBA PNG of size x size pixels from raw rows."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    stride = size * 4
    rows = b"".join(b"\0" + rgba[y * stride:(y + 1) * stride] for y in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def icons(bin_dir):
    """The icons painted by the game's art (cubrik-icon under node): {size: PNG bytes}."""
    made = {}
    with tempfile.TemporaryDirectory() as folder:
        for size in ICON_SIZES:
            raw = os.path.join(folder, "icon.rgba")
            subprocess.run(["node", os.path.join(bin_dir, "cubrik-icon.js"), str(size), raw], check=True)
            with open(raw, "rb") as f:
                data = f.read()
            if len(data) != size * size * 4:
                fail("cubrik-icon wrote %d bytes for a %d px icon" % (len(data), size))
            made[size] = png(size, data)
    return made


def manifest(icon_names):
    return {
        "name": "Cubrik",
        "short_name": "Cubrik",
        "description": "A 9 x 9 block puzzle · 九宫方块",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "background_color": COLOUR,
        "theme_color": COLOUR,
        "icons": [{"src": name, "sizes": "%dx%d" % (size, size), "type": "image/png", "purpose": "any maskable"}
                  for size, name in sorted(icon_names.items())],
    }


def page_settings(debug, settings_file):
    given = {}
    if settings_file:
        try:
            with open(settings_file, encoding="utf-8") as f:
                given = json.load(f)
        except (OSError, ValueError) as error:
            fail("%s: %s" % (settings_file, error))
        if not isinstance(given, dict) or not all(isinstance(v, str) for v in given.values()):
            fail("%s is not a JSON object of strings" % settings_file)
    environment = "debug" if debug else "production"
    settings = {"DESKTOP_ENVIRONMENT": environment}
    for name in PAGE_SETTINGS + PAIRS[environment]:
        value = os.environ.get("CUBRIK_" + name, given.get(name))
        if value is not None:
            settings[name] = value
    return settings


def page(bin_dir, sources, out, full_font, debug, settings_file):
    os.makedirs(out, exist_ok=True)
    files = {}  # the module's own names -> the names served
    keep = set()
    for ext in ("wasm", "data", "js"):
        with open(os.path.join(bin_dir, "cubrik-web." + ext), "rb") as f:
            data = f.read()
        name = hashed_name("cubrik-web", ext, data)
        put(out, name, data)
        files["cubrik-web." + ext] = name
        keep |= {name, name + ".gz"}
    with open(full_font, "rb") as f:
        data = f.read()
    font = hashed_name("font", "ttc", data)
    put(out, font, data, smallest=False)
    keep |= {font, font + ".gz"}

    icon_names = {}
    for size, data in icons(bin_dir).items():
        name = hashed_name("icon-%d" % size, "png", data)
        put(out, name, data, twin=False)
        icon_names[size] = name
        keep.add(name)
    put(out, "manifest.webmanifest", json.dumps(manifest(icon_names), ensure_ascii=False, indent=1).encode("utf-8"))

    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in files.values()}
    settings = page_settings(debug, settings_file)
    put(out, "settings.json", json.dumps(settings, indent=1).encode("utf-8"), twin=False)

    with open(os.path.join(sources, "index.html"), encoding="utf-8") as f:
        index = f.read()
    page_files = {"files": files, "sizes": sizes, "fullFont": font, "debug": bool(debug)}
    index = index.replace("/*CUBRIK_PAGE*/null", json.dumps(page_files, separators=(",", ":")))
    # Fetched at once, while the page's script asks for the settings first.
    preload = ['<link rel="preload" href="%s" as="fetch" crossorigin>' % files["cubrik-web.wasm"],
               '<link rel="preload" href="%s" as="fetch" crossorigin>' % files["cubrik-web.data"],
               '<link rel="preload" href="%s" as="script">' % files["cubrik-web.js"]]
    index = index.replace("<!--CUBRIK_PRELOAD-->", "\n".join(preload))
    index = index.replace('<link rel="icon" href="data:,">',
                          '<link rel="icon" href="%s">\n<link rel="apple-touch-icon" href="%s">'
                          % (icon_names[192], icon_names[192]))
    put(out, "index.html", index.encode("utf-8"))

    # The service worker keeps exactly this version's files; its text changes with every version,
    # so the browser installs the next one when the page changes.
    shell = ["index.html", "settings.json", "manifest.webmanifest"]
    hashed = sorted(list(files.values()) + list(icon_names.values()))
    version = hashlib.sha256(("\n".join(hashed) + index + json.dumps(settings)).encode("utf-8")).hexdigest()[:16]
    with open(os.path.join(sources, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # "named": a worker installs only with the index.html that names its version's module.
    worker = worker.replace("/*CUBRIK_VERSION*/null", json.dumps({
        "version": version, "shell": shell, "hashed": hashed, "lazy": [font], "named": sorted(files.values())}))
    put(out, "sw.js", worker.encode("utf-8"))

    for name in os.listdir(out):
        if HASHED.match(name) and name not in keep:
            os.remove(os.path.join(out, name))
    # The unhashed names of earlier builds.
    for name in ("cubrik-web.js", "cubrik-web.wasm", "cubrik-web.data"):
        for stale in (name, name + ".gz"):
            if os.path.exists(os.path.join(out, stale)):
                os.remove(os.path.join(out, stale))


def main(argv):
    if len(argv) == 4 and argv[1] == "glyphs":
        return glyphs(argv[2], argv[3])
    if len(argv) >= 5 and argv[1] == "page":
        options = dict(zip(argv[5::2], argv[6::2]))
        if "--full-font" not in options or "--debug" not in options:
            fail(__doc__)
        return page(argv[2], argv[3], argv[4], options["--full-font"], options["--debug"] == "ON",
                    options.get("--settings"))
    fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
