#!/usr/bin/env python3
"""Reads kestro-menu's data formats with Python's own json and csv modules,
apart from the code that writes them, and checks what each record holds.

    read_formats.py list-json|list-csv|check-json FILE

Prints one line a record, its fields joined by tabs in a fixed order (the
form the tests compare), and exits with 1 and the reason on standard error
for anything that is not the format: bytes that are no UTF-8, a record that
is no object or no row, a field missing, extra, out of order or of the wrong
type, a line end other than LF (JSON Lines) or CR LF (CSV).
"""
import csv
import io
import json
import sys

LIST_FIELDS = ["file", "menu", "name", "jump", "level", "level_name", "function", "board"]
TREE_FIELDS = ["depth", "repeat"]
CHECK_FIELDS = ["file", "menu", "severity", "kind", "message"]


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def expect(ok, why):
    if not ok:
        fail(why)


def is_int(value, low, high):
    return type(value) is int and low <= value <= high


def json_objects(text):
    expect(text == "" or text.endswith("\n"), "the last line has no LF")
    for number, line in enumerate(text.split("\n")[:-1], 1):
        expect("\r" not in line, "line %d: a CR" % number)
        try:
            pairs = json.loads(line, object_pairs_hook=lambda p: p)
        except json.JSONDecodeError as e:
            fail("line %d: no JSON: %s" % (number, e))
        expect(isinstance(pairs, list), "line %d: no object" % number)
        yield number, [k for k, _ in pairs], dict(pairs)


def list_json(text):
    for number, keys, o in json_objects(text):
        tree = keys == LIST_FIELDS + ["submenus"] + TREE_FIELDS
        expect(tree or keys == LIST_FIELDS + ["submenus"], "line %d: fields %s" % (number, keys))
        expect(type(o["file"]) is str, "line %d: file" % number)
        expect(is_int(o["menu"], 1, 240), "line %d: menu" % number)
        expect(type(o["name"]) is str and type(o["jump"]) is str, "line %d: names" % number)
        expect(is_int(o["level"], 0, 65535), "line %d: level" % number)
        expect(o["level_name"] is None or type(o["level_name"]) is str, "line %d: level_name" % number)
        expect(is_int(o["function"], -32768, 32767) and o["function"] != 0,
               "line %d: function" % number)
        if o["function"] == 2:
            expect(is_int(o["board"], -32768, 32767), "line %d: board" % number)
        else:
            expect(o["board"] is None, "line %d: board of no board" % number)
        subs = o["submenus"]
        expect(isinstance(subs, list) and len(subs) <= 15, "line %d: submenus" % number)
        expect(all(s is None or is_int(s, 2, 256) for s in subs), "line %d: submenus" % number)
        expect(not subs or subs[-1] is not None, "line %d: submenus end in null" % number)
        fields = [o["file"], str(o["menu"]), o["name"], o["jump"], str(o["level"]),
                  o["level_name"] or "", str(o["function"]),
                  "" if o["board"] is None else str(o["board"])]
        if tree:
            expect(is_int(o["depth"], 0, 240), "line %d: depth" % number)
            expect(type(o["repeat"]) is bool, "line %d: repeat" % number)
            fields += [str(o["depth"]), "true" if o["repeat"] else "false"]
        fields.append(",".join("-" if s is None else str(s) for s in subs))
        print("\t".join(fields))


def list_csv(text):
    expect(text.endswith("\r\n"), "no CR LF after the last record")
    expect(text.count("\n") == text.count("\r\n") and text.count("\r") == text.count("\r\n"),
           "a line end that is not CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    expect(rows and rows[0] in (LIST_FIELDS, LIST_FIELDS + TREE_FIELDS),
           "header %s" % (rows[0] if rows else None))
    header = rows[0]
    for number, row in enumerate(rows[1:], 2):
        expect(len(row) == len(header), "record %d: %d fields" % (number, len(row)))
        r = dict(zip(header, row))
        expect(is_int(int(r["menu"]), 1, 240), "record %d: menu" % number)
        expect(is_int(int(r["level"]), 0, 65535), "record %d: level" % number)
        function = int(r["function"])
        expect(is_int(function, -32768, 32767) and function != 0, "record %d: function" % number)
        expect((r["board"] == "") == (function != 2), "record %d: board" % number)
        if r["board"]:
            expect(is_int(int(r["board"]), -32768, 32767), "record %d: board" % number)
        if "depth" in r:
            expect(is_int(int(r["depth"]), 0, 240), "record %d: depth" % number)
            expect(r["repeat"] in ("true", "false"), "record %d: repeat" % number)
        print("\t".join(row))


def check_json(text):
    for number, keys, o in json_objects(text):
        expect(keys == CHECK_FIELDS, "line %d: fields %s" % (number, keys))
        expect(type(o["file"]) is str, "line %d: file" % number)
        expect(is_int(o["menu"], 1, 1 << 20), "line %d: menu" % number)
        expect(o["severity"] in ("note", "warning", "error"), "line %d: severity" % number)
        expect(type(o["kind"]) is str and type(o["message"]) is str, "line %d: text" % number)
        print("\t".join([o["file"], str(o["menu"]), o["severity"], o["kind"], o["message"]]))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("list-json", "list-csv", "check-json"):
        fail("usage: read_formats.py list-json|list-csv|check-json FILE")
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as e:
        fail("no UTF-8: %s" % e)
    sys.stdout.reconfigure(encoding="utf-8", newline="\n")
    {"list-json": list_json, "list-csv": list_csv, "check-json": check_json}[sys.argv[1]](text)


main()
