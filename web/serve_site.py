#!/usr/bin/env python3
"""Serves the web page's folder on this machine with the two headers that
isolate it from other origins, so that the page may share memory between
threads and computes on every processor the browser reports.

    serve_site.py [--port N] [--bind ADDRESS] FOLDER
"""
import argparse
import functools
import http.server


class IsolatingHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm",
                             ".js": "text/javascript"})

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def make_server(folder, port=0, bind="127.0.0.1"):
    handler = functools.partial(IsolatingHandler, directory=str(folder))
    return http.server.ThreadingHTTPServer((bind, port), handler)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8023)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("folder")
    arguments = parser.parse_args()
    server = make_server(arguments.folder, arguments.port, arguments.bind)
    host, port = server.server_address[:2]
    print(f"http://{host}:{port}/index.html", flush=True)
    server.serve_forever()
