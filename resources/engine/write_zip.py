"""Writes a ZIP of a folder's files that depends only on their names and bytes: sorted names, one fixed time stamp,
fixed permissions and no extra fields, so that equal inputs give an equal archive."""

import sys
import zipfile
from pathlib import Path

FIXED_TIME = (2000, 1, 1, 0, 0, 0)


def main(folder: str, archive: str, subfolders: list[str]) -> None:
    root = Path(folder)
    files = sorted(p for sub in subfolders for p in (root / sub).rglob("*") if p.is_file())
    with zipfile.ZipFile(archive, "w") as out:
        for path in files:
            info = zipfile.ZipInfo(path.relative_to(root).as_posix(), FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            out.writestr(info, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
