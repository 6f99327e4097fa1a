"""The page's figures at a phone's viewport (390 x 844 CSS pixels at 3x) in headless chromium,
against cubrik-server serving build/web: bytes sent for the whole page as served (every response
of the first load, headers included), the time from navigation to the first drawn menu frame, and
the median and 99th-percentile frame time (the frame step's work: update and drawing) on the game
screen while the guide's pieces are dragged and their lines clear, the time from the end of a tap
on the hint button to the hint shown (read back as fast as the page answers), and the hint
planner's decision time inside the page. Run by scripts/bench-web.

usage: page_bench.py SERVER WEB_ROOT"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import phone_page_test as page_test  # noqa: E402

STEPS = [(1, 4, 4), (1, 3, 3), (1, 4, 3)]  # the guide's three steps: the middle piece to each target
HINTS = 8  # hint taps timed, each hint followed before the next
PLANS = 2000  # plans of the hint's planner timed inside the page


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def main(server_binary, web_root):
    folder = tempfile.mkdtemp(prefix="cubrik-bench-")
    server = page_test.Server(server_binary, web_root, folder)
    browser = cdp.Browser()
    try:
        browser.open_phone_page()
        page = page_test.Page(browser, "http://127.0.0.1:%d/" % server.port, None)
        browser.events.clear()
        page.open()
        first_ms = browser.evaluate("window.cubrikFirstFrameMs")
        menu = page.wait_until(lambda s: any(o["path"] == "Main(Clone)/BtnPlay" for o in s["objects"]), 20, "menu")
        browser.pump(2.0)
        sent = sum(e["params"].get("encodedDataLength", 0) for e in browser.events
                   if e.get("method") == "Network.loadingFinished")
        requests = sum(1 for e in browser.events if e.get("method") == "Network.loadingFinished")

        page.tap("Main(Clone)/BtnPlay")
        page.wait_until(lambda s: s.get("tray") and len(s["tray"]) == 3, 20, "the game screen")
        browser.pump(1.0)
        browser.evaluate("Module.cubrikFrames.length = 0")
        for tray, x, y in STEPS:
            page.drag(tray, x, y)
            browser.pump(4.5)  # the clear, its effects and the next step's set-up
        frames = browser.evaluate("Module.cubrikFrames.slice()")
        # A normal round after the guide: the hint button's tap-to-ghost time, then the hint's planner
        # timed inside the page.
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
        print("first visit bytes sent (%d responses): %.2f MB  (goal <= 1.5 MB)" % (requests, sent / 1e6))
        print("navigation to first drawn menu frame, loopback: %.0f ms  (goal <= 1000 ms; menu at frame %d)"
              % (first_ms, menu["frame"]))
        print("game screen frame time while dragging and clearing (%d frames): median %.2f ms, p99 %.2f ms"
              "  (goals <= 2 ms / <= 8 ms)" % (len(frames), statistics.median(frames), percentile(frames, 0.99)))
        print("hint button, end of the tap to the ghost shown (%d taps): median %.0f ms, worst %.0f ms  (goal <= 100 ms)"
              % (len(latencies), statistics.median(latencies), max(latencies)))
        print("hint planner decision in the page (%d plans, %d games): median %.2f ms, p99 %.2f ms, worst %.2f ms"
              "  (goal p99 <= 50 ms)" % (planner["decisions"], planner["games"], planner["p50_ms"], planner["p99_ms"],
                                         planner["max_ms"]))
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
