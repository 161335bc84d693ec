#!/usr/bin/python3
"""Plays the web page in Debian's headless Chromium as a phone would and saves
screenshots: the first frame, the map once the loading is over, after a tap on
the second airport's price button, the route view, route 1-2 drawn with a
finger and flying, and the map after a finger drag and after a pinch; then
checks that the page being hidden and shown reaches the game as focus loss
and gain.

    tools/web_shots.py [--site build-web/site] [--out web-shots] [--url URL]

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
import urllib.request

import websocket

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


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

    def evaluate(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True)
        return r.get("result", {}).get("value")

    def wait_for(self, expr, timeout):
        end = time.time() + timeout
        while time.time() < end:
            v = self.evaluate(expr)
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
    dt.evaluate("window.__swCache = null; navigator.serviceWorker.ready"
                ".then(function (r) { return caches.keys(); })"
                ".then(function (k) { window.__swCache = k.join(' '); })")
    cache = dt.wait_for("window.__swCache", 30)
    if not cache:
        dt.errors.append("no service worker became active")
        return
    print("service worker cache:", cache)
    dt.call("Network.enable")
    dt.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    try:
        dt.call("Page.reload")
        # The frame marks belong to the page before the reload until it goes.
        time.sleep(0.5)
        first = dt.wait_for("typeof Module !== 'undefined' && Module.firstFrameMs", 30)
        if first:
            print(f"offline: first frame {first:.0f} ms after navigation")
        else:
            dt.errors.append("with no network the page did not boot the game again")
    finally:
        dt.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                uploadThroughput=-1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default="build-web/site")
    ap.add_argument("--out", default="web-shots")
    ap.add_argument("--url")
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
        dt.tap(106, 439)
        dt.pause(2)
        dt.screenshot(os.path.join(args.out, "after-tap.png"))
        # The round button at the bottom left switches to the route view,
        # where a finger draws route 1-2.
        dt.tap(49, 783)
        dt.pause(1.5)
        dt.screenshot(os.path.join(args.out, "route-view.png"))
        dt.drag([(283, 544, 106, 439)], steps=20)
        dt.pause(4)
        dt.screenshot(os.path.join(args.out, "route-flying.png"))
        # Once a route flies the camera is the player's: a drag pans, a pinch (fingers closing) zooms out.
        dt.drag([(300, 300, 200, 200)])
        dt.pause(1)
        dt.screenshot(os.path.join(args.out, "after-drag.png"))
        dt.drag([(195 - 140, 422, 195 - 40, 422), (195 + 140, 422, 195 + 40, 422)], steps=15)
        dt.pause(1)
        dt.screenshot(os.path.join(args.out, "after-pinch.png"))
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
        frames = dt.evaluate("Module.framesDrawn")
        print(f"{frames} frames drawn")
        check_home_screen_app(dt)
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
