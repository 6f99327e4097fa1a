"""The game's page in a real browser at a phone's viewport, against the real local backend:
cubrik-server serves build/web beside its API from a temporary data folder, Debian's chromium
opens the page with touch emulation, and real touches play. The page opens and draws its menu
as players get it (no debug button, nothing of the board or the moves in the console), the first
touch starts the sound, which pauses while the page is hidden, the guide's steps are played by
touch drags and score, the hint button shows a first move that fits, and a minute of play with sound passes without a console error or an
uncaught exception. Pieces are placed by taps alone and by keys alone, the live region says each drop and,
in a round kept in the page's storage that ends after two drops, the round's end; the previews of a
lifted piece stand out by 3 : 1 on the browser's own screenshots; Tab and Enter alone open and close
the settings and start a round, and axe-core finds nothing serious. A reload keeps the guide's progress and the best score, the back button on
the game screen saves and leaves the page, opening it again continues, the rank screen shows rows
from the server, and its share goes to the browser's share sheet or else to the clipboard, the
toast saying only what happened. The page is installable (its manifest and icons, a service
worker in control with this version's files kept) and a reload with the server stopped reaches the
menu and places a piece; content-hashed files are served to be kept for good, the page's own names
no-cache with an ETag that answers 304. A touch on the name field focuses the page's own input;
an input method's composition and inserted text reach the field, which keeps 64 bytes and draws
inside its box, and a character the first font lacks fetches the whole font once. An embedding page on an origin the deployment does not trust
cannot be the host (the page plays on its own and says why), one it trusts can. An address with
values the page does not take runs on the defaults and says so in the log.

usage: phone_page_test.py SERVER WEB_ROOT LANGUAGE_FOLDER [SCREENSHOT_FOLDER]
Exit 0 passed, 1 failed, 77 skipped (chromium cannot start at all)."""

import base64
import hashlib
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The page built for players signs with the production pair; the local backend takes that pair.
PAIR = ("LocalDevProductionUserName01", "LocalDevProductionPassword01")
SERVER_ENVIRONMENT = dict(os.environ, CUBRIK_SERVER_ENVIRONMENT="production")


class Server:
    """cubrik-server on a free loopback port, its data in a temporary folder."""

    def __init__(self, binary, web_root, folder, port=None):
        self.port = port or free_port()
        self.log_path = os.path.join(folder, "server.log")
        # Started again in the same folder, it is ready when a new line says so.
        start = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0
        self.log = open(self.log_path, "a")
        self.process = subprocess.Popen([binary, "--port", str(self.port), "--data-dir",
                                         os.path.join(folder, "server"), "--web-root", web_root],
                                        stdout=self.log, stderr=self.log, env=SERVER_ENVIRONMENT)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            with open(self.log_path) as f:
                f.seek(start)
                if "listening on" in f.read():
                    return
            check(self.process.poll() is None, "cubrik-server exited: " + open(self.log_path).read())
            time.sleep(0.05)
        raise Failure("cubrik-server did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.log.close()


def seed_player(port, device, name, score):
    """Another player on the same backend, through its API as the game signs it: a device login,
    a name, and the day's scores."""
    user, password = PAIR
    sha1 = lambda text: hashlib.sha1(text.encode()).hexdigest()

    def call(method, path, token, mac_key, own):
        stamp, nonce = int(time.time()), str(uuid.uuid4())
        prefix = "token=" + token if token else ""
        query = {"token": token, "timestamp": str(stamp), "random_str": nonce,
                 "mac": sha1("%stimestamp=%drandom_str=%smac_key=%s" % (prefix, stamp, nonce, mac_key)),
                 "device_id": device, "shumei_device_id": device, "app_channel": "web", "app_version": "1",
                 "device_country": "cn"}
        query.update(own)
        request = urllib.request.Request("http://127.0.0.1:%d%s?%s" % (port, path, urllib.parse.urlencode(query)),
                                         method=method, data=b"" if method != "GET" else None)
        request.add_header("Authorization", "Basic " + base64.b64encode(("%s:%s" % (user, password)).encode()).decode())
        with urllib.request.urlopen(request, timeout=10) as reply:
            return json.loads(reply.read())

    login = call("POST", "/tokens/device", "", sha1(user + password), {})
    call("PATCH", "/users/%s" % login["uid"], login["token"], login["mac_key"], {"username": name})
    call("POST", "/scores", login["token"], login["mac_key"],
         {"today_sum_score": str(score), "history_sum_score": str(score), "today_high_score": str(score),
          "history_high_score": str(score)})


class Page:
    """The game's page in the browser, seen through its snapshot and touched for real."""

    def __init__(self, browser, address, shots):
        self.browser = browser
        self.address = address
        self.shots = shots

    def open(self, query=""):
        self.mark_old()
        self.browser.navigate(self.address + query)
        self.wait_first_frame()

    def reload(self):
        self.mark_old()
        self.browser.call("Page.reload")
        self.wait_first_frame()

    def mark_old(self):
        """Marks the document shown now, so that waiting for the next one never reads this one."""
        self.browser.evaluate("window.cubrikOldDocument = true")

    def audio_state(self):
        return self.browser.evaluate("Module.cubrikAudioContext ? Module.cubrikAudioContext.state : 'none'")

    def wait_first_frame(self):
        self.browser.wait_for("!window.cubrikOldDocument && window.cubrikFirstFrameMs !== undefined && "
                              "Module.cubrikFrames.length > 30", 60, "the page's first frames")

    def snapshot(self):
        return self.browser.call_page("cubrik_snapshot")

    def texts(self):
        return [o["text"] for o in self.snapshot()["objects"] if "text" in o]

    def wait_until(self, test, seconds, what, loading=False):
        """loading: the page may still be on its way (or the one before it), which reads as no snapshot."""
        deadline = time.monotonic() + seconds
        last = None
        while time.monotonic() < deadline:
            try:
                last = self.snapshot() if not loading or self.browser.evaluate(
                    "!window.cubrikOldDocument && typeof Module === 'object' && !!Module._cubrik_snapshot") else None
            except cdp.BrowserError:
                if not loading:
                    raise
                last = None
            if test(last):
                return last
            self.browser.pump(0.2)
        self.shot("timeout")
        raise Failure("waited %.0f s for %s; last snapshot: %s" % (seconds, what, json.dumps(last)[:3000]))

    def active(self, path):
        return self.browser.call_page("cubrik_locate", path) is not None

    def tap(self, path):
        at = self.browser.call_page("cubrik_locate", path)
        check(at is not None, "nothing active at " + path)
        self.browser.tap(at[0], at[1])
        self.browser.pump(0.1)

    def drag(self, tray, x, y):
        path = self.browser.call_page("cubrik_plan_drag", tray, x, y)
        check(path, "no piece in tray slot %d" % tray)
        kinds = {"press": "touchStart", "move": "touchMove", "release": "touchEnd"}
        for phase, px, py in path:
            self.browser.touch(kinds[phase], px, py)
            time.sleep(1 / 30)

    def shot(self, name):
        if not self.shots:
            return
        with open(os.path.join(self.shots, name + ".png"), "wb") as f:
            f.write(self.browser.screenshot())


HINT_BUTTON = "Game(Clone)/Root/Btn_Hint"


# Watches from the page itself: the end of the next touch, then every frame after it (after the
# game's own step, which was asked for first) until the hint shows.
WATCH_HINT = """(() => {
    window.cubrikTapEnd = null;
    window.cubrikHintShown = null;
    document.addEventListener('touchend', () => { window.cubrikTapEnd = performance.now(); },
                              {capture: true, once: true});
    const until = performance.now() + %d;
    const poll = () => {
        if (window.cubrikTapEnd !== null) {
            const p = Module._cubrik_hint();
            const text = Module.UTF8ToString(p);
            Module._free(p);
            if (text !== 'null') {
                window.cubrikHintShown = {at: performance.now(), hint: JSON.parse(text)};
                return;
            }
        }
        if (performance.now() < until) requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
})()"""


def hint_by_touch(page, seconds=5):
    """Taps the hint button and waits for the hint: its dump, with latency_ms, the page's time from
    the end of the touch to the frame that shows the ghost."""
    at = page.browser.call_page("cubrik_locate", HINT_BUTTON)
    check(at is not None, "the hint button is not shown")
    page.browser.evaluate(WATCH_HINT % (seconds * 1000))
    page.browser.touch("touchStart", at[0], at[1])
    page.browser.pump(0.05)
    page.browser.touch("touchEnd")
    try:
        shown = page.browser.wait_for("window.cubrikHintShown", seconds, "the hint")
    except cdp.BrowserError:
        raise Failure("no hint shown %.0f s after a tap on the hint button" % seconds)
    hint = shown["hint"]
    hint["latency_ms"] = shown["at"] - page.browser.evaluate("window.cubrikTapEnd")
    return hint


def menu_is_drawn(page, table, keys):
    """As the window test judges a window: its main texts on screen and more than one colour."""
    snapshot = page.wait_until(lambda s: any(o["path"] == "Main(Clone)/BtnPlay" for o in s["objects"]), 20,
                               "the menu")
    page.browser.pump(1.0)
    shown = set(page.texts())
    for key in keys:
        check(table[key] in shown, "the menu does not show %r (%s); it shows %s" % (table[key], key, sorted(shown)))
    small = page.browser.call("Page.captureScreenshot", {"format": "png", "clip": {
        "x": 0, "y": 0, "width": 390, "height": 844, "scale": 0.25}})["data"]
    import base64
    colours = cdp.colours(base64.b64decode(small), step=3)
    check(len(colours) > 20, "the menu is drawn in %d colours only" % len(colours))
    return snapshot


def header(reply, name):
    return reply.headers.get(name) or ""


def check_cache_headers(address):
    """Content-hashed files are kept for good; the page's own names are asked again each visit and
    answered 304 while they have not changed."""
    with urllib.request.urlopen(address, timeout=10) as reply:
        index = reply.read().decode("utf-8")
        check(header(reply, "Cache-Control") == "no-cache" and header(reply, "ETag"),
              "index.html is served %r, ETag %r" % (header(reply, "Cache-Control"), header(reply, "ETag")))
        tag = header(reply, "ETag")
    request = urllib.request.Request(address, headers={"If-None-Match": tag})
    try:
        urllib.request.urlopen(request, timeout=10)
        raise Failure("index.html unchanged was sent again, not answered 304")
    except urllib.error.HTTPError as answer:
        check(answer.code == 304, "index.html unchanged was answered %d, not 304" % answer.code)
    for name in ("sw.js", "manifest.webmanifest", "settings.json"):
        with urllib.request.urlopen(address + name, timeout=10) as reply:
            check(header(reply, "Cache-Control") == "no-cache", "%s is served %r" % (name, header(reply, "Cache-Control")))
    import re
    named = sorted(set(re.findall(r"cubrik-web\.[0-9a-f]{16}\.(?:js|wasm|data)", index)))
    check(len(named) == 3, "index.html does not name the module's three hashed files: %s" % named)
    for name in named:
        request = urllib.request.Request(address + name, method="HEAD")
        with urllib.request.urlopen(request, timeout=10) as reply:
            check(header(reply, "Cache-Control") == "public, max-age=31536000, immutable",
                  "%s is served %r" % (name, header(reply, "Cache-Control")))


def check_installable(browser, address):
    """The browser reads an installable manifest, and the service worker controls the page with
    this version's files in its cache."""
    found = browser.call("Page.getAppManifest")
    check(found.get("url", "").endswith("/manifest.webmanifest") and not found.get("errors"),
          "the manifest: %s" % {k: v for k, v in found.items() if k != "data"})
    manifest = json.loads(found["data"])
    check(manifest.get("display") == "standalone" and manifest.get("start_url") and
          {icon["sizes"] for icon in manifest["icons"]} >= {"192x192", "512x512"}, "the manifest: %s" % manifest)
    for icon in manifest["icons"]:
        with urllib.request.urlopen(address + icon["src"], timeout=10) as reply:
            width, height, _, _ = cdp.decode_png(reply.read())
        check("%dx%d" % (width, height) == icon["sizes"], "%s is %dx%d" % (icon["src"], width, height))
    browser.wait_for("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'",
                     60, "the service worker to control the page")
    try:
        problems = browser.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    except cdp.BrowserError as failure:
        problems = None if "wasn't found" in str(failure) else [str(failure)]
    check(not problems, "the browser does not take the page as installable: %s" % problems)
    print("installability: %s" % ("no errors" if problems == [] else "not asked (this chromium has no such call)"),
          flush=True)
    kept = browser.evaluate("caches.keys().then(function (names) { return Promise.all(names.map(function (n) {"
                            " return caches.open(n).then(function (c) { return c.keys(); }).then(function (k) {"
                            " return [n, k.map(function (r) { return r.url; })]; }); })); })")
    check(len(kept) == 1 and kept[0][0].startswith("cubrik-"), "caches: %s" % kept)
    urls = kept[0][1]
    for name in ["", "settings.json", "manifest.webmanifest"]:
        check(address + name in urls, "the worker's cache lacks %r: %s" % (name, urls))
    check(sum(1 for url in urls if "cubrik-web." in url) == 3, "the worker's cache lacks the module: %s" % urls)


NAME_FIELD = "Introduction(Clone)/Main/Panels/Page1/InputFieldUsername"


def name_field(page):
    shown = [o for o in page.snapshot()["objects"] if o["path"] == NAME_FIELD + "/Text"]
    return shown[0] if shown else None


def type_a_name(page, browser):
    """A touch on the name field focuses the page's own input (a phone raises its keyboard for
    it); an input method's composition and a soft keyboard's inserted text reach the field, which
    keeps 64 bytes of UTF-8 and shows its text inside its box. A character the first font lacks
    fetches the whole font, once."""
    check(page.active(NAME_FIELD), "the introduction shows no name field")
    fonts_fetched = lambda: [e for e in browser.events if e.get("method") == "Network.requestWillBeSent"
                             and "/font." in e["params"]["request"]["url"]]
    check(not fonts_fetched(), "the whole font was fetched before any text needed it")
    page.tap(NAME_FIELD)
    browser.wait_for("document.activeElement && document.activeElement.id === 'text-input'", 5,
                     "the page's input to take the focus with the touch")
    browser.evaluate("document.getElementById('text-input').select()")
    browser.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Backspace", "code": "Backspace",
                                            "windowsVirtualKeyCode": 8})
    browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Backspace", "code": "Backspace",
                                            "windowsVirtualKeyCode": 8})
    browser.call("Input.imeSetComposition", {"text": "xiao", "selectionStart": 4, "selectionEnd": 4})
    page.wait_until(lambda s: name_field(page)["text"] == "xiao", 5, "the composition's letters drawn in the field")
    page.shot("name-composing")
    browser.call("Input.insertText", {"text": "小明"})
    browser.call("Input.insertText", {"text": "abc"})
    page.wait_until(lambda s: name_field(page)["text"] == "小明abc", 5, "the composed and inserted name")
    browser.call("Input.insertText", {"text": "一二三四五六七八九十" * 3})
    browser.pump(0.5)
    typed = browser.evaluate("document.getElementById('text-input').value")
    shown = name_field(page)
    check(typed == "小明abc" + ("一二三四五六七八九十" * 2)[:18] and len(typed.encode()) == 63,
          "the field took %d bytes: %r" % (len(typed.encode()), typed))
    field = [o for o in page.snapshot()["objects"] if o["path"] == NAME_FIELD][0]
    check(shown["text"] != typed and field["rect"][0] <= shown["ink"][0] and shown["ink"][2] <= field["rect"][2],
          "the name is drawn outside its box: %s in %s" % (shown, field["rect"]))
    page.shot("name-typed")
    browser.evaluate("document.getElementById('text-input').select()")
    browser.call("Input.insertText", {"text": "小明鑫"})
    deadline = time.monotonic() + 5
    while name_field(page)["text"] != "小明鑫" and time.monotonic() < deadline:
        browser.pump(0.2)
    check(name_field(page)["text"] == "小明鑫", "the name with a rare character: the field shows %s, the input "
          "holds %r" % (name_field(page), browser.evaluate("document.getElementById('text-input').value")))
    browser.wait_for("Module.FS.analyzePath('/cubrik/font-full.ttc').exists", 30, "the whole font")
    check(len(fonts_fetched()) == 1, "the whole font was fetched %d times" % len(fonts_fetched()))
    browser.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Enter", "code": "Enter",
                                            "windowsVirtualKeyCode": 13})
    browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Enter", "code": "Enter",
                                            "windowsVirtualKeyCode": 13})
    browser.wait_for("document.activeElement.id !== 'text-input'", 5, "Enter to end the edit")


# -- access: keys, cells and what the page says --
KEYS = {"1": ("1", "Digit1", 49), "2": ("2", "Digit2", 50), "3": ("3", "Digit3", 51),
        "Enter": ("Enter", "Enter", 13), "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37),
        "Tab": ("Tab", "Tab", 9)}


def press_key(browser, name, shift=False):
    """A key pressed and let go; with shift, while Shift is held down (pressed first, let go last)."""
    key, code, vk = KEYS[name]
    held = {"key": "Shift", "code": "ShiftLeft", "windowsVirtualKeyCode": 16, "modifiers": 8}
    if shift:
        browser.call("Input.dispatchKeyEvent", dict(held, type="rawKeyDown"))
    for kind in ("rawKeyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                "windowsVirtualKeyCode": vk, "modifiers": 8 if shift else 0})
    if shift:
        browser.call("Input.dispatchKeyEvent", dict(held, type="keyUp", modifiers=0))
    browser.pump(0.2)


# A round the page finds in its storage as a round left earlier (the one it kept, if any, gives its
# date and score; else the day of the player's last scores): two empty cells in most rows, columns and squares, none beside another, row 4 short of
# (4, 4) alone; two single cells and a 3 x 3 square, the square leftmost, another square in the save box.
# A single on (4, 4) clears row 4, the next clears nothing, and then neither square fits anywhere nor can
# go into the box: the round ends after two drops (its revival spent, so the end comes at once).
KEPT_BOARD = ["010111111", "111010111", "111111010", "101011111", "111101111", "011111101", "110101111",
              "111110101", "101111110"]
KEEP_ROUND = """(() => {
    if (location.origin !== %s) return;
    const key = 'cubrik.preferences';
    const all = JSON.parse(localStorage.getItem(key) || '{}');
    const kept = all.CubrikRound ? JSON.parse(all.CubrikRound) : {};
    // Without a kept round, one of the last day the player scored on, as a round begun then.
    const archive = all.CubrikArchive ? JSON.parse(all.CubrikArchive) : {};
    const day = ((archive.score || {}).score_day_total || {}).date;
    const round = Object.assign({score: 0, round_date: day, start_time: Math.floor(Date.now() / 1000),
                                 day_total_at_start: 0}, kept, {
        version: 1, board: %s, undo: null, streak: 0, revival_used: true, rotate_mode: false,
        tray: [{shape: 'SHAPE_1_1', rotation: 0, turns: 0, place: 0},
               {shape: 'SHAPE_1_1', rotation: 0, turns: 0, place: 1},
               {shape: 'SHAPE_9_1', rotation: 0, turns: 0, place: 2},
               {shape: 'SHAPE_9_1', rotation: 0, turns: 0, place: 'savebox'}]});
    delete round.hints;
    all.CubrikRound = JSON.stringify(round);
    localStorage.setItem(key, JSON.stringify(all));
})()"""


def luminance_rows(png):
    """The screenshot's relative luminances (WCAG), row by row, and its width."""
    width, height, channels, rows = cdp.decode_png(png)
    lut = [((v / 255) / 12.92 if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4) for v in range(256)]
    out = []
    for row in rows:
        out.append([0.2126 * lut[row[i]] + 0.7152 * lut[row[i + 1]] + 0.0722 * lut[row[i + 2]]
                    for i in range(0, width * channels, channels)])
    return width, out


def preview_contrast(page, snapshot, png, state):
    """As the headless contrast test measures: each preview cell of the state against each 4-neighbour
    that is no preview, the share of its pixels at 3 : 1 or more against the neighbour's face (the median
    of its middle). The failures, and the kinds of neighbour measured."""
    width, lum = luminance_rows(png)
    k = width / page.browser.evaluate("window.innerWidth")
    centres = [(x * k, y * k) for x, y in cell_points(page, snapshot)]
    pitch = centres[1][0] - centres[0][0]
    cells = snapshot["cells"]

    def square(x, y, half):
        cx, cy = centres[y * 9 + x]
        return [lum[py][px] for py in range(int(cy - half), int(cy + half)) if 0 <= py < len(lum)
                for px in range(int(cx - half), int(cx + half)) if 0 <= px < width]

    def contrast(a, b):
        return (max(a, b) + 0.05) / (min(a, b) + 0.05)

    failures, kinds, pairs = [], set(), 0
    for y in range(9):
        for x in range(9):
            if cells[y][x]["state"] != state:
                continue
            own = square(x, y, pitch * 0.5)
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if not (0 <= nx < 9 and 0 <= ny < 9) or cells[ny][nx]["state"] in ("landing", "line"):
                    continue
                face = sorted(square(nx, ny, pitch * 0.25))
                around = face[len(face) // 2]
                share = sum(1 for v in own if contrast(v, around) >= 3.0) / len(own)
                kinds.add(cells[ny][nx]["state"])
                pairs += 1
                if share < 0.2:
                    failures.append("%s (%d, %d) against a %s cell (%d, %d): %.2f of it at 3 : 1" % (
                        state, x, y, cells[ny][nx]["state"], nx, ny, share))
    check(pairs > 0, "no %s cell with a neighbour outside the preview" % state)
    return failures, kinds


def keep_round_before_the_page(browser, address):
    """The round the next document of the page finds kept; the script's id, for its removal."""
    source = KEEP_ROUND % (json.dumps(address.rstrip("/")), json.dumps(KEPT_BOARD))
    return browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})["identifier"]


def tab_to(page, path, most=16):
    """Presses Tab until the keyboard's focus is on the object at path."""
    for _ in range(most):
        press_key(page.browser, "Tab")
        if page.snapshot()["focus"] == path:
            return
    raise Failure("Tab never reached %s; the focus is on %s" % (path, page.snapshot()["focus"]))


def drops_by_keys(page, measure=False):
    """The kept round's two drops by keys alone: 1 to 3 until a piece is lifted with its landing (the
    single over (4, 4)), Enter. With measure, the previews' contrast on a screenshot of each lifted piece:
    the failures and the kinds of neighbour measured."""
    browser = page.browser
    failures, kinds = [], set()
    for turn in range(2):
        before = page.snapshot()["roundScore"]
        for name in ("1", "2", "3"):
            press_key(browser, name)
            if any(c["state"] == "landing" for row in page.snapshot()["cells"] for c in row):
                break
        else:
            raise Failure("no key of 1 to 3 lifted a piece: %s" % page.snapshot().get("tray"))
        if measure:
            browser.pump(0.3)
            lifted = page.snapshot()
            shot = browser.screenshot()
            if page.shots:
                with open(os.path.join(page.shots, "access-preview-%d-cn.png" % turn), "wb") as f:
                    f.write(shot)
            for state in ("landing", "line") if turn == 0 else ("landing",):
                check(any(c["state"] == state for row in lifted["cells"] for c in row),
                      "no %s preview when the single was lifted over (4, 4): %s" % (state, lifted["cells"]))
                found, measured = preview_contrast(page, lifted, shot, state)
                failures += found
                kinds |= measured
        press_key(browser, "Enter")
        browser.pump(0.6)
        check(page.snapshot()["roundScore"] > before, "Enter placed nothing")
    return failures, kinds


def round_ends_spoken(page, table, what):
    """Waits for the game end and the live region's words for it, in the page's language."""
    ended = page.wait_until(lambda s: s.get("gameEnd") and s["gameEnd"]["shown"], 15, "the round's end after " + what)
    check(not ended["gameEnd"]["resurgence"], "the end offers a revival that was spent: %s" % ended["gameEnd"])
    said = table["announce-round-end"].replace("{0}", ended["gameEnd"]["score"])
    page.browser.wait_for("document.getElementById('announce').textContent === %s" % json.dumps(said), 10,
                          "the live region to say %r after %s" % (said, what))
    return ended


def cell_points(page, snapshot):
    """The board cells' centres in CSS pixels, row by row: the slots' places in reference units, turned
    into CSS pixels through two objects whose places the page tells in both."""
    places = {o["path"]: o["position"] for o in snapshot["objects"]}
    a, b = "Main Camera/BoardManager(Clone)", "Game(Clone)/BtnSetting"
    ca, cb = page.browser.call_page("cubrik_locate", a), page.browser.call_page("cubrik_locate", b)
    k = (cb[0] - ca[0]) / (places[b][0] - places[a][0])
    slots = [o["position"] for o in snapshot["objects"] if o["path"].endswith("BoardManager(Clone)/Slots/slot")]
    return [(ca[0] + k * (x - places[a][0]), ca[1] + k * (y - places[a][1])) for x, y in slots]


def spoken(table, before, after, said):
    """Whether the live region's words are those of a drop that took the round from before to after."""
    points, total = str(after - before), str(after)
    plain = re.escape(table["announce-drop"]).replace(r"\{0\}", points).replace(r"\{1\}", total)
    lines = (re.escape(table["announce-drop-lines"]).replace(r"\{0\}", points).replace(r"\{1\}", r"\d+")
             .replace(r"\{2\}", total))
    return bool(re.fullmatch(plain, said) or re.fullmatch(lines, said))


def drop_by_taps(page):
    """Lifts the right piece by a tap and places it by a tap on a cell of its landing (the one its first
    cell takes is found by trying, a refused tap sends it home); the round's score before and after."""
    before = page.snapshot()["roundScore"]
    for attempt in range(6):
        path = page.browser.call_page("cubrik_plan_drag", 0, 4, 4)
        check(path, "no piece to tap")
        page.browser.tap(path[0][1], path[0][2])
        page.browser.pump(0.3)
        lifted = page.snapshot()
        landing = [(x, y) for y in range(9) for x in range(9) if lifted["cells"][y][x]["state"] == "landing"]
        check(landing, "a tap on a piece showed no landing: %s" % lifted["cells"])
        x, y = landing[attempt % len(landing)]
        point = cell_points(page, lifted)[y * 9 + x]
        page.browser.tap(point[0], point[1])
        page.browser.pump(0.6)
        after = page.snapshot()["roundScore"]
        if after != before:
            return before, after
    raise Failure("no tap on a landing cell placed the piece")
# -- end access --


def run(server_binary, web_root, languages, shots):
    folder = tempfile.mkdtemp(prefix="cubrik-page-")
    server = None
    browser = None
    try:
        try:
            browser = cdp.Browser()
        except cdp.BrowserError as failure:
            print("SKIP: chromium cannot start at all: %s" % failure)
            return SKIP
        # A copy of the page, so that the test can change its deployment settings.
        root = os.path.join(folder, "web")
        shutil.copytree(web_root, root)
        server = Server(server_binary, root, folder)
        address = "http://127.0.0.1:%d/" % server.port
        # Each under the backend's bound on how fast a new player's totals may rise, and above what the
        # page's own player makes today (the rank screen's first three rows are theirs).
        others = [("Ada", 39000), ("Bo", 4200), ("一二三", 2500)]
        for i, (name, score) in enumerate(others):
            seed_player(server.port, "%08d-0000-4000-8000-000000000000" % i, name, score)
        # -- caching: hashed names kept for good, the page's own names asked again each time --
        print("step: cache headers", flush=True)
        check_cache_headers(address)

        browser.open_phone_page()
        page = Page(browser, address, shots)
        table = json.load(open(os.path.join(languages, "cn.json"), encoding="utf-8"))
        menu_keys = ["main-play", "main-rank", "main-setting", "main-achievement"]

        # Values the page does not take: the defaults (domestic, desktop mode), with a log line each.
        print("step: Values the page does not take", flush=True)
        page.open("?region=moon&run-mode=sideways&colour=blue")
        menu_is_drawn(page, table, menu_keys)
        page.shot("menu-cn")
        check(not page.active("Main(Clone)/BtnTest"), "the page for players shows the debug button")
        log = "\n".join(browser.console)
        for part in ("region takes domestic or oversea, not 'moon'",
                     "run-mode takes desktop, hosted or unhosted, not 'sideways'", "unknown member 'colour'"):
            check(part in log, "no log line says %r; the log: %s" % (part, log[-3000:]))

        # The guide's first step, by a finger: the middle piece onto its target. The touch starts
        # the sound.
        print("step: The guide's first step", flush=True)
        browser.errors.clear()
        page.tap("Main(Clone)/BtnPlay")
        sound_started = time.monotonic()
        browser.wait_for("Module.cubrikAudioContext && Module.cubrikAudioContext.state === 'running'", 10,
                         "the sound to start with the first touch")
        page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3, 20, "the guide's tray")
        browser.pump(1.0)
        page.drag(1, 4, 4)
        scored = page.wait_until(lambda s: "109" in [o.get("text") for o in s["objects"]], 10,
                                 "the score 109 on the screen")
        page.shot("guide-step")
        check(scored["board"][4] == "000000000", "the first step's row did not clear: %s" % scored["board"])
        stepped = page.wait_until(lambda s: s["archive"]["newbie"]["force_guide_count"] >= 1, 10,
                                  "the guide's first step to be counted")
        for line in browser.console:
            check("----board----" not in line and "此次得分" not in line and "游戏状态" not in line,
                  "the page for players logs the board or the moves: %r" % line)

        # Hidden, the sound pauses; shown again, it goes on.
        print("step: sound while hidden", flush=True)
        visibility = ("Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true}); "
                      "document.dispatchEvent(new Event('visibilitychange'))")
        browser.evaluate(visibility % "hidden")
        browser.wait_for("Module.cubrikAudioContext.state === 'suspended'", 5, "the sound to pause while hidden")
        browser.evaluate(visibility % "visible")
        browser.wait_for("Module.cubrikAudioContext.state === 'running'", 5, "the sound to go on when shown")

        # A minute of play with the sound on: the guide's other two steps, then the round goes on.
        print("step: a minute of play", flush=True)
        for tray, x, y in [(1, 3, 3), (1, 4, 3)]:
            page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3, 20, "the next guide step")
            browser.pump(1.0)
            page.drag(tray, x, y)
            browser.pump(4.0)
        browser.pump(max(0.0, 60.0 - (time.monotonic() - sound_started)))
        check(page.audio_state() == "running", "the sound stopped during play: %s" % page.audio_state())
        check(not browser.errors, "console errors during a minute of play: %s" % browser.errors[:5])
        stepped = page.snapshot()

        # A reload keeps what the drop earned.
        print("step: A reload keeps what the drop earned.", flush=True)
        page.reload()
        reloaded = page.wait_until(lambda s: s.get("archive") is not None, 20, "the archive after a reload")
        for member in ("newbie", "score"):
            check(reloaded["archive"][member] == stepped["archive"][member],
                  "the reload lost the archive's %s: %s, was %s" % (member, reloaded["archive"][member],
                                                                  stepped["archive"][member]))

        # -- installed and offline: the manifest, the worker, and a reload without the server --
        print("step: installable and offline", flush=True)
        check_installable(browser, address)
        server.stop()
        browser.errors.clear()
        page.reload()
        menu_is_drawn(page, table, menu_keys)
        page.tap("Main(Clone)/BtnPlay")
        offline = page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3, 20, "a round without the network")
        played = None
        for x, y in ((0, 0), (0, 5), (5, 0), (5, 5), (2, 2)):
            for slot in [piece["slot"] for piece in offline["tray"] if piece["slot"] != "savebox"]:
                page.drag(slot, x, y)
                browser.pump(1.5)
                now = page.snapshot()
                if now.get("tray") is not None and (len(now["tray"]) < 3 or now["board"] != offline["board"]):
                    played = now
                    break
            if played:
                break
        check(played, "no piece could be placed without the network: %s" % offline)
        page.shot("offline-game")
        uncaught = [e for e in browser.errors if e.startswith("uncaught")]
        check(not uncaught, "uncaught exceptions without the network: %s" % uncaught[:5])
        server = Server(server_binary, root, folder, port=server.port)
        page.reload()
        browser.errors.clear()

        # The back button on the game screen saves as the back key does and leaves the page.
        print("step: The back button on the game screen saves as the back key doe", flush=True)
        page.tap("Main(Clone)/BtnPlay")
        # The round played offline goes on: its tray may be short of a piece.
        game = page.wait_until(lambda s: s.get("tray"), 20, "the game screen")
        step = game.get("guide", {}).get("step")
        page.mark_old()
        history = browser.call("Page.getNavigationHistory")
        entries, current = history["entries"], history["currentIndex"]
        check(current >= 1, "no history entry before the page: %s" % history)
        browser.call("Page.navigateToHistoryEntry", {"entryId": entries[current - 1]["id"]})
        browser.wait_for("location.href === 'about:blank'", 20, "the page to leave after the back button")

        page.open()
        again = page.wait_until(lambda s: s.get("archive") is not None, 20, "the archive after coming back")
        check(again["archive"].get("newbie", {}).get("force_guide_count", 0) >= 1,
              "progress is lost after leaving with back: %s" % again["archive"].get("newbie"))
        if step is not None:
            page.tap("Main(Clone)/BtnPlay")
            back_in = page.wait_until(lambda s: s.get("tray"), 20, "the game screen again")
            check(back_in.get("guide", {}).get("step") == step,
                  "the guide went from step %s to %s" % (step, back_in.get("guide", {}).get("step")))
            # The hint button by a finger: the ghost of a first move that fits, on empty cells.
            print("step: the hint", flush=True)
            hint = hint_by_touch(page)
            check(hint["cells"] and all(back_in["board"][y][x] == "0" for x, y in hint["cells"]),
                  "the hint's cells are not free on the board: %s, board %s" % (hint, back_in["board"]))
            page.shot("hint-cn")
            page.mark_old()
            browser.call("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Escape", "code": "Escape",
                                                    "windowsVirtualKeyCode": 27})
            browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Escape", "code": "Escape",
                                                    "windowsVirtualKeyCode": 27})
            browser.wait_for("location.href === 'about:blank'", 20, "the page to leave after Escape")
            page.open()

        # -- access: the page's language and the canvas's name, drops by taps alone and by keys alone
        # with the live region's words after each, and axe-core finding nothing serious --
        print("step: access", flush=True)
        check(browser.evaluate("document.documentElement.lang") == "zh-CN",
              "the page's language: %s" % browser.evaluate("document.documentElement.lang"))
        canvas_name = browser.evaluate("document.getElementById('canvas').getAttribute('aria-label')")
        check(canvas_name == table["page-canvas-label"], "the canvas's name: %r" % canvas_name)
        page.tap("Main(Clone)/BtnPlay")
        page.wait_until(lambda s: s.get("tray") and s.get("roundScore") is not None, 20, "the game screen")
        browser.pump(1.0)
        if page.active("Guide4(Clone)/Panel/BtnStart"):
            page.tap("Guide4(Clone)/Panel/BtnStart")
            browser.pump(1.0)
        for turn in range(2):
            before, after = drop_by_taps(page)
            browser.pump(0.3)
            said = browser.evaluate("document.getElementById('announce').textContent")
            check(spoken(table, before, after, said), "the live region after a drop by taps (%d to %d): %r" % (before, after, said))
        page.shot("access-taps-cn")
        for turn in range(2):
            before = page.snapshot()["roundScore"]
            # 1 to 3 count the tray's places from the left; the first that holds a piece lifts it.
            for name in ("1", "2", "3"):
                press_key(browser, name)
                if any(c["state"] == "landing" for row in page.snapshot()["cells"] for c in row):
                    break
            else:
                raise Failure("no key of 1 to 3 lifted a piece: %s" % page.snapshot().get("tray"))
            press_key(browser, "Enter")
            browser.pump(0.6)
            after = page.snapshot()["roundScore"]
            check(after > before, "Enter placed nothing (score %d)" % after)
            said = browser.evaluate("document.getElementById('announce').textContent")
            check(spoken(table, before, after, said), "the live region after a drop by keys: %r" % said)
        page.shot("access-keys-cn")
        axe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core", "axe.min.js")
        if os.path.exists(axe):
            browser.evaluate(open(axe, encoding="utf-8").read() + "; true")
            found = browser.evaluate(
                "axe.run(document, {resultTypes: ['violations']}).then(r => r.violations"
                ".filter(v => v.impact === 'serious' || v.impact === 'critical')"
                ".map(v => v.id + ': ' + v.nodes.map(n => n.target.join(' ')).join(', ')))", timeout=60)
            check(found == [], "axe-core finds serious or critical violations: %s" % found)
        else:
            print("NOTE: axe-core is not installed (scripts/install-deps installs it into tests/web); "
                  "its check did not run", flush=True)
        # Back to the menu as a player leaves: Escape saves and leaves, the page opens again.
        page.mark_old()
        for kind in ("rawKeyDown", "keyUp"):
            browser.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                    "windowsVirtualKeyCode": 27})
        browser.wait_for("location.href === 'about:blank'", 20, "the page to leave after Escape")
        page.open()

        # Whole rounds: one placed by taps alone, one by keys alone, each from a kept round that ends
        # after two drops; the live region's words at the end, the previews' contrast on the browser's
        # own screenshots, and the menu's settings opened and closed by Tab and Enter alone.
        print("step: access rounds", flush=True)
        keeper = keep_round_before_the_page(browser, address)
        try:
            page.open()
            page.tap("Main(Clone)/BtnPlay")
            page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 4 and s["board"] == KEPT_BOARD, 20,
                            "the kept round on the game screen")
            browser.pump(1.0)
            for turn in range(2):
                drop_by_taps(page)
            round_ends_spoken(page, table, "two drops by taps")
            page.shot("access-round-end-taps-cn")

            page.mark_old()
            for kind in ("rawKeyDown", "keyUp"):
                browser.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                        "windowsVirtualKeyCode": 27})
            browser.wait_for("location.href === 'about:blank'", 20, "the page to leave after Escape")
            page.open()
            # Tab reaches the menu's buttons and Enter presses one: the settings window, closed by its
            # own button reached by Tab; the focus comes back to the settings button, and Shift+Tab walks back.
            tab_to(page, "Main(Clone)/BtnSetting")
            page.shot("access-focus-cn")
            press_key(browser, "Enter")
            page.wait_until(lambda s: "Setting(Clone)" in s["windows"], 10, "the settings opened by Enter")
            browser.pump(0.6)
            tab_to(page, "Setting(Clone)/Main/BtnClose")
            page.shot("access-focus-window-cn")
            press_key(browser, "Enter")
            page.wait_until(lambda s: "Setting(Clone)" not in s["windows"], 10, "the settings closed by Enter")
            browser.pump(0.3)
            check(page.snapshot()["focus"] == "Main(Clone)/BtnSetting",
                  "the focus did not come back to the settings button: %s" % page.snapshot()["focus"])
            press_key(browser, "Tab", shift=True)
            check(page.snapshot()["focus"] not in (None, "Main(Clone)/BtnSetting"), "Shift+Tab did not move")
            press_key(browser, "Tab")
            check(page.snapshot()["focus"] == "Main(Clone)/BtnSetting",
                  "Shift+Tab then Tab did not come back to the settings button: %s" % page.snapshot()["focus"])
            tab_to(page, "Main(Clone)/BtnPlay")
            press_key(browser, "Enter")
            page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 4 and s["board"] == KEPT_BOARD, 20,
                            "the kept round started by Enter")
            browser.pump(1.0)
            failures, kinds = drops_by_keys(page, measure=True)
            check(not failures, "previews under 3 : 1 on the browser's screenshots: %s" % failures)
            check({"empty", "filled"} <= kinds, "the previews were measured against %s only" % kinds)
            round_ends_spoken(page, table, "two drops by keys")
            page.shot("access-round-end-keys-cn")
        finally:
            browser.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": keeper})
        page.mark_old()
        for kind in ("rawKeyDown", "keyUp"):
            browser.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                    "windowsVirtualKeyCode": 27})
        browser.wait_for("location.href === 'about:blank'", 20, "the page to leave after Escape")
        page.open()
        # -- end access --

        # The rank screen, through the introduction a first visit shows, with the server's rows.
        print("step: The rank screen", flush=True)
        page.tap("Main(Clone)/BtnRank")
        browser.pump(1.0)
        type_a_name(page, browser)
        # By keys alone: Tab to the field and Enter give the page's input the keys, what they type
        # reaches the field, and Tab leaves it for the next button with the canvas holding the keys.
        tab_to(page, NAME_FIELD)
        press_key(browser, "Enter")
        browser.wait_for("document.activeElement && document.activeElement.id === 'text-input'", 5,
                         "the page's input to take the keys after Tab and Enter")
        for name in ("Kb", "小明鑫"):
            browser.evaluate("document.getElementById('text-input').select()")
            browser.call("Input.insertText", {"text": name})
            page.wait_until(lambda s: name_field(page)["text"] == name, 5, "%r typed by keys" % name)
        press_key(browser, "Tab")
        check(browser.evaluate("document.activeElement.id") == "canvas",
              "after Tab in the name field the keys are with %r" % browser.evaluate("document.activeElement.id"))
        page.wait_until(lambda s: s["focus"] not in (None, NAME_FIELD), 5, "Tab to leave the name field")
        for _ in range(3):
            if page.active("Introduction(Clone)/Main/BtnNext"):
                page.tap("Introduction(Clone)/Main/BtnNext")
                browser.pump(0.7)
        rank = page.wait_until(lambda s: s.get("rank") and s["rank"].get("active") and s["rank"]["rows"], 20,
                               "rows on the rank screen")
        page.shot("rank-cn")
        names = [row.get("name") for row in rank["rank"]["rows"]]
        check(names[:3] == [name for name, _ in others], "the rank rows are not the server's: %s" % rank["rank"])

        # Sharing without a share sheet (a desktop browser's): onto the clipboard, and the toast says so.
        print("step: share", flush=True)
        browser.call("Browser.grantPermissions", {"origin": address.rstrip("/"), "permissions": [
            "clipboardReadWrite", "clipboardSanitizedWrite"]}, session=False)
        browser.call("Emulation.setFocusEmulationEnabled", {"enabled": True})
        page.tap("Rank(Clone)/BtnShare")
        page.wait_until(lambda s: table["share-copied"] in [o.get("text") for o in s["objects"]], 10,
                        "the toast that the share was copied")
        copied = browser.evaluate("navigator.clipboard.readText()")
        check(copied and "Cubrik" in copied and (address + "tarn/invite?level=") in copied,
              "the clipboard does not hold the share: %r" % copied)
        browser.pump(3.0)  # the toast has gone
        # With a share sheet (a phone's): the sheet shows it, and no toast speaks over it.
        browser.evaluate("navigator.share = function (offer) { window.cubrikShared = offer; return Promise.resolve(); }")
        page.tap("Rank(Clone)/BtnShare")
        shared = browser.wait_for("window.cubrikShared", 10, "the share sheet")
        check((address + "tarn/invite?level=") in shared.get("url", "") and "Cubrik" in shared.get("text", ""),
              "the share sheet got %s" % shared)
        browser.pump(0.5)
        toasts = [t for t in page.texts() if t in (table["share-copied"], table["share-failed"])]
        check(not toasts, "a toast speaks over the share sheet: %s" % toasts)

        # The other language, for the screenshots a player would see.
        print("step: The other language", flush=True)
        page.open("?region=oversea")
        table_en = json.load(open(os.path.join(languages, "en.json"), encoding="utf-8"))
        menu_is_drawn(page, table_en, menu_keys)
        page.shot("menu-en")
        # The kept round by keys alone in English: the page's language, and the end said in it.
        keeper = keep_round_before_the_page(browser, address)
        try:
            page.open("?region=oversea")
        finally:
            browser.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": keeper})
        check(browser.evaluate("document.documentElement.lang") == "en",
              "the page's language: %s" % browser.evaluate("document.documentElement.lang"))
        tab_to(page, "Main(Clone)/BtnPlay")
        press_key(browser, "Enter")
        page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 4 and s["board"] == KEPT_BOARD, 20,
                        "the kept round started by Enter (en)")
        browser.pump(1.0)
        drops_by_keys(page)
        round_ends_spoken(page, table_en, "two drops by keys (en)")
        page.shot("access-round-end-keys-en")

        # A browser that stores nothing (a full quota, a private mode): the game plays on and says so.
        print("step: without storage", flush=True)
        refusal = browser.call("Page.addScriptToEvaluateOnNewDocument", {"source":
                               "Storage.prototype.setItem = function () {"
                               " throw new DOMException('full', 'QuotaExceededError'); };"})["identifier"]
        # Watched from the first frame on: the toast stays about two seconds.
        page.mark_old()
        browser.navigate(page.address + "?region=oversea")
        notice = table_en["web-storage-unusable"]
        page.wait_until(lambda s: s and notice in [o.get("text") for o in s["objects"]], 60, "the storage notice",
                        loading=True)
        page.shot("no-storage-en")
        page.tap("Main(Clone)/BtnPlay")
        page.wait_until(lambda s: s.get("tray"), 20, "a round without storage")
        browser.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": refusal})

        # An embedding page on another origin asks for the hosted mode: refused, as the deployment
        # trusts no host origin; the page plays on its own and says why. Once the deployment
        # trusts that origin, the page is hosted and tells its host it is ready.
        print("step: hosts", flush=True)
        host_origin = "http://localhost:%d" % server.port
        with open(os.path.join(root, "host.html"), "w") as f:
            f.write('<!doctype html><iframe src="%s?run-mode=hosted" style="width:390px;height:700px">'
                    '</iframe><script>window.messages = []; addEventListener("message", function (e) '
                    '{ window.messages.push(String(e.data)); });</script>' % address)
        browser.console.clear()
        browser.navigate(host_origin + "/host.html")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and not any("userinfo:" in line for line in browser.console):
            browser.pump(0.2)
        log = "\n".join(browser.console)
        check("is not one of the trusted host origins (HOST_ORIGINS); playing on its own" in log and
              host_origin in log, "no log line says why the host was refused: %s" % log[-3000:])
        check("userinfo:" in log, "the refused page did not play on its own: %s" % log[-3000:])
        check(not any("gameInitCompleted" in m for m in browser.evaluate("window.messages")),
              "the refused host heard from the game")
        settings_path = os.path.join(root, "settings.json")
        with open(settings_path) as f:
            settings = json.load(f)
        with open(settings_path, "w") as f:
            json.dump(dict(settings, HOST_ORIGINS=host_origin), f)
        browser.navigate(host_origin + "/host.html")
        browser.wait_for("window.messages.some(function (m) { return m.indexOf('gameInitCompleted') >= 0; })", 60,
                         "the trusted host to hear that the game is ready")
        with open(settings_path, "w") as f:
            json.dump(settings, f)
        print("passed: menu drawn for players, sound started by the first touch and paused while hidden, a "
              "minute of play without console errors, guide step by touch scored 109, reload kept it, installable "
              "and played offline, a name composed and inserted, back saved and left, a hint shown by touch, "
              "a round to its end by taps and one by keys (and one in English) with the end said, the previews at 3 : 1 on screenshots, "
              "the settings opened and closed by Tab and Enter, ranks shown (%d rows), shared to the clipboard and the share sheet, no storage "
              "said once, a foreign host refused and a trusted one taken" % len(rank["rank"]["rows"]))
        return 0
    except (Failure, cdp.BrowserError) as failure:
        print("FAILED: %s" % failure[:1500] if isinstance(failure, str) else "FAILED: %s" % str(failure)[:1500])
        if browser:
            print("page log (last lines):\n" + "\n".join(browser.console[-40:]))
            print("page errors:\n" + "\n".join(browser.errors[-20:]))
        if server:
            print("server log:\n" + open(server.log_path).read()[-3000:])
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(run(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None))
