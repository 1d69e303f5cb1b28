"""The real game the benchmarks play: the p2 physics package from the npm registry, fetched
once into a cache folder outside the tree (never committed), and served with a script of the
benchmark's own put first into its pages."""

import base64
import hashlib
import json
import os
import subprocess
import tarfile
import tempfile
from pathlib import Path

PACKAGE = "p2@0.7.1"
# The registry's own integrity of that version: a changed tarball is another game.
INTEGRITY = "sha512-wJxG87tHPlAO1iwGettkiU4ptoytQDoJSeP+PV8aZVT//ZHlD2H2uMtIPnQG8MXAaGR9OI1o1pqBV1g/fpNgNw=="
TYPES = {".html": "text/html; charset=utf-8", ".js": "application/javascript", ".css": "text/css",
         ".png": "image/png", ".jpg": "image/jpeg", ".json": "application/json", ".svg": "image/svg+xml"}


def default_cache():
    return Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "varnholt-bench"


def integrity(path):
    return "sha512-" + base64.b64encode(hashlib.sha512(path.read_bytes()).digest()).decode()


def fetch(cache):
    """The package's folder, fetched from the npm registry into the cache the first time."""
    folder = cache / PACKAGE.replace("@", "-")
    if (folder / "package" / "package.json").is_file():
        return folder / "package"
    cache.mkdir(parents=True, exist_ok=True)
    print(f"fetching {PACKAGE} from the npm registry into {cache}", flush=True)
    packed = subprocess.run(["npm", "pack", PACKAGE, "--json", "--pack-destination", str(cache)], cwd=cache,
                            check=True, capture_output=True, text=True)
    tarball = cache / json.loads(packed.stdout)[0]["filename"]
    if integrity(tarball) != INTEGRITY:
        raise RuntimeError(f"{tarball} is not {PACKAGE} as the registry published it")
    unpacked = Path(tempfile.mkdtemp(prefix="unpack-", dir=cache))
    with tarfile.open(tarball) as archive:
        archive.extractall(unpacked, filter="data")
    unpacked.rename(folder)
    return folder / "package"


def file_answer(root, relative, script):
    """(body, content type) of a file of the package, its HTML pages with `script` put first
    into their head; None for anything outside the package or missing."""
    file = (root / relative).resolve()
    if root not in file.parents or not file.is_file():
        return None
    body = file.read_bytes()
    if file.suffix == ".html" and script:
        head = body.lower().find(b"<head>")
        at = head + len(b"<head>") if head >= 0 else 0
        body = body[:at] + b"<script>" + script + b"</script>" + body[at:]
    return body, TYPES.get(file.suffix, "application/octet-stream")
