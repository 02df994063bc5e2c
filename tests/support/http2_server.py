#!/usr/bin/env python3
"""A local HTTP/2 server over TLS for the URL loader's tests: it reads each
request whole, prints "request" on a line of its own, and then does what the
script says for that connection: "reset" (TCP RST), "close" (orderly, without
an answer), "refuse" (GOAWAY: no stream was processed) or "answer" (200 with
a JSON body). Connections past the script are answered. It prints its port
first, then serves until its standard input closes."""

import argparse
import socket
import ssl
import struct
import sys
import threading

import h2.config
import h2.connection
import h2.events

ANSWER = b'{"status":200,"error":""}'


def serve(connection, action):
    protocol = h2.connection.H2Connection(h2.config.H2Configuration(client_side=False))
    protocol.initiate_connection()
    connection.sendall(protocol.data_to_send())
    while True:
        data = connection.recv(65536)
        if not data:
            return
        for event in protocol.receive_data(data):
            if isinstance(event, h2.events.DataReceived):
                protocol.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
            elif isinstance(event, h2.events.StreamEnded):
                print("request", flush=True)
                if action == "reset":
                    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    return
                if action == "close":
                    return
                if action == "refuse":
                    protocol.close_connection(last_stream_id=0)
                    connection.sendall(protocol.data_to_send())
                    return
                protocol.send_headers(event.stream_id, [(":status", "200"),
                                                        ("content-length", str(len(ANSWER)))])
                protocol.send_data(event.stream_id, ANSWER, end_stream=True)
        connection.sendall(protocol.data_to_send())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--script", default="", help="actions by connection, comma-separated")
    arguments = parser.parse_args()
    script = [action for action in arguments.script.split(",") if action]

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(arguments.cert, arguments.key)
    context.set_alpn_protocols(["h2"])  # HTTP/2 only: nothing else is understood
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)

    def accept():
        while True:
            raw, _ = listener.accept()
            action = script.pop(0) if script else "answer"
            try:
                with context.wrap_socket(raw, server_side=True) as connection:
                    serve(connection, action)
            except (OSError, ssl.SSLError):
                pass

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()  # the test ends the server by closing this


if __name__ == "__main__":
    main()
