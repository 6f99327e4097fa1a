"""A small DevTools-protocol client for the page's browser test and bench: starts Debian's
chromium headless with the protocol on a pipe (no port, no WebSocket), opens one page at a phone's
viewport with touch emulation, and offers what the test and the bench need: evaluating script,
real touch input, screenshots (decoded to pixels) and the page's console lines."""

import base64
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


class BrowserError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """One headless chromium with one page attached; close() ends it by its process id."""

    def __init__(self, chromium=None):
        chromium = chromium or find_chromium()
        if not chromium:
            raise BrowserError("no chromium on the PATH (scripts/install-deps installs it)")
        self.profile = tempfile.mkdtemp(prefix="cubrik-chromium-")
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-default-browser-check", "--mute-audio", "--remote-debugging-pipe",
                # An embedded page of another site stays in this page's process, so its console
                # lines reach this session.
                "--disable-site-isolation-trials", "--disable-features=IsolateOrigins,site-per-process",
                "--user-data-dir=" + self.profile, "about:blank"]
        # Chromium's sandbox refuses to run as root; as anyone else it stays on.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def wire():
            # Copies first: a pipe that already sits on 3 or 4 would keep its close-on-exec flag.
            read_end, write_end = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self.process = subprocess.Popen(args, preexec_fn=wire, close_fds=False,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next = 0
        self.events = []
        self.console = []
        # Console errors, uncaught exceptions and the browser's own error entries.
        self.errors = []
        self.session = None
        try:
            self.call("Browser.getVersion", timeout=20)
        except BrowserError as failure:
            self.close()
            raise BrowserError("chromium did not start: %s" % failure)

    # -- the protocol ---------------------------------------------------------------------------
    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("no answer from chromium in time")
            import select
            ready, _, _ = select.select([self._from_browser], [], [], 0.2)
            if not ready:
                if self.process.poll() is not None:
                    raise BrowserError("chromium exited (%s): %s" % (
                        self.process.returncode, self.process.stderr.read().decode(errors="replace")[-800:]))
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise BrowserError("chromium closed the protocol pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
        self._next += 1
        message = {"id": self._next, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except BrokenPipeError:
            self.process.wait(5)
            raise BrowserError("chromium exited (%s): %s" % (
                self.process.returncode, self.process.stderr.read().decode(errors="replace")[-800:]))
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self._next:
                if "error" in reply:
                    raise BrowserError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            self._event(reply)

    def _event(self, event):
        method = event.get("method")
        if method == "Runtime.consoleAPICalled":
            args = event["params"].get("args", [])
            line = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append(line)
            if event["params"].get("type") in ("error", "assert"):
                self.errors.append("console.%s: %s" % (event["params"]["type"], line))
        elif method == "Runtime.exceptionThrown":
            details = event["params"].get("exceptionDetails", {})
            self.errors.append("uncaught: %s %s" % (details.get("text", ""),
                                                    details.get("exception", {}).get("description", "")))
        elif method == "Log.entryAdded" and event["params"]["entry"].get("level") == "error":
            entry = event["params"]["entry"]
            self.errors.append("browser: %s %s" % (entry.get("text", ""), entry.get("url", "")))
        else:
            self.events.append(event)

    def pump(self, seconds):
        """Reads events for a while (console lines arrive here)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self._event(self._read_message(min(deadline, time.monotonic() + 0.05)))
            except BrowserError as failure:
                if "in time" not in str(failure):
                    raise

    # -- the page -------------------------------------------------------------------------------
    def open_phone_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("Network.enable")
        self.call("Emulation.setDeviceMetricsOverride", PHONE)
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError("script failed: %s %s" % (details.get("text"),
                                                         details.get("exception", {}).get("description", "")))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except BrowserError:
                pass
            self.pump(0.1)
        raise BrowserError("waited %.0f s for %s" % (seconds, what))

    def call_page(self, function, *args):
        """A cubrik_* function of the page that answers JSON."""
        call = "Module._%s(%s)" % (function, ", ".join(json.dumps(a) if not isinstance(a, str) else
                                                      "Module.allocateUTF8(%s)" % json.dumps(a)
                                                      for a in args))
        text = self.evaluate("(() => { const p = %s; const s = Module.UTF8ToString(p); Module._free(p); "
                             "return s; })()" % call)
        return json.loads(text)

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.05)
        self.touch("touchEnd")

    def screenshot(self):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        return base64.b64decode(data)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)


def decode_png(png):
    """(width, height, rows of RGB(A) bytes) of an 8-bit, non-interlaced PNG as chromium writes."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, data = line[0], bytearray(line[1:])
        for i in range(stride):
            a = data[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                data[i] = (data[i] + a) & 255
            elif kind == 2:
                data[i] = (data[i] + b) & 255
            elif kind == 3:
                data[i] = (data[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                data[i] = (data[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(data))
        previous = data
    return width, height, channels, rows


def colours(png, step=7):
    """The distinct colours of a sample of the screenshot's pixels."""
    width, height, channels, rows = decode_png(png)
    seen = set()
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            seen.add(row[x * channels:x * channels + 3])
    return seen
