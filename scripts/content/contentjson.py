"""Writes content JSON the way the hand-written files look: one node per
object, small values on one line, keys in the order they were given, so that
regenerated files diff well against the checked-in ones."""

import json

WIDTH = 124


def _compact(value):
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{ " + ", ".join(f"{json.dumps(k, ensure_ascii=False)}: {_compact(v)}" for k, v in value.items()) + " }"
    if isinstance(value, list):
        return "[" + ", ".join(_compact(v) for v in value) + "]"
    return json.dumps(value, ensure_ascii=False)


def _is_node(value):
    return isinstance(value, dict) and ("children" in value or "components" in value or "prefab" in value)


def _format(value, indent):
    pad = " " * indent
    flat = _compact(value)
    keep_open = isinstance(value, dict) and ("children" in value or "nodes" in value or "overrides" in value)
    if not keep_open and len(pad) + len(flat) <= WIDTH:
        return flat
    inner = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{inner}{json.dumps(k, ensure_ascii=False)}: {_format(v, indent + 2).lstrip()}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        items = [inner + _format(v, indent + 2).lstrip() for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return flat


def dumps(value):
    return _format(value, 0) + "\n"


def write(path, value):
    with open(path, "w", encoding="utf-8") as out:
        out.write(dumps(value))


def r(x):
    """Rounds a number for the file (millimetres are plenty)."""
    v = round(float(x), 4)
    return int(v) if v == int(v) else v


def vec(*xs):
    return [r(x) for x in xs]
