#!/usr/bin/env python3
"""A second, independent writer of the game's data archives (standard library only).

The C++ fixture writer (tools/archive_writer.cpp) and the reader are written
in the same language by the same hands; this one lays the archive out in
another order and compresses with another encoder, so that a test reading
its archives cannot share one misreading of the format with them.

Usage:
  archive_writer.py OUT [--version N] [--key STRING | --no-key | --fallback-key]
                    [--store-all] INNER=SOURCE ...

INNER is the path inside the archive ("graphic/effect/fade.bmp", folders
implied; bytes that are not UTF-8 pass through as they are, so Shift-JIS
names work); SOURCE is the file whose bytes it holds. A file is stored when
--store-all is given, when the version is below 2 or when compression does
not make it smaller.
"""

import os
import struct
import sys

KEY_LENGTH = 12
NO_KEY_BYTE = 0xAA        # the 12 bytes before the per-position operations, without a key string
FALLBACK_KEY_BYTE = 0x00  # the fall-back key, used as it is
MAGIC = 0x5844            # "DX"
HEADER_SIZE = 24
DIRECTORY_RECORD_SIZE = 16
DIRECTORY_ATTRIBUTE = 0x10
NORMAL_ATTRIBUTE = 0x20
STORED = 0xFFFFFFFF
ROOT_PARENT = 0xFFFFFFFF
FILE_TIME = 133000000000000000


def rotate_right(v, n):
    return ((v >> n) | (v << (8 - n))) & 0xFF


def rotate_left(v, n):
    return ((v << n) | (v >> (8 - n))) & 0xFF


def derive_key(key_string):
    """The 12 key bytes: the string repeated (or the no-key byte), then one
    fixed bit operation per position. These constants are the format's own."""
    if key_string:
        raw = key_string[:KEY_LENGTH]
        k = [raw[i % len(raw)] for i in range(KEY_LENGTH)]
    else:
        k = [NO_KEY_BYTE] * KEY_LENGTH
    k[0] = ~k[0] & 0xFF
    k[1] = rotate_right(k[1], 4)
    k[2] ^= 0x8A
    k[3] = ~rotate_right(k[3], 4) & 0xFF
    k[4] = ~k[4] & 0xFF
    k[5] ^= 0xAC
    k[6] = ~k[6] & 0xFF
    k[7] = ~rotate_right(k[7], 3) & 0xFF
    k[8] = rotate_left(k[8], 3)
    k[9] ^= 0x7F
    k[10] = rotate_right(k[10], 4) ^ 0xD6
    k[11] ^= 0xCC
    return bytes(k)


def scramble(image, key):
    out = bytearray(image)
    for i in range(len(out)):
        out[i] ^= key[i % KEY_LENGTH]
    return bytes(out)


# ---- names -------------------------------------------------------------------

def is_lead_byte(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def upper_name(name):
    """a-z upper-cased; the two bytes of a Shift-JIS character kept as they are."""
    out = bytearray()
    i = 0
    while i < len(name):
        b = name[i]
        if is_lead_byte(b) and i + 1 < len(name):
            out += name[i:i + 2]
            i += 2
            continue
        out.append(b - 32 if 0x61 <= b <= 0x7A else b)
        i += 1
    return bytes(out)


def name_entry(name):
    """u16 length in 4-byte units, u16 byte sum, the padded upper-case name
    (at least one zero byte), then the name as written, zero-terminated."""
    upper = upper_name(name)
    units = (len(upper) + 4) // 4
    padded = upper + b"\0" * (units * 4 - len(upper))
    return struct.pack("<HH", units, sum(upper) & 0xFFFF) + padded + name + b"\0"


# ---- LZ ------------------------------------------------------------------------

MIN_MATCH = 4
MAX_MATCH = (31 | (255 << 5)) + 4
MAX_DISTANCE = 1 << 24


def lz_compress(data):
    """Greedy matches found through a table of the last position of every
    4-byte string. The escape byte is the least frequent byte (the highest
    one of those that tie)."""
    counts = [0] * 256
    for b in data:
        counts[b] += 1
    escape = min(range(255, -1, -1), key=lambda b: counts[b])
    codes = bytearray()
    last_seen = {}
    i = 0
    n = len(data)

    def put_code_byte(c):
        # The decoder reads a code byte above the escape as one less.
        codes.append(c + 1 if c >= escape else c)

    while i < n:
        best_length = 0
        best_distance = 0
        if i + MIN_MATCH <= n:
            key = data[i:i + MIN_MATCH]
            j = last_seen.get(key)
            if j is not None and i - j <= MAX_DISTANCE:
                length = 0
                limit = min(MAX_MATCH, n - i)
                while length < limit and data[j + length] == data[i + length]:
                    length += 1
                best_length, best_distance = length, i - j
        if best_length >= MIN_MATCH:
            field = best_distance - 1
            size = 0 if field < 0x100 else (1 if field < 0x10000 else 2)
            extra = best_length - 4
            c = ((extra & 31) << 3) | size
            if extra > 31:
                c |= 4
            codes.append(escape)
            put_code_byte(c)
            if extra > 31:
                codes.append(extra >> 5)
            codes += field.to_bytes(size + 1, "little")
            for k in range(i, min(i + best_length, n - MIN_MATCH + 1)):
                last_seen[data[k:k + MIN_MATCH]] = k
            i += best_length
            continue
        if i + MIN_MATCH <= n:
            last_seen[data[i:i + MIN_MATCH]] = i
        b = data[i]
        codes.append(b)
        if b == escape:
            codes.append(escape)
        i += 1
    return struct.pack("<IIB", n, len(codes) + 9, escape) + bytes(codes)


# ---- the tree --------------------------------------------------------------------

class Folder:
    def __init__(self, name):
        self.name = name
        self.folders = {}   # name -> Folder, in the order first met
        self.files = []     # (name, bytes)


def build_tree(entries):
    root = Folder(b"")
    for inner, data in entries:
        parts = [p for p in inner.split(b"/") if p]
        folder = root
        for part in parts[:-1]:
            folder = folder.folders.setdefault(part, Folder(part))
        folder.files.append((parts[-1], data))
    return root


def build_image(entries, version, key, store_all):
    record_size = 40 if version < 2 else 44
    root = build_tree(entries)

    # Folders in breadth-first order; each folder's records (files first,
    # then subfolders) follow each other in the file table.
    order = [root]
    k = 0
    while k < len(order):
        order.extend(order[k].folders.values())
        k += 1
    directory_offset = {id(f): i * DIRECTORY_RECORD_SIZE for i, f in enumerate(order)}

    names = bytearray()
    name_offset = {}

    def name_of(name):
        if name not in name_offset:
            name_offset[name] = len(names)
            names.extend(name_entry(name))
        return name_offset[name]

    first_record = {}
    table_records = []   # (name, is_folder, folder or data)
    for folder in order:
        first_record[id(folder)] = len(table_records) * record_size
        for name, data in folder.files:
            table_records.append((name, False, data))
        for sub in folder.folders.values():
            table_records.append((sub.name, True, sub))

    # The data area comes right after the header; every file's bytes in table order.
    data_area = bytearray()
    records = bytearray()
    for name, is_folder, item in table_records:
        if is_folder:
            attributes, where, size, packed_size = DIRECTORY_ATTRIBUTE, directory_offset[id(item)], 0, 0
        else:
            attributes = NORMAL_ATTRIBUTE
            packed = None
            if version >= 2 and not store_all:
                candidate = lz_compress(item)
                if len(candidate) < len(item):
                    packed = candidate
            where = len(data_area)
            data_area += packed if packed is not None else item
            size = len(item)
            packed_size = len(packed) if packed is not None else STORED
        records += struct.pack("<IIQQQII", name_of(name), attributes, FILE_TIME, FILE_TIME, FILE_TIME, where, size)
        if version >= 2:
            records += struct.pack("<I", packed_size)

    directories = bytearray()
    for folder in order:
        parent = ROOT_PARENT
        for candidate in order:
            if folder in candidate.folders.values():
                parent = directory_offset[id(candidate)]
        directories += struct.pack("<IIII", 0, parent, len(folder.files) + len(folder.folders),
                                   first_record[id(folder)])

    table = bytes(names) + bytes(records) + bytes(directories)
    data_offset = HEADER_SIZE
    table_offset = HEADER_SIZE + len(data_area)
    header = struct.pack("<HHIIIII", MAGIC, version, len(table), data_offset, table_offset, len(names),
                         len(names) + len(records))
    return scramble(header + bytes(data_area) + table, key)


def main(argv):
    args = [os.fsencode(a) for a in argv[1:]]
    out = None
    version = 3
    key = derive_key(b"quenbalmo")
    store_all = False
    entries = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == b"--version":
            version = int(args[i + 1])
            i += 2
            continue
        if a == b"--key":
            key = derive_key(args[i + 1])
            i += 2
            continue
        if a == b"--no-key":
            key = derive_key(None)
        elif a == b"--fallback-key":
            key = bytes([FALLBACK_KEY_BYTE] * KEY_LENGTH)
        elif a == b"--store-all":
            store_all = True
        elif out is None:
            out = a
        else:
            inner, _, source = a.partition(b"=")
            with open(source, "rb") as f:
                entries.append((inner, f.read()))
        i += 1
    if out is None or not entries or not 0 <= version <= 3:
        sys.stderr.write(__doc__)
        return 2
    with open(out, "wb") as f:
        f.write(build_image(entries, version, key, store_all))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
