"""The page's figures at a phone's viewport (390 x 844 CSS pixels at 3x) in headless chromium,
against cubrik-server serving build/web. Run by scripts/bench-web; each figure is printed as it is
measured:
  - the first visit: bytes sent for the whole page as served (every response, headers included)
    and the time from navigation to the first drawn menu frame, on loopback and on an emulated
    4 Mbit/s link with 100 ms latency (a fresh browser each);
  - the repeat visit, with the service worker in control: bytes sent and the first menu frame;
  - an offline reload (the server stopped) reaching the menu;
  - the game screen's frame step (update and drawing), median and 99th percentile, while the
    guide's pieces are dragged and their lines clear;
  - the time from the end of a tap on the hint button to the hint shown, and the hint planner's
    decision time inside the page;
  - cubrik-server's resident memory while 32 clients download the whole page at once.

usage: page_bench.py SERVER WEB_ROOT"""

import os
import re
import statistics
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import phone_page_test as page_test  # noqa: E402

STEPS = [(1, 4, 4), (1, 3, 3), (1, 4, 3)]  # the guide's three steps: the middle piece to each target
CLIENTS = 32
HINTS = 8  # hint taps timed, each hint followed before the next
PLANS = 2000  # plans of the hint's planner timed inside the page


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def menu(page):
    return page.wait_until(lambda s: any(o["path"] == "Main(Clone)/BtnPlay" for o in s["objects"]), 60, "menu")


def visit(browser, page, reload=False):
    """(bytes sent, responses, first menu frame ms, the menu's snapshot) of one visit."""
    browser.events.clear()
    page.reload() if reload else page.open()
    shown = menu(page)
    first_ms = browser.evaluate("window.cubrikFirstFrameMs")
    browser.pump(2.0)
    finished = [e for e in browser.events if e.get("method") == "Network.loadingFinished"]
    return sum(e["params"].get("encodedDataLength", 0) for e in finished), len(finished), first_ms, shown


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def parallel_downloads(server, address, web_root):
    """cubrik-server's resident memory before and at its peak while CLIENTS clients each download
    every file of the page (gzip taken, as a browser does)."""
    with open(os.path.join(web_root, "index.html"), encoding="utf-8") as f:
        index = f.read()
    names = ["", "settings.json", "manifest.webmanifest", "sw.js"] + sorted(
        set(re.findall(r"(?:cubrik-web|font|icon-\d+)\.[0-9a-f]{16}\.(?:js|wasm|data|ttc|png)", index)))
    before = resident_kb(server.process.pid)
    peak = [before]
    done = threading.Event()
    failures = []

    def watch():
        while not done.is_set():
            peak[0] = max(peak[0], resident_kb(server.process.pid))
            time.sleep(0.01)

    def client():
        try:
            for name in names:
                request = urllib.request.Request(address + name, headers={"Accept-Encoding": "gzip"})
                with urllib.request.urlopen(request, timeout=60) as reply:
                    while reply.read(16384):
                        time.sleep(0.002)  # a phone's pace rather than loopback's
        except OSError as failure:
            failures.append(str(failure))

    watcher = threading.Thread(target=watch)
    watcher.start()
    started = time.monotonic()
    clients = [threading.Thread(target=client) for _ in range(CLIENTS)]
    for c in clients:
        c.start()
    for c in clients:
        c.join()
    seconds = time.monotonic() - started
    done.set()
    watcher.join()
    return before, peak[0], seconds, len(names), failures


def main(server_binary, web_root):
    folder = tempfile.mkdtemp(prefix="cubrik-bench-")
    server = page_test.Server(server_binary, web_root, folder)
    address = "http://127.0.0.1:%d/" % server.port
    try:
        # The first visit on an emulated 4 Mbit/s, 100 ms link, in a browser of its own.
        slow = cdp.Browser()
        try:
            slow.open_phone_page()
            slow.call("Network.emulateNetworkConditions", {"offline": False, "latency": 100,
                                                           "downloadThroughput": 4e6 / 8,
                                                           "uploadThroughput": 4e6 / 8})
            slow_sent, _, slow_ms, _ = visit(slow, page_test.Page(slow, address, None))
        finally:
            slow.close()

        browser = cdp.Browser()
        try:
            browser.open_phone_page()
            page = page_test.Page(browser, address, None)
            sent, requests, first_ms, shown = visit(browser, page)
            print("first visit bytes sent (%d responses): %.2f MB  (goal <= 1.5 MB)" % (requests, sent / 1e6),
                  flush=True)
            print("first visit, navigation to first drawn menu frame, loopback: %.0f ms  (goal <= 1000 ms; "
                  "menu at frame %d)" % (first_ms, shown["frame"]), flush=True)
            print("first visit, first menu frame on 4 Mbit/s with 100 ms latency: %.0f ms, %.2f MB  "
                  "(goal <= 3500 ms)" % (slow_ms, slow_sent / 1e6), flush=True)
            browser.wait_for("navigator.serviceWorker.controller && "
                             "navigator.serviceWorker.controller.state === 'activated'", 60, "the service worker")
            again_sent, again_requests, again_ms, _ = visit(browser, page)
            # The worker's own network asks (index.html and settings.json first, sw.js's update
            # check) are not the page's responses: counted here at their whole gzip size.
            worker = sum(os.path.getsize(os.path.join(web_root, name)) for name in
                         ("index.html.gz", "settings.json", "sw.js.gz"))
            print("repeat visit bytes sent (%d responses): %.1f KB, with the worker's own fetches at most "
                  "%.1f KB, first menu frame %.0f ms  (goals <= 50 KB, <= 500 ms)"
                  % (again_requests, again_sent / 1e3, (again_sent + worker) / 1e3, again_ms), flush=True)

            page.tap("Main(Clone)/BtnPlay")
            page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3, 20, "the game screen")
            browser.pump(1.0)
            browser.evaluate("Module.cubrikFrames.length = 0")
            for tray, x, y in STEPS:
                page.drag(tray, x, y)
                browser.pump(4.5)  # the clear, its effects and the next step's set-up
            frames = browser.evaluate("Module.cubrikFrames.slice()")
            print("game screen frame time while dragging and clearing (%d frames): median %.2f ms, p99 %.2f ms"
                  "  (goals <= 2 ms / <= 8 ms)" % (len(frames), statistics.median(frames),
                                                   percentile(frames, 0.99)), flush=True)

            # A normal round after the guide: the hint button's tap-to-ghost time, then the hint's
            # planner timed inside the page.
            page.wait_until(lambda s: any(o["path"] == "Guide4(Clone)/Panel/BtnStart" for o in s["objects"]), 20,
                            "the guide's closing window")
            page.tap("Guide4(Clone)/Panel/BtnStart")
            page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3 and s["guide"]["finished"], 20,
                            "a round after the guide")
            browser.pump(1.5)
            latencies = []
            for _ in range(HINTS):
                hint = page_test.hint_by_touch(page)
                latencies.append(hint["latency_ms"])
                # Followed, so that the next tap asks about a new position.
                if hint["slot"] == "savebox" or hint["to"] == "savebox":
                    break
                page.drag(hint["slot"], hint["x"], hint["y"])
                browser.pump(2.0)
                if page.snapshot()["round"]["over"]:
                    break
            planner = browser.call_page("cubrik_bench_planner", PLANS)
            print("hint button, end of the tap to the ghost shown (%d taps): median %.0f ms, worst %.0f ms  "
                  "(goal <= 100 ms)" % (len(latencies), statistics.median(latencies), max(latencies)), flush=True)
            print("hint planner decision in the page (%d plans, %d games): median %.2f ms, p99 %.2f ms, worst "
                  "%.2f ms  (goal p99 <= 50 ms)" % (planner["decisions"], planner["games"], planner["p50_ms"],
                                                    planner["p99_ms"], planner["max_ms"]), flush=True)

            before, peak, seconds, files, failures = parallel_downloads(server, address, web_root)
            print("cubrik-server resident memory, %d clients downloading the page's %d files at once: "
                  "%.1f MB before, %.1f MB at the peak, %.1f s  (goal <= 64 MB)%s"
                  % (CLIENTS, files, before / 1024, peak / 1024, seconds,
                     "; %d failed: %s" % (len(failures), failures[0]) if failures else ""), flush=True)

            server.stop()
            _, _, offline_ms, _ = visit(browser, page, reload=True)
            print("offline reload (the server stopped): the menu drawn, first frame %.0f ms" % offline_ms,
                  flush=True)
        finally:
            browser.close()
    finally:
        server.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
