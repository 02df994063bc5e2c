"""Reads a multipart/form-data body with Python's own e-mail parser.

Usage: multipart_fields.py CONTENT-TYPE < body
Prints one JSON object: whether the body parsed as multipart, the defects
the parser found, the preamble and epilogue, and every part with its
disposition, name, header names and value (Base64 of the exact bytes).
"""

import base64
import email.parser
import email.policy
import json
import sys


def main():
    content_type = sys.argv[1].encode("ascii")
    body = sys.stdin.buffer.read()
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type + b"\r\n\r\n" + body)
    result = {
        "multipart": message.is_multipart(),
        "defects": [type(defect).__name__ for defect in message.defects],
        "preamble": message.preamble,
        "epilogue": message.epilogue,
        "parts": [],
    }
    if message.is_multipart():
        for part in message.iter_parts():
            result["defects"] += [type(defect).__name__ for defect in part.defects]
            result["parts"].append({
                "disposition": part.get_content_disposition(),
                "name": part.get_param("name", header="content-disposition"),
                "headers": list(part.keys()),
                "value": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            })
    json.dump(result, sys.stdout)


main()
