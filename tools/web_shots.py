#!/usr/bin/python3
"""Plays the web page in Debian's headless Chromium as a phone would and saves
screenshots: the first frame, the map once the loading is over, after a tap on
the second airport's price button, the route view, route 1-2 drawn with a
finger and flying, and the map after a finger drag and after a pinch; then
checks that the page being hidden and shown reaches the game as focus loss
and gain, that the save folder goes into the browser's storage while the
page plays, that the airports, the route and the cash come back after a
reload, that a saved store that cannot be read is set aside and logged, and
that with no IndexedDB the game plays on, says so and writes nothing back.

    tools/web_shots.py [--site build-web/site] [--out web-shots] [--url URL] [--skip-new-build]

Serves the site on a free loopback port (unless --url is given), emulates a
390 x 844 phone at device pixel ratio 3 with touch, drives it only with touch
events through the DevTools protocol, and exits 1 on any error in the
browser's console or when no frame is drawn. Needs chromium and
python3-websocket (Debian packages: `scripts/deps-web --browser`) and a built
page (`scripts/web --build-only`). WEB_SHOTS_LOG=1 prints the whole log.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

import websocket

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# A page of the site's own origin with no game on it, where the test reaches
# the browser's storage while no game holds it.
BLANK = "/__no-game.html"

# The save folder as the page's IndexedDB holds it (emscripten's IDBFS: one
# database named after the folder, one entry per file).
SAVE_DIR = "/save"
STORE = SAVE_DIR + "/prefs.sqlite"
DAMAGED = "this is not a saved game\n" * 64


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == BLANK:
            body = b'<!doctype html><title>no game</title><link rel="icon" href="data:,">'
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


class DevTools:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=30)
        self.next_id = 0
        self.errors = []
        self.console = []

    def _event(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(text)
            # The game's own log comes through as "[E] ..." lines.
            if params.get("type") == "error" or text.startswith("[E]"):
                self.errors.append("console.error: " + text)
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.errors.append("exception: " + d.get("exception", {}).get("description", d.get("text", "")))
        elif method == "Log.entryAdded":
            e = params.get("entry", {})
            if e.get("level") == "error":
                self.errors.append("log: " + e.get("text", "") + " " + e.get("url", ""))

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._event(msg)

    def evaluate(self, expr, wait=False):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expr[:60]}...: {r['exceptionDetails']}")
        return r.get("result", {}).get("value")

    def state(self):
        """The game's own dump, the fields this test checks."""
        return self.evaluate("(function(){Module._ar_web_dump(); var d = JSON.parse(Module.gameDump);"
                             "return {gold: d.gold, guide: d.guide, areas: d.areas, routes: d.routes,"
                             " viewType: d.viewType, camera: d.camera};})()")

    def save_writes(self):
        """How many write-backs of the save folder have ended well so far."""
        return self.evaluate("Module.saveFolder.writes")

    def hide_and_save(self, timeout=20):
        """The page hidden (the game's focus loss) and back; returns once the
        save folder has been written into the browser's storage after it."""
        before = self.save_writes()
        self.evaluate("window.dispatchEvent(new PageTransitionEvent('pagehide'))")
        done = self.wait_for(f"Module.saveFolder.writes > {before} && !Module.saveFolder.busy", timeout)
        self.evaluate("window.dispatchEvent(new PageTransitionEvent('pageshow'))")
        return bool(done)

    def load(self, url=None, timeout=60):
        """Navigates to `url` (None: reloads the page) and waits for the game's
        first frame there; returns its time in ms after navigation."""
        self.evaluate("window.__leaving = 1")
        if url:
            self.call("Page.navigate", url=url)
        else:
            self.call("Page.reload")
        return self.wait_for("!window.__leaving && typeof Module !== 'undefined' && Module.firstFrameMs", timeout)

    def open_blank(self, url, timeout=30):
        self.evaluate("window.__leaving = 1")
        self.call("Page.navigate", url=url)
        return self.wait_for("!window.__leaving && document.readyState === 'complete'", timeout)

    def wait_for(self, expr, timeout):
        end = time.time() + timeout
        while time.time() < end:
            try:
                v = self.evaluate(expr)
            except RuntimeError:
                v = None  # the page is between two documents
            if v:
                return v
            time.sleep(0.05)
        return None

    def pause(self, seconds):
        """Lets the page run, reading the events that come meanwhile."""
        end = time.time() + seconds
        while time.time() < end:
            self.evaluate("0")
            time.sleep(0.05)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print("saved", path)

    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.pause(0.1)
        self.touch("touchEnd", [])

    def drag(self, points, steps=10):
        """points: [(x0, y0, x1, y1), ...], one per finger, moved together."""
        self.touch("touchStart", [(p[0], p[1]) for p in points])
        for s in range(1, steps + 1):
            t = s / steps
            self.touch("touchMove", [(p[0] + (p[2] - p[0]) * t, p[1] + (p[3] - p[1]) * t) for p in points])
            time.sleep(1 / 30)
        self.touch("touchEnd", [])


def check_canvas(dt, metrics):
    """The canvas fills the page and draws at the device pixel ratio."""
    size = dt.evaluate("(function(c){return [c.clientWidth, c.clientHeight, c.width, c.height];})"
                       "(document.getElementById('canvas'))")
    want = [metrics["width"], metrics["height"], metrics["width"] * metrics["deviceScaleFactor"],
            metrics["height"] * metrics["deviceScaleFactor"]]
    print(f"canvas {size[0]}x{size[1]} CSS pixels, {size[2]}x{size[3]} drawn")
    if size != want:
        dt.errors.append(f"canvas is {size}, not {want} (CSS width, height, drawn width, height)")


def check_sound_on_first_touch(dt, touch):
    """The page's sound starts with the player's first touch, as browsers
    require: the audio context waits suspended until then, runs after it, and
    the game's own sound (its music) fills the output. The output is watched
    at SDL's audio callback; --mute-audio keeps it from the speakers only."""
    state = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no audio context'"
    before = dt.evaluate(state)
    watched = dt.evaluate("""(function () {
        var audio = Module.SDL2 && Module.SDL2.audio, node = audio && audio.scriptProcessorNode;
        if (!node) return false;
        var fill = node.onaudioprocess;
        window.__soundPeak = 0;
        node.onaudioprocess = function (e) {
          fill.call(this, e);
          for (var c = 0; c < e.outputBuffer.numberOfChannels; c++) {
            var d = e.outputBuffer.getChannelData(c);
            for (var i = 0; i < d.length; i++) window.__soundPeak = Math.max(window.__soundPeak, Math.abs(d[i]));
          }
        };
        return true;
      })()""")
    touch()
    dt.pause(1.5)
    after, peak = dt.evaluate(state), dt.evaluate("window.__soundPeak")
    print(f"audio context {before} before the first touch, {after} after it; output peak {peak}")
    if before != "suspended" or after != "running":
        dt.errors.append(f"the audio context is {before} before the first touch and {after} after it "
                         "(not suspended, then running)")
    if not watched or not peak or peak < 0.01:
        dt.errors.append(f"no sound from the game after the first touch (output peak {peak})")


def check_home_screen_app(dt):
    """The page installs as a home-screen app (its manifest parses, with the
    icons) and, once loaded, boots the game again with the network off: its
    service worker has every file of the build."""
    manifest = dt.call("Page.getAppManifest")
    if manifest.get("errors") or not manifest.get("data"):
        dt.errors.append(f"manifest {manifest.get('url')!r}: {manifest.get('errors') or 'missing'}")
    else:
        sizes = sorted({i.get("sizes") for i in json.loads(manifest["data"]).get("icons", [])})
        print("manifest icons:", sizes)
    if not dt.evaluate("window.isSecureContext && 'serviceWorker' in navigator"):
        # http:// on a network address: the page plays without a worker (as
        # everything before showed) but cannot start without network.
        print("not a secure origin: no service worker, so no start without network to check")
        return
    cache = service_worker_caches(dt)
    if not cache:
        dt.errors.append("no service worker became active")
        return
    print("service worker cache:", cache)
    dt.call("Network.enable")
    dt.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    try:
        first = dt.load(timeout=30)
        if first:
            print(f"offline: first frame {first:.0f} ms after navigation")
        else:
            dt.errors.append("with no network the page did not boot the game again")
    finally:
        dt.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                uploadThroughput=-1)


def summary(state):
    """What a reload must bring back: each airport's state and level, the
    routes' ends, and the cash."""
    airports = {f"{a['index']}.{p['index']}": (p["state"], p["level"])
                for a in state["areas"] for p in a["airports"]}
    routes = sorted((r["area"], r["start"], r["finish"]) for r in state["routes"])
    return airports, routes, state["gold"]


def check_progress_kept(dt, url):
    """The tutorial's airport and route and the cash they earned outlive a
    reload: the page hidden writes the save folder into the browser's
    storage, and the reloaded page plays on from it."""
    _, routes, gold = summary(dt.state())
    if routes != [(1, 1, 2)]:
        dt.errors.append(f"the tutorial did not leave route 1-2 flying: {routes}")
        return
    writes, since = dt.save_writes(), time.time()
    if not dt.wait_for(f"(function(){{Module._ar_web_dump(); return JSON.parse(Module.gameDump).gold > {gold};}})()", 60):
        dt.errors.append(f"the cash did not rise above {gold} within a minute")
        return
    # While the page stays shown, the changes go out on their own, a second
    # apart at the closest.
    if not dt.wait_for(f"Module.saveFolder.writes >= {writes + 2}", 30):
        dt.errors.append("the page did not write the save folder into the browser's storage while playing")
        return
    made, seconds = dt.save_writes() - writes, time.time() - since
    print(f"{made} write-backs in {seconds:.1f} s of play")
    if made > seconds + 2:
        dt.errors.append(f"{made} write-backs in {seconds:.1f} s: more than one a second")
    airports, routes, gold = summary(dt.state())
    print(f"before the reload: routes {routes}, cash {gold}")
    if not dt.hide_and_save():
        dt.errors.append("hiding the page did not write the save folder into the browser's storage")
        return
    first = dt.load()
    if not first:
        dt.errors.append("no frame drawn after the reload")
        return
    dt.pause(1)
    again_airports, again_routes, again_gold = summary(dt.state())
    print(f"after the reload: routes {again_routes}, cash {again_gold} (first frame {first:.0f} ms)")
    if again_airports != airports:
        changed = {k: (airports.get(k), again_airports.get(k)) for k in set(airports) | set(again_airports)
                   if airports.get(k) != again_airports.get(k)}
        dt.errors.append(f"airports not as saved after the reload (before, after): {changed}")
    if again_routes != routes:
        dt.errors.append(f"routes after the reload {again_routes}, saved {routes}")
    if again_gold < gold:
        dt.errors.append(f"cash after the reload {again_gold}, saved {gold}")


PUT_DAMAGED_STORE = """new Promise(function (ok, fail) {
  var req = indexedDB.open(%(dir)s);
  req.onerror = function () { fail(String(req.error)); };
  req.onsuccess = function () {
    var db = req.result;
    var tx = db.transaction(['FILE_DATA'], 'readwrite');
    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33152,
                                     contents: new TextEncoder().encode(%(text)s)}, %(path)s);
    tx.oncomplete = function () { db.close(); ok(true); };
    tx.onerror = function () { fail(String(tx.error)); };
  };
})"""

# The names the browser's storage holds, and which of them hold the damaged text.
READ_STORED = """new Promise(function (ok, fail) {
  var req = indexedDB.open(%(dir)s);
  req.onerror = function () { fail(String(req.error)); };
  req.onsuccess = function () {
    var db = req.result, names = [], damaged = [];
    var cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
    cursor.onerror = function () { fail(String(cursor.error)); };
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) { db.close(); ok({names: names, damaged: damaged}); return; }
      names.push(c.key);
      if (c.value.contents && new TextDecoder().decode(c.value.contents) === %(text)s) damaged.push(c.key);
      c.continue();
    };
  };
})"""


def check_damaged_store(dt, url):
    """A saved game that cannot be read is set aside beside the fresh one,
    as on the desktop: the log says where it went, the new game starts from
    nothing, and the damaged file stays in the browser's storage under its
    new name."""
    blank = urllib.parse.urljoin(url, BLANK)
    if not dt.open_blank(blank):
        dt.errors.append(f"{blank} did not load")
        return
    js = {"dir": json.dumps(SAVE_DIR), "path": json.dumps(STORE), "text": json.dumps(DAMAGED)}
    dt.evaluate(PUT_DAMAGED_STORE % js, wait=True)
    errors_before = len(dt.errors)
    if not dt.load(url):
        dt.errors.append("no frame drawn over a damaged store")
        return
    dt.pause(1)
    aside = dt.evaluate(f"FS.readdir({json.dumps(SAVE_DIR)}).filter(function (n) {{"
                        f" return n.indexOf('prefs.sqlite.corrupt-') === 0 && !/-(wal|shm|journal)$/.test(n); }})")
    expected = [f"[E] prefs: store file {STORE} is unusable"]
    came = dt.errors[errors_before:]
    said = [e for e in came if any(x in e for x in expected)]
    # The one error line this page must show, once; any other still fails the run.
    dt.errors[errors_before:] = [e for e in came if e not in said] + said[1:]
    print("damaged store:", said[0] if said else "no error line", "| set aside:", aside)
    if len(aside) != 1:
        dt.errors.append(f"the damaged store was not set aside once beside the fresh one: {aside}")
        return
    aside_path = f"{SAVE_DIR}/{aside[0]}"
    if not said or f"moved it to {aside_path} and started a fresh store" not in said[0]:
        dt.errors.append(f"the log does not say that the damaged store went to {aside_path}: {said}")
    text = dt.evaluate(f"FS.readFile({json.dumps(aside_path)}, {{encoding: 'utf8'}})")
    if text != DAMAGED:
        dt.errors.append(f"{aside_path} does not hold the damaged file as it was")
    _, routes, _ = summary(dt.state())
    if routes:
        dt.errors.append(f"the fresh game over a damaged store has routes: {routes}")
    if not dt.hide_and_save():
        dt.errors.append("hiding the page did not write the save folder into the browser's storage")
        return
    stored = dt.evaluate(READ_STORED % js, wait=True)
    print("stored after the write-back:", sorted(stored["names"]))
    if stored["damaged"] != [aside_path]:
        dt.errors.append(f"the browser's storage holds the damaged text under {stored['damaged']}, "
                         f"not under {aside_path} alone")
    if STORE not in stored["names"]:
        dt.errors.append(f"the fresh store {STORE} is not in the browser's storage")


def service_worker_caches(dt):
    """The page's service worker cache names once a worker is active, or None."""
    dt.evaluate("window.__swCache = null; navigator.serviceWorker.ready"
                ".then(function (r) { return caches.keys(); })"
                ".then(function (k) { window.__swCache = k.join(' '); })")
    return dt.wait_for("window.__swCache", 30)


def check_new_build_taken(dt, site):
    """A new build replaces the one the service worker keeps, and the two
    never mix: the worker's version changes with the page's files; the next
    start installs the new build beside the old one, which plays on; the start
    after that runs the new build alone (the page loads itself anew once the
    new worker has taken over) and the old build's cache is gone. Played on a
    copy of the site served on an origin of its own."""
    tmp = tempfile.mkdtemp(prefix="airroutes-new-build-")
    copy = os.path.join(tmp, "site")
    shutil.copytree(site, copy)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), functools.partial(Quiet, directory=copy))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

    def version():
        with open(os.path.join(copy, "sw.js")) as f:
            return next(line.split("'")[1] for line in f if line.startswith("const VERSION"))

    try:
        if not dt.load(url) or not service_worker_caches(dt):
            dt.errors.append("new build: the copy of the page did not start with a service worker")
            return
        old = version()
        # The new build: its page differs, and the build writes the worker anew.
        index = os.path.join(copy, "index.html")
        with open(index) as f:
            text = f.read()
        with open(index, "w") as f:
            f.write(text.replace("</title>", "</title><script>var pageBuild = 2;</script>", 1))
        subprocess.run(["cmake", f"-DSITE={copy}", f"-DTEMPLATE={root}/src/web/sw.js.in", "-P",
                        f"{root}/cmake/WebServiceWorker.cmake"], check=True, stdout=subprocess.DEVNULL)
        new = version()
        if new == old:
            dt.errors.append(f"new build: the service worker's version stayed {old} though the page changed")
            return
        waiting = "(function () { navigator.serviceWorker.getRegistration().then(function (r) " \
                  "{ window.__waiting = !!(r && r.waiting); }); return window.__waiting; })()"
        if not dt.load() or not dt.wait_for(waiting, 30):
            dt.errors.append("new build: the next start did not install the new build")
            return
        if dt.evaluate("typeof pageBuild") != "undefined":
            dt.errors.append("new build: it ran before its worker took over")
        if not dt.load():
            dt.errors.append("new build: the start after it drew no frame")
            return
        caches = service_worker_caches(dt)
        build = dt.evaluate("typeof pageBuild === 'undefined' ? 'the old one' : pageBuild")
        print(f"new build: version {old} -> {new}; running build {build}, caches {caches}")
        if build != 2 or caches != "airroutes-" + new:
            dt.errors.append(f"new build: the start after it runs {build} with caches {caches!r}, "
                             f"not the new build alone (airroutes-{new})")
    finally:
        server.shutdown()
        shutil.rmtree(tmp, ignore_errors=True)


def check_storage_unavailable(dt, url):
    """A browser that gives the page no IndexedDB (a private window on some
    phones): the game still plays, the log says that progress is not kept,
    and nothing is ever written back over what the storage may hold."""
    script = dt.call("Page.addScriptToEvaluateOnNewDocument",
                     source="Object.defineProperty(window, 'indexedDB', {value: undefined});")["identifier"]
    try:
        errors_before = len(dt.errors)
        if not dt.load(url):
            dt.errors.append("with no IndexedDB the page drew no frame")
            return
        came = dt.errors[errors_before:]
        said = [e for e in came if "[E] Save: cannot load the saved game from the browser's storage" in e]
        dt.errors[errors_before:] = [e for e in came if e not in said] + said[1:]
        print("no IndexedDB:", said[0] if said else "no error line")
        if not said:
            dt.errors.append("with no IndexedDB the log does not say that progress is not kept")
        dt.evaluate("window.dispatchEvent(new PageTransitionEvent('pagehide'))")
        dt.pause(1)
        dt.evaluate("window.dispatchEvent(new PageTransitionEvent('pageshow'))")
        writes = dt.evaluate("[Module.saveFolder.loaded, Module.saveFolder.writes, Module.saveFolder.busy]")
        if writes != [False, 0, False]:
            dt.errors.append(f"a save folder that was not loaded was written back: [loaded, writes, busy] = {writes}")
    finally:
        dt.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default="build-web/site")
    ap.add_argument("--out", default="web-shots")
    ap.add_argument("--url")
    ap.add_argument("--skip-new-build", action="store_true",
                    help="leave out the check that a new build replaces the one the service worker keeps")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    server = None
    url = args.url
    if not url:
        port = free_port()
        handler = functools.partial(Quiet, directory=os.path.abspath(args.site))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{port}/"

    profile = tempfile.mkdtemp(prefix="airroutes-chromium-")
    dt_port = free_port()
    chrome = subprocess.Popen(
        ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--hide-scrollbars", "--no-first-run", "--mute-audio",
         "--autoplay-policy=document-user-activation-required",
         f"--remote-debugging-port={dt_port}", f"--user-data-dir={profile}", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        targets = None
        for _ in range(200):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{dt_port}/json/list", timeout=1) as r:
                    targets = [t for t in json.load(r) if t.get("type") == "page"]
                if targets:
                    break
            except OSError:
                pass
            time.sleep(0.05)
        if not targets:
            print("web_shots: chromium did not start", file=sys.stderr)
            return 1
        dt = DevTools(targets[0]["webSocketDebuggerUrl"])
        for domain in ("Runtime", "Page", "Log"):
            dt.call(domain + ".enable")
        dt.call("Emulation.setDeviceMetricsOverride", **PHONE)
        dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        dt.call("Page.navigate", url=url)

        first = dt.wait_for("typeof Module !== 'undefined' && Module.firstFrameMs", 60)
        if not first:
            print("web_shots: no frame drawn within 60 s", file=sys.stderr)
            for e in dt.errors:
                print("  " + e, file=sys.stderr)
            return 1
        print(f"first frame {first:.0f} ms after navigation")
        dt.screenshot(os.path.join(args.out, "first-frame.png"))
        check_canvas(dt, PHONE)
        dt.pause(4)
        dt.screenshot(os.path.join(args.out, "map.png"))
        # The tutorial points at the second airport's price button.
        start = dt.state()
        check_sound_on_first_touch(dt, lambda: dt.tap(106, 439))
        dt.pause(0.5)
        dt.screenshot(os.path.join(args.out, "after-tap.png"))
        after = dt.state()
        if summary(after)[0].get("1.2") == summary(start)[0].get("1.2"):
            dt.errors.append(f"a tap on its price did not buy airport 2: {summary(after)[0].get('1.2')}")
        # The round button at the bottom left switches to the route view,
        # where a finger draws route 1-2.
        dt.tap(49, 783)
        dt.pause(1.5)
        dt.screenshot(os.path.join(args.out, "route-view.png"))
        if dt.state()["viewType"] == after["viewType"]:
            dt.errors.append(f"a tap on the view button left the view at {after['viewType']}")
        dt.drag([(283, 544, 106, 439)], steps=20)
        dt.pause(4)
        dt.screenshot(os.path.join(args.out, "route-flying.png"))
        # Once a route flies the camera is the player's: a drag pans, a pinch (fingers closing) zooms out.
        camera = dt.state()["camera"]
        dt.drag([(300, 300, 200, 200)])
        dt.pause(1)
        dt.screenshot(os.path.join(args.out, "after-drag.png"))
        panned = dt.state()["camera"]
        if panned["position"] == camera["position"]:
            dt.errors.append(f"a finger drag did not move the camera from {camera['position']}")
        dt.drag([(195 - 140, 422, 195 - 40, 422), (195 + 140, 422, 195 + 40, 422)], steps=15)
        dt.pause(1)
        dt.screenshot(os.path.join(args.out, "after-pinch.png"))
        pinched = dt.state()["camera"]
        print(f"camera: size {camera['orthoSize']:.2f}, after the pinch {pinched['orthoSize']:.2f}")
        if not pinched["orthoSize"] > panned["orthoSize"]:
            dt.errors.append(f"closing fingers did not zoom out: size {panned['orthoSize']} -> {pinched['orthoSize']}")
        # The page going away (a phone switching apps, a closed tab) is the
        # game's focus loss, and its return the focus gain.
        dt.evaluate("window.dispatchEvent(new PageTransitionEvent('pagehide'))")
        dt.pause(0.5)
        dt.evaluate("window.dispatchEvent(new PageTransitionEvent('pageshow'))")
        dt.pause(0.5)
        focus = [line for line in dt.console if "Page: focus" in line]
        print("focus lines:", focus)
        if not any("focus lost" in f for f in focus) or not any("focus regained" in f for f in focus):
            dt.errors.append("pagehide/pageshow did not reach the game as focus loss and gain")
        # A phone turned on its side: the canvas follows the page.
        turned = dict(PHONE, width=PHONE["height"], height=PHONE["width"])
        dt.call("Emulation.setDeviceMetricsOverride", **turned)
        dt.pause(1)
        check_canvas(dt, turned)
        dt.screenshot(os.path.join(args.out, "landscape.png"))
        dt.call("Emulation.setDeviceMetricsOverride", **PHONE)
        dt.pause(0.5)
        frames = dt.evaluate("Module.framesDrawn")
        check_progress_kept(dt, url)
        check_damaged_store(dt, url)
        check_storage_unavailable(dt, url)
        print(f"{frames} frames drawn")
        check_home_screen_app(dt)
        if not args.url and not args.skip_new_build:
            check_new_build_taken(dt, args.site)
        for line in dt.console:
            if line.startswith("[W]") or line.startswith("[E]") or os.environ.get("WEB_SHOTS_LOG"):
                print("log:", line)
        if dt.errors:
            print("web_shots: errors in the browser:", file=sys.stderr)
            for e in dt.errors:
                print("  " + e, file=sys.stderr)
            return 1
        return 0
    finally:
        chrome.terminate()
        try:
            chrome.wait(10)
        except subprocess.TimeoutExpired:
            chrome.kill()
        shutil.rmtree(profile, ignore_errors=True)
        if server:
            server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
