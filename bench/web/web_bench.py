#!/usr/bin/python3
"""Measures the web page in Debian's headless Chromium (run on demand, not in CI):

    bench/web/web_bench.py [--site build-web/site] [--runs 5] [--seconds 10] [--world DIR] [--shot PNG]

- the page's download size: each file of the site, raw and gzip-compressed
  (level 9, as a server compressing on the fly or ahead of time would send it);
- the time from navigation to the game's first frame, from a local server, in a
  fresh browser profile each run (nothing cached), and again on a reload once
  the service worker holds the files (min and median of --runs);
- the frame time with a full world flying (every area and airport bought, a
  route between each pair of neighbours): the game's own time per frame (its
  step and drawing, as the page records it in Module.frameTimes) and the
  browser's requestAnimationFrame interval, median and 99th percentile over
  --seconds.

The full world is the store bench/prepare_full_world.sh writes (from the
desktop build in build/, or $BUILD_DIR; --world DIR takes a folder that holds
one). The bench puts it into the page's save folder from a script of its own,
run before the page's scripts (Page.addScriptToEvaluateOnNewDocument): the
page itself has no way to load a save from outside. The page is a phone's
(390 x 844 at device pixel ratio 3), as in tools/web_shots.py. The goals are
reported, not asserted: first frame <= 1.5 s, frame <= 8 ms at the median, the
page <= 6 MB compressed.
"""
import argparse
import base64
import collections
import functools
import gzip
import http.server
import json
import math
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from web_shots import PHONE, DevTools, Quiet, free_port  # noqa: E402

GOAL_FIRST_FRAME_MS = 1500
GOAL_FRAME_MS = 8.0
GOAL_PAGE_MB = 6.0


def sizes(site):
    rows = []
    for dirpath, _, files in os.walk(site):
        for name in files:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                data = f.read()
            rows.append((os.path.relpath(path, site), len(data), len(gzip.compress(data, 9, mtime=0))))
    return sorted(rows, key=lambda r: -r[1])


def percentile(values, p):
    s = sorted(values)
    return s[max(0, math.ceil(p / 100 * len(s)) - 1)]


def world_store(world_dir, tmp):
    """The full world's store, in rollback-journal mode so that it opens
    alone (a WAL store also needs its -wal file)."""
    if not world_dir:
        world_dir = os.path.join(tmp, "world")
        subprocess.run([os.path.join(ROOT, "bench", "prepare_full_world.sh"), world_dir], check=True,
                       stdout=subprocess.DEVNULL)
    copy = os.path.join(tmp, "world.sqlite")
    src = sqlite3.connect(os.path.join(world_dir, "prefs.sqlite"))
    dst = sqlite3.connect(copy)
    src.backup(dst)
    src.close()
    dst.execute("PRAGMA journal_mode=DELETE")
    dst.close()
    with open(copy, "rb") as f:
        return f.read()


# Runs before the page's own scripts: when the page defines Module, the bench
# adds a step before main() that puts the world into the save folder as soon
# as the folder has been loaded from the browser's storage, before the game
# opens its store.
INJECT = """(function () {
  var world = Uint8Array.from(atob('%s'), function (c) { return c.charCodeAt(0); });
  var module;
  Object.defineProperty(window, 'Module', { configurable: true, get: function () { return module; },
    set: function (m) {
      if (m === module) return;
      module = m;
      // The game logs its frame rate and render times every 5 s too.
      m.arguments = (m.arguments || []).concat(['--frame-stats']);
      m.preRun = [].concat(m.preRun || [], [function () {
        var loaded = m._ar_web_save_folder_loaded;
        if (!loaded) { console.error('bench: the page has no save folder to put the world in'); return; }
        m._ar_web_save_folder_loaded = function (ok) {
          FS.writeFile(m.saveFolder.dir + '/prefs.sqlite', world);
          m.benchWorldPut = true;
          return loaded(ok);
        };
      }]);
    } });
})();"""


class Browser:
    """One headless Chromium; each page opens in a fresh browser context (its
    own cache, storage and service workers)."""

    def __init__(self, tmp):
        self.profile = tempfile.mkdtemp(prefix="chromium-", dir=tmp)
        self.port = free_port()
        self.proc = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--hide-scrollbars", "--no-first-run", "--mute-audio",
             f"--remote-debugging-port={self.port}", f"--user-data-dir={self.profile}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        version = None
        for _ in range(200):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/version", timeout=1) as r:
                    version = json.load(r)
                break
            except OSError:
                time.sleep(0.05)
        if not version:
            raise RuntimeError("chromium did not start")
        self.browser = DevTools(version["webSocketDebuggerUrl"])

    def open(self, inject=None):
        ctx = self.browser.call("Target.createBrowserContext")["browserContextId"]
        target = self.browser.call("Target.createTarget", url="about:blank", browserContextId=ctx)["targetId"]
        page = DevTools(f"ws://127.0.0.1:{self.port}/devtools/page/{target}")
        page.context = ctx
        page.target = target
        for domain in ("Runtime", "Page", "Log"):
            page.call(domain + ".enable")
        page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if inject:
            page.call("Page.addScriptToEvaluateOnNewDocument", source=inject)
        return page

    def close(self, page):
        page.ws.close()
        self.browser.call("Target.closeTarget", targetId=page.target)
        self.browser.call("Target.disposeBrowserContext", browserContextId=page.context)

    def quit(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def first_frames(browser, url, runs):
    cold, warm = [], []
    for _ in range(runs):
        page = browser.open()
        try:
            ms = page.load(url)
            if not ms:
                raise RuntimeError("no frame drawn within 60 s: " + "; ".join(page.errors))
            cold.append(ms)
            if page.wait_for("window.__ready || (navigator.serviceWorker.ready.then(function () "
                             "{ window.__ready = 1; }), 0)", 30):
                ms = page.load()
                if ms:
                    warm.append(ms)
        finally:
            browser.close(page)
    return cold, warm


def sample_frames(page, seconds):
    """The game's own frame times and the animation-frame intervals over
    `seconds` of the page running."""
    page.evaluate("""(function () {
        Module.frameTimes = [];
        window.__raf = [];
        window.__rafOn = true;
        var last = 0;
        var step = function (t) {
          if (!window.__rafOn) return;
          if (last) window.__raf.push(t - last);
          last = t;
          requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
      })()""")
    page.pause(seconds)
    return page.evaluate("""(function () {
        var t = [Module.frameTimes, window.__raf];
        Module.frameTimes = null;
        window.__rafOn = false;
        return t;
      })()""")


def full_world_frames(browser, url, world, seconds, shot):
    """Frames of the full world: on the map as the game opens it, then in the
    route view zoomed out as far as the game goes (every area on screen)."""
    page = browser.open(INJECT % base64.b64encode(world).decode())
    try:
        if not page.load(url):
            raise RuntimeError("no frame drawn within 60 s: " + "; ".join(page.errors))
        if not page.evaluate("Module.benchWorldPut === true"):
            raise RuntimeError("the world did not reach the save folder: " + "; ".join(page.errors))
        state = page.state()
        routes = len(state["routes"])
        airports = collections.Counter(p["state"] for a in state["areas"] for p in a["airports"])
        airports = ", ".join(f"{n} {name}" for name, n in sorted(airports.items()))
        page.pause(3)  # the planes take off and the frame settles
        samples = [("map as it opens", *sample_frames(page, seconds))]
        # The round button at the bottom left opens the route view; fingers
        # closing zoom out, a few times, to the widest the camera goes.
        page.tap(49, 783)
        page.pause(1.5)
        for _ in range(6):
            page.drag([(195 - 150, 422, 195 - 20, 422), (195 + 150, 422, 195 + 20, 422)], steps=10)
            page.pause(0.5)
        page.pause(2)
        samples.append(("route view zoomed out", *sample_frames(page, seconds)))
        if shot:
            page.screenshot(shot)
        stats = [line for line in page.console if "Frame stats:" in line]
        return routes, airports, samples, stats[-1:], list(page.errors)
    finally:
        browser.close(page)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--world", help="a folder holding a full world's prefs.sqlite")
    ap.add_argument("--shot", help="a PNG file for a screenshot of the full world after the frames")
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.site, "index.html")):
        print(f"web_bench: no page in {args.site} (scripts/web --build-only)", file=sys.stderr)
        return 2

    print("Download size (gzip -9):")
    rows = sizes(args.site)
    for name, raw, gz in rows:
        print(f"  {name:32} {raw / 1e6:8.3f} MB raw {gz / 1e6:8.3f} MB gzip")
    total_raw, total_gz = sum(r[1] for r in rows), sum(r[2] for r in rows)
    print(f"  {'the whole page':32} {total_raw / 1e6:8.3f} MB raw {total_gz / 1e6:8.3f} MB gzip"
          f"   (goal <= {GOAL_PAGE_MB} MB compressed)")

    tmp = tempfile.mkdtemp(prefix="airroutes-web-bench-")
    port = free_port()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(Quiet, directory=os.path.abspath(args.site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{port}/"
    browser = None
    try:
        world = world_store(args.world, tmp)
        browser = Browser(tmp)
        cold, warm = first_frames(browser, url, args.runs)
        print(f"First frame after navigation, {len(cold)} runs (goal <= {GOAL_FIRST_FRAME_MS} ms):")
        print(f"  nothing cached           min {min(cold):6.0f} ms  median {statistics.median(cold):6.0f} ms")
        if warm:
            print(f"  from the service worker  min {min(warm):6.0f} ms  median {statistics.median(warm):6.0f} ms")
        routes, airports, samples, stats, errors = full_world_frames(browser, url, world, args.seconds, args.shot)
        print(f"Full world (airports: {airports}; {routes} routes), {args.seconds:g} s each "
              f"(goal <= {GOAL_FRAME_MS} ms at the median):")
        for view, game, raf in samples:
            print(f"  {view}:")
            for label, values in (("game's frame (step+draw)", game), ("requestAnimationFrame", raf)):
                if values:
                    print(f"    {label:26} median {statistics.median(values):6.2f} ms  "
                          f"p99 {percentile(values, 99):6.2f} ms  ({len(values)} frames)")
                else:
                    print(f"    {label:26} no frames recorded")
        for line in stats:
            print("  the game's own log, last: " + line)
        for e in errors:
            print("  browser: " + e)
    finally:
        if browser:
            browser.quit()
        server.shutdown()
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
