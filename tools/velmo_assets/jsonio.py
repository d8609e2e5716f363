"""Deterministic JSON output: the committed assets must not change between runs."""
import json
import os
import tempfile


def dumps(value, *, indent=None, sort_keys=False):
    if indent is None:
        text = json.dumps(value, ensure_ascii=False, separators=(",", ":"), sort_keys=sort_keys)
    else:
        text = json.dumps(value, ensure_ascii=False, indent=indent, sort_keys=sort_keys)
    return text + "\n"


def write(path, value, *, indent=None, sort_keys=False):
    """Writes under a temporary name and renames, so a failed run never leaves half a file."""
    _write_text(path, dumps(value, indent=indent, sort_keys=sort_keys))


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_records(path, value):
    """One array element or object member per line: compact, yet diffs stay readable."""
    if isinstance(value, dict):
        body = ",\n".join(
            json.dumps(k, ensure_ascii=False) + ":" + json.dumps(v, ensure_ascii=False, separators=(",", ":"))
            for k, v in value.items()
        )
        text = "{\n" + body + "\n}\n"
    else:
        body = ",\n".join(json.dumps(v, ensure_ascii=False, separators=(",", ":")) for v in value)
        text = "[\n" + body + "\n]\n"
    json.loads(text)
    _write_text(path, text)


def _write_text(path, text):
    data = text.encode("utf-8")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=os.path.dirname(path))
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)
