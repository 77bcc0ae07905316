#!/usr/bin/env python3
"""Reads kestro-menu's data formats with Python's own json and csv modules,
apart from the code that writes them, and checks what each record holds.

    read_formats.py list-json|list-csv|check-json FILE

Prints one line a record, its fields joined by tabs in a fixed order (the
form the tests compare), and exits with 1 and the reason on standard error
for anything that is not the format: bytes that are no UTF-8, a record that
is no object or no row, a field missing, extra, out of order or of the wrong
type, a line end other than LF (JSON Lines) or CR LF (CSV).

Each name is printed as the bytes it stands for, read back as a reader of
the data would: from its "*_bytes" field where the record has one, and
otherwise from its text (a file's name as UTF-8, a menu's names as code page
932): the file as those very bytes, a menu's names in hex.
"""
import csv
import io
import json
import re
import sys

LIST_FIELDS = ["file", "menu", "name", "jump", "level", "level_name", "function", "board"]
TREE_FIELDS = ["depth", "repeat"]
CHECK_FIELDS = ["file", "menu", "jump", "severity", "kind", "message"]
BYTES_FIELDS = ["file_bytes", "name_bytes", "jump_bytes"]


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def expect(ok, why):
    if not ok:
        fail(why)


def is_int(value, low, high):
    return type(value) is int and low <= value <= high


def recovered(record, key, encoding, where):
    """The bytes that the text field `key` of a record stands for."""
    hex_bytes = record.get(key + "_bytes")
    if hex_bytes is None or hex_bytes == "":
        try:
            return record[key].encode(encoding)
        except UnicodeEncodeError as e:
            fail("%s: %s has no %s_bytes and is no %s: %s" % (where, key, key, encoding, e))
    expect(type(hex_bytes) is str and re.fullmatch("(?:[0-9A-F]{2})+", hex_bytes),
           "%s: %s_bytes %r" % (where, key, hex_bytes))
    return bytes.fromhex(hex_bytes)


def file_text(record, where):
    """The file's name as its bytes, which print as they are."""
    return recovered(record, "file", "utf-8", where).decode("utf-8", "surrogateescape")


def name_hex(record, key, where):
    return recovered(record, key, "cp932", where).hex().upper()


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
        # The fields of a name's bytes come last, each only where needed.
        extra = [k for k in BYTES_FIELDS if k in o]
        expect(keys[len(keys) - len(extra):] == extra, "line %d: fields %s" % (number, keys))
        keys = keys[:len(keys) - len(extra)]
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
        where = "line %d" % number
        fields = [file_text(o, where), str(o["menu"]), name_hex(o, "name", where),
                  name_hex(o, "jump", where), str(o["level"]),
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
    # A name may hold CR and LF, inside its quotes; outside them every line
    # end is CR LF.
    unquoted = re.sub('"(?:[^"]|"")*"', "", text)
    expect(unquoted.count("\n") == unquoted.count("\r\n") and
           unquoted.count("\r") == unquoted.count("\r\n"), "a line end that is not CR LF")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    expect(rows and rows[0] in (LIST_FIELDS + BYTES_FIELDS,
                                LIST_FIELDS + TREE_FIELDS + BYTES_FIELDS),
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
        where = "record %d" % number
        fields = [file_text(r, where), r["menu"], name_hex(r, "name", where),
                  name_hex(r, "jump", where)]
        fields += row[4:len(row) - len(BYTES_FIELDS)]
        print("\t".join(fields))


def check_json(text):
    for number, keys, o in json_objects(text):
        extra = [k for k in ("file_bytes", "jump_bytes") if k in o]
        expect(keys == CHECK_FIELDS + extra, "line %d: fields %s" % (number, keys))
        expect(o["jump"] is None or type(o["jump"]) is str, "line %d: jump" % number)
        expect(type(o["file"]) is str, "line %d: file" % number)
        expect(is_int(o["menu"], 1, 1 << 20), "line %d: menu" % number)
        expect(o["severity"] in ("note", "warning", "error"), "line %d: severity" % number)
        expect(type(o["kind"]) is str and type(o["message"]) is str, "line %d: text" % number)
        print("\t".join([file_text(o, "line %d" % number), str(o["menu"]), o["severity"],
                         o["kind"], o["message"]]))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("list-json", "list-csv", "check-json"):
        fail("usage: read_formats.py list-json|list-csv|check-json FILE")
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as e:
        fail("no UTF-8: %s" % e)
    sys.stdout.reconfigure(encoding="utf-8", errors="surrogateescape", newline="\n")
    {"list-json": list_json, "list-csv": list_csv, "check-json": check_json}[sys.argv[1]](text)


main()
