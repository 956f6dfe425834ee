# A loopback HTTP server for the online tests. It answers from a table of
# routes (JSON file, argv[1]), logs every request as one JSON line (argv[2]),
# prints its port, and ends by itself after argv[3] seconds.
#
# A route: {"match": text found in the request line's target, "status": 200,
#   "headers": {...}, "body": text, "body_hex": hex bytes,
#   "chunks": [[seconds to wait, text], ...]   (sent one after another),
#   "no_length": true  (no Content-Length; the body ends with the connection),
#   "proxy_auth": "user:password"  (answers 407 unless the request carries it),
#   "count": n  (the route answers n requests, then the next matching one does),
#   "fill": n  (n bytes "x" follow the body, streamed: replies of any size)}
# "{BASE}" in a text body stands for the server's own address
# ("http://127.0.0.1:port"), so replies can name addresses on it.
import base64, json, os, socket, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler

routes = json.load(open(sys.argv[1]))
log_path = sys.argv[2]
lifetime = float(sys.argv[3])
lock = threading.Lock()
used = [0] * len(routes)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with lock:
            with open(log_path, "a") as log:
                log.write(json.dumps({"target": self.path, "time": time.time(),
                                      "headers": {k: v for k, v in self.headers.items()}}) + "\n")
            route = None
            for i, r in enumerate(routes):
                if r.get("match", "") in self.path and used[i] < r.get("count", 1 << 30):
                    used[i] += 1
                    route = r
                    break
        if route is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        wanted = route.get("proxy_auth")
        if wanted is not None:
            given = self.headers.get("Proxy-Authorization", "")
            if given != "Basic " + base64.b64encode(wanted.encode()).decode():
                body = b"proxy says no"
                self.send_response(407)
                self.send_header("Proxy-Authenticate", 'Basic realm="test"')
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
        if "body_hex" in route:
            body = bytes.fromhex(route["body_hex"])
        else:
            text = route.get("body", "").replace("{BASE}", "http://127.0.0.1:%d" % self.server.server_address[1])
            body = text.encode(route.get("encoding", "utf-8"))
        chunks = [(float(c[0]), c[1].encode("utf-8")) for c in route.get("chunks", [])]
        fill = int(route.get("fill", 0))
        total_length = len(body) + sum(len(c[1]) for c in chunks) + fill
        self.send_response(route.get("status", 200))
        for k, v in route.get("headers", {}).items():
            self.send_header(k, v)
        if route.get("no_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        elif "Content-Length" not in route.get("headers", {}):
            self.send_header("Content-Length", str(total_length))
        self.end_headers()
        try:
            self.wfile.write(body)
            piece = b"x" * (1 << 20)
            while fill > 0:
                self.wfile.write(piece[:fill])
                fill -= min(fill, len(piece))
            self.wfile.flush()
            for wait, data in chunks:
                time.sleep(wait)
                self.wfile.write(data)
                self.wfile.flush()
        except OSError:
            pass


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Timer(lifetime, lambda: os._exit(0)).start()
print(server.server_address[1], flush=True)
server.serve_forever()
