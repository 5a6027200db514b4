#!/usr/bin/env python3
"""A small HTTPS server for the update tests, on 127.0.0.1 only.

    https_server.py --root DIR --listen NAME CERT KEY [--listen NAME CERT KEY ...]

Each --listen opens one listener on a free port with its own certificate; the server prints
"LISTEN <name> <port>" for each and then "READY", and stops when its standard input closes.

What a path answers is read from DIR/routes.json at every request (the test rewrites it between
cases): an object from path (without the query) to a route with the optional fields
    "status"   HTTP status (200, or 302 with "redirect")
    "body"     the body as text, or "file": a file under DIR/files
    "redirect" the Location of a redirect
    "headers"  further response headers
    "stall"    seconds to wait before answering, or, with "partial", after sending that many body bytes
    "delay"    with "partial": seconds to wait between the headers and those bytes
    "endless"  send the body over and over as a chunked body that never ends, until the client leaves
               or that many seconds have passed (then the connection closes without the last chunk)
A path without a route serves DIR/files/<path>, or 404.

Every request is appended to DIR/requests.jsonl before it is answered: the listener's name, the
method, the path and the request headers.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time

log_lock = threading.Lock()


def make_handler(root, listener):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self):
            entry = {"listener": listener, "method": self.command, "path": self.path,
                     "headers": {k: v for k, v in self.headers.items()}}
            with log_lock, open(os.path.join(root, "requests.jsonl"), "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")

        def route(self):
            try:
                with open(os.path.join(root, "routes.json"), encoding="utf-8") as f:
                    routes = json.load(f)
            except (OSError, ValueError):
                routes = {}
            return routes.get(self.path.split("?", 1)[0])

        def body_of(self, route):
            if route is not None and "body" in route:
                return route["body"].encode("utf-8")
            name = route["file"] if route is not None and "file" in route else self.path.split("?", 1)[0]
            path = os.path.normpath(os.path.join(root, "files", name.lstrip("/")))
            if not path.startswith(os.path.join(root, "files")) or not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def do_GET(self):
            self.record()
            route = self.route()
            body = self.body_of(route)
            status = 200
            if route is not None and "redirect" in route:
                status = 302
            if route is not None and "status" in route:
                status = route["status"]
            if body is None:
                body = b""
                if route is None or "status" not in route and "redirect" not in route:
                    status = 404
            stall = route.get("stall", 0) if route is not None else 0
            partial = route.get("partial") if route is not None else None
            if stall and partial is None:
                time.sleep(stall)
            self.send_response(status)
            if route is not None and "redirect" in route:
                self.send_header("Location", route["redirect"])
            for key, value in (route or {}).get("headers", {}).items():
                self.send_header(key, value)
            endless = route.get("endless") if route is not None else None
            if endless is not None:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                piece = body * max(1, 65536 // max(1, len(body))) if body else b"x" * 65536
                chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
                deadline = time.monotonic() + endless
                try:
                    while time.monotonic() < deadline:
                        self.wfile.write(chunk)
                except OSError:
                    pass
                self.close_connection = True
                return
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if partial is not None:
                time.sleep(route.get("delay", 0))
                self.wfile.write(body[:partial])
                self.wfile.flush()
                time.sleep(stall)
                self.close_connection = True
                return
            self.wfile.write(body)

    return Handler


class TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, handler, context):
        self.context = context
        super().__init__(("127.0.0.1", 0), handler)

    def finish_request(self, request, client_address):
        # The handshake runs in the connection's own thread, so a client that refuses the certificate
        # or stalls keeps no other connection waiting.
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(request, client_address)
        except (ssl.SSLError, OSError):
            pass

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--listen", nargs=3, action="append", metavar=("NAME", "CERT", "KEY"), required=True)
    args = parser.parse_args()

    servers = []
    for name, cert, key in args.listen:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = TlsServer(make_handler(args.root, name), context)
        servers.append(server)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        print("LISTEN %s %d" % (name, server.server_address[1]), flush=True)
    print("READY", flush=True)

    # The test owns the server: it ends when the test closes the pipe (or exits).
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
