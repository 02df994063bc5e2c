#!/usr/bin/env python3
"""A stand-in for the migration service, for screenshots and manual runs.

Serves HTTPS on localhost and answers every POST to the migration path with
the JSON reply the real service sends: accepted, or refused. It logs nothing:
requests carry an e-mail address and a store receipt.
"""
import argparse
import http.server
import json
import ssl
import time

MIGRATION_PATH = "/ressources/quorvane/migration2.php"


class Handler(http.server.BaseHTTPRequestHandler):
    reply = {"status": 200, "error": ""}
    delay = 0.0
    http_status = 200

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        time.sleep(self.delay)
        if self.path != MIGRATION_PATH:
            self.send_error(404)
            return
        if self.http_status != 200:
            self.send_error(self.http_status)
            return
        body = json.dumps(self.reply).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain", action="store_true",
                        help="plain HTTP, behind a TLS front end such as nginx")
    parser.add_argument("--refuse", action="store_true", help="answer with a refusal")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds to wait before answering")
    parser.add_argument("--http-status", type=int, default=200,
                        help="answer with this HTTP status instead, such as 503 for a service that is down")
    args = parser.parse_args()
    Handler.delay = args.delay
    Handler.http_status = args.http_status
    if args.refuse:
        Handler.reply = {"status": 403, "error": "This receipt was already used for a migration"}

    if not args.plain and not (args.cert and args.key):
        parser.error("--cert and --key are needed unless --plain is given")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
