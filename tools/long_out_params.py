#!/usr/bin/env python3
"""Writes the blocks that let classic sources pass long* and unsigned long*
to the 32-bit out-parameters of Toolbox calls (see MacTypes.h).

Each call is listed once below; its block sits in the call's header between
the markers "BEGIN long out-parameters" and "END long out-parameters" and is
rewritten in place:  python3 tools/long_out_params.py include/
"""
import pathlib
import re
import sys

# header: [(result, name, [(type, name)])]; the type "S*" or "U*" marks a
# 32-bit out-parameter the library declares as SInt32* or UInt32*.
CALLS = {
    "Gestalt.h": [("OSErr", "Gestalt", [("OSType", "selector"), ("S*", "response")])],
    "OSUtils.h": [
        ("SInt32", "Delay", [("SInt32", "numTicks"), ("U*", "finalTicks")]),
        ("void", "GetDateTime", [("U*", "secs")]),
        ("OSErr", "ReadDateTime", [("U*", "secs")]),
        ("UInt32", "KeyTranslate", [("const void*", "transData"), ("UInt16", "keycode"), ("U*", "state")]),
    ],
    "MacMemory.h": [
        ("Size", "MaxMem", [("S*", "grow")]),
        ("void", "PurgeSpace", [("S*", "total"), ("S*", "contig")]),
    ],
    "Scrap.h": [("SInt32", "GetScrap", [("Handle", "destination"), ("ResType", "type"), ("S*", "offset")])],
    "Files.h": [
        ("OSErr", "FSRead", [("SInt16", "refNum"), ("S*", "count"), ("void*", "buffPtr")]),
        ("OSErr", "FSWrite", [("SInt16", "refNum"), ("S*", "count"), ("const void*", "buffPtr")]),
        ("OSErr", "GetFPos", [("SInt16", "refNum"), ("S*", "filePos")]),
        ("OSErr", "GetEOF", [("SInt16", "refNum"), ("S*", "logEOF")]),
        ("OSErr", "Allocate", [("SInt16", "refNum"), ("S*", "count")]),
        ("OSErr", "HGetVol", [("StringPtr", "volName"), ("SInt16*", "vRefNum"), ("S*", "dirID")]),
        ("OSErr", "GetWDInfo", [("SInt16", "wdRefNum"), ("SInt16*", "vRefNum"), ("S*", "dirID"),
                                ("S*", "procID")]),
        ("OSErr", "GetVInfo", [("SInt16", "drvNum"), ("StringPtr", "volName"), ("SInt16*", "vRefNum"),
                               ("S*", "freeBytes")]),
        ("OSErr", "FindFolder", [("SInt16", "vRefNum"), ("OSType", "folderType"), ("Boolean", "createFolder"),
                                 ("SInt16*", "foundVRefNum"), ("S*", "foundDirID")]),
    ],
}

BEGIN = "/* BEGIN long out-parameters (tools/long_out_params.py) */"
END = "/* END long out-parameters */"


def is_out(t):
    return t in ("S*", "U*")


def c_block(result, name, params):
    outs = [n for t, n in params if is_out(t)]
    args = ", ".join(f"void* {n}, int {n}Kind" if is_out(t) else f"{t} {n}" for t, n in params)
    lines = [f"static __inline__ {result} TBX_{name}32({args}) {{"]
    for t, n in params:
        if is_out(t):
            base = "SInt32" if t == "S*" else "UInt32"
            lines.append(f"  {base} {n}32 = ({base})TBX_LoadOut32({n}, {n}Kind);")
    call_args = ", ".join(f"{n} != 0 ? &{n}32 : 0" if is_out(t) else n for t, n in params)
    ret = "" if result == "void" else f"{result} result = "
    lines.append(f"  {ret}({name})({call_args});")
    for n in outs:
        lines.append(f"  TBX_StoreOut32({n}, {n}Kind, (SInt32){n}32);")
    if result != "void":
        lines.append("  return result;")
    lines.append("}")
    macro_params = ", ".join(n for _, n in params)
    macro_args = ", ".join(f"TBX_OUT_PTR({n}), TBX_OUT_KIND({n})" if is_out(t) else f"({n})"
                           for t, n in params)
    lines.append(f"#define {name}({macro_params}) TBX_{name}32({macro_args})")
    return lines


def cxx_block(result, name, params):
    outs = [(t, n) for t, n in params if is_out(t)]
    tnames = [f"T{i}" for i in range(len(outs))]
    template = ", ".join(f"class {t}" for t in tnames)
    it = iter(tnames)
    types = {n: next(it) for _, n in outs}
    args = ", ".join(f"{types[n]}* {n}" if is_out(t) else f"{t} {n}" for t, n in params)
    lines = [f"template <{template}>", f"inline {result} {name}({args}) {{"]
    for t, n in outs:
        lines.append(f"  TBX_Out32<{types[n]}> {n}32({n});")
    call_args = ", ".join((f"{n}32.s()" if t == "S*" else f"{n}32.u()") if is_out(t) else n for t, n in params)
    ret = "" if result == "void" else "return "
    lines.append(f"  {ret}{name}({call_args});")
    lines.append("}")
    return lines


def block(calls):
    out = [BEGIN, "#ifndef TBX_NO_TOOLBOX_NAMES", "#ifdef __cplusplus", 'extern "C++" {']
    for call in calls:
        out += cxx_block(*call)
    out += ["}", "#elif defined(TBX_OUT_KIND)"]
    for call in calls:
        out += c_block(*call)
    out += ["#endif", "#endif", END]
    return "\n".join(out) + "\n"


def main():
    include = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "include")
    for header, calls in CALLS.items():
        path = include / header
        text = path.read_text()
        new = block(calls)
        if BEGIN in text:
            text = re.sub(re.escape(BEGIN) + ".*?" + re.escape(END) + "\n", lambda _: new, text, flags=re.S)
        else:
            # Before the include guard's closing #endif.
            at = text.rstrip().rindex("#endif")
            text = text[:at] + new + "\n" + text[at:]
        path.write_text(text)


if __name__ == "__main__":
    main()
